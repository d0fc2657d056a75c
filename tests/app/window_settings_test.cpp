#include "app/window_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "app/main_menus.h"
#include "editor/documents/documents.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/preferences/developer_tools.h"
#include "editor/preferences/preferences.h"
#include "platform/core/mem_ini_file.h"
#include "tests/editor/editor_fixture.h"

namespace vendrel {
namespace {

// What applying the settings asks of the window, recorded.
struct RecordingSettingsWindow : ISettingsWindow {
    int32_t TabCount() const override { return 9; }
    void ShowWindowState(const TAppSettings& S) override {
        // Only state 2 counts as maximised, the value the WindowState row stores and the closing
        // test passes to Write.
        maximised = S.WindowState == 2;
        width = S.Width;
        height = S.Height;
        tab = S.TabIndex;
    }
    void ShowDeveloperTab(bool Shown) override { developerTab = Shown; }
    // A count, not a flag: the MRUPath1 row wants exactly one refresh for a whole read, so a
    // second call fails it as much as none.
    void ShowRecentFiles() override { ++recentFiles; }
    void RefreshResponseChart() override { ++chartRefreshes; }

    bool maximised = false;
    int32_t width = 0;
    int32_t height = 0;
    // -1 is no tab index, so it stands for a window that has not been given its state yet.
    int32_t tab = -1;
    bool developerTab = false;
    int recentFiles = 0;
    int chartRefreshes = 0;
};

// The editor without a window, and all the settings reach besides it, made as the window makes them;
// the window's panel and short-cut items note that they ran.
struct SettingsTargets {
    SettingsTargets()
        : documents(f.editor->DocumentsContext(), TDocumentInfo{}), preferences(f.editor->PreferencesDeps()),
          developer(f.editor->DeveloperToolsDeps()),
          settings({values, *f.editor, f.medium, documents, preferences, developer, commands, window}) {
        for (TUIAction* item : {&commands.LeftToolPanelItem, &commands.SPLBarPanelItem,
                                &commands.ConfigPanelItem, &commands.ShortCutsItem}) {
            // The lambda copies the pointer item, which changes with each turn of the loop, and
            // keeps this, so a copied or moved SettingsTargets would still record into the old
            // object's list.
            item->OnExecute = [this, item] { ran.push_back(item); };
        }
    }
    TEditor& ed() { return *f.editor; }
    TAcousticProject& project() { return *f.project; }
    // The item was set from the file and its command ran after.
    bool shownAndRun(TUIAction& Item, bool Checked) {
        // A count of one rejects both a command that did not run and one that ran twice. For
        // ShowShortCuts=0 the item has to be unchecked and appear once in ran.
        return Item.Checked() == Checked && std::count(ran.begin(), ran.end(), &Item) == 1;
    }

    // Members are built in the order of declaration, so f has to stay first: documents,
    // preferences and developer are made from its editor. For the same reason settings stays below
    // everything its constructor is handed.
    testing::EditorFixture f;
    TAppSettings values;
    TDocuments documents;
    TPreferences preferences;
    TDeveloperTools developer;
    TWindowCommands commands;
    RecordingSettingsWindow window;
    TWindowSettings settings;
    // Built before the constructor's body assigns the handlers, so none of them can run against a
    // list that does not exist yet. Entries are compared by address with the items in commands.
    std::vector<const TUIAction*> ran;
};

struct SettingsRow {
    const char* section;
    const char* key;
    // Kept as text because the closing test compares strings: a written-back row needs the very
    // spelling Write produces, as "0.50" would read as the same number yet differ from "0.5".
    const char* stored;
    // The editor, the project or the window shows the stored value (none of them does after reading
    // an empty file).
    std::function<bool(SettingsTargets&)> shown;
    // The window's closing writes the value back as it found it.
    bool writtenBack;
};

const std::vector<SettingsRow>& settingsRows() {
    using T = SettingsTargets;
    // Built once, on the first call, and shared by both tests. The lambdas capture nothing and
    // work only on the targets passed in, so one table serves several independent sets.
    static const std::vector<SettingsRow> rows = {
        {"MainForm", "WindowState", "2", [](T& t) { return t.window.maximised; }, true},
        {"MainForm", "Width", "812", [](T& t) { return t.window.width == 812; }, false},
        {"MainForm", "TabIndex", "3", [](T& t) { return t.window.tab == 3; }, false},
        {"MainForm", "LastPath", "/home/u/shows",
         [](T& t) { return t.documents.ActualFolder == "/home/u/shows"; }, true},
        {"MainForm", "MRUPath1", "/home/u/shows/hall.V3DPrj",
         [](T& t) { return t.documents.MRU[0] == "/home/u/shows/hall.V3DPrj" && t.window.recentFiles == 1; },
         true},
        {"MainForm", "Language", "es", [](T& t) { return t.developer.LanguageCombo.Selected() == "es"; },
         false},
        {"Panels", "ViewTools", "0", [](T& t) { return t.shownAndRun(t.commands.LeftToolPanelItem, false); },
         false},
        {"Panels", "ViewSPLBar", "0", [](T& t) { return t.shownAndRun(t.commands.SPLBarPanelItem, false); },
         false},
        {"Panels", "ViewConfig", "0", [](T& t) { return t.shownAndRun(t.commands.ConfigPanelItem, false); },
         false},
        {"Options", "Mode", "Developer",
         [](T& t) { return t.window.developerTab && t.ed().State.DeveloperMode; }, false},
        {"Options", "RenderQuality", "4",
         [](T& t) { return t.project().RenderQuality() == TRenderQuality::qzaVeryHigh; }, true},
        {"Options", "MappingColors", "3", [](T& t) { return t.ed().Colors.PaletteItems()[3]->Checked(); },
         true},
        {"Options", "ColorSteps", "2", [](T& t) { return t.ed().Colors.ColorStepsComboBox.ItemIndex() == 2; },
         true},
        {"Options", "SPLSummationType", "1",
         [](T& t) { return t.project().PressureSumType() == TPressureSumType::qzaEnergySum; }, true},
        {"Options", "MinAllowedOnMaxSPL", "70",
         [](T& t) { return t.preferences.NormalizedMinNB.Value() == 70; }, true},
        {"Options", "SPLNormalized", "0",
         [](T& t) { return !t.project().SPLNormalized() && !t.ed().Colors.AutoScaleCheckBox.Checked(); },
         true},
        {"Options", "ShowShortCuts", "0", [](T& t) { return t.shownAndRun(t.commands.ShortCutsItem, false); },
         true},
        {"Options", "ShowThrowLines", "0", [](T& t) { return !t.ed().Grid.ShowThrowItem.Checked(); }, true},
        {"Options", "ShowVenueFloor", "0", [](T& t) { return !t.ed().Grid.ShowFloorItem.Checked(); }, true},
        {"Options", "ShowZoneEdges", "0", [](T& t) { return !t.ed().Grid.ShowZoneEdgesItem.Checked(); },
         true},
        {"Options", "ShowAxisNumbers", "0",
         [](T& t) {
             return !t.ed().Grid.ShowAxisNumbersItem.Checked() && !t.ed().Scene.TextsLengthDummy->Visible();
         },
         true},
        {"Options", "CameraOnSelection", "0",
         [](T& t) {
             // The three items move together: with the camera off the selection, both selection
             // items are unchecked and the reset item is the checked one.
             const TViewsCameras& v = t.ed().Views;
             return !v.CameraOnSelectionB.Checked() && !v.CenterSelItem.Checked() &&
                    v.ResetCenterItem.Checked();
         },
         true},
        {"Options", "DefaultFreqBands", "4",
         [](T& t) {
             // Beyond the combo's own index, the medium's selected point has to agree with the
             // frequency combo, so a change of bands may not leave the two apart.
             return t.ed().Render.FreqBandsCombo.ItemIndex() == 4 &&
                    t.f.medium.SelectedFreqPoint() == t.ed().Render.FreqsCombo.ItemIndex();
         },
         false},
        {"Options", "BackSceneColor", "-15720400",
         [](T& t) {
             // The file holds the colour as a signed 32-bit decimal: 0xFF102030 is 4279246896, and
             // less 2^32 that is -15720400.
             return t.ed().Scene.Viewport3D1->Color == 0xFF102030 &&
                    t.preferences.SceneBackgroundColor == 0xFF102030;
         },
         true},
        {"Options", "ZoneCreationColor", "-12562336",
         [](T& t) { return t.project().ZoneCreationColor() == 0xFF405060; }, true},
        {"Options", "OpacityGrid", "0.5", [](T& t) { return t.ed().Grid.Opacity() == 0.5; }, true},
        {"Options", "GlobalMoveInc", "0", [](T& t) { return t.ed().Moving.PosStep() == 0.01f; }, true},
        {"Options", "GlobalRotInc", "4", [](T& t) { return t.ed().Moving.RotStep() == 45.0f; }, true},
        {"Options", "HidePhaseLowThreshold", "0", [](T& t) { return !t.ed().Points.Responses.HidePhase; },
         true},
        {"Options", "PhaseLowThreshold", "30",
         [](T& t) { return t.ed().Points.Responses.PhaseThreshold == 30; }, true},
        {"Options", "SmoothMag", "4",
         [](T& t) {
             // Exactly one chart refresh is allowed although the whole table is read at once, so
             // no other key in it may cause another.
             return t.project().MicSmoothing() == *SmoothingOfItem(4) && t.window.chartRefreshes == 1;
         },
         true},
        {"Options", "MagResoPoints", "2", [](T& t) { return t.preferences.MagResoComboBox.ItemIndex() == 2; },
         true},
        {"Options", "MicSize", "0.7", [](T& t) { return t.ed().Points.MicSize() == 0.7; }, true},
        {"Options", "CoverageLinesLength", "2.5",
         [](T& t) { return t.ed().ObjectMouse.CoverageLinesLength == 2.5f; }, true},
        {"Options", "InstersecObjListening", "1",
         [](T& t) {
             return t.project().UseSPLMeshforRaycast() && t.ed().Render.IntersectListeningCB.Checked();
         },
         true},
        {"Options", "MetricSystem", "0", [](T& t) { return !t.preferences.IsMetric(); }, true},
        {"Options", "CalcMicOnMouseMove", "1", [](T& t) { return t.ed().Points.RecalculateOnMouseMove; },
         true},
        {"Options", "MagneticObjects", "0",
         [](T& t) {
             // One key drives the moving state, a menu item and a button; checking all three
             // catches a control left showing the old state.
             const TMoving& m = t.ed().Moving;
             return !t.ed().Moving.Magnetic() && !m.MagneticMenuItem.Checked() &&
                    !m.MagneticObjectsB.Checked();
         },
         true},
        {"Venue", "DefaultLength", "120", [](T& t) { return t.f.medium.VenueLength() == 120; }, false},
        {"Venue", "DefaultHeight", "30", [](T& t) { return t.f.medium.VenueHeightVer() == 30; }, false},
        {"Venue", "DefaultDepth", "80", [](T& t) { return t.f.medium.VenueWidthHor() == 80; }, false},
    };
    return rows;
}

// Puts every row in one file, so each predicate is judged with all the other settings applied as
// well. A new row must not disturb what an existing one expects.
void writeStoredSettings(TMemIniFile& Ini) {
    for (const SettingsRow& row : settingsRows()) {
        Ini.WriteString(row.section, row.key, row.stored);
    }
}

TEST(WindowSettings, EveryStoredValueReachesTheEditorWithoutAWindow) {
    SettingsTargets plain;
    TMemIniFile empty;
    // The folder and language passed here differ from the stored LastPath and Language ("en"
    // against "es"), so those rows can tell the file's value from the argument. Both reads get the
    // same arguments, which leaves the file as the only difference.
    plain.settings.Read(empty, "/home/u/Documents", "en");
    // A second set of targets is needed because ran and the window's counters are not reset
    // between reads; the counts of one would be blurred by an earlier read.
    SettingsTargets read;
    TMemIniFile ini;
    writeStoredSettings(ini);
    read.settings.Read(ini, "/home/u/Documents", "en");
    for (const SettingsRow& row : settingsRows()) {
        EXPECT_FALSE(row.shown(plain)) << row.key << " already shown after an empty file";
        EXPECT_TRUE(row.shown(read)) << row.key << "=" << row.stored;
    }
}

TEST(WindowSettings, TheClosingWritesBackWhatReadingApplied) {
    SettingsTargets t;
    TMemIniFile ini;
    writeStoredSettings(ini);
    t.settings.Read(ini, "/home/u/Documents", "en");
    t.settings.Write(ini, 2);
    for (const SettingsRow& row : settingsRows()) {
        // Rows marked false are checked for reading only, since their text need not be the same
        // after closing.
        if (row.writtenBack) {
            EXPECT_EQ(ini.ReadString(row.section, row.key, ""), row.stored) << row.key;
        }
    }
}

} // namespace
} // namespace vendrel
