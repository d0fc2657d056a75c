#pragma once
// A stack of pages (a tab control's pages, the panels of a kind's tabs) that brings another page to the
// front passes a keyboard focus held on the page that goes to a control of the page that comes: its
// remembered control, else the first one in the focus chain, often a field. The user chose neither, and
// the keys typed next would change that field instead of reaching the window's commands. Given up before
// the change, the focus rests with the window itself: no control holds it, and the window's keys stay its
// commands until the user chooses a control.

class QWidget;

namespace vendrel {

// Before Leaving (the page in front) gives way to another: a focus held on a control of it moves to its
// window. Nothing changes when the focus is elsewhere.
void GiveUpFocusOfPage(QWidget* Leaving);

} // namespace vendrel
