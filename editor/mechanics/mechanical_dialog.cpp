/*
 * Shows one line array's mechanics in a 3D view of its own, with cabinet numbers, plumb line, pick
 * points and motor lines, together with a text memo. Open makes the array current in its kind,
 * ShowArray builds the drawing and the labels, and ShowReport fills in the memo, the label texts
 * and the marks that render draws. Cable edits recompute the mechanics and then run ShowReport
 * again without rebuilding the drawing. FArray is set while a view is built, and freeView clears
 * it along with the drawing. The camera is held as two offsets and a distance, which take effect
 * through updateCamera.
 */
#include "editor/mechanics/mechanical_dialog.h"

#include "acoustics/array_mechanics.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/line_array.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/rigging_frame.h"
#include "editor/base/editor_state.h"
#include "editor/mechanics/line_array_edits.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/object_kind.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/scene_objects.h"
#include "editor/views/array_drawing.h"
#include "editor/views/editor_scene.h"
#include "platform/core/camera.h"
#include "platform/core/context3d.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/message_box.h"
#include "platform/core/shapes3d.h"
#include "platform/core/typed_number.h"
#include "platform/core/viewport3d.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace vendrel {

namespace {

constexpr TAlphaColor kBlue = 0xFF0000FF;
constexpr TAlphaColor kMagenta = 0xFFFF00FF;
constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kRed = 0xFFFF0000;
constexpr double kCableMin = 0.0, kCableMax = 1000.0;
// Cabinet numbers and extent values are set at 4, pick-point numbers at 2, in text units a label
// scales down by 0.03 into metres.
constexpr float kLabelSize = 4.0f, kPickLabelSize = 2.0f, kLabelScale = 0.03f;
// The resolution the labels' pictures are drawn at.
constexpr float kLabelPictureSize = 64.0f;

// What ShowArray holds while it builds (no summing, no measurement responses, no hit point, panels
// deaf to changes), given back as it was on every path.
class BuildScope {
public:
    // The present values are read before the body overwrites them, so switches a caller had
    // already set come back as they were. Deps is held by reference and must outlive the scope.
    explicit BuildScope(const TMechanicalDialogDeps& Deps)
        : deps_(Deps), sum_(Deps.Project.DontSumAllMaps()), hit_(Deps.Project.CalcHitPointEnabled()),
          mics_(Deps.Project.DontCalcMICS()), disable_(Deps.State.DisableOnChange) {
        deps_.Project.SetDontSumAllMaps(true);
        deps_.Project.SetCalcHitPointEnabled(false);
        deps_.Project.SetDontCalcMICS(true);
        deps_.State.DisableOnChange = true;
    }
    ~BuildScope() { Restore(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
    void Restore() {
        // ShowArray restores early and the destructor runs afterwards; without this check the
        // second call would overwrite whatever was set in between.
        if (done_) {
            return;
        }
        done_ = true;
        deps_.State.DisableOnChange = disable_;
        deps_.Project.SetDontSumAllMaps(sum_);
        deps_.Project.SetCalcHitPointEnabled(hit_);
        deps_.Project.SetDontCalcMICS(mics_);
    }

private:
    const TMechanicalDialogDeps& deps_;
    bool sum_, hit_, mics_, disable_;
    bool done_ = false;
};

// A label's look: its plane as large as its text at Size (text units, scaled into metres), drawn on
// top of the array, never picked.
void styleLabel(TText3D& Label, float Size) {
    Label.SetDepth(0);
    Label.SetOpacity(0.95f);
    Label.FontFamily = "Liberation Sans";
    Label.SetFontSize(kLabelPictureSize);
    // The plane's size follows from the text, so the text must be set before this runs. "12" at
    // size 4 gives 4 * 0.6 * 2 = 4.8 units, or 0.144 m after scaling. An empty text counts as one
    // character, so the width is never zero.
    const auto chars = static_cast<float>(std::max<size_t>(Label.Text().size(), 1));
    Label.SetWidth(Size * 0.6f * chars);
    Label.SetHeight(Size * 1.2f);
    Label.ZWrite = true;
    Label.HitTest = false;
    Label.CanFocus = false;
    Label.SetScale({kLabelScale, kLabelScale, kLabelScale});
}

// The label starts without text or size; the caller sets the text, then styles it. It hangs from
// Parent, and the dialog keeps the pointer so that freeView can delete it.
TText3D* newLabel(TDummy& Parent, TAlphaColor Color, double Theta) {
    auto* label = new TText3D(&Parent);
    label->SetParent(&Parent);
    label->SetColor(Color);
    label->HitTest = false;
    label->SetRotationAngleY(static_cast<float>(Theta));
    return label;
}

// Drops the signs of a size, so that the cube render fills gets no negative extent.
TPoint3D absSize(const TPoint3D& P) {
    return {std::abs(P.X), std::abs(P.Y), std::abs(P.Z)};
}

} // namespace

TMechanicalDialog::TMechanicalDialog(const TMechanicalDialogDeps& Deps)
    : deps_(Deps), FView(std::make_unique<TViewport3D>()) {
    TViewport3D& v = *FView;
    v.Color = 0xFFF0F0F0;
    // The camera sits in FDummyX, which sits in FDummyY: turning the outer one swings the camera
    // round the array, and turning the inner one tilts it within that swing.
    FDummyY = new TDummy(&v);
    FDummyY->SetParent(&v);
    FDummyX = new TDummy(&v);
    FDummyX->SetParent(FDummyY);
    FCamera = new TCamera(&v);
    FCamera->SetParent(FDummyX);
    FCamera->SetAngleOfView(static_cast<float>(kMechanicalAngleOfView));
    auto* light = new TLight(&v);
    // The light hangs from the camera, so the side being looked at stays lit wherever the camera
    // goes.
    light->SetParent(FCamera);
    light->SetLightType(TLightType::ltDirectional);
    light->SetPosition({1, -1, -10});
    light->SetRotationAngle({342.2235f, 348.7579f, 0});
    v.SetCamera(FCamera);

    FMechanicalDummy = new TDummy(&v);
    FMechanicalDummy->SetParent(&v);
    FMechanicalDummy->OnRender = [this](TControl3D*, TContext3D& Context) { render(Context); };

    // Twice the venue height, and at least 2 so that the grid never shrinks to nothing: a height
    // of 12 gives 24.
    const auto venue = static_cast<float>(2 * std::max(deps_.PhysicalSpace.VenueHeightVer(), 1));
    FGrid = new TGrid3D(&v);
    FGrid->SetParent(&v);
    FGrid->SetWidth(venue);
    FGrid->SetHeight(venue);
    FGrid->SetDepth(0.001f);
    FGrid->SetFrequency(1);
    FGrid->SetMarks(10);
    FGrid->SetLineColor(0xFF505050);
    FGrid->SetOpacity(0.6f);
    // The grid takes no mouse hits and writes no depth, so it cannot hide what is drawn after it.
    FGrid->HitTest = false;
    FGrid->ZWrite = false;

    // A drag anywhere in the view pans it, the wheel zooms.
    struct DragState {
        bool on = false;
        float x = 0, y = 0;
    };
    // The three mouse handlers share this state, and it lives as long as they do.
    auto drag = std::make_shared<DragState>();
    v.OnViewportMouseDown = [drag](TObject*, TMouseButton Button, TShiftState, float X, float Y) {
        // Any other button pressed during a drag ends it.
        drag->on = Button == TMouseButton::mbLeft;
        drag->x = X;
        drag->y = Y;
    };
    v.OnViewportMouseUp = [drag](TObject*, TMouseButton, TShiftState, float, float) { drag->on = false; };
    v.OnViewportMouseMove = [this, drag](TObject*, TShiftState, float X, float Y) {
        if (!drag->on) {
            return;
        }
        // Drag takes the movement since the last event, not since the press, so the stored point
        // moves on each time.
        Drag(X - drag->x, Y - drag->y);
        drag->x = X;
        drag->y = Y;
    };
    v.OnViewportMouseWheel = [this](TObject*, TShiftState, int WheelDelta, bool& Handled) {
        Wheel(WheelDelta);
        Handled = true;
    };
    updateCamera();

    ShowMechanicalItem.SetEnabled(false);
    ShowMechanicalItem.OnExecute = [this] {
        // The active tab may hold a cluster or there may be none, and then the command does
        // nothing.
        if (TCabArray* array = ArrayOfActiveTab(deps_.PanelSwitching.LineArrayTabControl); array != nullptr) {
            Window->ShowModal(*array);
        }
    };
}

TMechanicalDialog::~TMechanicalDialog() {
    // The body runs while FView still exists, so the labels and the drawing go before the view
    // that holds them. The render callback captures this object and is unhooked for the same
    // reason.
    freeView();
    FMechanicalDummy->OnRender = nullptr;
}

void TMechanicalDialog::changed() {
    // Window is used without a check here and in step, so it must be set before anything that
    // reports a change or a step.
    Window->Changed();
}

void TMechanicalDialog::step(int32_t Step) {
    Window->Step(Step);
}

double TMechanicalDialog::theta() const {
    // Read from the array each time, so FArray has to be set before anything that depends on the
    // view angle; without an array the angle is 0.
    return FArray != nullptr ? FArray->RotationAngle().Y : 0.0;
}

// ---------------------------------------------------------------------------------------------------
// Opening and closing

TCabArray* TMechanicalDialog::arrayInEdition() const {
    // The first kind, in registry order, whose current object is a line array decides. Open sets
    // Current beforehand so that this search finds its array.
    for (const TObjectKind* kind : deps_.Kinds.All()) {
        if (TCabArray* array = TKindOf<TCabArray>::Cast(kind->State.Current)) {
            return array;
        }
    }
    return nullptr;
}

void TMechanicalDialog::UpdateMechanicsForm() {
    const TCabArray* array = arrayInEdition();
    if (array == nullptr) {
        return;
    }
    const TMechanicalData& d = array->MechanicalData();
    CableWeightText = FormatFloatPattern("0.00", d.CableWeightPerMeter, deps_.State.FormatSettings);
    CableChecked = d.IncludeCableInCalculation;
    CableUnitText = CableWeightPoundsText(d.CableWeightPerMeter, deps_.State.FormatSettings);
    // A count above two leaves TwoMotors as it was.
    if (d.NMotors < 2) {
        TwoMotors = false;
    } else if (d.NMotors == 2) {
        TwoMotors = true;
    }
    changed();
}

void TMechanicalDialog::ShowArray(const TShowArrayOptions& How) {
    TCabArray* array = arrayInEdition();
    if (array == nullptr) {
        throw std::runtime_error("No line array is in edition.");
    }
    // freeView clears FArray, so the new array is stored only after it. The check above throws
    // before this point, which leaves an earlier view standing when no array is in edition.
    freeView();
    ClosingMechanicsWindow = false;
    FArray = array;
    FReportMode = How.PrintForReport;
    try {
        // Declared inside the try block, so on an exception the project's switches are back before
        // the handler frees the view.
        BuildScope held(deps_);
        step(3);
        const double th = theta();

        // The array drawn in the dialog's scene where it stands; the main scene keeps its own drawing.
        step(4);
        FContainer = new TDummy(FView.get());
        FContainer->SetParent(FMechanicalDummy);
        FContainer->HitTest = false;
        // The placement is copied, so the drawing stays where it was built until ShowArray runs
        // again.
        FContainer->SetRotationCenter(array->RotationCenter());
        FContainer->SetRotationAngle(array->RotationAngle());
        FContainer->SetPosition(array->Position());
        const auto& elements = array->ArrayList();
        for (size_t i = 1; i < elements.size(); ++i) {
            const auto* cab = dynamic_cast<const TCabinet*>(elements[i]);
            // Only a cabinet can be drawn as switched off; frames and spacers fail the cast and
            // take the ordinary material.
            TMaterialSource* material = cab != nullptr && !cab->Active()
                                            ? deps_.Objects.UnactiveMaterial.get()
                                            : deps_.Objects.BoxMaterial.get();
            DrawArrayElement(*FContainer, *array, *elements[i], array, material);
        }

        step(5);
        CableWeightText = FormatFloatPattern("0.00", array->MechanicalData().CableWeightPerMeter,
                                             deps_.State.FormatSettings);

        step(6);
        // Created empty here; ShowReport gives them their text, size and place at step 11.
        FTopLabel = newLabel(*FMechanicalDummy, kBlack, th);
        FBottomLabel = newLabel(*FMechanicalDummy, kBlack, th);

        step(7);
        step(8);
        // Must precede the pick points and the report below, which read the mechanical data.
        array->RecalcMechanics();

        step(9);
        FOffsetX = FOffsetY = 0.0;
        FCameraMoved = false;
        FDummyX->SetRotationAngleX(0);
        // The camera and the grid take the array's own turn, so the array is seen from the same
        // side whichever way it faces.
        FDummyY->SetRotationAngleY(static_cast<float>(th));
        FGrid->SetRotationAngleY(static_cast<float>(th));
        // Set only here, and used for the labels, the marks, the camera and the framing. Both
        // camera dummies turn about its centre, which keeps the array in the middle of the view.
        FBounds = array->GlobalBounds();
        FDummyY->SetRotationCenter(FBounds.Center());
        FDummyX->SetRotationCenter(FBounds.Center());

        step(10);
        FCabinetLabels.clear();
        for (size_t i = 0; i < array->CabinetList().size(); ++i) {
            const TCabinet* cab = array->CabinetList()[i];
            TText3D* label = newLabel(*FMechanicalDummy, TAlphaColors::White, th);
            label->SetRotationAngleZ(static_cast<float>(cab->AbsoluteRotationZ()));
            label->SetText(std::to_string(i + 1));
            label->SetPosition(MechanicalCabinetLabelPosition(cab->AbsolutePosition(), FBounds, th));
            styleLabel(*label, kLabelSize);
            FCabinetLabels.push_back(label);
        }
        FPickPoints.clear();
        const TMechanicalData& d = array->MechanicalData();
        // Without a frame that has a model, the pick points stay empty and the two pick labels
        // stay null; ShowReport allows for both.
        if (d.RigFrameExists) {
            if (const auto* frame = dynamic_cast<const TRiggingFrame*>(d.RigFrame);
                frame != nullptr && frame->Model() != nullptr) {
                MechanicalPickPoints(*frame->Model(), frame->AbsoluteRotationZ(), frame->AbsoluteRotationY(),
                                     frame->AbsolutePosition(), FPickPoints);
                FFlyLabel = newLabel(*FMechanicalDummy, kBlack, th);
                FFrontLabel = newLabel(*FMechanicalDummy, kBlack, th);
                FFlyLabel->SetRotationAngleZ(static_cast<float>(frame->AbsoluteRotationZ()));
                FFrontLabel->SetRotationAngleZ(static_cast<float>(frame->AbsoluteRotationZ()));
                // Hidden until ShowReport has a text and a place for them.
                FFlyLabel->SetVisible(false);
                FFrontLabel->SetVisible(false);
            }
        }

        step(11);
        if (!ClosingMechanicsWindow) {
            ShowReport(false);
        }

        step(12);
        held.Restore();

        step(13);
        // Worked out afresh for each array, as the offsets are at step 9, so zooming or panning an
        // earlier view does not carry over.
        FDistance = MechanicalFramingDistance(FBounds, array->Position().Z);
        updateCamera();
    } catch (...) {
        // A half-built view is taken down whole, then the exception goes on to the caller; Open
        // turns it into a message.
        freeView();
        throw;
    }
    changed();
    // The warnings come once the view is whole and the project's switches are back: the box runs its
    // own event loop, with the windows repainting and the prediction's results arriving under it.
    if (!ClosingMechanicsWindow && How.ShowWarningMsg && !How.PrintForReport) {
        tellWarnings();
    }
}

void TMechanicalDialog::tellWarnings() {
    // A copy: whatever runs under a box cannot change the list being told.
    const std::vector<std::string> warnings = FMemo.Warnings;
    for (const std::string& text : warnings) {
        MessageBoxService().MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    }
}

// Words and places what the mechanics hold at this moment without recomputing them, so callers run
// RecalcMechanics first. It can be repeated on a built view, since it alters the labels rather
// than creating them.
void TMechanicalDialog::ShowReport(bool ShowWarningMsg) {
    if (FArray == nullptr) {
        return;
    }
    const TMechanicalData& d = FArray->MechanicalData();
    FMemo = MechanicsMemo(MechanicsMemoInputOf(*FArray), deps_.State.Units, deps_.State.FormatSettings);
    // Goes up with each new memo, so whoever remembers the last number can tell that the memo was
    // replaced.
    ++FMemoVersion;
    if (FTopLabel != nullptr) {
        FTopLabel->SetText(FMemo.TopPointLabel);
        styleLabel(*FTopLabel, kLabelSize);
    }
    if (FBottomLabel != nullptr) {
        FBottomLabel->SetText(FMemo.BottomPointLabel);
        styleLabel(*FBottomLabel, kLabelSize);
    }

    // The marks of every frame, placed once here: the frame's drawing only reads them.
    FMarksIn.Bounds = FBounds;
    FMarksIn.ThetaDegrees = theta();
    FMarksIn.GravityCenter = d.GravityCenter;
    FMarksIn.Stacked = d.Stacked;
    // A frame without a model yields no pick points and is treated as if there were no frame.
    FMarksIn.RigFrameExists = d.RigFrameExists && !FPickPoints.empty();
    FMarksIn.FlyingPoint = d.FlyingPoint;
    FMarksIn.GravityCenterOutOfRange = d.GravityCenterOutOfRange;
    FMarksIn.OneMotor = d.NMotors == 1;
    // Points at the member rather than a copy, the same list render reads later.
    FMarksIn.PickPoints = &FPickPoints;
    MechanicalMarks(FMarksIn, FMarks);

    const auto place = [](TText3D* Label, const std::string& Text, bool Shown, const TPoint3D& At) {
        // The pick labels exist only when ShowArray found a frame with a model.
        if (Label == nullptr) {
            return;
        }
        Label->SetText(Text);
        styleLabel(*Label, kPickLabelSize);
        Label->SetPosition(At);
        Label->SetVisible(Shown && !Text.empty());
    };
    place(FFlyLabel, FMemo.FlyPointLabel, FMemo.FlyPointLabelVisible && FMarks.FlyLabelShown,
          FMarks.FlyLabel);
    place(FFrontLabel, FMemo.FrontPointLabel, FMemo.FrontPointLabelVisible && FMarks.FrontLabelShown,
          FMarks.FrontLabel);
    // The values start at their marks and read off to the right, beside the array: centred there they
    // would cover the frame's corner and the pick-point number standing at it.
    for (const auto& [label, mark] :
         {std::pair{FTopLabel, FMarks.TopLabel}, std::pair{FBottomLabel, FMarks.BottomLabel}}) {
        if (label != nullptr) {
            // A label is placed by its centre, so it moves half its width to start at the mark: 10
            // characters at size 4 are 24 units wide, a shift of 0.36 m. The shift is turned with
            // the view so that it runs to the right on screen. The width comes from styleLabel,
            // which must have run already.
            label->SetPosition(mark +
                               TurnedByViewAngle({label->Width() * kLabelScale / 2, 0.0f, 0.0f}, theta()));
        }
    }
    FView->Repaint();
    changed();
    if (ShowWarningMsg) {
        tellWarnings();
    }
}

// Can be called repeatedly, since deleted pointers are nulled and deleting null does nothing. The
// labels hang from FMechanicalDummy rather than from FContainer, so they are deleted one by one.
// Clearing FArray makes render draw nothing.
void TMechanicalDialog::freeView() {
    for (TText3D*& label : FCabinetLabels) {
        delete label;
        label = nullptr;
    }
    FCabinetLabels.clear();
    for (TText3D** label : {&FTopLabel, &FBottomLabel, &FFlyLabel, &FFrontLabel}) {
        delete *label;
        *label = nullptr;
    }
    delete FContainer;
    FContainer = nullptr;
    FMarks = TMechanicalMarks{};
    FArray = nullptr;
}

void TMechanicalDialog::CloseAndRestoreArray() {
    freeView();
    deps_.State.MechanicalView = false;
    deps_.Scene.Repaint();
    changed();
}

bool TMechanicalDialog::Open(TCabArray& Array) {
    try {
        // Done first, because UpdateMechanicsForm and ShowArray take no array and look it up
        // through arrayInEdition.
        if (TObjectKind* kind = deps_.Kinds.KindOf(&Array)) {
            kind->State.Current = &Array; // the array in edition of its kind
        }
        UpdateMechanicsForm();
        ShowArray({.ShowWarningMsg = true, .PrintForReport = false});
        deps_.State.MechanicalView = true;
        deps_.Scene.Repaint();
        return true;
    } catch (const std::exception& e) {
        // The view is closed before the box opens, so nothing half-built is on screen while it
        // waits.
        CloseAndRestoreArray();
        MessageBoxService().MessageDlg(std::string("The mechanical data could not be shown: ") + e.what(),
                                       TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    }
    return false;
}

void TMechanicalDialog::FormClose() {
    // Set first, as ShowArray and cableChanged check it before they bring up a report or a warning
    // box.
    ClosingMechanicsWindow = true;
    CloseAndRestoreArray();
}

void TMechanicalDialog::FormActivate() {
    if (FArray == nullptr) {
        return;
    }
    TMechanicalData const& d = FArray->MechanicalData();
    FlyingGroupVisible = FArray->MountingType() == TArrayMounting::qzaFlown;
    WarningText = ArrayWarningText(d);
    CableUnitText = CableWeightPoundsText(d.CableWeightPerMeter, deps_.State.FormatSettings);
    // The array's origin decides: hung from two points it has two motors, with any other origin
    // one. Only a count that differs from the stored one leads to a new calculation and report.
    const int32_t motors = FArray->OriginType() == TOriginType::qzaFlyTwoPoints ? 2 : 1;
    TwoMotors = motors == 2;
    if (d.NMotors != motors) {
        // The hang the array is set to decides the pick-point block and the motor lines.
        FArray->SetNMotors(motors);
        FArray->RecalcMechanics();
        ShowReport(false);
    }
    changed();
}

// ---------------------------------------------------------------------------------------------------
// Cable

void TMechanicalDialog::CableCheckBoxClick(bool Checked) {
    // The box's state is kept even without an array. When the array already agrees, the method
    // stops here and the project is not marked as modified.
    CableChecked = Checked;
    if (FArray == nullptr || FArray->MechanicalData().IncludeCableInCalculation == Checked) {
        return;
    }
    FArray->SetIncludeCableInCalculation(Checked);
    cableChanged();
}

// Both callers have checked FArray and written the new cable value into it before they come here.
void TMechanicalDialog::cableChanged() {
    deps_.Project.SetIsProjectModified(true);
    FArray->RecalcMechanics();
    // The warning line here and the array's panel behind the dialog show the mechanics of the new cable
    // at once, before a warning box takes the focus.
    WarningText = ArrayWarningText(FArray->MechanicalData());
    deps_.Objects.RefreshPanel(*FArray);
    changed();
    if (!ClosingMechanicsWindow) {
        ShowReport(true);
    }
}

// The kept text and the note both come from this one reading, so they cannot disagree about an
// entry.
TTypedNumber TMechanicalDialog::readCableWeight(const std::string& Text) const {
    TNumberField field;
    field.Min = kCableMin;
    field.Max = kCableMax;
    field.Decimals = 2;
    return ReadTypedNumber(Text, field, deps_.State.FormatSettings);
}

std::string TMechanicalDialog::CableWeightKeptText(const std::string& Text) const {
    const TTypedNumber read = readCableWeight(Text);
    // A refused entry falls back to the array's weight, or to zero without an array. An accepted
    // one is rewritten with two decimals, so 1.5 becomes 1.50.
    const double had = FArray != nullptr ? FArray->MechanicalData().CableWeightPerMeter : 0.0;
    return FormatFloatPattern("0.00", read.Taking == TNumberTaking::Refused ? had : read.Value,
                              deps_.State.FormatSettings);
}

std::string TMechanicalDialog::CableWeightNote(const std::string& Text) const {
    return readCableWeight(Text).Reason;
}

std::string TMechanicalDialog::CableWeightLimitText() const {
    return FormatFloatPattern("0.00", kCableMax, deps_.State.FormatSettings);
}

void TMechanicalDialog::CableWeightExit(const std::string& Text) {
    if (FArray == nullptr) {
        return;
    }
    const TFormatSettings& fmt = deps_.State.FormatSettings;
    const std::string had = FormatFloatPattern("0.00", FArray->MechanicalData().CableWeightPerMeter, fmt);
    // The array takes the weight the box shows, in hundredths.
    CableWeightText = CableWeightKeptText(Text);
    double value = 0.0;
    // The weights are compared as shown text. An array at 0.304 shows 0.30, and leaving the box
    // untouched neither rounds its weight to 0.30 nor marks the project as modified.
    if (CableWeightText == had || !TryTextToFloat(CableWeightText, value, fmt)) {
        return;
    }
    FArray->SetCableWeightPerMeter(value);
    CableUnitText = CableWeightPoundsText(value, fmt);
    cableChanged();
}

std::string TMechanicalDialog::CableWeightStepped(const std::string& Text, double Delta) const {
    const TFormatSettings& fmt = deps_.State.FormatSettings;
    // Text that does not read as a number steps from the array's weight instead. The result stays
    // in range: 999.95 stepped by 0.1 gives 1000.00, and 0.05 stepped by -0.1 gives 0.00.
    const double value =
        ReadNumberText(Text, TNumberKind::Decimal, fmt)
            .value_or(FArray != nullptr ? FArray->MechanicalData().CableWeightPerMeter : 0.0);
    return FormatFloatPattern("0.00", std::clamp(value + Delta, kCableMin, kCableMax), fmt);
}

std::string TMechanicalDialog::CableWeightStep(const std::string& Text, double Delta) {
    const std::string text = CableWeightStepped(Text, Delta);
    // A step is applied at once, by the same path as leaving the box.
    CableWeightExit(text);
    return text;
}

// ---------------------------------------------------------------------------------------------------
// Camera and drawing

void TMechanicalDialog::updateCamera() {
    // The position and the clip planes both depend on the bounds and the distance, so they are
    // renewed together; planes left from another distance could cut the array off.
    FCamera->SetPosition(MechanicalCameraPosition(FBounds, FDistance, FOffsetX, FOffsetY));
    const TClipPlanes planes = MechanicalClipPlanes(FBounds, FDistance);
    FCamera->SetPlanes(planes.Near, planes.Far);
    FView->Repaint();
}

void TMechanicalDialog::SetCameraOffsetX(double Value) {
    // Marks the view as the user's own, which stops ViewSized from reframing it until ShowArray
    // clears the mark.
    FCameraMoved = true;
    FOffsetX = std::clamp(Value, kCamXMin, kCamXMax);
    updateCamera();
    changed();
}

void TMechanicalDialog::SetCameraOffsetY(double Value) {
    FCameraMoved = true;
    FOffsetY = std::clamp(Value, kCamYMin, kCamYMax);
    updateCamera();
    changed();
}

void TMechanicalDialog::Drag(float DX, float DY) {
    FCameraMoved = true;
    // The camera moves against the pointer, so the picture follows it: a drag of 100 to the right
    // lowers the offset by 0.2, within the limits.
    FOffsetX = std::clamp(FOffsetX - DX * 0.002, kCamXMin, kCamXMax);
    FOffsetY = std::clamp(FOffsetY - DY * 0.002, kCamYMin, kCamYMax);
    updateCamera();
    changed();
}

void TMechanicalDialog::Wheel(int32_t Delta) {
    FCameraMoved = true;
    // Only the distance changes, so a panned view keeps its offsets while zooming.
    FDistance = MechanicalWheelDistance(FDistance, Delta, FCamera->AngleOfView());
    updateCamera();
}

// Fits the array and its labels into a picture of this size: their corners are taken into the
// camera's space, and the shift that shows them all is added to the offsets and the distance.
// FCameraMoved is left alone, so a later resize can frame the view again.
void TMechanicalDialog::FrameForPicture(float Width, float Height) {
    if (FArray == nullptr || Width <= 0 || Height <= 0) {
        return;
    }
    // Every corner of the array's box and of each shown label's plane, as the camera sees them.
    std::vector<TPoint3D> points;
    for (const float x : {FBounds.Min.X, FBounds.Max.X}) {
        for (const float y : {FBounds.Min.Y, FBounds.Max.Y}) {
            for (const float z : {FBounds.Min.Z, FBounds.Max.Z}) {
                points.push_back(FCamera->AbsoluteToLocal3D({x, y, z}));
            }
        }
    }
    std::vector<const TText3D*> labels(FCabinetLabels.begin(), FCabinetLabels.end());
    labels.insert(labels.end(), {FTopLabel, FBottomLabel, FFlyLabel, FFrontLabel});
    for (const TText3D* label : labels) {
        // The pick labels are null without a frame, and a hidden or empty label must not widen the
        // framing.
        if (label == nullptr || !label->Visible() || label->Text().empty()) {
            continue;
        }
        // Corners are in the label's own text units; the conversion to scene coordinates applies
        // its scale, so kLabelScale does not appear here.
        const float w = label->Width() / 2, h = label->Height() / 2;
        for (const TPoint3D& corner :
             {TPoint3D{-w, -h, 0}, TPoint3D{w, -h, 0}, TPoint3D{w, h, 0}, TPoint3D{-w, h, 0}}) {
            points.push_back(FCamera->AbsoluteToLocal3D(label->LocalToAbsolute3D(corner)));
        }
    }
    // A few pixels clear of the picture's edges.
    constexpr double kMargin = 0.02;
    const TPoint3D shift =
        MechanicalShiftToShow(points, FCamera->AngleOfView(), double(Width) / Height, kMargin);
    // Added rather than assigned, because the points were measured from the camera where it now
    // stands.
    FOffsetX += shift.X;
    FOffsetY += shift.Y;
    FDistance += shift.Z;
    updateCamera();
}

void TMechanicalDialog::ViewSized(float Width, float Height) {
    // A report picture and a view the user has moved both keep their framing when the size
    // changes.
    if (FArray == nullptr || FReportMode || FCameraMoved) {
        return;
    }
    FrameForPicture(Width, Height);
    changed();
}

void TMechanicalDialog::render(TContext3D& Context) {
    if (FArray == nullptr) {
        return;
    }
    const TMechanicalMarks& m = FMarks;
    Context.FillCube({0, 0, 0}, absSize(m.BarSize), 1.0f, kBlack);

    // Each line is drawn three times, 2 mm apart along X, so that it looks thicker.
    const TPoint3D d{0.002f, 0.0f, 0.0f};
    Context.DrawCube(m.Gravity, {0.03f, 0.03f, 0.03f}, 1.0f, kBlue);
    Context.DrawLine(m.Gravity, m.PlumbEnd, 1.0f, kBlue);
    Context.DrawLine(m.Gravity + d, m.PlumbEnd + d, 1.0f, kBlue);
    Context.DrawLine(m.Gravity - d, m.PlumbEnd - d, 1.0f, kBlue);

    // The marks give the count, so ShowReport must have run on the same FPickPoints. Each point is
    // shifted by m.Front before it is drawn.
    for (int32_t i = 0; i < m.NPickPoints; ++i) {
        Context.FillCube(FPickPoints[static_cast<size_t>(i)] - m.Front, {0.007f, 0.007f, 0.007f}, 1.0f,
                         kMagenta);
    }
    // Y points down in the scene, so -100 takes the motor lines far upwards.
    const TPoint3D up{0.0f, -100.0f, 0.0f};
    for (int32_t k = 0; k < m.NMotors; ++k) {
        const TPoint3D& p = m.Motors[static_cast<size_t>(k)];
        Context.DrawCube(p, {0.02f, 0.02f, 0.02f}, 1.0f, kBlack);
        Context.DrawLine(p, p + up, 1.0f, kBlack);
        Context.DrawLine(p + d, p + d + up, 1.0f, kBlack);
        Context.DrawLine(p - d, p - d + up, 1.0f, kBlack);
    }
    Context.DrawLine(m.BottomLineStart, m.BottomLineEnd, 1.0f, kRed);
}

} // namespace vendrel
