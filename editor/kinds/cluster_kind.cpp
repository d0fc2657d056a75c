/*
 * Keeps groups of cabinets in step between the project, the 3D view, the tabs and the panels.
 * TGroupKind holds what the group kinds share and TClusterKind adds the commands for plain
 * clusters. New and copied groups pass through insertGroup, which makes the 3D container that
 * BuildObj3D then fills with one drawn model per cabinet; removeGroup takes the same things down
 * before the project lets the group go. Drawn models refer to their cabinets, so FreeObj3D must
 * run before a cabinet list changes and BuildObj3D after it. Changes that affect the calculated
 * maps raise MapsOutOfDate.
 */
#include "editor/kinds/cluster_kind.h"

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/model_registry.h"
#include "acoustics/physical_space.h"
#include "acoustics/polar.h"
#include "acoustics/project.h"
#include "acoustics/user_preset.h"
#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/object_panels.h"
#include "editor/base/scopes.h"
#include "editor/base/units.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/cabinet_lines.h"
#include "editor/objects/adding.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/layers.h"
#include "editor/objects/locking.h"
#include "editor/objects/object_mouse.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/removal.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "editor/views/array_drawing.h"
#include "editor/views/editor_scene.h"
#include "editor/views/view_cursor.h"
#include "files/library_scan.h"
#include "platform/core/context3d.h"
#include "platform/core/cursor_service.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace vendrel {

namespace {

// Clusters and steered columns alike are clusters.
using TGroupCast = TKindOf<TCluster>;

// The library 3D model of the model at ModelTag (null: none).
const TModel3D* libraryModel(const TEditorLinks& Links, int32_t ModelTag) {
    // With three imported models the tags 0 to 2 are good, while -1 or 3 gives null. BuildObj3D
    // then draws a plain box.
    if (Links.Library == nullptr || ModelTag < 0 ||
        static_cast<size_t>(ModelTag) >= Links.Library->FModels3DImported.size()) {
        return nullptr;
    }
    return Links.Library->FModels3DImported[static_cast<size_t>(ModelTag)].get();
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// What clusters and steered columns share

TGroupKind::TGroupKind(const TKindServices& Services, TLocking& Locking, const TGridAxes& Grid,
                       const std::type_info& Class, std::string ClassName, std::string StatusWord)
    : TObjectKind(Services, Class, std::move(ClassName), std::move(StatusWord)), locking_(Locking),
      grid_(Grid) {
    Family = TKindFamily::Source;
    Travels.SoundSystem = true;
    Mouse.Insertion = TInsertionStep::None;
    Mouse.InsertionOnMove = false;
    Mouse.Popup = TPopupStep::AfterAreaSelection;
    // The release works on the group pressed last (a release without a press still ends in the
    // viewport's routing), and the view draws again.
    Mouse.ReleaseOnPressedObject = true;
    Mouse.RepaintAfterRelease = true;
}

// Tries three places in turn: beside the object selected last, beside an earlier cluster, then the
// origin. An object at X 2 with its rotation centre at 0.5 gives X 3.5. AddNewCluster has to ask
// before it changes the selection, or the new cluster would be placed from itself.
TPoint3D TGroupKind::DefaultClusterInsertPosition() const {
    const TAcousticProject& project = svc_.Project;
    const TObject* last = svc_.Selection.Selected().Last();
    if (const auto* object = dynamic_cast<const TQzControl3D*>(last)) {
        const TPoint3D p = object->Position();
        const TPoint3D c = object->RotationCenter();
        // An object in the zones' frame keeps its height positive up.
        const TObjectKind* kind = svc_.Kinds.KindOf(object);
        // An object without a known kind counts as outside the zones' frame. Inside it the sign of
        // Y turns, so a height of 3 becomes -3 for the new group.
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

void TGroupKind::SetSelected(TQzControl3D& Obj, bool Selected) const {
    if (TCluster* group = groupOf(&Obj)) {
        group->SetIsObjectSelected(Selected); // its cabinets with it
    }
}

// Each cabinet holds a layer of its own, which ExplodeClusterToCabinets later hands to the loose
// cabinets, so it must follow the group's.
void TGroupKind::ApplyLayer(TQzControl3D& Obj) {
    if (TCluster* group = groupOf(&Obj)) {
        for (TCabinet* cabinet : group->CabinetList()) {
            cabinet->SetMyLayer(Obj.MyLayer());
        }
    }
    TObjectKind::ApplyLayer(Obj);
}

bool TGroupKind::SwitchSource(TQzControl3D& Obj, bool On) {
    TCluster* group = groupOf(&Obj);
    // False tells the caller that the object is no group of this kind and that nothing was
    // switched.
    if (group == nullptr) {
        return false;
    }
    // What the group's panel does on its On/Off: the group and every cabinet take the state, the maps
    // are cleared and the Render button asks for a calculation. The maps are cleared before the sums
    // are asked for, in one pause: a render ending between would be left unsummed.
    {
        const TWorkersPause pause(svc_.Project);
        svc_.Project.ClearAllMaps();
        group->SetActive(On);
        for (TCabinet* cabinet : group->CabinetList()) {
            cabinet->SetActive(On);
        }
    }
    // The pause has ended with the block above, so drawing, the event's handlers and the panel run
    // with the workers released and see the new state.
    Appearance(Obj);
    svc_.Events.MapsOutOfDate.Raise();
    if (auto* panel = PanelOf<IObjectPanel>(Obj)) {
        panel->UpdateValues();
    }
    return true;
}

void TGroupKind::ApplyModelRules(TQzControl3D& Obj) {
    if (TCluster* group = groupOf(&Obj)) {
        for (TCabinet* cabinet : group->CabinetList()) {
            ApplyCabinetPresetRule(*cabinet);
        }
    }
}

// The kind is checked before the cast, so callers need only test the result for null.
TCluster* TGroupKind::groupOf(TQzControl3D* Obj) const {
    return IsKindOf(Obj) ? static_cast<TCluster*>(Obj) : nullptr;
}

// Goes from something drawn to its group by TagObject, which insertGroup sets on the container and
// BuildObj3D on every cabinet's model. Null, an untagged component and a group of another kind all
// give null.
TQzControl3D* TGroupKind::ObjectOf3D(const TObject* Drawn) const {
    const auto* component = dynamic_cast<const TComponent*>(Drawn);
    if (component == nullptr) {
        return nullptr;
    }
    auto* obj = dynamic_cast<TQzControl3D*>(component->TagObject);
    return IsKindOf(obj) ? obj : nullptr;
}

void TGroupKind::ForEachCabinet(const TQzControl3D& Obj, const std::function<void(TCabinet&)>& Visit) const {
    for (TCabinet* cabinet : TGroupCast::Of(Obj).CabinetList()) {
        Visit(*cabinet);
    }
}

TCabinet* TGroupKind::CabinetOf3D(const TObject* Drawn) const {
    // Among the cabinets of the group the drawn model names, not of every group.
    TQzControl3D* group = ObjectOf3D(Drawn);
    if (group == nullptr) {
        return nullptr;
    }
    for (TCabinet* cabinet : TGroupCast::Of(*group).CabinetList()) {
        // Only the first child of a cabinet's graphical object matches. Anything else drawn for
        // the group gives null, even though it names the group.
        if (FirstChild(cabinet->GraphicalObject) == Drawn) {
            return cabinet;
        }
    }
    return nullptr;
}

TBoundingBox TGroupKind::Bounds(const TQzControl3D& Obj) const {
    return TElementContainers::DrawnBounds(Obj, TGroupCast::Of(Obj).GlobalBounds());
}

// Rebuilds all drawn models of the group and can be called again at any time, as it frees the old
// ones first. It needs the container from insertGroup and does nothing without it. It also writes
// the cabinets' width, height and depth, so it changes more than the view.
void TGroupKind::BuildObj3D(TCluster& Group) {
    TControl3D* container = Group.GraphicalObject;
    if (container == nullptr) {
        return;
    }
    FreeObj3D(Group);
    for (TCabinet* cab : Group.CabinetList()) {
        auto* drawn = new TArrayElementModel3D(container, *cab, &Group);
        // As a child of the container the model is freed by FreeObj3D, which deletes all the
        // container's children.
        drawn->SetParent(container);
        drawn->TagObject = &Group;
        const TCabModel* model = cab->Model();
        const TModel3D* library = model != nullptr ? libraryModel(svc_.Links, model->ModelID()) : nullptr;
        // The size has three sources: the library model when it has meshes, otherwise the
        // cabinet's own model, and with neither the size the cabinet already had.
        if (library != nullptr && library->MeshCount() > 0) {
            drawn->AssignMeshes(*library);
            drawn->SetWrapMode(library->WrapMode());
            cab->SetWidth(library->Width());
            cab->SetHeight(library->Height());
            cab->SetDepth(library->Depth());
        } else {
            // Without a library mesh the cabinet shows as a box of its model's size.
            drawn->AddMesh(UnitCubeMesh());
            // The cube has to stretch to the width, height and depth set below, so a model of 0.6
            // by 0.4 by 0.5 shows as a box of just that shape.
            drawn->SetWrapMode(TMeshWrapMode::wmStretch);
            if (model != nullptr) {
                cab->SetWidth(static_cast<float>(model->Width()));
                cab->SetHeight(static_cast<float>(model->Height()));
                cab->SetDepth(static_cast<float>(model->Depth()));
            }
        }
        drawn->SetWidth(cab->Width());
        drawn->SetHeight(cab->Height());
        drawn->SetDepth(cab->Depth());
        // The material is picked from the cabinet's state at this moment, so the state must be set
        // before building; later switches go through Appearance.
        drawn->SetAllMaterials(cab->Active() ? svc_.Objects.BoxMaterial.get()
                                             : svc_.Objects.UnactiveMaterial.get());
        drawn->HitTest = true;
        drawn->AutoCapture = true;
        svc_.ObjectMouse.Bind(*drawn, *this);
    }
    Place(Group);
}

void TGroupKind::FreeObj3D(TCluster& Group) {
    if (TControl3D* container = Group.GraphicalObject) {
        // Ends because a deleted child leaves its parent's list. Taking the last one each time
        // keeps the index valid as the count falls. The container itself stays, ready for
        // BuildObj3D.
        while (container->ChildrenCount() > 0) {
            delete container->Children(container->ChildrenCount() - 1);
        }
    }
}

void TGroupKind::DrawClusterObjects(TCluster& Group) {
    Place(Group);
    svc_.Scene.Repaint();
}

void TGroupKind::Place(TQzControl3D& Obj) {
    TElementContainers::Place(Obj);
}

void TGroupKind::Appearance(TQzControl3D& Obj) {
    containers_.Appearance(Obj);
}

bool TGroupKind::IsMoving(const TQzControl3D& Obj) const {
    return IsKindOf(&Obj) && TGroupCast::Of(Obj).IsMovingOBJ3D();
}

void TGroupKind::SetMoving(TQzControl3D& Obj, bool Moving) {
    if (IsKindOf(&Obj)) {
        TGroupCast::Of(Obj).SetIsMovingOBJ3D(Moving);
    }
}

void TGroupKind::Render(TControl3D* Sender, TContext3D& Context) {
    containers_.Render(Sender, Context, CabinetLinesShown(grid_, svc_.ObjectMouse.CoverageLinesLength));
}

void TGroupKind::WriteBack(TQzControl3D& Obj) {
    containers_.WriteBack(TGroupCast::Of(Obj));
}

std::optional<TPoint3D> TGroupKind::DropPlace(const TQzControl3D& Obj) const {
    return containers_.DropPlace(Obj);
}

void TGroupKind::MoveBy(TQzControl3D& Obj, const TPoint3D& D) {
    containers_.MoveBy(TGroupCast::Of(Obj), D);
}

void TGroupKind::MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) {
    containers_.MoveAndRotate(TGroupCast::Of(Obj), M);
}

void TGroupKind::SetClusterActive(TCluster& Group, bool Active) {
    Group.SetActive(Active);
    for (TCabinet* cab : Group.CabinetList()) {
        cab->SetActive(Active);
    }
    Appearance(Group);
    svc_.Project.ClearAllMaps();
    svc_.Events.MapsOutOfDate.Raise();
}

// Turning one cabinet on also turns on a group that was off, but leaves its other cabinets alone:
// with four cabinets off, one goes on along with the group. Turning a cabinet off never switches
// the group off, not even for the last one.
void TGroupKind::SetClusterCabinetActive(TCluster& Group, TCabinet& Cabinet, bool Active) {
    Cabinet.SetActive(Active);
    if (Active && !Group.Active()) {
        Group.SetActive(true);
    }
    Appearance(Group);
    svc_.Events.MapsOutOfDate.Raise();
}

// The cabinets' placement is kept equal to the group's. CheckAngle reads the orientation to decide
// which side of the cabinet faces its neighbour. The drawn models stay and are only placed anew.
void TGroupKind::SetClusterOrientation(TCluster& Group, TCabPlacement Orientation) {
    Group.SetOrientation(Orientation);
    for (TCabinet* cab : Group.CabinetList()) {
        cab->SetPlacementType(Orientation);
    }
    svc_.Events.MapsOutOfDate.Raise();
    DrawClusterObjects(Group);
}

std::string TGroupKind::NextRowName() {
    return "CabClusterFrame" + std::to_string(svc_.Objects.NextRowNumber());
}

// The group must already be in the project with its number set, since the tab's text and the
// cabinet total are read from there. The container has to exist before BuildObj3D and the tab
// before AttachPanel, which takes its index.
void TGroupKind::insertGroup(TCluster& Group, TQzLayer* Layer, bool EnableCalc,
                             const std::string& PanelName) {
    const auto cursor = TSmartCursor::HourGlass();
    Group.SetMyLayer(Layer);
    for (TCabinet* cab : Group.CabinetList()) {
        cab->SetMyLayer(Layer);
    }
    if (Layer != nullptr) {
        Layer->ObjListInLayer.push_back(&Group);
    }
    // Acts on a group that arrives locked. Duplicate clears the flag first, so its copies pass
    // over this step.
    if (Group.IsLocked()) {
        locking_.Lock(&Group);
    }
    TUITabs& tabs = Tabs();
    const int tab = tabs.Add(TabText(Group), &Group);
    tabs.SetTabIndex(tab);
    Group.Tag = tab;
    // While a project opens, the cabinets keep the states they were stored with. Otherwise all of
    // them are turned on, even in a copy of a cluster that had one switched off. This comes before
    // BuildObj3D, which picks materials by that state.
    if (!svc_.State.IsOpeningProject && EnableCalc) {
        for (TCabinet* cab : Group.CabinetList()) {
            cab->SetActive(true);
        }
    }
    if (svc_.Project.ProgressBar() != nullptr) {
        svc_.Project.ProgressBar()->SetMax(svc_.Project.TotalCabinets());
    }
    TViewport3D* view = svc_.Scene.Viewport3D1.get();
    auto* container = new TDummy(view);
    container->SetParent(view);
    // The container takes no mouse hits, so that they reach the cabinets' models, for which
    // BuildObj3D turns hit testing on.
    container->HitTest = false;
    container->TagObject = &Group;
    // Must be set before BuildObj3D, which returns at once when the group has no container.
    Group.GraphicalObject = container;
    // The container draws the group's overlays (a steered column's throw lines).
    container->OnRender = [this](TControl3D* s, TContext3D& c) {
        svc_.ObjectMouse.ObjectRender(*this, s, c);
    };
    BuildObj3D(Group);
    // A group without a layer is shown.
    container->SetVisible(Layer == nullptr || Layer->Visible());
    svc_.Objects.AttachPanel(*this, Group, PanelName, tab);
    svc_.ObjectMouse.SetClicked(&Group);
    svc_.Scene.Repaint();
}

// Everything that points to the group is dropped first: the current object, the drawn models, the
// panel and the tab. Remover comes after them because it may destroy the group, and Group must not
// be touched from there on.
void TGroupKind::removeGroup(TCluster& Group, const std::function<void(TCluster&)>& Remover, TMapSums Sums) {
    const auto cursor = TSmartCursor::HourGlass();
    TAcousticProject& p = svc_.Project;
    svc_.Removal.ForgetObject(&Group);
    if (State.Current == &Group) {
        State.Current = nullptr;
    }
    // Deleting the container takes the cabinets' models with it; the pointer is cleared so that
    // later steps don't find the dead container.
    delete Group.GraphicalObject;
    Group.GraphicalObject = nullptr;
    svc_.Objects.FreePanel(Group);
    TUITabs& tabs = Tabs();
    // Looked up by object rather than by Group.Tag, since a tab's index moves when an earlier tab
    // is deleted.
    if (const int tab = tabs.IndexOfObject(&Group); tab >= 0) {
        tabs.Delete(tab);
    }
    Remover(Group);
    svc_.PanelSwitching.SortVenueTabs();
    // If the removed group was the current one, the group on the tab now active takes its place,
    // provided it is of this kind.
    if (State.Current == nullptr) {
        State.Current = dynamic_cast<TQzControl3D*>(tabs.ActiveObject());
        if (!IsKindOf(State.Current)) {
            State.Current = nullptr;
        }
    }
    if (p.ProgressBar() != nullptr) {
        p.ProgressBar()->SetMax(p.TotalCabinets());
    }
    // With the sums kept, the maps are neither cleared nor reported out of date; TakeBack relies
    // on this.
    if (Sums == TMapSums::Resummed) {
        p.ClearAllMaps();
        svc_.Events.MapsOutOfDate.Raise();
    }
    svc_.Scene.Repaint();
}

// ---------------------------------------------------------------------------------------------------
// Clusters

float NonOverlappingAngle(float Angle, float Radius, double Size) {
    // The search runs on the magnitude: a negative spacing spreads the other way just as far.
    float m = std::abs(Angle);
    const TVec3f a = SphericalToVector(Radius, 0, 0);
    const float size = static_cast<float>(Size);
    // Widens the angle in steps of 0.01 degrees until two points on the arc lie at least Size
    // apart. At radius 1 and size 0.5 the angle needed is 2 * asin(0.25), about 28.96 degrees, so
    // 10 grows to that, while 40 is far enough apart and stays.
    for (;;) {
        const TVec3f b = SphericalToVector(Radius, -static_cast<double>(m) * std::numbers::pi / 180.0, 0);
        const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The limit makes the loop end when the radius is too small for any angle to do. At radius
        // 0.2 the points are only about 0.28 apart at 89 degrees, so a size of 0.5 stops there,
        // just past 89.
        if (d >= size || m > 89.0f) {
            break;
        }
        m += 0.01f;
    }
    // Rounding to hundredths removes the drift from adding 0.01f many times. The sign goes back on
    // at the end, so -10 in the case above gives -28.96.
    const double shown = std::nearbyint(static_cast<double>(m) * 100.0) / 100.0;
    return static_cast<float>(std::signbit(Angle) ? -shown : shown);
}

TClusterKind::TClusterKind(const TKindServices& Services, TLocking& Locking, const TGridAxes& Grid)
    : TGroupKind(Services, Locking, Grid, typeid(TCluster), "TCluster", " Clusters") {
    Placement.Page = TMainPage::LineArrayTabItem;
    Placement.Tabs = &Services.PanelSwitching.LineArrayTabControl;
    Ranks = {4, 4, 4, 4, 4};
    Ranks.Open = 20;
    Ranks.Insert = 30;
    Ranks.Clear = 50;
    // Both commands run the same handler. The handlers hold this kind's pointer, so the kind must
    // outlive its actions.
    for (TUIAction* add : {&NewClusterAction, &MenuItemCluster}) {
        add->Hint = "Add a new Cluster";
        add->OnExecute = [this] { NewClusterBClick(); };
    }
    ExplodeClusterAction.Hint = "Explode Cluster as Single Cabinets";
    ExplodeClusterAction.OnExecute = [this] { ExplodeClusterActionExecute(); };
    // Stays off until SelectionCounted finds a count above 0.
    ExplodeClusterAction.SetEnabled(false);
}

TUITabs& TClusterKind::Tabs() const {
    return svc_.PanelSwitching.LineArrayTabControl;
}

// Null while the current object is missing or of another kind.
TCluster* TClusterKind::ClusterInEdition() const {
    return IsKindOf(State.Current) ? static_cast<TCluster*>(State.Current) : nullptr;
}

void TClusterKind::ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const {
    for (const auto& c : svc_.Project.Clusters()) {
        Visit(*c);
    }
}

std::string TClusterKind::TabText(const TQzControl3D& Obj) const {
    return "Cluster " + std::to_string(TGroupCast::Of(Obj).NumberID());
}

void TClusterKind::BeforeButtonStep(TQzControl3D& Obj) {
    svc_.Kinds.SetInEdition(&Obj);
    svc_.ObjectMouse.SetClicked(&Obj);
    svc_.Cursor.View->FocusViewport();
}

void TClusterKind::ForEachSnapCandidate(const std::function<bool(TControl3D*, TControl3D*)>& Visit) const {
    containers_.ForEachSnapCandidate(Visit);
}

void TClusterKind::SelectionCounted() {
    ExplodeClusterAction.SetEnabled(State.NSelected > 0);
}

void TClusterKind::NewClusterBClick() {
    svc_.Adding.EndInsertionInViewPort3D();
    // The address of NewClusterTarget serves as a marker: ModelChosen gets it back and so knows
    // that the menu was opened for a new cluster and not to change an existing one.
    svc_.Adding.PopupModelsFor(&NewClusterTarget);
}

// The target decides what the choice does: a cluster changes its model, the marker adds a cluster,
// and false means the choice was meant for something else.
bool TClusterKind::ModelChosen(TObject* Target, int32_t ModelTag) {
    if (TCluster* cluster = TKindOf<TCluster>::Cast(Target)) {
        ChangeClusterModel(*cluster, ModelTag);
        return true;
    }
    if (Target == &NewClusterTarget) {
        AddNewCluster(ModelTag);
        return true;
    }
    return false;
}

void TClusterKind::InsertNewCluster(TCluster* theCluster, TQzLayer* theLayer, bool EnableCalc) {
    if (theCluster == nullptr) {
        return;
    }
    // The panel's name is made from the number, so the third cluster gets "ClusterFrame3". The
    // number must therefore be set before this call.
    insertGroup(*theCluster, theLayer, EnableCalc, "ClusterFrame" + std::to_string(theCluster->NumberID()));
}

TCluster* TClusterKind::AddNewCluster(int32_t ModelTag) {
    TAcousticProject& p = svc_.Project;
    // ModelTag must name a detected model, because the pointer is used at once for the default
    // placement.
    TCabModel* m = At(p.ModelsDetected()->CabModel(), ModelTag).get();
    // The project owns the cluster from here on, so the pointer used below is read back from its
    // list.
    p.AddCluster(std::make_unique<TCluster>(&svc_.PhysicalSpace, &p, m, m->DefaultPlacement()));
    TCluster* cluster = p.Clusters().back().get();
    // Read after the cluster was added, so the first cluster gets 1 and the newest the highest
    // number. RemoveCluster keeps the numbers without gaps, which makes the count a free number.
    cluster->SetNumberID(p.NClusters());
    cluster->SetQuantityH(2);
    State.Current = cluster;
    // Set before the selection changes below, since the place is worked out from the object
    // selected last, and before the cluster is drawn.
    cluster->SetPosition(DefaultClusterInsertPosition());
    InsertNewCluster(cluster, svc_.Layers.SelectedLayer, true);
    svc_.Selection.UnSelectAllObjects();
    SetSelected(*cluster, true);
    svc_.Selection.Select(cluster);
    svc_.Selection.UpdateLastSelection();
    svc_.Events.ObjectsAdded.Raise(*this, {cluster});
    return cluster;
}

void TClusterKind::ChangeClusterModel(TCluster& theCluster, int32_t ModelTag) {
    TCabModel* m = At(svc_.Project.ModelsDetected()->CabModel(), ModelTag).get();
    // The drawn models go before the cabinets change under them.
    FreeObj3D(theCluster);
    theCluster.SetModel(m);
    for (TCabinet* cab : theCluster.CabinetList()) {
        cab->SetModel(m);
        if (m->NDSPPresets() >= 1) {
            // Preset numbers start at 1 and the list at 0. With four presets, a default of 3 takes
            // index 2, while a default of 0 or 7 falls back to number 1.
            const int32_t number =
                m->DefaultPreset() >= 1 && m->DefaultPreset() <= m->NDSPPresets() ? m->DefaultPreset() : 1;
            cab->SetInternalDSPPreset(m->DSPPresets()[static_cast<size_t>(number - 1)]);
        } else {
            // Without this a cabinet would go on pointing to a preset of its former model.
            cab->SetInternalDSPPreset(nullptr);
        }
        cab->SetPlacementType(theCluster.Orientation());
        cab->SetHornRotationIndex(0);
    }
    theCluster.SetPositionsInsideCluster();
    BuildObj3D(theCluster);
    svc_.Objects.ObjectChanged(theCluster);
    DrawClusterObjects(theCluster);
}

void TClusterKind::ExplodeClusterActionExecute() {
    if (svc_.Selection.Selected().Count() == 0) {
        return;
    }
    if (MessageBoxService().MessageDlg("Explode selected Clusters as Single Cabinets?",
                                       TMsgDlgType::mtConfirmation,
                                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TModalResult::mrYes) {
        return;
    }
    TAcousticProject& p = svc_.Project;
    // The former setting is kept and put back after the loop, so a caller that had events off
    // finds them still off.
    const bool events = p.EventsEnabled();
    p.SetEventsEnabled(false);
    // The cabinets made join the selection; it is announced once, at the end.
    const TSelection::THold hold(svc_.Selection);
    {
        // The workers stopped once for the whole command, not once per cabinet made or removed.
        const TWorkersPause pause(p);
        // The rows are stacked once, after the last cluster.
        const TSceneObjects::THold rows(svc_.Objects);
        // From the end: the cabinets made are appended and each cluster leaves the list.
        for (int i = svc_.Selection.Selected().Count() - 1; i >= 0; --i) {
            // The selection shrinks and grows inside the loop, so the index is tested each time.
            // With clusters A and B selected, B at index 1 leaves and its cabinets come in behind
            // A; index 0 still holds A on the next turn.
            if (i >= svc_.Selection.Selected().Count()) {
                continue;
            }
            TObject* o = svc_.Selection.Selected().Items(i);
            // The exact class is asked for, so classes derived from TCluster, which a dynamic_cast
            // would let through, are left whole. The null test must come first, as typeid throws
            // on a null pointer.
            if (o != nullptr && typeid(*o) == typeid(TCluster)) {
                ExplodeClusterToCabinets(static_cast<TCluster*>(o));
            }
        }
    }
    p.SetEventsEnabled(events);
    // The clusters left the selection: the status line, the commands and the panels follow.
    svc_.Selection.UpdateAllSelection();
}

void TClusterKind::ExplodeClusterToCabinets(TCluster* theCluster) {
    if (theCluster == nullptr) {
        return;
    }
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    const TCabModel* m = theCluster->Model();
    TCabinetKind& cabinets = *svc_.Kinds.Get<TCabinetKind>();
    // Walks a copy of the list, so the loop doesn't depend on the cluster's own list staying
    // unchanged while cabinets are added to the project.
    for (TCabinet* c : std::vector<TCabinet*>(theCluster->CabinetList())) {
        // A cabinet's own model goes before the cluster's; with neither there is nothing to add
        // and the cabinet is skipped.
        const TCabModel* model = c->Model() != nullptr ? c->Model() : m;
        if (model == nullptr) {
            continue;
        }
        // The absolute position and rotation include the cluster's own, so the loose cabinet
        // stands where it stood in the group. The angles come in radians and AddNewCabinet gets
        // degrees: 1.5708 becomes about 90.
        const TPoint3D at = c->AbsolutePosition();
        const TPoint3D r(static_cast<float>(c->AbsoluteRotationRadX() * kDegrees),
                         static_cast<float>(c->AbsoluteRotationRadY() * kDegrees),
                         static_cast<float>(c->AbsoluteRotationRadZ() * kDegrees));
        // 0 stands for no preset, and likewise for no process below.
        const int32_t preset = c->InternalDSPPreset() != nullptr ? c->InternalDSPPreset()->NumberID() : 0;
        const int32_t process = c->ExternalDSPProcess() != nullptr ? c->ExternalDSPProcess()->NumberID() : 0;
        TCabinet* loose = cabinets.AddNewCabinet({.ModelName = model->ModelName(),
                                                  .VariantName = model->VariantName(),
                                                  .BrandName = model->Manufacturer(),
                                                  .Position = at,
                                                  .Rotation = r,
                                                  .Placement = theCluster->Orientation(),
                                                  .HornRotationIndex = c->HornRotationIndex(),
                                                  .Active = c->Active(),
                                                  .Locked = c->IsLocked(),
                                                  .Layer = c->MyLayer(),
                                                  .Preset = preset,
                                                  .Process = process});
        if (loose == nullptr) {
            continue;
        }
        svc_.Kinds.KindOf(loose)->SetSelected(*loose, true);
        svc_.Selection.Select(loose);
        svc_.Selection.UpdateLastSelection();
    }
    if (TObjectKind* cabinets = svc_.Kinds.Get<TCabinetKind>()) {
        svc_.Objects.SortRows(*cabinets);
    }
    // The selection lets go of the cluster while it still exists; RemoveCluster takes it out of
    // the project next.
    svc_.Selection.Deselect(theCluster);
    RemoveCluster(theCluster);
}

// Widens the asked angles so that neighbouring cabinets don't run into each other. H is checked
// against the depth and V against the height, or the other way round when the cluster isn't in its
// model's default placement.
void TClusterKind::CheckAngle(TCluster& Cluster, float H, float V) {
    const TCabModel* m = Cluster.Model();
    if (m == nullptr) {
        return;
    }
    double w = m->Depth();
    double t = m->Height();
    if (Cluster.Orientation() != m->DefaultPlacement()) {
        std::swap(w, t);
    }
    const float r = Cluster.AngularRadius();
    // The shorter side is reduced by a margin that shrinks with the radius and reaches 0 at 8. For
    // depth 0.5, height 0.3 and radius 2 the margin is 0.03, so the sizes are 0.5 and 0.27; asking
    // for 5 degrees each way then gives about 14.37 for H and 7.75 for V.
    const double b = 0.04 - 0.005 * r;
    if (w <= t) {
        w -= b;
    } else {
        t -= b;
    }
    const TClusterDistribution d = Cluster.ClusterDistribution();
    // An angle is set only in a direction that the distribution spreads by angle; any other
    // distribution keeps both angles as they were.
    if (d == TClusterDistribution::qzaAngular || d == TClusterDistribution::qzaAngHLinV) {
        Cluster.SetAngularHAngle(NonOverlappingAngle(H, r, w));
    }
    if (d == TClusterDistribution::qzaAngular || d == TClusterDistribution::qzaAngVLinH) {
        Cluster.SetAngularVAngle(NonOverlappingAngle(V, r, t));
    }
    svc_.Events.MapsOutOfDate.Raise();
}

void TClusterKind::SetClusterQuantity(TCluster& Cluster, int32_t H, int32_t V) {
    if (H == Cluster.QuantityH() && V == Cluster.QuantityV()) {
        return;
    }
    TAcousticProject& p = svc_.Project;
    // Going from 2 by 1 to 3 by 2 adds 6 - 2 = 4 cabinets. A smaller cluster gives a negative
    // number and skips the memory check.
    const int32_t added = H * V - Cluster.NCabinets();
    if (added > 0 && p.CheckMemoryForNCabinets(svc_.PhysicalSpace.PixelToMeters(), added)) {
        svc_.Events.MemoryChanged.Raise();
    }
    // The drawn models go before the quantities change the cabinets they refer to.
    FreeObj3D(Cluster);
    // Compared before SetQuantityV, after which the two would be equal. Only a change in V clears
    // the maps below, though every change reports them out of date.
    const bool rows = V != Cluster.QuantityV();
    Cluster.SetQuantityH(H);
    Cluster.SetQuantityV(V);
    // Cabinets just made have yet to be given the cluster's layer, so it is set on all of them.
    for (TCabinet* cab : Cluster.CabinetList()) {
        cab->SetMyLayer(Cluster.MyLayer());
    }
    BuildObj3D(Cluster);
    if (p.ProgressBar() != nullptr) {
        p.ProgressBar()->SetMax(p.TotalCabinets());
    }
    if (rows) {
        p.ClearAllMaps();
    }
    svc_.Events.MapsOutOfDate.Raise();
    svc_.Objects.RefreshPanel(Cluster);
    svc_.Events.MemoryChanged.Raise();
    svc_.Scene.Repaint();
}

void TClusterKind::RemoveClusterAsked(TCluster& Cluster) {
    svc_.Kinds.SetInEdition(&Cluster);
    const std::string text = "Remove Cluster " + std::to_string(Cluster.NumberID()) + "?";
    if (MessageBoxService().MessageDlg(text, TMsgDlgType::mtConfirmation,
                                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TModalResult::mrYes) {
        return;
    }
    {
        // The flag is up only while the tab and panel are taken down and drops with this block,
        // before FollowRemoval shows the panels anew.
        const TFlagScope removing(svc_.State.DisableOnChange);
        RemoveCluster(&Cluster);
    }
    // The cluster's tab gone: the selection's commands, status line, bounds and panels are shown anew.
    svc_.Selection.FollowRemoval();
    svc_.Events.MapsOutOfDate.Raise();
}

void TClusterKind::RemoveCluster(TCluster* theCluster, TMapSums Sums) {
    if (theCluster == nullptr) {
        return;
    }
    removeGroup(
        *theCluster,
        [this, Sums](TCluster& c) {
            // Runs in the middle of removeGroup, when nothing in the editor refers to the cluster
            // any more. The rest are then numbered from 1 by their place in the list: with the
            // second of three removed, the third becomes 2.
            TAcousticProject& p = svc_.Project;
            p.RemoveCluster(&c, Sums);
            for (size_t i = 0; i < p.Clusters().size(); ++i) {
                p.Clusters()[i]->SetNumberID(static_cast<int32_t>(i) + 1);
            }
        },
        Sums);
}

void TClusterKind::Remove(TQzControl3D& Obj) {
    // An object of another kind comes out of groupOf as null, which RemoveCluster ignores.
    RemoveCluster(groupOf(&Obj));
}

void TClusterKind::TakeBack(TQzControl3D& Obj) {
    RemoveCluster(groupOf(&Obj), TMapSums::Kept);
}

// ---------------------------------------------------------------------------------------------------
// Copies

TQzControl3D* TGroupKind::Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) {
    // The steps shared by all group kinds: copyGroup makes the copy in the project and insertCopy
    // puts it into the editor, each supplied by the kind itself.
    const TCluster& source = TGroupCast::Of(Obj);
    const TPoint3D offset = How.Move(source.Position(), source.RotationCenter(), How.Offset);
    // A copy in place is always made with the offset type, whatever type was asked for, and
    // doesn't report the maps out of date here.
    const TDuplicationType type = How.InPlace ? TDuplicationType::qzaDupOffset : How.Type;
    if (!How.InPlace) {
        svc_.Events.MapsOutOfDate.Raise();
    }
    TCluster* copy = copyGroup(source, offset, {0, 0, 0}, type);
    // A copy of a locked or selected group starts free and unselected, in the active layer.
    copy->SetIsLocked(false);
    copy->SetIsObjectSelected(false);
    TQzLayer* layer = svc_.Layers.SelectedLayer;
    insertCopy(*copy, layer);
    // Locked only after insertion, since the copy was freed above and the active layer's lock now
    // decides. This way insertGroup doesn't lock it a first time.
    if (layer != nullptr && layer->IsLocked()) {
        copy->SetIsLocked(true);
        locking_.Lock(copy);
    }
    return copy;
}

TCluster* TClusterKind::copyGroup(const TCluster& Source, const TPoint3D& Offset, const TPoint3D& Turn,
                                  TDuplicationType Type) {
    return svc_.Project.DuplicateCluster(Source, Offset, Turn, Type);
}

void TClusterKind::insertCopy(TCluster& Copy, TQzLayer* Layer) {
    InsertNewCluster(&Copy, Layer, true);
}

} // namespace vendrel
