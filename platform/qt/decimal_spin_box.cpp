#include "platform/qt/decimal_spin_box.h"

#include "platform/core/edit_helpers.h"
#include "platform/qt/edit_helpers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vendrel {

namespace {

// Larger numbers have no room for four decimals in the fixed-point form that rounding uses.
constexpr double kLargestRounded = 1e14;

// Value rounded to Decimals as a number field's pattern of that many decimals rounds it.
double roundedTo(double Value, int Decimals) {
    if (!(std::abs(Value) < kLargestRounded)) {
        return Value;
    }
    const std::string pattern = Decimals > 0 ? "0." + std::string(static_cast<size_t>(Decimals), '0') : "0";
    const TFormatSettings plain{'.'};
    double rounded = Value;
    return TryTextToFloat(FormatFloatPattern(pattern, Value, plain), rounded, plain) ? rounded : Value;
}

// Where the number stands in a box's text: between the prefix and the suffix, blanks left out.
struct NumberSpan {
    qsizetype From = 0;
    qsizetype To = 0;
    QString Of(const QString& Text) const { return Text.mid(From, To - From); }
};

NumberSpan numberSpan(const QString& Prefix, const QString& Suffix, const QString& Text) {
    NumberSpan s{0, Text.size()};
    if (!Prefix.isEmpty() && Text.startsWith(Prefix)) {
        s.From = Prefix.size();
    }
    if (!Suffix.isEmpty() && s.To - s.From >= Suffix.size() && Text.endsWith(Suffix)) {
        s.To -= Suffix.size();
    }
    while (s.From < s.To && Text.at(s.From).isSpace()) {
        ++s.From;
    }
    while (s.To > s.From && Text.at(s.To - 1).isSpace()) {
        --s.To;
    }
    return s;
}

} // namespace

TDecimalSpinBox::TDecimalSpinBox(QWidget* Parent) : QDoubleSpinBox(Parent) {
    // A typed number goes to the program when it is entered, not with every key.
    setKeyboardTracking(false);
}

QChar TDecimalSpinBox::separator() const {
    return QLatin1Char(FormatSettingsOf(locale()).DecimalSeparator);
}

void TDecimalSpinBox::showSeparators(QString& Text) const {
    const NumberSpan s = numberSpan(prefix(), suffix(), Text);
    for (qsizetype i = s.From; i < s.To; ++i) {
        if (Text.at(i) == QLatin1Char('.') || Text.at(i) == QLatin1Char(',')) {
            Text[i] = separator();
        }
    }
}

bool TDecimalSpinBox::typedNumber(const QString& Text, double& Value) const {
    const TDecimalText read = ReadDecimalTyping(numberSpan(prefix(), suffix(), Text).Of(Text).toStdString());
    if (read.State != TDecimalTyping::Number) {
        return false;
    }
    Value = roundedTo(read.Value, decimals());
    return true;
}

QValidator::State TDecimalSpinBox::validate(QString& Input, int& /*Pos*/) const {
    showSeparators(Input);
    const QString number = numberSpan(prefix(), suffix(), Input).Of(Input);
    const TDecimalText read = ReadDecimalTyping(number.toStdString());
    if (read.State == TDecimalTyping::Refused || (number.startsWith(QLatin1Char('-')) && minimum() >= 0) ||
        (number.startsWith(QLatin1Char('+')) && maximum() < 0)) {
        return QValidator::Invalid;
    }
    double value = 0.0;
    if (!typedNumber(Input, value)) {
        return QValidator::Intermediate;
    }
    // A number out of the range may still be typed on; it is limited when entered (fixup).
    return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TDecimalSpinBox::fixup(QString& Input) const {
    showSeparators(Input);
    double value = 0.0;
    if (typedNumber(Input, value)) {
        Input = prefix() + textFromValue(std::clamp(value, minimum(), maximum())) + suffix();
    }
}

double TDecimalSpinBox::valueFromText(const QString& Text) const {
    double typed = 0.0;
    return typedNumber(Text, typed) ? typed : value();
}

QString TDecimalSpinBox::textFromValue(double Value) const {
    // Plain digits with the locale's separator and no thousands separator; never "-0".
    QString text = QString::number(Value, 'f', decimals());
    if (text.toDouble() == 0.0) {
        text = QString::number(0.0, 'f', decimals());
    }
    return text.replace(QLatin1Char('.'), separator());
}

} // namespace vendrel
