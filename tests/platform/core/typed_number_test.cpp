/*
 * Pins down how typed text becomes a number, mostly through tables of texts and expected results.
 * ReadNumberText gives the bare value or nothing; ReadTypedNumber builds a field's decimals, range
 * and folding on top and puts what happened into words. Those words are compared letter by letter,
 * and RefusesTheText is then given the words the other functions really return, so a change of
 * wording can show up in two places. The notation is handed over with each reading, so the rows
 * depend on no global setting and on no order among themselves.
 */
#include "platform/core/typed_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vendrel::typed_number_test {
namespace {

// These marks take two or three bytes in UTF-8, so they are kept as strings and not as single
// characters. The escapes also keep apart blanks that look alike in an editor.
constexpr const char* kNoBreak = "\xC2\xA0";           // U+00A0
constexpr const char* kNarrowNoBreak = "\xE2\x80\xAF"; // U+202F
constexpr const char* kRightQuote = "\xE2\x80\x99";    // U+2019

// The notations the tests read in: each one's decimal separator and what it groups thousands with.
const TFormatSettings kC{'.', ","};
// The exact reverse of kC: a whole-number field reads "12.500" as 12500 here and "12,500" as 12500
// there.
const TFormatSettings kGerman{',', "."};
// Neither the point nor the comma groups thousands here, so a whole-number field cannot settle
// "1.500" or "1,500". A plain apostrophe is still read as grouping: "1'500" gives 1500.
const TFormatSettings kSwiss{'.', kRightQuote};
// Shares the decimal comma with kGerman but not the grouping point, so "12.500" in a whole-number
// field is 12500 there and unsettled here.
const TFormatSettings kFrench{',', kNarrowNoBreak};

// What a decimal and a whole-number field read from one text, alike in every notation; nothing where the
// text is no number.
struct ReadCase {
    std::string typed;
    // An empty optional equals only another empty one, so a text that is refused cannot pass for
    // one that reads as 0.
    std::optional<double> decimal;
    // Halves round away from zero, not to the even neighbour: 20.5 gives 21 and -20.5 gives -21.
    // For "-0,25" a negative zero would pass as well, since it compares equal to 0.
    std::optional<double> whole;
};

TEST(ReadNumberText, OneNotationForEveryField) {
    const std::string nb = kNoBreak, nnb = kNarrowNoBreak;
    // With two different marks the last one is the decimal separator, so "1.000,5" and "1,000.5"
    // are both 1000.5 whatever the notation. A mark that repeats can only group, as in
    // "1.000.000". Groups need exactly three digits and one mark throughout, which rules out "1
    // 00", "1 000 0" and "1,000.000,5". "1e400" overflows a double and counts as no number, not as
    // infinity. A single point or comma before exactly three digits depends on the notation and
    // belongs in the next test.
    const std::vector<ReadCase> cases = {
        {"2.5", 2.5, 3},
        {"2,5", 2.5, 3},
        {"20.5", 20.5, 21},
        {"-20,5", -20.5, -21},
        {"1.5000", 1.5, 2},
        {"1 000,5", 1000.5, 1001},
        {"1" + nb + "000,5", 1000.5, 1001},
        {"1" + nnb + "000,5", 1000.5, 1001},
        {"-1 000,5", -1000.5, -1001},
        {"1.000,5", 1000.5, 1001},
        {"1,000.5", 1000.5, 1001},
        {"1'000.5", 1000.5, 1001},
        {"1\xE2\x80\x99"
         "000.5",
         1000.5, 1001},
        {"1.000.000", 1e6, 1e6},
        {"1,000,000.25", 1000000.25, 1000000},
        {"12 345 678", 12345678, 12345678},
        {"-0,25", -0.25, 0},
        {" +7 ", 7, 7},
        {nb + "3,5" + nnb, 3.5, 4},
        {"5.", 5, 5},
        {",5", 0.5, 1},
        {"1e3", 1000, 1000},
        {"2,5E-1", 0.25, 0},
        {"80.5,3", std::nullopt, std::nullopt},
        {"1 00", std::nullopt, std::nullopt},
        {"1  000", std::nullopt, std::nullopt},
        {"1 000 0", std::nullopt, std::nullopt},
        {"1,000.000,5", std::nullopt, std::nullopt},
        {"1.000 5", std::nullopt, std::nullopt},
        {"1..2", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"2-", std::nullopt, std::nullopt},
        {"--1", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"1e400", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" ", std::nullopt, std::nullopt},
    };
    for (const TFormatSettings& notation : {kC, kGerman, kSwiss, kFrench}) {
        for (const ReadCase& c : cases) {
            SCOPED_TRACE("'" + c.typed + "' in the notation grouping with '" + notation.ThousandsSeparator +
                         "'");
            EXPECT_EQ(ReadNumberText(c.typed, TNumberKind::Decimal, notation), c.decimal);
            EXPECT_EQ(ReadNumberText(c.typed, TNumberKind::Whole, notation), c.whole);
        }
    }
}

// A lone mark before three digits: a decimal field reads decimals in every notation; a whole-number field
// reads thousands only after the mark the notation groups thousands with, and none where the text reads
// as thousands or as decimals (up to three digits before the mark, the first no nought).
TEST(ReadNumberText, AWholeNumberFieldReadsThousandsAfterTheNotationsOwnMark) {
    const struct {
        std::string typed;
        double decimal;
        // "12.500" gives 12500 only where the point groups; elsewhere it could mean 12.5 or 12500,
        // so nothing is read. "0.125" cannot be thousands by its leading nought, so it rounds to
        // 0, yet the German grouping point still makes it 125. "12345.500" has too many digits
        // before the mark to be grouped: the others round it to 12346, while German, where the
        // point only groups, reads nothing.
        std::optional<double> c, german, swiss, french; // what a whole-number field reads
    } cases[] = {
        {"12.500", 12.5, std::nullopt, 12500, std::nullopt, std::nullopt},
        {"12,500", 12.5, 12500, std::nullopt, std::nullopt, std::nullopt},
        {"-1.500", -1.5, std::nullopt, -1500, std::nullopt, std::nullopt},
        {" 999,999 ", 999.999, 999999, std::nullopt, std::nullopt, std::nullopt},
        {"0.125", 0.125, 0, 125, 0, 0},
        {"12345.500", 12345.5, 12346, std::nullopt, 12346, 12346},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.typed + "'");
        for (const TFormatSettings& notation : {kC, kGerman, kSwiss, kFrench}) {
            // The comparison is exact, so " 999,999 " has to yield the very double that the
            // literal 999.999 stands for.
            EXPECT_EQ(ReadNumberText(c.typed, TNumberKind::Decimal, notation), c.decimal);
        }
        EXPECT_EQ(ReadNumberText(c.typed, TNumberKind::Whole, kC), c.c);
        EXPECT_EQ(ReadNumberText(c.typed, TNumberKind::Whole, kGerman), c.german);
        EXPECT_EQ(ReadNumberText(c.typed, TNumberKind::Whole, kSwiss), c.swiss);
        EXPECT_EQ(ReadNumberText(c.typed, TNumberKind::Whole, kFrench), c.french);
        // A notation of its decimal separator alone groups with the other mark.
        EXPECT_EQ(ReadNumberText(c.typed, TNumberKind::Whole, {'.'}), c.c);
        EXPECT_EQ(ReadNumberText(c.typed, TNumberKind::Whole, {','}), c.german);
    }
}

// A field takes the number, limits it with the reason, or refuses the text with the reason; a number
// with more decimals than the field keeps is taken rounded, and the words say so. The values said are
// written in the field's decimals with the user's separator.
TEST(ReadTypedNumber, TakesLimitsOrRefusesAndSaysWhy) {
    const TNumberField length{TNumberKind::Decimal, 0.0, 10.0, 1};
    const TNumberField frequency{TNumberKind::Whole, 20.0, 20000.0, 0};
    // The last argument makes the field fold by full turns, whatever its limits are: 270 becomes
    // -90 and passes, while -200 becomes 160 and is then limited to 90.
    const TNumberField angle{TNumberKind::Decimal, -90.0, 90.0, 1, true};
    // The range does not help to choose between two readings: "1.500" is refused here as 2 or 1500
    // although 1500 lies far above 400.
    const TNumberField temperature{TNumberKind::Whole, -50.0, 400.0, 0};
    using enum TNumberTaking;
    // Rounding comes before the limit: 10.04 becomes 10.0 and is taken, 10.06 becomes 10.1 and is
    // limited, and then only the limit is mentioned. In a whole-number field rounding also comes
    // before folding: 180.4 becomes 180 and stays there, whereas folding first would give -179.6
    // and end at -180. ReadTypedNumber is stricter than ReadNumberText in a decimal field:
    // "-12,500" with a decimal point is refused here, though the plain reader returns -12.5.
    const struct {
        const char* name;
        TNumberField field;
        // Many rows give the decimal separator alone; {','} then groups with the point, which is
        // why "12.500" is 12500 in the frequency field.
        TFormatSettings settings;
        std::string typed;
        TNumberTaking taking;
        // Not compared in the refused rows, where 0.0 only fills the place.
        double value;
        // Empty when the number was taken without loss; a trailing nought ("2,50") or an exponent
        // that leaves a whole number ("2.5e2") is no loss, and a fold is not mentioned either. The
        // typed text is quoted without its outer blanks, and values are written without grouping.
        std::string reason;
    } cases[] = {
        {"in range", length, {','}, "2.5", Taken, 2.5, ""},
        {"a last decimal of nought", length, {','}, "2,50", Taken, 2.5, ""},
        {"rounded to the shown decimals",
         length,
         {','},
         "2.46",
         Taken,
         2.5,
         "\"2.46\" has more decimals than the field keeps: 2,5 was taken."},
        {"a rounded number within the range",
         length,
         {'.'},
         "10.04",
         Taken,
         10.0,
         "\"10.04\" has more decimals than the field keeps: 10.0 was taken."},
        {"rounded to nought from below",
         length,
         {','},
         "-0,04",
         Taken,
         0.0,
         "\"-0,04\" has more decimals than the field keeps: 0,0 was taken."},
        {"rounded beyond the range: the limit is said",
         length,
         {'.'},
         "10.06",
         Limited,
         10.0,
         "\"10.06\" lies above the largest value, 10.0: 10.0 was taken."},
        {"a whole-number field rounds a decimal",
         frequency,
         {','},
         "1250.5",
         Taken,
         1251,
         "\"1250.5\" has more decimals than the field keeps: 1251 was taken."},
        {"an exponent that leaves no decimal", frequency, {'.'}, "2.5e2", Taken, 250, ""},
        {"no negatives",
         length,
         {','},
         "-0,25",
         Limited,
         0.0,
         "\"-0,25\" lies below the smallest value, 0,0: 0,0 was taken."},
        {"above",
         length,
         {'.'},
         " 1 000,5 ",
         Limited,
         10.0,
         "\"1 000,5\" lies above the largest value, 10.0: 10.0 was taken."},
        {"thousands in a whole-number field", frequency, {','}, "12.500", Taken, 12500, ""},
        {"one thousand hertz", frequency, {','}, "1.000", Taken, 1000, ""},
        {"a whole-number field's limit",
         frequency,
         {','},
         "25.000",
         Limited,
         20000,
         "\"25.000\" lies above the largest value, 20000: 20000 was taken."},
        {"thousands or decimals: the mark the user groups with",
         length,
         {','},
         "1.500",
         Refused,
         0.0,
         "Not changed: \"1.500\" reads as 1,5 or as 1500: type 1,5 or 1500."},
        {"thousands or decimals, negative",
         angle,
         {'.'},
         "-12,500",
         Refused,
         0.0,
         "Not changed: \"-12,500\" reads as -12.5 or as -12500: type -12.5 or -12500."},
        {"the user's own decimal separator", length, {'.'}, "1.500", Taken, 1.5, ""},
        {"Swiss decimals", length, kSwiss, "1.500", Taken, 1.5, ""},
        {"Swiss thousands or decimals", length, kSwiss, "1,500", Refused, 0.0,
         "Not changed: \"1,500\" reads as 1.5 or as 1500: type 1.5 or 1500."},
        {"French thousands or decimals", length, kFrench, "1.500", Refused, 0.0,
         "Not changed: \"1.500\" reads as 1,5 or as 1500: type 1,5 or 1500."},
        {"thousands in a whole-number field, C", frequency, kC, "12,500", Taken, 12500, ""},
        {"a whole-number field: thousands or decimals, C", temperature, kC, "1.500", Refused, 0.0,
         "Not changed: \"1.500\" reads as 2 or as 1500: type 2 or 1500."},
        {"a whole-number field: thousands or decimals, German", frequency, kGerman, "12,500", Refused, 0.0,
         "Not changed: \"12,500\" reads as 13 or as 12500: type 13 or 12500."},
        {"a whole-number field: the Swiss decimal separator", temperature, kSwiss, "1.500", Refused, 0.0,
         "Not changed: \"1.500\" reads as 2 or as 1500: type 2 or 1500."},
        {"a whole-number field: a mark the Swiss never group with", temperature, kSwiss, "-2,500", Refused,
         0.0, "Not changed: \"-2,500\" reads as -3 or as -2500: type -3 or -2500."},
        {"Swiss thousands in a whole-number field", frequency, kSwiss, "1'500", Taken, 1500, ""},
        {"a whole-number field: the French decimal separator", frequency, kFrench, "12,500", Refused, 0.0,
         "Not changed: \"12,500\" reads as 13 or as 12500: type 13 or 12500."},
        {"a whole-number field: a mark the French never group with", frequency, kFrench, "12.500", Refused,
         0.0, "Not changed: \"12.500\" reads as 13 or as 12500: type 13 or 12500."},
        {"French thousands in a whole-number field", frequency, kFrench,
         std::string("12") + kNarrowNoBreak + "500", Taken, 12500, ""},
        {"a whole-number field: a nought before the mark is no thousands group", temperature, kC, "0.125",
         Taken, 0, "\"0.125\" has more decimals than the field keeps: 0 was taken."},
        {"a whole-number field: four decimals", temperature, kSwiss, "1.5000", Taken, 2,
         "\"1.5000\" has more decimals than the field keeps: 2 was taken."},
        {"not three decimals", length, {','}, "1.50", Taken, 1.5, ""},
        {"thousands and decimals",
         length,
         {','},
         "1.000,5",
         Limited,
         10.0,
         "\"1.000,5\" lies above the largest value, 10,0: 10,0 was taken."},
        {"no number", frequency, {'.'}, "80.5,3", Refused, 0.0, "Not changed: \"80.5,3\" is not a number."},
        {"nothing typed", length, {'.'}, "  ", Refused, 0.0, "Not changed: no number was typed."},
        {"an angle folds before it is limited", angle, {'.'}, "270", Taken, -90.0, ""},
        {"a fold keeps the decimals typed", angle, {'.'}, "370.3", Taken, 10.3, ""},
        {"a whole angle rounds before it folds",
         TNumberField{TNumberKind::Whole, -180.0, 180.0, 0, true},
         {'.'},
         "180.4",
         Taken,
         180.0,
         "\"180.4\" has more decimals than the field keeps: 180 was taken."},
        {"a folded angle beyond the limit",
         angle,
         {'.'},
         "-200",
         Limited,
         90.0,
         "\"-200\" lies above the largest value, 90.0: 90.0 was taken."},
        {"no limits", TNumberField{}, {'.'}, "-1e300", Taken, -1e300, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TTypedNumber read = ReadTypedNumber(c.typed, c.field, c.settings);
        EXPECT_EQ(read.Taking, c.taking);
        if (c.taking != Refused) {
            // The tolerance is four units in the last place. A bare 370.3 - 360 gives
            // 10.300000000000011, which is outside it, so the folded value has to come out at the
            // typed decimals.
            EXPECT_DOUBLE_EQ(read.Value, c.value);
        }
        EXPECT_EQ(read.Reason, c.reason);
    }
}

// A key filter lets through every key that can still lead to a number, and says why it drops another.
TEST(KeyRefusal, RefusesOnlyWhatStandsInNoNumber) {
    // Each key is judged by its characters and not by its place: "e" or "+" alone is no number but
    // may become part of one. The marks of several bytes must be recognised whole.
    for (const std::string& key :
         std::vector<std::string>{"7", "-", "+", ".", ",", "'", "\xE2\x80\x99", " ", "e", "E",
                                  std::string(kNoBreak), std::string(kNarrowNoBreak)}) {
        EXPECT_EQ(KeyRefusal(key), "") << key;
    }
    EXPECT_EQ(KeyRefusal("a"), "Not typed: \"a\" cannot stand in a number.");
    // One unfit character refuses the whole text, although "1" alone would pass.
    EXPECT_EQ(KeyRefusal("1x"), "Not typed: \"1x\" cannot stand in a number.");
    // A letter of two bytes is quoted complete; cutting it after the first byte would leave broken
    // UTF-8 in the message.
    EXPECT_EQ(KeyRefusal("\xC3\xA9"), "Not typed: \"\xC3\xA9\" cannot stand in a number.");
}

// Words that refuse a text (the field keeps its value) are told from words that name a value taken (a
// limit, a fallback, a value the object holds otherwise): only the first go once the window they were
// said in closes.
TEST(RefusesTheText, TellsARefusalFromWordsThatNameAValueTaken) {
    const TNumberField length{TNumberKind::Decimal, 0.0, 10.0, 1};
    const TNumberField percent{TNumberKind::Whole, 0.0, 100.0, 0};
    const TFormatSettings comma{','};
    // The words come from the functions that produce them and not from copied literals, so new
    // wording that RefusesTheText does not recognise fails here.
    const struct {
        std::string words;
        // The same cause can go either way: "abc" typed into a field is refused, while "abc"
        // answered with a fallback names the value taken. What counts is whether the old value
        // stays.
        bool refuses;
    } cases[] = {
        {ReadTypedNumber("abc", length, comma).Reason, true},
        {ReadTypedNumber("", length, comma).Reason, true},
        {KeyRefusal("a"), true},
        {HeldReason(" 50 ", "30,00", true), true},
        {ReadTypedNumber("1 000,5", length, comma).Reason, false},
        {ReadTypedNumber("2,46", length, comma).Reason, false},
        {HeldReason(" 50 ", "30,00", false), false},
        {FallbackReason("abc", "100", {}, {}), false},
        {ReadTypedNumber("1.500", length, comma).Reason, true},
        {ReadTypedNumber("1.500", percent, kSwiss).Reason, true},
    };
    // The value taken is passed as finished text and repeated as it is: "0,00" keeps two decimals
    // although the field keeps one. The field and the notation serve to find the two readings.
    EXPECT_EQ(FallbackReason(" 1.500", "0,00", length, comma),
              "\"1.500\" reads as 1,5 or as 1500: 0,00 was taken.");
    EXPECT_EQ(FallbackReason("1.500", "0.00", length, {'.'}), "\"1.500\" is not a number: 0.00 was taken.");
    // A whole-number field names its decimal reading as it would take it.
    EXPECT_EQ(FallbackReason("12.500 ", "100", percent, kSwiss),
              "\"12.500\" reads as 13 or as 12500: 100 was taken.");
    EXPECT_EQ(FallbackReason("12,500", "100", percent, kFrench),
              "\"12,500\" reads as 13 or as 12500: 100 was taken.");
    EXPECT_EQ(FallbackReason("x", "100", percent, kGerman), "\"x\" is not a number: 100 was taken.");
    for (const auto& c : cases) {
        EXPECT_EQ(RefusesTheText(c.words), c.refuses) << c.words;
    }
    EXPECT_EQ(HeldReason(" 50 ", "30,00", false), "\"50\" cannot be held here: 30,00 was taken.");
    // The flag decides between keeping the old value and taking another one; only the first gets
    // the opening "Not changed:", like the other refusals of a typed text.
    EXPECT_EQ(HeldReason("50", "7,00", true), "Not changed: \"50\" cannot be held here: 7,00 was kept.");
}

TEST(PatternField, APatternWithoutDecimalsTakesWholeNumbers) {
    EXPECT_EQ(PatternField("0", 0, 1).Kind, TNumberKind::Whole);
    EXPECT_EQ(PatternField("0.00", 0, 1).Kind, TNumberKind::Decimal);
    // The noughts after the point are counted: two in "0.00", and none in "0", which makes that
    // field a whole-number one.
    EXPECT_EQ(PatternField("0.00", 0, 1).Decimals, 2);
}

} // namespace
} // namespace vendrel::typed_number_test
