/*
 * Checks how settings pass between an ini store and a TAppSettings: the keys a first start
 * creates, the limits applied while reading, and what a closing run leaves for the next start. The
 * tests work on TMemIniFile objects in memory, filled by CreateSettingsIni, by
 * WriteClosingSettings or by hand, and then read through ReadSettings. Reading is not passive,
 * since it can also change the store it reads from. The locale test additionally switches the C
 * locale of the process and passes the file on as text between two stores.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/core/mem_ini_file.h"
#include "tests/platform/core/kept_locale.h"

namespace vendrel {
namespace {

// The comparison is exact in both directions, so a key added to or dropped from CreateSettingsIni
// fails here until the expected table is changed with it.
TEST(Settings, FirstStartWritesExactlyTheCreatedKeys) {
    TMemIniFile ini;
    TSettingsDefaults d;
    d.ProjectFolder = "/home/u/Documents/Vendrel Projects";
    d.MaxMemPercent = 0.8;
    CreateSettingsIni(ini, d);
    std::set<std::string> mainKeys = {"WindowState", "Width", "Height", "TabIndex", "LastPath", "Language"};
    // The recent-project keys count from 1, so the set gains MRUPath1 to MRUPath10 and no
    // MRUPath0.
    for (int i = 1; i <= 10; ++i) {
        mainKeys.insert("MRUPath" + std::to_string(i));
    }
    // GlobalMoveInc, GlobalRotInc, Temperature, RelHumidity and AirLoss are deliberately not
    // listed: a first start must leave them out, and reading supplies their defaults.
    const std::map<std::string, std::set<std::string>> expected = {
        {"MainForm", mainKeys},
        {"Panels", {"ViewTools", "ViewSPLBar", "ViewConfig"}},
        {"Options",
         {"Mode",
          "RenderQuality",
          "ContinuousRender",
          "MappingColors",
          "ColorSteps",
          "SPLSummationType",
          "MinAllowedOnMaxSPL",
          "InterferencesUpTo",
          "SPLNormalized",
          "ShowShortCuts",
          "ShowThrowLines",
          "ShowVenueFloor",
          "ShowZoneEdges",
          "ShowAxisNumbers",
          "CameraOnSelection",
          "MaxMemPercent",
          "DefaultFreqBands",
          "BackSceneColor",
          "ZoneCreationColor",
          "OpacityGrid",
          "HidePhaseLowThreshold",
          "PhaseLowThreshold",
          "SmoothMag",
          "MagResoPoints",
          "MicSize",
          "CoverageLinesLength",
          "InstersecObjListening",
          "MetricSystem",
          "CalcMicOnMouseMove",
          "MagneticObjects"}},
        {"Venue", {"DefaultLength", "DefaultHeight", "DefaultDepth"}},
    };
    // Collecting into sets drops the order of keys, so only their presence counts here; the order
    // of the sections is checked separately below.
    std::map<std::string, std::set<std::string>> actual;
    for (const std::string& s : ini.Sections()) {
        const auto keys = ini.Keys(s);
        actual[s] = std::set<std::string>(keys.begin(), keys.end());
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"MainForm", "Panels", "Options", "Venue"}));
    // These compare the stored text rather than a parsed value, which pins the notation: a boolean
    // as "0", and the 0.8 given in the defaults with a point and no extra digits.
    EXPECT_EQ(ini.ReadString("Options", "BackSceneColor", ""), "-15329255");
    EXPECT_EQ(ini.ReadString("Options", "ContinuousRender", ""), "0");
    EXPECT_EQ(ini.ReadString("Options", "MaxMemPercent", ""), "0.8");
    // Absent at first start, read as 2.
    const TAppSettings s = ReadSettings(ini, "", "en", 9);
    EXPECT_EQ(s.GlobalMoveInc, 2);
    EXPECT_EQ(s.GlobalRotInc, 2);
    EXPECT_EQ(s.Width, 1000);
    EXPECT_EQ(s.TabIndex, 1);
    EXPECT_EQ(s.RenderQualityTag(), 1);
}

// Numbers outside a range go to its nearest end, while text that is no number gives the default:
// Temperature "500" reads as 400 but "warm" as 25. WindowState is not clamped that way: 7 becomes
// 0, not 2.
TEST(Settings, EveryValueIsLimitedAsItIsRead) {
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
        // Returning double lets integer and decimal settings share one table.
        std::function<double(const TAppSettings&)> value;
        double expected;
    };
    // The upper limit of TabIndex goes with the last argument of ReadSettings: with 9 passed
    // below, a stored 40 reads as 8, the last index of nine.
    const Case cases[] = {
        {"MainForm", "Width", "300", [](const TAppSettings& s) { return s.Width; }, 550},
        {"MainForm", "Height", "-5", [](const TAppSettings& s) { return s.Height; }, 400},
        {"MainForm", "WindowState", "1", [](const TAppSettings& s) { return s.WindowState; }, 0},
        {"MainForm", "WindowState", "7", [](const TAppSettings& s) { return s.WindowState; }, 0},
        {"MainForm", "WindowState", "2", [](const TAppSettings& s) { return s.WindowState; }, 2},
        {"MainForm", "TabIndex", "40", [](const TAppSettings& s) { return s.TabIndex; }, 8},
        {"MainForm", "TabIndex", "-3", [](const TAppSettings& s) { return s.TabIndex; }, 0},
        {"Options", "MappingColors", "7", [](const TAppSettings& s) { return s.MappingColors; }, 4},
        {"Options", "MappingColors", "-1", [](const TAppSettings& s) { return s.MappingColors; }, 0},
        {"Options", "ColorSteps", "9", [](const TAppSettings& s) { return s.ColorSteps; }, 3},
        {"Options", "SPLSummationType", "2", [](const TAppSettings& s) { return s.SPLSummationType; }, 1},
        {"Options", "MinAllowedOnMaxSPL", "20", [](const TAppSettings& s) { return s.MinAllowedOnMaxSPL; },
         60},
        {"Options", "DefaultFreqBands", "11", [](const TAppSettings& s) { return s.DefaultFreqBands; }, 5},
        {"Options", "OpacityGrid", "1.7", [](const TAppSettings& s) { return s.OpacityGrid; }, 1},
        {"Options", "OpacityGrid", "abc", [](const TAppSettings& s) { return s.OpacityGrid; }, 0.2},
        {"Options", "GlobalMoveInc", "4", [](const TAppSettings& s) { return s.GlobalMoveInc; }, 3},
        {"Options", "GlobalRotInc", "-1", [](const TAppSettings& s) { return s.GlobalRotInc; }, 0},
        {"Options", "PhaseLowThreshold", "300", [](const TAppSettings& s) { return s.PhaseLowThreshold; },
         99},
        {"Options", "SmoothMag", "12", [](const TAppSettings& s) { return s.SmoothMag; }, 6},
        {"Options", "MagResoPoints", "5", [](const TAppSettings& s) { return s.MagResoPoints; }, 2},
        {"Options", "MicSize", "4", [](const TAppSettings& s) { return s.MicSize; }, 1},
        {"Options", "CoverageLinesLength", "0", [](const TAppSettings& s) { return s.CoverageLinesLength; },
         0.1},
        {"Options", "Temperature", "500", [](const TAppSettings& s) { return s.Temperature; }, 400},
        {"Options", "Temperature", "-80", [](const TAppSettings& s) { return s.Temperature; }, -50},
        {"Options", "Temperature", "warm", [](const TAppSettings& s) { return s.Temperature; }, 25},
        {"Options", "RelHumidity", "0", [](const TAppSettings& s) { return s.RelHumidity; }, 1},
        {"Options", "RelHumidity", "250", [](const TAppSettings& s) { return s.RelHumidity; }, 100},
    };
    for (const Case& c : cases) {
        // A new store for each case keeps one stored value from affecting the next, which matters
        // for keys listed more than once.
        TMemIniFile ini;
        // Stored as a string so that malformed text such as "abc" reaches the reader unchanged.
        ini.WriteString(c.section, c.key, c.stored);
        EXPECT_DOUBLE_EQ(c.value(ReadSettings(ini, "", "en", 9)), c.expected) << c.key << "=" << c.stored;
    }
}

TEST(Settings, RenderQualityAndModeReadAsTheirControlsTakeThem) {
    // Pairs of stored text and resulting tag: 0 and -1 both give 1, 3 and 4 are kept, and 5 gives
    // 0.
    const std::pair<const char*, int32_t> qualities[] = {{"0", 1}, {"-1", 1}, {"3", 3}, {"4", 4}, {"5", 0}};
    for (const auto& [stored, tag] : qualities) {
        TMemIniFile ini;
        ini.WriteString("Options", "RenderQuality", stored);
        EXPECT_EQ(ReadSettings(ini, "", "en", 9).RenderQualityTag(), tag) << stored;
    }
    TMemIniFile ini;
    ini.WriteString("Options", "Mode", "Developer");
    EXPECT_TRUE(ReadSettings(ini, "", "en", 9).IsDeveloperMode());
    // The mode is matched with its case, so the lower-case spelling does not turn developer mode
    // on.
    ini.WriteString("Options", "Mode", "developer");
    EXPECT_FALSE(ReadSettings(ini, "", "en", 9).IsDeveloperMode());
}

TEST(Settings, ReadingSetsTheMetricSystemAgainAndPlainValuesGoBackLimited) {
    TMemIniFile ini;
    ini.WriteBool("Options", "MetricSystem", false);
    ini.WriteInteger("Options", "MappingColors", 7);
    const TAppSettings s = ReadSettings(ini, "/p", "de", 9);
    EXPECT_FALSE(s.MetricSystem);
    // The settings returned keep the stored false, yet the store itself now holds true. The
    // fallback passed is false, so true can only come from the store.
    EXPECT_TRUE(ini.ReadBool("Options", "MetricSystem", false));
    // The store holds neither LastPath nor Language, so the values passed to ReadSettings are
    // used.
    EXPECT_EQ(s.LastPath, "/p");
    EXPECT_EQ(s.Language, "de");
    WriteBackPlainValues(ini, s);
    // The stored 7 was limited to 4 on reading, and that is what goes back. The fallback -9 would
    // show a missing key.
    EXPECT_EQ(ini.ReadInteger("Options", "MappingColors", -9), 4);
    // A value the file did not hold stays absent.
    EXPECT_FALSE(ini.ValueExists("Options", "GlobalMoveInc"));
}

// The air the maps are computed in, and whether they include its absorption, are kept between runs: a
// file of an earlier version, without them, reads as the medium's own air (25 degrees, 50 %, absorption
// included); a temperature set in Fahrenheit, a fraction of a
// degree Celsius, reads back as the very same number, so the maps after a new start are those before.
TEST(Settings, TheAirIsKeptExactlyAndAnOlderFileReadsAsTheMediumsDefaults) {
    TMemIniFile older;
    const TAppSettings defaults = ReadSettings(older, "", "en", 9);
    EXPECT_EQ(defaults.Temperature, 25.0);
    EXPECT_EQ(defaults.RelHumidity, 50);
    EXPECT_TRUE(defaults.AirLoss);

    // A run that keeps the medium's air writes none.
    TMemIniFile ini;
    WriteClosingSettings(ini, defaults, "/p");
    EXPECT_FALSE(ini.ValueExists("Options", "Temperature"));
    EXPECT_FALSE(ini.ValueExists("Options", "RelHumidity"));
    EXPECT_FALSE(ini.ValueExists("Options", "AirLoss"));

    TAppSettings s;
    // 70 degrees Firenheit is 38 * 5 / 9 = 21.111... Celsius, which has no finite decimal form, so
    // writing it with too few digits would fail the exact comparison below.
    s.Temperature = (70.0 - 32.0) * 5.0 / 9.0;
    s.RelHumidity = 55;
    s.AirLoss = false;
    WriteClosingSettings(ini, s, "/p");
    const TAppSettings read = ReadSettings(ini, "", "en", 9);
    EXPECT_EQ(read.Temperature, s.Temperature);
    EXPECT_EQ(read.RelHumidity, 55);
    EXPECT_FALSE(read.AirLoss);
    // Set back to the medium's air, which the file then holds.
    WriteClosingSettings(ini, defaults, "/p");
    // Leaving out default air, as on the fresh store above, would here let the earlier 21.111...,
    // 55 and false be read back.
    EXPECT_EQ(ReadSettings(ini, "", "en", 9).Temperature, 25.0);
    EXPECT_EQ(ReadSettings(ini, "", "en", 9).RelHumidity, 50);
    EXPECT_TRUE(ReadSettings(ini, "", "en", 9).AirLoss);
}

// Every decimal setting a run closes with is there at the next start, whichever locale wrote the file
// and whichever reads it: the file keeps the writer's notation ("0,72" under a comma locale), and the
// process's own C locale, which the toolkit sets to the user's, changes nothing.
TEST(Settings, DecimalSettingsReadBackAcrossLocales) {
    const testing::KeptLocale kept;
    // Without this locale the whole test is skipped, including the rounds that write under "C".
    if (!kept.Use("de_DE.UTF-8")) {
        GTEST_SKIP() << "German locale not installed";
    }
    TAppSettings closing;
    closing.OpacityGrid = 0.72;
    closing.MicSize = 0.3;
    closing.CoverageLinesLength = 1.5;
    closing.Temperature = (70.0 - 32.0) * 5.0 / 9.0;
    // At least one side of each round uses the comma locale: comma file read under "C", point file
    // read under German, and German on both sides.
    const struct {
        const char* writer;
        char separator;
        const char* reader;
    } rounds[] = {{"de_DE.UTF-8", ',', "C"}, {"C", '.', "de_DE.UTF-8"}, {"de_DE.UTF-8", ',', "de_DE.UTF-8"}};
    for (const auto& r : rounds) {
        SCOPED_TRACE(std::string(r.writer) + " writes, " + r.reader + " reads");
        ASSERT_TRUE(kept.Use(r.writer));
        TMemIniFile written;
        // The store's separator is set apart from the C locale, so both have to be switched to
        // imitate a writer.
        written.FormatSettings.DecimalSeparator = r.separator;
        TSettingsDefaults first;
        first.MaxMemPercent = 0.8;
        // The first-start keys are created before closing, so closing writes over an existing
        // file, and MaxMemPercent is there for the last check.
        CreateSettingsIni(written, first);
        // The comma in the path must survive: accepting decimal commas may not alter ordinary
        // text.
        WriteClosingSettings(written, closing, "/home/u/Vendrel Projects, 2024");
        // Written directly, so the check of OpacityGrid below does not depend on
        // WriteClosingSettings storing it.
        written.WriteFloat("Options", "OpacityGrid", closing.OpacityGrid);
        EXPECT_EQ(written.ReadString("Options", "CoverageLinesLength", ""),
                  std::string("1") + r.separator + "5");

        ASSERT_TRUE(kept.Use(r.reader));
        // Only the text crosses over. The reading store is not told the writer's separator, so it
        // has to cope with either notation.
        TMemIniFile read;
        read.SetText(written.Text());
        const TAppSettings s = ReadSettings(read, "", "en", 9);
        EXPECT_EQ(s.OpacityGrid, closing.OpacityGrid);
        EXPECT_EQ(s.MicSize, closing.MicSize);
        EXPECT_EQ(s.CoverageLinesLength, closing.CoverageLinesLength);
        EXPECT_EQ(s.Temperature, closing.Temperature);
        EXPECT_EQ(s.LastPath, "/home/u/Vendrel Projects, 2024");
        // Read from the store itself with fallback 0, so a value that failed to parse could not
        // pass as 0.8.
        EXPECT_EQ(read.ReadFloat("Options", "MaxMemPercent", 0), 0.8);
    }
}

} // namespace
} // namespace vendrel
