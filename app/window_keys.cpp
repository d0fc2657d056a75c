/*
 * Routes key presses to the editor from two directions: the window hands its keys to KeyPress, and
 * an application-wide event filter catches letters and Esc before the focused control gets them.
 * Both end in KeyPress, which swallows command shortcuts, drops stale arrow repeats and passes the
 * rest to the editor's key handler. The result tells the caller whether the key is used up. Delay
 * tracking carries state from one key to the next, so the order of steps in KeyPress matters.
 */
#include "app/window_keys.h"

#include "editor/editor.h"
#include "platform/qt/typed_field.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace vendrel {

namespace {

// The editor's key code of a Qt key (0: none of the keys it knows by code; letters go by their text).
uint16_t editorKeyOf(int Key) {
    switch (Key) {
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    default:
        return 0;
    }
}

} // namespace

// Sees every key on its way to the focused control, before the control takes it.
class TWindowKeys::TLetterKeys : public QObject {
public:
    explicit TLetterKeys(TWindowKeys& Keys) : keys_(Keys) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(Event);
        // True ends the delivery, so the control never receives the key; false lets it go on as
        // usual.
        return keys_.letterBeforeTheControl(Watched, key) || keys_.escapeBeforeTheMenuBar(Watched, key);
    }

private:
    TWindowKeys& keys_;
};

// The filter takes keys from the whole application as soon as it exists. It is the last member, so
// the others are ready before it and outlive it.
TWindowKeys::TWindowKeys(QWidget& Window, TEditor& Editor)
    : window_(Window), ed_(Editor), letters_(std::make_unique<TLetterKeys>(*this)) {}

TWindowKeys::~TWindowKeys() = default;

void TWindowKeys::TakeLettersOf(QWidget& OtherWindow) {
    // The guarded pointer turns null when that window is destroyed, so a stale entry matches
    // nothing.
    otherWindows_.emplace_back(&OtherWindow);
}

bool TWindowKeys::letterBeforeTheControl(QObject* Receiver, QKeyEvent* Event) {
    // Once, where the key is first delivered: the focused control, not a window and not a parent the
    // key goes on to.
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || Receiver != focus || focus->isWindow() || TakesTypedText(focus)) {
        return false;
    }
    // A letter typed with Ctrl, Alt or Meta is not a letter key: the window's own path has it.
    if ((Event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier) {
        return false;
    }
    const QString text = Event->text();
    if (text.size() != 1 || !ed_.Keys.IsLetterKey(static_cast<char16_t>(text.at(0).unicode()))) {
        return false;
    }
    QWidget* window = focus->window();
    if (window == &window_) {
        return KeyPress(Event);
    }
    const bool other = std::any_of(otherWindows_.begin(), otherWindows_.end(),
                                   [window](const QPointer<QWidget>& w) { return w == window; });
    // The shortcut has to be tried first: KeyPress reports such a key as used without running its
    // command.
    return other && (RunShortcut(Event) || KeyPress(Event));
}

bool TWindowKeys::escapeBeforeTheMenuBar(QObject* Receiver, QKeyEvent* Event) {
    if (Event->key() != Qt::Key_Escape || Event->modifiers() != Qt::NoModifier) {
        return false;
    }
    QWidget* focus = QApplication::focusWidget();
    auto* window = qobject_cast<QMainWindow*>(&window_);
    QWidget* bar = window != nullptr ? window->menuWidget() : nullptr;
    // With the focus on the bar itself Esc is left alone; only controls inside the bar give it up.
    if (focus == nullptr || Receiver != focus || bar == nullptr || focus == bar ||
        !bar->isAncestorOf(focus)) {
        return false;
    }
    return KeyPress(Event);
}

bool TWindowKeys::isShortcutOfAnAction(const QKeySequence& Keys) const {
    for (const QAction* a : window_.findChildren<QAction*>()) {
        // A disabled action does not count, so its key still reaches the editor.
        if (a->isEnabled() && !a->shortcut().isEmpty() &&
            a->shortcut().matches(Keys) == QKeySequence::ExactMatch) {
            return true;
        }
    }
    return false;
}

bool TWindowKeys::RunShortcut(QKeyEvent* Event) {
    const QKeySequence keys(Event->keyCombination());
    for (QAction* a : window_.findChildren<QAction*>()) {
        if (a->isEnabled() && !a->shortcut().isEmpty() &&
            a->shortcut().matches(keys) == QKeySequence::ExactMatch) {
            // The first match ends the search: one key press triggers one action.
            a->trigger();
            return true;
        }
    }
    return false;
}

namespace {

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool isArrow(const QKeyEvent* Event) {
    return Event->key() == Qt::Key_Left || Event->key() == Qt::Key_Right || Event->key() == Qt::Key_Up ||
           Event->key() == Qt::Key_Down;
}

} // namespace

std::optional<int64_t> TWindowKeys::displayNow() const {
    if (!leastKeyDelay_) {
        return std::nullopt;
    }
    // With a least delay of 50000, a steady clock of 51080 reads as 1080 on the display's clock.
    return steadyMs() - *leastKeyDelay_;
}

bool TWindowKeys::staleRepeat(const QKeyEvent* Event, int64_t Delay) const {
    if (!isArrow(Event) || !Event->isAutoRepeat() || !leastKeyDelay_) {
        return false;
    }
    // The two clocks may start at different moments, so only the excess over the least delay is a
    // wait. With a least delay of 50000, a delay of 50070 means 70 ms waited, and the repeat is
    // dropped. One stamped 1070 that waited only 20 ms is dropped too if the last move ended at
    // 1080.
    return Delay - *leastKeyDelay_ > kStaleRepeatMs ||
           (movedUntil_ && static_cast<int64_t>(Event->timestamp()) <= *movedUntil_);
}

bool TWindowKeys::KeyPress(QKeyEvent* Event) {
    // A key that is a command's shortcut ran that command already.
    if (isShortcutOfAnAction(QKeySequence(Event->keyCombination()))) {
        return true;
    }
    // Keys made inside the program (no time stamp) are never dropped nor counted.
    if (Event->timestamp() != 0) {
        const int64_t delay = steadyMs() - static_cast<int64_t>(Event->timestamp());
        // Lowered before the stale test, so the wait computed there is never negative.
        if (!leastKeyDelay_ || delay < *leastKeyDelay_) {
            leastKeyDelay_ = delay;
        }
        if (staleRepeat(Event, delay)) {
            // Reported as used, so that nothing else acts on the dropped repeat.
            return true;
        }
    }
    const bool textField = TakesTypedText(QApplication::focusWidget());
    TShiftState shift;
    shift.Shift = Event->modifiers().testFlag(Qt::ShiftModifier);
    shift.Ctrl = Event->modifiers().testFlag(Qt::ControlModifier);
    shift.Alt = Event->modifiers().testFlag(Qt::AltModifier);
    const QString text = Event->text();
    // Keys that give no text, or more than one character, pass a zero character and are known by
    // their code alone.
    const char16_t ch = text.size() == 1 ? static_cast<char16_t>(text.at(0).unicode()) : u'\0';
    const bool used = ed_.Keys.MainFormKeyDown(editorKeyOf(Event->key()), ch, shift, textField);
    if (isArrow(Event) && Event->timestamp() != 0) {
        // Read after the handler returns, so the time spent in it counts: repeats stamped during
        // the call are then recognised as stale.
        movedUntil_ = displayNow();
    }
    return used;
}

void TWindowKeys::KeyRelease(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Shift) {
        // The same codes that editorKeyOf gives for the press; other releases are ignored.
        ed_.Keys.FormKeyUp(16);
    } else if (Event->key() == Qt::Key_Control) {
        ed_.Keys.FormKeyUp(17);
    }
}

} // namespace vendrel
