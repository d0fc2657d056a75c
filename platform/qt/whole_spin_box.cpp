#include "platform/qt/whole_spin_box.h"

#include <QFontMetrics>

#include <algorithm>

namespace vendrel {

TWholeSpinBox::TWholeSpinBox(QWidget* Parent) : TTypedSpinBox<QSpinBox>(Parent) {}

TNumberField TWholeSpinBox::Field() const {
    TNumberField f;
    f.Kind = TNumberKind::Whole;
    f.Min = minimum();
    f.Max = maximum();
    f.Decimals = 0;
    return f;
}

QValidator::State TWholeSpinBox::validate(QString& Input, int& /*Pos*/) const {
    // Any text may be typed on; one that is no number, or lies out of the range, is refused or limited
    // with its reason when entered (fixup).
    return Read(Input).Taking == TNumberTaking::Taken ? QValidator::Acceptable : QValidator::Intermediate;
}

void TWholeSpinBox::fixup(QString& Input) const {
    const TTypedNumber read = Read(Input);
    if (read.Taking != TNumberTaking::Refused) {
        Input = prefix() + textFromValue(static_cast<int>(read.Value)) + suffix();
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
    const TTypedNumber read = Read(Text);
    return read.Taking != TNumberTaking::Refused ? static_cast<int>(read.Value) : value();
}

} // namespace vendrel
