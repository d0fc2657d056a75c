#pragma once
// The numeric-edit helpers bound to Qt line edits and the user's locale.

#include "platform/core/edit_helpers.h"

#include <QChar>
#include <QLocale>
#include <QString>

#include <string>

class QKeyEvent;
class QLineEdit;

namespace vendrel {

// The decimal separator of a Qt locale ('.' when it is not a single ASCII character) and its thousands
// separator.
TFormatSettings FormatSettingsOf(const QLocale& locale = QLocale());

// Reads the edit's text, writes the checked number back in the pattern and returns it (see the core
// function of the same name).
double ReadFloatEdit(QLineEdit* Edit, double Min, double Max, const QString& Format, double Default,
                     const QLocale& locale = QLocale());
double ReadAngleEdit(QLineEdit* Edit, double Min, double Max, const QString& Format, double Default,
                     const QLocale& locale = QLocale());

// Why a key typed into a number field is not typed (KeyRefusal of platform/core/typed_number.h); empty
// for a key that may be typed and for one without printable text (a control, a shortcut).
std::string TypedKeyRefusal(const QKeyEvent& Key);

} // namespace vendrel
