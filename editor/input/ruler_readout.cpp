/*
 * Turns two scene points into the ruler's texts and into the size, place and turn of its bar. Both
 * functions work from their arguments alone and keep no state, so they can be called on each mouse
 * move.
 */
#include "editor/input/ruler_readout.h"

#include "acoustics/polar.h"

#include <cmath>

namespace vendrel {

namespace {

// Below this distance (metres) the bar has no direction.
constexpr double kShortestBar = 0.001;

std::string line(const char* Label, double Metres, double LengthUnits, const std::string& Unit,
                 const TFormatSettings& Settings) {
    return std::string(Label) + FormatFloatPattern("0.00", Metres * LengthUnits, Settings) + " " + Unit +
           "  ";
}

} // namespace

TRulerTexts RulerTexts(const TPoint3D& First, const TPoint3D& Second, double LengthUnits,
                       const std::string& LengthUnitText, const TFormatSettings& Settings) {
    const double dx = static_cast<double>(Second.X) - First.X;
    const double dy = static_cast<double>(Second.Y) - First.Y;
    const double dz = static_cast<double>(Second.Z) - First.Z;
    TRulerTexts t;
    // From (0, 0, 0) to (3, 4, 0) with a unit factor of 1, Dist is 5.00, dX 3.00, dY 0.00 and dZ
    // 4.00, since the scene's Y is the height.
    t.Dist = line(" Dist:  ", std::sqrt(dx * dx + dy * dy + dz * dz), LengthUnits, LengthUnitText, Settings);
    t.DX = line("   dX:  ", std::abs(dx), LengthUnits, LengthUnitText, Settings);
    t.DY = line("   dY:  ", std::abs(dz), LengthUnits, LengthUnitText, Settings);
    t.DZ = line("   dZ:  ", std::abs(dy), LengthUnits, LengthUnitText, Settings);
    return t;
}

TRulerBar RulerBarBetween(const TPoint3D& First, const TPoint3D& Second) {
    TRulerBar bar;
    const TPolarCoords polar =
        PolarBetweenPoints({Second.X, Second.Y, Second.Z}, {First.X, First.Y, First.Z});
    // Written as a negation so that a radius that is not a number also leaves the bar hidden.
    if (!(polar.Radius >= kShortestBar)) {
        return bar;
    }
    const auto d = static_cast<float>(polar.Radius);
    bar.Visible = true;
    bar.Width = d;
    // The box is placed by its centre, half a length beyond the first point, and turned about its
    // near end. With First.X 1 and d 4 the centre is at 3 and the pivot, 2 back, at 1 again.
    bar.Position = TPoint3D(First.X + d / 2, First.Y, First.Z);
    bar.RotationCenter = TPoint3D(-d / 2, 0, 0);
    bar.RotationAngle = TPoint3D(0, static_cast<float>(-polar.Azimuth * kRadToDeg),
                                 static_cast<float>(-polar.Elevation * kRadToDeg));
    return bar;
}

} // namespace vendrel
