#pragma once
// Text typed into a field and not yet taken: the field takes it when its editing ends (Enter, or the
// focus leaving it). A command run by its key, a close of the window or the end of the session moves no
// focus, so the field would keep its text untaken while the command judges, saves or drops the project.
// Such a command first has the field take it, as leaving the field does.

#include <functional>

class QLineEdit;
class QString;
class QWidget;

namespace vendrel {

// Whether the control takes typed text: letters typed there are its text. A drop-down list that cannot
// be edited, a list or a button takes none (they would only search their items).
bool TakesTypedText(const QWidget* Control);

// The control holding the keyboard focus, when it takes typed text, ends its editing as leaving it does:
// a field reads what was typed into it (taken, refused or limited, and says why), a field nobody typed
// into does nothing. The focus then goes back to the control, if it is still there to take it.
void TakeTypedText();

// Esc in Field, typed into since the program last wrote it, gives it back Held (what its object holds):
// the text typed is never taken, not by the key nor by leaving the field afterwards. The key goes on
// (a dialog closes with it).
void GiveBackOnEscape(QLineEdit* Field, std::function<QString()> Held);

} // namespace vendrel
