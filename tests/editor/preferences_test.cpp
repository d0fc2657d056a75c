// The preferences as the dialog drives them, without a window: fields read back in the units shown,
// values that only the user's edits commit, the settings written, the project information fitted to
// the project file, the memory labels and the developer tab's reports.

#include "editor/preferences/preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../acoustics/column_fixture.h"
#include "../files/library_fixture.h"
#include "acoustics/beam_design.h"
#include "acoustics/beam_steering.h"
#include "acoustics/source_point.h"
#include "dsp/dsp_space.h"
#include "editor/base/units.h"
#include "editor/preferences/developer_tools.h"
#include "editor_fixture.h"
#include "fake_views.h"
#include "files/library_scan.h"
#include "platform/core/mem_ini_file.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

struct PreferencesFixture : testing::EditorFixture {
    PreferencesFixture() : EditorFixture(50, 10, 20) {
        editor->Links.SettingsIni = &ini;
        prefs = std::make_unique<TPreferences>(editor->PreferencesDeps());
        prefsView.onUnits = [this] { units(prefs->IsMetric()); };
        prefsConnection = TViewConnection<IPreferencesView>(prefs->View, prefsView);
    }
    ~PreferencesFixture() { editor->Links.SettingsIni = nullptr; }

    // The window's unit switch, as far as the fields depend on it.
    void units(bool metric) {
        state().Units = UnitSystemOf(metric);
        prefs->ShowUnits();
    }
    // A user's edit of a field and leaving it.
    void type(TUIText& field, const std::string& text, void (TPreferences::*exit)()) {
        field.SetText(text);
        (prefs.get()->*exit)();
    }

    TMemIniFile ini;
    std::unique_ptr<TPreferences> prefs;
    testing::FakePreferencesView prefsView;
    TViewConnection<IPreferencesView> prefsConnection;
};

TEST(Preferences, GridLimitsAreReadInTheUnitsShownAndShowWhatTheVenueKept) {
    PreferencesFixture f;
    TPreferences& p = *f.prefs;
    f.prefs->MetricRadioButtonChange(false); // imperial
    EXPECT_EQ(p.MaxLengthEdit.Text(), "164");
    EXPECT_EQ(p.GridLimitsTitle.Text(), "Grid Limits [ ft ]");
    struct Case {
        const char* typed;
        int32_t metres;
        const char* shown;
    };
    // A length below the least (2 m, 7 ft) or beyond the most the venue holds takes that limit; a text
    // that is no number leaves the length as it was; one the venue keeps in other whole metres than
    // typed shows them; one with decimals is taken whole; each says why.
    std::vector<std::string> notes;
    p.MaxLengthEdit.OnNote = [&notes](const std::string& Words) { notes.push_back(Words); };
    for (const Case& c : {Case{"abc", 50, "164"}, Case{"100", 30, "98"}, Case{"0", 2, "7"},
                          Case{"99", 30, "98"}, Case{"-20", 2, "7"}, Case{"12.5", 4, "13"},
                          Case{"1.2.5", 4, "13"}, Case{"3", 2, "7"}, Case{"99999", 2000, "6562"}}) {
        f.type(p.MaxLengthEdit, c.typed, &TPreferences::MaxLengthEditExit);
        EXPECT_EQ(f.medium.VenueLength(), c.metres) << c.typed;
        EXPECT_EQ(p.MaxLengthEdit.Text(), c.shown) << c.typed;
    }
    EXPECT_EQ(notes,
              (std::vector<std::string>{"Not changed: \"abc\" is not a number.",
                                        "\"100\" cannot be held here: 98 was taken.",
                                        "\"0\" lies below the smallest value, 7: 7 was taken.",
                                        "\"99\" cannot be held here: 98 was taken.",
                                        "\"-20\" lies below the smallest value, 7: 7 was taken.",
                                        "\"12.5\" has more decimals than the field keeps: 13 was taken.",
                                        "Not changed: \"1.2.5\" is not a number.",
                                        "\"3\" lies below the smallest value, 7: 7 was taken.",
                                        "\"99999\" lies above the largest value, 6562: 6562 was taken."}));
    f.prefs->MetricRadioButtonChange(true);
    EXPECT_EQ(p.MaxLengthEdit.Text(), "2000");
    // Thousands as a German user writes them: one thousand five hundred metres, not 1.5 rounded to 2.
    f.state().FormatSettings = TFormatSettings{',', "."};
    f.type(p.MaxLengthEdit, "1.500", &TPreferences::MaxLengthEditExit);
    EXPECT_EQ(f.medium.VenueLength(), 1500);
    // To a Swiss user '.' separates decimals and ’ groups thousands: the text reads two ways, and the
    // length stays as it was.
    f.state().FormatSettings = TFormatSettings{'.', "\u2019"};
    notes.clear();
    f.type(p.MaxLengthEdit, "1.800", &TPreferences::MaxLengthEditExit);
    EXPECT_EQ(f.medium.VenueLength(), 1500);
    EXPECT_EQ(notes,
              std::vector<std::string>{"Not changed: \"1.800\" reads as 2 or as 1800: type 2 or 1800."});
    f.type(p.MaxHeightVEdit, "500", &TPreferences::MaxHeightVEditExit);
    EXPECT_EQ(f.medium.VenueHeightVer(), 200);
    EXPECT_EQ(p.MaxHeightVEdit.Text(), "200");
    f.type(p.MaxWidthHEdit, "35", &TPreferences::MaxWidthHEditExit);
    EXPECT_EQ(f.medium.VenueWidthHor(), 35);
}

TEST(Preferences, EnvironmentFieldsChangeTheMediumOnlyForANewValue) {
    PreferencesFixture f;
    TPreferences& p = *f.prefs;
    f.medium.SetTempCelsius(21.0);
    f.prefs->MetricRadioButtonChange(false);
    EXPECT_EQ(p.TempBox.Text(), "70"); // 69.8 F
    EXPECT_EQ(p.TempUnitLabel.Text(), "\u00BA"
                                      "F");
    // Leaving the field as shown keeps 21 C exactly.
    p.TempBoxExit();
    EXPECT_EQ(f.medium.TempCelsius(), 21.0);
    f.type(p.TempBox, "abc", &TPreferences::TempBoxExit);
    EXPECT_EQ(p.TempBox.Text(), "70");
    EXPECT_EQ(f.medium.TempCelsius(), 21.0);
    f.type(p.TempBox, "86", &TPreferences::TempBoxExit);
    EXPECT_DOUBLE_EQ(f.medium.TempCelsius(), 30.0);
    EXPECT_EQ(p.TempBox.Text(), "86");
    // The box holds -50 ... 400 in the unit it shows.
    struct TempCase {
        bool metric;
        const char* typed;
        double celsius;
        const char* shown;
    };
    for (const TempCase& c :
         {TempCase{false, "1000", 204.44444444444446, "400"},
          TempCase{false, "-60", -45.555555555555557, "-50"}, TempCase{true, "401", 400, "400"},
          TempCase{true, "-51", -50, "-50"}, TempCase{true, "-7", -7, "-7"}}) {
        f.prefs->MetricRadioButtonChange(c.metric);
        f.type(p.TempBox, c.typed, &TPreferences::TempBoxExit);
        EXPECT_NEAR(f.medium.TempCelsius(), c.celsius, 1e-9) << c.typed;
        EXPECT_EQ(p.TempBox.Text(), c.shown) << c.typed;
    }

    f.medium.SetRelHumid(50);
    p.ShowEnvironment();
    for (const auto& [typed, kept] :
         std::vector<std::pair<std::string, int>>{{"abc", 50}, {"0", 1}, {"150", 100}, {"35", 35}}) {
        f.type(p.HumidityBox, typed, &TPreferences::HumidityBoxExit);
        EXPECT_EQ(f.medium.RelHumid(), kept) << typed;
        EXPECT_EQ(p.HumidityBox.Text(), std::to_string(kept)) << typed;
    }
}

// Colder air asks a steered beam for more samples of delay along the same paths: a temperature at
// which some beam's filters could no longer give its delays is refused with a message and the field
// shows the temperature kept; one they can give designs the beams again for the new air. (16 sources
// 0.1 m apart at 35 degrees need 119 samples at 25 C, 125 at 0 C and 132 at -30 C; 255 taps hold 127.)
TEST(Preferences, ATemperatureASteeredBeamsFiltersCannotFollowIsRefused) {
    PreferencesFixture f;
    TPreferences& p = *f.prefs;
    auto model = testing::ColumnModel(f.medium, *f.project, 8, 0.1, 255);
    f.project->AddBeamSteering(std::make_unique<TBeamContainer>(&f.medium, f.project.get(), model.get(),
                                                                TCabPlacement::qzaVertical));
    TBeamContainer& column = *f.project->Beams().back();
    column.SetNumberID(1);
    column.SetQuantityV(2);
    TSingleBeam& beam = *column.AddSingleBeam();
    beam.SetAngle(35.0f);
    ASSERT_EQ(f.medium.TempCelsius(), 25.0);
    p.ShowEnvironment();
    const std::vector<double> before = beam.pSourcePoints().back()->BeamFIRResponsePh();

    f.type(p.TempBox, "-30", &TPreferences::TempBoxExit);
    EXPECT_EQ(f.medium.TempCelsius(), 25.0);
    EXPECT_EQ(p.TempBox.Text(), "25");
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    const std::string& text = f.boxes.shown.back().text;
    EXPECT_EQ(text.rfind("At -30 C, Beam Steering 1, beam 1: ", 0), 0u) << text;
    EXPECT_NE(text.find("up to 132 samples"), std::string::npos) << text;
    EXPECT_NE(text.find("The temperature stays at 25 C"), std::string::npos) << text;
    EXPECT_EQ(beam.pSourcePoints().back()->BeamFIRResponsePh(), before);

    f.type(p.TempBox, "0", &TPreferences::TempBoxExit);
    EXPECT_EQ(f.medium.TempCelsius(), 0.0);
    EXPECT_EQ(f.boxes.shown.size(), 1u);
    // The last source is delayed as the new air asks, at 1 kHz as at every frequency of the grid.
    const TDSPSpace& grid = *beam.DSPSpace();
    const auto k = static_cast<size_t>(std::lower_bound(grid.FreqDraw.begin(), grid.FreqDraw.end(), 1000) -
                                       grid.FreqDraw.begin());
    const int32_t D =
        SteeringDelays(35.0f, 16, 0.1f, f.medium.SpeedOfSound(), grid.SecondsPerSample()).back();
    EXPECT_EQ(D, -125);
    const double expected = -2 * 3.141592653589793 * grid.FreqDraw[k] * D / grid.iSampleRate();
    EXPECT_NEAR(
        std::remainder(beam.pSourcePoints().back()->BeamFIRResponsePh()[k] - expected, 2 * 3.141592653589793),
        0.0, 0.05);
    f.project->RemoveBeamSteering(&column);
}

TEST(Preferences, MappingChoicesReachTheProjectAndTheSettings) {
    PreferencesFixture f;
    TPreferences& p = *f.prefs;
    p.EnergyRB.Click();
    EXPECT_EQ(f.project->PressureSumType(), TPressureSumType::qzaEnergySum);
    EXPECT_EQ(f.ini.ReadInteger("Options", "SPLSummationType", -1), 1);
    EXPECT_TRUE(p.EnergyRB.Checked());
    EXPECT_FALSE(p.ComplexSumRB.Checked());
    EXPECT_EQ(p.Current().SPLSummationType, 1);
    p.ComplexSumRB.Click();
    EXPECT_EQ(f.project->PressureSumType(), TPressureSumType::qzaComplexSum);
    EXPECT_EQ(f.ini.ReadInteger("Options", "SPLSummationType", -1), 0);

    p.AvoidAliasCheckBox.Click();
    EXPECT_FALSE(f.project->AvoidPhaseAliasing());
    p.OpacityBar.SetValue(0.55);
    EXPECT_DOUBLE_EQ(f.editor->Grid.Opacity(), 0.55);
    EXPECT_DOUBLE_EQ(f.ini.ReadFloat("Options", "OpacityGrid", -1), 0.55);

    // Activation shows the map bar's range as the project holds it, its widest too, and writes nothing
    // back.
    f.editor->Colors.SPLRangeBox.SetValue(54);
    p.FormActivate();
    EXPECT_EQ(p.SPLRangeBox.Value(), 54);
    EXPECT_EQ(f.editor->Colors.SPLRangeBox.Value(), 54);
    EXPECT_EQ(f.project->RangedBSPL(), 54);
    p.SPLRangeBox.SetValue(30);
    EXPECT_EQ(f.editor->Colors.SPLRangeBox.Value(), 30);

    p.ColorMapComboBox.UserSelect(2);
    EXPECT_TRUE(f.editor->Colors.WideFireItem.Checked());
    EXPECT_EQ(f.ini.ReadInteger("Options", "MappingColors", -1), 2);
}

// The dialog stays open beside the map bar and the Options menu: its copies follow every change made
// there, without waiting for the dialog to be activated again.
TEST(Preferences, TheCopiesOfTheMapBarAndOfAirAbsorptionFollowThemWhileTheDialogIsOpen) {
    PreferencesFixture f;
    TPreferences& p = *f.prefs;
    TColorMapping& bar = f.editor->Colors;
    p.FormActivate();
    ASSERT_TRUE(p.AutoScaleCheckBox.Checked());
    ASSERT_TRUE(p.AirCompBox.Checked());

    bar.MaxdBuEdit.SetValue(97);
    EXPECT_EQ(p.MaxdBuEdit.Value(), 97);
    bar.AutoScaleCheckBox.Click();
    EXPECT_FALSE(f.project->SPLNormalized());
    EXPECT_FALSE(p.AutoScaleCheckBox.Checked());
    bar.SPLRangeBox.SetValue(24);
    EXPECT_EQ(p.SPLRangeBox.Value(), 24);
    bar.FireItem.Click();
    EXPECT_EQ(p.ColorMapComboBox.Selected(), "Fire");
    bar.ColorStepsComboBox.UserSelect(3);
    EXPECT_EQ(p.ColorStepsComboBox.Selected(), "6 dB");
    f.editor->Render.AirAbsoptionItem.Click();
    EXPECT_FALSE(f.medium.AirLoss());
    EXPECT_FALSE(p.AirCompBox.Checked());
    // Normalisation switched on again: the bar shows the project's maximum (without maps, the box's
    // least), and so does this box.
    bar.AutoScaleCheckBox.Click();
    EXPECT_TRUE(p.AutoScaleCheckBox.Checked());
    ASSERT_NE(bar.MaxdBuEdit.Value(), 97);
    EXPECT_EQ(p.MaxdBuEdit.Value(), bar.MaxdBuEdit.Value());

    // A maximum typed here below the normalised minimum is raised on the bar; this box shows it too.
    p.MaxdBuEdit.SetValue(50);
    EXPECT_EQ(bar.MaxdBuEdit.Value(), 80);
    EXPECT_EQ(p.MaxdBuEdit.Value(), 80);
    p.MaxdBuEdit.SetValue(50);
    EXPECT_EQ(p.MaxdBuEdit.Value(), 80);
}

TEST(Preferences, ProjectInformationIsFittedToTheProjectFile) {
    PreferencesFixture f;
    TPreferences& p = *f.prefs;
    p.InstallNameEdit.SetText("A thirty character long name!");
    p.CoordinatesEdit.SetText("Jos\u00E9");
    p.CreatedEdit.SetText("\u65E5\u672C");
    p.DescriptionMemo.SetText(std::string(250, 'd'));
    p.FormDeactivate();
    EXPECT_EQ(f.project->InstallationName(), "A thirty character long n");
    EXPECT_EQ(f.project->GPSCoordinates(), "Jos\u00E9");
    EXPECT_EQ(f.project->PRJCreatedBy(), "??");
    EXPECT_EQ(f.project->PRJDescription(), std::string(200, 'd'));
}

TEST(Preferences, SettingsFillTheControlsAndApplyWithoutWritingBack) {
    PreferencesFixture f;
    TPreferences& p = *f.prefs;
    TPreferences::TStored s;
    s.SPLSummationType = 1;
    s.MagResoPoints = 2;
    s.OpacityGrid = 0.7;
    s.CoverageLinesLength = 2.5;
    s.PhaseLowThreshold = 40;
    s.InterferencesUpTo = 1250;
    s.MetricSystem = false;
    p.ReadSettings(s);
    EXPECT_TRUE(f.ini.Sections().empty());
    EXPECT_EQ(f.project->NFreqPointsMicGraph(), 121); // 1/12 octave
    EXPECT_DOUBLE_EQ(f.editor->Grid.Opacity(), 0.7);
    EXPECT_FLOAT_EQ(f.editor->ObjectMouse.CoverageLinesLength, 2.5f);
    EXPECT_EQ(p.FreqsCombo.Selected(), "1250");
    const TPreferences::TStored back = p.Current();
    EXPECT_EQ(back.SPLSummationType, 1);
    EXPECT_EQ(back.MagResoPoints, 2);
    EXPECT_EQ(back.PhaseLowThreshold, 40);
    EXPECT_FALSE(back.MetricSystem);
    EXPECT_FALSE(p.MagResoComboBox.Visible());
    EXPECT_FALSE(p.FreqsCombo.Visible());
}

TEST(Preferences, RemovingALibraryRowAsksAndDeletesOnYes) {
    PreferencesFixture f;
    testing::TempDir dir;
    for (const char* kind : {"Cabinets", "Riggings", "Ornaments", "SoundSystems", "Textures"}) {
        fs::create_directories(dir.path / kind);
    }
    fs::copy_file(testing::SampleLibraryDir() / "Textures" / "Checker.png",
                  dir.path / "Textures" / "Checker.png");
    TModelLibrary library(*f.project, dir.path, "Vendrel");
    library.ReadLibraryFiles();
    f.editor->Links.Library = &library;
    int& changed = f.prefsView.libraryChanged;
    ASSERT_EQ(library.LibraryGrid.size(), 1u);
    f.boxes.answers = {TModalResult::mrNo};
    f.prefs->LibraryRemoveClick(0);
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "Do you want to remove \"Checker.png\" from Library?");
    EXPECT_EQ(f.boxes.shown[0].type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(fs::exists(dir.path / "Textures" / "Checker.png"));
    f.boxes.answers = {TModalResult::mrYes};
    f.prefs->LibraryRemoveClick(0);
    EXPECT_FALSE(fs::exists(dir.path / "Textures" / "Checker.png"));
    EXPECT_TRUE(library.LibraryGrid.empty());
    EXPECT_EQ(changed, 1);
    f.editor->Links.Library = nullptr;
}

TEST(Preferences, MemoryLabelsAndDeveloperReportsShowTheFigures) {
    TMemoryFigures figures;
    figures.ProcessMB = 512.0;
    figures.MemInitialMB = 100.0;
    figures.InstalledMB = 16000.0;
    figures.MaxMemoryToUseMB = 0.15 * 1024.0;
    figures.UsedMB = 4096.0;
    figures.MapsMB = 12.345;
    const TMemoryLabels low = MemoryLabelsOf(figures, '.');
    EXPECT_EQ(low.Available, "0.150 Gb");
    EXPECT_EQ(low.AvailableColor, 0xFFFF6060u);
    EXPECT_EQ(low.Installed, "16.0 Gb");
    EXPECT_EQ(low.Used, "4.000 Gb");
    EXPECT_EQ(low.UsedByApp, "0.500 Gb");
    EXPECT_EQ(low.Maps, "12.35 Mb");
    EXPECT_EQ(low.RealMaps, "Real mem: 412 Mb");
    figures.MaxMemoryToUseMB = -50.0;
    EXPECT_EQ(MemoryLabelsOf(figures, ',').Available, "0,000 Gb");
    figures.MaxMemoryToUseMB = 2048.0;
    EXPECT_EQ(MemoryLabelsOf(figures, '.').AvailableColor, 0xFF7FFF00u);

    testing::EditorFixture f;
    TDeveloperTools tools(f.editor->DeveloperToolsDeps());
    f.project->SetContinuousRender(false);
    tools.GetMappingFlagsButtonClick();
    EXPECT_EQ(tools.Memo.Text(), "ContinuousRender: False\nEventsEnabled: True\nDontSumAllMaps: False\n"
                                 "ForceCalculation: False\nFAllMapsThread.Active: False");
    figures.MapsMB = 12.5;
    figures.ProcessMB = 300.25;
    tools.CalcMemUsedButtonClick(figures);
    const std::string memo = tools.Memo.Text();
    EXPECT_EQ(memo.rfind("Calculo de maps: 12.5 MB\n\nGetMemoryUsage : 300.25 MB\nPixelToMeters : ", 0), 0u)
        << memo;
    EXPECT_NE(memo.find("\n\nMemory install: 16000\nTotal Available: 8192\nAvailable to Use: 2048"),
              std::string::npos)
        << memo;
    tools.SelectLanguage("es");
    EXPECT_EQ(tools.LanguageCombo.ItemIndex(), 1);
    tools.SelectLanguage("de");
    EXPECT_EQ(tools.LanguageCombo.ItemIndex(), -1);
}

} // namespace
} // namespace vendrel
