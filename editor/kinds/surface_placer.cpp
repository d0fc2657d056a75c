/*
 * Creates mapping zones, either with default sizes from a button or from an outline clicked point
 * by point. Both ways fill a TNewZone and pass it to AddNewMappingZone, which ties the zone to its
 * layer, interface and selection. While an outline is drawn, Preview decides whether the mouse is
 * close enough to the first point to close it, Place collects points or ends the insertion, and
 * Ended hands the outline to finish, where GetPolygonPos lays it into the zone's plane. Both ways
 * hold the hit points while the zone is added and recalculate them afterwards.
 */
#include "editor/kinds/surface_placer.h"

#include "acoustics/mapping_zone.h"
#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/scopes.h"
#include "editor/kinds/zone_kind.h"
#include "editor/kinds/zone_picture_flow.h"
#include "editor/objects/adding.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/layers.h"
#include "editor/objects/locking.h"
#include "editor/objects/object_mouse.h"
#include "editor/objects/selection.h"
#include "editor/views/editor_scene.h"
#include "editor/views/grid_axes.h"
#include "editor/views/views_cameras.h"
#include "platform/core/context3d.h"
#include "platform/core/cursor_service.h"
#include "platform/core/message_box.h"

#include <algorithm>
#include <cmath>

namespace vendrel {

namespace {

// Degrees to radians, pi / 180.
constexpr double kDeg = 0.017453292519943295;

TMatrix3D surfaceRotX(double deg) {
    return TMatrix3D::CreateRotationX(static_cast<float>(deg * kDeg));
}
TMatrix3D surfaceRotY(double deg) {
    return TMatrix3D::CreateRotationY(static_cast<float>(deg * kDeg));
}
TMatrix3D surfaceRotZ(double deg) {
    return TMatrix3D::CreateRotationZ(static_cast<float>(deg * kDeg));
}

// Twice the signed area of a closed outline.
double doubleArea(const std::vector<TPoint3D>& pts) {
    // Shoelace sum: the sign tells the direction of the outline, and a 4 x 3 rectangle gives 24 or
    // -24. Only X and Y count, so the points must already lie in the zone's plane.
    double a = 0.0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const TPoint3D& u = pts[i];
        // The remainder joins the last point back to the first.
        const TPoint3D& v = pts[(i + 1) % pts.size()];
        a += double(u.X) * v.Y - double(v.X) * u.Y;
    }
    return a;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Outline points into a zone's plane

TPolygonPos GetPolygonPos(std::vector<TPoint3D>& Points, const TPoint3D& Rotation, bool Creation) {
    // Rewrites Points in place as plane coordinates and returns the bounds, the zone's position
    // and whether the order was turned round. A caller that still needs the original points must
    // pass a copy.
    TPolygonPos result;
    const size_t n = Points.size();
    std::vector<TPoint3D> q(n);
    // Turns the outline flat, undoing the zone's rotation. The stored angles do not match the
    // matrix axes by name: Rotation.Y turns about Z here, and Rotation.Z about Y.
    const TMatrix3D toPlane = surfaceRotZ(Rotation.Y) * surfaceRotX(-Rotation.X) * surfaceRotY(-Rotation.Z);
    for (size_t i = 0; i < n; ++i) {
        // Only points being created are turned and shifted by 0.05; otherwise they are taken as
        // already lying in the plane.
        q[i] = Creation ? Points[i] * toPlane + TPoint3D(0, 0, -0.05f) : Points[i];
    }
    TPolygon p(n);
    for (size_t i = 0; i < n; ++i) {
        p[i] = {q[i].X, q[i].Y};
    }
    result.Rect = PolygonBounds(p);
    // Without points there is no q[0] to take the depth from.
    if (n == 0) {
        return result;
    }
    // The zone's position is the middle of the left edge of the bounds, turned back into space.
    // Its Z is negated beforehand, and mirroring Z reverses turns about X and Y; this is why those
    // two angles keep their minus sign here although the turn is the opposite one.
    TPoint3D b(result.Rect.Left, (result.Rect.Top + result.Rect.Bottom) / 2, -q[0].Z);
    b = b * (surfaceRotY(-Rotation.Z) * surfaceRotX(-Rotation.X) * surfaceRotZ(-Rotation.Y));
    // Back to scene axes. Unrotated points (2, -3, 0) come from a hit at X 2, Z 3, and the minus
    // on b.Y restores that positive Z.
    result.Begin = {b.X, b.Z, -b.Y};

    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) {
        order[i] = i;
    }
    if (n >= 2) {
        const TPointF& p0 = p[0];
        const TPointF& p1 = p[1];
        const TPointF& pl = p[n - 1];
        // Cross product of the edges from the first point to the second and to the last one.
        // Points (0, 0), (0, 3), (4, 3), (4, 0) give -12, so the order becomes 0, 3, 2, 1. The
        // first point keeps its place because the reversal starts at the second.
        const double d =
            (double(p1.X) - p0.X) * (double(pl.Y) - p0.Y) - (double(pl.X) - p0.X) * (double(p1.Y) - p0.Y);
        if (d < 0) {
            result.Reversed = true;
            std::reverse(order.begin() + 1, order.end());
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t k = order[i];
        Points[i] = {p[k].X, p[k].Y, -q[k].Z};
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Adding zones

void TZoneKind::bindAddCommands() {
    AddSurfaceButton.Hint = "Add Surface with Corners";
    AddTrapeziumButton.Hint = "Add Trapezium";
    AddPictureButton.Hint = "Add Picture Surface";
    DrawSurfaceAction.Hint = "Draw Surface  Points";
    AddSurfaceButton.OnExecute = [this] { AddNewZoneButtonClick(TNewZoneKind::Rectangle); };
    AddTrapeziumButton.OnExecute = [this] { AddNewZoneButtonClick(TNewZoneKind::Trapezium); };
    AddPictureButton.OnExecute = [this] { AddNewZoneButtonClick(TNewZoneKind::Picture); };
    AddZoneAction.OnExecute = [this] { AddNewZoneButtonClick(TNewZoneKind::Rectangle); };
    DrawSurfaceAction.OnExecute = [this] { DrawSurfaceActionExecute(); };
}

// Width and depth are made positive, so callers may pass signed extents. A null layer counts as
// visible and unlocked.
TMappingZone* TZoneKind::AddNewMappingZone(const TNewZone& New) {
    TMappingZone* zone =
        svc_.Project.AddMappingZone(New.Name, New.Position, New.Rotation, std::fabs(New.Width),
                                    std::fabs(New.Depth), New.Height, New.Selected, New.Type, New.Active);
    TQzLayer* layer = New.Layer;
    zone->SetMyLayer(layer);
    const bool hiddenLayer = layer != nullptr && !layer->Visible();
    if (layer != nullptr) {
        layer->ObjListInLayer.push_back(zone);
        // A zone put on a locked layer is locked too, both by its own flag and in the Locking
        // service.
        if (layer->IsLocked()) {
            zone->SetIsLocked(true);
            x_.Locking.Lock(zone);
        }
    }
    if (hiddenLayer) {
        zone->SetVisible(false);
    }
    // A hidden layer overrides New.Active, so the zone starts inactive there even when activity
    // was asked for.
    if (!New.Active || hiddenLayer) {
        zone->SetActive(false);
    }
    // SurfacePnts is used for polygons only; the other types are described by width and depth
    // alone.
    if (New.Type == TSurfaceType::qzaPolygon) {
        zone->SetListenLevel(0.0f);
        zone->SetMappingSides(TMappingSides::qzaSPLOneSide);
        zone->SetPolygonPoints(New.SurfacePnts);
    }
    AddInterfaceAndObjectsToZone(zone);
    svc_.ObjectMouse.SetClicked(zone);
    if (zone->GraphicalObject != nullptr) {
        zone->GraphicalObject->SetVisible(!hiddenLayer);
    }
    if (New.Selected) {
        SetSelected(*zone, true);
        svc_.Selection.Select(zone);
        svc_.Selection.UpdateLastSelection();
    }
    return zone;
}

// Takes the last selected object, or the project's last zone when nothing is selected, as the
// neighbour of the new zone.
TPoint3D TZoneKind::DefaultZoneInsertPosition() const {
    const TAcousticProject& project = svc_.Project;
    const TObject* last = svc_.Selection.Selected().Last();
    if (last == nullptr && !project.MappingZones().empty()) {
        last = project.MappingZones().back().get();
    }
    const auto* object = dynamic_cast<const TQzControl3D*>(last);
    // Also reached when the last selected object is not a TQzControl3D: the position is then the
    // origin, without falling back to the last zone.
    if (object == nullptr) {
        return {0, 0, 0};
    }
    if (const TObjectKind* kind = svc_.Kinds.KindOf(object)) {
        if (const std::optional<TPoint3D> beside = kind->NewZoneBeside(*object)) {
            return *beside;
        }
    }
    const TPoint3D p = object->Position();
    const TPoint3D c = object->RotationCenter();
    // Used when the object's kind names no place of its own. An object at (5, 2, 3) with a
    // rotation centre X of 4 gives (10, -2, 3).
    return {p.X + c.X + 1.0f, -p.Y, p.Z};
}

// Returns null when a picture surface was asked for and the picture dialog did not succeed.
TMappingZone* TZoneKind::AddNewZoneButtonClick(TNewZoneKind Kind) {
    TAcousticProject& project = svc_.Project;
    TAddObjects& add = svc_.Adding;
    svc_.Selection.HighLightOFF();
    add.CheckIfAddingOnInvisibleLayer();
    const TFlagScope adding(IsAddingNewZoneButtonClick);
    TMappingZone* zone = nullptr;
    {
        // The hold ends with this block, before RecalcHitPoints below, so that one recalculation
        // covers the whole insertion.
        const THitPointsHeld held(project);
        // Ending an insertion can itself add a zone, as TSurfacePlacer::Ended does, so it comes
        // before the default position is worked out.
        add.EndInsertionInViewPort3D();
        svc_.Events.MapsOutOfDate.Raise();
        const auto cursor = TSmartCursor::HourGlass();
        TNewZone New{.Name = "No Name",
                     .Position = DefaultZoneInsertPosition(),
                     .Height = 0.1f,
                     .Active = svc_.Window->IsActive(),
                     .Layer = svc_.Layers.SelectedLayer};
        switch (Kind) {
        case TNewZoneKind::Rectangle:
            New.Width = 50.0f;
            New.Depth = 30.0f;
            New.Type = TSurfaceType::qzaRectangle;
            break;
        case TNewZoneKind::Trapezium:
            New.Width = 30.0f;
            New.Depth = 15.0f;
            New.Type = TSurfaceType::qzaTrapezium;
            break;
        case TNewZoneKind::Picture:
            New.Width = 10.0f;
            New.Depth = 10.0f;
            New.Type = TSurfaceType::qzaPicture;
            // Set after the window's state was taken over, so a picture zone starts inactive
            // whatever the window says.
            New.Active = false;
            break;
        }
        zone = AddNewMappingZone(New);
        add.SelectAlone(zone);
        // A picture surface asks for its picture; without one it goes again. Until its picture is
        // loaded it is no part of the project: a backup written meanwhile leaves it out.
        if (Kind == TNewZoneKind::Picture && zone != nullptr) {
            TMaking making(svc_.State, zone);
            if (!PictureFlow->AddPictureDialog(*zone, [&making] { making.Made(); })) {
                // The zone is gone at this point; clearing the pointer keeps it from being
                // announced or returned.
                zone = nullptr;
            }
        }
    }
    project.RecalcHitPoints();
    svc_.Events.MemoryChanged.Raise();
    // ObjectsAdded is raised for a zone that stayed, while MemoryChanged is raised in either case.
    if (zone != nullptr) {
        svc_.Events.ObjectsAdded.Raise(*this, {zone});
    }
    return zone;
}

// The insertion in progress is ended before the new one is armed; the other way round, the drawing
// just armed would be ended at once.
void TZoneKind::DrawSurfaceActionExecute() {
    TAddObjects& add = svc_.Adding;
    add.CheckIfAddingOnInvisibleLayer();
    add.EndInsertionInViewPort3D();
    svc_.Views.DefaultMouseActionExecute();
    add.Arm(*this);
}

// ---------------------------------------------------------------------------------------------------
// A new default zone beside the one before

std::optional<TPoint3D> TZoneKind::NewZoneBeside(const TQzControl3D& Obj) const {
    // Above the zone's listening plane (and its thickness, where zones grow upwards) by one metre.
    const auto& zone = static_cast<const TMappingZone&>(Obj);
    // Obj must be a zone, since the cast is unchecked. A zone at (0, 2, 0) with rotation centre X
    // 5 and listen level 1.2 gives (6, 4.2, 0); if zones grow upwards and it is 0.1 high, Y is
    // 4.3.
    const TPoint3D p = zone.Position();
    const TPoint3D c = zone.RotationCenter();
    float y = p.Y + zone.ListenLevel() + 1.0f;
    if (svc_.Project.ZonasCrecenParriba()) {
        y += zone.Height();
    }
    return TPoint3D(p.X + c.X + 1.0f, y, p.Z);
}

// ---------------------------------------------------------------------------------------------------
// Drawing a surface point by point

TSurfacePlacer::TSurfacePlacer(const TKindServices& Services, TZoneKind& Kind) : svc_(Services), kind_(Kind) {
    SurfacesOnly = true;
    PressAfterView = true;
    EveryInputPlane = true;
}

// Points left from an earlier drawing would otherwise become part of the new outline.
void TSurfacePlacer::Armed() {
    points_.clear();
    endPoint_ = false;
}

// However the insertion ends, three or more points are passed on to finish. One or two points are
// dropped.
void TSurfacePlacer::Ended() {
    if (points_.size() > 2) {
        finish();
    }
    endPoint_ = false;
    points_.clear();
}

// A click adds a point unless Preview has marked the outline as closing; the closing click itself
// adds none.
void TSurfacePlacer::Place(const TPlacingRay& Ray) {
    if (Ray.Sender == nullptr) {
        return;
    }
    if (endPoint_) {
        // The outline closes: the end of the insertion turns it into the zone.
        svc_.Adding.EndInsertionInViewPort3D();
        return;
    }
    TPoint3D hit;
    if (!Ray.Sender->RayCastIntersect(Ray.RayPos, Ray.RayDir, hit)) {
        return;
    }
    mousePoint_ = hit;
    // Set again with each point, so the zone takes the rotation of the surface clicked last. A
    // sender that matches no case leaves the rotation as it was.
    if (const TMappingZone* zone = TZoneKind::Cast(kind_.ObjectOf3D(Ray.Sender))) {
        rotation_ = zone->RotationAngle();
    } else if (Ray.Sender->TagString == "InputTop") {
        rotation_ = {0, 0, 0};
    } else if (Ray.Sender->TagString == "InputSide") {
        rotation_ = {90, 0, 0};
    } else if (Ray.Sender->TagString == "InputFront") {
        rotation_ = {90, 90, 0};
    }
    // Removes the tiny heights that a ray cast on the ground plane can leave through rounding.
    if (std::fabs(hit.Y) < 0.001f) {
        hit.Y = 0;
    }
    // Stored with the axes exchanged as GetPolygonPos expects: a hit at (2, 0, 3) becomes (2, -3,
    // 0).
    points_.push_back({hit.X, -hit.Z, hit.Y});
    svc_.Scene.Repaint();
}

void TSurfacePlacer::Preview(const TPlacingRay& Ray) {
    if (Ray.Sender == nullptr) {
        return;
    }
    TPoint3D hit;
    // When the ray misses, the last position stays and the closing test below uses it.
    if (Ray.Sender->RayCastIntersect(Ray.RayPos, Ray.RayDir, hit)) {
        mousePoint_ = hit;
    }
    // An outline needs three points before it can close, so endPoint_ stays false until then.
    if (points_.size() >= 3) {
        const TPoint3D& first = points_.front();
        const TPoint3D a(first.X, first.Y, first.Z + 0.1f);
        // The same exchange of axes as in Place; without it the distance would compare different
        // axes.
        const TPoint3D b(mousePoint_.X, -mousePoint_.Z, mousePoint_.Y);
        // The closing distance follows the marker scale and is at least 0.12, the same size that
        // RenderOnInputPlane gives the markers.
        endPoint_ = a.Distance(b) < std::max(12.0f * kind_.Extras().Grid.MarkerScale(), 0.12f);
    }
    svc_.Scene.Repaint();
}

void TSurfacePlacer::finish() {
    TAcousticProject& project = svc_.Project;
    if (points_.size() <= 2) {
        return;
    }
    // Works on a copy because GetPolygonPos rewrites its points, and points_ is emptied before the
    // zone is made. An outline refused below is therefore gone as well.
    std::vector<TPoint3D> points = points_;
    endPoint_ = false;
    points_.clear();
    const TPolygonPos pos = GetPolygonPos(points, rotation_, true);
    // Repeated or collinear points make a zone without area, which no map could cover.
    const double scale = std::max<double>(pos.Rect.Width(), pos.Rect.Height());
    // The limit grows with the square of the longer side: a 50 wide outline needs a doubled area
    // above 0.0025, while outlines up to 1 wide need more than 1e-6. The negated comparison also
    // refuses NaN.
    if (!(std::fabs(doubleArea(points)) > 1e-6 * std::max(scale * scale, 1.0))) {
        MessageBoxService().MessageDlg(kNoAreaMessage, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        svc_.Scene.Repaint();
        return;
    }
    {
        // Released at the end of the block, before the hit points are recalculated.
        const THitPointsHeld held(project);
        // Position and outline belong together: points are now relative to the plane GetPolygonPos
        // laid them into, no longer the clicked ones.
        TMappingZone* zone = kind_.AddNewMappingZone({.Name = "No Name",
                                                      .Position = pos.Begin,
                                                      .Rotation = rotation_,
                                                      .Width = pos.Rect.Width(),
                                                      .Depth = pos.Rect.Height(),
                                                      .Height = 0.1f,
                                                      .Type = TSurfaceType::qzaPolygon,
                                                      .Active = svc_.Window->IsActive(),
                                                      .Layer = svc_.Layers.SelectedLayer,
                                                      .SurfacePnts = points});
        svc_.Adding.SelectAlone(zone);
    }
    project.RecalcHitPoints();
    svc_.Events.MemoryChanged.Raise();
}

// Only draws from points_, mousePoint_ and endPoint_, and changes none of them.
void TSurfacePlacer::RenderOnInputPlane(TContext3D& Context) {
    // Points are drawn on the plane, each turned by the view's input rotation first.
    const float a = std::max(kind_.Extras().Grid.MarkerScale() * 12.0f, 0.12f);
    const TPoint3D edge{a, a, a};
    const TPoint3D bigEdge = edge * 1.2f;
    const auto at = [&](const TPoint3D& p) { return p * svc_.Views.Basis().InputRotMatrix; };
    const auto& pts = points_;
    for (size_t i = 1; i < pts.size(); ++i) {
        Context.DrawLine(at(pts[i - 1]), at(pts[i]), 0.9f, 0xFFFFFFFF);
        Context.FillCube(at(pts[i - 1]), edge, 0.9f, 0xFFFF0000);
        Context.FillCube(at(pts[i]), edge, 0.9f, 0xFFFF0000);
    }
    // A single point has no segment, so the loop above draws nothing for it.
    if (pts.size() == 1) {
        Context.FillCube(at(pts[0]), edge, 1.0f, 0xFFFF0000);
    }
    // Once the outline can close, the line runs back to the enlarged first point instead of to the
    // mouse, showing what the next click will do.
    if (endPoint_) {
        if (!pts.empty()) {
            Context.FillCube(at(pts.front()), bigEdge, 1.0f, 0xFF00FF00);
            Context.DrawLine(at(pts.back()), at(pts.front()), 0.9f, 0xFFFFFFFF);
        }
    } else {
        // The mouse position is kept in scene axes, so it is exchanged like the stored points
        // before it is turned.
        const TPoint3D cursor = at({mousePoint_.X, -mousePoint_.Z, mousePoint_.Y});
        Context.FillCube(cursor, edge, 1.0f, 0xFFFF0000);
        if (!pts.empty()) {
            Context.DrawLine(at(pts.back()), cursor, 0.9f, 0xFFFFFFFF);
        }
    }
}

} // namespace vendrel
