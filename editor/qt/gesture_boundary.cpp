#include "editor/qt/gesture_boundary.h"

#include "editor/objects/gesture.h"
#include "editor/qt/ui_bindings.h"
#include "platform/qt/field_notes.h"
#include "platform/qt/input_rules.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

namespace vendrel {

namespace {

constexpr const char* kNoteName = "GestureNote";

bool isInput(QEvent::Type Type) {
    switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

// Keys that pass everywhere: Esc takes the copies back in the main window and closes a window or a list
// elsewhere, Tab moves the focus, a modifier alone changes nothing.
bool passesEverywhere(const QKeyEvent* Key) {
    switch (Key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// A key that the menu bar takes to open a menu or move to one: its letters' shortcuts, and any key but
// those that pass everywhere once it has the keyboard.
bool opensAMenuByKey(const QEvent* Event) {
    if (Event->type() == QEvent::Shortcut) {
        return true;
    }
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    return !passesEverywhere(static_cast<const QKeyEvent*>(Event));
}

// The keys that press a button or choose a menu's item.
bool activates(const QKeyEvent* Key) {
    switch (Key->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        return true;
    default:
        return false;
    }
}

// Whether W lies in Top or in a pop-up opened from it.
bool within(const QWidget* W, const QWidget* Top) {
    for (const QWidget* w = W; w != nullptr; w = w->parentWidget()) {
        if (w == Top) {
            return true;
        }
    }
    return false;
}

// The control that holds a value (a field, a box, a list): what waits there is a change.
bool holdsAValue(const QWidget* Control) {
    for (const QWidget* w = Control; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            return button->isCheckable();
        }
        if (qobject_cast<const QLineEdit*>(w) != nullptr ||
            qobject_cast<const QAbstractSpinBox*>(w) != nullptr ||
            qobject_cast<const QComboBox*>(w) != nullptr ||
            qobject_cast<const QPlainTextEdit*>(w) != nullptr ||
            qobject_cast<const QTextEdit*>(w) != nullptr ||
            qobject_cast<const QAbstractItemView*>(w) != nullptr ||
            (qobject_cast<const QAbstractSlider*>(w) != nullptr &&
             qobject_cast<const QScrollBar*>(w) == nullptr)) {
            return true;
        }
    }
    return false;
}

// The item of a menu whose underlined letter (its "&" letter) a key types, or null.
QAction* itemOfLetter(const QMenu* Menu, const QKeyEvent* Key) {
    if (Key->text().size() != 1 || !Key->text().at(0).isLetterOrNumber()) {
        return nullptr;
    }
    const auto letter = static_cast<Qt::Key>(Key->text().at(0).toUpper().unicode());
    const QKeySequence typed(QKeyCombination(Qt::AltModifier, letter));
    for (QAction* item : Menu->actions()) {
        if (item->isVisible() && QKeySequence::mnemonic(item->text()) == typed) {
            return item;
        }
    }
    return nullptr;
}

// The widget a user sees a control in: a pop-up's list stands for the control that opened it.
QWidget* holderOf(QWidget* Control) {
    QWidget* w = Control;
    while (w->window()->windowType() == Qt::Popup && w->window()->parentWidget() != nullptr) {
        w = w->window()->parentWidget();
    }
    return w;
}

} // namespace

TGestureBoundary::TGestureBoundary(QWidget& Main, TGesture& Gesture, TEditorEvents& Events)
    : main_(Main), gesture_(Gesture) {
    // The window's keys are the editor's: its key handler decides each key through the commands' rules.
    SetInputRule(&main_, TInputRule::DecidesItself);
    ended_ = Events.GestureEnded.Subscribe([this] { hideNotes(); });
    // An input that went on since: the reasons of those that waited before no longer stand.
    withdrawn_ = Events.GestureWordsWithdrawn.Subscribe([this] { hideNotes(); });
    qApp->installEventFilter(this);
}

TGestureBoundary::~TGestureBoundary() {
    qApp->removeEventFilter(this);
}

QLabel* TGestureBoundary::NoteOf(const QWidget* Window) const {
    return Window->findChild<QLabel*>(QString::fromLatin1(kNoteName), Qt::FindDirectChildrenOnly);
}

bool TGestureBoundary::eventFilter(QObject* Watched, QEvent* Event) {
    // A note goes with the window it was laid over: shown again, the window shows its controls, not a
    // reason given while it was open before.
    if (Event->type() == QEvent::Hide && Watched->isWidgetType()) {
        if (const auto* window = static_cast<QWidget*>(Watched); window->isWindow()) {
            if (QLabel* note = NoteOf(window)) {
                note->hide();
            }
        }
        return false;
    }
    if (!isInput(Event->type()) || !Watched->isWidgetType() || !gesture_.PlacingCopies()) {
        return false;
    }
    auto* control = static_cast<QWidget*>(Watched);
    // The menu bar only opens menus, whose items decide for themselves. While an Alt-drag's button holds
    // the copies, though, its keys open none: a menu takes the pointer, and with it the button's release,
    // which alone drops the copies.
    if (qobject_cast<QMenuBar*>(control) != nullptr) {
        if (gesture_.UnderWay() != TGestureKind::AltDrag || !opensAMenuByKey(Event)) {
            return false;
        }
        wait(control, "Not done");
        Event->accept();
        return true;
    }
    // A modal box shows only because a command let through showed it: it answers that command.
    if (const QWidget* modal = QApplication::activeModalWidget();
        modal != nullptr && within(control, modal)) {
        return false;
    }
    if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::ShortcutOverride) {
        return key(control, static_cast<QKeyEvent*>(Event));
    }
    return mouse(control, Event);
}

bool TGestureBoundary::mouse(QWidget* Control, QEvent* Event) {
    auto* menu = qobject_cast<QMenu*>(Control);
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* press = static_cast<QMouseEvent*>(Event);
        // A press let through goes on to the parents that its control leaves it to.
        if (pressed_ != nullptr && press->timestamp() == pressedAt_ &&
            (Control == pressed_ || Control->isAncestorOf(pressed_))) {
            return false;
        }
        // A menu's press opens a submenu or marks an item; its release chooses.
        if (menu != nullptr || admit(Control, true)) {
            pressed_ = Control;
            pressedAt_ = press->timestamp();
            return false;
        }
        pressed_ = nullptr;
        press->accept();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (pressed_ != nullptr && (Control == pressed_ || Control->isAncestorOf(pressed_))) {
            return false;
        }
        if (menu != nullptr) {
            return !admitMenuItem(menu,
                                  menu->actionAt(static_cast<QMouseEvent*>(Event)->position().toPoint()));
        }
        // The release of a press that waited: nothing to do, nothing more to say.
        if (InputRuleOf(Control) != TInputRule::Acts) {
            return false;
        }
        Event->accept();
        return true;
    }
    case QEvent::ContextMenu:
        if (menu != nullptr || InputRuleOf(Control) != TInputRule::Acts) {
            return false;
        }
        // The right press before it said why already; the menu key says it now.
        if (static_cast<QContextMenuEvent*>(Event)->reason() != QContextMenuEvent::Mouse) {
            wait(Control, "Not done");
        }
        Event->accept();
        return true;
    case QEvent::Wheel: {
        if (InputRuleOf(Control) != TInputRule::Acts) {
            return false;
        }
        // Scrolling a list or a page only shows: a wheel over a control that waits passes on to the
        // parents until one scrolls.
        const auto* area = qobject_cast<const QAbstractScrollArea*>(Control->parentWidget());
        if (area != nullptr && area->viewport() == Control) {
            return false;
        }
        Event->ignore();
        return true;
    }
    case QEvent::Shortcut:
        // A control's own shortcut (a button's underlined letter) is a click on it.
        if (menu != nullptr || admit(Control, true)) {
            return false;
        }
        Event->accept();
        return true;
    default:
        return false;
    }
}

bool TGestureBoundary::key(QWidget* Control, QKeyEvent* Event) {
    if (passesEverywhere(Event)) {
        return false;
    }
    if (auto* menu = qobject_cast<QMenu*>(Control)) {
        // The arrows move through a menu; Return chooses its marked item, a letter the item it underlines.
        if (Event->type() != QEvent::KeyPress) {
            return false;
        }
        return !admitMenuItem(menu, activates(Event) ? menu->activeAction() : itemOfLetter(menu, Event));
    }
    // A key the focused control leaves goes on to the widgets that hold it: where that control decides
    // itself what its keys do (the view), its window decides too (the view's arrows turn the camera or
    // wait for the copies with the arrows' own words).
    if (const QWidget* focus = QApplication::focusWidget(); focus != nullptr && focus != Control &&
                                                            Control->isAncestorOf(focus) &&
                                                            InputRuleOf(focus) == TInputRule::DecidesItself) {
        return false;
    }
    if (const TInputRule rule = InputRuleOf(Control); rule != TInputRule::Acts) {
        // A control that only shows takes the key beside the copies (the editor's own windows decide
        // themselves what their keys do).
        if (rule != TInputRule::DecidesItself && Event->type() == QEvent::KeyPress) {
            gesture_.WentOn();
        }
        return false;
    }
    if (GatedCommandOf(Control) != nullptr) {
        // A command's button takes only the keys that press it; the others go on to the window.
        return Event->type() == QEvent::KeyPress && activates(Event) && !admit(Control, true);
    }
    if (Event->type() == QEvent::ShortcutOverride) {
        // A control that waits claims no key: a shortcut goes to the window's command, which passes the
        // gate; any other key comes back to the control and waits there.
        Event->ignore();
        return true;
    }
    wait(Control, holdsAValue(Control) ? "Not changed" : "Not done");
    Event->accept();
    return true;
}

bool TGestureBoundary::admit(QWidget* Control, bool ShowReason) {
    if (const TInputRule rule = InputRuleOf(Control); rule != TInputRule::Acts) {
        if (rule != TInputRule::DecidesItself) {
            gesture_.WentOn();
        }
        return true;
    }
    if (TGatedCommand* command = GatedCommandOf(Control)) {
        if (command->Gate.Admit(command->Action)) {
            return true;
        }
        // The gate said why in the main window; a control elsewhere shows it where it stands.
        if (ShowReason && holderOf(Control)->window() != &main_) {
            wait(Control, command->Action.NotDone);
        }
        return false;
    }
    if (ShowReason) {
        wait(Control, holdsAValue(Control) ? "Not changed" : "Not done");
    }
    return false;
}

bool TGestureBoundary::admitMenuItem(QMenu* Menu, QAction* Item) {
    QAction* item = Item;
    if (item == nullptr || item->isSeparator() || item->menu() != nullptr || !item->isEnabled()) {
        return true;
    }
    // A command's item runs through the gate, which decides as it does for the command's every control.
    if (GatedCommandOf(item) != nullptr || InputRuleOf(Menu) != TInputRule::Acts) {
        return true;
    }
    // The menus close as a chosen item closes them, and the reason shows where the menu was opened.
    QWidget* holder = holderOf(Menu);
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    wait(holder, "Not done");
    return false;
}

void TGestureBoundary::wait(QWidget* Control, const std::string& NotDone) {
    const std::string reason = gesture_.WaitReason(NotDone);
    if (reason.empty()) {
        return;
    }
    // The status line says it, as it does for every command that waits.
    gesture_.Admit(TDuringGesture::Waits, NotDone);
    QWidget* holder = holderOf(Control);
    QWidget* window = holder->window();
    if (window == &main_) {
        return;
    }
    // Another window: a note laid over it under the control. Esc there closes that window: the note says
    // where the copies are dropped or taken back.
    LayNoteOver(holder, QString::fromStdString(gesture_.WaitReasonInOtherWindow(NotDone)), kNoteName);
}

void TGestureBoundary::hideNotes() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (QLabel* note = NoteOf(window)) {
            note->hide();
        }
    }
}

} // namespace vendrel
