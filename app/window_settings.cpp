/*
 * Carries the user's settings between an ini file and the running program, in both directions.
 * Reading replaces the shared settings value as a whole, then pushes it out in five steps to the
 * window, the rendering, the view items, the venue with its frequencies, and the preferences.
 * Writing goes the other way: the current state is collected into that same value first, and only
 * then handed to the functions that write the file. A setting that is not collected therefore goes
 * back as the value already held there.
 */
#include "app/window_settings.h"

#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "app/main_menus.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/prediction/response_curves.h"
#include "editor/preferences/developer_tools.h"
#include "editor/preferences/preferences.h"
#include "platform/core/mem_ini_file.h"

#include <algorithm>

namespace vendrel {

TWindowSettings::TWindowSettings(TTargets Targets) : t_(Targets) {}

// Applies nothing and leaves Values unchanged; it only gathers starting values for the file.
// Fields of the defaults not assigned here keep what TSettingsDefaults gives them.
void TWindowSettings::CreateFile(TMemIniFile& Ini, int32_t WindowState, const std::string& ProjectFolder,
                                 const std::string& Language) {
    TSettingsDefaults d;
    d.WindowState = WindowState;
    d.ProjectFolder = ProjectFolder;
    d.Language = Language;
    d.MaxMemPercent = t_.Editor.Project.MaxUsagePercent();
    d.ZoneCreationColor = t_.Editor.Project.ZoneCreationColor();
    d.OpacityGrid = t_.Editor.Grid.Opacity();
    // These two come from Values, not from the editor, so they are whatever Values holds before a
    // Read replaces it.
    d.MagResoPoints = t_.Values.MagResoPoints;
    d.MicSize = t_.Values.MicSize;
    CreateSettingsIni(Ini, d);
}

// Values must be replaced before the first step, since the steps take no settings argument and
// read them from there. The tab count is asked of the window beforehand because the stored page is
// limited by it.
void TWindowSettings::Read(TMemIniFile& Ini, const std::string& ProjectFolder, const std::string& Language) {
    t_.Values = ReadSettings(Ini, ProjectFolder, Language, t_.Window.TabCount());
    applyWindow();
    applyRendering();
    applyViewItems();
    applyVenueAndFrequencies();
    applyPreferences();
}

void TWindowSettings::applyWindow() {
    const TAppSettings& s = t_.Values;
    TWindowCommands& w = t_.Commands;
    t_.Window.ShowWindowState(s);
    // Write hands this folder back to the file, so a folder changed during the run replaces the
    // one read here.
    t_.Documents.ActualFolder = s.LastPath;
    // The panel items as stored, each shown or hidden as its click would.
    w.LeftToolPanelItem.SetChecked(s.ViewTools);
    w.LeftToolPanelItem.Execute();
    w.SPLBarPanelItem.SetChecked(s.ViewSPLBar);
    w.SPLBarPanelItem.Execute();
    w.ConfigPanelItem.SetChecked(s.ViewConfig);
    w.ConfigPanelItem.Execute();
    // The tab and the editor's flag are set from the same test, so that they agree.
    t_.Window.ShowDeveloperTab(s.IsDeveloperMode());
    t_.Editor.State.DeveloperMode = s.IsDeveloperMode();
}

void TWindowSettings::applyRendering() {
    const TAppSettings& s = t_.Values;
    TEditor& ed = t_.Editor;
    TAcousticProject& project = ed.Project;
    // Tag 0 stands for no item to click: the render quality then stays as the project has it.
    if (const int32_t tag = s.RenderQualityTag(); tag != 0) {
        ed.Render.RenderItemClick(tag);
    }
    // Continuous rendering as the user left it (off at the first start).
    ed.Render.ContinuousRenderItem.SetChecked(s.ContinuousRender);
    ed.Render.ContinuousRenderItemClick();
    ed.Colors.PaletteItemClick(s.MappingColors);
    ed.Colors.ColorStepsComboBox.SetItemIndex(s.ColorSteps);
    ed.Colors.ColorStepsComboBoxChange();
    // Only 1 selects the energy sum; any other stored number, 0 or 2 alike, gives the complex sum.
    project.SetPressureSumType(s.SPLSummationType == 1 ? TPressureSumType::qzaEnergySum
                                                       : TPressureSumType::qzaComplexSum);
    // Set on the project and on the check box separately; collectShown later reads the project's
    // value, not the box.
    project.SetSPLNormalized(s.SPLNormalized);
    ed.Colors.AutoScaleCheckBox.SetChecked(s.SPLNormalized);
}

void TWindowSettings::applyViewItems() {
    const TAppSettings& s = t_.Values;
    TEditor& ed = t_.Editor;
    t_.Commands.ShortCutsItem.SetChecked(s.ShowShortCuts);
    t_.Commands.ShortCutsItem.Execute();
    ed.Grid.ShowThrowItem.SetChecked(s.ShowThrowLines);
    ed.Grid.ShowFloorItem.SetChecked(s.ShowVenueFloor);
    ed.Grid.ShowFloorItemClick();
    ed.Grid.ShowZoneEdgesItem.SetChecked(s.ShowZoneEdges);
    ed.Grid.ShowAxisNumbersItem.SetChecked(s.ShowAxisNumbers);
    // Three controls show one setting: when it is true the first two are checked and the reset
    // item is not. Only the first is read back on closing.
    ed.Views.CameraOnSelectionB.SetChecked(s.CameraOnSelection);
    ed.Views.CenterSelItem.SetChecked(s.CameraOnSelection);
    ed.Views.ResetCenterItem.SetChecked(!s.CameraOnSelection);

    ed.Project.SetMaxUsagePercent(0.999f);
    // The axis number item above is only checked, not clicked, so the holders of the texts are
    // shown or hidden here to match it.
    for (TDummy* holder : {ed.Scene.TextsLengthDummy, ed.Scene.TextsWidthDummy, ed.Scene.TextsHeightDummy}) {
        holder->SetVisible(s.ShowAxisNumbers);
    }
    ed.Grid.UpdateGridSpacing();
}

void TWindowSettings::applyVenueAndFrequencies() {
    const TAppSettings& s = t_.Values;
    TEditor& ed = t_.Editor;
    ed.Grid.RecalculateVenueLength(s.DefaultLength);
    ed.Grid.RecalculateVenueHeight(s.DefaultHeight);
    // The venue's width is stored under the name DefaultDepth.
    ed.Grid.RecalculateVenueWidth(s.DefaultDepth);

    ed.Render.UseListeningPlaneFoRaysMenuItem.SetChecked(s.InstersecObjListening);
    ed.Render.IntersectListeningCB.SetChecked(s.InstersecObjListening);
    ed.Render.UseListeningPlaneFoRaysMenuItemClick(true);
    // The band list chosen at start, then the centre frequency it leaves.
    ed.Render.FreqBandsCombo.SetItemIndex(std::min(s.DefaultFreqBands, ed.Render.FreqBandsCombo.Count() - 1));
    ed.Render.FreqBandsComboChange();
    // Read after the band change, because the index wanted is the one that change leaves. With
    // nothing selected the index is -1, and point 0 is taken.
    t_.Space.SetSelectedFreqPoint(std::max(ed.Render.FreqsCombo.ItemIndex(), 0));
    // The same two lists are copied the other way on closing, so they must have equal lengths. The
    // menu is built from the documents' list and so is refreshed after the copy.
    std::copy(s.MRUPath.begin(), s.MRUPath.end(), t_.Documents.MRU.begin());
    t_.Window.ShowRecentFiles();
}

void TWindowSettings::applyPreferences() {
    const TAppSettings& s = t_.Values;
    TEditor& ed = t_.Editor;
    ed.Scene.Viewport3D1->Color = s.BackSceneColor;
    ed.Scene.Repaint();
    ed.Project.SetZoneCreationColor(s.ZoneCreationColor);
    TPreferences::TStored stored;
    stored.SPLSummationType = s.SPLSummationType;
    stored.MinAllowedOnMaxSPL = s.MinAllowedOnMaxSPL;
    stored.InterferencesUpTo = s.InterferencesUpTo;
    stored.BackSceneColor = s.BackSceneColor;
    stored.ZoneCreationColor = s.ZoneCreationColor;
    stored.OpacityGrid = s.OpacityGrid;
    stored.HidePhaseLowThreshold = s.HidePhaseLowThreshold;
    stored.PhaseLowThreshold = s.PhaseLowThreshold;
    stored.MagResoPoints = s.MagResoPoints;
    stored.CoverageLinesLength = s.CoverageLinesLength;
    stored.MetricSystem = s.MetricSystem;
    stored.CalcMicOnMouseMove = s.CalcMicOnMouseMove;
    // Copied without conversion: the settings' Temperature is in degrees Celsius too, whatever
    // MetricSystem says.
    stored.TemperatureCelsius = s.Temperature;
    stored.RelHumidity = s.RelHumidity;
    stored.AirLoss = s.AirLoss;
    t_.Preferences.ReadSettings(stored);
    ed.Grid.DrawGrid();
    t_.DeveloperTools.SelectLanguage(s.Language);
    ed.Moving.SetMagnetic(s.MagneticObjects);
    ed.Moving.ShowMagnetic();
    // The smoothing is set before the chart is refreshed, so that the chart is drawn with it.
    ed.Points.Responses.SetSmoothMag(s.SmoothMag);
    t_.Window.RefreshResponseChart();
    ed.Points.SetMicSize(s.MicSize);
    ed.Keys.GlobalPosStepsCB.SetValue(s.GlobalMoveInc);
    ed.Keys.GlobalRotStepsCB.SetValue(s.GlobalRotInc);
}

void TWindowSettings::Write(TMemIniFile& Ini, int32_t WindowState) {
    // Everything is taken from where it is shown before anything is written: the preferences changed
    // during the run are written as the dialog leaves them.
    collectShown(WindowState);
    collectPreferences();
    // The colour steps as the box shows them; a box that shows none of its steps (an opened project's
    // steps are none of them) leaves the key as the box's last choice wrote it.
    const int32_t steps = t_.Editor.Colors.ColorStepsComboBox.ItemIndex();
    // With no step shown (-1), the file's own key is read before the writing below: a stored 2
    // stays 2, a stored 7 becomes 3, and a missing key falls back to the value in Values. The
    // limits apply to this fallback only.
    t_.Values.ColorSteps =
        steps >= 0 ? steps : std::clamp(Ini.ReadInteger("Options", "ColorSteps", t_.Values.ColorSteps), 0, 3);
    WriteClosingSettings(Ini, t_.Values, t_.Documents.ActualFolder);
    WriteBackPlainValues(Ini, t_.Values);
}

// Settings the project or editor holds are asked of it; those that only an item shows are read
// from its check mark.
void TWindowSettings::collectShown(int32_t WindowState) {
    TAppSettings& s = t_.Values;
    TEditor& ed = t_.Editor;
    const TAcousticProject& project = ed.Project;
    s.WindowState = WindowState;
    s.ShowShortCuts = t_.Commands.ShortCutsItem.Checked();
    s.ShowThrowLines = ed.Grid.ShowThrowItem.Checked();
    s.ShowVenueFloor = ed.Grid.ShowFloorItem.Checked();
    s.ShowZoneEdges = ed.Grid.ShowZoneEdgesItem.Checked();
    s.ShowAxisNumbers = ed.Grid.ShowAxisNumbersItem.Checked();
    s.SPLNormalized = project.SPLNormalized();
    s.CameraOnSelection = ed.Views.CameraOnSelectionB.Checked();
    // Kept as the enumerator's number, so renumbering the enumeration would change what an
    // existing value means.
    s.RenderQuality = static_cast<int32_t>(project.RenderQuality());
    s.InstersecObjListening = project.UseSPLMeshforRaycast();
    s.MagneticObjects = ed.Moving.Magnetic();
    s.MicSize = ed.Points.MicSize();
    // A negative item means the project's smoothing matches no item; the earlier SmoothMag is then
    // kept.
    if (const int32_t smoothing = ItemOfSmoothing(project.MicSmoothing()); smoothing >= 0) {
        s.SmoothMag = smoothing;
    }
    // The palette as chosen: its items wrote it, the write-back keeps it (the colour steps: Write).
    const std::vector<TUIAction*> palettes = ed.Colors.PaletteItems();
    // The position in this list is the number applyRendering passes to PaletteItemClick, so the
    // order of the items matters. The first checked one counts; if none is checked, MappingColors
    // stays as it was.
    for (size_t i = 0; i < palettes.size(); ++i) {
        if (palettes[i]->Checked()) {
            s.MappingColors = static_cast<int32_t>(i);
            break;
        }
    }
    // The recent files as this session left them: every open and save moved its file to the head.
    std::copy(t_.Documents.MRU.begin(), t_.Documents.MRU.end(), s.MRUPath.begin());
}

void TWindowSettings::collectPreferences() {
    // The preferences' values as the dialog leaves them, not as they were read at start.
    TAppSettings& s = t_.Values;
    // Taken once, so that all fields come from the same state of the dialog. A preference not
    // copied below keeps its value in Values.
    const TPreferences::TStored shown = t_.Preferences.Current();
    s.SPLSummationType = shown.SPLSummationType;
    s.MinAllowedOnMaxSPL = shown.MinAllowedOnMaxSPL;
    s.BackSceneColor = shown.BackSceneColor;
    s.ZoneCreationColor = shown.ZoneCreationColor;
    s.OpacityGrid = shown.OpacityGrid;
    s.HidePhaseLowThreshold = shown.HidePhaseLowThreshold;
    s.PhaseLowThreshold = shown.PhaseLowThreshold;
    s.MagResoPoints = shown.MagResoPoints;
    s.CoverageLinesLength = shown.CoverageLinesLength;
    s.MetricSystem = shown.MetricSystem;
    s.CalcMicOnMouseMove = shown.CalcMicOnMouseMove;
    s.Temperature = shown.TemperatureCelsius;
    s.RelHumidity = shown.RelHumidity;
    s.AirLoss = shown.AirLoss;
}

} // namespace vendrel
