#pragma once
// The spin box every decimal number box of the program is made of.

#include "platform/qt/typed_spin_box.h"

#include <QDoubleSpinBox>

namespace vendrel {

// A decimal spin box that reads what is typed into it as every typed number is read
// (platform/core/typed_number.h); a box of no decimals is a whole-number field. The number shows with
// the locale's separator and no thousands separator once it is entered, rounded to the box's decimals.
// A typed number is taken when it is entered (Enter, the box left, a step), never while it is typed. A
// number out of the range is limited to it, and a text that is no number gives the value back, each
// saying why; no key is refused while typing, so none is dropped silently.
class TDecimalSpinBox : public TTypedSpinBox<QDoubleSpinBox> {
public:
    explicit TDecimalSpinBox(QWidget* Parent = nullptr);

    QValidator::State validate(QString& Input, int& Pos) const override;
    void fixup(QString& Input) const override;
    double valueFromText(const QString& Text) const override;
    QString textFromValue(double Value) const override;

protected:
    TNumberField Field() const override;
};

} // namespace vendrel
