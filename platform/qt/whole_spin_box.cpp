#include "platform/qt/whole_spin_box.h"

#include "platform/core/edit_helpers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vendrel {

TWholeSpinBox::TWholeSpinBox(QWidget* Parent) : QSpinBox(Parent) {}

bool TWholeSpinBox::typedNumber(const QString& Text, int& Value, bool& InRange, bool& Whole) const {
    QString number = Text;
    if (!prefix().isEmpty() && number.startsWith(prefix())) {
        number.remove(0, prefix().size());
    }
    if (!suffix().isEmpty() && number.endsWith(suffix())) {
        number.chop(suffix().size());
    }
    const std::string typed = number.trimmed().toStdString();
    const TDecimalText read = ReadDecimalTyping(typed);
    if (read.State != TDecimalTyping::Number) {
        return false;
    }
    Whole = typed.find_first_of(".,") == std::string::npos;
    double rounded = read.Value;
    // Far beyond any range a box has: only limited, as rounding has no room for such numbers.
    if (std::abs(read.Value) < 1e12) {
        const TFormatSettings plain{'.'};
        if (!TryTextToFloat(FormatFloatPattern("0", read.Value, plain), rounded, plain)) {
            return false;
        }
    }
    InRange = rounded >= minimum() && rounded <= maximum();
    Value =
        static_cast<int>(std::clamp(rounded, static_cast<double>(minimum()), static_cast<double>(maximum())));
    return true;
}

QValidator::State TWholeSpinBox::validate(QString& Input, int& /*Pos*/) const {
    QString number = Input;
    if (!prefix().isEmpty() && number.startsWith(prefix())) {
        number.remove(0, prefix().size());
    }
    if (!suffix().isEmpty() && number.endsWith(suffix())) {
        number.chop(suffix().size());
    }
    number = number.trimmed();
    if (ReadDecimalTyping(number.toStdString()).State == TDecimalTyping::Refused ||
        (number.startsWith(QLatin1Char('-')) && minimum() >= 0) ||
        (number.startsWith(QLatin1Char('+')) && maximum() < 0)) {
        return QValidator::Invalid;
    }
    int value = 0;
    bool inRange = false, whole = false;
    if (!typedNumber(Input, value, inRange, whole)) {
        return QValidator::Intermediate;
    }
    // A decimal number, or one out of the range, is made the whole number it stands for when entered
    // (fixup); until then it may be typed on.
    return inRange && whole ? QValidator::Acceptable : QValidator::Intermediate;
}

void TWholeSpinBox::fixup(QString& Input) const {
    int value = 0;
    bool inRange = false, whole = false;
    if (typedNumber(Input, value, inRange, whole)) {
        Input = prefix() + textFromValue(value) + suffix();
    }
}

int TWholeSpinBox::valueFromText(const QString& Text) const {
    int value = 0;
    bool inRange = false, whole = false;
    return typedNumber(Text, value, inRange, whole) ? value : this->value();
}

} // namespace vendrel
