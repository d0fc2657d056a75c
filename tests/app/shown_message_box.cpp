#include "tests/app/shown_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/qt/qt_message_box.h"
#include "tests/app/x_keys.h"
#include "tests/platform/core/wait_until.h"
#include "tests/platform/qt/qt_focus.h"
#include "tests/platform/qt/qt_wait.h"

namespace vendrel::testing {

namespace {

// The boxes on the screen now.
int visibleBoxes() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        n += qobject_cast<QMessageBox*>(w) != nullptr && w->isVisible() ? 1 : 0;
    }
    return n;
}

QMessageBox::StandardButton buttonOf(TModalResult r) {
    switch (r) {
    case TModalResult::mrOk:
        return QMessageBox::Ok;
    case TModalResult::mrCancel:
        return QMessageBox::Cancel;
    case TModalResult::mrAbort:
        return QMessageBox::Abort;
    case TModalResult::mrRetry:
        return QMessageBox::Retry;
    case TModalResult::mrIgnore:
        return QMessageBox::Ignore;
    case TModalResult::mrYes:
        return QMessageBox::Yes;
    case TModalResult::mrNo:
        return QMessageBox::No;
    case TModalResult::mrNone:
        break;
    }
    return QMessageBox::NoButton;
}

// Answers the box that shows above Depth other boxes, once it is shown, active and focused.
class Answerer : public QObject {
public:
    Answerer(int Depth, std::optional<TModalResult> Answer, std::string Text,
             std::function<void(QMessageBox&)> WhileShown)
        : depth_(Depth), answer_(Answer), text_(std::move(Text)), whileShown_(std::move(WhileShown)) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        clock_.start();
        timer_.start();
    }

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box shown inside this one's event loop is answered first (its own answerer does).
        if (box == nullptr || !box->isVisible() || visibleBoxes() != depth_ + 1) {
            return;
        }
        if (!box->isActiveWindow()) {
            // A window manager activates a new box; the bare X server of the tests does not.
            if (!activationAsked_) {
                activationAsked_ = true;
                box->activateWindow();
            }
            if (clock_.elapsed() < WaitMs(10000)) {
                return;
            }
            ADD_FAILURE() << "the box never became the active window: " << text_;
        } else if (QApplication::focusWidget() == nullptr || QApplication::focusWidget()->window() != box) {
            if (clock_.elapsed() < WaitMs(10000)) {
                return;
            }
            ADD_FAILURE() << "the box never took the focus: " << text_;
        }
        // Once more through the box's own loop before the answer: what the box's showing posted (the
        // repaints of the windows under it, the focus it took from a field) is delivered first.
        if (!settled_) {
            settled_ = true;
            return;
        }
        timer_.stop();
        if (whileShown_) {
            whileShown_(*box);
        }
        answer(*box);
    }

    void answer(QMessageBox& box) {
        if (!answer_) {
            QTest::keyClick(&box, Qt::Key_Return); // the default button, as Enter presses it
            return;
        }
        if (QAbstractButton* b = box.button(buttonOf(*answer_)); b != nullptr) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
        if (*answer_ != TModalResult::mrNone && *answer_ != TModalResult::mrCancel) {
            ADD_FAILURE() << "the box offers no button for the queued answer: " << text_;
        }
        QTest::keyClick(&box, Qt::Key_Escape);
    }

    int depth_;
    std::optional<TModalResult> answer_;
    std::string text_;
    std::function<void(QMessageBox&)> whileShown_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool activationAsked_ = false;
    bool settled_ = false;
};

// After a box has gone, waits until the activation has landed and the program has heard of it, by
// order rather than by time. A window manager gives the keys back to the window the box came over;
// the bare X server of the tests gives them to none when the box it sent them to goes, and ignores a
// request of the program stamped with an event's time older than that change, so the program may
// be left with no active window, a while after the box's loop has ended. The test then does what
// the window manager does: it gives that window the keys, stamped with the server's own time. (The
// window's native window is asked of its QWindow: a floating window stepped back under the box has a
// new one, which QWidget::winId() may not name yet.) The window may go meanwhile: it is followed by a
// guarded pointer.
void awaitActivationAfterBox(const QPointer<QWidget>& WasActive) {
    QElapsedTimer given;
    const bool settled = ProcessEventsUntil(
        [&] {
            if (!KeysHeard(KeysWindow())) {
                return false;
            }
            const QWidget* active = QApplication::activeWindow();
            if ((active != nullptr && active->isVisible()) || WasActive == nullptr ||
                !WasActive->isVisible()) {
                return true;
            }
            if (!given.isValid() || given.elapsed() > 500) {
                xcb_set_input_focus(XConnection(), XCB_INPUT_FOCUS_PARENT,
                                    static_cast<xcb_window_t>(WasActive->window()->windowHandle()->winId()),
                                    XCB_CURRENT_TIME);
                xcb_flush(XConnection());
                given.start();
            }
            return false;
        },
        10000);
    if (!settled) {
        ADD_FAILURE() << "the activation never came back after a box (active: "
                      << NameOf(QApplication::activeWindow()) << ")";
    }
}

} // namespace

TModalResult ShownMessageBox::MessageDlg(const std::string& text, TMsgDlgType type,
                                         const TMsgDlgButtons& buttons, TMsgDlgBtn Default) {
    shown.push_back({text, type, buttons, Default});
    std::optional<TModalResult> answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.erase(answers.begin());
    }
    QtMessageBox box(parent_ ? parent_() : nullptr);
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    TModalResult result = TModalResult::mrNone;
    {
        const Answerer answerer(visibleBoxes(), answer, text, whileShown);
        result = box.MessageDlg(text, type, buttons, Default);
    }
    awaitActivationAfterBox(wasActive);
    return result;
}

} // namespace vendrel::testing
