/*
 * Supplies the unit factors and texts for a metric or an imperial display, the step texts of the
 * two selectors, and lengths as they come back from a shown field. A position goes through the
 * single-length function one coordinate at a time, so both round alike.
 */
#include "editor/base/units.h"

#include "platform/core/edit_helpers.h"

namespace vendrel {

TUnits UnitSystemOf(bool Metric) {
    TUnits u;
    u.Metric = Metric;
    if (!Metric) {
        u.LengthUnits = 3.2808398950131235;
        u.LengthUnitText = "ft";
        u.MassUnits = 2.2046226218487757;
        u.MassUnitText = "lbs";
        u.TempUnitText = "\u00BA"
                         "F";
    }
    return u;
}

std::vector<std::string> PosStepTexts(bool Metric, const TFormatSettings& Format) {
    if (Metric) {
        return {"1 cm", "10 cm", "1 m", "10 m"};
    }
    const char sep = Format.DecimalSeparator;
    return {std::string("0") + sep + "01 ft", std::string("0") + sep + "1 ft", "1 ft", "10 ft"};
}

std::vector<std::string> RotStepTexts(const TFormatSettings& Format) {
    return {std::string("0") + Format.DecimalSeparator + "1\u00BA", "1\u00BA", "10\u00BA", "30\u00BA",
            "45\u00BA"};
}

// The same default format writes and parses the text, so the decimal separators agree. With
// LengthUnits 1 and pattern "0.00", 1.23456 is shown as 1.23 and 1.23 is returned.
double ShownAndReadBack(double Metres, double LengthUnits, const std::string& Pattern) {
    const TFormatSettings plain;
    const std::string text = FormatFloatPattern(Pattern, Metres * LengthUnits, plain);
    double shown = 0.0;
    TryTextToFloat(text, shown, plain);
    return shown / LengthUnits;
}

TPoint3D PositionShownAndReadBack(const TPoint3D& P, double LengthUnits, const std::string& Pattern) {
    return {static_cast<float>(ShownAndReadBack(P.X, LengthUnits, Pattern)),
            static_cast<float>(-ShownAndReadBack(-P.Y, LengthUnits, Pattern)),
            static_cast<float>(ShownAndReadBack(P.Z, LengthUnits, Pattern))};
}

} // namespace vendrel
