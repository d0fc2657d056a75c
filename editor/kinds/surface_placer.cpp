#include "editor/kinds/surface_placer.h"

#include "acoustics/mapping_zone.h"
#include "acoustics/project.h"
#include "editor/adding.h"
#include "editor/editor.h"
#include "editor/kinds/zone_kind.h"
#include "editor/scopes.h"
#include "platform/core/context3d.h"
#include "platform/core/message_box.h"

#include <algorithm>
#include <cmath>

namespace vendrel {

namespace {

// Twice the signed area of a closed outline.
double doubleArea(const std::vector<TPoint3D>& pts) {
    double a = 0.0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const TPoint3D& u = pts[i];
        const TPoint3D& v = pts[(i + 1) % pts.size()];
        a += double(u.X) * v.Y - double(v.X) * u.Y;
    }
    return a;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// A new default zone beside the one before

std::optional<TPoint3D> TZoneKind::NewZoneBeside(const TQzControl3D& Obj) const {
    // Above the zone's listening plane (and its thickness, where zones grow upwards) by one metre.
    const auto& zone = static_cast<const TMappingZone&>(Obj);
    const TPoint3D p = zone.Position();
    const TPoint3D c = zone.RotationCenter();
    float y = p.Y + zone.ListenLevel() + 1.0f;
    if (ed_.Project.ZonasCrecenParriba()) {
        y += zone.Height();
    }
    return TPoint3D(p.X + c.X + 1.0f, y, p.Z);
}

// ---------------------------------------------------------------------------------------------------
// Drawing a surface point by point

TSurfacePlacer::TSurfacePlacer(TEditor& Editor) : ed_(Editor) {
    SurfacesOnly = true;
    PressAfterView = true;
    EveryInputPlane = true;
}

void TSurfacePlacer::Armed() {
    points_.clear();
    endPoint_ = false;
}

void TSurfacePlacer::Ended() {
    if (points_.size() > 2) {
        finish();
    }
    endPoint_ = false;
    points_.clear();
}

void TSurfacePlacer::Place(const TPlacingRay& Ray) {
    if (Ray.Sender == nullptr) {
        return;
    }
    if (endPoint_) {
        // The outline closes: the end of the insertion turns it into the zone.
        ed_.Adding.EndInsertionInViewPort3D();
        return;
    }
    TPoint3D hit;
    if (!Ray.Sender->RayCastIntersect(Ray.RayPos, Ray.RayDir, hit)) {
        return;
    }
    mousePoint_ = hit;
    if (const TMappingZone* zone = ed_.Selection.GetZoneOfObject3D(Ray.Sender)) {
        rotation_ = zone->RotationAngle();
    } else if (Ray.Sender->TagString == "InputTop") {
        rotation_ = {0, 0, 0};
    } else if (Ray.Sender->TagString == "InputSide") {
        rotation_ = {90, 0, 0};
    } else if (Ray.Sender->TagString == "InputFront") {
        rotation_ = {90, 90, 0};
    }
    if (std::fabs(hit.Y) < 0.001f) {
        hit.Y = 0;
    }
    points_.push_back({hit.X, -hit.Z, hit.Y});
    ed_.Repaint();
}

void TSurfacePlacer::Preview(const TPlacingRay& Ray) {
    if (Ray.Sender == nullptr) {
        return;
    }
    TPoint3D hit;
    if (Ray.Sender->RayCastIntersect(Ray.RayPos, Ray.RayDir, hit)) {
        mousePoint_ = hit;
    }
    if (points_.size() >= 3) {
        const TPoint3D& first = points_.front();
        const TPoint3D a(first.X, first.Y, first.Z + 0.1f);
        const TPoint3D b(mousePoint_.X, -mousePoint_.Z, mousePoint_.Y);
        endPoint_ = a.Distance(b) < std::max(12.0f * ed_.State.coefMultZoom, 0.12f);
    }
    ed_.Repaint();
}

void TSurfacePlacer::finish() {
    TAcousticProject& project = ed_.Project;
    if (points_.size() <= 2) {
        return;
    }
    std::vector<TPoint3D> points = points_;
    endPoint_ = false;
    points_.clear();
    const TPolygonPos pos = GetPolygonPos(points, rotation_, true);
    // Repeated or collinear points make a zone without area, which no map could cover.
    const double scale = std::max<double>(pos.Rect.Width(), pos.Rect.Height());
    if (!(std::fabs(doubleArea(points)) > 1e-6 * std::max(scale * scale, 1.0))) {
        MessageBoxService().MessageDlg(TAddObjects::kNoAreaMessage, TMsgDlgType::mtWarning,
                                       {TMsgDlgBtn::mbOK});
        ed_.Repaint();
        return;
    }
    {
        const THitPointsHeld held(project);
        TMappingZone* zone = ed_.Adding.AddNewMappingZone(
            "No Name", pos.Begin, rotation_, pos.Rect.Width(), pos.Rect.Height(), 0.1f, false,
            TSurfaceType::qzaPolygon, ed_.State.IsMainWindowActive(), ed_.Layers.SelectedLayer, points);
        ed_.Adding.SelectAlone(zone);
    }
    project.RecalcHitPoints();
    ed_.ShowMemoryInfo();
}

void TSurfacePlacer::RenderOnInputPlane(TContext3D& Context) {
    const TEditorState& st = ed_.State;
    // Points are drawn on the plane, each turned by the view's input rotation first.
    const float a = std::max(st.coefMultZoom * 12.0f, 0.12f);
    const TPoint3D edge{a, a, a};
    const TPoint3D bigEdge = edge * 1.2f;
    const auto at = [&](const TPoint3D& p) { return p * st.InputRotMatrix; };
    const auto& pts = points_;
    for (size_t i = 1; i < pts.size(); ++i) {
        Context.DrawLine(at(pts[i - 1]), at(pts[i]), 0.9f, 0xFFFFFFFF);
        Context.FillCube(at(pts[i - 1]), edge, 0.9f, 0xFFFF0000);
        Context.FillCube(at(pts[i]), edge, 0.9f, 0xFFFF0000);
    }
    if (pts.size() == 1) {
        Context.FillCube(at(pts[0]), edge, 1.0f, 0xFFFF0000);
    }
    if (endPoint_) {
        if (!pts.empty()) {
            Context.FillCube(at(pts.front()), bigEdge, 1.0f, 0xFF00FF00);
            Context.DrawLine(at(pts.back()), at(pts.front()), 0.9f, 0xFFFFFFFF);
        }
    } else {
        const TPoint3D cursor = at({mousePoint_.X, -mousePoint_.Z, mousePoint_.Y});
        Context.FillCube(cursor, edge, 1.0f, 0xFFFF0000);
        if (!pts.empty()) {
            Context.DrawLine(at(pts.back()), cursor, 0.9f, 0xFFFFFFFF);
        }
    }
}

} // namespace vendrel
