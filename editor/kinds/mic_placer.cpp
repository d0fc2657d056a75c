/*
 * Places measurement points by mouse. Arming sizes one shared preview cone, which then follows the
 * surface under the mouse; each click that meets a surface adds a point through points_, and
 * ending hides the cone. The mode stays armed after a click, so the status line carries the
 * running hint.
 */
#include "editor/kinds/mic_placer.h"

#include "acoustics/mic_point.h"
#include "editor/kinds/mic_kind.h"
#include "editor/objects/adding.h"
#include "editor/objects/layers.h"
#include "editor/objects/panel_switching.h"
#include "editor/prediction/measure_points.h"
#include "editor/views/editor_scene.h"
#include "editor/views/views_cameras.h"
#include "scene/cone_marker.h"

namespace vendrel {

void TMicKind::AddMeasurePointActionExecute() {
    // Any insertion under way is ended before this one is armed, so its ending cannot undo the new
    // cone and hint.
    svc_.Adding.EndInsertionInViewPort3D();
    svc_.Views.DefaultMouseActionExecute();
    svc_.Adding.Arm(*this);
}

void TMicPlacer::Armed() {
    const auto s = static_cast<float>(points_.MicSize());
    svc_.Scene.MeasCone3D->SetWidth(s);
    svc_.Scene.MeasCone3D->SetHeight(s);
    svc_.Scene.MeasCone3D->SetDepth(s);
    showHint(0);
}

void TMicPlacer::Preview(const TPlacingRay& Ray) {
    svc_.Adding.SetInsertCursor();
    const std::optional<TPoint3D> at = svc_.Adding.PointUnderMouse(Ray);
    TConeInv& cone = *svc_.Scene.MeasCone3D;
    if (!at) {
        cone.SetVisible(false);
        return;
    }
    // Y points down: for a hit at Y 0 and a height of 0.4 the centre goes to -0.2, leaving the
    // base on the surface.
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
    const TMicPoint* added =
        points_.AddNewMeasurePoint({.Position = *at, .NextColor = true, .Layer = svc_.Layers.SelectedLayer});
    if (added != nullptr) {
        // The first point, with IDnumber 0, is announced as 1; 0 is kept for the opening hint.
        showHint(added->IDnumber() + 1);
    }
}

void TMicPlacer::Ended() {
    svc_.Scene.MeasCone3D->SetVisible(false);
    // The hint goes; the status line tells the selection again.
    svc_.PanelSwitching.ShowSelectionOptionsMenu(0);
}

void TMicPlacer::showHint(int32_t Placed) {
    svc_.PanelSwitching.StatusLabel.SetText(
        Placed == 0
            ? "Click in the view to place a measurement point; every click places another. Esc to finish."
            : "Point " + std::to_string(Placed) +
                  " placed. Click to place another measurement point, Esc to finish.");
}

} // namespace vendrel
