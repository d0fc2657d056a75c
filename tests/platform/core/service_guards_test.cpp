// The guards that install a process-wide service for a scope: nested, each puts back the service that
// was in force before it (not the default), so a fixture's service survives a test's own.

#include "platform/core/file_dialog.h"
#include "platform/core/message_box.h"
#include "platform/core/worker_thread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vendrel {
namespace {

TEST(ServiceGuards, NestedGuardsPutBackTheServiceInForceBeforeThem) {
    RecordingFileDialog fixtures, tests;
    RecordingMessageBox fixtureBoxes, testBoxes;
    {
        const TScopedFileDialogService fixtureDialogs(&fixtures);
        const TScopedMessageBoxService fixtureBox(&fixtureBoxes);
        {
            const TScopedFileDialogService testDialogs(&tests);
            const TScopedMessageBoxService testBox(&testBoxes);
            EXPECT_EQ(&FileDialogService(), &tests);
            EXPECT_EQ(&MessageBoxService(), &testBoxes);
        }
        EXPECT_EQ(&FileDialogService(), &fixtures);
        EXPECT_EQ(&MessageBoxService(), &fixtureBoxes);
    }
    // The defaults again: no file is chosen, no box is recorded.
    EXPECT_FALSE(FileDialogService().Execute({}).has_value());
    MessageBoxService().ShowMessage("after");
    EXPECT_TRUE(fixtures.requests.empty());
    EXPECT_TRUE(fixtureBoxes.shown.empty());
    EXPECT_TRUE(testBoxes.shown.empty());

    for (const bool before : {true, false}) {
        const TScopedIdlePriority outer(before);
        {
            const TScopedIdlePriority inner(!before);
            EXPECT_EQ(IdlePriorityEnabled(), !before);
        }
        EXPECT_EQ(IdlePriorityEnabled(), before);
    }
}

// The messages of a rebuild come once it is done, in their order and with their icons; a question is
// asked at once; an inner scope releases into the outer one; a scope left without its release (a
// rebuild that failed half-way) shows nothing of what it held. Each scope puts back the box before it.
TEST(ServiceGuards, HeldMessagesComeOnReleaseQuestionsAtOnce) {
    RecordingMessageBox user;
    user.answers = {TModalResult::mrNo};
    const TScopedMessageBoxService box(&user);
    const auto texts = [&user] {
        std::vector<std::string> t;
        for (const RecordingMessageBox::Entry& e : user.shown) {
            t.push_back(e.text);
        }
        return t;
    };
    {
        THeldMessages held;
        MessageBoxService().ShowMessage("first");
        EXPECT_EQ(MessageBoxService().MessageDlg("Asked?", TMsgDlgType::mtConfirmation,
                                                 {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}),
                  TModalResult::mrNo);
        MessageBoxService().MessageDlg("second", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        {
            THeldMessages inner;
            MessageBoxService().ShowMessage("inner");
            inner.Release();
        }
        EXPECT_EQ(texts(), std::vector<std::string>{"Asked?"});
        held.Release();
        EXPECT_EQ(&MessageBoxService(), &user);
        EXPECT_EQ(texts(), (std::vector<std::string>{"Asked?", "first", "second", "inner"}));
        ASSERT_EQ(user.shown.size(), 4u);
        EXPECT_EQ(user.shown[2].type, TMsgDlgType::mtWarning);
    }
    {
        THeldMessages failed;
        MessageBoxService().ShowMessage("dropped");
    }
    EXPECT_EQ(&MessageBoxService(), &user);
    EXPECT_EQ(user.shown.size(), 4u);
}

} // namespace
} // namespace vendrel
