#include "panels/field_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vendrel {
namespace {

// One value behind a field, counting the commits.
struct Value {
    double model = 0.0;
    int commits = 0;
    int followUps = 0;
    TFieldDescriptor field(TFieldDescriptor f) {
        f.Get = [this] { return model; };
        f.Set = [this](double v) {
            model = v;
            ++commits;
        };
        f.FollowUps = [this] { ++followUps; };
        return f;
    }
};

// A field of whole numbers from Min to Max.
TFieldDescriptor wholeNumbers(double Min, double Max) {
    TFieldDescriptor f;
    f.Unit = TUnitKind::Count;
    f.Format = "0";
    f.Min = Min;
    f.Max = Max;
    return f;
}

TEST(FieldRules, TypedTextsAreReadLimitedRestoredAndCommittedOnlyWhenTheyChangeTheValue) {
    const TFormatSettings point{'.'};
    const TFormatSettings comma{','};
    struct Case {
        const char* typed;
        double lengthUnits;
        TFormatSettings settings;
        const char* shown;
        double model; // after the exit
        int commits;
        const char* note; // why the text was refused, limited or rounded
    };
    const Case cases[] = {
        {"1,5", 1.0, point, "1.500", 1.5, 1, ""},
        {"1.5", 1.0, comma, "1,500", 1.5, 1, ""},
        {"1 000,5", 1.0, comma, "1000,500", 1000.5, 1, ""},
        // limited, shown with three decimals
        {"2500", 1.0, point, "2000.000", 2000.0, 1,
         "\"2500\" lies above the largest value, 2000.000: 2000.000 was taken."},
        // limits in the shown unit, each the nearest value shown within it (2000 m is 6561.67979 ft)
        {"-7000", 3.2808398950131235, comma, "-6561,679", -6561.679 / 3.2808398950131235, 1,
         "\"-7000\" lies below the smallest value, -6561,679: -6561,679 was taken."},
        {"10", 3.2808398950131235, point, "10.000", 3.048, 1, ""}, // feet stored as metres
        // unreadable: the value again, no commit
        {"abc", 1.0, point, "0.250", 0.25, 0, "Not changed: \"abc\" is not a number."},
        {"80.5,3", 1.0, comma, "0,250", 0.25, 0, "Not changed: \"80.5,3\" is not a number."},
        {"", 1.0, point, "0.250", 0.25, 0, "Not changed: no number was typed."},
        {"0.25", 1.0, point, "0.250", 0.25, 0, ""}, // unchanged: nothing committed
        // more decimals than shown: rounded, and said so, whether or not it changes the value
        {"1.2345", 1.0, point, "1.235", 1.235, 1,
         "\"1.2345\" has more decimals than the field keeps: 1.235 was taken."},
        {"0,2504", 1.0, comma, "0,250", 0.25, 0,
         "\"0,2504\" has more decimals than the field keeps: 0,250 was taken."},
    };
    for (const Case& c : cases) {
        Value v;
        v.model = 0.25;
        TFieldDescriptor length;
        length.Format = "0.000";
        const TFieldDescriptor f = v.field(length);
        const TExitResult r = ExitField(f, c.typed, c.lengthUnits, c.settings);
        EXPECT_EQ(r.Text, c.shown) << c.typed;
        EXPECT_EQ(r.Note, c.note) << c.typed;
        EXPECT_NEAR(v.model, c.model, 1e-4) << c.typed; // read back from the shown text
        EXPECT_EQ(v.commits, c.commits) << c.typed;
        EXPECT_EQ(v.followUps, c.commits) << c.typed;
        // A second exit on the rewritten text (Enter, then the loss of the focus) commits nothing.
        ExitField(f, r.Text, c.lengthUnits, c.settings);
        EXPECT_EQ(v.commits, c.commits) << c.typed;
    }
}

TEST(FieldRules, NegatedWrappedTurnsAndHeightsShowAndCommitTheirSign) {
    const TFormatSettings s{'.'};
    Value turn;
    TFieldDescriptor angle;
    angle.Unit = TUnitKind::Angle;
    angle.Format = "0.00";
    angle.Min = -180;
    angle.Max = 180;
    angle.Negated = true;
    angle.WrapShown = true;
    angle.ReadAsAngle = true;
    const TFieldDescriptor f = turn.field(angle);
    // 190 typed is -170 shown, the turn 170.
    EXPECT_EQ(ExitField(f, "190", 1.0, s).Text, "-170.00");
    EXPECT_DOUBLE_EQ(turn.model, 170.0);
    turn.model = 200; // shown negated and wrapped
    EXPECT_EQ(ShownText(f, 1.0, s), "160.00");

    Value height;
    TFieldDescriptor h;
    h.Negated = true;
    const TFieldDescriptor g = height.field(h);
    ExitField(g, "3", 1.0, s);
    EXPECT_DOUBLE_EQ(height.model, -3.0); // a shown height of 3 m is a scene Y of -3
    // A guarded field commits nothing.
    h.Guard = [] { return true; };
    const TFieldDescriptor guarded = height.field(h);
    EXPECT_FALSE(ExitField(guarded, "5", 1.0, s).Committed);
    EXPECT_DOUBLE_EQ(height.model, -3.0);
}

// A field filled in whole degrees and read to hundredths: the fill rounds, a typed value commits only
// when it differs at the read format; the limits shown are those of the read format, in the unit shown.
TEST(FieldRules, AFieldFilledInItsOwnFormatReadsAndLimitsInTheTypedFormat) {
    const TFormatSettings point{'.'};
    Value v;
    v.model = 12.4;
    TFieldDescriptor direction;
    direction.Unit = TUnitKind::Angle;
    direction.Format = "0.00";
    direction.FillFormat = "0";
    direction.Min = -180;
    direction.Max = 180;
    const TFieldDescriptor f = v.field(direction);
    EXPECT_EQ(ShownText(f, 3.28, point), "12");
    EXPECT_FALSE(ExitField(f, "12.4", 3.28, point).Committed);
    EXPECT_TRUE(ExitField(f, "12.45", 3.28, point).Committed);
    EXPECT_DOUBLE_EQ(v.model, 12.45);
    EXPECT_EQ(LimitTexts(f, 3.28, point), std::make_pair(std::string("-180.00"), std::string("180.00")));

    TFieldDescriptor length;
    EXPECT_EQ(LimitTexts(length, 3.2808398950131235, point),
              std::make_pair(std::string("-6561.679"), std::string("6561.679")));
    // A least value the decimals shown cannot hold is taken at the next value they show above it, so
    // the object never takes less than its least (0.01 m is 0.0328 ft: 0.03 ft would hold 0.009 m).
    Value thin;
    thin.model = 1.0;
    TFieldDescriptor thickness;
    thickness.Format = "0.00";
    thickness.Min = 0.01;
    thickness.Max = 250;
    const TFieldDescriptor t = thin.field(thickness);
    EXPECT_EQ(LimitTexts(t, 3.2808398950131235, point).first, "0.04");
    const TExitResult least = ExitField(t, "-0.25", 3.2808398950131235, point);
    EXPECT_EQ(least.Text, "0.04");
    EXPECT_EQ(least.Note, "\"-0.25\" lies below the smallest value, 0.04: 0.04 was taken.");
    EXPECT_GE(thin.model, 0.01);
    EXPECT_EQ(LimitTexts(t, 1.0, point), std::make_pair(std::string("0.01"), std::string("250.00")));
    length.LimitsInShownUnit = true;
    EXPECT_EQ(LimitTexts(length, 3.2808398950131235, point),
              std::make_pair(std::string("-2000.000"), std::string("2000.000")));
}

// A field that hands every text on (a percentage applied to a selection): an unchanged value commits
// too, and an unreadable text stands for the field's own fallback, not for the object's value.
TEST(FieldRules, AFieldHandingItsTextOnReadsAnUnreadableTextAsItsFallback) {
    const TFormatSettings point{'.'};
    Value v;
    v.model = 50;
    TFieldDescriptor percent = wholeNumbers(0, 100);
    percent.AlwaysCommit = true;
    percent.Fallback = [] { return 100.0; };
    const TFieldDescriptor f = v.field(percent);
    EXPECT_TRUE(ExitField(f, "50", 1.0, point).Committed);
    const TExitResult r = ExitField(f, "abc", 1.0, point);
    EXPECT_EQ(r.Text, "100");
    EXPECT_DOUBLE_EQ(v.model, 100.0);
    EXPECT_EQ(v.commits, 2);
    // The words name the value taken, not a refusal that keeps the value before.
    EXPECT_EQ(r.Note, "\"abc\" is not a number: 100 was taken.");
    EXPECT_EQ(ExitField(f, " ", 1.0, point).Note, "No number was typed: 100 was taken.");
    // Thousands or decimals to a Swiss user: the fallback, and the words name both readings.
    v.model = 50;
    const TExitResult swiss = ExitField(f, "12.500", 1.0, TFormatSettings{'.', "\u2019"});
    EXPECT_EQ(swiss.Text, "100");
    EXPECT_DOUBLE_EQ(v.model, 100.0);
    EXPECT_EQ(swiss.Note, "\"12.500\" reads as 13 or as 12500: 100 was taken.");
}

// A field shown without decimals takes whole numbers: a lone separator before three digits separates
// thousands where the notation groups with it (refused as reading two ways where it does not), any other
// is a decimal one and the number is rounded.
TEST(FieldRules, AWholeNumberFieldReadsThousands) {
    const TFormatSettings comma{','};
    Value v;
    v.model = 1000;
    const TFieldDescriptor f = v.field(wholeNumbers(1, 20000));
    const struct {
        const char* typed;
        double model;
        const char* note;
    } cases[] = {
        {"12.500", 12500, ""},
        {"1.000", 1000, ""},
        {"20,5", 21, "\"20,5\" has more decimals than the field keeps: 21 was taken."},
        {"25.000", 20000, "\"25.000\" lies above the largest value, 20000: 20000 was taken."},
        {"1,500", 20000, "Not changed: \"1,500\" reads as 2 or as 1500: type 2 or 1500."},
    };
    for (const auto& c : cases) {
        const TExitResult r = ExitField(f, c.typed, 1.0, comma);
        EXPECT_DOUBLE_EQ(v.model, c.model) << c.typed;
        EXPECT_EQ(r.Note, c.note) << c.typed;
    }
}

TEST(FieldRules, UpAndDownStepTheNumberAsShown) {
    const TFormatSettings s{','};
    std::string text;
    ASSERT_TRUE(StepFieldText("1,000", "0.000", 0.5, "0.000", s, text));
    EXPECT_EQ(text, "1,500");
    ASSERT_TRUE(StepFieldText("1.000", "0.000", -2, "0.00", s, text));
    EXPECT_EQ(text, "-1,00");
    // A field of fewer decimals than the step's steps in its own: its exit has nothing to round.
    ASSERT_TRUE(StepFieldText("1,75", "0.0", 0.1, "0.000", s, text));
    EXPECT_EQ(text, "1,9");
    ASSERT_TRUE(StepFieldText("1,8", "0.0", 0.01, "0.000", s, text));
    EXPECT_EQ(text, "1,8");
    // A whole-number field reads its thousands as it reads them when the number is entered.
    // and steps in its own pattern, which reads back as the number stepped to.
    ASSERT_TRUE(StepFieldText("12.500", "0", 100, "0.000", s, text));
    EXPECT_EQ(text, "12600");
    // Where the notation groups thousands with neither mark, the text reads two ways, as when entered.
    EXPECT_FALSE(StepFieldText("12.500", "0", 100, "0.000", TFormatSettings{'.', "\u2019"}, text));
    EXPECT_FALSE(StepFieldText("12,500", "0", 100, "0.000", s, text));
    EXPECT_FALSE(StepFieldText("abc", "0.000", 1, "0.000", s, text));
    EXPECT_FALSE(StepFieldText("1 000 0", "0", 1, "0", s, text));
}

} // namespace
} // namespace vendrel
