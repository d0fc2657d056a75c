/*
 * Turns a stored response into the points, axis limits, colours and text of a chart.
 * ResponseCurves checks its input, smooths the magnitude and then fills the two curves separately;
 * MagReadIndexOf builds the kind of index table it reads through, and CurveReferenceLevel the
 * level its phase rule starts from. Nothing is kept between calls.
 */
#include "editor/response_curves.h"

#include "acoustics/project.h"
#include "dsp/smoothing.h"
#include "platform/core/numeric.h"
#include "scene/color_helpers.h"

#include <algorithm>
#include <cmath>

namespace vendrel {

void ResponseCurves(const TDSPSpace& Grid, const TResponseSource& Source, const TCurveDrawing& Drawing,
                    TCurvePoints& MagnitudeOut, TCurvePoints& PhaseOut) {
    const std::span<const double> Magnitude = Source.Magnitude;
    const std::span<const double> Phase = Source.Phase;
    const std::span<const double> WeightingTable = Source.WeightingTable;
    const std::span<const int32_t> ReadIndex = Source.ReadIndex;
    const auto n = static_cast<size_t>(Grid.NRealFreqPoints());
    // Longer spans are accepted. The check comes before either output is touched, so a throw
    // leaves both as they were.
    if (Magnitude.size() < n || Phase.size() < n || WeightingTable.size() < n || ReadIndex.size() < n) {
        throw ERangeError("A response curve needs a value, a weighting and a read index per grid point");
    }
    std::vector<double> smoothed(Magnitude.begin(), Magnitude.end());
    SmoothFractionalOctave(Drawing.Smoothing, Grid, Magnitude, smoothed);

    MagnitudeOut.X.resize(n);
    MagnitudeOut.Y.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The frequency comes from i, level and weighting both from j: if ReadIndex[5] is 4, point
        // 5 is drawn at FreqDraw[5] with smoothed[4] + WeightingTable[4].
        const auto j = static_cast<size_t>(ReadIndex[i]);
        MagnitudeOut.X[i] = Grid.FreqDraw[i];
        // Only the drawn curve carries the weighting.
        MagnitudeOut.Y[i] =
            At(smoothed, static_cast<int64_t>(j)) + At(WeightingTable, static_cast<int64_t>(j));
    }

    PhaseOut.X.clear();
    PhaseOut.Y.clear();
    // The test for zero keeps the unsigned n - 1 from wrapping round on an empty grid.
    const size_t phasePoints = Source.LastPhasePoint ? n : (n > 0 ? n - 1 : 0);
    const double floor = Drawing.ReferenceLevel - Drawing.PhaseThreshold;
    for (size_t i = 0; i < phasePoints; ++i) {
        // With a reference of 110 and a threshold of 24 the floor is 86: a level of exactly 86 is
        // hidden, 86.1 is drawn. Written as a negated comparison, it hides a NaN level too.
        if (Drawing.HidePhase && !(Magnitude[i] > floor)) {
            continue;
        }
        PhaseOut.X.push_back(Grid.FreqDraw[i]);
        PhaseOut.Y.push_back(Phase[i]);
    }
}

std::vector<int32_t> MagReadIndexOf(const TDSPSpace& Grid) {
    std::vector<int32_t> index(Grid.FreqDraw.size());
    for (size_t i = 0; i < index.size(); ++i) {
        // The search relies on FreqDraw being in ascending order. Equal frequencies get the same
        // index.
        index[i] = NearestSortedIndex(std::span<const int32_t>(Grid.FreqDraw), Grid.FreqDraw[i]);
    }
    return index;
}

double CurveReferenceLevel(const TAcousticProject& Project) {
    return std::max(Project.GetMaxdBSPL(), Project.MaxdBSPL());
}

TLevelAxis LevelAxisAfterResponse(double HighestLevel) {
    // A highest level of 97 gives an axis from 27 to 107.
    const double top = HighestLevel + 10.0;
    return {top - 80.0, top};
}

std::optional<TFreqBands> SmoothingOfItem(int32_t Index) {
    switch (Index) {
    case 0:
        return TFreqBands::fbAlluserPoints;
    case 1:
        return TFreqBands::fbOneTwentyFourOctave;
    case 2:
        return TFreqBands::fbOneTwelveOctave;
    case 3:
        return TFreqBands::fbOneSixOctave;
    case 4:
        return TFreqBands::fbOneThirdOctave;
    case 5:
        return TFreqBands::fbOneOctave;
    case 6:
        return TFreqBands::fbTwoOctave;
    default:
        return std::nullopt;
    }
}

int32_t ItemOfSmoothing(TFreqBands Bands) {
    // Searches SmoothingOfItem, so the order of the list is written down once; the bound must grow
    // with its cases.
    for (int32_t i = 0; i < 7; ++i) {
        if (SmoothingOfItem(i) == Bands) {
            return i;
        }
    }
    return -1;
}

std::vector<TAlphaColor> SpectrumColors(int32_t N, float Luminance) {
    std::vector<TAlphaColor> colors;
    if (N <= 0) {
        return colors;
    }
    // The last hue stops one step short of 1, where the circle closes: N = 4 gives 0, 0.25, 0.5
    // and 0.75.
    const float step = 1.0f / static_cast<float>(N);
    for (int32_t i = 0; i < N; ++i) {
        colors.push_back(HSLtoRGB(static_cast<float>(i) * step, 1.0f, Luminance));
    }
    return colors;
}

std::string ResponseReadout(double Frequency, double Level, const TAxisRange& Bottom, const TAxisRange& Left,
                            const TFormatSettings& Settings) {
    // NaN would pass all four range comparisons, hence the finite tests. Values exactly on a limit
    // are still shown.
    if (!std::isfinite(Frequency) || !std::isfinite(Level) || Frequency < Bottom.Min ||
        Frequency > Bottom.Max || Level < Left.Min || Level > Left.Max) {
        return "";
    }
    // For example, 93.447 becomes 93.45 before the pattern cuts it to one decimal.
    const double level = RoundHalfEven(Level * 100.0) / 100.0;
    return std::to_string(RoundHalfEven(Frequency)) + " Hz  |  " +
           FormatFloatPattern("0.0", level, Settings) + " dB";
}

} // namespace vendrel
