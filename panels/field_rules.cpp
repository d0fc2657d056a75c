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

// The limits in the unit shown, each the nearest value the field's decimals show within them: a limit
// rounded outward would let the object take a value beyond it (a thickness of at least 0.01 m has its
// least in feet at 0.0328, which two decimals round to 0.03 ft, 0.009 m), and the object's own rule
// would change it again at the next open.
std::pair<double, double> shownLimits(const TFieldDescriptor& Field, double LengthUnits) {
    const double factor = Field.LimitsInShownUnit ? 1.0 : factorOf(Field, LengthUnits);
    const auto [least, most] = limitsOf(Field);
    const double min = least * factor;
    const double max = most * factor;
    const double step = std::pow(10.0, -PatternDecimals(Field.Format));
    // A limit within a millionth of a step of a value shown is that value (a product's last bit).
    const double inMin = std::ceil(min / step - 1e-6) * step;
    const double inMax = std::floor(max / step + 1e-6) * step;
    if (!std::isfinite(inMin) || !std::isfinite(inMax) || inMin > inMax) {
        return {min, max};
    }
    return {inMin, inMax};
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
    const auto [min, max] = shownLimits(Field, LengthUnits);
    return {FormatFloatPattern(Field.Format, min, Settings), FormatFloatPattern(Field.Format, max, Settings)};
}

TExitResult ExitField(const TFieldDescriptor& Field, const std::string& Text, double LengthUnits,
                      const TFormatSettings& Settings,
                      const std::function<void(const std::string&)>& Showing) {
    if (Field.Guard && Field.Guard()) {
        return {Text, false, {}};
    }
    const double factor = factorOf(Field, LengthUnits);
    const double current = ShownValue(Field, LengthUnits);
    const auto [min, max] = shownLimits(Field, LengthUnits);
    const double fallback = Field.Fallback ? Field.Fallback() : current;
    const TEditRead read = Field.ReadAsAngle
                               ? ReadAngleEdit(Text, min, max, Field.Format, fallback, Settings)
                               : ReadFloatEdit(Text, min, max, Field.Format, fallback, Settings);
    // A text that is no number gives the field's own fallback, not the value it had: the words say so.
    const std::string note =
        read.Refused && Field.Fallback
            ? FallbackReason(Text, read.Text, PatternField(Field.Format, min, max, Field.ReadAsAngle),
                             Settings)
            : read.Note;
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
    const std::optional<double> v = ReadNumberText(Text, kind, Settings);
    if (!v) {
        return false;
    }
    // A field steps in its own pattern where it keeps fewer decimals than the step's: a step is no number
    // typed, so the field has nothing more to round and say. In a whole-number field three decimals after
    // a lone separator would read as thousands, or two ways, too.
    const bool own = kind == TNumberKind::Whole || PatternDecimals(Format) < PatternDecimals(StepFormat);
    NewText = FormatFloatPattern(own ? Format : StepFormat, *v + Step, Settings);
    return true;
}

} // namespace vendrel
