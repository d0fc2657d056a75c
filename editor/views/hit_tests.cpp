/*
 * Switches the HitTest flag of the scene's three input planes, either for the current view's plane
 * alone or for all three alike.
 */
#include "editor/views/hit_tests.h"

#include "editor/views/editor_scene.h"
#include "editor/views/input_planes.h"

namespace vendrel {

void THitTests::SetInputAxisAcordingViews() {
    if (views_.RulerActive()) {
        SetInputPlanesHitTest(false);
        return;
    }
    TAxis3D* current = planes_.InputPlaneOfView();
    // With no plane for the view, the flags stay as they were.
    if (current == nullptr) {
        return;
    }
    for (TAxis3D* plane : {scene_.InputSide, scene_.InputTop, scene_.InputFront}) {
        plane->HitTest = plane == current;
    }
}

void THitTests::SetInputPlanesHitTest(bool Value) {
    for (TAxis3D* plane : {scene_.InputSide, scene_.InputTop, scene_.InputFront}) {
        plane->HitTest = Value;
    }
}

} // namespace vendrel
