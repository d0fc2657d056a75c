#include "platform/core/mem_ini_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/platform/core/kept_locale.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MemIniFile, ReadsTypedValuesWithDefaultsForWhatDoesNotRead) {
    TMemIniFile ini;
    ini.SetText("ignored=1\n[Options]\nWidth = 1000\nColor=-15329255\nHex=$FF161819\nOn=1\nOff=0\n"
                "Word=true\nOpacity=0.25\nBad=12x\n; comment\n[options]\nwidth=1200\n");
    EXPECT_EQ(ini.Sections().size(), 1u); // names compare without letter case
    EXPECT_EQ(ini.ReadInteger("OPTIONS", "width", 0), 1200);
    EXPECT_EQ(static_cast<uint32_t>(ini.ReadInteger("Options", "Color", 0)), 0xFF161819u);
    EXPECT_EQ(static_cast<uint32_t>(ini.ReadInteger("Options", "Hex", 0)), 0xFF161819u);
    EXPECT_TRUE(ini.ReadBool("Options", "On", false));
    EXPECT_FALSE(ini.ReadBool("Options", "Off", true));
    EXPECT_TRUE(ini.ReadBool("Options", "Word", true));   // not an integer: the default
    EXPECT_FALSE(ini.ReadBool("Options", "Word", false)); // ...either way
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "Opacity", 0), 0.25);
    EXPECT_EQ(ini.ReadInteger("Options", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Options", "Missing", 7), 7);
    EXPECT_FALSE(ini.ValueExists("Options", "ignored"));
}

// A settings file written by hand or by another system names its sections and keys in capitals, with
// Windows line ends. Under every locale (Turkish ones included, whose small 'I' is no ASCII letter) the
// program's own names find them, and a value written back replaces the one there: one section, one key.
TEST(MemIniFile, NamesInCapitalsAreTheProgramsNamesUnderEveryLocale) {
    const testing::KeptLocale kept;
    const std::string file = "[OPTIONS]\r\nMETRICSYSTEM=0\r\n  INTERFERENCESUPTO = 8000\r\n\r\n"
                             "[MAINFORM]\r\nWIDTH=900\r\nLASTPATH=/home/u/Iğdır\r\n";
    for (const char* name : {"C", "de_DE.UTF-8", "fr_FR.UTF-8", "tr_TR.UTF-8", "tr_TR"}) {
        if (!kept.Use(name)) {
            continue;
        }
        SCOPED_TRACE(name);
        TMemIniFile ini;
        ini.SetText(file);
        EXPECT_TRUE(ini.SectionExists("Options"));
        EXPECT_FALSE(ini.ReadBool("Options", "MetricSystem", true));
        EXPECT_EQ(ini.ReadInteger("Options", "InterferencesUpTo", 4000), 8000);
        EXPECT_EQ(ini.ReadString("MainForm", "LastPath", ""), "/home/u/Iğdır");
        ini.WriteBool("Options", "MetricSystem", true);
        ini.WriteInteger("MainForm", "Width", 1000);
        ini.DeleteKey("Options", "InterferencesUpTo");
        EXPECT_EQ(ini.Text(),
                  "[OPTIONS]\nMETRICSYSTEM=1\n\n[MAINFORM]\nWIDTH=1000\nLASTPATH=/home/u/Iğdır\n\n");
    }
}

TEST(MemIniFile, IntegersOutsideThirtyTwoBitsGiveTheDefault) {
    int32_t v = 0;
    EXPECT_TRUE(TMemIniFile::TryParseInteger("-2147483648", v));
    EXPECT_EQ(v, INT32_MIN);
    EXPECT_FALSE(TMemIniFile::TryParseInteger("2147483648", v));
    EXPECT_FALSE(TMemIniFile::TryParseInteger("", v));
    EXPECT_FALSE(TMemIniFile::TryParseInteger("-", v));
}

TEST(MemIniFile, WritesInTheCLocaleKeepsOrderAndSavesOnlyWhenAsked) {
    const fs::path dir = fs::temp_directory_path() / ("vendrel_ini_test_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "Pref.ini";
    {
        TMemIniFile ini(file.string());
        ini.AutoSave = true;
        ini.WriteInteger("MainForm", "Width", 1000);
        ini.WriteBool("Panels", "ViewTools", true);
        ini.WriteFloat("Options", "OpacityGrid", 0.2);
        ini.WriteInteger("Options", "BackSceneColor", static_cast<int32_t>(0xFF161819u));
        ini.WriteString("MainForm", "LastPath", "/home/u/Vendrel Projects");
    }
    EXPECT_EQ(readFile(file), "[MainForm]\nWidth=1000\nLastPath=/home/u/Vendrel Projects\n\n[Panels]\n"
                              "ViewTools=1\n\n[Options]\nOpacityGrid=0.2\nBackSceneColor=-15329255\n\n");
    TMemIniFile again(file.string());
    EXPECT_EQ(again.ReadString("MainForm", "LastPath", ""), "/home/u/Vendrel Projects");
    again.WriteInteger("MainForm", "Width", 1);
    // Without AutoSave the file keeps its content.
    EXPECT_EQ(TMemIniFile(file.string()).ReadInteger("MainForm", "Width", 0), 1000);
    // A saved file keeps the permissions it was given, and nothing is left beside it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(again.UpdateFile());
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(TMemIniFile(file.string()).ReadInteger("MainForm", "Width", 0), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

// A file holds floats in the notation of the user who wrote it ("0,72" where the decimal separator is
// a comma), and reads back the same values whatever notation and whatever process locale write and
// read it. The process's C locale (which the program's toolkit sets to the user's) plays no part.
TEST(MemIniFile, FloatsReadBackWhateverLocaleWroteAndReadsThem) {
    const testing::KeptLocale kept;
    if (!kept.Use("de_DE.UTF-8")) {
        GTEST_SKIP() << "German locale not installed";
    }
    const double values[] = {0.72, 1.5, -3.25e-5, 1e20, 0.1, (70.0 - 32.0) * 5.0 / 9.0};
    const struct {
        const char* writerLocale;
        char separator;
        const char* readerLocale;
    } rounds[] = {{"de_DE.UTF-8", ',', "C"},
                  {"C", '.', "de_DE.UTF-8"},
                  {"de_DE.UTF-8", '.', "de_DE.UTF-8"},
                  {"C", ',', "C"}};
    for (const auto& r : rounds) {
        SCOPED_TRACE(std::string(r.writerLocale) + " writes with '" + r.separator + "', " + r.readerLocale +
                     " reads");
        ASSERT_TRUE(kept.Use(r.writerLocale));
        TMemIniFile writer;
        writer.FormatSettings.DecimalSeparator = r.separator;
        for (size_t i = 0; i < std::size(values); ++i) {
            writer.WriteFloat("Options", "F" + std::to_string(i), values[i]);
        }
        writer.WriteString("Options", "Exact",
                           TMemIniFile::FormatFloat(values[5], writer.FormatSettings, 17));
        EXPECT_EQ(writer.ReadString("Options", "F0", ""), std::string("0") + r.separator + "72");
        EXPECT_EQ(writer.ReadString("Options", "F3", ""), "1e+20");
        ASSERT_TRUE(kept.Use(r.readerLocale));
        TMemIniFile reader;
        reader.SetText(writer.Text());
        for (size_t i = 0; i < std::size(values); ++i) {
            EXPECT_DOUBLE_EQ(reader.ReadFloat("Options", "F" + std::to_string(i), -1), values[i]) << i;
        }
        EXPECT_EQ(reader.ReadFloat("Options", "Exact", -1), values[5]);
    }
}

// Only a float read takes ',' as the decimal separator: integers, lists and paths read as before, and a
// text with more than one separator is no number.
TEST(MemIniFile, OnlyFloatsReadACommaAsTheirDecimalSeparator) {
    TMemIniFile ini;
    ini.SetText("[S]\nCount=1,5\nPath=/home/u/Projects, old/a,b.V3DPrj\nTwo=1,5,3\nMixed=1.000,5\n"
                "Blank= 2,25 \nSigned=+0,5\nLone=,\n");
    EXPECT_EQ(ini.ReadInteger("S", "Count", 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Count", 0), 1.5);
    EXPECT_EQ(ini.ReadString("S", "Path", ""), "/home/u/Projects, old/a,b.V3DPrj");
    EXPECT_EQ(ini.ReadFloat("S", "Path", -1), -1);
    EXPECT_EQ(ini.ReadFloat("S", "Two", -1), -1);
    EXPECT_EQ(ini.ReadFloat("S", "Mixed", -1), -1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Blank", 0), 2.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Signed", 0), 0.5);
    EXPECT_EQ(ini.ReadFloat("S", "Lone", -1), -1);
}

TEST(MemIniFile, AFailedWriteReportsFalseAndKeepsNothingHalfWritten) {
    TMemIniFile ini("/nonexistent-folder/Pref.ini");
    ini.WriteInteger("A", "B", 1);
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_TRUE(ini.Modified());
}

} // namespace
} // namespace vendrel
