#pragma once
// The spin box of the program's whole-number boxes.

#include "platform/qt/typed_spin_box.h"

#include <QSpinBox>

namespace vendrel {

// A spin box of whole numbers that reads what is typed into it as every whole-number field reads a typed
// number (platform/core/typed_number.h): "12.500" is twelve thousand five hundred, "20.5" is rounded to
// 21, when it is entered (never while it is typed). A number out of the range is limited to it, and a text
// that is no number gives the value back, each saying why; no key is refused while typing, so none is dropped
// silently.
class TWholeSpinBox : public TTypedSpinBox<QSpinBox> {
public:
    explicit TWholeSpinBox(QWidget* Parent = nullptr);

    QValidator::State validate(QString& Input, int& Pos) const override;
    void fixup(QString& Input) const override;
    int valueFromText(const QString& Text) const override;
    // As wide as the range's longest number with a separator and a decimal typed after it (12.5 in a
    // box of 1 to 99), so that the number typed shows whole until it is entered.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    TNumberField Field() const override;

private:
    // The room a separator and one decimal take.
    int decimalRoom() const;
};

} // namespace vendrel
