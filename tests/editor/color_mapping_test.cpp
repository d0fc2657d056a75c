#include "editor/prediction/color_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "editor/prediction/level_distribution.h"
#include "editor/prediction/palettes.h"
#include "platform/core/mem_ini_file.h"
#include "render_fixture.h"

namespace vendrel {
namespace {

using testing::EditorFixture;
using testing::RenderFixture;

TEST(Palettes, EveryRampRunsThroughItsStopsWithLinearChannelsBetween) {
    for (const char* name :
         {"MapVendrel", "MapVendrelComp", "MapFire", "MapWideFire", "MapRedBlue", "MapAltern"}) {
        SCOPED_TRACE(name);
        TBitmap palette;
        LoadPaletteBitmap(palette, name);
        ASSERT_EQ(palette.Width(), 1);
        ASSERT_EQ(palette.Height(), kPaletteEntries);
        const auto& stops = PaletteStops(name);
        for (const TPaletteStop& s : stops) {
            EXPECT_EQ(palette.Pixel(0, s.Entry), s.Color) << "stop " << s.Entry;
        }
        // Halfway between the first two stops, each channel is the mean of theirs (within rounding).
        const TPaletteStop a = stops[0], b = stops[1];
        if (b.Entry - a.Entry >= 2 && (b.Entry - a.Entry) % 2 == 0) {
            const TAlphaColor mid = palette.Pixel(0, (a.Entry + b.Entry) / 2);
            EXPECT_NEAR(RedOf(mid), (RedOf(a.Color) + RedOf(b.Color)) / 2.0, 0.5);
            EXPECT_NEAR(GreenOf(mid), (GreenOf(a.Color) + GreenOf(b.Color)) / 2.0, 0.5);
            EXPECT_NEAR(BlueOf(mid), (BlueOf(a.Color) + BlueOf(b.Color)) / 2.0, 0.5);
        }
        EXPECT_EQ(AlphaOf(palette.Pixel(0, 150)), 255);
    }
    TBitmap untouched(2, 2, TAlphaColors::Red);
    EXPECT_THROW(LoadPaletteBitmap(untouched, "MapNone"), std::invalid_argument);
    EXPECT_EQ(untouched.Width(), 2);
}

TEST(Palettes, LevelsTakeTheRoundedEntryWithinThePaletteWhateverTheirValue) {
    const double k = 300.0 / 36.0; // range 36 dB
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double level;
        int32_t entry;
    } cases[] = {
        {110, 0},    {92, 150}, {70, 299},     {115, 0},   {std::nan(""), 299},
        {-inf, 299}, {inf, 0},  {-1e300, 299}, {1e300, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PaletteIndexOf(c.level, 110, k, 300), c.entry) << "level " << c.level;
    }
    // Ties go to the even entry (one entry a dB).
    for (const auto& [level, entry] : {std::pair{109.5, 0}, {108.5, 2}, {107.5, 2}, {110 - 298.5, 298}}) {
        EXPECT_EQ(PaletteIndexOf(level, 110, 1.0, 300), entry) << "level " << level;
    }
    // A span of no width gives a product that is not a number for every value at the maximum.
    EXPECT_EQ(PaletteIndexOf(5, 5, inf, 300), 299);
}

TEST(Palettes, StepsGiveEachEntryTheColourOfItsStepsFirstEntry) {
    for (int i = 0; i < 300; ++i) { // 3 dB steps over 36 dB: 25 entries a step
        EXPECT_EQ(SteppedPaletteEntry(i, 300, 36, 3), i / 25 * 25) << i;
    }
    EXPECT_EQ(SteppedPaletteEntry(9, 300, 36, 1), 8);
    EXPECT_EQ(SteppedPaletteEntry(299, 300, 36, 0), 299);
    // Step s of StepsdB over RangedB starts at s x StepsdB x 300 / RangedB entries: its entries are the
    // whole ones from there to the next step's start, each in the colour of the entry that start falls in,
    // also where the start is whole (entry 125 of 1 dB steps over 36 dB, entry 250 of 3 dB steps over
    // 54 dB).
    for (const int range : {6, 12, 18, 24, 30, 36, 42, 48, 54}) {
        for (const int steps : {1, 3, 6}) {
            for (int s = 0; s * steps < range; ++s) {
                const int start = s * steps * 300, end = (s + 1) * steps * 300; // entries x range
                for (int i = (start + range - 1) / range; i < std::min((end + range - 1) / range, 300); ++i) {
                    ASSERT_EQ(SteppedPaletteEntry(i, 300, range, steps), start / range)
                        << "entry " << i << ", " << steps << " dB steps over " << range << " dB";
                }
            }
        }
    }
}

TEST(Palettes, RangeAndMaximumAreLimitedAsTheirBoxesLimitThem) {
    const struct {
        double in, range;
    } ranges[] = {{20, 18}, {15, 12}, {21, 24}, {36, 36}, {0, 6}, {-40, 6}, {100, 54}, {1e308, 54}};
    for (const auto& c : ranges) {
        EXPECT_EQ(ValidRangedB(c.in), c.range) << c.in;
    }
    EXPECT_EQ(ValidRangedB(std::nan(""), 30), 30);
    EXPECT_EQ(ValidMaxdB(0), 6);
    EXPECT_EQ(ValidMaxdB(250), 200);
    EXPECT_EQ(ValidMaxdB(104.5), 104);
    EXPECT_EQ(ValidMaxdB(std::numeric_limits<double>::infinity(), 6, 90), 90);
}

TEST(ColorMapping, StepsRangeAndPaletteReachTheColoursAndTheSettings) {
    EditorFixture f;
    TMemIniFile ini;
    f.editor->Links.SettingsIni = &ini;
    TColorMapping& c = f.editor->Colors;
    c.PaletteItemClick(2);
    EXPECT_TRUE(c.WideFireItem.Checked());
    EXPECT_FALSE(c.VendrelItem.Checked());
    EXPECT_EQ(ini.ReadInteger("Options", "MappingColors", -1), 2);

    c.ColorStepsComboBox.UserSelect(2); // "3 dB"
    EXPECT_EQ(c.ColorMapStepsdB, 3);
    EXPECT_EQ(ini.ReadInteger("Options", "ColorSteps", -1), 2);
    TBitmap raw;
    LoadPaletteBitmap(raw, "MapWideFire");
    const auto& colours = f.project->MappingColors();
    ASSERT_EQ(colours.size(), 300u);
    for (int i : {0, 24, 25, 49, 50, 299}) {
        EXPECT_EQ(colours[static_cast<size_t>(i)], raw.Pixel(0, i / 25 * 25)) << i;
        EXPECT_EQ(c.ColorPaletteBMP.Pixel(0, i), colours[static_cast<size_t>(i)]);
    }

    // Typed ranges are rounded to multiples of 6, halves to even, and reach the project.
    for (const auto& [typed, kept] : {std::pair{20.0, 18.0}, {15.0, 12.0}, {21.0, 24.0}}) {
        c.SPLRangeBox.SetValue(typed);
        EXPECT_EQ(c.SPLRangeBox.Value(), kept);
        EXPECT_EQ(f.project->RangedBSPL(), kept);
    }
    // 24 dB in 3 dB steps: 8 steps of 37.5 entries.
    EXPECT_EQ(colours[37], raw.Pixel(0, 0));
    EXPECT_EQ(colours[38], raw.Pixel(0, 37));
}

// Each bar of the level distribution shows the colour the map bar's scale shows at the top of its band,
// inside the band, for every palette, range, colour step and band width: in a stepped palette the colour
// of the step that holds the band's first decibel (a pixel there is painted in it), in a continuous one
// the first entry at or below the band's top.
TEST(ColorMapping, EachDistributionBarHasTheColourOfItsBandInTheScale) {
    EditorFixture f;
    TColorMapping& c = f.editor->Colors;
    const std::vector<float> level{100.0f};
    constexpr int kStepsOfItem[] = {0, 1, 3, 6}; // "None", "1 dB", "3 dB", "6 dB"
    for (int palette = 0; palette < 5; ++palette) {
        TBitmap raw;
        LoadPaletteBitmap(raw, TColorMapping::PaletteNameOf(palette));
        c.PaletteItemClick(palette);
        for (const int range : {6, 12, 18, 24, 30, 36, 42, 48, 54}) {
            c.SPLRangeBox.SetValue(range);
            for (int stepsItem = 0; stepsItem < 4; ++stepsItem) {
                c.ColorStepsComboBox.UserSelect(stepsItem);
                const int steps = c.ColorMapStepsdB;
                ASSERT_EQ(steps, kStepsOfItem[stepsItem]);
                const std::vector<TAlphaColor>& colours = f.project->MappingColors();
                for (const int width : {1, 3, 6}) {
                    const TLevelDistribution d = LevelDistribution(
                        {110, static_cast<double>(range), width, colours, 300}, {level}, {});
                    ASSERT_EQ(d.NBands(), range / width);
                    for (int k = 0; k < d.NBands(); ++k) {
                        const int top = k * width; // dB under the maximum
                        const int entry =
                            steps == 0 ? (top * 300 + range - 1) / range : top / steps * steps * 300 / range;
                        const std::string where = std::string(TColorMapping::PaletteNameOf(palette)) + ", " +
                                                  std::to_string(range) + " dB in steps of " +
                                                  std::to_string(steps) + ", " + std::to_string(width) +
                                                  " dB bands: bar " + std::to_string(k);
                        ASSERT_EQ(d.Colors[static_cast<size_t>(k)], raw.Pixel(0, entry)) << where;
                        if (steps >
                            0) { // a pixel half a decibel into the band is painted in the bar's colour
                            const int32_t painted = PaletteIndexOf(110 - top - 0.5, 110, 300.0 / range, 300);
                            ASSERT_EQ(d.Colors[static_cast<size_t>(k)], colours[static_cast<size_t>(painted)])
                                << where;
                        }
                    }
                }
            }
        }
    }
}

TEST(ColorMapping, StoredScaleAndResolutionAreLimitedWhereTheyEnter) {
    EditorFixture f;
    TColorMapping& c = f.editor->Colors;
    c.SetLevelScale(std::nan(""), 0);
    EXPECT_EQ(f.project->RangedBSPL(), 6);
    EXPECT_EQ(f.project->MaxdBSPL(), 110);
    EXPECT_EQ(c.SPLRangeBox.Value(), 6);
    c.SetLevelScale(1e9, 41);
    EXPECT_EQ(f.project->MaxdBSPL(), 200);
    EXPECT_EQ(f.project->RangedBSPL(), 42);
    EXPECT_EQ(c.MaxdBuEdit.Value(), 200);

    c.PaletteItemClick(0);
    f.project->SetMappingColorsRes(0);
    EXPECT_EQ(f.project->MappingColorsRes(), 300);
    // A palette built over a range the project holds as 0 (a damaged file) divides by no zero.
    f.project->SetRangedBSPL(0);
    EXPECT_NO_THROW(c.ColorStepsComboBox.UserSelect(1));
    EXPECT_EQ(f.project->MappingColors().size(), 300u);
}

} // namespace
} // namespace vendrel
