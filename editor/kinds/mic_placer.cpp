#include "editor/kinds/mic_placer.h"

#include "editor/editor.h"
#include "editor/kinds/mic_kind.h"
#include "scene/cone_marker.h"

namespace vendrel {

void TMicKind::AddMeasurePointActionExecute() {
    ed_.Adding.EndInsertionInViewPort3D();
    ed_.Views.DefaultMouseActionExecute();
    ed_.Adding.Arm(*this);
}

void TMicPlacer::Armed() {
    const auto s = static_cast<float>(ed_.Points.MicSize());
    ed_.Scene.MeasCone3D->SetWidth(s);
    ed_.Scene.MeasCone3D->SetHeight(s);
    ed_.Scene.MeasCone3D->SetDepth(s);
}

void TMicPlacer::Preview(const TPlacingRay& Ray) {
    ed_.Adding.SetInsertCursor();
    const std::optional<TPoint3D> at = ed_.Adding.PointUnderMouse(Ray);
    TConeInv& cone = *ed_.Scene.MeasCone3D;
    if (!at) {
        cone.SetVisible(false);
        return;
    }
    cone.SetPosition({at->X, at->Y - cone.Height() * 0.5f, at->Z});
    cone.SetVisible(true);
    ed_.Repaint();
}

void TMicPlacer::Place(const TPlacingRay& Ray) {
    ed_.Adding.SetInsertCursor();
    const std::optional<TPoint3D> at = ed_.Adding.PointUnderMouse(Ray);
    if (!at) {
        return;
    }
    ed_.Points.AddNewMeasurePoint({.Position = *at, .NextColor = true, .Layer = ed_.Layers.SelectedLayer});
}

void TMicPlacer::Ended() {
    ed_.Scene.MeasCone3D->SetVisible(false);
}

} // namespace vendrel
