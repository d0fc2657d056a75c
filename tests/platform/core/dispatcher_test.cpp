#include "platform/core/dispatcher.h"
#include "platform/core/message_box.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vendrel {
namespace {

TEST(ManualDispatcher, RunsQueuedCallsInOrderOnlyWhenPumped) {
    ManualDispatcher d;
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            // The index is captured by value because the call runs long after this loop turn. The
            // vector needs no lock: the calls that fill it run in Pump on the test's thread, after
            // the worker has been joined.
            d.Queue([&seen, i] { seen.push_back(i); });
        }
        EXPECT_FALSE(d.IsUIThread());
    });
    worker.join();
    EXPECT_TRUE(seen.empty());
    d.Queue([&] { d.Queue([&] { seen.push_back(1000); }); });
    // Pump also runs calls queued while it is running: 100 from the worker, the outer call and the
    // inner one make 102. The outer call only queues, so just 101 values are recorded.
    EXPECT_EQ(d.Pump(), 102);
    ASSERT_EQ(seen.size(), 101u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(seen[i], i);
    }
    EXPECT_EQ(seen.back(), 1000);
    EXPECT_TRUE(d.IsUIThread());
}

TEST(RecordingMessageBox, RecordsTextsAndAnswersFromItsQueueElseWithTheDefaultButton) {
    RecordingMessageBox box;
    {
        const TScopedMessageBoxService installed(&box);
        // One answer serves one dialog: the first question takes it, and the later ones fall back
        // to their default button.
        box.answers = {TModalResult::mrNo};
        const TMsgDlgButtons yesNo{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
        EXPECT_EQ(MessageBoxService().MessageDlg("Remove?", TMsgDlgType::mtConfirmation, yesNo),
                  TModalResult::mrNo);
        // With no answer queued, the default button's: the first unless another is named.
        EXPECT_EQ(MessageBoxService().MessageDlg("Again?", TMsgDlgType::mtConfirmation, yesNo),
                  TModalResult::mrYes);
        EXPECT_EQ(MessageBoxService().MessageDlg("Show it?", TMsgDlgType::mtWarning, yesNo, TMsgDlgBtn::mbNo),
                  TModalResult::mrNo);
        MessageBoxService().ShowMessage("Done");
    }
    EXPECT_NE(&MessageBoxService(), &box) << "the guard put the silent default back";
    EXPECT_EQ(MessageBoxService().MessageDlg("Show it?", TMsgDlgType::mtWarning,
                                             {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo),
              TModalResult::mrNo);
    // Three dialogs and the plain message were recorded; the question asked after the guard ended
    // went to the other service. The plain message counts as information.
    ASSERT_EQ(box.shown.size(), 4u);
    EXPECT_EQ(box.shown[2].defaultButton, TMsgDlgBtn::mbNo);
    EXPECT_EQ(box.shown[0].text, "Remove?");
    EXPECT_EQ(box.shown[3].type, TMsgDlgType::mtInformation);
}

} // namespace
} // namespace vendrel
