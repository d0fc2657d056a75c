#include "platform/qt/whole_spin_box.h"

#include "platform/core/edit_helpers.h"

#include <QFontMetrics>

#include <algorithm>
#include <optional>
#include <string>

namespace vendrel {

namespace {

// The text between the box's prefix and suffix, blanks left out.
QString numberOf(const QSpinBox& Box, QString Text) {
    if (!Box.prefix().isEmpty() && Text.startsWith(Box.prefix())) {
        Text.remove(0, Box.prefix().size());
    }
    if (!Box.suffix().isEmpty() && Text.endsWith(Box.suffix())) {
        Text.chop(Box.suffix().size());
    }
    return Text.trimmed();
}

} // namespace

TWholeSpinBox::TWholeSpinBox(QWidget* Parent) : QSpinBox(Parent) {}

bool TWholeSpinBox::typedNumber(const QString& Text, int& Value, bool& InRange, bool& Whole) const {
    const std::string typed = numberOf(*this, Text).toStdString();
    const TDecimalText read = ReadDecimalTyping(typed);
    if (read.State != TDecimalTyping::Number) {
        return false;
    }
    Whole = typed.find_first_of(".,") == std::string::npos;
    // A number beyond what a whole number holds is only limited to the range.
    const std::optional<int32_t> nearest = ReadWholeTyping(typed);
    const double rounded = nearest ? *nearest : read.Value;
    InRange = rounded >= minimum() && rounded <= maximum();
    Value =
        static_cast<int>(std::clamp(rounded, static_cast<double>(minimum()), static_cast<double>(maximum())));
    return true;
}

QValidator::State TWholeSpinBox::validate(QString& Input, int& /*Pos*/) const {
    const QString number = numberOf(*this, Input);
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

int TWholeSpinBox::decimalRoom() const {
    const QFontMetrics metrics(font());
    return std::max(metrics.horizontalAdvance(QStringLiteral(".5")),
                    metrics.horizontalAdvance(QStringLiteral(",5")));
}

QSize TWholeSpinBox::sizeHint() const {
    return QSpinBox::sizeHint() + QSize(decimalRoom(), 0);
}

QSize TWholeSpinBox::minimumSizeHint() const {
    return QSpinBox::minimumSizeHint() + QSize(decimalRoom(), 0);
}

int TWholeSpinBox::valueFromText(const QString& Text) const {
    int value = 0;
    bool inRange = false, whole = false;
    return typedNumber(Text, value, inRange, whole) ? value : this->value();
}

} // namespace vendrel
