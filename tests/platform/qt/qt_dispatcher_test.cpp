#include "platform/qt/qt_dispatcher.h"
#include "platform/qt/qt_message_box.h"

#include "platform/core/worker_thread.h"

#include "tests/platform/qt/qt_app.h"
#include "tests/platform/qt/qt_wait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <sched.h>

namespace vendrel {
namespace {

class QtDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::EnsureQApplication();
        owned_ = std::make_unique<QtDispatcher>();
    }
    std::unique_ptr<QtDispatcher> owned_;

public:
    QtDispatcher& dispatcher() { return *owned_; }
};

// A widget that counts the paints it receives and takes every drag.
class PaintCounter : public QWidget {
public:
    PaintCounter() { setAcceptDrops(true); }
    int paints = 0;
    int drags = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
    void dragEnterEvent(QDragEnterEvent* Event) override {
        ++drags;
        Event->acceptProposedAction();
    }
};

// A button whose click closes a window that frees itself on close, processes pending messages, then
// reads that window, as a menu's handler that marks the render out of date did: the window is freed
// after the click has returned, not under it, and the calls queued meanwhile ran.
TEST_F(QtDispatcherTest, AWindowClosedInAHandlerIsFreedAfterTheHandlerNotWhileItProcessesMessages) {
    QPushButton button;
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button, testing::WaitMs(5000)));
    auto* popup = new QWidget();
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* child = new QPushButton(QStringLiteral("item"), popup);
    popup->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup, testing::WaitMs(5000)));
    QPointer<QWidget> watched(popup);
    bool queuedRan = false;
    bool aliveAfterProcessing = false;
    bool aliveAfterSecondProcessing = false;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        popup->close();
        dispatcher().Queue([&] { queuedRan = true; });
        dispatcher().ProcessMessages();
        aliveAfterProcessing = !watched.isNull() && popup->findChild<QPushButton*>() == child;
        dispatcher().ProcessMessages();
        aliveAfterSecondProcessing = !watched.isNull();
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(queuedRan);
    EXPECT_TRUE(aliveAfterProcessing);
    EXPECT_TRUE(aliveAfterSecondProcessing);
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return watched.isNull(); }, 5000));
}

TEST_F(QtDispatcherTest, ProcessingPendingMessagesRepaintsButRefusesDropsAndDoesNotNest) {
    PaintCounter widget;
    widget.resize(50, 50);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, testing::WaitMs(5000)));
    widget.paints = 0;
    widget.update();
    bool processing = false;
    int nested = 0;
    bool dragAccepted = true;
    dispatcher().Queue([&] {
        processing = QtDispatcher::Processing();
        // A second processing from inside the first returns at once: this call is not run by it.
        dispatcher().Queue([&] { ++nested; });
        dispatcher().ProcessMessages();
        EXPECT_EQ(nested, 0);
        QMimeData data;
        data.setText(QStringLiteral("x"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &enter);
        dragAccepted = enter.isAccepted();
    });
    EXPECT_FALSE(QtDispatcher::Processing());
    dispatcher().ProcessMessages();
    EXPECT_TRUE(processing);
    EXPECT_FALSE(dragAccepted);
    EXPECT_EQ(widget.drags, 0);
    EXPECT_GE(widget.paints, 1);
    EXPECT_FALSE(QtDispatcher::Processing());
    dispatcher().ProcessMessages();
    EXPECT_EQ(nested, 1);
}

// The program's message box shown by a pending call while messages are processed stands above that
// processing: for the box's life nothing counts as processing (the end of the session, which waits for a
// handler processing messages to return, need not wait for the box to be answered); once it is answered
// the call goes on inside the processing again.
TEST_F(QtDispatcherTest, ABoxShownWhileMessagesAreProcessedStandsAboveTheProcessing) {
    bool duringBox = true;
    bool afterBox = false;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        answer.stop();
        duringBox = QtDispatcher::Processing();
        box->button(QMessageBox::Ok)->click();
    });
    dispatcher().Queue([&] {
        answer.start();
        QtMessageBox(nullptr).MessageDlg("Rendering failed.", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        afterBox = QtDispatcher::Processing();
    });
    dispatcher().ProcessMessages();
    EXPECT_FALSE(duringBox);
    EXPECT_TRUE(afterBox);
    EXPECT_FALSE(QtDispatcher::Processing());
}

// The event dispatcher of a thread that never runs: it notes the scheduling policy of whoever wakes it,
// which Qt does while it holds the thread's queue of posted events.
class PolicyOfWaker : public QAbstractEventDispatcher {
public:
    std::atomic<int> policy{-1};
    bool processEvents(QEventLoop::ProcessEventsFlags) override { return false; }
    void registerSocketNotifier(QSocketNotifier*) override {}
    void unregisterSocketNotifier(QSocketNotifier*) override {}
    void registerTimer(int, qint64, Qt::TimerType, QObject*) override {}
    bool unregisterTimer(int) override { return false; }
    bool unregisterTimers(QObject*) override { return false; }
    QList<TimerInfo> registeredTimers(QObject*) const override { return {}; }
    int remainingTime(int) override { return -1; }
    void wakeUp() override { policy = sched_getscheduler(0); }
    void interrupt() override {}
};

// A worker's pass that runs lowered posts its calls at the normal priority, so the receiving thread
// never waits for its queue behind a thread the scheduler starves; the pass is lowered again after.
TEST(QtDispatcherPriority, ALoweredPassPostsAtTheNormalPriority) {
    const TScopedIdlePriority lowest(true);
    testing::EnsureQApplication();
    QThread receiving;
    auto* waker = new PolicyOfWaker;
    receiving.setEventDispatcher(waker);
    QObject target;
    target.moveToThread(&receiving);
    QtDispatcher dispatcher(&target);

    TWorkerThread pass("Poster");
    std::atomic<int> before{-1}, after{-1};
    pass.OnRun = [&](TWorkerThread&) {
        before = sched_getscheduler(0);
        dispatcher.Queue([] {});
        after = sched_getscheduler(0);
    };
    pass.Start();
    // Not waited for while it runs: a waiter would raise the pass.
    ASSERT_TRUE(testing::WaitUntil([&] { return after.load() != -1; }, 5000));
    pass.WaitForStopped();
    EXPECT_EQ(before.load(), LowestPriorityPolicy());
    EXPECT_EQ(waker->policy.load(), SCHED_OTHER);
    EXPECT_EQ(after.load(), LowestPriorityPolicy());
    // The posted call is dropped with the target's queue; the thread was never started.
    QCoreApplication::removePostedEvents(&target);
}

} // namespace
} // namespace vendrel
