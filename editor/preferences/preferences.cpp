/*
 * Keeps the preferences dialog and the editor in step, in both directions. Change handlers pass a
 * control's value to the project, the medium, the grid, the map bar or the render control, and
 * some also write it to the settings. The filling methods go the other way, and they raise
 * filling_ so that the handlers that test it do not send the same value back. Number texts are
 * read on exit, offered to the medium and rewritten with what it kept. ReadSettings must run
 * before the dialog's values count as the user's, and Current collects the same set again for
 * storing.
 */
#include "editor/preferences/preferences.h"

#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/base/project_name.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/object_kind.h"
#include "editor/objects/object_mouse.h"
#include "editor/prediction/color_mapping.h"
#include "editor/prediction/measure_points.h"
#include "editor/prediction/render_control.h"
#include "editor/views/editor_scene.h"
#include "editor/views/grid_axes.h"
#include "files/library_scan.h"
#include "files/project_file.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/mem_ini_file.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "platform/core/system_helpers.h"
#include "platform/core/typed_number.h"
#include "platform/core/viewport3d.h"
#include "platform/core/windows1252.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vendrel {

namespace {

// The whole number a field took from its text; none when it refused it.
std::optional<int32_t> wholeTaken(const TTypedNumber& Read) {
    // Only a refusal gives none; any other outcome passes its value on. The cast loses nothing for
    // the fields of this dialog, which are read as whole numbers between int32_t limits.
    if (Read.Taking == TNumberTaking::Refused) {
        return std::nullopt;
    }
    return static_cast<int32_t>(Read.Value);
}

// The section of the settings under which both writeSetting overloads put their keys.
constexpr const char* kOptions = "Options";
constexpr TAlphaColor kLightRed = 0xFFFF6060;
constexpr TAlphaColor kGreen = 0xFF7FFF00;
// The temperature box holds -50 ... 400 in the unit it shows (degrees Celsius or Fahrenheit).
constexpr int32_t kTempBoxMin = -50;
constexpr int32_t kTempBoxMax = 400;

// The project file keeps identity texts as single bytes of Windows-1252 with a fixed capacity: what
// reaches the project is what the file can hold.
std::string fitted(const std::string& Text, size_t Capacity) {
    // The length is measured after the conversion because the capacity counts Windows-1252 bytes:
    // an accented e takes two bytes in UTF-8 and one here. With one byte to a character the cut
    // cannot split one, so the text converts back whole.
    std::string bytes = Utf8ToWindows1252(Text);
    if (bytes.size() > Capacity) {
        bytes.resize(Capacity);
    }
    return Windows1252ToUtf8(bytes);
}

std::string fixed(double Value, int Decimals, char Separator) {
    return FixedNumberText(Value, Decimals, TFormatSettings{Separator});
}

// The program writes into the controls: their change handlers stay quiet meanwhile.
class FillScope {
public:
    // The earlier value is saved and put back, not simply cleared, because scopes nest:
    // ReadSettings calls showMapBar, and the flag must still be up for the outer scope when the
    // inner one ends.
    explicit FillScope(bool& Flag) : flag_(Flag), saved_(Flag) { flag_ = true; }
    ~FillScope() { flag_ = saved_; }
    // A copy would restore the flag a second time, at the end of its own life, so copying is ruled
    // out.
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

private:
    bool& flag_;
    bool saved_;
};

} // namespace

// The project refreshes its figures before they are copied, so the struct describes the present
// state. All of them are in MB; MapsMB depends on the given pixel size and must be taken anew when
// that changes.
TMemoryFigures MemoryFiguresOf(TAcousticProject& Project, double PixelToMeters) {
    Project.RefreshMemoryFigures(true);
    TMemoryFigures f;
    f.ProcessMB = OwnWorkingSetMB();
    f.MemInitialMB = Project.MemInitial();
    f.InstalledMB = Project.MemInstalled();
    f.MaxMemoryToUseMB = Project.MaxMemoryToUse();
    f.UsedMB = Project.MemUsed();
    f.MapsMB = Project.CalcMemoryInAllMaps(PixelToMeters);
    return f;
}

TMemoryLabels MemoryLabelsOf(const TMemoryFigures& F, char DecimalSeparator) {
    TMemoryLabels l;
    l.RealMaps = "Real mem: " + fixed(F.ProcessMB - F.MemInitialMB, 0, DecimalSeparator) + " Mb";
    // Rounded to whole gigabytes first and only then printed with one decimal: 16270 MB is 15.89
    // Gb and shows as 16.0 Gb.
    l.Installed = fixed(std::nearbyint(F.InstalledMB / 1024.0), 1, DecimalSeparator) + " Gb";
    // A negative allowance shows as 0. The colour goes by the value before it is rounded for the
    // label: 204 MB is 0.1992 Gb and red, 205 MB is 0.2002 Gb and green.
    const double available = std::max(F.MaxMemoryToUseMB / 1024.0, 0.0);
    l.Available = fixed(available, 3, DecimalSeparator) + " Gb";
    l.AvailableColor = available <= 0.2 ? kLightRed : kGreen;
    l.Used = fixed(F.UsedMB / 1024.0, 3, DecimalSeparator) + " Gb";
    l.UsedByApp = fixed(F.ProcessMB / 1024.0, 3, DecimalSeparator) + " Gb";
    l.Maps = fixed(F.MapsMB, 2, DecimalSeparator) + " Mb";
    return l;
}

// The starting values are set before bind connects the handlers, so none of this class's handlers
// runs for them. What the editor must know of them at once is handed over directly.
TPreferences::TPreferences(const TPreferencesDeps& Deps) : ed_(Deps) {
    HidePhaseCheckBox.SetChecked(true);
    MagResoComboBox.SetVisible(false);
    AvoidAliasCheckBox.SetChecked(true);
    ComplexSumRB.SetChecked(true);
    ManualRenderRadioButton.SetChecked(true);
    MetricRadioButton.SetChecked(true);
    RealMapsMemLabel.SetVisible(false);
    // The items are the nominal third-octave frequencies from 20 Hz to 20 kHz, with 31.5 held as
    // 31. They are found again by their text, so a stored frequency must be written exactly as
    // here.
    std::vector<std::string> freqs;
    for (const int f :
         {20,  25,   31,   40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
          800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000}) {
        freqs.push_back(std::to_string(f));
    }
    FreqsCombo.SetItems(freqs);
    FreqsCombo.SetItemIndex(FreqsCombo.IndexOf("4000"));
    FreqsCombo.SetVisible(false);
    PhaseThresholdNB.SetValue(24);
    // Passed on by hand, since the field's handler is not connected yet.
    ed_.ObjectMouse.CoverageLinesLength = static_cast<float>(CoverageLinesLengthNB.Value());
    for (TUIAction* check :
         {&HidePhaseCheckBox, &CalcMicOnMouseMoveCB, &AirCompBox, &AvoidAliasCheckBox, &AutoScaleCheckBox}) {
        check->Checkable = true;
        check->AutoCheck = true;
    }
    // The radio buttons do not check themselves as the boxes above do; their handlers set both
    // buttons of a pair. MetricRadioButtonChange and SumTypeChange rely on this: they compare the
    // choice with the state before the click to tell whether anything changed.
    for (TUIAction* radio : {&MetricRadioButton, &ImperialRadioButton, &ComplexSumRB, &EnergyRB,
                             &ContRenderRadioButton, &ManualRenderRadioButton}) {
        radio->Checkable = true;
    }
    bind();
    showIdentity();
    // The callbacks hold this, so the subscriptions are kept in members and must not outlast the
    // dialog.
    cleared_ = ed_.Events.ProjectCleared.Subscribe([this] { ProjectCleared(); });
    opened_ = ed_.Events.ProjectOpened.Subscribe([this] { ProjectOpened(); });
    // The dialog stays open beside the map bar and the menus: its copies follow them at once.
    mapBar_ = ed_.Events.MapBarChanged.Subscribe([this] { showMapBar(); });
    airAbsorption_ = ed_.Events.AirAbsorptionSwitched.Subscribe([this] {
        const FillScope fill(filling_);
        AirCompBox.SetChecked(ed_.Render.AirAbsoptionItem.Checked());
    });
}

// The two buttons of a radio pair share one handler and differ only in its argument. The
// normalized minimum shares the handler of the maximum, because the two limit each other and have
// to be applied together.
void TPreferences::bind() {
    OpacityBar.OnChange = [this] { OpacityBarChange(); };
    HidePhaseCheckBox.OnExecute = [this] { HidePhaseCheckBoxClick(); };
    PhaseThresholdNB.OnChange = [this] { PhaseThresholdNBChange(); };
    CalcMicOnMouseMoveCB.OnExecute = [this] { CalcMicOnMouseMoveCBClick(); };
    MagResoComboBox.OnChange = [this] { MagResoComboBoxClosePopup(); };
    MaxMemPercntNB.OnChange = [this] { MaxMemPercntNBChange(); };
    CoverageLinesLengthNB.OnChange = [this] { CoverageLinesLengthNBExit(); };
    AirCompBox.OnExecute = [this] { AirCompBoxClick(); };
    MetricRadioButton.OnExecute = [this] { MetricRadioButtonChange(true); };
    ImperialRadioButton.OnExecute = [this] { MetricRadioButtonChange(false); };
    ComplexSumRB.OnExecute = [this] { SumTypeChange(false); };
    EnergyRB.OnExecute = [this] { SumTypeChange(true); };
    AvoidAliasCheckBox.OnExecute = [this] { AvoidAliasCheckBoxChange(); };
    AutoScaleCheckBox.OnExecute = [this] { AutoScaleCheckBoxChange(); };
    ColorStepsComboBox.OnChange = [this] { ColorStepsComboBoxChange(); };
    ColorMapComboBox.OnChange = [this] { ColorMapComboBoxChange(); };
    SPLRangeBox.OnChange = [this] { SPLRangeBoxChange(); };
    MaxdBuEdit.OnChange = [this] { MaxdBuEditChange(); };
    NormalizedMinNB.OnChange = [this] { MaxdBuEditChange(); };
    ContRenderRadioButton.OnExecute = [this] { RenderModeClick(true); };
    ManualRenderRadioButton.OnExecute = [this] { RenderModeClick(false); };
    RenderResComboBox.OnChange = [this] { RenderResComboBoxChange(); };
    CheckLibButton.OnExecute = [this] { CheckLibButtonClick(); };
}

// Without a settings file nothing is stored, and the change still holds for the running program.
void TPreferences::writeSetting(const char* Key, int32_t Value) const {
    if (ed_.Links.SettingsIni != nullptr) {
        ed_.Links.SettingsIni->WriteInteger(kOptions, Key, Value);
    }
}

void TPreferences::writeSetting(const char* Key, double Value) const {
    if (ed_.Links.SettingsIni != nullptr) {
        ed_.Links.SettingsIni->WriteFloat(kOptions, Key, Value);
    }
}

// ---------------------------------------------------------------------------------------------------
// Dialog events

void TPreferences::showMapBar() {
    // The handlers of the four value copies below would pass their values straight back to the map
    // bar; with the flag up they return at once.
    const FillScope fill(filling_);
    const std::vector<TUIAction*> palettes = ed_.Colors.PaletteItems();
    // The position in the palette list is used as the item index, so the combo's items must stand
    // in the same order. The first checked palette wins, and with none checked the combo keeps its
    // item.
    for (size_t i = 0; i < palettes.size(); ++i) {
        if (palettes[i]->Checked()) {
            ColorMapComboBox.SetItemIndex(static_cast<int>(i));
            break;
        }
    }
    ColorStepsComboBox.SetItemIndex(ed_.Colors.ColorStepsComboBox.ItemIndex());
    MaxdBuEdit.SetValue(ed_.Colors.MaxdBuEdit.Value());
    SPLRangeBox.SetValue(ed_.Colors.SPLRangeBox.Value());
    AutoScaleCheckBox.SetChecked(ed_.Project.SPLNormalized());
}

void TPreferences::FormActivate() {
    showMapBar();
    {
        const FillScope fill(filling_);
        // The quality's enumerator value doubles as the item index, here and in
        // RenderResComboBoxChange. A change to the order of either must be made in both.
        RenderResComboBox.SetItemIndex(static_cast<int>(ed_.Project.RenderQuality()));
        const bool continuous = ed_.Render.ContinuousRenderItem.Checked();
        ContRenderRadioButton.SetChecked(continuous);
        ManualRenderRadioButton.SetChecked(!continuous);
        AirCompBox.SetChecked(ed_.Render.AirAbsoptionItem.Checked());
        // The project holds a fraction, the box a percentage. Rounding is needed because a float
        // fraction is rarely exact: 0.7 is held as 0.69999999, and cutting off the decimals would
        // show 69.
        MaxMemPercntNB.SetValue(RoundHalfEven<int32_t>(ed_.Project.MaxUsagePercent() * 100.0));
    }
    // Raised after the inner block has closed, so that the listeners do not run under the filling
    // flag set there.
    ed_.Events.MemoryChanged.Raise();
}

// The braces fill TProjectInfo by position, so the order must follow its fields. The texts are cut
// to what the file holds, while the boxes keep what was typed; the description has a capacity of
// its own.
TProjectInfo TPreferences::ProjectInfo() const {
    return {ProjectNameOrNew(fitted(InstallNameEdit.Text(), kProjectInfoCapacity)),
            fitted(CoordinatesEdit.Text(), kProjectInfoCapacity),
            fitted(CreatedEdit.Text(), kProjectInfoCapacity),
            fitted(DescriptionMemo.Text(), kProjectDescriptionCapacity)};
}

// An emptied name box is filled with its substitute only on leaving. ProjectInfoEdited leaves the
// box alone, so that the user can clear it and type a new name, while the project already holds
// the substitute.
void TPreferences::FormDeactivate() {
    if (InstallNameEdit.Text().empty()) {
        InstallNameEdit.SetText(ProjectInfo().InstallationName);
    }
    takeProjectInfo();
}

void TPreferences::ProjectInfoEdited() {
    takeProjectInfo();
}

// All four texts are handed over whichever one was edited. ProjectInfo returns a fresh copy, so
// its strings can be moved out.
void TPreferences::takeProjectInfo() {
    TProjectInfo info = ProjectInfo();
    TAcousticProject& p = ed_.Project;
    p.SetInstallationName(std::move(info.InstallationName));
    p.SetGPSCoordinates(std::move(info.GPSCoordinates));
    p.SetPRJCreatedBy(std::move(info.PRJCreatedBy));
    p.SetPRJDescription(std::move(info.PRJDescription));
}

// ---------------------------------------------------------------------------------------------------
// "Preferences" tab

void TPreferences::SceneBackgroundColorBClick() {
    // A cancelled choice gives no colour, and then neither the scene nor the settings are touched.
    const std::optional<TAlphaColor> chosen = View->PickColor(SceneBackgroundColor);
    if (!chosen) {
        return;
    }
    SceneBackgroundColor = *chosen;
    ed_.Scene.Viewport3D1->Color = *chosen;
    ed_.Scene.Repaint();
    // Stored as a signed whole number, so an opaque colour comes out negative: 0xFFFF6060 would be
    // written as -40864.
    writeSetting("BackSceneColor", static_cast<int32_t>(*chosen));
}

void TPreferences::SurfaceColorBClick() {
    const std::optional<TAlphaColor> chosen = View->PickColor(SurfaceColor);
    if (!chosen) {
        return;
    }
    SurfaceColor = *chosen;
    ed_.Project.SetZoneCreationColor(*chosen);
    writeSetting("ZoneCreationColor", static_cast<int32_t>(*chosen));
}

// A fill needs no action here: ReadSettings gives the grid its opacity itself, and the stored
// value need not be written back.
void TPreferences::OpacityBarChange() {
    if (filling_) {
        return;
    }
    ed_.Grid.SetOpacity(OpacityBar.Value());
    ed_.Grid.DrawGrid();
    writeSetting("OpacityGrid", OpacityBar.Value());
}

void TPreferences::HidePhaseCheckBoxClick() {
    // The points draw their phase by the box from their next response on; the overlays at once.
    ed_.Points.Responses.HidePhase = HidePhaseCheckBox.Checked();
    // The flag above has to be set first, since the responses calculated here are drawn by it.
    ed_.Project.ReCalculateAllMics();
    ed_.Points.Responses.ShowAllOverlays();
}

// The threshold is handed on before the test, so a fill or the start of the program sets it too;
// only the recalculation is held back. With the project's events off the points are left alone,
// but the overlays are still redrawn.
void TPreferences::PhaseThresholdNBChange() {
    ed_.Points.Responses.PhaseThreshold = PhaseThresholdNB.Value();
    if (filling_ || ed_.Window->InitiatingSystem()) {
        return;
    }
    if (ed_.Project.EventsEnabled()) {
        ed_.Project.ReCalculateAllMics();
    }
    ed_.Points.Responses.ShowAllOverlays();
}

void TPreferences::CalcMicOnMouseMoveCBClick() {
    ed_.Points.RecalculateOnMouseMove = CalcMicOnMouseMoveCB.Checked();
}

// With the project's events off, the choice is only stored. Otherwise the resolution is set first,
// because the points and overlays are worked out with it.
void TPreferences::MagResoComboBoxClosePopup() {
    if (filling_ || ed_.Window->InitiatingSystem()) {
        return;
    }
    if (ed_.Project.EventsEnabled()) {
        SetMagResolution();
        ed_.Project.ReCalculateAllMics();
        ed_.Points.Responses.ShowAllOverlays();
    }
    writeSetting("MagResoPoints", static_cast<int32_t>(MagResoComboBox.ItemIndex()));
}

void TPreferences::SetMagResolution() {
    ed_.Project.SetMagResolution(MagResoComboBox.ItemIndex());
}

void TPreferences::MemRefreshBClick() {
    ed_.Events.MemoryChanged.Raise();
}

// The box holds a percentage and the project a fraction, so 80 becomes 0.8. The fraction is read
// back from the project for the settings, so what is stored is what the project kept, not what was
// typed.
void TPreferences::MaxMemPercntNBChange() {
    if (filling_) {
        return;
    }
    ed_.Project.SetMaxUsagePercent(static_cast<float>(MaxMemPercntNB.Value() / 100.0));
    writeSetting("MaxMemPercent", static_cast<double>(ed_.Project.MaxUsagePercent()));
    ed_.Events.MemoryChanged.Raise();
}

// The length is passed on during a fill as well; only the repaint is left out then.
void TPreferences::CoverageLinesLengthNBExit() {
    ed_.ObjectMouse.CoverageLinesLength = static_cast<float>(CoverageLinesLengthNB.Value());
    if (!filling_) {
        ed_.Scene.Repaint();
    }
}

// The medium holds the state and the render menu's item mirrors it, so both are set together and
// the two places cannot show different things.
void TPreferences::AirCompBoxClick() {
    const bool on = AirCompBox.Checked();
    ed_.PhysicalSpace.SetAirLoss(on);
    ed_.Render.AirAbsoptionItem.SetChecked(on);
    ed_.Project.SetIsProjectModified(true);
}

void TPreferences::recalculateForEnvironment() {
    ed_.Project.AirChanged();
}

// The value held is noted before the medium can change, so that showKept can tell a value left as
// it was from a new one that was limited. A refused text, or the number already held, starts no
// recalculation.
void TPreferences::HumidityBoxExit() {
    TPhysicalSpace& m = ed_.PhysicalSpace;
    const std::string typedText = HumidityBox.Text();
    const std::string before = std::to_string(m.RelHumid());
    // The medium holds 1 .. 100 %.
    const TTypedNumber read = readWhole(HumidityBox, 1, 100);
    const std::optional<int32_t> typed = wholeTaken(read);
    if (typed && *typed != m.RelHumid()) {
        m.SetRelHumid(*typed);
        recalculateForEnvironment();
    }
    // What the medium kept.
    showKept(HumidityBox, typedText, read, before, std::to_string(m.RelHumid()));
}

void TPreferences::showKept(TUIText& Field, const std::string& Typed, const TTypedNumber& Read,
                            const std::string& Before, const std::string& Kept) const {
    Field.SetText(Kept);
    // Said once the field shows what the words name. The medium keeps another value than the field took
    // (a limit in metres, a temperature the objects refuse): the words name the value kept.
    const std::optional<int32_t> taken = wholeTaken(Read);
    // With 20 degrees held, 30 typed and the objects refusing it, taken is 30 while Kept and
    // Before are both 20, so the note is worded for an unchanged value. When the value taken was
    // also kept, the note is whatever the reading itself had to say.
    Field.Note(taken && std::to_string(*taken) != Kept ? HeldReason(Typed, Kept, Kept == Before)
                                                       : Read.Reason);
}

// Min and Max are in the unit the field shows, so a caller whose medium uses another unit converts
// them first.
TTypedNumber TPreferences::readWhole(const TUIText& Field, int32_t Min, int32_t Max) const {
    TNumberField field;
    field.Kind = TNumberKind::Whole;
    field.Min = Min;
    field.Max = Max;
    return ReadTypedNumber(Field.Text(), field, ed_.State.FormatSettings);
}

double TPreferences::temperatureShown() const {
    TPhysicalSpace& m = ed_.PhysicalSpace;
    return IsMetric() ? m.TempCelsius() : m.TempFahrenheit();
}

// Shown is in the unit on screen, so Fahrenheit is converted before the speed of sound is worked
// out: 68 gives (68 - 32) * 5 / 9 = 20 degrees Celsius. The kinds are asked before the medium
// changes, and the first refusal ends the search, so the user gets one message and everything
// stays as it was.
bool TPreferences::objectsFitTemperature(int32_t Shown) const {
    const double celsius = IsMetric() ? Shown : (Shown - 32.0) * 5.0 / 9.0;
    const double c = TPhysicalSpace::SpeedOfSoundAt(celsius);
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        if (const auto refusal = kind->SpeedOfSoundRefusal(c)) {
            const std::string unit = IsMetric() ? " C" : " F";
            MessageBoxService().MessageDlg("At " + std::to_string(Shown) + unit + ", " + refusal->What +
                                               " The temperature stays at " +
                                               std::to_string(RoundHalfEven<int32_t>(temperatureShown())) +
                                               unit + "; " + refusal->Remedy + ".",
                                           TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
            return false;
        }
    }
    return true;
}

void TPreferences::TempBoxExit() {
    TPhysicalSpace& m = ed_.PhysicalSpace;
    const std::string typedText = TempBox.Text();
    const std::string before = std::to_string(RoundHalfEven<int32_t>(temperatureShown()));
    const TTypedNumber read = readWhole(TempBox, kTempBoxMin, kTempBoxMax);
    const std::optional<int32_t> typed = wholeTaken(read);
    // Compared with the rounded value on screen: at 21 degrees Celsius the Fahrenheit box shows 70
    // for 69.8, and merely leaving the box must not turn that into 70. The objects are asked last
    // because a refusal puts up a message, which would be out of place for a number that changes
    // nothing.
    if (typed && *typed != RoundHalfEven<int32_t>(temperatureShown()) && objectsFitTemperature(*typed)) {
        if (IsMetric()) {
            m.SetTempCelsius(*typed);
        } else {
            m.SetTempFahrenheit(*typed);
        }
        // The objects that depend on the speed of sound follow the air.
        for (TObjectKind* kind : ed_.Kinds.All()) {
            kind->SpeedOfSoundChanged();
        }
        // Comes last, when both the medium and the objects that depend on it have taken the new
        // temperature.
        recalculateForEnvironment();
    }
    showKept(TempBox, typedText, read, before, std::to_string(RoundHalfEven<int32_t>(temperatureShown())));
}

// LengthUnits is the number of shown units in a metre: with 3.28084 feet, 100 m shows as 328.
std::string TPreferences::displayLength(int32_t Metres) const {
    return std::to_string(RoundHalfEven<int64_t>(Metres * ed_.State.Units.LengthUnits));
}

// Shared by the three grid limits. Current is the dimension before the edit and Apply sets a new
// one through the grid. Kept is a function and not a value because it must be read after Apply has
// run, when the medium has settled on its dimension.
void TPreferences::gridLimitExit(TUIText& Field, int32_t Current, int32_t MaxMetres,
                                 const std::function<void(int32_t)>& Apply,
                                 const std::function<int32_t()>& Kept) {
    // Whole metres within what the medium holds, typed in the units shown.
    const double units = ed_.State.Units.LengthUnits > 0 ? ed_.State.Units.LengthUnits : 1.0;
    // The limits are converted to the units shown, since the text is read in those. The factor was
    // replaced by 1 if it was not positive, which also keeps the division below from dividing by
    // zero.
    const auto shown = [units](int32_t Metres) { return RoundHalfEven<int32_t>(Metres * units); };
    const std::string typedText = Field.Text();
    const TTypedNumber read = readWhole(Field, shown(TPhysicalSpace::kVenueMinMetres), shown(MaxMetres));
    const std::optional<int32_t> typed = wholeTaken(read);
    if (typed) {
        // With 3.28084 feet to the metre, 329 typed is 100.28 and becomes 100 m, which showKept
        // then writes back as 328. The clamp keeps the metres within the medium's range after the
        // rounding both ways.
        const int32_t n =
            std::clamp(RoundHalfEven<int32_t>(*typed / units), TPhysicalSpace::kVenueMinMetres, MaxMetres);
        // An unchanged dimension is not applied, so leaving the field untouched does not rebuild
        // the grid.
        if (n != Current) {
            Apply(n);
        }
    }
    // The dimension as the medium kept it, in the units shown.
    showKept(Field, typedText, read, displayLength(Current), displayLength(Kept()));
}

void TPreferences::MaxLengthEditExit() {
    TPhysicalSpace& m = ed_.PhysicalSpace;
    gridLimitExit(
        MaxLengthEdit, m.VenueLength(), TPhysicalSpace::kVenueMaxMetres,
        [this](int32_t n) { ed_.Grid.RecalculateVenueLength(n); }, [&m] { return m.VenueLength(); });
}

void TPreferences::MaxWidthHEditExit() {
    TPhysicalSpace& m = ed_.PhysicalSpace;
    gridLimitExit(
        MaxWidthHEdit, m.VenueWidthHor(), TPhysicalSpace::kVenueMaxMetres,
        [this](int32_t n) { ed_.Grid.RecalculateVenueWidth(n); }, [&m] { return m.VenueWidthHor(); });
}

// The height has an upper limit of its own; the length and the width share one.
void TPreferences::MaxHeightVEditExit() {
    TPhysicalSpace& m = ed_.PhysicalSpace;
    gridLimitExit(
        MaxHeightVEdit, m.VenueHeightVer(), TPhysicalSpace::kVenueMaxHeightMetres,
        [this](int32_t n) { ed_.Grid.RecalculateVenueHeight(n); }, [&m] { return m.VenueHeightVer(); });
}

// Whether the unit changes has to be found before the buttons are set. Clicking the unit already
// chosen, or a fill, converts nothing.
void TPreferences::MetricRadioButtonChange(bool Metric) {
    const bool changed = Metric != IsMetric();
    MetricRadioButton.SetChecked(Metric);
    ImperialRadioButton.SetChecked(!Metric);
    if (changed && !filling_) {
        View->UpdateSystemUnits();
    }
}

void TPreferences::FieldEdited() {
    ed_.Project.SetIsProjectModified(true);
}

// ---------------------------------------------------------------------------------------------------
// "Mapping Configuration" tab

void TPreferences::setSumType(bool Energy) {
    // Sets the two buttons and nothing else, so ReadSettings and ProjectOpened can show a sum type
    // without marking the maps or writing the setting.
    ComplexSumRB.SetChecked(!Energy);
    EnergyRB.SetChecked(Energy);
}

// The change is detected before the buttons are set, as afterwards the two would always agree. The
// sum type reaches the project before the points are recalculated, because their result depends on
// it. It is stored as 1 for the energy sum and 0 for the complex sum, which ReadSettings reads
// back.
void TPreferences::SumTypeChange(bool Energy) {
    const bool changed = Energy != EnergyRB.Checked();
    setSumType(Energy);
    if (filling_ || !changed) {
        return;
    }
    TAcousticProject& p = ed_.Project;
    ed_.Render.RenderButtonNeedsCalc();
    p.SetPressureSumType(Energy ? TPressureSumType::qzaEnergySum : TPressureSumType::qzaComplexSum);
    writeSetting("SPLSummationType", Energy ? 1 : 0);
    p.ReCalculateAllMics();
}

// The choice lives in the project, and ProjectOpened shows it again from there; it is not written
// to the settings here. The render button is only marked, so no calculation is started directly.
void TPreferences::AvoidAliasCheckBoxChange() {
    ed_.Project.SetAvoidPhaseAliasing(AvoidAliasCheckBox.Checked());
    ed_.Render.RenderButtonNeedsCalc();
}

// This box is a copy of the one on the map bar: it sets that one and then runs its handler, so the
// effect is written in one place.
void TPreferences::AutoScaleCheckBoxChange() {
    ed_.Colors.AutoScaleCheckBox.SetChecked(AutoScaleCheckBox.Checked());
    ed_.Colors.AutoScaleCheckBoxChange();
}

void TPreferences::ColorStepsComboBoxChange() {
    if (filling_) {
        return;
    }
    ed_.Colors.ColorStepsComboBox.SetItemIndex(ColorStepsComboBox.ItemIndex());
    ed_.Colors.ColorStepsComboBoxChange();
}

void TPreferences::ColorMapComboBoxChange() {
    const int index = ColorMapComboBox.ItemIndex();
    // Nothing selected gives a negative index, and only the items 0 to 4 are passed on as
    // palettes.
    if (filling_ || index < 0 || index > 4) {
        return;
    }
    ed_.Colors.PaletteItemClick(index);
}

void TPreferences::SPLRangeBoxChange() {
    if (filling_) {
        return;
    }
    ed_.Colors.SPLRangeBox.SetValue(SPLRangeBox.Value());
}

void TPreferences::MaxdBuEditChange() {
    if (filling_) {
        return;
    }
    TUIRange& bar = ed_.Colors.MaxdBuEdit;
    // The minimum goes first, so that the value set after it is held against the new limit and not
    // the old one.
    bar.SetMin(NormalizedMinNB.Value());
    bar.SetValue(MaxdBuEdit.Value());
    // A maximum below the bar's minimum is raised there. A minimum raised above the maximum the project
    // holds raises that maximum with it, as the bar's box already shows (its range clamps it without the
    // change event): the project holds what the boxes show, and the words name it.
    TAcousticProject& p = ed_.Project;
    const double held = p.MaxdBSPL();
    // With 100 dB held and the minimum raised to 110, the bar already shows 110 while the project
    // still has 100, so the bar's handler is run by hand to hand the 110 over. A maximum that is
    // not finite is left alone, since it is no level to compare.
    if (std::isfinite(held) && held < bar.Min()) {
        ed_.Colors.MaxdBuEditChange();
        // Said only when the project's maximum really moved, and only if there is a status label
        // to say it on.
        if (p.MaxdBSPL() != held && p.StatusLabel() != nullptr) {
            const TFormatSettings& fs = ed_.State.FormatSettings;
            const std::string raised = FormatFloatPattern("0", p.MaxdBSPL(), fs) + " dB";
            p.StatusLabel()->SetText("The maximum, " + FormatFloatPattern("0", held, fs) +
                                     " dB, lies below the normalized minimum: " + raised + " was taken.");
        }
    }
    // This box shows what the bar kept.
    showMapBar();
}

void TPreferences::RenderModeClick(bool Continuous) {
    // The buttons are set even during a fill, while the menu item and its handler, which act on
    // the calculation, are reached only by a user's choice.
    ContRenderRadioButton.SetChecked(Continuous);
    ManualRenderRadioButton.SetChecked(!Continuous);
    if (filling_) {
        return;
    }
    ed_.Render.ContinuousRenderItem.SetChecked(Continuous);
    ed_.Render.ContinuousRenderItemClick();
}

void TPreferences::RenderResComboBoxChange() {
    if (filling_) {
        return;
    }
    ed_.Render.RenderItemClick(RenderResComboBox.ItemIndex());
}

// ---------------------------------------------------------------------------------------------------
// "Library" tab

void TPreferences::LibraryRemoveClick(size_t Row) {
    TModelLibrary* library = ed_.Links.Library;
    // The row number comes from the view, so it is checked against the list as it is now; a row
    // that is gone is passed over.
    if (library == nullptr || Row >= library->LibraryGrid.size()) {
        return;
    }
    // A row the reading left empty shows no remove button.
    const TLibraryGridRow row = library->LibraryGrid[Row];
    if (row.Remove.empty()) {
        return;
    }
    if (MessageBoxService().MessageDlg("Do you want to remove \"" + row.FileName + "\" from Library?",
                                       TMsgDlgType::mtWarning,
                                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TModalResult::mrYes) {
        return;
    }
    // The row is a copy of the grid's entry, so its file name still serves the message below even
    // if the removal changes the grid. The view is told in either case, and the failure is
    // reported after that.
    const std::string failure = library->RemoveLibraryFile(row);
    View->LibraryChanged();
    if (!failure.empty()) {
        MessageBoxService().MessageDlg("\"" + row.FileName +
                                           "\" could not be removed from the Library: " + failure + ".",
                                       TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    }
}

void TPreferences::CheckLibButtonClick() {
    View->CheckForUpdates();
}

// ---------------------------------------------------------------------------------------------------
// Filling

void TPreferences::ReadSettings(const TStored& S) {
    // With the handlers quiet, each value is set in its control and then passed on by hand to the
    // part that uses it. Mostly the control is read back for this, so its own limits apply to a
    // stored value as they would to a typed one.
    const FillScope fill(filling_);
    setSumType(S.SPLSummationType == 1);
    // A stored minimum that changes the field acts as the user's change of it did: the map bar's
    // maximum keeps above it. (The field's own 80 changes nothing, as before any change.)
    const double minimumShown = NormalizedMinNB.Value();
    NormalizedMinNB.SetValue(S.MinAllowedOnMaxSPL);
    if (NormalizedMinNB.Value() != minimumShown) {
        ed_.Colors.MaxdBuEdit.SetMin(NormalizedMinNB.Value());
    }
    // A stored frequency that is not in the list selects nothing, and Current then gives 4000.
    FreqsCombo.SetItemIndex(FreqsCombo.IndexOf(std::to_string(S.InterferencesUpTo)));
    SceneBackgroundColor = S.BackSceneColor;
    SurfaceColor = S.ZoneCreationColor;
    OpacityBar.SetValue(S.OpacityGrid);
    ed_.Grid.SetOpacity(OpacityBar.Value());
    HidePhaseCheckBox.SetChecked(S.HidePhaseLowThreshold);
    ed_.Points.Responses.HidePhase = HidePhaseCheckBox.Checked();
    PhaseThresholdNB.SetValue(S.PhaseLowThreshold);
    ed_.Points.Responses.PhaseThreshold = PhaseThresholdNB.Value();
    MagResoComboBox.SetItemIndex(S.MagResoPoints);
    // Takes the resolution from the combo's item, so the item has to be set first.
    SetMagResolution();
    CoverageLinesLengthNB.SetValue(S.CoverageLinesLength);
    ed_.ObjectMouse.CoverageLinesLength = static_cast<float>(CoverageLinesLengthNB.Value());
    // The unit must be chosen before ShowEnvironment runs below, because the temperature is shown
    // in it.
    MetricRadioButton.SetChecked(S.MetricSystem);
    ImperialRadioButton.SetChecked(!S.MetricSystem);
    CalcMicOnMouseMoveCB.SetChecked(S.CalcMicOnMouseMove);
    ed_.Points.RecalculateOnMouseMove = CalcMicOnMouseMoveCB.Checked();
    // The air of the last run: the medium takes it before any project is opened, so a project gives
    // the maps it gave then.
    ed_.PhysicalSpace.SetTempCelsius(S.TemperatureCelsius);
    ed_.PhysicalSpace.SetRelHumid(S.RelHumidity);
    ed_.PhysicalSpace.SetAirLoss(S.AirLoss);
    ed_.Render.AirAbsoptionItem.SetChecked(S.AirLoss);
    // Reads the medium back, so it comes after the temperature, the humidity and the air loss have
    // been set.
    ShowEnvironment();
    // The copies of the map bar show what the settings gave it before the dialog is first activated.
    showMapBar();
}

// Gathers what ReadSettings takes, so a setting added to one belongs in the other. The air comes
// from the medium and not from the boxes: those hold rounded numbers, and the temperature box may
// be in Fahrenheit.
TPreferences::TStored TPreferences::Current() const {
    TStored s;
    s.SPLSummationType = EnergyRB.Checked() ? 1 : 0;
    s.MinAllowedOnMaxSPL = RoundHalfEven<int32_t>(NormalizedMinNB.Value());
    const std::string freq = FreqsCombo.Selected();
    // Converting an empty text to a number would throw, so no selection counts as 4000, the item
    // the constructor selects.
    s.InterferencesUpTo = freq.empty() ? 4000 : std::stoi(freq);
    s.BackSceneColor = SceneBackgroundColor;
    s.ZoneCreationColor = SurfaceColor;
    s.OpacityGrid = OpacityBar.Value();
    s.HidePhaseLowThreshold = HidePhaseCheckBox.Checked();
    s.PhaseLowThreshold = RoundHalfEven<int32_t>(PhaseThresholdNB.Value());
    s.MagResoPoints = MagResoComboBox.ItemIndex();
    s.CoverageLinesLength = CoverageLinesLengthNB.Value();
    s.MetricSystem = IsMetric();
    s.CalcMicOnMouseMove = CalcMicOnMouseMoveCB.Checked();
    s.TemperatureCelsius = ed_.PhysicalSpace.TempCelsius();
    s.RelHumidity = ed_.PhysicalSpace.RelHumid();
    s.AirLoss = ed_.PhysicalSpace.AirLoss();
    return s;
}

void TPreferences::ShowUnits() {
    TempUnitLabel.SetText(IsMetric() ? "\u00BA"
                                       "C"
                                     : "\u00BA"
                                       "F");
    GridLimitsTitle.SetText("Grid Limits [ " + ed_.State.Units.LengthUnitText + " ]");
    // The numbers in the boxes depend on the units as much as the labels do, so both are renewed
    // together.
    ShowEnvironment();
}

void TPreferences::ShowEnvironment() {
    // The boxes are rewritten from the medium, so a number typed but not yet taken over is lost.
    // The medium's own values are not changed by the rounding shown here.
    const FillScope fill(filling_);
    TPhysicalSpace& m = ed_.PhysicalSpace;
    TempBox.SetText(std::to_string(RoundHalfEven<int32_t>(temperatureShown())));
    HumidityBox.SetText(std::to_string(m.RelHumid()));
    MaxLengthEdit.SetText(displayLength(m.VenueLength()));
    MaxWidthHEdit.SetText(displayLength(m.VenueWidthHor()));
    MaxHeightVEdit.SetText(displayLength(m.VenueHeightVer()));
    AirCompBox.SetChecked(m.AirLoss());
}

void TPreferences::showIdentity() {
    // The texts are shown as the project holds them, so after opening or clearing a project the
    // boxes no longer hold anything of the one before.
    const FillScope fill(filling_);
    const TAcousticProject& p = ed_.Project;
    InstallNameEdit.SetText(p.InstallationName());
    CoordinatesEdit.SetText(p.GPSCoordinates());
    CreatedEdit.SetText(p.PRJCreatedBy());
    DescriptionMemo.SetText(p.PRJDescription());
}

void TPreferences::ProjectCleared() {
    showIdentity();
}

void TPreferences::ProjectOpened() {
    // The whole refresh runs under one flag; the methods called below raise it again and leave it
    // up when they end. Showing the project must not act as an edit of it.
    const FillScope fill(filling_);
    const TAcousticProject& p = ed_.Project;
    setSumType(p.PressureSumType() == TPressureSumType::qzaEnergySum);
    AvoidAliasCheckBox.SetChecked(p.AvoidPhaseAliasing());
    showMapBar();
    showIdentity();
    ShowEnvironment();
}

void TPreferences::ShowMemoryInfo(const TMemoryFigures& Figures) {
    const TMemoryLabels l = MemoryLabelsOf(Figures, ed_.State.FormatSettings.DecimalSeparator);
    RealMapsMemLabel.SetText(l.RealMaps);
    MemInstalledLabel.SetText(l.Installed);
    // The colour is a plain field beside the label and is set before the text, so it is already
    // current when the text changes.
    MemAvailableColor = l.AvailableColor;
    MemAvailableLabel.SetText(l.Available);
    MemUsedLabel.SetText(l.Used);
    MemUsedAppLabel.SetText(l.UsedByApp);
    MemMapsLabel.SetText(l.Maps);
}

void TPreferences::ShowLibrary(const TModelLibrary& Library) {
    LabelLib.SetText(Library.LabelLib);
}

} // namespace vendrel
