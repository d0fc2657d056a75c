#include "app/window_keys.h"

#include "editor/editor.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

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

TWindowKeys::TWindowKeys(QWidget& Window, TEditor& Editor) : window_(Window), ed_(Editor) {}

bool TWindowKeys::isShortcutOfAnAction(const QKeySequence& Keys) const {
    for (const QAction* a : window_.findChildren<QAction*>()) {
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
            a->trigger();
            return true;
        }
    }
    return false;
}

bool TWindowKeys::KeyPress(QKeyEvent* Event) {
    // A key that is a command's shortcut ran that command already.
    if (isShortcutOfAnAction(QKeySequence(Event->keyCombination()))) {
        return true;
    }
    const QWidget* focus = QApplication::focusWidget();
    const bool textField = qobject_cast<const QLineEdit*>(focus) != nullptr ||
                           qobject_cast<const QAbstractSpinBox*>(focus) != nullptr ||
                           qobject_cast<const QPlainTextEdit*>(focus) != nullptr ||
                           qobject_cast<const QTextEdit*>(focus) != nullptr;
    TShiftState shift;
    shift.Shift = Event->modifiers().testFlag(Qt::ShiftModifier);
    shift.Ctrl = Event->modifiers().testFlag(Qt::ControlModifier);
    shift.Alt = Event->modifiers().testFlag(Qt::AltModifier);
    const QString text = Event->text();
    const char16_t ch = text.size() == 1 ? static_cast<char16_t>(text.at(0).unicode()) : u'\0';
    return ed_.Keys.MainFormKeyDown(editorKeyOf(Event->key()), ch, shift, textField);
}

void TWindowKeys::KeyRelease(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Shift) {
        ed_.Keys.FormKeyUp(16);
    } else if (Event->key() == Qt::Key_Control) {
        ed_.Keys.FormKeyUp(17);
    }
}

} // namespace vendrel
