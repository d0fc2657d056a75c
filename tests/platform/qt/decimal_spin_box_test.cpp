#include "platform/qt/decimal_spin_box.h"

#include "platform/qt/field_notes.h"
#include "platform/qt/whole_spin_box.h"
#include "tests/platform/qt/qt_app.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vendrel {
namespace {

// Keys typed over the box's number, then Enter: what the box then holds and shows.
TEST(DecimalSpinBox, ReadsWhatIsTypedAsEveryTypedNumberIsRead) {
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
        // Where both stand, the last separator is the decimal one; blanks and apostrophes separate
        // thousands, whatever the locale.
        {"de_DE", 0, 9999, 1, "1.234,5", 1234.5, "1234,5 m"},
        {"C", 0, 9999, 1, "1,234.5", 1234.5, "1234.5 m"},
        {"fr_FR", 0, 9999, 1, "1 000,5", 1000.5, "1000,5 m"},
        {"C", 0, 9999, 1, "1'000.5", 1000.5, "1000.5 m"},
        // A box of no decimals takes whole numbers: a lone separator before three digits separates
        // thousands where the locale groups thousands with it, and reads two ways elsewhere (refused).
        {"de_DE", -9999, 9999, 0, "1.000", 1000, "1000 m"},
        {"de_CH", -9999, 9999, 0, "1.000", 7, "7 m"},
        {"fr_FR", -9999, 9999, 0, "1,000", 7, "7 m"},
        {"de_CH", -9999, 9999, 0, "1'000", 1000, "1000 m"},
        // The Swiss and the French decimal separator; the mark neither groups with reads two ways.
        {"de_CH", 0.1, 99, 1, "1.500", 1.5, "1.5 m"},
        {"de_CH", 0.1, 99, 1, "1,500", 7, "7.0 m"},
        {"fr_FR", 0.1, 99, 1, "1,500", 1.5, "1,5 m"},
        {"fr_FR", 0.1, 99, 1, "1.500", 7, "7,0 m"},
        // More decimals than shown round as a field of that many decimals rounds; whole degrees too.
        {"de_DE", -360, 360, 0, "12,5", 13, "13 m"},
        {"C", 0.1, 99, 1, "2.55", 2.6, "2.6 m"},
        // Out of the range: limited to it when entered, a minus sign where no negative number fits too
        // (never dropped to read another number).
        {"de_DE", 0.1, 99, 1, "150", 99, "99,0 m"},
        {"de_DE", 0.1, 99, 1, "0", 0.1, "0,1 m"},
        {"C", 0.1, 99, 1, "-2", 0.1, "0.1 m"},
        {"C", -360, 360, 0, "-0", 0, "0 m"},
        // No number: the value before.
        {"C", 0.1, 99, 1, "80.5,3", 7, "7.0 m"},
        {"de_DE", 0.1, 99, 1, "1 00", 7, "7,0 m"},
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

// Every key that can lead to a number is typed as it is, and nothing reaches the program before the
// number is entered, so its first digits are never taken (0 of 0.3 in a box from 0.1). A key that stands
// in no number is not typed, and the box says so; so does Enter on a text that is no number, the box
// showing its value again, and on one beyond the range, the box showing the limit.
TEST(DecimalSpinBox, TakesANumberOnlyWhenEnteredAndSaysWhyItRefusesOrLimitsIt) {
    testing::EnsureQApplication();
    TDecimalSpinBox box;
    box.setLocale(QLocale(QStringLiteral("de_DE")));
    box.setDecimals(1);
    box.setRange(0.1, 1);
    box.setValue(0.5);
    const auto note = [&box] {
        const auto* label = box.findChild<QLabel*>(QString::fromLatin1(kFieldNoteName));
        return label != nullptr ? label->text().toStdString() : std::string();
    };
    const QSignalSpy changes(&box, &QDoubleSpinBox::valueChanged);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, QStringLiteral("0.3"));
    EXPECT_EQ(box.text().toStdString(), "0.3");
    EXPECT_EQ(changes.count(), 0);
    QTest::keyClick(&box, Qt::Key_Return);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_DOUBLE_EQ(changes.at(0).at(0).toDouble(), 0.3);
    EXPECT_EQ(box.text().toStdString(), "0,3");
    EXPECT_EQ(note(), "");

    QTest::keyClicks(&box, QStringLiteral("x"));
    EXPECT_EQ(box.text().toStdString(), "0,3");
    EXPECT_EQ(note(), "Not typed: \"x\" cannot stand in a number.");
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, QStringLiteral("0,3,5"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box.value(), 0.3);
    EXPECT_EQ(box.text().toStdString(), "0,3");
    EXPECT_EQ(note(), "Not changed: \"0,3,5\" is not a number.");
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, QStringLiteral("-0,25"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box.value(), 0.1);
    EXPECT_EQ(note(), "\"-0,25\" lies below the smallest value, 0,1: 0,1 was taken.");
}

// A whole-number box reads thousands after the mark its locale groups them with and rounds a decimal
// number, as every whole-number field does; a text that reads alike as thousands and as decimals in the
// locale is refused, the box naming both readings.
TEST(WholeSpinBox, ReadsThousandsAndRoundsADecimalNumber) {
    testing::EnsureQApplication();
    const struct {
        const char* locale;
        QString typed;
        int value;
        bool twoWays = false; // refused: reads as 13 or as 12500
    } cases[] = {
        {"de_DE", "12.500", 12500},
        {"de_DE", "12,500", 7, true},
        {"C", "12,500", 12500},
        {"C", "12.500", 7, true},
        {"de_CH", "12.500", 7, true},
        {"de_CH", "12,500", 7, true},
        {"de_CH", "12'500", 12500},
        {"fr_FR", "12,500", 7, true},
        {"fr_FR", "12.500", 7, true},
        {"fr_FR", "12 500", 12500},
        {"C", "20.5", 21},
        {"de_DE", "-20,5", -21},
        {"C", "1 000,5", 1001},
        {"de_DE", "99.999", 50000},
        {"C", "1e3", 1000},
        {"C", "80.5,3", 7},
        {"de_CH", "0.125", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.locale << " '" << c.typed.toStdString() << "'");
        TWholeSpinBox box;
        box.setLocale(QLocale(QString::fromLatin1(c.locale)));
        box.setRange(-50000, 50000);
        box.setValue(7);
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, c.typed);
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(box.value(), c.value);
        if (c.twoWays) {
            const auto* note = box.findChild<QLabel*>(QString::fromLatin1(kFieldNoteName));
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->text(), QStringLiteral("Not changed: \"") + c.typed +
                                        QStringLiteral("\" reads as 13 or as 12500: type 13 or 12500."));
        }
    }
}

} // namespace
} // namespace vendrel
