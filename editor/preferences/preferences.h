#pragma once
// The preferences: the program-wide display and calculation options, the physical environment, the
// venue's grid limits, the unit system, the project information, the mapping configuration and the
// model library's rows, as the preferences dialog shows them. The dialog's widgets only mirror these
// values and forward the user's changes; every change acts at once on the project, the medium or the
// editor, and six of them are written to the settings file.
//
// Values the program itself puts into a control (filling from the settings, from an opened project,
// from the map bar, on activation) run no handler: only the user's changes do. Text fields commit only after
// the user edited them, so tabbing through the dialog changes nothing.

#include "editor/base/events.h"
#include "editor/base/ui_values.h"
#include "editor/base/view_connection.h"
#include "editor/base/window_view.h"
#include "platform/core/bitmap.h"
#include "platform/core/typed_number.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vendrel {

class TAcousticProject;
class TPhysicalSpace;
struct TEditorLinks;
struct TEditorState;
class TKindRegistry;
class TColorMapping;
class TRenderControl;
class TGridAxes;
class TObjectMouse;
class TEditorScene;
class TMeasurePoints;
class TModelLibrary;
struct TLibraryGridRow;

// The dialog's tabs, in order (two of them stay hidden).
enum class TOptionsTab : uint8_t { Preferences, ProjectInfo, VisualOptions, MetricUnits, MapConfig, Library };

// The figures the memory labels show, in megabytes (the project's figures, the process's own use and
// the maps' need at the current pixel size).
struct TMemoryFigures {
    double ProcessMB = 0.0;
    double MemInitialMB = 0.0;
    double InstalledMB = 0.0;
    double MaxMemoryToUseMB = 0.0;
    double UsedMB = 0.0;
    double MapsMB = 0.0;
};

// The memory labels' texts, and the colour of the maps' share: light red at 0.2 GB or less, else green.
struct TMemoryLabels {
    std::string RealMaps, Installed, Available, Used, UsedByApp, Maps;
    TAlphaColor AvailableColor = 0;
};
TMemoryLabels MemoryLabelsOf(const TMemoryFigures& Figures, char DecimalSeparator);
// The figures now: the project's (refreshed first), this process's, and the maps' need at PixelToMeters.
TMemoryFigures MemoryFiguresOf(TAcousticProject& Project, double PixelToMeters);

// What the preferences ask of the window. Without a window: no colour is picked, nothing is converted,
// redrawn or checked.
class IPreferencesView {
public:
    virtual ~IPreferencesView() = default;
    // Opens the colour picker on a colour; nothing when the user cancelled.
    virtual std::optional<TAlphaColor> PickColor(TAlphaColor Current) {
        (void)Current;
        return std::nullopt;
    }
    // The window converts every displayed unit (the unit system changed).
    virtual void UpdateSystemUnits() {}
    // "Check for Updates": the update check, the library read again and organised.
    virtual void CheckForUpdates() {}
    // The library was read again (its rows and counts are to be shown).
    virtual void LibraryChanged() {}
};

// What the preferences reach of the editor (none is owned; all outlive the preferences).
struct TPreferencesDeps {
    TAcousticProject& Project;
    TPhysicalSpace& PhysicalSpace;
    TEditorLinks& Links;
    TEditorEvents& Events;
    TEditorState& State;
    TKindRegistry& Kinds;
    TColorMapping& Colors;
    TRenderControl& Render;
    TGridAxes& Grid;
    TObjectMouse& ObjectMouse; // the coverage lines' length
    TEditorScene& Scene;
    TMeasurePoints& Points; // the phase hiding and the recalculation while a point is dragged
    const TViewSlot<IWindowView>& Window;
};

// The project's identity texts as the project file keeps them.
struct TProjectInfo {
    std::string InstallationName;
    std::string GPSCoordinates;
    std::string PRJCreatedBy;
    std::string PRJDescription;
};

class TPreferences {
public:
    // Follows the documents' ProjectCleared and ProjectOpened, and keeps its copies of the map bar and
    // of "Show Air Absorption" in step (MapBarChanged, AirAbsorptionSwitched); a change of the memory
    // figures' inputs raises MemoryChanged (the window's figures and these labels follow).
    explicit TPreferences(const TPreferencesDeps& Deps);
    TPreferences(const TPreferences&) = delete;
    TPreferences& operator=(const TPreferences&) = delete;

    // ---- The window ----
    TViewSlot<IPreferencesView> View;

    // ---- "Preferences" tab ----
    TAlphaColor SceneBackgroundColor = 0xFF161819;
    TAlphaColor SurfaceColor = 0xFFBDA4C7;
    TUIRange OpacityBar{0, 1, 0.2, 0.01};
    TUIAction HidePhaseCheckBox{"Hide Phase if magnitude downs:"};
    TUIRange PhaseThresholdNB{10, 99, 24, 1};
    TUIChoice MagResoComboBox{{"High", "Mid", "Low"}, 1};
    TUIAction CalcMicOnMouseMoveCB{"Recalculate Mic On Mouse Move"};
    TUIRange MaxMemPercntNB{55, 99, 98, 1};
    TUIText MemInstalledLabel{"Gb"};
    TUIText MemAvailableLabel;
    TUIText MemUsedLabel;
    TUIText MemMapsLabel;
    TUIText MemUsedAppLabel{"Mb"};
    TUIText RealMapsMemLabel;
    TAlphaColor MemAvailableColor = 0xFF7FFF00;
    TUIRange CoverageLinesLengthNB{0.1, 99, 0.3, 0.1};
    TUIAction AirCompBox{"Show Air Absorption Loss"};
    TUIText HumidityBox{"50"};
    TUIText TempBox{"25"}; // whole degrees in the unit shown, held to -50 ... 400 when left
    TUIText TempUnitLabel{"\u00BA"
                          "C"};
    TUIText MaxLengthEdit{"50"};
    TUIText MaxWidthHEdit{"20"};
    TUIText MaxHeightVEdit{"10"};
    TUIText GridLimitsTitle{"Grid Limits [ m ]"};
    TUIAction MetricRadioButton{"Metric   (m, kg, \u00BA"
                                "C)"};
    TUIAction ImperialRadioButton{"Imperial  (ft, lbs, \u00BA"
                                  "F)"};

    // ---- "Project Info" tab (the project's identity from the start) ----
    TUIText InstallNameEdit;
    TUIText CoordinatesEdit;
    TUIText CreatedEdit;
    TUIText DescriptionMemo;

    // ---- "Mapping Configuration" tab ----
    TUIAction ComplexSumRB{"Complex Sum"};
    TUIAction EnergyRB{"Energy Sum"};
    TUIChoice FreqsCombo;
    TUIAction AvoidAliasCheckBox{"Avoid Phase Aliasing"};
    TUIAction AutoScaleCheckBox{"Automatic (normalized maximum)"};
    TUIChoice ColorStepsComboBox{{"None", "1 dB", "3 dB", "6 dB"}, 0};
    TUIChoice ColorMapComboBox{{"Vendrel", "Fire", "Wide Fire", "Red to Blue", "Vendrel Compress"}, 0};
    // The map bar's range and maximum as they are: the limits of the map bar's boxes, so each shows the
    // value the project holds.
    TUIRange SPLRangeBox{6, 54, 24, 6};
    TUIRange MaxdBuEdit{6, 200, 110, 1};
    TUIRange NormalizedMinNB{60, 100, 80, 1};
    TUIAction ContRenderRadioButton{"Continuous Render"};
    TUIAction ManualRenderRadioButton{"Manual Render"};
    TUIChoice RenderResComboBox{{"Lowest", "Low", "Mid", "High", "Highest"}, 2};

    // ---- "Library" tab ----
    TUIText LabelLib;
    TUIAction CheckLibButton{"Check for Updates"};

    // ---- Dialog events ----
    // Each time the dialog gets the focus: the mapping choices and the memory figures as they are now.
    void FormActivate();
    // The dialog loses the focus: a name left empty is the new project's, and the field shows it.
    void FormDeactivate();
    // The user changed a "Project Info" field: the project holds what the fields show at every key, so
    // the caption's mark, a save and the end of the session see the text being typed.
    void ProjectInfoEdited();
    // The "Project Info" fields fitted to what the project file holds: what the project is given.
    TProjectInfo ProjectInfo() const;

    // ---- Handlers ("Preferences" tab) ----
    void SceneBackgroundColorBClick();
    void SurfaceColorBClick();
    void OpacityBarChange();
    void HidePhaseCheckBoxClick();
    void PhaseThresholdNBChange();
    void CalcMicOnMouseMoveCBClick();
    void MagResoComboBoxClosePopup();
    // Applies the resolution combo's choice to the response grid (also at start).
    void SetMagResolution();
    void MemRefreshBClick();
    void MaxMemPercntNBChange();
    void CoverageLinesLengthNBExit();
    void AirCompBoxClick();
    void HumidityBoxExit();
    void TempBoxExit();
    void MaxLengthEditExit();
    void MaxWidthHEditExit();
    void MaxHeightVEditExit();
    // A unit button chosen by the user.
    void MetricRadioButtonChange(bool Metric);
    // The user changed the text of one of the dialog's fields: the project counts as modified.
    void FieldEdited();

    // ---- Handlers ("Mapping Configuration" tab) ----
    void SumTypeChange(bool Energy);
    void AvoidAliasCheckBoxChange();
    void AutoScaleCheckBoxChange();
    void ColorStepsComboBoxChange();
    void ColorMapComboBoxChange();
    void SPLRangeBoxChange();
    void MaxdBuEditChange();
    void RenderModeClick(bool Continuous);
    void RenderResComboBoxChange();

    // ---- Handlers ("Library" tab) ----
    // A click in the remove column of a row: asks, deletes the file and reads the library again.
    void LibraryRemoveClick(size_t Row);
    void CheckLibButtonClick();

    // ---- Filling ----
    // The values the settings file holds (the settings reading at start).
    struct TStored {
        int32_t SPLSummationType = 0;
        int32_t MinAllowedOnMaxSPL = 80;
        int32_t InterferencesUpTo = 4000;
        TAlphaColor BackSceneColor = 0xFF161819;
        TAlphaColor ZoneCreationColor = 0xFFBDA4C7;
        double OpacityGrid = 0.2;
        bool HidePhaseLowThreshold = true;
        int32_t PhaseLowThreshold = 50;
        int32_t MagResoPoints = 1;
        double CoverageLinesLength = 0.3;
        bool MetricSystem = true;
        bool CalcMicOnMouseMove = false;
        // The air the maps are computed in, and whether they include its absorption (the project file
        // keeps neither).
        double TemperatureCelsius = 25.0;
        int32_t RelHumidity = 50;
        bool AirLoss = true;
    };
    // Fills from the settings and applies what they rule (the resolution, the colours, the grid
    // opacity, the coverage lines, the medium's air and its absorption); nothing is written back.
    void ReadSettings(const TStored& Stored);
    // The values the dialog writes back when the window closes (the air as the medium holds it).
    TStored Current() const;
    // The unit system's texts and the fields shown in it (temperature, venue), as the window's unit
    // switch applies them.
    void ShowUnits();
    // The environment and the venue as the medium holds them, in the units shown.
    void ShowEnvironment();
    // A new project: its identity as the project keeps it (the name "New Project", the other fields
    // empty).
    void ProjectCleared();
    // An opened project: its summation, aliasing, palette, scale, identity and venue.
    void ProjectOpened();
    // The memory labels from figures.
    void ShowMemoryInfo(const TMemoryFigures& Figures);
    // The library's count text after a reading.
    void ShowLibrary(const TModelLibrary& Library);

    bool IsMetric() const { return MetricRadioButton.Checked(); }

private:
    // A grid-limit field left: Current is the medium's dimension (whole metres, at most MaxMetres),
    // Apply sets a new one.
    void gridLimitExit(TUIText& Field, int32_t Current, int32_t MaxMetres,
                       const std::function<void(int32_t)>& Apply, const std::function<int32_t()>& Kept);
    // The whole number typed into Field, limited to Min..Max (refused when it is no number), and the
    // reason of a refusal or a limit.
    TTypedNumber readWhole(const TUIText& Field, int32_t Min, int32_t Max) const;
    // The field shows Kept, what the medium holds after a text typed (Typed, read as Read) was entered,
    // and then says why it refused or limited the text, or that the medium keeps another value than it
    // took; Before is what it showed before.
    void showKept(TUIText& Field, const std::string& Typed, const TTypedNumber& Read,
                  const std::string& Before, const std::string& Kept) const;
    std::string displayLength(int32_t Metres) const;
    double temperatureShown() const;
    void recalculateForEnvironment();
    // Whether every object that depends on the speed of sound (steered beams: their delays in their
    // filters) still follows the air at the shown temperature; otherwise says which cannot, and false.
    bool objectsFitTemperature(int32_t Shown) const;
    void writeSetting(const char* Key, int32_t Value) const;
    void writeSetting(const char* Key, double Value) const;
    void setSumType(bool Energy);
    // The copies of the map bar's palette, steps, maximum, range and normalisation, as the bar shows
    // them.
    void showMapBar();
    // The "Project Info" fields as the project keeps them.
    void showIdentity();
    // The project takes the "Project Info" fields.
    void takeProjectInfo();
    void bind();

    TPreferencesDeps ed_;
    bool filling_ = false; // the program puts values into the controls: handlers stay quiet
    TSubscription cleared_;
    TSubscription opened_;
    TSubscription mapBar_;
    TSubscription airAbsorption_;
};

} // namespace vendrel
