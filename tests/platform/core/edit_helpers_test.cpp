#include "platform/core/edit_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/core/kept_locale.h"

namespace vendrel {
namespace {

const TFormatSettings kPoint{'.'};
const TFormatSettings kComma{','};

struct ReadCase {
    std::string typed;
    double min, max;
    std::string format;
    double fallback;
    std::string pointText; // shown with '.' as the separator
    double value;
};

TEST(ReadFloatEdit, ReadsLimitsFallsBackAndRewrites) {
    const std::vector<ReadCase> cases = {
        {"1.5", 0, 10, "0.00", 0, "1.50", 1.5},
        {"1,5", 0, 10, "0.00", 0, "1.50", 1.5},
        {"2,5", 0, 2, "0.0", 0, "2.0", 2.0},                  // above the range
        {"-3", -1, 2, "0.0", 0, "-1.0", -1.0},                // below the range
        {"abc", 0, 5, "0.00", 7, "7.00", 7.0},                // the fallback is not limited
        {"1.234,5", 0, 1e6, "0.0", 3, "1234.5", 1234.5},      // both separators: the last is the decimal one
        {"80.5,3", 0, 1e6, "0.0", 3, "3.0", 3.0},             // a thousands separator between no groups
        {"12.345.500", 0, 1e8, "0", 3, "12345500", 12345500}, // a mark standing twice: thousands
        {"", 0, 10, "0.0", 4, "4.0", 4.0},
        {"1e400", 0, 10, "0", 2, "2", 2.0},       // out of double's range
        {" 12.5 ", 0, 100, "0", 0, "13", 13.0},   // blanks around it; a tie rounds away from zero
        {"0.125", 0, 1, "0.00", 0, "0.13", 0.13}, // half away from zero at the last decimal
        {"-0.125", -1, 1, "0.00", 0, "-0.13", -0.13},
        {"-0.001", -1, 1, "0.00", 0, "0.00", 0.0}, // no "-0.00"
        {"3.14159", 0, 10, "0.000", 0, "3.142", 3.142},
        {"1e2", 0, 1000, "0.0", 0, "100.0", 100.0},
        {".5", 0, 1, "0.0", 0, "0.5", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + " " + c.format);
        const TEditRead p = ReadFloatEdit(c.typed, c.min, c.max, c.format, c.fallback, kPoint);
        EXPECT_EQ(p.Text, c.pointText);
        EXPECT_DOUBLE_EQ(p.Value, c.value);
        // The same with a comma locale: only the separator of the shown text differs.
        std::string commaText = c.pointText;
        for (char& ch : commaText) {
            if (ch == '.') {
                ch = ',';
            }
        }
        const TEditRead q = ReadFloatEdit(c.typed, c.min, c.max, c.format, c.fallback, kComma);
        EXPECT_EQ(q.Text, commaText);
        EXPECT_DOUBLE_EQ(q.Value, c.value);
    }
    // A lone mark before three digits in a whole-number field: thousands where the notation groups
    // thousands with it, else read two ways and refused for the fallback.
    const TEditRead thousands = ReadFloatEdit("12.500", 0, 1e6, "0", 3, kComma);
    EXPECT_EQ(thousands.Text, "12500");
    EXPECT_TRUE(thousands.Note.empty()) << thousands.Note;
    const TEditRead twoWays = ReadFloatEdit("12.500", 0, 1e6, "0", 3, kPoint);
    EXPECT_TRUE(twoWays.Refused);
    EXPECT_EQ(twoWays.Text, "3");
    EXPECT_EQ(twoWays.Note, "Not changed: \"12.500\" reads as 13 or as 12500: type 13 or 12500.");
}

TEST(ReadFloatEdit, UsesTheSeparatorOfAGermanLocale) {
    std::locale de;
    try {
        de = std::locale("de_DE.UTF-8");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed; the comma cases above cover the behaviour";
    }
    const TFormatSettings fs = FormatSettingsFromLocale(de);
    EXPECT_EQ(fs.DecimalSeparator, ',');
    EXPECT_EQ(fs.ThousandsSeparator, ".");
    const TEditRead r = ReadFloatEdit("1.5", 0, 10, "0.00", 0, fs);
    EXPECT_EQ(r.Text, "1,50");
    EXPECT_DOUBLE_EQ(r.Value, 1.5);
    EXPECT_EQ(ReadFloatEdit("1.500", 0, 1e6, "0", 0, fs).Text, "1500");
}

TEST(ReadAngleEdit, FoldsBeforeLimiting) {
    const struct {
        std::string typed;
        double shown;
    } cases[] = {{"270", -90}, {"-180", 180}, {"540", 180}, {"-190", 170}, {"45,5", 45.5}, {"x", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_DOUBLE_EQ(ReadAngleEdit(c.typed, -180, 180, "0.0", 12, kPoint).Value, c.shown);
    }
    // A limit narrower than the fold applies after it: 350 folds to -10, then is raised to 0.
    EXPECT_DOUBLE_EQ(ReadAngleEdit("350", 0, 90, "0", 5, kPoint).Value, 0.0);
}

TEST(NormalizeAngle, FoldsIntoHalfOpenRange) {
    const struct {
        double in, out;
    } cases[] = {{360, 0},    {-190, 170},  {190, -170}, {180, 180},
                 {-180, 180}, {720.5, 0.5}, {-540, 180}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(NormalizeAngle(c.in), c.out, 1e-9) << c.in;
    }
}

TEST(PlainNumberText, ShortestFormWithUpTo15Digits) {
    const TFormatSettings comma{','};
    const struct {
        double value;
        const char* text;
    } cases[] = {{90, "90"},  {-90, "-90"},   {0.5, "0.5"},        {28.999999999999996, "29"},
                 {-0.0, "0"}, {1e20, "1E20"}, {1.5e-7, "1.5E-07"}, {1.0 / 3, "0.333333333333333"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PlainNumberText(c.value, kPoint), c.text) << c.value;
    }
    EXPECT_EQ(PlainNumberText(12.5, comma), "12,5");
}

// Shown figures take the separator of the settings alone. The program runs with the C library's locale
// set to the user's, which may differ from the window's (a locale Qt knows but the system has not
// installed): '.' stays '.' and ',' stays ',' under a comma locale as under C.
TEST(ShownNumberText, OnlyTheGivenSeparatorWhateverTheProcessLocale) {
    const testing::KeptLocale kept;
    const struct {
        double value;
        int decimals;
        const char* plain;
        const char* fixed;
    } cases[] = {{0.5, 2, "0.5", "0.50"},     {-1234.5678, 1, "-1234.5678", "-1234.6"},
                 {2.675, 2, "2.675", "2.67"}, {1.5e-7, 3, "1.5E-07", "0.000"},
                 {21.25, 0, "21.25", "21"},   {-0.0, 2, "0", "-0.00"}};
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"}) {
        if (!kept.Use(name)) {
            continue;
        }
        for (const auto& c : cases) {
            EXPECT_EQ(PlainNumberText(c.value, kPoint), c.plain) << name << " " << c.value;
            EXPECT_EQ(FixedNumberText(c.value, c.decimals, kPoint), c.fixed) << name << " " << c.value;
            std::string plain = c.plain, fixed = c.fixed;
            std::replace(plain.begin(), plain.end(), '.', ',');
            std::replace(fixed.begin(), fixed.end(), '.', ',');
            EXPECT_EQ(PlainNumberText(c.value, kComma), plain) << name << " " << c.value;
            EXPECT_EQ(FixedNumberText(c.value, c.decimals, kComma), fixed) << name << " " << c.value;
        }
    }
}

TEST(FormatFloatPattern, RejectsPatternsItDoesNotKnow) {
    EXPECT_THROW(FormatFloatPattern("#,##0.00", 1, kPoint), std::invalid_argument);
    EXPECT_THROW(FormatFloatPattern("0.", 1, kPoint), std::invalid_argument);
    EXPECT_EQ(FormatFloatPattern("00.0", 3.25, kPoint), "03.3");
}

TEST(SanitizeFileName, BlanksForbiddenCharacters) {
    EXPECT_EQ(SanitizeFileName("A/B: C&D"), "A B  C D");
    EXPECT_EQ(SanitizeFileName("<>:\"/\\|?*&"), "          ");
    EXPECT_EQ(SanitizeFileName("Plain name-1.2"), "Plain name-1.2");
}

} // namespace
} // namespace vendrel
