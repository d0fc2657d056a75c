#pragma once
// The main window's keys: a key that is the shortcut of an enabled command runs that command (Qt does
// so before the window sees the key); every other key goes to the editor's key handler, whose table
// holds the plain letter keys with their commands (editor/input/key_commands.h). While a field that takes
// typed text has the focus (a line edit, a number box, an editable list, a text box), letters are the
// field's text; whatever else has the focus (a drop-down list, a list, a button), the letter keys are the
// window's commands, also where that control would take the letter for a search of its own. Esc is the
// window's wherever the focus stands: the menu bar, which would take it from the lists in its corner (the
// band and its centre frequency) to leave a menu it has not opened, never sees it. Keys typed in the
// program's other windows (the detached pages, the library picker) are the main window's.

#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QKeySequence;
class QObject;
class QWidget;

namespace vendrel {

class TEditor;

class TWindowKeys {
public:
    // Window: the main window, whose commands' shortcuts are looked up. Neither is owned.
    TWindowKeys(QWidget& Window, TEditor& Editor);
    ~TWindowKeys();
    TWindowKeys(const TWindowKeys&) = delete;
    TWindowKeys& operator=(const TWindowKeys&) = delete;

    // A key pressed in the main window; false when nothing used it.
    bool KeyPress(QKeyEvent* Event);
    // How long a held arrow key's repeat may have waited for the window before it is dropped.
    static constexpr int64_t kStaleRepeatMs = 50;
    void KeyRelease(QKeyEvent* Event);
    // A key pressed in another window: an enabled command's shortcut runs the command (true); any other
    // key is for KeyPress.
    bool RunShortcut(QKeyEvent* Event);
    // Another window whose keys are the main window's (not owned): its controls give up the letter keys
    // as the main window's do.
    void TakeLettersOf(QWidget& OtherWindow);

private:
    class TLetterKeys;
    bool isShortcutOfAnAction(const QKeySequence& Keys) const;
    // A letter key on its way to the focused control (Receiver): the command of its row runs when that
    // control takes no typed text. True when the command ran (the control does not see the key).
    bool letterBeforeTheControl(QObject* Receiver, QKeyEvent* Event);
    // Esc on its way to a control in the menu bar's corner: the window's key handler has it (true when
    // it used it), before the menu bar would take it.
    bool escapeBeforeTheMenuBar(QObject* Receiver, QKeyEvent* Event);
    // A held arrow key's repeat that waited in the queue while the window moved hundreds of objects: the
    // moves it would add go on after the key is let go. Such a repeat is dropped (the held key moves
    // as often as the window can answer): one that came before the last arrow's move ended, or that
    // waited longer than kStaleRepeatMs; a key's first press never is.
    // Delay: how long after its stamp the key is delivered.
    bool staleRepeat(const QKeyEvent* Event, int64_t Delay) const;
    // The display's clock now, as the least delay seen reads it; nothing before a key with a stamp.
    std::optional<int64_t> displayNow() const;

    QWidget& window_;
    TEditor& ed_;
    std::vector<QPointer<QWidget>> otherWindows_;
    // The least delay seen between a key's time stamp (the display's clock) and its delivery, in
    // milliseconds of the steady clock: the delivery of a key that did not wait.
    std::optional<int64_t> leastKeyDelay_;
    // When the last arrow key's move ended, on the display's clock.
    std::optional<int64_t> movedUntil_;
    std::unique_ptr<TLetterKeys> letters_;
};

} // namespace vendrel
