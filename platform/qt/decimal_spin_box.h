#pragma once
// The spin box every decimal number box of the program is made of.

#include <QDoubleSpinBox>

namespace vendrel {

// A decimal spin box that reads what is typed into it as the program's other number fields read it:
// '.' and ',' both stand for the decimal separator and show as the locale's, neither is ever taken for a
// thousands separator (a text with two of them is refused, not misread), and a number with more
// decimals than the box shows is rounded as a field of that many decimals rounds it. A typed number is
// taken when it is entered (Enter, the box left, a step), never while it is typed: its first digits are
// not limited to the range and taken half-way. A number out of the range is limited to it when entered.
class TDecimalSpinBox : public QDoubleSpinBox {
public:
    explicit TDecimalSpinBox(QWidget* Parent = nullptr);

    QValidator::State validate(QString& Input, int& Pos) const override;
    void fixup(QString& Input) const override;
    double valueFromText(const QString& Text) const override;
    QString textFromValue(double Value) const override;

private:
    // The typed separators of the number made the locale's.
    void showSeparators(QString& Text) const;
    // The number typed, rounded to the box's decimals; false when the text holds no number.
    bool typedNumber(const QString& Text, double& Value) const;
    QChar separator() const;
};

} // namespace vendrel
