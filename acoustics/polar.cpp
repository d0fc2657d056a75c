/*
 * Turns a direction into the cell of a model's polar grid that holds it, and that cell into
 * magnitude and phase. PolarInRotatedFrame gives the two angles in a source's own frame,
 * PolarPointsToInterpolate reduces them to four corners and a position inside the cell, and
 * PolarMagPhaseAtGridPoint blends those corners at one frequency point. The cell does not depend
 * on frequency, so one lookup serves all points of a polar set. No state is kept between calls.
 */
#include "acoustics/polar.h"

#include "acoustics/cab_model.h"
#include "dsp/complex.h"
#include "dsp/dsp_space.h"
#include "platform/core/geometry3d.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace vendrel {

namespace {

// Single-precision pi lies slightly above the true value, so a phase difference of exactly pi in
// double precision still counts as the short way round.
constexpr double kPiSingle = 3.1415927410125732;

} // namespace

double DBToLinearGain(double dB) {
    return std::exp(dB / 20.0 * kLn10);
}

TVec3f SphericalToVector(double r, double a, double e) {
    // Y is negated because the scene's Y points down: elevation pi/2 gives (0, -r, 0), straight
    // up.
    return {static_cast<float>(r * std::cos(e) * std::cos(a)), static_cast<float>(-r * std::sin(e)),
            static_cast<float>(r * std::cos(e) * std::sin(a))};
}

TPolarCoords VectorToSpherical(const TVec3f& v) {
    const double x = v[0], y = v[1], z = v[2];
    TPolarCoords c;
    c.Radius = std::sqrt(x * x + y * y + z * z);
    c.Azimuth = WrapRadians2Pi(kTwoPiSingle + std::atan2(y, x));
    c.Elevation = WrapRadians2Pi(std::atan2(y, std::sqrt(x * x + z * z)));
    return c;
}

TPolarCoords PolarBetweenPoints(const TVec3f& p1, const TVec3f& p2) {
    // The cast widens the subtraction to double, so nearby points far from the origin lose no
    // further digits.
    const double dx = static_cast<double>(p1[0]) - p2[0];
    const double dy = static_cast<double>(p1[1]) - p2[1];
    const double dz = static_cast<double>(p1[2]) - p2[2];
    TPolarCoords c;
    c.Radius = std::sqrt(dx * dx + dy * dy + dz * dz);
    c.Azimuth = WrapRadians2Pi(std::atan2(dz, dx));
    // Straight up (dy = -Radius) gives pi - pi/2 = pi/2; straight down gives -pi/2, wrapped to
    // 3pi/2.
    c.Elevation = WrapRadians2Pi(std::acos(dy / c.Radius) - kPi / 2);
    return c;
}

TVec3f RotateIntoSourceFrame(const TVec3f& p, double rx, double ry, double rz) {
    // Row vectors times the platform's rotation matrices, whose angles are singles.
    const float fy = static_cast<float>(ry), fz = static_cast<float>(rz), fx = static_cast<float>(rx);
    // The turns do not commute, so the order Y, Z, X must stay. With ry = pi/2 alone, (0, 0, 1)
    // lands on the source's axis, (1, 0, 0).
    const float cy = std::cos(fy), sy = std::sin(fy);
    const float cz = std::cos(fz), sz = std::sin(fz);
    const float cx = std::cos(fx), sx = std::sin(fx);
    // p x RotY: rows (cy, 0, -sy), (0, 1, 0), (sy, 0, cy)
    const float ax = p[0] * cy + p[2] * sy, ay = p[1], az = -p[0] * sy + p[2] * cy;
    // x RotZ: rows (cz, sz, 0), (-sz, cz, 0), (0, 0, 1)
    const float bx = ax * cz - ay * sz, by = ax * sz + ay * cz, bz = az;
    // x RotX: rows (1, 0, 0), (0, cx, sx), (0, -sx, cx)
    return {bx, by * cx - bz * sx, by * sx + bz * cx};
}

TPolarCoords PolarInRotatedFrame(const TVec3f& p, double rx, double ry, double rz) {
    const TVec3f q = RotateIntoSourceFrame(p, rx, ry, rz);
    const double x = q[0], y = q[1], z = q[2];
    TPolarCoords c;
    c.Radius = std::sqrt(x * x + y * y + z * z);
    // The first argument is never negative, which keeps this angle within 0..pi; the full turn is
    // carried by Elevation.
    c.Azimuth = std::atan2(std::sqrt(z * z + y * y), x);
    c.Elevation = 2 * kPi - std::atan2(y, -z);
    return c;
}

void InterpolateResponseAtFreq(int32_t freq, std::span<const double> mag, std::span<const double> phase,
                               const TDSPSpace& grid, double& outMag, double& outPhase, bool wrapPhase) {
    const int32_t points = grid.NRealFreqPoints();
    const int32_t i = std::max(0, grid.FreqToPoint(freq) - 1);
    // At the last grid point both indexes coincide, so the blend yields that point's value
    // whatever the weight.
    const int32_t j = i < points - 1 ? i + 1 : i;
    const double w = grid.FreqToNearPercent(freq - 1);
    outMag = At(mag, i) * (1 - w) + At(mag, j) * w;
    if (!wrapPhase) {
        outPhase = At(phase, i) * (1 - w) + At(phase, j) * w;
        return;
    }
    double g = WrapRadians2Pi(At(phase, i));
    const double h = WrapRadians2Pi(At(phase, j));
    // Moving one end by a turn makes the blend cross zero: 6.2 and 0.1 become -0.083 and 0.1,
    // whose midpoint is 0.008 instead of 3.15, nearly opposite in phase.
    if (h - g < -kPi) {
        g -= 2 * kPi;
    } else if (h - g > kPi) {
        g += 2 * kPi;
    }
    outPhase = WrapRadians2Pi(g * (1 - w) + h * w);
}

TPolarNeighbours PolarPointsToInterpolate(double azimuth, double elevation, int32_t r, int32_t nAz,
                                          int32_t nEl) {
    const double az = ReduceDegrees(azimuth * kRadToDeg);
    const double el = ReduceDegrees(elevation * kRadToDeg);
    TPolarNeighbours nb;
    const int32_t azP1 = Trunc<int32_t>(az / r);
    int32_t azP2 = azP1 + 1;
    // The azimuth closes on itself: with r = 5 and nAz = 72, 357 degrees lies between columns 71
    // and 0.
    if (azP2 > nAz - 1) {
        azP2 -= nAz;
    }
    // Finer than a tenth of a degree is cut off: 12.34 degrees at r = 5 is column 2 and 23 tenths.
    nb.DecimalPartAz = Trunc<int32_t>(Frac(az / r) * 10 * r);
    nb.ElevP1 = Trunc<int32_t>(el / r);
    nb.ElevP2 = nb.ElevP1 + 1;
    nb.DecimalPartElev = Trunc<int32_t>(Frac(el / r) * 10 * r);
    // Slices cover only 180 degrees of elevation; beyond that the same direction is found 180
    // degrees lower at the negated azimuth. At r = 5, elevation 200 and column 10 become row 4 and
    // column 62. The modulo keeps column 0 at 0.
    const auto mirror = [nAz](int32_t a) { return ((nAz - a) % nAz + nAz) % nAz; };
    if (nb.ElevP1 > nEl - 1) {
        nb.AzimP1E1 = mirror(azP1);
        nb.AzimP2E1 = mirror(azP2);
        nb.ElevP1 -= nEl;
    } else {
        nb.AzimP1E1 = azP1;
        nb.AzimP2E1 = azP2;
    }
    // Tested apart from the first row, since a cell can straddle the seam: 177 degrees at r = 5
    // uses row 35 as is and row 0 mirrored.
    if (nb.ElevP2 > nEl - 1) {
        nb.AzimP1E2 = mirror(azP1);
        nb.AzimP2E2 = mirror(azP2);
        // For the last cell below 360 degrees this still leaves ElevP2 equal to nEl, which is no
        // valid row; PolarMagPhaseAtGridPoint folds it again before indexing.
        nb.ElevP2 -= nEl;
    } else {
        nb.AzimP1E2 = azP1;
        nb.AzimP2E2 = azP2;
    }
    return nb;
}

// The difference must come from two phases in [0, 2pi), as only one turn is corrected. From 6.2 to
// 0.1 it is -6.1, which becomes 0.183 and is spread over the cell's tenths.
double PhaseIncrement(double difference, int32_t tenthsPerCell) {
    const double l = tenthsPerCell;
    if (std::fabs(difference) <= kPiSingle) {
        return difference / l;
    }
    if (difference < -kPiSingle) {
        return (difference + kTwoPiSingle) / l;
    }
    return (difference - kTwoPiSingle) / l;
}

void PolarMagPhaseAtGridPoint(const TCabModel& model, int32_t set, int32_t n, const TPolarNeighbours& nb,
                              bool realPhase, double& outMag, double& outPhase) {
    const int32_t r = model.PolarResolutionDegrees();
    const int32_t nAz = model.NPolarAzMeasures();
    const int32_t nEl = model.NPolarElevSlices();
    const int32_t l = 10 * r;
    const auto& slices = At(model.PolarData(), set);

    // Blends along azimuth within one elevation row; the two row results are then blended along
    // elevation.
    const auto row = [&](int32_t elev, int32_t a1, int32_t a2, double& m, double& p) {
        const rPolarData& d1 = At(At(slices, elev), a1);
        const rPolarData& d2 = At(At(slices, elev), a2);
        const double m1 = At(d1.MagnitudePerFreq, n), m2 = At(d2.MagnitudePerFreq, n);
        const double p1 = WrapRadians2Pi(At(d1.PhasePerFreq, n));
        const double p2 = WrapRadians2Pi(At(d2.PhasePerFreq, n));
        m = m1 + nb.DecimalPartAz * (m2 - m1) / l;
        p = WrapRadians2Pi(p1 + nb.DecimalPartAz * PhaseIncrement(p2 - p1, l));
    };

    double m1 = 0, p1 = 0, m2 = 0, p2 = 0;
    row(nb.ElevP1, nb.AzimP1E1, nb.AzimP2E1, m1, p1);
    int32_t elevP2 = nb.ElevP2, a1 = nb.AzimP1E2, a2 = nb.AzimP2E2;
    if (elevP2 > nEl - 1) {
        // exactly 360 degrees of elevation: mirrored once more
        elevP2 -= nEl;
        // A second mirroring restores the original columns, as 360 degrees is the same direction
        // as 0.
        a1 = ((nAz - a1) % nAz + nAz) % nAz;
        a2 = ((nAz - a2) % nAz + nAz) % nAz;
    }
    row(elevP2, a1, a2, m2, p2);
    outMag = m1 + nb.DecimalPartElev * (m2 - m1) / l;
    if (realPhase) {
        outPhase = WrapRadians2Pi(p1 + nb.DecimalPartElev * PhaseIncrement(p2 - p1, l));
    } else {
        // Azimuth 0 is the axis itself, so this phase ignores the direction while the magnitude
        // still follows it.
        outPhase = WrapRadians2Pi(At(At(At(slices, 0), 0).PhasePerFreq, n));
    }
}

} // namespace vendrel
