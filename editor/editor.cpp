/*
 * Joins the editor's members into one working whole. Construction registers the object kinds and
 * lets locking follow them; Initialize then sets the starting view, binds commands and installs
 * handlers on the project, which the destructor takes off again. The bundle functions gather the
 * members that other rooms work on. The panel host answers a panel's questions from the editor's
 * members, and turns its requests into a hook of the object's kind followed by the shared work,
 * such as raising the event that the maps are out of date.
 */
#include "editor/editor.h"

#include "editor/base/scopes.h"
#include "editor/builtin_kinds.h"
#include "editor/documents/documents.h"
#include "editor/preferences/developer_tools.h"
#include "editor/preferences/preferences.h"

#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "platform/core/cursor_service.h"
#include "platform/core/numeric.h"
#include "scene/extruded_shape.h"

namespace vendrel {

TEditor::TEditor(TAcousticProject& AProject, TPhysicalSpace& APhysicalSpace)
    : Project(AProject), PhysicalSpace(APhysicalSpace) {
    // Registered in the body, not in an initialiser: by now every member has been made, so a kind
    // may be given any of them.
    RegisterBuiltInKinds(*this);
    // The commands that act on the kinds' objects follow the kinds just registered.
    Locking.MappingZonesNotify();
}

TEditor::~TEditor() {
    // The project may outlive the editor for a moment: its all-maps event no longer reaches it.
    Project.SetOnReceiveAllMaps(nullptr);
    Project.SetOnMappingZonesChanged(nullptr);
    // This handler calls into Render and Points. The members are destroyed only after this body
    // has run, so clearing it here means it cannot run on a member that is gone.
    Project.SetOnMapsOutOfDate(nullptr);
}

TKindServices TEditor::KindServices() {
    return {.Project = Project,
            .PhysicalSpace = PhysicalSpace,
            .Links = Links,
            .Events = Events,
            .State = State,
            .Scene = Scene,
            .Views = Views,
            .Cursor = Cursor,
            .Kinds = Kinds,
            .Objects = Objects,
            .ObjectMouse = ObjectMouse,
            .Selection = Selection,
            .Layers = Layers,
            .PanelSwitching = PanelSwitching,
            .Adding = Adding,
            .Removal = Removal,
            .Window = Window};
}

// Filled by position, so the order here has to be that of the fields of TDocumentsContext.
// KindServices names its fields instead; a member added to this list must go in at its field's
// place.
TDocumentsContext TEditor::DocumentsContext() {
    return {Project,   PhysicalSpace, Links,       Events,  State,          Kinds,   Layers,
            Selection, Locking,       ObjectMouse, Adding,  PanelSwitching, Removal, Scene,
            Views,     Grid,          HitTests,    Cursor,  Colors,         Render,  Points,
            Processes, Picker,        Duplication, Gesture, Objects};
}

TPreferencesDeps TEditor::PreferencesDeps() {
    return {Project, PhysicalSpace, Links,       Events, State,  Kinds, Colors,
            Render,  Grid,          ObjectMouse, Scene,  Points, Window};
}

TDeveloperToolsDeps TEditor::DeveloperToolsDeps() {
    return {Project, PhysicalSpace, State, Views, Removal};
}

// ---------------------------------------------------------------------------------------------------
// What the panels ask of the window

bool TEditorPanelHost::DisableOnChange() const {
    return ed_.State.DisableOnChange;
}
bool TEditorPanelHost::ClosingApplication() const {
    return ed_.State.ClosingApplication;
}
bool TEditorPanelHost::EventsEnabled() const {
    return ed_.Project.EventsEnabled();
}
const TUnits& TEditorPanelHost::Units() const {
    return ed_.State.Units;
}
float TEditorPanelHost::GlobalPosSteps() const {
    return ed_.Moving.PosStep();
}
float TEditorPanelHost::GlobalRotSteps() const {
    return ed_.Moving.RotStep();
}
TFormatSettings TEditorPanelHost::FormatSettings() const {
    return ed_.State.FormatSettings;
}
// Hands out the list itself, not a copy, so a panel that keeps the reference sees the names after
// each renewal. A renewal rewrites the strings, so a reference to a single name must not be kept
// across one.
const std::vector<std::string>& TEditorPanelHost::ExtDSPProcessNames() const {
    return ed_.Processes.ProcessNames();
}
std::optional<TPoint3D> TEditorPanelHost::HeldPlace(const TQzControl3D& Obj) const {
    return ed_.Moving.HeldPlace(Obj);
}
bool TEditorPanelHost::AdmitEdit() {
    return ed_.Gesture.Admit(TDuringGesture::Waits, "Not changed");
}
void TEditorPanelHost::MarkProjectModified() {
    ed_.Project.SetIsProjectModified(true);
}
void TEditorPanelHost::RenderButtonNeedsCalc() {
    ed_.Events.MapsOutOfDate.Raise();
}
// The kind places the object first, then the hit points are recalculated, and the event comes
// last, so its followers find both done. An object without a registered kind skips only the first
// step.
void TEditorPanelHost::PlacementChanged(TQzControl3D& Obj) {
    if (TObjectKind* kind = ed_.Kinds.KindOf(&Obj)) {
        kind->Place(Obj);
    }
    ed_.Project.RecalcHitPoints();
    ed_.Events.PlacementChanged.Raise({&Obj});
}
void TEditorPanelHost::AppearanceChanged(TQzControl3D& Obj) {
    if (TObjectKind* kind = ed_.Kinds.KindOf(&Obj)) {
        kind->Appearance(Obj);
    }
}
void TEditorPanelHost::NameChanged(TQzControl3D& Obj) {
    if (TObjectKind* kind = ed_.Kinds.KindOf(&Obj)) {
        kind->Renamed(Obj);
    }
}
void TEditorPanelHost::MemoryChanged() {
    ed_.Events.MemoryChanged.Raise();
}
void TEditorPanelHost::RemoveRequested(TQzControl3D& Obj) {
    TObjectKind* kind = ed_.Kinds.KindOf(&Obj);
    // Without a kind there is no hook to remove the object, so the request ends here and none of
    // the follow-ups run.
    if (kind == nullptr) {
        return;
    }
    {
        // The panel goes with its object: no panel commits while it does.
        const TFlagScope removing(ed_.State.DisableOnChange);
        // Obj may be gone after this call; the code below reads only the kind. The inner block
        // closes here so that the flag does not cover the follow-ups.
        kind->Remove(Obj);
    }
    if (kind->Placement.InVenueList) {
        ed_.PanelSwitching.FollowVenueRemoval();
    } else {
        ed_.Selection.FollowRemoval();
    }
    if (kind->ChangesMaps) {
        ed_.Events.MapsOutOfDate.Raise();
    }
}
void TEditorPanelHost::SelectRequested(TQzControl3D& Obj, bool Selected) {
    if (TObjectKind* kind = ed_.Kinds.KindOf(&Obj)) {
        kind->SetSelected(Obj, Selected);
    } else {
        Obj.SetIsObjectSelected(Selected);
    }
    if (Selected) {
        // The check keeps an object that is already in the selection, perhaps through its kind's
        // hook above, from being selected a second time.
        if (!ed_.Selection.Selected().Contains(&Obj)) {
            ed_.Selection.Select(&Obj);
        }
    } else {
        ed_.Selection.Deselect(&Obj);
    }
    if (Obj.GraphicalObject != nullptr) {
        Obj.GraphicalObject->Repaint();
    }
    // A row's box ticked or cleared: the commands, the status line and "Delete Cabinets" follow at once
    // (the panels stay as they are).
    ed_.Selection.ShowSelectionOptionsMenu(0);
    ed_.Removal.UpdateRemoveTicked();
}
void TEditorPanelHost::RepaintView() {
    ed_.Scene.Repaint();
}
void TEditorPanelHost::PopupModels(TObject* Target) {
    ed_.Adding.PopupModelsFor(Target);
}
void TEditorPanelHost::PopupChangeLayer(TObject* Target) {
    ed_.Layers.View->PopupChangeLayer(Target);
}

// ---------------------------------------------------------------------------------------------------

void TEditor::Initialize() {
    TEditorScene& sc = Scene;

    // ---- views: the camera controls, the input planes off, the axis labels of the initial venue
    // (the project starts in the side view), then the 3D view current with its zoom defaults ----
    Views.BindControls();
    HitTests.SetInputPlanesHitTest(false);
    // Tested before the view type is switched to 3D further down; after that switch the labels
    // would not be made.
    if (Project.ViewType() == TViewType::qzaSideView) {
        const auto row = [&](std::vector<TText3D*>& labels, TDummy* owner, int32_t dimension) {
            Grid.CreateAxisNumbers(labels, RoundHalfEven<int32_t>(dimension / 10.0), owner);
        };
        // The lambda passes on a tenth of the dimension, halves going to the even neighbour: 25
        // gives 2.5 and so 2, 35 gives 3.5 and so 4. Dividing by 10.0 keeps the fraction that the
        // rounding needs.
        row(Grid.TextVenueLengths, sc.TextsLengthDummy, PhysicalSpace.VenueLength());
        row(Grid.TextVenueHeights, sc.TextsHeightDummy, PhysicalSpace.VenueHeightVer());
        row(Grid.TextVenueWidths, sc.TextsWidthDummy, PhysicalSpace.VenueWidthHor());
    }
    Views.ThreeDviewAction.SetChecked(true);
    sc.Grid3DVert->SetVisible(false);
    Project.SetViewType(TViewType::qzaThreeDView);
    sc.Viewport3D1->SetCamera(sc.Camera3D);
    Views.ResetBasis();
    // The slider and the spin box get the same limits, the lower one being the negated zoom range,
    // so a value that fits one fits the other.
    Views.CamZTrackBar.SetRange(-ZoomRangeOf(TViewType::qzaThreeDView),
                                NearestZoomBoxOf(TViewType::qzaThreeDView));
    Views.ZoomSpinBox.SetRange(-ZoomRangeOf(TViewType::qzaThreeDView),
                               NearestZoomBoxOf(TViewType::qzaThreeDView));
    sc.Grid3DVert->SetPositionZ(0.005f);
    // Half the venue height, negated: a height of 20 gives -10.
    sc.Grid3DVert->SetPositionY(-static_cast<float>(PhysicalSpace.VenueHeightVer()) * 0.5f);
    sc.Grid3DHoriz->SetPositionY(0.005f);
    Views.SetLeftMouseMode(TLeftMouseMode::lmmDefault);
    // The three mouse buttons are set one by one to agree with the default mode chosen above.
    Views.DefaultMouseB.SetChecked(true);
    Views.CamRotB.SetChecked(false);
    Views.CamPanB.SetChecked(false);
    sc.InputTop->SetVisible(true);
    sc.InputSide->SetVisible(false);
    sc.InputFront->SetVisible(false);
    sc.Camera3D->SetRotationAngleX(0);
    Views.LengthOffset.SetVisible(false);
    Views.DepthOffset.SetVisible(false);
    Views.HeightOffset.SetVisible(false);
    // A very narrow angle makes the lines of sight almost parallel, so the side, top and front
    // views look nearly flat, while the 3D camera keeps its perspective with 23.
    sc.CameraSide->SetAngleOfView(1);
    sc.CameraTop->SetAngleOfView(1);
    sc.CameraFront->SetAngleOfView(1);
    sc.Camera3D->SetAngleOfView(23);
    Views.CamZTrackBar.SetRange(-ZoomRangeOf(TViewType::qzaThreeDView),
                                NearestZoomBoxOf(TViewType::qzaThreeDView));
    Views.ZoomSpinBox.SetRange(-ZoomRangeOf(TViewType::qzaThreeDView),
                               NearestZoomBoxOf(TViewType::qzaThreeDView));
    Views.ZoomSpinBox.SetStep(1);
    Views.InitializeZoom();
    // Runs last, once the camera angles, the zoom limits and the starting zoom are all set.
    Views.CheckValidAngleOfView();

    // ---- objects: the selection's commands, the layers' commands and the base layer ----
    Selection.DeleteAction.OnExecute = [this] { Removal.DeleteActionExecute(); };
    Selection.ApplyOfssetAction.ShortCut = "Ctrl+M";
    Selection.ApplyOfssetAction.Hint = "Apply an offset to selected objects";
    // Bound here because Selection is not given Moving, Locking or Removal; the editor holds them
    // all and links the commands to them.
    Selection.ApplyOfssetAction.OnExecute = [this] { Moving.ApplyOfssetActionExecute(); };
    Selection.OnCabinetsAction.ShortCut = "Ctrl+E";
    Selection.OnCabinetsAction.Hint = "Switch ON All selected cabinets";
    Selection.OnCabinetsAction.OnExecute = [this] { Locking.SwitchSelectedSources(true); };
    Selection.OffCabinetsAction.ShortCut = "Ctrl+W";
    Selection.OffCabinetsAction.Hint = "Switch OFF all selected cabinets";
    Selection.OffCabinetsAction.OnExecute = [this] { Locking.SwitchSelectedSources(false); };
    Layers.BindActions();
    Layers.CreateBaseLayer();
    // Follows the creation of the base layer, so that the items are built with that layer present.
    Layers.UpdateLayersItems();

    // ---- dsp: the process choices ----
    Processes.UpdateProcessItems();

    // ---- prediction: the colour and render controls, the all-maps handler, the Render button ----
    Colors.BindControls();
    Render.BindControls();
    Project.SetOnReceiveAllMaps([this](TAcousticProject&) { Render.AllMapsReceived(); });
    // Whatever clears or invalidates the maps shown marks the Render button, by whatever path; a map
    // cleared leaves the level distribution too.
    Project.SetOnMapsOutOfDate([this] {
        Render.MapsOutOfDate();
        Points.DistributionFollowsMaps();
    });
    // Comes after the controls are bound and the project's handlers are in place.
    Render.ShowProjectState();
    Render.SetSolidProgressBar();

    // ---- input: the viewport's and the input planes' mouse events ----
    Mouse.BindEvents();
}

} // namespace vendrel
