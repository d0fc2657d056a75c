/*
 * Ties each mapping zone of the project to its tab, its panel and its drawing.
 * AddInterfaceAndObjectsToZone builds the drawing as a chain of holder, inner holder and solid,
 * and RemoveSurface takes it apart. PlaceZoneObjects carries the zone's values to the scene, while
 * DropPlace and WriteBack carry a dragged holder back to the zone. Setters for panel fields change
 * the zone, place it again and recompute hit points once the hold is released. Texture, polygon
 * and picture commands are handed on to ZoneAppearance, ZoneEditing and PictureFlow.
 */
#include "editor/kinds/zone_kind.h"

#include "acoustics/mapping_zone.h"
#include "acoustics/project.h"
#include "dsp/complex.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/object_panels.h"
#include "editor/base/scopes.h"
#include "editor/base/units.h"
#include "editor/kinds/zone_appearance.h"
#include "editor/kinds/zone_editing.h"
#include "editor/kinds/zone_picture_flow.h"
#include "editor/objects/adding.h"
#include "editor/objects/duplication.h"
#include "editor/objects/layers.h"
#include "editor/objects/locking.h"
#include "editor/objects/object_mouse.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/removal.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "editor/prediction/color_mapping.h"
#include "editor/prediction/measure_points.h"
#include "editor/views/editor_scene.h"
#include "editor/views/grid_axes.h"
#include "editor/views/views_cameras.h"
#include "platform/core/context3d.h"
#include "platform/core/cursor_service.h"
#include "platform/core/mesh.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "scene/zone_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vendrel {

namespace {

constexpr TAlphaColor kZoneRed = 0xFFFF0000;
constexpr TAlphaColor kZoneBlue = 0xFF0000FF;
constexpr TAlphaColor kZoneGreen = 0xFF008000;
constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// Keeps X and Y of each point and drops the third coordinate: the solid is drawn from a flat
// outline.
TPolygon outlineOf(const TMappingZone& zone) {
    TPolygon outline;
    for (const TPoint3D& p : zone.PolygonPoints()) {
        outline.push_back({p.X, p.Y});
    }
    return outline;
}

} // namespace

// PictureFlow takes a reference to *ZoneAppearance in its initialiser. Members are initialised in
// the order the class declares them, so ZoneAppearance must be declared before PictureFlow.
TZoneKind::TZoneKind(const TKindServices& Services, const TExtras& Extras)
    : TKindOf<TMappingZone>(Services, "TMappingZone", " Zones"),
      ZoneAppearance(std::make_unique<TZoneAppearance>(Services.Events, Services.State, Services.Selection)),
      ZoneEditing(std::make_unique<TZoneEditing>(Services.Project, Services.State)),
      PictureFlow(
          std::make_unique<TZonePictureFlow>(TZonePictureFlowDeps{.Events = Services.Events,
                                                                  .State = Services.State,
                                                                  .Appearance = *ZoneAppearance,
                                                                  .Picker = Extras.Picker,
                                                                  .PanelSwitching = Services.PanelSwitching,
                                                                  .Objects = Services.Objects})),
      NoMapMaterial(MakeLightMaterial(0xFF505457, TAlphaColors::Black, 0xFF708090, 20)),
      ZoneFloorMaterial(MakeLightMaterial(0xFF5AA4B4, 0xFF202020, 0xFF606060, 30)), x_(Extras) {
    Frame = TDrawnFrame::ZoneFrame;
    Placement.Page = TMainPage::VenueAndZonesTabItem;
    Placement.Tabs = &Services.PanelSwitching.ZonesTabControl;
    Placement.InVenueList = true;
    Ranks = {1, 2, 0, 2, 2};
    Family = TKindFamily::Venue;
    Ranks.Open = 60;
    // Cleared last: a zone taken out walks every cabinet still there (its maps, the cabinets' hit
    // points), none once the sources have gone.
    Ranks.Clear = 80;
    Travels.Venue = true;
    Commands.Select = &SelectZonesAction;
    // The zones' own facets work on this kind.
    ZoneAppearance->ZoneKind = this;
    bindAddCommands();
    ZoneEditing->ZoneKind = this;
    PictureFlow->ZoneKind = this;
    DeleteVenueAction.OnExecute = [this] { DeleteVenueActionExecute(); };
    Commands.RemoveAll = &DeleteVenueAction;
    LockAllZonesAction.Hint = "Lock all surfaces (disabled edition)";
    Commands.LockAll = &LockAllZonesAction;
    Mouse.SetsRotationCenter = false;
    Mouse.Popup = TPopupStep::BeforeInsertion;
    Mouse.Insertion = TInsertionStep::AfterPopup;
    Mouse.LandsOnSurfaces = false;
}

TZoneKind::~TZoneKind() = default;

void TZoneKind::ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const {
    for (const auto& zone : svc_.Project.MappingZones()) {
        Visit(*zone);
    }
}

// Holder and solid both carry their zone in TagObject, so either leads back to it. An object that
// is no component gives null.
TQzControl3D* TZoneKind::ObjectOf3D(const TObject* Drawn) const {
    const auto* component = dynamic_cast<const TComponent*>(Drawn);
    return component != nullptr ? Cast(component->TagObject) : nullptr;
}

void TZoneKind::DeleteVenueActionExecute() {
    if (MessageBoxService().MessageDlg("Do you want to remove all Zones?", TMsgDlgType::mtWarning,
                                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == TModalResult::mrYes) {
        svc_.Removal.RemoveAllOfKinds(DeleteVenueAction);
    }
}

// Follows the first child twice, from holder to inner holder to solid, so nothing may be put in
// front of them in that chain. The result is null when the chain is not there or ends in another
// type, and callers must test it.
TQzExtrudedShape3D* TZoneKind::ZoneSolid(const TMappingZone& Zone) {
    return dynamic_cast<TQzExtrudedShape3D*>(FirstChild(FirstChild(Zone.GraphicalObject)));
}

void TZoneKind::SetObjectsHitTest(bool Value) {
    // Only the solids are switched; a zone whose drawing is not built is passed over.
    for (const auto& zone : svc_.Project.MappingZones()) {
        if (TQzExtrudedShape3D* solid = ZoneSolid(*zone)) {
            solid->HitTest = Value;
        }
    }
}

void TZoneKind::SetObjectsAutoCapture(bool Value) {
    for (const auto& zone : svc_.Project.MappingZones()) {
        if (TQzExtrudedShape3D* solid = ZoneSolid(*zone)) {
            solid->AutoCapture = Value;
        }
    }
}

void TZoneKind::SetSelected(TQzControl3D& Obj, bool Selected) const {
    // The flag is kept twice: Render reads the zone's own for the rotation point, and the solid
    // has its own.
    Obj.SetIsObjectSelected(Selected);
    if (TQzExtrudedShape3D* solid = ZoneSolid(Of(Obj))) {
        solid->SetIsSelected(Selected);
    }
}

void TZoneKind::ApplyLayer(TQzControl3D& Obj) {
    if (const TQzLayer* layer = Obj.MyLayer()) {
        // Through the setter: a running calculation sees the zone leave or join it. A zone that comes
        // into view from a hidden layer is calculated again, as one whose layer is shown.
        showZone(Of(Obj), layer->Visible());
    }
    TObjectKind::ApplyLayer(Obj);
}

void TZoneKind::LayerShown(TQzControl3D& Obj, bool Visible) {
    showZone(Of(Obj), Visible);
    TObjectKind::LayerShown(Obj, Visible);
    if (auto* panel = PanelOf<IObjectPanel>(Obj)) {
        panel->UpdateValues();
    }
}

void TZoneKind::showZone(TMappingZone& Zone, bool Visible) const {
    // Worked out before SetActive overwrites the old state. Only a change from hidden to visible
    // asks for a calculation; showing a visible zone again keeps its levels.
    const bool shown = Visible && !Zone.Active();
    Zone.SetActive(Visible);
    if (!shown) {
        return;
    }
    // Hidden, it took no part in the renders: its levels are those of none, or of a render before.
    Zone.SetMapState(TCalcState::qzaNeedsCalculate);
    // The state is read back after the setter, so the maps are reported out of date only if this
    // zone's is still not summed.
    if (Zone.HasLevelMap() && Zone.MapState() != TCalcState::qzaIsSumed) {
        // The view shows it without its levels: the maps on screen are not all there.
        svc_.Events.MapsOutOfDate.Raise();
    }
}

TBoundingBox TZoneKind::Bounds(const TQzControl3D& Obj) const {
    if (const TQzExtrudedShape3D* solid = ZoneSolid(Of(Obj))) {
        return solid->GlobalBounds();
    }
    return {};
}

TPoint3D TZoneKind::AreaPoint(const TQzControl3D& Obj) const {
    const TPoint3D p = Obj.Position();
    return {p.X, -p.Y, p.Z};
}

std::string TZoneKind::TabText(const TQzControl3D& Obj) const {
    const TMappingZone& zone = Of(Obj);
    // The index counts from zero and the text from one: index 0 gives "Zone 1: " and the name.
    return "Zone " + std::to_string(zone.ZoneIndexID() + 1) + ": " + zone.Name();
}

double TZoneKind::OldThikness(const TMappingZone& Zone) const {
    const auto it = oldThikness_.find(&Zone);
    // A zone with no remembered thickness answers with its present one, so ApplyModelRules leaves
    // it as it is.
    return it != oldThikness_.end() ? it->second : Zone.Height();
}

// ---------------------------------------------------------------------------------------------------
// Building, following, removing

void TZoneKind::AddInterfaceAndObjectsToZone(TMappingZone* TheZone) {
    if (TheZone == nullptr) {
        return;
    }
    TMappingZone& zone = *TheZone;
    TAcousticProject& project = svc_.Project;

    // The tab.
    TUITabs& tabs = svc_.PanelSwitching.ZonesTabControl;
    const int tab = tabs.Add(TabText(zone), &zone);
    tabs.SetTabIndex(tab);
    zone.Tag = tab;

    // Holder, rotation holder and solid.
    const auto k = static_cast<size_t>(project.NMappingZones() - 1);
    Obj3DZonesContainer.resize(k + 1, nullptr);
    TDummy* zones = svc_.Scene.ZonesDummy;
    auto* holder = new TDummy(zones);
    Obj3DZonesContainer[k] = holder;
    holder->CanFocus = true;
    holder->SetParent(zones);
    holder->TagObject = &zone;
    // The callback holds this kind's address; RemoveSurface clears it before the holder is
    // deleted.
    holder->OnRender = [this](TControl3D* s, TContext3D& c) { ZoneContainerRender(s, c); };
    zone.GraphicalObject = holder;
    auto* inner = new TDummy(holder); // the holder frees what it holds
    inner->SetParent(holder);

    TQzExtrudedShape3D* solid = nullptr;
    // A picture zone is drawn as a rectangle. PlaceZoneObjects tells the shapes apart by these
    // classes, so a new one needs a branch there as well.
    switch (zone.SurfaceType()) {
    case TSurfaceType::qzaTrapezium:
        solid = new TQzTrapezium3D(holder);
        break;
    case TSurfaceType::qzaPolygon:
        solid = new TQzDrawPath3D(holder);
        break;
    case TSurfaceType::qzaRectangle:
    case TSurfaceType::qzaPicture:
        solid = new TQzRectangle3D(holder);
        break;
    }
    // The callbacks keep references to the zone and the project and read them at each call. The
    // solid must therefore go before its zone does, the order RemoveSurface keeps.
    solid->MapState = [&zone] { return zone.MapState(); };
    solid->MapSides = [&zone] { return zone.MappingSides(); };
    solid->IsThicknessParriba = [&project] { return project.ZonasCrecenParriba(); };
    solid->UseSPLMeshforRaycast = [&project] { return project.UseSPLMeshforRaycast(); };
    if (auto* path = dynamic_cast<TQzDrawPath3D*>(solid)) {
        path->SetShapePolygon(outlineOf(zone));
    }

    solid->ZWrite = true;
    solid->SetColorSel(LayerColor(zone));
    solid->SetMaterialSource(zone.MapMaterial());
    solid->SetMaterialFloorSource(zone.TopFloorMaterial());
    // One material serves all zones, so setting it here also changes the plain faces of the zones
    // already drawn.
    NoMapMaterial->SetDiffuse(project.ZoneCreationColor());
    solid->SetMaterialBackSource(ZoneFloorMaterial.get());
    solid->SetMaterialShaftSource(NoMapMaterial.get());
    // A starting value; PlaceZoneObjects gives the solid its real dimensions.
    solid->SetDepth(1.0f);
    solid->CanFocus = true;
    solid->SetParent(inner);
    solid->TagObject = &zone;
    solid->SetVisible(true);
    solid->ShowEdges = x_.Grid.ShowZoneEdgesItem.Checked();
    solid->HitTest = true;
    solid->AutoCapture = true;
    svc_.ObjectMouse.Bind(*solid, *this);
    solid->SetListeningOffset(zone.ListenLevel());

    // An unpainted map shows the colour of new zones.
    zone.SetNoMapColor(project.ZoneCreationColor());
    if (zone.IsMapCleared()) {
        zone.MapBMP().Clear(zone.NoMapColor());
        zone.ApplyTexture();
    }

    // From here on there is a thickness for ApplyModelRules to return to, even if the user never
    // types one.
    oldThikness_[&zone] = zone.Height();
    // While a project opens, its loader brings the zone's drawing and panel up to date once it has set
    // the zone's values.
    svc_.Objects.AttachPanel(*this, zone, "ZoneFrame", tab, !svc_.State.IsOpeningProject);
}

// Carries the zone's values to its drawing and changes no value of the zone. It can be called
// after any change; a zone that has not been drawn yet is left alone.
void TZoneKind::PlaceZoneObjects(TMappingZone& Zone) const {
    TControl3D* holder = Zone.GraphicalObject;
    TQzExtrudedShape3D* solid = ZoneSolid(Zone);
    if (holder == nullptr || solid == nullptr) {
        return;
    }
    const bool mapped = Zone.MappingSides() != TMappingSides::qzaNoSPLMap;
    // An unmapped zone gets no offset even when it still has a listening level, so its solid is as
    // thick as the zone itself.
    const float offset = mapped ? Zone.ListenLevel() : 0.0f;
    solid->SetListeningOffset(offset);
    solid->SetColorSel(LayerColor(Zone));
    // The solid is made thicker by the offset: a height of 0.1 with a listening level of 1.2 gives
    // 1.3.
    solid->SetDimensions({Zone.Width(), Zone.Height() + offset, Zone.Depth()});
    UpdateTextureSidesFloor(Zone);

    const TPoint3D p = Zone.Position();
    // The scene's second axis is the zone's negated Z, and its third axis is the negated height,
    // moved by half the thickness. Position (4, 1, 2) with height 0.2 becomes (4, -2, -0.9).
    holder->SetPosition({p.X, -p.Z, Zone.Height() / 2 - p.Y});
    const TPoint3D r = Zone.RotationAngle();
    // The turn about the vertical goes to the holder, the tilts to the solid. ZoneContainerRender
    // relies on this split: what it draws in the holder's frame follows the turn but not the
    // tilts.
    holder->SetRotationAngle({0, 0, -r.Y});
    if (TControl3D* inner = FirstChild(holder)) {
        inner->SetRotationAngle({0, 0, 0});
    }
    solid->SetRotationAngle({r.X, r.Z, 0});
    // Both levels rotate, so both need the same centre.
    holder->SetRotationCenter(Zone.RotationCenter());
    solid->SetRotationCenter(Zone.RotationCenter());

    if (auto* trapezium = dynamic_cast<TQzTrapezium3D*>(solid)) {
        trapezium->SetWidth1(static_cast<float>(Zone.TrapezWidth1()));
        trapezium->SetWidth2(static_cast<float>(Zone.TrapezWidth2()));
        trapezium->SetHeight1(static_cast<float>(Zone.TrapezHeight()));
    } else if (auto* path = dynamic_cast<TQzDrawPath3D*>(solid)) {
        path->SetShapePolygon(outlineOf(Zone));
    } else if (auto* rectangle = dynamic_cast<TQzRectangle3D*>(solid)) {
        rectangle->SetCorners(
            {Zone.CornerTopLeft(), Zone.CornerTopRight(), Zone.CornerBotLeft(), Zone.CornerBotRight()});
        rectangle->SetTopLeftCornerType(Zone.TLCornerType());
        rectangle->SetTopRightCornerType(Zone.TRCornerType());
        rectangle->SetBotLeftCornerType(Zone.BLCornerType());
        rectangle->SetBotRightCornerType(Zone.BRCornerType());
        rectangle->SetTopLeftXRadius(static_cast<float>(Zone.TLXRadius()));
        rectangle->SetTopLeftYRadius(static_cast<float>(Zone.TLYRadius()));
        rectangle->SetTopRightXRadius(static_cast<float>(Zone.TRXRadius()));
        rectangle->SetTopRightYRadius(static_cast<float>(Zone.TRYRadius()));
        rectangle->SetBotLeftXRadius(static_cast<float>(Zone.BLXRadius()));
        rectangle->SetBotLeftYRadius(static_cast<float>(Zone.BLYRadius()));
        rectangle->SetBotRightXRadius(static_cast<float>(Zone.BRXRadius()));
        rectangle->SetBotRightYRadius(static_cast<float>(Zone.BRYRadius()));
    }
    // The mesh is rebuilt last, once the dimensions and the shape's own values are all set.
    solid->RebuildMesh();
}

void TZoneKind::UpdateTextureSidesFloor(TMappingZone& Zone) const {
    TQzExtrudedShape3D* solid = ZoneSolid(Zone);
    if (solid == nullptr) {
        return;
    }
    const TExtrudedShapeSides& sides = Zone.TextureSides();
    TMaterialSource* topFloor = Zone.TopFloorMaterial();
    // A face without the texture shows the shared plain material, not an empty one.
    solid->SetMaterialFloorSource(sides.Front ? topFloor : NoMapMaterial.get());
    TMaterialSource* back = ZoneFloorMaterial.get();
    if (sides.Back) {
        // From 0.11 of thickness the back has the top floor's material. A thinner zone takes the
        // map's material when the texture lies over the levels, the top floor's when it lies on
        // that, and otherwise keeps the floor material.
        if (Zone.Height() >= 0.11f) {
            back = topFloor;
        } else if (Zone.isTextureOverSPL()) {
            back = Zone.MapMaterial();
        } else if (Zone.isTextureOnTopFloor()) {
            back = topFloor;
        }
    }
    solid->SetMaterialBackSource(back);
    solid->SetMaterialShaftSource(sides.Shaft ? topFloor : NoMapMaterial.get());
}

void TZoneKind::ApplyModelRules(TQzControl3D& Obj) {
    // Brings the zone in line with its type and mapping choice. Callers that change the mapping
    // must set it first, because the thickness rule at the end looks at the new choice.
    TMappingZone& zone = Of(Obj);
    // A picture carries no level map and no listening height.
    if (zone.SurfaceType() == TSurfaceType::qzaPicture) {
        if (zone.MappingSides() != TMappingSides::qzaNoSPLMap) {
            zone.SetMappingSides(TMappingSides::qzaNoSPLMap);
        }
        if (zone.ListenLevel() != 0.0f) {
            zone.SetListenLevel(0.0f);
        }
    }
    // The mapping choice brings back the thickness the zone had while it was mapped on one side, as the
    // zone kept it: not as the thickness box rounds it in the unit now shown.
    const double old = std::clamp(OldThikness(zone), 0.01, 250.0);
    // Both values come from the same single precision number when nothing changed, so an exact
    // comparison is enough to leave the zone alone. The clamp makes a remembered 0 come back as
    // 0.01.
    if (old != static_cast<double>(zone.Height())) {
        SetZoneThickness(zone, old);
    }
    zone.ApplyTexture();
}

void TZoneKind::Place(TQzControl3D& Obj) {
    PlaceZoneObjects(Of(Obj));
}

void TZoneKind::Appearance(TQzControl3D& Obj) {
    UpdateTextureSidesFloor(Of(Obj));
}

void TZoneKind::changed(TMappingZone& Zone) {
    PlaceZoneObjects(Zone);
    svc_.Objects.RefreshPanel(Zone);
}

void TZoneKind::RemoveSurface(TMappingZone* Zone) {
    if (Zone == nullptr) {
        return;
    }
    // The order matters from here on: references to the zone go first, then its drawing, panel and
    // tab, and the zone itself after them, because those steps still need its address.
    svc_.Removal.ForgetObject(Zone);
    if (TControl3D* holder = Zone->GraphicalObject) {
        // The callbacks are cleared so that nothing draws through this kind while the objects are
        // being taken down.
        holder->OnRender = nullptr;
        if (TControl3D* inner = FirstChild(holder)) {
            inner->OnRender = nullptr;
            if (inner->ChildrenCount() > 0) {
                inner->Children(0)->OnRender = nullptr;
            }
        }
        std::erase(Obj3DZonesContainer, holder);
        // Cleared before the delete, so the zone does not point at a freed holder during the steps
        // that follow.
        Zone->GraphicalObject = nullptr;
        delete holder; // with the rotation holder and the solid it owns
    }
    svc_.Objects.FreePanel(*Zone);
    // The map is keyed by address: an entry left behind could be found by a later zone created at
    // the same place in memory.
    oldThikness_.erase(Zone);
    svc_.PanelSwitching.DeleteVenueTab(Zone);
    // The zone must not be used after this call. The tabs are sorted afterwards, when the
    // project's list no longer holds it.
    svc_.Project.RemoveMappingZone(Zone);
    svc_.PanelSwitching.SortVenueTabs();
    // The zone's levels leave the distribution with it.
    x_.Points.DistributionFollowsMaps();
    svc_.Scene.Repaint();
}

void TZoneKind::CopyPutDown(TQzControl3D& Obj) {
    TAcousticProject& project = svc_.Project;
    // Without continuous rendering a copy put down starts no calculation.
    if (!project.ContinuousRender()) {
        return;
    }
    // The force flag is switched on for this one request and then given back its former value, so
    // a user who had it on keeps it.
    const bool force = project.ForceCalculation();
    project.SetForceCalculation(true);
    project.SetAllCabsNeedsCalculateMapsInZone(Of(Obj).ZoneIndexID());
    project.SetForceCalculation(force);
}

void TZoneKind::MetInSelectionCount() {
    x_.Points.ShowDistribution();
}

void TZoneKind::Remove(TQzControl3D& Obj) {
    RemoveSurface(&Of(Obj));
}

void TZoneKind::RemoveAll() {
    TAcousticProject& p = svc_.Project;
    // Takes zones from the back until the list is empty, so each RemoveSurface must shorten the
    // list for the loop to end. The list is read anew each time, as removal would spoil an
    // iterator.
    while (!p.MappingZones().empty()) {
        TMappingZone* zone = p.MappingZones().back().get();
        zone->SetImageTexture(nullptr);
        RemoveSurface(zone);
    }
}

// ---------------------------------------------------------------------------------------------------
// Press, drag, overlays

bool TZoneKind::SelectionStepBlocked() const {
    return svc_.Adding.IsInsertigInViewPort3D();
}

void TZoneKind::Reselected(TQzControl3D&) {
    svc_.PanelSwitching.ListSelectedVenueObjects();
}

TPoint3D TZoneKind::DragAnchor(const TQzControl3D& Obj) const {
    return Obj.RotationCenter();
}

TPoint3D TZoneKind::DragTarget(const TQzControl3D& Obj, const TPoint3D& Plane) const {
    const TPoint3D o = Obj.Position();
    const TPoint3D r = Obj.RotationCenter();
    // Each axis comes from one of two points: the mouse's place where the view moves things, the
    // zone's own where it does not. With masks (1, 0, 1) and (0, 1, 0) the result has the plane's
    // X and Z and the zone's negated height.
    return Plane.Scale(svc_.Views.Basis().MoveMask) +
           TPoint3D(o.X + r.X, -o.Y, o.Z + r.Y).Scale(svc_.Views.Basis().InvMoveMask);
}

TPoint3D TZoneKind::DragDisplacement(const TQzControl3D& Obj, const TPoint3D& Target, const TPoint3D&) const {
    const TControl3D* holder = Obj.GraphicalObject;
    const TPoint3D g = holder != nullptr ? holder->Position() : TPoint3D();
    const TPoint3D r = Obj.RotationCenter();
    // The holder's place is turned back from scene axes to the zone's, as (X, Z, -Y) with the
    // rotation centre added, before it is subtracted. A holder at (4, -2, -0.9) with its centre at
    // zero counts as (4, -0.9, 2).
    return Target - TPoint3D(g.X + r.X, g.Z + r.Z, -g.Y + r.Y);
}

void TZoneKind::Render(TControl3D* Sender, TContext3D& Context) {
    auto* solid = dynamic_cast<TQzExtrudedShape3D*>(Sender);
    TMappingZone* zone = Cast(ObjectOf3D(Sender));
    // An object that is no zone solid, or carries no zone, draws no overlay.
    if (solid == nullptr || zone == nullptr) {
        return;
    }
    const TAlphaColor color = LayerColor(*zone);
    solid->SetColorSel(color);
    const TPoint3D rc = solid->RotationCenter();
    if (zone->IsObjectSelected()) {
        Context.FillCube(rc, svc_.ObjectMouse.RotationPointSize, 0.7f, TAlphaColors::White);
    }
    if (zone->IsHighLight()) {
        // The highlight material is shared between objects, so its colour is set again at each
        // draw.
        TLightMaterialSource& m = *svc_.Objects.HighLightMaterial;
        m.SetDiffuse(color);
        // Front, walls and back are separate meshes; leaving one out would highlight part of the
        // zone.
        for (const TMeshData* mesh : {&solid->FrontMesh(), &solid->ShaftMesh(), &solid->BackMesh()}) {
            Context.DrawTriangles(*mesh, m.Material(), 0.5f);
        }
    }
    const auto* panel = PanelOf<IObjectPanel>(*zone);
    if (panel != nullptr && panel->FocusedField() == "RotAngleZEdit") {
        const float h = solid->Height();
        Context.DrawLine({rc.X - 0.01f, h, rc.Z}, {rc.X - 0.01f, -h, rc.Z}, 1.0f, kZoneGreen);
    }
    // The point counts from zero and -1 means none. The upper test keeps an index that the outline
    // no longer has from reading past its end.
    if (zone->EditingPointID() != -1 && zone->EditingPointID() < zone->NPolygonPoints()) {
        // The marker follows the scale but does not shrink below 0.12: a scale of 0.02 gives 0.24,
        // one of 0.005 gives 0.12.
        const float a = std::max(x_.Grid.MarkerScale() * 12.0f, 0.12f);
        const TPoint3D& p = zone->PolygonPoints()[static_cast<size_t>(zone->EditingPointID())];
        const TPoint3D pos = zone->Position();
        // The outline stores the negated Z as its Y, so the zone's Z is added to make the point
        // relative to the zone. Point (5, -3) of a zone at X 4 and Z 2 is marked at (1, -1).
        Context.DrawCube({p.X - pos.X, p.Y + pos.Z, 0}, {a, a, a}, 0.9f, kZoneRed);
    }
}

void TZoneKind::ZoneContainerRender(TControl3D* Sender, TContext3D& Context) {
    TMappingZone* zone = Cast(ObjectOf3D(Sender));
    if (zone == nullptr) {
        return;
    }
    // The lines below belong to the field that has the focus, so a zone without a panel draws
    // none.
    const auto* panel = PanelOf<IObjectPanel>(*zone);
    TQzExtrudedShape3D* solid = ZoneSolid(*zone);
    if (panel == nullptr || solid == nullptr) {
        return;
    }
    const float w = solid->Width();
    const float d = solid->Height(); // the outline's extent along the zone's depth
    const std::string focused = panel->FocusedField();
    if (focused == "RotAngleYEdit") {
        Context.DrawLine({-0.5f * w + 0.005f, 0, -0.5f * d - 2}, {-0.5f * w + 0.005f, 0, 0.5f * d + 2}, 1.0f,
                         kZoneBlue);
    } else if (focused == "RotAngleXEdit") {
        const TPoint3D rc = solid->RotationCenter();
        // This line must tilt with the solid, so it is drawn in the solid's frame. The holder's
        // matrix is put back at once, or what is drawn next would be misplaced.
        Context.SetMatrix(solid->AbsoluteMatrix());
        Context.DrawLine({rc.X - 0.25f * w, rc.Y, rc.Z - 0.01f}, {rc.X + 1.25f * w, rc.Y, rc.Z - 0.01f}, 1.0f,
                         kZoneRed);
        Context.SetMatrix(Sender->AbsoluteMatrix());
    } else if (focused == "TrapezHeightEdit") {
        if (const auto* trapezium = dynamic_cast<const TQzTrapezium3D*>(solid)) {
            const float h = trapezium->Height1();
            // The length is the sloped side, so its level run is sqrt(w² - h²), counted from the
            // middle: w 5 and h 3 give 4 - 2.5 = 1.5. The max keeps the root from going negative
            // when the height exceeds the length.
            const float x = std::sqrt(std::max(0.0f, w * w - h * h)) - w / 2;
            const float l = zone->ListenLevel();
            Context.DrawLine({x, 0, l}, {x, 0, l + h}, 1.0f, kZoneRed);
        }
    }
}

void TZoneKind::ForEachSnapCandidate(const std::function<bool(TControl3D*, TControl3D*)>& Visit) const {
    for (const auto& zone : svc_.Project.MappingZones()) {
        // Selected zones are left out, so a zone being dragged does not snap to itself. Visit ends
        // the walk by returning false.
        if (!zone->IsObjectSelected() && !Visit(zone->GraphicalObject, ZoneSolid(*zone))) {
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Moves

std::optional<TPoint3D> TZoneKind::DropPlace(const TQzControl3D& Obj) const {
    const TMappingZone& zone = Of(Obj);
    const TControl3D* holder = zone.GraphicalObject;
    if (holder == nullptr) {
        return std::nullopt;
    }
    // The begin corner as the panel's rows show it and read it back: "X" the holder's X, "Z" (the
    // height) minus its Z, "Y" minus its Y, each with the holder's rotation centre. The holder stands
    // at the begin corner as stored, whichever way the zones grow: adding the listening level on the
    // way back raised a zone by its level at every drag, paste or copy.
    const double u = svc_.State.Units.LengthUnits;
    const TPoint3D p = holder->Position();
    const TPoint3D rc = holder->RotationCenter();
    const double x = ShownAndReadBack(double(p.X) + rc.X, u, "0.000");
    const double y = ShownAndReadBack(-(double(p.Z) + rc.Z), u, "0.000");
    const double z = ShownAndReadBack(-double(p.Y) + rc.Y, u, "0.000");
    return TPoint3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void TZoneKind::WriteBack(TQzControl3D& Obj) {
    // The way back from scene to zone, the reverse of PlaceZoneObjects: it is for a holder that
    // has been moved while the zone still has its old begin corner.
    TMappingZone& zone = Of(Obj);
    const std::optional<TPoint3D> begin = DropPlace(zone);
    if (!begin) {
        return;
    }
    const double x = begin->X;
    const double y = begin->Y;
    const double z = begin->Z;
    if (zone.SurfaceType() == TSurfaceType::qzaPolygon) {
        // The outline follows the move, turned into the zone's plane.
        const TPoint3D r = zone.RotationAngle();
        const auto rad = [](float deg) { return static_cast<float>(deg * std::numbers::pi / 180.0); };
        const TMatrix3D turn = TMatrix3D::CreateRotationY(rad(r.Y)) * TMatrix3D::CreateRotationZ(rad(r.Z)) *
                               TMatrix3D::CreateRotationX(rad(r.X));
        // The move is the new corner minus the stored one, so this must run before SetXYZBegin
        // below; afterwards the difference would be zero and the outline would stay behind.
        TPoint3D d = TransformDirection(
            TPoint3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) - zone.XYZBegin(),
            turn);
        // A move of less than a thousandth out of the zone's plane is taken as rounding and
        // dropped, so that sideways drags do not slowly lift the outline.
        if (std::fabs(d.Y) < 0.001f) {
            d.Y = 0;
        }
        std::vector<TPoint3D> points = zone.PolygonPoints();
        for (TPoint3D& q : points) {
            // The outline holds (X, -Z, Y), so a move of (1, 0, 2) in the plane adds (1, -2, 0) to
            // each point.
            q += TPoint3D(d.X, -d.Z, d.Y);
        }
        zone.SetPolygonPoints(std::move(points));
    }
    zone.SetXYZBegin({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    svc_.Objects.RefreshPanel(zone);
}

void TZoneKind::MoveBy(TQzControl3D& Obj, const TPoint3D& D) {
    TMappingZone& zone = Of(Obj);
    // The height runs against the given displacement: a Y of 0.5 lowers the zone by 0.5, while X
    // and Z are added.
    zone.SetXYZBegin({static_cast<float>(zone.XBegin() + D.X), static_cast<float>(zone.YBegin() - D.Y),
                      static_cast<float>(zone.ZBegin() + D.Z)});
    changed(zone);
}

void TZoneKind::MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) {
    TMappingZone& zone = Of(Obj);
    // The corner is taken relative to the centre, turned, and moved back with the offset. A corner
    // 2 to the right of the centre ends up 2 in front of or behind it after a quarter turn about
    // the vertical.
    const TPoint3D a = M.Turned(zone.XYZBegin() - M.Centre);
    const TPoint3D r = zone.RotationAngle();
    zone.SetXBegin(a.X + M.Offset.X + M.Centre.X);
    zone.SetYBegin(a.Y - M.Offset.Y + M.Centre.Y);
    zone.SetZBegin(a.Z + M.Offset.Z + M.Centre.Z);
    zone.SetXYZBegin(zone.XYZBegin());
    // X is added while Y and Z are subtracted: those two turns of the zone run against the given
    // rotation.
    zone.SetRotationAngle({r.X + M.Rotation.X, r.Y - M.Rotation.Y, r.Z - M.Rotation.Z});
    changed(zone);
}

// ---------------------------------------------------------------------------------------------------
// What the panel's fields start

void TZoneKind::SetListenLevelOnSelection(TMappingZone& Zone, const std::string& Text) {
    TEditorState& st = svc_.State;
    auto cursor = TSmartCursor::HourGlass();
    double level = 0.0;
    // Text that is not a number leaves every zone as it was.
    if (!TryTextToFloat(Text, level, st.FormatSettings)) {
        return;
    }
    const double u = st.Units.LengthUnits;
    // The level as every zone's row shows it: a zone that shows it already is left alone.
    const std::string shown = FormatFloatPattern(kListenLevelPattern, level, st.FormatSettings);
    for (TMappingZone* zone : ZoneAppearance->ZonesActedOn(&Zone)) {
        if (!svc_.Project.EventsEnabled()) {
            return;
        }
        if (FormatFloatPattern(kListenLevelPattern, zone->ListenLevel() * u, st.FormatSettings) == shown) {
            continue;
        }
        // The text is in the shown unit and the zone keeps metres: with 100 units to the metre,
        // 120 is stored as 1.2.
        zone->SetListenLevel(static_cast<float>(level / u));
        // An unmapped zone goes through the rules, which set the level of a picture zone back to
        // zero.
        if (zone->MappingSides() == TMappingSides::qzaNoSPLMap) {
            ApplyModelRules(*zone);
        }
        changed(*zone);
        svc_.Project.RecalcHitPoints();
    }
    TSmartCursor::Default();
}

void TZoneKind::SetMappingSidesOnSelection(TMappingZone& Zone, TMappingSides Value) {
    auto cursor = TSmartCursor::HourGlass();
    for (TMappingZone* zone : ZoneAppearance->ZonesActedOn(&Zone)) {
        if (svc_.Project.IsCheckingMemory()) {
            return;
        }
        if (zone->MappingSides() == Value) {
            continue;
        }
        // The choice is stored before ApplyModelRules, which reads it to decide whether the
        // thickness it restores is remembered.
        zone->SetMappingSides(Value);
        if (Value == TMappingSides::qzaNoSPLMap && zone->MaxdBSPL() > 1.0) {
            // The zone's maximum no longer counts: a normalised scale takes the other zones' highest.
            zone->StoreMaxdBSPL(0.0);
            if (svc_.Project.SPLNormalized()) {
                x_.Colors.MaxdBuEdit.SetValue(svc_.Project.GetMaxdBSPL());
            }
        }
        ApplyModelRules(*zone);
        changed(*zone);
        svc_.Project.RecalcHitPoints();
    }
    TSmartCursor::Default();
    svc_.Events.MemoryChanged.Raise();
}

void TZoneKind::followBegin(TMappingZone& Zone, int Axis, double Delta) const {
    if (Zone.SurfaceType() != TSurfaceType::qzaPolygon) {
        return;
    }
    // The points follow the "X" row on their X; the "Z" row (the height) and the "Y" row (the zone's
    // Z) on an axis that depends on the view.
    const TViewType view = svc_.Project.ViewType();
    const auto d = static_cast<float>(Delta);
    std::vector<TPoint3D> points = Zone.PolygonPoints();
    // Views other than side and front use the outline's own form (X, -Z, Y): raising the height by
    // 0.5 adds 0.5 to each point's Z, and moving the zone's Z by 2 takes 2 from each point's Y.
    for (TPoint3D& p : points) {
        if (Axis == 0) {
            p.X += d;
        } else if (Axis == 1) {
            if (view == TViewType::qzaSideView) {
                p.Y -= d;
            } else if (view == TViewType::qzaFrontView) {
                p.Y += d;
            } else {
                p.Z += d;
            }
        } else if (view == TViewType::qzaSideView) {
            p.Z -= d;
        } else if (view == TViewType::qzaFrontView) {
            p.X += d;
        } else {
            p.Y -= d;
        }
    }
    Zone.SetPolygonPoints(std::move(points));
}

void TZoneKind::SetZoneBegin(TMappingZone& Zone, int Axis, double Value) {
    {
        const THitPointsHeld held(svc_.Project);
        // Read before the setter runs, because the outline follows by the difference and not by
        // the new value.
        const double before = Axis == 0 ? Zone.XBegin() : Axis == 1 ? Zone.YBegin() : Zone.ZBegin();
        if (Axis == 0) {
            Zone.SetXBegin(Value);
        } else if (Axis == 1) {
            Zone.SetYBegin(Value);
        } else {
            Zone.SetZBegin(Value);
        }
        // Writes the corner once more as a whole after the single axis has been set.
        Zone.SetXYZBegin(Zone.XYZBegin());
        // Comes before the placing, which draws a polygon from its points.
        followBegin(Zone, Axis, Value - before);
        PlaceZoneObjects(Zone);
    }
    // Stands outside the block so that the hold is released first; the other setters with such a
    // block do the same.
    svc_.Project.RecalcHitPoints();
}

void TZoneKind::SetZoneLength(TMappingZone& Zone, double Value) {
    const auto increment = static_cast<float>(Value - Zone.Width());
    // Growth of more than 1 metre is checked for memory first: from 5 to 6.5 asks with 1.5, from 5
    // to 6 does not. The length is set whatever the answer.
    if (increment > 1.0f && Zone.CheckMemoryOnChangeZone(increment, 0)) {
        svc_.Events.MemoryChanged.Raise();
    }
    {
        const THitPointsHeld held(svc_.Project);
        Zone.SetWidth(static_cast<float>(Value));
        PlaceZoneObjects(Zone);
    }
    svc_.Project.RecalcHitPoints();
    svc_.Events.MemoryChanged.Raise();
}

void TZoneKind::SetZoneDepth(TMappingZone& Zone, double Value) {
    const auto increment = static_cast<float>(Value - Zone.Depth());
    // The same limit as for the length, with the growth given on the depth's side of the check.
    if (increment > 1.0f && Zone.CheckMemoryOnChangeZone(0, increment)) {
        svc_.Events.MemoryChanged.Raise();
    }
    {
        const THitPointsHeld held(svc_.Project);
        Zone.SetDepth(static_cast<float>(Value));
        PlaceZoneObjects(Zone);
    }
    svc_.Project.RecalcHitPoints();
    svc_.Events.MemoryChanged.Raise();
}

void TZoneKind::SetZoneThickness(TMappingZone& Zone, double Value) {
    {
        const THitPointsHeld held(svc_.Project);
        Zone.SetHeight(static_cast<float>(Value));
        // Remembered only while unmapped or mapped on one side. A zone 0.2 thick on one side that
        // is made 1 thick under another choice goes back to 0.2 when ApplyModelRules next runs.
        if (Zone.MappingSides() == TMappingSides::qzaNoSPLMap ||
            Zone.MappingSides() == TMappingSides::qzaSPLOneSide) {
            oldThikness_[&Zone] = Zone.Height();
        }
        PlaceZoneObjects(Zone);
    }
    svc_.Project.RecalcHitPoints();
}

double TZoneKind::slopeAsShown(const TMappingZone& Zone) const {
    // A height beyond the length has no arcsine: the ratio is held to -1..1 (a vertical slope).
    const double ratio = Zone.Width() > 0 ? std::clamp(Zone.TrapezHeight() / Zone.Width(), -1.0, 1.0) : 0.0;
    // The slope whose sine is height over length, in degrees at the two decimals the field shows:
    // 2.5 over 5 gives 30.00. A zone without length has slope 0.
    return std::clamp(ShownAndReadBack(std::asin(ratio) * kDegPerRad, 1.0, "0.00"), -90.0, 90.0);
}

bool TZoneKind::heightGivesSlope(const TMappingZone& Zone) const {
    const TFormatSettings& fs = svc_.State.FormatSettings;
    // Both must hold: the height fits the length, and its slope reads the same as the zone's turn
    // at two decimals. Comparing texts keeps rounding differences from counting as a change.
    return std::fabs(Zone.TrapezHeight()) <= Zone.Width() &&
           FormatFloatPattern("0.00", slopeAsShown(Zone), fs) ==
               FormatFloatPattern("0.00", WrapDegrees180(Zone.RotationAngle().Z), fs);
}

void TZoneKind::SetTrapeziumLength(TMappingZone& Zone, double Value) {
    // The length comes first because the slope is worked out from it: with a height of 2.5, going
    // from 5 to 10 takes the slope from 30.00 to 14.48. A length below the height gives 90, and
    // SetZoneRotation then cuts the height to the length.
    SetZoneLength(Zone, Value);
    // The slope follows the new length, when it changes as the turn field shows it.
    const TFormatSettings& fs = svc_.State.FormatSettings;
    const double slope = slopeAsShown(Zone);
    if (FormatFloatPattern("0.00", slope, fs) !=
        FormatFloatPattern("0.00", WrapDegrees180(Zone.RotationAngle().Z), fs)) {
        const TPoint3D r = Zone.RotationAngle();
        SetZoneRotation(Zone, {r.X, r.Y, static_cast<float>(slope)});
    }
    svc_.Events.MemoryChanged.Raise();
}

void TZoneKind::SetTrapeziumWidth(TMappingZone& Zone, bool Front, double Value) {
    {
        const THitPointsHeld held(svc_.Project);
        // Front chooses the first of the trapezium's two widths, otherwise the second is set.
        if (Front) {
            Zone.SetTrapezWidth1(Value);
        } else {
            Zone.SetTrapezWidth2(Value);
        }
        PlaceZoneObjects(Zone);
    }
    svc_.Project.RecalcHitPoints();
    svc_.Events.MemoryChanged.Raise();
}

void TZoneKind::SetTrapeziumHeight(TMappingZone& Zone, double Value) {
    // A height at or above the length is the length.
    Zone.SetTrapezHeight(std::min<double>(Value, Zone.Width()));
    {
        const THitPointsHeld held(svc_.Project);
        PlaceZoneObjects(Zone);
        const TFormatSettings& fs = svc_.State.FormatSettings;
        // Height and slope follow each other through SetZoneRotation, and the text comparison ends
        // the exchange. A height of 2.5 on a length of 5 sets 30.00; SetZoneRotation finds that
        // the height gives that slope and does not call back.
        const double slope = slopeAsShown(Zone);
        if (FormatFloatPattern("0.00", slope, fs) !=
            FormatFloatPattern("0.00", WrapDegrees180(Zone.RotationAngle().Z), fs)) {
            const TPoint3D r = Zone.RotationAngle();
            SetZoneRotation(Zone, {r.X, r.Y, static_cast<float>(slope)});
        }
    }
    svc_.Project.RecalcHitPoints();
}

void TZoneKind::SetZoneRotation(TMappingZone& Zone, const TPoint3D& Value) {
    {
        const THitPointsHeld held(svc_.Project);
        Zone.SetRotationAngle(Value);
        PlaceZoneObjects(Zone);
        // The height follows a slope that the kept height no longer gives (the slope was turned, or the
        // length cut below the height), when it changes as the height field shows it. A height that gives
        // the slope stays as the zone keeps it: computed again from the slope's two decimals it could
        // show another hundredth in the unit now shown, and be cut to it, by another turn or a length.
        if (Zone.SurfaceType() == TSurfaceType::qzaTrapezium && !heightGivesSlope(Zone)) {
            const double u = svc_.State.Units.LengthUnits;
            const TFormatSettings& fs = svc_.State.FormatSettings;
            const double height = std::sin(Zone.RotationAngle().Z / kDegPerRad) * Zone.Width();
            // Held to 100 metres either way in the shown unit, then rounded to two decimals as the
            // height field does. Dividing by u below turns the rounded number back into metres.
            const double shown = ShownAndReadBack(std::clamp(height * u, -100.0 * u, 100.0 * u), 1.0, "0.00");
            if (FormatFloatPattern("0.00", shown, fs) !=
                FormatFloatPattern("0.00", Zone.TrapezHeight() * u, fs)) {
                // Runs while this block still holds the hit points, and SetTrapeziumHeight makes a
                // hold of its own, so holds nest here.
                SetTrapeziumHeight(Zone, shown / u);
            }
        }
    }
    svc_.Project.RecalcHitPoints();
}

void TZoneKind::CornersChanged(TMappingZone& Zone) {
    // The corner values must already be in the zone: this marks the project as changed and redraws
    // the zone from them.
    svc_.Project.SetIsProjectModified(true);
    PlaceZoneObjects(Zone);
}

void TZoneKind::ChangePolygonPoint(TMappingZone& Zone, int32_t PointNumber, double X, double Y, double Z) {
    ZoneEditing->ChangePolygonPoints(Zone, PointNumber, X, Y, Z);
}

void TZoneKind::SetTextureSideOnSelection(TMappingZone& Zone, const TExtrudedShapeSides& Sides) {
    // The panel's zone goes along with the command, so that it acts on the selection when the zone
    // is part of it and on the zone alone otherwise. The rotation, opacity and clearing commands
    // below do the same.
    ZoneAppearance->SetTextureSideOnSelection(Sides, &Zone);
}

void TZoneKind::SetZoneRotateTextureOnSelection(TMappingZone& Zone, const std::string& Text) {
    ZoneAppearance->SetZoneRotateTextureOnSelection(Text, &Zone);
}

void TZoneKind::SetOpacityTextureOnSelection(TMappingZone& Zone, const std::string& Text) {
    ZoneAppearance->SetOpacityTextureOnSelection(Text, &Zone);
}

void TZoneKind::SetZoneClearTextureOnSelection(TMappingZone& Zone) {
    ZoneAppearance->SetZoneClearTextureOnSelection(&Zone);
}

void TZoneKind::LoadPictureClick(TMappingZone& Zone) {
    PictureFlow->LoadClick(Zone);
}

void TZoneKind::PictureOptionsClick(TMappingZone& Zone) {
    PictureFlow->OptionsClick(Zone);
}

void TZoneKind::LibTextureClick(TMappingZone& Zone) {
    PictureFlow->LibTextureClick(&Zone);
}

void TZoneKind::SetColorClick(TMappingZone& Zone) {
    PictureFlow->SetColorClick(Zone);
}

// ---------------------------------------------------------------------------------------------------
// Copies

namespace {

// One corner's four values as a unit, so that Duplicate can give a corner of the source to another
// corner of the copy.
struct TCorner {
    bool Rounded;
    TCornerType Type;
    double XRadius;
    double YRadius;
};

TCorner topLeft(const TMappingZone& z) {
    return {z.CornerTopLeft(), z.TLCornerType(), z.TLXRadius(), z.TLYRadius()};
}
TCorner topRight(const TMappingZone& z) {
    return {z.CornerTopRight(), z.TRCornerType(), z.TRXRadius(), z.TRYRadius()};
}
TCorner botLeft(const TMappingZone& z) {
    return {z.CornerBotLeft(), z.BLCornerType(), z.BLXRadius(), z.BLYRadius()};
}
TCorner botRight(const TMappingZone& z) {
    return {z.CornerBotRight(), z.BRCornerType(), z.BRXRadius(), z.BRYRadius()};
}
// The four setters only store values; the drawing follows when the zone is next placed.
void setTopLeft(TMappingZone& z, const TCorner& c) {
    z.SetCornerTopLeft(c.Rounded);
    z.SetTLCornerType(c.Type);
    z.SetTLXRadius(c.XRadius);
    z.SetTLYRadius(c.YRadius);
}
void setTopRight(TMappingZone& z, const TCorner& c) {
    z.SetCornerTopRight(c.Rounded);
    z.SetTRCornerType(c.Type);
    z.SetTRXRadius(c.XRadius);
    z.SetTRYRadius(c.YRadius);
}
void setBotLeft(TMappingZone& z, const TCorner& c) {
    z.SetCornerBotLeft(c.Rounded);
    z.SetBLCornerType(c.Type);
    z.SetBLXRadius(c.XRadius);
    z.SetBLYRadius(c.YRadius);
}
void setBotRight(TMappingZone& z, const TCorner& c) {
    z.SetCornerBotRight(c.Rounded);
    z.SetBRCornerType(c.Type);
    z.SetBRXRadius(c.XRadius);
    z.SetBRYRadius(c.YRadius);
}

} // namespace

TQzControl3D* TZoneKind::Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) {
    // Builds the copy in steps: place and outline for the wanted kind of copy, a new zone from
    // them, then the remaining values, and the texture and drawing once at the end. The source is
    // not changed.
    const TMappingZone& source = Of(Obj);
    TAcousticProject& project = svc_.Project;
    const TPoint3D p = source.Position();
    const TPoint3D r = source.RotationAngle();
    const float halfWidth = source.Width() / 2;
    // An in-place copy is not mirrored whatever its type says; it keeps the source's corner, turn
    // and outline.
    const bool mirrored = !How.InPlace && (How.Type == TDuplicationType::qzaDupXsym ||
                                           How.Type == TDuplicationType::qzaDupYsym);
    TPoint3D begin = source.XYZBegin();
    TPoint3D rotation = r;
    std::vector<TPoint3D> outline = source.PolygonPoints();
    if (!How.InPlace) {
        switch (How.Type) {
        case TDuplicationType::qzaDupXsym:
            // The begin corner is found from the position less half the width: X 4 with width 6
            // gives 1. This mirror negates Z and keeps X.
            begin = {p.X - halfWidth, p.Y, -p.Z};
            rotation = {-r.X, -r.Y, r.Z};
            break;
        case TDuplicationType::qzaDupYsym:
            begin = {-(p.X - halfWidth), p.Y, p.Z};
            // The vertical turn works out as 180 - r.Y: a zone turned by 30 is copied at 150.
            rotation = {-r.X, (90 - r.Y) * 2 + r.Y, r.Z};
            break;
        default:
            // A zone's height offset enters with the zone's own sign: a positive one lowers it.
            begin = {p.X - halfWidth + How.Offset.X, p.Y + How.Offset.Y, p.Z + How.Offset.Z};
            break;
        }
        if (mirrored && outline.size() > 1) {
            // The outline runs the other way round from its first point, its second coordinate negated.
            std::reverse(outline.begin() + 1, outline.end());
            for (TPoint3D& q : outline) {
                q.Y = -q.Y;
            }
        }
        svc_.Events.MapsOutOfDate.Raise();
    }
    // Nothing is rendered while the copy is half built. Rendering is switched on again below
    // except for an in-place copy, which leaves it off on return.
    project.SetAllowRendering(false);
    // The copy goes to the layer selected now, which need not be the source's.
    TMappingZone* copy = AddNewMappingZone({.Name = source.Name(),
                                            .Position = begin,
                                            .Rotation = rotation,
                                            .Width = source.Width(),
                                            .Depth = source.Depth(),
                                            .Height = source.Height(),
                                            .Type = source.SurfaceType(),
                                            .Active = source.Active(),
                                            .Layer = svc_.Layers.SelectedLayer,
                                            .SurfacePnts = outline});
    copy->SetRotationCenter(source.RotationCenter());
    copy->SetTextureSides(source.TextureSides());
    switch (source.SurfaceType()) {
    case TSurfaceType::qzaRectangle:
        if (mirrored) {
            // Top and bottom change places; left and right stay.
            setTopLeft(*copy, botLeft(source));
            setTopRight(*copy, botRight(source));
            setBotLeft(*copy, topLeft(source));
            setBotRight(*copy, topRight(source));
        } else {
            setTopLeft(*copy, topLeft(source));
            setTopRight(*copy, topRight(source));
            setBotLeft(*copy, botLeft(source));
            setBotRight(*copy, botRight(source));
        }
        break;
    case TSurfaceType::qzaTrapezium:
        copy->SetTrapezWidth1(source.TrapezWidth1());
        copy->SetTrapezWidth2(source.TrapezWidth2());
        copy->SetTrapezHeight(source.TrapezHeight());
        break;
    default:
        break;
    }
    // These values are not part of the creation request, so each is carried over by hand; a new
    // property of zones needs its line here or copies will lose it.
    copy->SetListenLevel(source.ListenLevel());
    copy->SetMappingSides(source.MappingSides());
    copy->SetImageTextureType(source.ImageTextureType());
    copy->SetImgTextureOpacity(source.ImgTextureOpacity());
    copy->SetImgTextureRot(source.ImgTextureRot());
    copy->SetImgTextureColor(source.ImgTextureColor());
    copy->SetImageTextureHasTransparecy(source.ImageTextureHasTransparecy());
    copy->SetImgTransparentColor(source.ImgTransparentColor());
    copy->SetImgTranspTolerance(source.ImgTranspTolerance());
    copy->SetImageTextureLibName(source.ImageTextureLibName());
    copy->SetImageTexturePath(source.ImageTexturePath());
    if (source.ImageTexture() != nullptr) {
        // The source's picture as it shows it (turned and made transparent already): the copy looks the
        // same even when the picture's file is gone.
        copy->SetImageTexture(source.SharedImageTexture());
        copy->SetTextureSize();
    }
    // Corner and turn are given again once the rotation centre, shape and level are in, so the
    // copy ends at exactly the place worked out above.
    copy->SetXYZBegin(begin);
    copy->SetRotationAngle(rotation);
    if (TQzExtrudedShape3D* solid = ZoneSolid(*copy)) {
        solid->SetListeningOffset(copy->ListenLevel());
    }
    // The texture is composed after all its settings are in, and changed() then places the copy
    // and refreshes its panel.
    copy->ApplyTexture();
    changed(*copy);
    if (!How.InPlace) {
        project.SetAllowRendering(true);
        // With continuous rendering the new zone's maps are requested at once, forced for this
        // request; the flag then gets its former value back.
        if (project.ContinuousRender()) {
            const bool force = project.ForceCalculation();
            project.SetForceCalculation(true);
            project.SetAllCabsNeedsCalculateMapsInZone(copy->ZoneIndexID());
            project.SetForceCalculation(force);
        }
    }
    return copy;
}

} // namespace vendrel
