/*
 * Sets text in a line edit, reads it through the helpers and checks both the returned number and
 * the text written back in the locale's format.
 */
#include "platform/qt/edit_helpers.h"

#include "tests/platform/qt/qt_app.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace vendrel {
namespace {

TEST(QtEditHelpers, ReadsAndRewritesTheFieldInTheLocale) {
    testing::EnsureQApplication();
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(FormatSettingsOf(german).DecimalSeparator, ',');
    EXPECT_EQ(FormatSettingsOf(english).DecimalSeparator, '.');

    QLineEdit edit;
    edit.setText("1.5");
    EXPECT_DOUBLE_EQ(ReadFloatEdit(&edit, 0, 10, "0.00", 0, german), 1.5);
    EXPECT_EQ(edit.text(), "1,50");
    edit.setText("2,5");
    // 2.5 exceeds the maximum, so the limit 2 is returned and shown.
    EXPECT_DOUBLE_EQ(ReadFloatEdit(&edit, 0, 2, "0.0", 0, english), 2.0);
    EXPECT_EQ(edit.text(), "2.0");
    edit.setText("270");
    // An angle outside the range is turned by a full circle, not limited: 270 - 360 = -90, where
    // limiting would give 180.
    EXPECT_DOUBLE_EQ(ReadAngleEdit(&edit, -180, 180, "0", 0, english), -90.0);
    EXPECT_EQ(edit.text(), "-90");

    // Thousands separated as a German user writes them; the field shows none.
    edit.setText("1.000,5");
    EXPECT_DOUBLE_EQ(ReadFloatEdit(&edit, 0, 1e4, "0.0", 0, german), 1000.5);
    EXPECT_EQ(edit.text(), "1000,5");
}

} // namespace
} // namespace vendrel
