#include "editor/kinds/mic_placer.h"

#include "editor/kinds/mic_kind.h"
#include "editor/objects/adding.h"
#include "editor/objects/layers.h"
#include "editor/prediction/measure_points.h"
#include "editor/views/editor_scene.h"
#include "editor/views/views_cameras.h"
#include "scene/cone_marker.h"

namespace vendrel {

void TMicKind::AddMeasurePointActionExecute() {
    svc_.Adding.EndInsertionInViewPort3D();
    svc_.Views.DefaultMouseActionExecute();
    svc_.Adding.Arm(*this);
}

void TMicPlacer::Armed() {
    const auto s = static_cast<float>(points_.MicSize());
    svc_.Scene.MeasCone3D->SetWidth(s);
    svc_.Scene.MeasCone3D->SetHeight(s);
    svc_.Scene.MeasCone3D->SetDepth(s);
}

void TMicPlacer::Preview(const TPlacingRay& Ray) {
    svc_.Adding.SetInsertCursor();
    const std::optional<TPoint3D> at = svc_.Adding.PointUnderMouse(Ray);
    TConeInv& cone = *svc_.Scene.MeasCone3D;
    if (!at) {
        cone.SetVisible(false);
        return;
    }
    cone.SetPosition({at->X, at->Y - cone.Height() * 0.5f, at->Z});
    cone.SetVisible(true);
    svc_.Scene.Repaint();
}

void TMicPlacer::Place(const TPlacingRay& Ray) {
    svc_.Adding.SetInsertCursor();
    const std::optional<TPoint3D> at = svc_.Adding.PointUnderMouse(Ray);
    if (!at) {
        return;
    }
    points_.AddNewMeasurePoint({.Position = *at, .NextColor = true, .Layer = svc_.Layers.SelectedLayer});
}

void TMicPlacer::Ended() {
    svc_.Scene.MeasCone3D->SetVisible(false);
}

} // namespace vendrel
