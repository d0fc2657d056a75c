#pragma once
// The spin box of the program's whole-number boxes.

#include <QSpinBox>

namespace vendrel {

// A spin box of whole numbers that takes a decimal number typed into it, with '.' or ',' as its
// separator whatever the locale, as the whole number nearest to it (half away from zero) when it is
// entered: a plain spin box refuses the separator and runs the digits on both sides of it together
// (6.5 taken as 65). A number out of the range is limited to it when entered.
class TWholeSpinBox : public QSpinBox {
public:
    explicit TWholeSpinBox(QWidget* Parent = nullptr);

    QValidator::State validate(QString& Input, int& Pos) const override;
    void fixup(QString& Input) const override;
    int valueFromText(const QString& Text) const override;
    // As wide as the range's longest number with a separator and a decimal typed after it (12.5 in a
    // box of 1 to 99), so that the number typed shows whole until it is entered.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // The room a separator and one decimal take.
    int decimalRoom() const;
    // The number typed between the prefix and the suffix, rounded to a whole one and limited to the
    // range; false when the text holds no number.
    bool typedNumber(const QString& Text, int& Value, bool& InRange, bool& Whole) const;
};

} // namespace vendrel
