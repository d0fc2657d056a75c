#include "platform/qt/decimal_spin_box.h"

namespace vendrel {

TDecimalSpinBox::TDecimalSpinBox(QWidget* Parent) : TTypedSpinBox<QDoubleSpinBox>(Parent) {}

TNumberField TDecimalSpinBox::Field() const {
    TNumberField f;
    f.Kind = decimals() > 0 ? TNumberKind::Decimal : TNumberKind::Whole;
    f.Min = minimum();
    f.Max = maximum();
    f.Decimals = decimals();
    return f;
}

QValidator::State TDecimalSpinBox::validate(QString& Input, int& /*Pos*/) const {
    // Any text may be typed on; one that is no number, or lies out of the range, is refused or limited
    // with its reason when entered (fixup).
    return Read(Input).Taking == TNumberTaking::Taken ? QValidator::Acceptable : QValidator::Intermediate;
}

void TDecimalSpinBox::fixup(QString& Input) const {
    const TTypedNumber read = Read(Input);
    if (read.Taking != TNumberTaking::Refused) {
        Input = prefix() + textFromValue(read.Value) + suffix();
    }
}

double TDecimalSpinBox::valueFromText(const QString& Text) const {
    const TTypedNumber read = Read(Text);
    return read.Taking != TNumberTaking::Refused ? read.Value : value();
}

QString TDecimalSpinBox::textFromValue(double Value) const {
    // Plain digits with the locale's separator and no thousands separator; never "-0".
    QString text = QString::number(Value, 'f', decimals());
    if (text.toDouble() == 0.0) {
        text = QString::number(0.0, 'f', decimals());
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(FormatSettingsOf(locale()).DecimalSeparator));
}

} // namespace vendrel
