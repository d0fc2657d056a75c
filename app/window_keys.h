#pragma once
// The main window's keys: a key that is the shortcut of an enabled command runs that command (Qt does
// so before the window sees the key); every other key goes to the editor's key handler, whose table
// holds the plain letter keys with their commands (editor/key_commands.h). While a text field has the
// focus, letters are the field's text. Keys typed in the program's other windows (the detached pages,
// the library picker) are the main window's keys.

class QKeyEvent;
class QKeySequence;
class QWidget;

namespace vendrel {

class TEditor;

class TWindowKeys {
public:
    // Window: the main window, whose commands' shortcuts are looked up. Neither is owned.
    TWindowKeys(QWidget& Window, TEditor& Editor);

    // A key pressed in the main window; false when nothing used it.
    bool KeyPress(QKeyEvent* Event);
    void KeyRelease(QKeyEvent* Event);
    // A key pressed in another window: an enabled command's shortcut runs the command (true); any other
    // key is for KeyPress.
    bool RunShortcut(QKeyEvent* Event);

private:
    bool isShortcutOfAnAction(const QKeySequence& Keys) const;

    QWidget& window_;
    TEditor& ed_;
};

} // namespace vendrel
