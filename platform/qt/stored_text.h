#pragma once
// Text fields whose text the program's single-byte files keep (Windows-1252: names of zones, layers,
// processes, overlays, sound systems, the project's information). Such a field shows what a save and
// an open give back: a character those files cannot hold shows, as it is typed or pasted, as the '?'
// the file would hold in its place.

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace vendrel {

// Text as the single-byte files give it back.
QString AsStoredText(const QString& Text);

// The field shows its text as the files keep it, whatever puts the text there (keys, a paste, the
// program). A field's own length limit still applies.
void ShowAsStored(QLineEdit* Edit);
void ShowAsStored(QPlainTextEdit* Edit);

} // namespace vendrel
