/*
 * Runs the life of the cabinets in the project's own cabinet list: making, drawing, selecting,
 * moving, copying, switching and removing them. A new or copied cabinet is entered in the project
 * first, then gets a dummy holding one 3D model, then its panel; removal undoes this in the
 * opposite direction, with the project entry going last. The cabinet holds the true position and
 * angles. Place copies them to the drawing, while WriteBack carries a dragged drawing's position
 * back to the cabinet. The free functions at the end apply the choices of a cabinet's row, and
 * work without the kind.
 */
#include "editor/kinds/cabinet_kind.h"

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/model_registry.h"
#include "acoustics/project.h"
#include "acoustics/rigging_frame.h"
#include "acoustics/user_preset.h"
#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/object_panels.h"
#include "editor/base/panel_host.h"
#include "editor/base/units.h"
#include "editor/kinds/cabinet_lines.h"
#include "editor/objects/adding.h"
#include "editor/objects/duplication.h"
#include "editor/objects/locking.h"
#include "editor/objects/object_mouse.h"
#include "editor/objects/removal.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "editor/views/editor_scene.h"
#include "editor/views/grid_axes.h"
#include "editor/views/view_cursor.h"
#include "files/library_scan.h"
#include "platform/core/context3d.h"
#include "platform/core/cursor_service.h"
#include "platform/core/mesh.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vendrel {

namespace {

// Angles are kept in degrees, but the matrix builders in DragAnchor take radians: 90 becomes about
// 1.5708.
constexpr double kRadPerDeg = std::numbers::pi / 180.0;

} // namespace

TCabinetKind::TCabinetKind(const TKindServices& Services, const TExtras& Extras)
    : TKindOf<TCabinet>(Services, "TCabinet", " Cabinets"), x_(Extras) {
    Placement.Page = TMainPage::CabinetsTabItem;
    // The whole set is assigned first and single ranks are overwritten after it. Moving this line
    // below them would lose 40, 10 and 30.
    Ranks = {0, 0, 1, 0, 1};
    Family = TKindFamily::Source;
    Ranks.Open = 40;
    Ranks.Insert = 10;
    Ranks.Clear = 30;
    Travels.SoundSystem = true;
    Commands.Select = &SelectSingleCabsAction;
    // Both add actions share one handler. It captures this, so the kind must outlive any use of
    // the actions.
    for (TUIAction* add : {&AddCabinetAction, &AddCabinetItem}) {
        add->Hint = "Add Cabinets";
        add->OnExecute = [this] { svc_.Adding.PopupModelsFor(nullptr); };
    }
    DeleteCabsAction.SetEnabled(false);
    // The action goes through the confirmation. RemoveTicked is reached only after the user
    // answers Yes.
    DeleteCabsAction.OnExecute = [this] { DeleteCabsActionExecute(); };
    Commands.RemoveTicked = &DeleteCabsAction;
}

// Walks the project's live list, so a visitor must not add or remove cabinets during the walk.
void TCabinetKind::ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const {
    for (const auto& cabinet : svc_.Project.Cabinets()) {
        Visit(*cabinet);
    }
}

// A cabinet is its own single cabinet, so the visitor is called exactly once. The cast is
// unchecked: Obj must be a TCabinet. The visitor may change it although Obj comes in as const.
void TCabinetKind::ForEachCabinet(const TQzControl3D& Obj,
                                  const std::function<void(TCabinet&)>& Visit) const {
    Visit(const_cast<TCabinet&>(static_cast<const TCabinet&>(Obj)));
}

TCabinet* TCabinetKind::CabinetOf3D(const TObject* Drawn) const {
    return static_cast<TCabinet*>(ObjectOf3D(Drawn));
}

TQzControl3D* TCabinetKind::ObjectOf3D(const TObject* Drawn) const {
    // The drawn model names its cabinet (every frame asks this of every cabinet drawn: a search of the
    // cabinets made a frame of a thousand cabinets cost a million comparisons).
    const auto* model = dynamic_cast<const TComponent*>(Drawn);
    // TagObject is set in AddInterfaceAndObjectsToCabinet. The check below also requires the drawn
    // object to be the first child of that cabinet's dummy, so another component carrying the same
    // tag is not taken for the cabinet.
    TCabinet* cabinet = model != nullptr ? Cast(model->TagObject) : nullptr;
    return cabinet != nullptr && FirstChild(cabinet->GraphicalObject) == Drawn ? cabinet : nullptr;
}

// Sets the flag and the row's mark only. The selection service is not told here, which is why
// AddNewCabinet calls Select as well.
void TCabinetKind::SetSelected(TQzControl3D& Obj, bool Selected) const {
    Obj.SetIsObjectSelected(Selected);
    if (auto* panel = PanelOf<IObjectPanel>(Obj)) {
        panel->ShowSelected(Selected);
    }
}

TBoundingBox TCabinetKind::Bounds(const TQzControl3D& Obj) const {
    if (const TControl3D* model = FirstChild(Obj.GraphicalObject)) {
        return model->GlobalBounds();
    }
    return {};
}

void TCabinetKind::AreaSelected(TQzControl3D& Obj) {
    if (auto* panel = PanelOf<IObjectPanel>(Obj)) {
        panel->ScrollIntoView();
    }
}

// ---------------------------------------------------------------------------------------------------
// Building, following, removing

TModel3D* CabinetLibraryModel(const TEditorLinks& Links, const TCabModel* Model) {
    // The model's ID is its index in the imported models. A negative ID must be refused before the
    // cast, since as size_t it would become a huge index. The pointer returned stays owned by the
    // library; null leads AssignLibraryModel to draw a box.
    if (Links.Library == nullptr || Model == nullptr || Model->ModelID() < 0 ||
        static_cast<size_t>(Model->ModelID()) >= Links.Library->FModels3DImported.size()) {
        return nullptr;
    }
    return Links.Library->FModels3DImported[static_cast<size_t>(Model->ModelID())].get();
}

// Returns null when there is no library or the model is not found. In both cases nothing is added,
// though the maps have already been reported out of date.
TCabinet* TCabinetKind::AddNewCabinet(const TNewCabinet& New) {
    svc_.Events.MapsOutOfDate.Raise();
    const auto cursor = TSmartCursor::HourGlass();
    if (svc_.Links.Library == nullptr) {
        return nullptr;
    }
    TCabModel* model =
        svc_.Links.Library->GetCabModelByName(New.ModelName, New.VariantName, New.BrandName, true);
    if (model == nullptr) {
        return nullptr;
    }
    TAcousticProject& project = svc_.Project;
    // The cabinet is not in the project yet, hence the one added: with 7 cabinets the maximum
    // becomes 8.
    if (project.ProgressBar() != nullptr) {
        project.ProgressBar()->SetMax(project.TotalCabinets() + 1);
    }
    TCabinet* cabinet = project.AddCabinet(model, New.Position, New.Rotation, New.Selected, New.Placement,
                                           New.HornRotationIndex, New.Active);
    cabinet->SetMyLayer(New.Layer);

    if (model->NDSPPresets() == 0) {
        cabinet->SetInternalDSPPreset(nullptr);
    } else {
        // Preset numbers start at 1, list indexes at 0. With 3 presets and a default of 2, a
        // request for 3 takes index 2, while a request for 0 or 5 falls back to the default, index
        // 1.
        int32_t number =
            New.Preset >= 1 && New.Preset <= model->NDSPPresets() ? New.Preset : model->DefaultPreset();
        // A default outside the model's presets takes its first one.
        if (number < 1 || number > model->NDSPPresets()) {
            number = 1;
        }
        cabinet->SetInternalDSPPreset(model->DSPPresets()[static_cast<size_t>(number - 1)]);
    }
    // Process 0 means the bypass process. Other numbers count from 1, so 3 takes the entry at
    // index 2.
    cabinet->SetExternalDSPProcess(New.Process == 0 ? project.BypassProcess()
                                                    : At(project.DSPProcessList(), New.Process - 1).get());

    // The cabinet's own lock is set first and the layer can only add to it: a locked layer locks
    // the cabinet, an unlocked one leaves a locked cabinet locked.
    cabinet->SetIsLocked(New.Locked);
    if (New.Layer != nullptr) {
        New.Layer->ObjListInLayer.push_back(cabinet);
        if (New.Layer->IsLocked()) {
            cabinet->SetIsLocked(true);
        }
    }
    if (cabinet->IsLocked()) {
        x_.Locking.Lock(cabinet);
    }
    // Drawing and panel come after preset, process, layer and lock are set, so a panel reading the
    // cabinet when attached finds it complete.
    AddInterfaceAndObjectsToCabinet(cabinet, CabinetLibraryModel(svc_.Links, model));
    if (cabinet->GraphicalObject != nullptr) {
        // A cabinet added to a hidden layer must start hidden too. Without a layer it is shown.
        cabinet->GraphicalObject->SetVisible(New.Layer == nullptr || New.Layer->Visible());
    }
    svc_.Events.MemoryChanged.Raise();
    svc_.ObjectMouse.SetClicked(cabinet);
    if (New.Selected) {
        SetSelected(*cabinet, true);
        svc_.Selection.Select(cabinet);
        svc_.Selection.UpdateLastSelection();
    }
    return cabinet;
}

// The cabinet must already be the newest in the project, because its drawing takes the slot of the
// last one: with 12 cabinets that is index 11. Called with an empty project, the index would wrap
// round.
void TCabinetKind::AddInterfaceAndObjectsToCabinet(TCabinet* TheCabinet, const TModel3D* LibraryModel) {
    if (TheCabinet == nullptr) {
        return;
    }
    TCabinet& cabinet = *TheCabinet;
    TViewport3D& viewport = *svc_.Scene.Viewport3D1;
    const auto k = static_cast<size_t>(svc_.Project.NCabinets() - 1);
    ObjCabContainer.resize(k + 1, nullptr);

    auto* dummy = new TDummy(&viewport);
    ObjCabContainer[k] = dummy;
    dummy->SetParent(&viewport);
    auto* model = new TModel3D(dummy); // freed with the dummy
    model->SetParent(dummy);
    // This link lets ObjectOf3D find the cabinet from its drawing without a search.
    model->TagObject = &cabinet;
    // Must be set before AssignLibraryModel, which reaches the new model through the cabinet's
    // graphical object.
    cabinet.GraphicalObject = dummy;
    AssignLibraryModel(cabinet, LibraryModel);
    model->HitTest = true;
    model->AutoCapture = true;

    svc_.Objects.AttachPanel(*this, cabinet, "CabinetFrame" + std::to_string(svc_.Project.UniqueID()), -1);
    svc_.Objects.SortRows(*this);
}

TModel3D* TCabinetKind::CabinetModel3D(const TCabinet& Cabinet) {
    return dynamic_cast<TModel3D*>(FirstChild(Cabinet.GraphicalObject));
}

// Fills the existing 3D model again rather than making a new one, so pointers to it stay valid.
// Does nothing for a cabinet without a drawing. The library model is only read; its meshes are
// copied.
void TCabinetKind::AssignLibraryModel(TCabinet& Cabinet, const TModel3D* LibraryModel) {
    auto* model = CabinetModel3D(Cabinet);
    if (model == nullptr) {
        return;
    }
    if (LibraryModel != nullptr && LibraryModel->MeshCount() > 0) {
        model->SetWidth(LibraryModel->Width());
        model->SetHeight(LibraryModel->Height());
        model->SetDepth(LibraryModel->Depth());
        model->SetScale(LibraryModel->Scale());
        model->SetWrapMode(LibraryModel->WrapMode());
        TSceneObjects::CopyMeshCollection(*LibraryModel, *model);
    } else {
        // No mesh to show: a box of the model's size stands for the cabinet.
        const TCabModel* m = Cabinet.Model();
        // Each side falls back to 0.5 on its own: a model 0.7 wide with no height or depth gives a
        // box of 0.7 by 0.5 by 0.5.
        model->SetWidth(m != nullptr && m->Width() > 0 ? static_cast<float>(m->Width()) : 0.5f);
        model->SetHeight(m != nullptr && m->Height() > 0 ? static_cast<float>(m->Height()) : 0.5f);
        model->SetDepth(m != nullptr && m->Depth() > 0 ? static_cast<float>(m->Depth()) : 0.5f);
        // The mesh is a unit cube, so it must be stretched to take the width, height and depth set
        // above.
        model->SetWrapMode(TMeshWrapMode::wmStretch);
        // Meshes from an earlier assignment go first, otherwise the box would be added to them.
        model->ClearMeshes();
        model->AddMesh(UnitCubeMesh());
    }
    svc_.ObjectMouse.Bind(*model, *this);
}

// The turn is split over two objects. The inner model takes the X turn, read from the source
// pivot, and the dummy around it takes Y and Z. Angles of 10, 30 and 0 give the model 10 about X
// and the dummy 30 about Y. The dummy's X stays 0, or the X turn would count twice.
void TCabinetKind::SetObj3DRotation(TCabinet& Cabinet) const {
    TControl3D* dummy = Cabinet.GraphicalObject;
    if (dummy == nullptr) {
        return;
    }
    const TPoint3D rc = Cabinet.RotationCenter();
    dummy->SetRotationCenter(rc);
    if (TControl3D* model = FirstChild(dummy)) {
        model->SetRotationCenter({0, 0, rc.Z});
        model->SetRotationAngleX(Cabinet.DummySource() != nullptr ? Cabinet.DummySource()->RotationAngle().X
                                                                  : 0.0f);
    }
    dummy->SetRotationAngle({0, 0, 0});
    dummy->SetRotationAngle({0, Cabinet.RotationAngle().Y, Cabinet.RotationAngle().Z});
}

void TCabinetKind::SetMaterialInCabinet(TCabinet& Cabinet) const {
    if (auto* model = CabinetModel3D(Cabinet)) {
        model->SetAllMaterials(Cabinet.Active() ? svc_.Objects.BoxMaterial.get()
                                                : svc_.Objects.UnactiveMaterial.get());
    }
}

void TCabinetKind::ApplyModelRules(TQzControl3D& Obj) {
    TCabinet& cabinet = Of(Obj);
    const TCabModel* model = cabinet.Model();
    // The cabinet turns about its model's chosen origin centre, or about its own origin without one.
    if (model != nullptr && !model->OriginCenters().empty()) {
        cabinet.SetRotationCenter();
    } else {
        // The qualified call reaches the base setter that takes a point; the cabinet's own version
        // takes no argument and is used above for the model's origin centre.
        cabinet.TControl3D::SetRotationCenter({0, 0, 0});
    }
    ApplyCabinetPresetRule(cabinet);
}

// Brings the drawing to the cabinet's stored position and angles. Call it after changing either of
// them directly. Without a drawing it does nothing.
void TCabinetKind::Place(TQzControl3D& Obj) {
    TCabinet& cabinet = Of(Obj);
    if (cabinet.GraphicalObject != nullptr) {
        cabinet.GraphicalObject->SetPosition(cabinet.Position());
    }
    SetObj3DRotation(cabinet);
}

void TCabinetKind::Appearance(TQzControl3D& Obj) {
    SetMaterialInCabinet(Of(Obj));
}

// Sets the state, then the material, then the row's values, since the last two show the first. It
// makes no ClearAllMaps call of its own, unlike SwitchLooseCabinet.
bool TCabinetKind::SwitchSource(TQzControl3D& Obj, bool On) {
    TCabinet& cabinet = Of(Obj);
    cabinet.SetActive(On);
    SetMaterialInCabinet(cabinet);
    if (auto* panel = PanelOf<IObjectPanel>(Obj)) {
        panel->UpdateValues();
    }
    return true;
}

// Differs from the other two removals by reporting the maps out of date, which it does even for a
// null cabinet.
void TCabinetKind::RemoveCabinet(TCabinet* Cabinet) {
    svc_.Events.MapsOutOfDate.Raise();
    if (Cabinet != nullptr) {
        takeOut(*Cabinet);
    }
}

// Shared by every removal here. The order matters: other services forget the cabinet, then its
// drawing and panel are freed, and the project drops it last, so each step still has a cabinet to
// work with.
void TCabinetKind::takeOut(TCabinet& Cabinet, TMapSums Sums) {
    TAcousticProject& project = svc_.Project;
    // A command that removes many (under a hold) shows its own wait once.
    const ISmartCursorRef cursor = svc_.Objects.Held() ? ISmartCursorRef{} : TSmartCursor::HourGlass();
    svc_.Removal.ForgetObject(&Cabinet);
    if (TControl3D* drawn = Cabinet.GraphicalObject) {
        // The drawing leaves the list and the cabinet before it is deleted, so neither is left
        // holding a dangling pointer.
        std::erase(ObjCabContainer, drawn);
        Cabinet.GraphicalObject = nullptr;
        delete drawn;
    }
    svc_.Objects.FreePanel(Cabinet);
    if (project.ProgressBar() != nullptr) {
        project.ProgressBar()->SetMax(project.TotalCabinets() - 1);
    }
    project.RemoveCabinet(&Cabinet, Sums);
    // The loose cabinets left are numbered again by their place in the list.
    svc_.Objects.AfterHold(this, [&project] {
        for (size_t i = 0; i < project.Cabinets().size(); ++i) {
            if (project.Cabinets()[i]->GraphicalInterface) {
                project.Cabinets()[i]->SetNumberID(static_cast<int32_t>(i + 1));
            }
        }
    });
    svc_.Objects.SortRows(*this);
}

// Ticks or clears only the rows now shown; hidden rows keep their state. The remove action is
// brought up to date once, after the loop.
void TCabinetKind::SelCabCheckBoxClick(bool Ticked) {
    const auto& cabinets = svc_.Project.Cabinets();
    for (auto it = cabinets.rbegin(); it != cabinets.rend(); ++it) {
        if (auto* panel = PanelOf<IObjectPanel>(**it); panel != nullptr && panel->IsRowShown()) {
            panel->ShowTicked(Ticked);
        }
    }
    svc_.Removal.UpdateRemoveTicked();
}

void TCabinetKind::DeleteCabsActionExecute() {
    if (MessageBoxService().MessageDlg("Delete selected Cabinets?", TMsgDlgType::mtConfirmation,
                                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == TModalResult::mrYes) {
        svc_.Removal.RemoveTicked(DeleteCabsAction);
    }
}

// A ticked row that is not shown does not count, so a command on ticked rows leaves out what the
// user cannot see. A cabinet without a panel answers with its selected flag instead.
bool TCabinetKind::IsRowTicked(const TCabinet& Cabinet) const {
    const auto* panel = PanelOf<IObjectPanel>(Cabinet);
    return panel != nullptr ? panel->IsRowShown() && panel->IsRowTicked() : Cabinet.IsObjectSelected();
}

bool TCabinetKind::RowTicked(const TQzControl3D& Obj) const {
    return IsRowTicked(static_cast<const TCabinet&>(Obj));
}

void TCabinetKind::Remove(TQzControl3D& Obj) {
    RemoveCabinet(&Of(Obj));
}

void TCabinetKind::TakeBack(TQzControl3D& Obj) {
    // A copy made while the summation was held never took part in the maps: they stay as they are.
    takeOut(Of(Obj), TMapSums::Kept);
}

void TCabinetKind::RemoveTickedRow(TQzControl3D& Obj) {
    // "Delete Cabinets" sums the maps the other cabinets have: what they computed stays valid.
    takeOut(Of(Obj));
}

// ---------------------------------------------------------------------------------------------------
// Press, drag, overlays

void TCabinetKind::BeforeButtonStep(TQzControl3D& Obj) {
    if (auto* panel = PanelOf<IObjectPanel>(Obj)) {
        panel->ScrollIntoView();
    }
    svc_.Cursor.View->FocusViewport();
}

// With both angles at 0 this is the rotation centre itself. A model without origin centres gives
// zero.
TPoint3D TCabinetKind::DragAnchor(const TQzControl3D& Obj) const {
    const TCabinet& cabinet = Of(Obj);
    if (cabinet.Model() == nullptr || cabinet.Model()->NOriginCenters() <= 0) {
        return {0, 0, 0};
    }
    // The origin centre turned back by the source pivot's X turn, then by the cabinet's Y turn.
    const float x = cabinet.DummySource() != nullptr ? cabinet.DummySource()->RotationAngle().X : 0.0f;
    const TMatrix3D turn =
        TMatrix3D::CreateRotationX(static_cast<float>(-x * kRadPerDeg)) *
        TMatrix3D::CreateRotationY(static_cast<float>(-cabinet.RotationAngle().Y * kRadPerDeg));
    return TransformDirection(cabinet.RotationCenter(), turn);
}

bool TCabinetKind::IsMoving(const TQzControl3D& Obj) const {
    return Of(Obj).IsMovingOBJ3D();
}

void TCabinetKind::SetMoving(TQzControl3D& Obj, bool Moving) {
    Of(Obj).SetIsMovingOBJ3D(Moving);
}

void TCabinetKind::Render(TControl3D* Sender, TContext3D& Context) {
    const auto* model = dynamic_cast<const TModel3D*>(Sender);
    if (svc_.State.MechanicalView || model == nullptr || model->MeshCount() == 0) {
        return;
    }
    // The selection service is asked rather than this kind's own lookup, as the drawn cabinet may
    // belong to a line array or cluster; the check further down tells them apart.
    const TCabinet* cabinet = svc_.Selection.FindCabinetOfObject3D(Sender);
    if (cabinet == nullptr || cabinet->Model() == nullptr) {
        return;
    }
    DrawCabinetLines(*cabinet, cabinet->IsMovingOBJ3D(),
                     CabinetLinesShown(x_.Grid, svc_.ObjectMouse.CoverageLinesLength), Context);
    if (cabinet->IsObjectSelected() && cabinet->MyLayer() != nullptr) {
        // The frame is 1 percent larger than the model, so it stands clear of the faces: a width
        // of 1 gives 1.01, or 0.005 on each side.
        Context.DrawCube({0, 0, 0}, TPoint3D(Sender->Width(), Sender->Height(), Sender->Depth()) * 1.01f,
                         1.0f, LayerColor(*cabinet));
        // The white cube marks the point the cabinet turns about. Members of an array or cluster
        // do not get one.
        if (!cabinet->IsLineArray() && !cabinet->IsCluster()) {
            Context.FillCube(cabinet->RotationCenter(), svc_.ObjectMouse.RotationPointSize, 0.8f,
                             TAlphaColors::White);
        }
    }
}

// Changes only the cabinets present at the call. One added later starts with hit testing and
// capture on.
void TCabinetKind::SetObjectsHitTest(bool Value) {
    for (const auto& cabinet : svc_.Project.Cabinets()) {
        if (TControl3D* model = FirstChild(cabinet->GraphicalObject)) {
            model->HitTest = Value;
        }
    }
}

void TCabinetKind::SetObjectsAutoCapture(bool Value) {
    for (const auto& cabinet : svc_.Project.Cabinets()) {
        if (TControl3D* model = FirstChild(cabinet->GraphicalObject)) {
            model->AutoCapture = Value;
        }
    }
}

// Selected cabinets are passed over, so a moving selection is not offered itself to snap to. The
// visitor gets the dummy and its model, and ends the walk by returning false.
void TCabinetKind::ForEachSnapCandidate(const std::function<bool(TControl3D*, TControl3D*)>& Visit) const {
    for (const auto& cabinet : svc_.Project.Cabinets()) {
        if (!cabinet->IsObjectSelected() &&
            !Visit(cabinet->GraphicalObject, FirstChild(cabinet->GraphicalObject))) {
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Moves

std::optional<TPoint3D> TCabinetKind::DropPlace(const TQzControl3D& Obj) const {
    const TControl3D* drawn = Obj.GraphicalObject;
    if (drawn == nullptr) {
        return std::nullopt;
    }
    // The position as the row shows it ("0.000", the height negated) and reads it back.
    return PositionShownAndReadBack(drawn->Position(), svc_.State.Units.LengthUnits);
}

// Used where the drawing has moved ahead of the cabinet. The stored position takes the value as
// the row shows it, so with lengths in metres a drawn 1.23456 is stored as 1.235.
void TCabinetKind::WriteBack(TQzControl3D& Obj) {
    TCabinet& cabinet = Of(Obj);
    const std::optional<TPoint3D> p = DropPlace(cabinet);
    if (!p) {
        return;
    }
    cabinet.SetPosition(*p);
    svc_.Objects.RefreshPanel(cabinet);
}

// Goes the other way from WriteBack: the stored position changes first and the drawing follows.
// The sum is not rounded to what the row shows.
void TCabinetKind::MoveBy(TQzControl3D& Obj, const TPoint3D& D) {
    TCabinet& cabinet = Of(Obj);
    cabinet.SetPosition(cabinet.Position() + D);
    if (cabinet.GraphicalObject != nullptr) {
        cabinet.GraphicalObject->SetPosition(cabinet.Position());
    }
    svc_.Objects.RefreshPanel(cabinet);
}

void TCabinetKind::MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) {
    TCabinet& cabinet = Of(Obj);
    const TPoint3D rc = cabinet.RotationCenter();
    // It is the rotation centre in space, position plus rc, that travels round M.Centre, so rc is
    // added before the turn and taken off after it. With the centre at 0, position X 2 and rc X 1,
    // a half turn carries 3 to -3, and the new position is -4.
    const TPoint3D a = M.Turned(cabinet.Position() - M.Centre + rc);
    const TPoint3D turn = cabinet.RotationAngle();
    cabinet.SetPosition(a + M.Offset + M.Centre - rc);
    // The X turn is kept apart from Y and Z, so it goes through SetRotX and the angle set below
    // has 0 for X.
    cabinet.SetRotX(cabinet.RotX() + M.Rotation.X);
    cabinet.SetRotationAngle({0, turn.Y + M.Rotation.Y, turn.Z + M.Rotation.Z});
    // The placement turns the source pivot to the new X turn.
    cabinet.SetPlacementType(cabinet.PlacementType());
    Place(cabinet);
    svc_.Objects.RefreshPanel(cabinet);
}

// ---------------------------------------------------------------------------------------------------
// Copies

TQzControl3D* TCabinetKind::Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) {
    const TCabinet& source = Of(Obj);
    TAcousticProject& project = svc_.Project;
    TCabinet* copy =
        How.InPlace ? project.DuplicateCabinet(source, {0, 0, 0}, {0, 0, 0}, TDuplicationType::qzaDupOffset)
                    : project.DuplicateCabinet(source, How.Offset, {0, 0, 0}, How.Type);
    // The copy gets a drawing of its own (a box when its model has no mesh), never its source's.
    copy->GraphicalObject = nullptr;
    if (project.ProgressBar() != nullptr) {
        project.ProgressBar()->SetMax(project.TotalCabinets() + 1);
    }
    AddInterfaceAndObjectsToCabinet(copy, CabinetLibraryModel(svc_.Links, source.Model()));
    // The copy joins the active layer, whichever layer its source is in.
    EnterActiveLayer(svc_.Layers, x_.Locking, svc_.Objects, *copy);
    if (!How.InPlace) {
        svc_.Events.MapsOutOfDate.Raise();
        svc_.ObjectMouse.SetClicked(copy);
    }
    return copy;
}

// ---------------------------------------------------------------------------------------------------
// A cabinet's own rules and its row's choices

void ApplyCabinetPresetRule(TCabinet& Cabinet) {
    const TCabModel* model = Cabinet.Model();
    if ((model == nullptr || model->NDSPPresets() == 0) && Cabinet.InternalDSPPreset() != nullptr) {
        Cabinet.SetInternalDSPPreset(nullptr);
    }
}

// Index 0 is the bypass process and the list follows from 1. With 3 processes, index 3 takes the
// entry at 2, while 4 or -1 changes nothing.
void ChooseExternalProcess(TCabinet& Cabinet, int Index) {
    TAcousticProject* project = Cabinet.MyAcousticProject();
    if (project == nullptr || Index < 0) {
        return;
    }
    if (Index == 0) {
        Cabinet.SetExternalDSPProcess(project->BypassProcess());
    } else if (Index <= project->NDSPProcess()) {
        Cabinet.SetExternalDSPProcess(project->DSPProcessList()[static_cast<size_t>(Index - 1)].get());
    }
}

// Answers with the process's number, so it matches ChooseExternalProcess as long as numbers follow
// the list from 1. No process reads as 0, the bypass entry.
int ExternalProcessIndex(const TCabinet& Cabinet) {
    const TGenericDSPProcess* p = Cabinet.ExternalDSPProcess();
    return p != nullptr ? static_cast<int>(p->NumberID()) : 0;
}

// Here the index starts at 0, with no entry ahead of the presets. Null tells the caller that the
// index was out of range, or the model absent, and the cabinet was left as it was.
const TUserPreset* ChooseInternalPreset(TCabinet& Cabinet, int Index) {
    TCabModel* m = Cabinet.Model();
    if (m == nullptr || Index < 0 || Index >= m->NDSPPresets()) {
        return nullptr;
    }
    TUserPreset* p = m->DSPPresets()[static_cast<size_t>(Index)];
    Cabinet.SetInternalDSPPreset(p);
    return p;
}

// Preset numbers start at 1, so preset 1 gives index 0; -1 means that none is chosen.
int InternalPresetIndex(const TCabinet& Cabinet) {
    const TUserPreset* p = Cabinet.InternalDSPPreset();
    return p != nullptr ? static_cast<int>(p->NumberID() - 1) : -1;
}

void SetCabinetTurnX(TCabinet& Cabinet, double Degrees) {
    Cabinet.SetRotX(Degrees);
    // Setting the same placement again is deliberate: it turns the source pivot to the new X
    // angle, which SetObj3DRotation then reads for the drawing.
    Cabinet.SetPlacementType(Cabinet.PlacementType());
}

void SwitchLooseCabinet(TCabinet& Cabinet, bool On, IPanelHost& Host) {
    // Leaving early when nothing changes matters, because the steps below clear all maps and ask
    // for a new calculation.
    if (On == Cabinet.Active()) {
        return;
    }
    Cabinet.SetActive(On);
    // Must follow SetActive, as the material is chosen from the active state.
    Host.AppearanceChanged(Cabinet);
    if (Cabinet.GraphicalObject != nullptr) {
        Cabinet.GraphicalObject->Repaint();
    }
    Host.RenderButtonNeedsCalc();
    if (TAcousticProject* project = Cabinet.MyAcousticProject()) {
        project->ClearAllMaps();
    }
}

} // namespace vendrel
