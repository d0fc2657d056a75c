/*
 * Puts cabinets, zones and ornaments into the project and runs the tool that inserts objects with
 * the mouse. The direct routines create the object in the project, tie it to its layer and lock
 * state, have its kind build the drawn counterpart, and then select it if asked. For mouse
 * insertion, Arm stores a kind in pending_, mouse events go to that kind's placer, and
 * EndInsertionInViewPort3D lets go of it and restores cursor and hit testing. Default positions
 * place new objects beside the last selected one.
 */
#include "editor/adding.h"

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/model_registry.h"
#include "acoustics/ornament.h"
#include "acoustics/project.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/mic_kind.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/object_panels.h"
#include "editor/scopes.h"
#include "files/library_scan.h"
#include "platform/core/cursor_service.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vendrel {

namespace {

// Radians per degree; the product is formed in double and narrowed to float only for the matrix
// call.
constexpr double kDeg = 0.017453292519943295;

TMatrix3D rotX(double deg) {
    return TMatrix3D::CreateRotationX(static_cast<float>(deg * kDeg));
}
TMatrix3D rotY(double deg) {
    return TMatrix3D::CreateRotationY(static_cast<float>(deg * kDeg));
}
TMatrix3D rotZ(double deg) {
    return TMatrix3D::CreateRotationZ(static_cast<float>(deg * kDeg));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Outline points into a zone's plane

TPolygonPos GetPolygonPos(std::vector<TPoint3D>& Points, const TPoint3D& Rotation, bool Creation) {
    // Points is rewritten in place. With Creation the points are first turned into the zone's
    // plane and shifted by -0.05 in Z; without it they are taken as lying in that plane already.
    TPolygonPos result;
    const size_t n = Points.size();
    std::vector<TPoint3D> q(n);
    const TMatrix3D toPlane = rotZ(Rotation.Y) * rotX(-Rotation.X) * rotY(-Rotation.Z);
    for (size_t i = 0; i < n; ++i) {
        q[i] = Creation ? Points[i] * toPlane + TPoint3D(0, 0, -0.05f) : Points[i];
    }
    TPolygon p(n);
    for (size_t i = 0; i < n; ++i) {
        p[i] = {q[i].X, q[i].Y};
    }
    result.Rect = PolygonBounds(p);
    // An empty outline stops here, since the code below reads q[0].
    if (n == 0) {
        return result;
    }
    // The anchor is the middle of the left edge: with Left 2, Top 1 and Bottom 5 it is (2, 3). Its
    // Z is mirrored, so the X and Y turns below have the opposite sign to those in the inverse of
    // toPlane.
    TPoint3D b(result.Rect.Left, (result.Rect.Top + result.Rect.Bottom) / 2, -q[0].Z);
    b = b * (rotY(-Rotation.Z) * rotX(-Rotation.X) * rotZ(-Rotation.Y));
    result.Begin = {b.X, b.Z, -b.Y};

    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) {
        order[i] = i;
    }
    if (n >= 2) {
        const TPointF& p0 = p[0];
        const TPointF& p1 = p[1];
        const TPointF& pl = p[n - 1];
        // Cross product of the edges from the first corner to its two neighbours, in double to
        // limit rounding. With p0 (0, 0), p1 (0, 1) and pl (1, 0) it is -1, so the outline is
        // reversed. With two points both edges are the same and it is 0.
        const double d =
            (double(p1.X) - p0.X) * (double(pl.Y) - p0.Y) - (double(pl.X) - p0.X) * (double(p1.Y) - p0.Y);
        if (d < 0) {
            result.Reversed = true;
            // The first point keeps its place, so 0, 1, 2, 3 becomes 0, 3, 2, 1.
            std::reverse(order.begin() + 1, order.end());
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t k = order[i];
        // Z is negated for both values of Creation, so passing the result through again flips it
        // back.
        Points[i] = {p[k].X, p[k].Y, -q[k].Z};
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------

TAddObjects::TAddObjects(TEditor& Editor) : ed_(Editor) {
    AddSurfaceButton.Hint = "Add Surface with Corners";
    AddTrapeziumButton.Hint = "Add Trapezium";
    AddPictureButton.Hint = "Add Picture Surface";
    AddCabinetAction.Hint = "Add Cabinets";
    DrawSurfaceAction.Hint = "Draw Surface  Points";
    AbsOffRB.Hint = "Will apply same values for each Insertion";
    AcumOffRB.Hint = "Will sum values for next Insertion";
    AbsOffRB.Checkable = AcumOffRB.Checkable = true;
    AbsOffRB.SetChecked(true);
    AddSurfaceButton.OnExecute = [this] { AddNewZoneButtonClick(TNewZoneKind::Rectangle); };
    AddTrapeziumButton.OnExecute = [this] { AddNewZoneButtonClick(TNewZoneKind::Trapezium); };
    AddPictureButton.OnExecute = [this] { AddNewZoneButtonClick(TNewZoneKind::Picture); };
    AddCabinetAction.OnExecute = [this] { AddCabinetActionExecute(); };
    AddZoneAction.OnExecute = [this] { AddNewZoneButtonClick(TNewZoneKind::Rectangle); };
    DrawSurfaceAction.OnExecute = [this] { DrawSurfaceActionExecute(); };
    AddMeasurePointAction.Hint = "Insert Microphone";
    AddMeasurePointAction.OnExecute = [this] { AddMeasurePointActionExecute(); };
    AddLineMicsAction.Hint = "Insert in-line Microphones";
    // Only sets the flag; no placer is armed here.
    AddLineMicsAction.OnExecute = [this] { IsTwoPointInsertion = true; };
    // The two options behave as a radio pair by hand: each handler sets both marks before
    // AbsOffRBChange reads them.
    AbsOffRB.OnExecute = [this] {
        AbsOffRB.SetChecked(true);
        AcumOffRB.SetChecked(false);
        AbsOffRBChange();
    };
    AcumOffRB.OnExecute = [this] {
        AcumOffRB.SetChecked(true);
        AbsOffRB.SetChecked(false);
        AbsOffRBChange();
    };
}

// Going back to absolute values restarts the multiplier at 1. Choosing accumulation leaves it as
// it is.
void TAddObjects::AbsOffRBChange() {
    if (AbsOffRB.Checked()) {
        AcumOffTag = 1;
    }
}

// The entered angles are multiplied by the insertion count: with 15 in RotZNB and a count of 3,
// the Y component is -45. The X component stays 0.
TPoint3D TAddObjects::InsertionRotation() const {
    const double n = AcumOffTag;
    return {0.0f, static_cast<float>(-RotZNB.Value() * n), static_cast<float>(-RotYNB.Value() * n)};
}

// In accumulating mode each counted insertion raises the multiplier, so a count of 1 makes the
// next object turn by twice the entered angles.
void TAddObjects::CountIncrementalInsertion() {
    if (AcumOffRB.Checked()) {
        ++AcumOffTag;
    }
}

void TAddObjects::SetInsertCursor() {
    ed_.SetViewCursor(2);
}

// The kind does the selecting where there is one, and the plain flag is the fallback. The object
// joins SelectedObjList before UpdateLastSelection runs.
void TAddObjects::SelectAlone(TObject* Obj) {
    ed_.Selection.UnSelectAllObjects();
    auto* object = dynamic_cast<TQzControl3D*>(Obj);
    if (TObjectKind* kind = ed_.Kinds.KindOf(Obj); kind != nullptr && object != nullptr) {
        kind->SetSelected(*object, true);
    } else if (object != nullptr) {
        object->SetIsObjectSelected(true);
    }
    ed_.State.SelectedObjList.Add(Obj);
    ed_.Selection.UpdateLastSelection();
}

// ---------------------------------------------------------------------------------------------------
// Add routines

TModel3D* TAddObjects::CabinetLibraryModel(const TCabModel* Model) const {
    // ModelID is an index into the library's imported models; a negative or too large one gives
    // null. The library keeps ownership of the returned model.
    if (Model == nullptr || ed_.Library == nullptr || Model->ModelID() < 0 ||
        static_cast<size_t>(Model->ModelID()) >= ed_.Library->FModels3DImported.size()) {
        return nullptr;
    }
    return ed_.Library->FModels3DImported[static_cast<size_t>(Model->ModelID())].get();
}

TModel3D* TAddObjects::OrnamentLibraryModel(const TOrnaModel* Model) const {
    // Same lookup as for cabinets, but in the ornaments' own list, so the two kinds of ModelID are
    // not interchangeable.
    if (Model == nullptr || ed_.Library == nullptr || Model->ModelID() < 0 ||
        static_cast<size_t>(Model->ModelID()) >= ed_.Library->FOrnaments3DImported.size()) {
        return nullptr;
    }
    return ed_.Library->FOrnaments3DImported[static_cast<size_t>(Model->ModelID())].get();
}

// Returns null before the project is changed when there is no library or the model is not found.
// Callers must be ready for that.
TCabinet* TAddObjects::AddNewCabinet(const TNewCabinet& New) {
    ed_.RenderButtonNeedsCalc();
    const auto cursor = TSmartCursor::HourGlass();
    if (ed_.Library == nullptr) {
        return nullptr;
    }
    TCabModel* model = ed_.Library->GetCabModelByName(New.ModelName, New.VariantName, New.BrandName, true);
    if (model == nullptr) {
        return nullptr;
    }
    TAcousticProject& project = ed_.Project;
    if (project.ProgressBar() != nullptr) {
        // Runs before the cabinet is added, hence the 1 for the new one.
        project.ProgressBar()->SetMax(project.TotalCabinets() + 1);
    }
    TCabinet* cabinet = project.AddCabinet(model, New.Position, New.Rotation, New.Selected, New.Placement,
                                           New.HornRotationIndex, New.Active);
    cabinet->SetMyLayer(New.Layer);

    if (model->NDSPPresets() == 0) {
        cabinet->SetInternalDSPPreset(nullptr);
    } else {
        // Presets are numbered from 1. With three presets and a default of 2, a requested 5 falls
        // back to 2 and so reads list entry 1.
        int32_t number =
            New.Preset >= 1 && New.Preset <= model->NDSPPresets() ? New.Preset : model->DefaultPreset();
        // A default outside the model's presets takes its first one.
        if (number < 1 || number > model->NDSPPresets()) {
            number = 1;
        }
        cabinet->SetInternalDSPPreset(model->DSPPresets()[static_cast<size_t>(number - 1)]);
    }
    // 0 stands for the bypass process; other numbers count from 1 in the project's list.
    cabinet->SetExternalDSPProcess(New.Process == 0 ? project.BypassProcess()
                                                    : At(project.DSPProcessList(), New.Process - 1).get());

    cabinet->SetIsLocked(New.Locked);
    if (New.Layer != nullptr) {
        New.Layer->ObjListInLayer.push_back(cabinet);
        // A locked layer locks the cabinet even when New.Locked is false. The Contains test keeps
        // it from being listed twice.
        if (New.Layer->IsLocked()) {
            cabinet->SetIsLocked(true);
            if (!ed_.State.LockedList.Contains(cabinet)) {
                ed_.State.LockedList.Add(cabinet);
            }
        }
    }
    TCabinetKind& kind = *ed_.Kinds.Get<TCabinetKind>();
    // Must come before the GraphicalObject test and the selection, which work on what the kind
    // attaches.
    kind.AddInterfaceAndObjectsToCabinet(cabinet, CabinetLibraryModel(model));
    if (cabinet->GraphicalObject != nullptr) {
        cabinet->GraphicalObject->SetVisible(New.Layer == nullptr || New.Layer->Visible());
    }
    ed_.UpdateRenderControls();
    ed_.State.AcousticPrjItemClicked = cabinet;
    // Adds to the current selection; no other object is deselected here. SelectAlone is the
    // routine for a sole selection.
    if (New.Selected) {
        kind.SetSelected(*cabinet, true);
        ed_.State.SelectedObjList.Add(cabinet);
        ed_.Selection.UpdateLastSelection();
    }
    return cabinet;
}

// Width and Depth may be negative, as their absolute values are used, while Height is passed on as
// given. SurfacePnts is read only for polygon zones.
TMappingZone* TAddObjects::AddNewMappingZone(const std::string& Name, const TPoint3D& Position,
                                             const TPoint3D& Rotation, float Width, float Depth, float Height,
                                             bool Selected, TSurfaceType Type, bool Active, TQzLayer* Layer,
                                             const std::vector<TPoint3D>& SurfacePnts) {
    TAcousticProject& project = ed_.Project;
    TMappingZone* zone = project.AddMappingZone(Name, Position, Rotation, std::fabs(Width), std::fabs(Depth),
                                                Height, Selected, Type, Active);
    zone->SetMyLayer(Layer);
    const bool hiddenLayer = Layer != nullptr && !Layer->Visible();
    if (Layer != nullptr) {
        Layer->ObjListInLayer.push_back(zone);
        if (Layer->IsLocked()) {
            zone->SetIsLocked(true);
            if (!ed_.State.LockedList.Contains(zone)) {
                ed_.State.LockedList.Add(zone);
            }
        }
    }
    if (hiddenLayer) {
        zone->SetVisible(false);
    }
    // A zone on a hidden layer is made inactive as well, even if Active was passed as true.
    if (!Active || hiddenLayer) {
        zone->SetActive(false);
    }
    // Polygon zones start with a listening level of 0 and one-sided mapping, and get their outline
    // before the kind builds the drawing below.
    if (Type == TSurfaceType::qzaPolygon) {
        zone->SetListenLevel(0.0f);
        zone->SetMappingSides(TMappingSides::qzaSPLOneSide);
        zone->SetPolygonPoints(SurfacePnts);
    }
    TZoneKind& kind = *ed_.Kinds.Get<TZoneKind>();
    kind.AddInterfaceAndObjectsToZone(zone);
    ed_.State.AcousticPrjItemClicked = zone;
    if (zone->GraphicalObject != nullptr) {
        zone->GraphicalObject->SetVisible(!hiddenLayer);
    }
    if (Selected) {
        kind.SetSelected(*zone, true);
        ed_.State.SelectedObjList.Add(zone);
        ed_.Selection.UpdateLastSelection();
    }
    return zone;
}

// Returns null when there is no library or no such model. The given size is set on the new
// ornament, but the rotation centre comes from the model.
TOrnament* TAddObjects::AddNewOrnament(const std::string& Name, const std::string& ModelName,
                                       const TPoint3D& Position, const TPoint3D& Rotation, bool Selected,
                                       TQzLayer* Layer, float Width, float Depth, float Height,
                                       bool Visible) {
    if (ed_.Library == nullptr) {
        return nullptr;
    }
    TOrnaModel* model = ed_.Library->GetOrnaModelByName(ModelName, true);
    if (model == nullptr) {
        return nullptr;
    }
    TAcousticProject& project = ed_.Project;
    TOrnament* ornament = project.AddOrnament(model, Position, Rotation, Selected);
    ornament->SetName(Name);
    ornament->SetWidth(Width);
    ornament->SetDepth(Depth);
    ornament->SetHeight(Height);
    ornament->SetVisible(Visible);
    // Selection is set as a plain flag here, where cabinets and zones go through their kind's
    // SetSelected.
    ornament->SetIsObjectSelected(Selected);
    ornament->SetMyLayer(Layer);
    ornament->SetRotationCenter(model->OriginCenter());
    if (Layer != nullptr) {
        Layer->ObjListInLayer.push_back(ornament);
    }
    ed_.Kinds.Get<TOrnamentKind>()->AddInterfaceAndObjectsToOrna(ornament, OrnamentLibraryModel(model));
    ed_.State.AcousticPrjItemClicked = ornament;
    if (ornament->GraphicalObject != nullptr) {
        // Shown like its layer; an ornament stored hidden stays hidden.
        ornament->GraphicalObject->SetVisible((Layer == nullptr || Layer->Visible()) && Visible);
    }
    // The lock follows the layer alone, as there is no lock argument.
    if (Layer != nullptr && Layer->IsLocked()) {
        ornament->SetIsLocked(true);
        if (!ed_.State.LockedList.Contains(ornament)) {
            ed_.State.LockedList.Add(ornament);
        }
    }
    if (Selected) {
        ed_.State.SelectedObjList.Add(ornament);
        ed_.Selection.UpdateLastSelection();
    }
    return ornament;
}

TPoint3D TAddObjects::DefaultZoneInsertPosition() const {
    const TAcousticProject& project = ed_.Project;
    const TObject* last = ed_.State.SelectedObjList.Last();
    // The last zone stands in only when nothing is selected. A selected object that is not a
    // TQzControl3D leads to the origin instead.
    if (last == nullptr && !project.MappingZones().empty()) {
        last = project.MappingZones().back().get();
    }
    const auto* object = dynamic_cast<const TQzControl3D*>(last);
    if (object == nullptr) {
        return {0, 0, 0};
    }
    // The kind may propose its own spot; the general rule below applies only when it gives none.
    if (const TObjectKind* kind = ed_.Kinds.KindOf(object)) {
        if (const std::optional<TPoint3D> beside = kind->NewZoneBeside(*object)) {
            return *beside;
        }
    }
    const TPoint3D p = object->Position();
    const TPoint3D c = object->RotationCenter();
    // One unit along X beyond the rotation centre, with the height's sign turned for the zones'
    // frame: position (4, 2, 1) and centre (0.5, 0, 0) give (5.5, -2, 1).
    return {p.X + c.X + 1.0f, -p.Y, p.Z};
}

TPoint3D TAddObjects::DefaultClusterInsertPosition() const {
    const TAcousticProject& project = ed_.Project;
    const TObject* last = ed_.State.SelectedObjList.Last();
    // Without a usable selected object the search goes on to the clusters, and to the origin when
    // there are fewer than two.
    if (const auto* object = dynamic_cast<const TQzControl3D*>(last)) {
        const TPoint3D p = object->Position();
        const TPoint3D c = object->RotationCenter();
        // An object in the zones' frame keeps its height positive up.
        const TObjectKind* kind = ed_.Kinds.KindOf(object);
        const bool zoneFrame = kind != nullptr && kind->Frame == TDrawnFrame::ZoneFrame;
        return {p.X + c.X + 1.0f, zoneFrame ? -p.Y : p.Y, p.Z};
    }
    // The cluster before the last one (the new one may already be in the list); read for a new
    // steered column too.
    if (project.NClusters() >= 2) {
        const TCluster& before = *project.Clusters()[project.Clusters().size() - 2];
        const TPoint3D p = before.Position();
        const TPoint3D c = before.RotationCenter();
        return {p.X + c.X + 1.0f, p.Y, p.Z};
    }
    return {0, 0, 0};
}

TMappingZone* TAddObjects::AddNewZoneButtonClick(TNewZoneKind Kind) {
    TAcousticProject& project = ed_.Project;
    ed_.Selection.HighLightOFF();
    // Asked before the zone is made, because AddNewMappingZone hides and deactivates a zone whose
    // layer is still invisible.
    CheckIfAddingOnInvisibleLayer();
    const TFlagScope adding(IsAddingNewZoneButtonClick);
    TMappingZone* zone = nullptr;
    {
        // Lives until the inner block closes, so the hold is gone before RecalcHitPoints runs once
        // for the finished state.
        const THitPointsHeld held(project);
        EndInsertionInViewPort3D();
        ed_.RenderButtonNeedsCalc();
        const auto cursor = TSmartCursor::HourGlass();
        const TPoint3D position = DefaultZoneInsertPosition();
        const bool active = ed_.State.IsMainWindowActive();
        switch (Kind) {
        case TNewZoneKind::Rectangle:
            // Passed as unselected, since SelectAlone below makes it the only selection.
            zone = AddNewMappingZone("No Name", position, {}, 50.0f, 30.0f, 0.1f, false,
                                     TSurfaceType::qzaRectangle, active, ed_.Layers.SelectedLayer, {});
            break;
        case TNewZoneKind::Trapezium:
            zone = AddNewMappingZone("No Name", position, {}, 30.0f, 15.0f, 0.1f, false,
                                     TSurfaceType::qzaTrapezium, active, ed_.Layers.SelectedLayer, {});
            break;
        case TNewZoneKind::Picture:
            // A picture zone is created inactive whatever the window's state.
            zone = AddNewMappingZone("No Name", position, {}, 10.0f, 10.0f, 0.1f, false,
                                     TSurfaceType::qzaPicture, false, ed_.Layers.SelectedLayer, {});
            break;
        }
        SelectAlone(zone);
        // A picture surface asks for its picture; without one it goes again.
        if (Kind == TNewZoneKind::Picture && zone != nullptr && !ed_.PictureFlow.AddPictureDialog(*zone)) {
            // Cleared so that the caller gets null and no pointer to the dropped zone.
            zone = nullptr;
        }
    }
    project.RecalcHitPoints();
    ed_.ShowMemoryInfo();
    return zone;
}

// ---------------------------------------------------------------------------------------------------
// The model menu

void TAddObjects::AddCabinetActionExecute() {
    PopupModelsFor(nullptr);
}

void TAddObjects::PopupModelsFor(TObject* Target) {
    // Stored before the menu opens, because the choice arrives later in ModelMenuItemClick with
    // only a model tag.
    PopupModelsTarget = Target;
    if (ed_.View != nullptr) {
        ed_.View->PopupModels();
    }
}

// Ends a running insertion, then offers the chosen model to the kinds in turn until one accepts
// it. The maps are cleared and the target is forgotten even when none does.
void TAddObjects::ModelMenuItemClick(int32_t ModelTag) {
    CheckIfAddingOnInvisibleLayer();
    if (IsInsertigInViewPort3D()) {
        EndInsertionInViewPort3D();
    }
    ed_.Views.DefaultMouseActionExecute();
    ed_.RenderButtonNeedsCalc();
    TObject* target = PopupModelsTarget;
    for (TObjectKind* kind : ed_.Kinds.All()) {
        if (kind->ModelChosen(target, ModelTag)) {
            break;
        }
    }
    ed_.Project.ClearAllMaps();
    PopupModelsTarget = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The insertion tool

TPlacer* TAddObjects::pendingPlacer() const {
    return pending_ != nullptr ? pending_->Placer() : nullptr;
}

// A kind without a placer is ignored, and an insertion already running goes on.
void TAddObjects::Arm(TObjectKind& Kind) {
    TPlacer* placer = Kind.Placer();
    if (placer == nullptr) {
        return;
    }
    // The old insertion has to end first, since its end resets the cursor and the input planes
    // that are set up below.
    if (IsInsertigInViewPort3D()) {
        EndInsertionInViewPort3D();
    }
    pending_ = &Kind;
    placer->Armed();
    if (placer->EveryInputPlane) {
        ed_.Mouse.SetInputPlanesHitTest(true);
    } else {
        ed_.Mouse.SetInputAxisAcordingViews();
    }
    SetInsertCursor();
}

// Can be called with nothing pending; it then just restores cursor, hit testing and display.
void TAddObjects::EndInsertionInViewPort3D() {
    ed_.SetViewCursor(crDefault);
    // No longer pending before it ends: what its end adds (a drawn outline's zone) is an object like
    // any other.
    if (TObjectKind* kind = std::exchange(pending_, nullptr); kind != nullptr && kind->Placer() != nullptr) {
        kind->Placer()->Ended();
    }
    ed_.Selection.SetZonesHitTest(true);
    ed_.Mouse.SetInputPlanesHitTest(false);
    TSmartCursor::Default();
    ed_.Repaint();
}

void TAddObjects::InsertingOnMouseDown(TControl3D* Sender, TShiftState Shift, const TPoint3D& RayPos,
                                       const TPoint3D& RayDir, bool OnSurface) {
    TPlacer* placer = pendingPlacer();
    // Placing needs the left button, and a placer limited to surfaces ignores presses that hit
    // none.
    if (placer == nullptr || !Shift.Left || (placer->SurfacesOnly && !OnSurface)) {
        return;
    }
    placer->Place({Sender, Shift, RayPos, RayDir});
}

// Previews follow the mouse whatever buttons are held and whether or not a surface is hit.
void TAddObjects::InsertingOnMouseMove(TControl3D* Sender, TShiftState Shift, const TPoint3D& RayPos,
                                       const TPoint3D& RayDir) {
    if (TPlacer* placer = pendingPlacer()) {
        placer->Preview({Sender, Shift, RayPos, RayDir});
    }
}

bool TAddObjects::PressesAfterView() const {
    const TPlacer* placer = pendingPlacer();
    return placer != nullptr && placer->PressAfterView;
}

void TAddObjects::RenderOnInputPlane(TContext3D& Context) {
    if (TPlacer* placer = pendingPlacer()) {
        placer->RenderOnInputPlane(Context);
    }
}

void TAddObjects::DrawSurfaceActionExecute() {
    CheckIfAddingOnInvisibleLayer();
    EndInsertionInViewPort3D();
    ed_.Views.DefaultMouseActionExecute();
    // Arm goes last so that the cursor and plane settings it makes are not undone by
    // EndInsertionInViewPort3D.
    Arm(*ed_.Kinds.Get<TZoneKind>());
}

// Follows the same steps as drawing a surface, but without asking about an invisible layer.
void TAddObjects::AddMeasurePointActionExecute() {
    EndInsertionInViewPort3D();
    ed_.Views.DefaultMouseActionExecute();
    Arm(*ed_.Kinds.Get<TMicKind>());
}

void TAddObjects::ArmOrnamentInsertion(const std::string& ModelName) {
    ed_.Kinds.Get<TOrnamentKind>()->Placing.Start(ModelName);
}

// ---------------------------------------------------------------------------------------------------
// What the placers share

void TAddObjects::CheckIfAddingOnInvisibleLayer() {
    TQzLayer* layer = ed_.Layers.SelectedLayer;
    // With no layer selected there is nothing to ask.
    if (layer == nullptr || layer->Visible()) {
        return;
    }
    const TModalResult answer =
        MessageBoxService().MessageDlg("Active Layer is not visible.\r\n\r\nDo you want to do it visible?",
                                       TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
    // Any other answer leaves the layer hidden and the caller carries on, so the new object may be
    // added unseen.
    if (answer == TModalResult::mrYes) {
        // As the layer's row shows it: its zones take part in the calculation again.
        ed_.Layers.SetLayerVisible();
    }
}

std::optional<TPoint3D> TAddObjects::PointUnderMouse(const TPlacingRay& Ray) const {
    if (Ray.Sender == nullptr) {
        return std::nullopt;
    }
    // With magnetic objects on, the point lies on the object under the mouse, and a miss does not
    // fall back to the input plane.
    if (ed_.State.IsMagneticObjects) {
        TPoint3D hit;
        if (Ray.Sender->RayCastIntersect(Ray.RayPos, Ray.RayDir, hit)) {
            return hit;
        }
        return std::nullopt;
    }
    // The ray meets the plane of the view or nothing: never a point left over from elsewhere.
    const TPoint3D none(NAN, NAN, NAN);
    // The fourth component is 1 for the position and 0 for the direction, so a translation moves
    // the first and leaves the second alone. The NaN point marks a miss, as no real coordinate
    // equals it.
    const TPoint3D p = ed_.Mouse.RayToInputPlane(Ray.Sender, {Ray.RayPos, 1}, {Ray.RayDir, 0}, none);
    if (std::isnan(p.X)) {
        return std::nullopt;
    }
    return p;
}

} // namespace vendrel
