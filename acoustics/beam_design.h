#pragma once
// The per-source design of a steered beam, as pure computations: steering and curvature delays in
// whole samples, the shading of the outer sources (low-pass cut-off and attenuation) and how a
// column's sources are shared among its beams. The beam objects feed these into their filters.
//
// A column is steerable only with at least two sources spaced apart and with angles whose delays are
// finite; CheckSteerable* refuse anything else with EBeamSteeringError, before any state changes.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/edit_helpers.h"

namespace vendrel {

// A model or a setting that a beam cannot be steered with.
class EBeamSteeringError : public std::runtime_error {
public:
    explicit EBeamSteeringError(const std::string& what) : std::runtime_error(what) {}
    // The message as the user reads it, its figures in the user's notation (what() writes them with '.').
    virtual std::string Text(const TFormatSettings& /*Settings*/) const { return what(); }
};

// A steering and spread whose delays the beam's filters cannot give.
class EBeamDelaysError : public EBeamSteeringError {
public:
    EBeamDelaysError(float Angle, float Curvature, int64_t Need, int32_t Taps, int64_t Hold)
        : EBeamSteeringError(describe(Angle, Curvature, Need, Taps, Hold, TFormatSettings{'.'})),
          angle_(Angle), curvature_(Curvature), need_(Need), taps_(Taps), hold_(Hold) {}
    std::string Text(const TFormatSettings& Settings) const override {
        return describe(angle_, curvature_, need_, taps_, hold_, Settings);
    }

private:
    static std::string describe(float Angle, float Curvature, int64_t Need, int32_t Taps, int64_t Hold,
                                const TFormatSettings& Settings) {
        return "The beam cannot be steered to " + FixedNumberText(Angle, 1, Settings) +
               " deg with a spread of " + FixedNumberText(Curvature, 1, Settings) +
               " deg: its sources would need delays of up to " + std::to_string(Need) +
               " samples, and its filters of " + std::to_string(Taps) + " taps give at most " +
               std::to_string(Hold) + ".";
    }
    float angle_, curvature_;
    int64_t need_;
    int32_t taps_;
    int64_t hold_;
};

// The steering angle limits the design accepts (degrees, inclusive); the beam panel offers -30 .. 30.
inline constexpr double kMaxSteeringAngle = 90.0;
// The curvature angle limits (degrees, exclusive); the panel offers -15 .. 15.
inline constexpr double kMaxCurvatureAngle = 180.0;

// The spacing of a model's first two sources (metres) for a model of NSources sources whose first
// two sit at heights Y0 and Y1; a model of fewer than two sources, or two at the same height, raises.
float SteeringSourceSeparation(const std::string& ModelName, int32_t NSources, double Y0, double Y1);
// Raise unless the angle lies within its limits.
void CheckSteeringAngle(double AngleDegrees);
void CheckCurvatureAngle(double CurvatureDegrees);

// Steering: S[i] = Round(i * (-Sep * sin(Angle) / (c * Ts))), the sine and the angle in single
// precision: source i is advanced by the extra path i * Sep * sin(Angle) that a plane wave leaving the
// column at Angle travels from it, so the main lobe points at Angle. A positive angle advances the
// sources along the column; angle 0 gives zeros.
std::vector<int32_t> SteeringDelays(float AngleDegrees, int32_t N, float Sep, double SpeedOfSound,
                                    double SecondsPerSample);

// Curvature: the outer K = Round(N / 4) sources at each end get Round(y * (K - i)) with
// y = Sep * tan(Curvature / 2) / (c * Ts); the others 0.
std::vector<int32_t> CurvatureDelays(float CurvatureDegrees, int32_t N, float Sep, double SpeedOfSound,
                                     double SecondsPerSample);

// Shading of the outer sources: a low-pass cut-off (Hz; 24000 = none) and an attenuation (dB) per
// source. Below 0.1 degree of curvature every source is left alone.
struct TBeamShading {
    std::vector<int32_t> Cut;
    std::vector<double> Att;
};
TBeamShading BeamShading(float CurvatureDegrees, int32_t N, float Sep);

// The number of sources each of Beams beams takes from a column of TotalSources, in beam order:
// Round(remaining / beams left), so 16 sources over 3 beams give 5, 6, 5.
std::vector<int32_t> BeamSourceCounts(int32_t TotalSources, int32_t Beams);

} // namespace vendrel
