#include "panels/field_rules.h"

#include "dsp/complex.h"

#include <cmath>

namespace vendrel {

namespace {

double factorOf(const TFieldDescriptor& Field, double LengthUnits) {
    return Field.Unit == TUnitKind::Length ? LengthUnits : 1.0;
}

std::pair<double, double> limitsOf(const TFieldDescriptor& Field) {
    return Field.Limits ? Field.Limits() : std::pair{Field.Min, Field.Max};
}

} // namespace

double ShownValue(const TFieldDescriptor& Field, double LengthUnits) {
    double v = Field.Get ? Field.Get() : 0.0;
    if (Field.Negated) {
        v = -v;
    }
    v *= factorOf(Field, LengthUnits);
    return Field.WrapShown ? WrapDegrees180(v) : v;
}

std::string ShownText(const TFieldDescriptor& Field, double LengthUnits, const TFormatSettings& Settings) {
    return FormatFloatPattern(Field.FillFormat.empty() ? Field.Format : Field.FillFormat,
                              ShownValue(Field, LengthUnits), Settings);
}

std::pair<std::string, std::string> LimitTexts(const TFieldDescriptor& Field, double LengthUnits,
                                               const TFormatSettings& Settings) {
    const double limits = Field.LimitsInShownUnit ? 1.0 : factorOf(Field, LengthUnits);
    const auto [min, max] = limitsOf(Field);
    return {FormatFloatPattern(Field.Format, min * limits, Settings),
            FormatFloatPattern(Field.Format, max * limits, Settings)};
}

TExitResult ExitField(const TFieldDescriptor& Field, const std::string& Text, double LengthUnits,
                      const TFormatSettings& Settings,
                      const std::function<void(const std::string&)>& Showing) {
    if (Field.Guard && Field.Guard()) {
        return {Text, false, {}};
    }
    const double factor = factorOf(Field, LengthUnits);
    const double current = ShownValue(Field, LengthUnits);
    const double limits = Field.LimitsInShownUnit ? 1.0 : factor;
    const auto [least, most] = limitsOf(Field);
    const double min = least * limits;
    const double max = most * limits;
    const double fallback = Field.Fallback ? Field.Fallback() : current;
    const TEditRead read = Field.ReadAsAngle
                               ? ReadAngleEdit(Text, min, max, Field.Format, fallback, Settings)
                               : ReadFloatEdit(Text, min, max, Field.Format, fallback, Settings);
    // A text that is no number gives the field's own fallback, not the value it had: the words say so.
    const std::string note = read.Refused && Field.Fallback ? FallbackReason(Text, read.Text) : read.Note;
    if (!Field.AlwaysCommit && read.Text == FormatFloatPattern(Field.Format, current, Settings)) {
        return {read.Text, false, note};
    }
    double model = read.Value / factor;
    if (Field.Negated) {
        model = -model;
    }
    if (Showing) {
        Showing(read.Text);
    }
    if (Field.Set) {
        Field.Set(model);
    }
    if (Field.FollowUps) {
        Field.FollowUps();
    }
    return {read.Text, true, note};
}

std::string HeldText(const TFieldDescriptor& Field, double LengthUnits, const TFormatSettings& Settings) {
    return FormatFloatPattern(Field.Format, ShownValue(Field, LengthUnits), Settings);
}

TFieldDescriptor OffsetField(const TFieldDescriptor& Field, double Offset) {
    TFieldDescriptor f = Field;
    if (Offset == 0.0) {
        return f;
    }
    if (Field.Get) {
        f.Get = [get = Field.Get, Offset] { return get() - Offset; };
    }
    if (Field.Set) {
        f.Set = [set = Field.Set, Offset](double v) { set(v + Offset); };
    }
    return f;
}

bool StepFieldText(const std::string& Text, const std::string& Format, double Step,
                   const std::string& StepFormat, const TFormatSettings& Settings, std::string& NewText) {
    const TNumberKind kind = PatternField(Format, 0, 0).Kind;
    const std::optional<double> v = ReadNumberText(Text, kind);
    if (!v) {
        return false;
    }
    // A whole-number field steps in its own pattern: three decimals after a lone separator would read
    // as thousands there.
    NewText = FormatFloatPattern(kind == TNumberKind::Whole ? Format : StepFormat, *v + Step, Settings);
    return true;
}

} // namespace vendrel
