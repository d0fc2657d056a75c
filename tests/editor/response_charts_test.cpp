// What the result charts and the ruler show, without a window: response curves against a numpy table,
// the level axis, the read-out and the point colours; the level distribution; the ruler's read-out and
// bar; the screenshot's names.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <span>
#include <vector>

#include "acoustics/project.h"
#include "acoustics/response_grids.h"
#include "editor/input/ruler_readout.h"
#include "editor/prediction/level_distribution.h"
#include "editor/prediction/response_curves.h"
#include "editor/views/screenshot_names.h"
#include "platform/core/node3d.h"
#include "scene/color_helpers.h"

namespace vendrel {
namespace {

#include "response_curve_tables.inc"

// Runs one set of stored arrays through ResponseCurves twice per pass, once plainly and once with
// LastPhasePoint set, and holds both results against the table's drawn levels and its list of kept
// phase points. The two calls differ in that flag alone, so a difference between their curves
// comes from it.
TEST(ResponseCurves, DrawnCurvesMatchTheSmoothedWeightedLevelsAndThePhaseRule) {
    const TDSPSpace& grid = ResponseGrid(TFreqBands::fbOneFortyEigthOctave);
    // The table is indexed by grid point below. A grid of another size would pair levels with the
    // wrong frequencies or read past the arrays, so the test stops here instead.
    ASSERT_EQ(grid.NRealFreqPoints(), kCurvePoints);
    const std::vector<int32_t> readIndex = MagReadIndexOf(grid);
    std::vector<int32_t> identity(readIndex.size());
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(readIndex, identity); // every grid frequency is found at its own point

    TCurveDrawing drawing;
    drawing.Smoothing = TFreqBands::fbOneThirdOctave;
    drawing.ReferenceLevel = kCurveReference;
    drawing.PhaseThreshold = kCurveThreshold;
    // Copied before the first call, so the comparison at the end has something that smoothing in
    // place could not have changed as well.
    const std::vector<double> level(std::begin(kCurveLevel), std::end(kCurveLevel));
    TCurvePoints mag, phase, overlayMag, overlayPhase;
    // The four point lists are reused in the second pass without being cleared. The size checks
    // therefore also need each call to replace what the lists held, not append to it.
    for (bool hide : {true, false}) {
        drawing.HidePhase = hide;
        ResponseCurves(grid,
                       {.Magnitude = kCurveLevel,
                        .Phase = kCurvePhase,
                        .WeightingTable = kCurveWeighting,
                        .ReadIndex = readIndex},
                       drawing, mag, phase);
        ResponseCurves(grid,
                       {.Magnitude = kCurveLevel,
                        .Phase = kCurvePhase,
                        .WeightingTable = kCurveWeighting,
                        .ReadIndex = readIndex,
                        .LastPhasePoint = true},
                       drawing, overlayMag, overlayPhase);
        ASSERT_EQ(mag.Y.size(), size_t(kCurvePoints));
        for (int i = 0; i < kCurvePoints; ++i) {
            EXPECT_EQ(mag.X[size_t(i)], grid.FreqDraw[size_t(i)]);
            EXPECT_NEAR(mag.Y[size_t(i)], kCurveDrawn[i], 1e-9) << "point " << i;
        }
        EXPECT_EQ(overlayMag.Y, mag.Y);
        // With the phase hidden, the points listed in kCurvePhaseKept are expected; otherwise the
        // whole grid is.
        std::vector<double> expected;
        if (hide) {
            for (int i : kCurvePhaseKept) {
                expected.push_back(grid.FreqDraw[size_t(i)]);
            }
        } else {
            expected.assign(grid.FreqDraw.begin(), grid.FreqDraw.end());
        }
        // The last grid point is kept by the table: a point's phase stops before it, an overlay's not.
        ASSERT_EQ(expected.back(), grid.FreqDraw.back());
        EXPECT_EQ(overlayPhase.X, expected);
        // Shortened only after the overlay was compared: the overlay has one phase point more than
        // the plain curve, and one list serves both checks.
        expected.pop_back();
        EXPECT_EQ(phase.X, expected);
        EXPECT_EQ(phase.Y.size(), phase.X.size());
    }
    // The stored levels stay as they were.
    EXPECT_EQ(level, std::vector<double>(std::begin(kCurveLevel), std::end(kCurveLevel)));
}

TEST(ResponseCurves, AxisReadoutSmoothingItemsAndColours) {
    // The top lies 10 dB above the level given, 97.3 + 10 = 107.3, and the span is 80 dB, which
    // puts the bottom at 27.3.
    const TLevelAxis axis = LevelAxisAfterResponse(97.3);
    EXPECT_DOUBLE_EQ(axis.Max, 107.3);
    EXPECT_DOUBLE_EQ(axis.Max - axis.Min, 80.0);

    const TAxisRange hertz{.Min = 20, .Max = 20000};
    const TAxisRange decibels{.Min = 40, .Max = 120};
    EXPECT_EQ(ResponseReadout(999.6, 84.256, hertz, decibels, {}), "1000 Hz  |  84.3 dB");
    // 84.25 is exact in binary, so this is a true tie: it must go up to 84,3, where rounding half
    // to even would give 84,2.
    EXPECT_EQ(ResponseReadout(1000, 84.25, hertz, decibels, {','}), "1000 Hz  |  84,3 dB");
    EXPECT_EQ(ResponseReadout(20001, 84, hertz, decibels, {}), "");
    EXPECT_EQ(ResponseReadout(1000, 39.9, hertz, decibels, {}), "");
    // Comparisons with NaN are false, so a plain below-or-above test would let it through to the
    // text.
    EXPECT_EQ(ResponseReadout(std::nan(""), 60, hertz, decibels, {}), "");

    const TFreqBands items[] = {TFreqBands::fbAlluserPoints,   TFreqBands::fbOneTwentyFourOctave,
                                TFreqBands::fbOneTwelveOctave, TFreqBands::fbOneSixOctave,
                                TFreqBands::fbOneThirdOctave,  TFreqBands::fbOneOctave,
                                TFreqBands::fbTwoOctave};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(SmoothingOfItem(i), items[i]);
    }
    EXPECT_FALSE(SmoothingOfItem(7));
    EXPECT_FALSE(SmoothingOfItem(-1));

    const std::vector<TAlphaColor> four = SpectrumColors(4, 0.7f);
    ASSERT_EQ(four.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The hues are 0, 0.25, 0.5 and 0.75. Dividing by N and not N - 1 keeps the last one off
        // 1, which is the same hue as 0.
        EXPECT_EQ(four[size_t(i)], HSLtoRGB(0.25f * i, 1.0f, 0.7f));
    }
    EXPECT_TRUE(SpectrumColors(0, 0.7f).empty());
    // Hues i / N in single precision: the third of three is 2 x 0.33333334f.
    EXPECT_EQ(SpectrumColors(3, 0.5f)[2], HSLtoRGB(2.0f * (1.0f / 3.0f), 1.0f, 0.5f));
}

// A zone of one pixel per level.
struct Levels {
    // The spans handed out point into this vector, so a Levels must outlive the call that reads
    // it; hence the named locals below.
    std::vector<float> values;
    std::span<const float> span() const { return values; }
};

TEST(LevelDistribution, BandsEdgesSharesAndStatistics) {
    std::vector<TAlphaColor> palette(300);
    for (size_t i = 0; i < palette.size(); ++i) {
        // Each colour carries its own index in the low bits, so an equal colour proves which entry
        // was picked: entry 150 is 0xFF000096.
        palette[i] = 0xFF000000u | static_cast<TAlphaColor>(i);
    }
    // A range of 36 in steps of 3 gives 12 bands. Their edges start at the whole number 101 and
    // fall by 3 to 68, but the last edge is 0 and not 65, so the lowest band takes in the quiet
    // levels.
    const TLevelScale scale{101.4, 36.0, 3, palette, 300};
    const Levels a{{98.0f, 101.2f, 20.0f, 95.5f, 70.0f, std::nanf(""), -INFINITY}};
    const Levels b{{0.0f, 68.0f, 97.9f}};
    const TLevelDistribution d = LevelDistribution(scale, {a.span(), b.span()}, {});
    ASSERT_EQ(d.NBands(), 12);
    ASSERT_EQ(d.Edges.size(), 13u);
    EXPECT_EQ(d.Edges[0], 101);
    EXPECT_EQ(d.Edges[1], 98);
    EXPECT_EQ(d.Edges[11], 68);
    EXPECT_EQ(d.Edges[12], 0);
    // 98.0 and 97.9 in (95, 98]; 95.5 too; 101.2 above the top and 0 dB in no band; 20 and 68 in the last.
    EXPECT_EQ(d.Counts[0], 0.0f);
    EXPECT_EQ(d.Counts[1], 3.0f);
    EXPECT_EQ(d.Counts[10], 1.0f); // 70 in (68, 71]
    EXPECT_EQ(d.Counts[11], 2.0f);
    EXPECT_EQ(d.Total, 8); // the NaN and minus-infinity pixels count nowhere
    // Mean and sample deviation (numpy: np.mean, np.std(ddof=1) of the eight levels).
    EXPECT_NEAR(d.Mean, 68.82499980926514, 1e-9);
    EXPECT_NEAR(d.Deviation, 38.87535923789653, 1e-9);
    EXPECT_EQ(d.AverageText, "Average: 68.8 dB");
    EXPECT_EQ(d.PlusDeviation, "Av+Std dev: 107.7 dB");
    EXPECT_EQ(d.MinusDeviation, "Av-Std dev: 29.9 dB");
    // Shares are of the six pixels that fell in a band, not of Total: 3 / 6 is 50 % and 1 / 6 is
    // 16.7 %, where 3 / 8 would be 37.5 %.
    EXPECT_EQ(d.BarLabel(1), "50 %");
    EXPECT_EQ(d.BarLabel(10), "16.7 %");
    // A bar stands in the middle of its band, (101 + 98) / 2 = 99.5.
    EXPECT_DOUBLE_EQ(d.BarX(0), 99.5);
    EXPECT_DOUBLE_EQ(d.AxisMax(), 101);
    // 101 - 36: the axis ends one regular step below 68, although the last band counts down to 0.
    EXPECT_DOUBLE_EQ(d.AxisMin(), 65);
    EXPECT_EQ(d.Colors[0], palette[0]);
    EXPECT_EQ(d.Colors[6], palette[150]); // Trunc(6 x 300 / 12)

    // One pixel: deviation 0; nothing counted: hidden with empty texts.
    const Levels one{{80.0f}};
    // The sample deviation divides by n - 1, zero for a lone level, so this case needs its own
    // answer.
    const TLevelDistribution single = LevelDistribution(scale, {one.span()}, {','});
    EXPECT_EQ(single.Deviation, 0.0);
    EXPECT_EQ(single.MinusDeviation, "Av-Std dev: 80,0 dB");
    const Levels none{{std::nanf(""), INFINITY}};
    const TLevelDistribution empty = LevelDistribution(scale, {none.span()}, {});
    EXPECT_FALSE(empty.Visible);
    EXPECT_TRUE(empty.AverageText.empty());

    const TLevelDistribution six = LevelDistribution({100, 24, 6, palette, 300}, {one.span()}, {});
    ASSERT_EQ(six.NBands(), 4);
    // The third band runs from 100 - 2 x 6 = 88 down to 82, with its middle at 85.
    EXPECT_DOUBLE_EQ(six.BarX(2), 88 - 3);
    // For a first argument of 1 the step changes between 999 and 1000; for 3 it is already 1 at
    // 500.
    EXPECT_EQ(BarLabelStep(1, 999), 2);
    EXPECT_EQ(BarLabelStep(1, 1000), 1);
    EXPECT_EQ(BarLabelStep(3, 500), 1);
}

TEST(Ruler, ReadoutInTheUnitAndABarFromTheFirstPoint) {
    // The differences are 3, 4 and -12, and 9 + 16 + 144 = 169 gives a distance of exactly 13.
    const TPoint3D first(1, -2, 3), second(4, 2, -9);
    const TRulerTexts m = RulerTexts(first, second, 1.0, "m", {});
    EXPECT_EQ(m.Dist, " Dist:  13.00 m  ");
    EXPECT_EQ(m.DX, "   dX:  3.00 m  ");
    EXPECT_EQ(m.DY, "   dY:  12.00 m  "); // the scene's Z
    EXPECT_EQ(m.DZ, "   dZ:  4.00 m  ");  // the scene's vertical Y
    // Swapping the points flips the sign of each difference, yet the text stays: the read-out
    // shows magnitudes.
    EXPECT_EQ(RulerTexts(second, first, 1.0, "m", {}).DZ, m.DZ);
    const TRulerTexts ft = RulerTexts(first, second, 3.2808398950131235, "ft", {','});
    EXPECT_EQ(ft.Dist, " Dist:  42,65 ft  ");

    // The bar starts at the first point and its far end lies on the second.
    for (const TPoint3D& to : {second, TPoint3D(1, -2, 8), TPoint3D(-3, -2, 3), TPoint3D(1, 5, 3)}) {
        const TRulerBar bar = RulerBarBetween(first, to);
        ASSERT_TRUE(bar.Visible);
        // Position, rotation centre and angle only mean something together, so they go through a
        // real node's transform instead of being compared one by one.
        TControl3D node(nullptr);
        node.SetPosition(bar.Position);
        node.SetRotationCenter(bar.RotationCenter);
        node.SetRotationAngle(bar.RotationAngle);
        const TPoint3D start = node.LocalToAbsolute3D({-bar.Width / 2, 0, 0});
        const TPoint3D end = node.LocalToAbsolute3D({bar.Width / 2, 0, 0});
        EXPECT_NEAR(start.X, first.X, 1e-4);
        EXPECT_NEAR(start.Y, first.Y, 1e-4);
        EXPECT_NEAR(start.Z, first.Z, 1e-4);
        EXPECT_NEAR(end.X, to.X, 1e-4);
        EXPECT_NEAR(end.Y, to.Y, 1e-4);
        EXPECT_NEAR(end.Z, to.Z, 1e-4);
    }
    // Back on the first point: no bar, zeros, nothing that is not a number.
    EXPECT_FALSE(RulerBarBetween(first, first).Visible);
    // Half a thousandth apart still counts as the same point.
    EXPECT_FALSE(RulerBarBetween(first, TPoint3D(1.0005f, -2, 3)).Visible);
    EXPECT_EQ(RulerTexts(first, first, 1.0, "m", {}).Dist, " Dist:  0.00 m  ");
}

TEST(Screenshot, ProposedNameFileAndCaption) {
    // The slash of "1/3" becomes a hyphen, as it would otherwise split the file name into a
    // directory and a file.
    EXPECT_EQ(ScreenshotProposedName("Hall", "1000 Hz", "1/3 Octave", TViewType::qzaThreeDView),
              "Hall @ 1000 Hz 1-3 Octave 3D");
    const struct {
        const char* chosen;
        const char* written;
    } files[] = {
        {"/x/Hall @ 1000 Hz 1-3 Octave 3D", "/x/Hall @ 1000 Hz 1-3 Octave 3D.jpeg"},
        {"/x/Hall 2.0 @ 1000 Hz FullBand Top", "/x/Hall 2.0 @ 1000 Hz FullBand Top.jpeg"},
        {"/x/shot.jpeg", "/x/shot.jpeg"},
        {"/x/shot.JPG", "/x/shot.JPG"},
        {"/x/shot.png", "/x/shot.png.jpeg"},
    };
    // A dot inside the name, as in "Hall 2.0", must not be taken for the start of an extension, or
    // the rest would be lost. A JPEG ending is kept in either case, and another ending gets .jpeg
    // added after it.
    for (const auto& c : files) {
        EXPECT_EQ(ScreenshotFileName(c.chosen).string(), c.written);
    }
    EXPECT_EQ(ScreenshotCaption(TViewType::qzaSideView, "FullBand", "1000 Hz"),
              "View: Side    |  Bandwidth: FullBand  |  Center Frequency: 1000 Hz");
    EXPECT_EQ(ScreenshotCaption(TViewType::qzaFrontView, "1 Octave", "63 Hz").substr(0, 12), "View: Front ");
}

} // namespace
} // namespace vendrel
