// The guards that install a process-wide service for a scope: nested, each puts back the service that
// was in force before it (not the default), so a fixture's service survives a test's own.

#include "platform/core/file_dialog.h"
#include "platform/core/message_box.h"
#include "platform/core/worker_thread.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace vendrel
