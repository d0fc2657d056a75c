#pragma once
// The one boundary every input of the program's windows crosses while copies are being placed: a paste
// whose copies follow the pointer until a click drops them, an Alt-drag whose copies follow it while the
// button is held. The copies stay at their sources' places in the model until they are dropped, so
// nothing may act on them, on their sources or on what is computed from both before.
//
// An application-wide filter sees every press, double click, release, context menu, wheel, key and
// shortcut that any window of the program gets (the main window, its floating windows, a dialog left
// open beside them) before the control does, and applies the control's rule (platform/qt/input_rules.h):
// - a control that changes only what is shown (scroll bars, page tabs, zoom, camera, a detach button)
//   goes on, as the place that makes it says, and the reason said for an input that waited before goes
//   (one input, one answer: nothing that acts stands under words of waiting);
// - the 3D view, whose own click drops the copies and whose Esc takes them back, and a window whose
//   keys are the editor's commands decide themselves;
// - a command's button or menu item asks the command gate, which ends the gesture first, lets it run
//   beside it or makes it wait, by the command's own rule (TUIAction::DuringGesture);
// - every other control waits: nothing changes, and the reason is shown where the user acted: in the
//   main window's status line, or in a note laid over the window that holds the control. Esc in such a
//   window closes it, so the note names where the copies are dropped or taken back (the view's click,
//   the main window's Esc); it goes when its window closes or the copies are dropped or taken back.
// Esc, Tab and the modifier keys pass everywhere (they take the copies back, close a window or move the
// focus). A wheel over a control that waits scrolls what holds it instead. A modal box shows only
// because a command the boundary admitted showed it, and answers that command.
//
// It is installed before the window's letter keys (app/window_keys.h), whose commands pass the gate
// themselves, so that a letter key the window takes as a command reaches it first.

#include "editor/base/events.h"

#include <QObject>
#include <QPointer>

#include <string>

class QEvent;
class QKeyEvent;
class QLabel;
class QAction;
class QMenu;
class QWidget;

namespace vendrel {

class TGesture;

class TGestureBoundary : public QObject {
public:
    // Main: the main window, whose status line tells why a control waits. Gesture and Events are the
    // editor's and outlive the boundary; none is owned.
    TGestureBoundary(QWidget& Main, TGesture& Gesture, TEditorEvents& Events);
    ~TGestureBoundary() override;
    TGestureBoundary(const TGestureBoundary&) = delete;
    TGestureBoundary& operator=(const TGestureBoundary&) = delete;

    // The note over Window that says why a control there waits (null: none made yet).
    QLabel* NoteOf(const QWidget* Window) const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Whether an input that would make Control act may go on now (a command's gate may end the gesture
    // first); a control that waits has shown why.
    bool admit(QWidget* Control, bool ShowReason);
    // Whether the menu's item (null: none, a submenu, a separator) may run now.
    bool admitMenuItem(QMenu* Menu, QAction* Item);
    bool mouse(QWidget* Control, QEvent* Event);
    bool key(QWidget* Control, QKeyEvent* Event);
    void wait(QWidget* Control, const std::string& NotDone);
    void hideNotes();

    QWidget& main_;
    TGesture& gesture_;
    // The press let through last, which its release and the parents it goes on to take too.
    QPointer<QWidget> pressed_;
    unsigned long pressedAt_ = 0;
    TSubscription ended_;
    TSubscription withdrawn_;
};

} // namespace vendrel
