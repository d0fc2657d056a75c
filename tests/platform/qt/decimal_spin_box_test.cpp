#include "platform/qt/decimal_spin_box.h"

#include "tests/platform/qt/qt_app.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace vendrel {
namespace {

// Keys typed over the box's number, then Enter: what the box then holds and shows.
TEST(DecimalSpinBox, ReadsWhatIsTypedAsEveryNumberFieldReadsIt) {
    testing::EnsureQApplication();
    struct Case {
        const char* locale;
        double min, max;
        int decimals;
        QString typed;
        double value;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"de_DE", 0.1, 99, 1, "2.5", 2.5, "2,5 m"},
        {"de_DE", 0.1, 99, 1, "2,5", 2.5, "2,5 m"},
        {"fr_FR", 0.1, 99, 1, "2.5", 2.5, "2,5 m"},
        {"C", 0.1, 99, 1, "1,5", 1.5, "1.5 m"},
        {"C", 0.1, 99, 1, "2.5", 2.5, "2.5 m"},
        // A second separator is refused as it is typed: never a thousands separator.
        {"de_DE", 0, 9999, 1, "1.234,5", 1.2, "1,2 m"},
        {"C", 0, 9999, 1, "1,234.5", 1.2, "1.2 m"},
        // More decimals than shown round as a field of that many decimals rounds; whole degrees too.
        {"de_DE", -360, 360, 0, "12,5", 13, "13 m"},
        {"C", 0.1, 99, 1, "2.55", 2.6, "2.6 m"},
        // Out of the range: limited to it when entered; a minus sign where no negative number fits is
        // refused.
        {"de_DE", 0.1, 99, 1, "150", 99, "99,0 m"},
        {"de_DE", 0.1, 99, 1, "0", 0.1, "0,1 m"},
        {"C", 0.1, 99, 1, "-2", 2, "2.0 m"},
        {"C", -360, 360, 0, "-0", 0, "0 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.locale << " '" << c.typed.toStdString() << "'");
        TDecimalSpinBox box;
        box.setLocale(QLocale(QString::fromLatin1(c.locale)));
        box.setDecimals(c.decimals);
        box.setRange(c.min, c.max);
        box.setSuffix(QStringLiteral(" m"));
        box.setValue(7);
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, c.typed);
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(box.value(), c.value);
        EXPECT_EQ(box.text().toStdString(), c.shown.toStdString());
    }
}

// A text holding a thousands separator is refused whole, as one pasted is; nothing reaches the program
// before the number is entered, so its first digits are never taken (0 of 0.3 in a box from 0.1).
TEST(DecimalSpinBox, RefusesThousandsSeparatorsAndTakesANumberOnlyWhenEntered) {
    testing::EnsureQApplication();
    TDecimalSpinBox box;
    box.setLocale(QLocale(QStringLiteral("de_DE")));
    box.setDecimals(1);
    box.setRange(0.1, 1);
    box.setValue(0.5);
    int pos = 0;
    for (QString pasted : {QStringLiteral("1.234,5"), QStringLiteral("1,234.5"), QStringLiteral("1 234")}) {
        EXPECT_EQ(box.validate(pasted, pos), QValidator::Invalid) << pasted.toStdString();
    }
    const QSignalSpy changes(&box, &QDoubleSpinBox::valueChanged);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, QStringLiteral("0.3"));
    EXPECT_EQ(box.text().toStdString(), "0,3");
    EXPECT_EQ(changes.count(), 0);
    QTest::keyClick(&box, Qt::Key_Return);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_DOUBLE_EQ(changes.at(0).at(0).toDouble(), 0.3);
}

} // namespace
} // namespace vendrel
