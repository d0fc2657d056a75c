#pragma once
// How the objects of one kind are placed by mouse: the kind's placer, which the one insertion tool
// (TAddObjects: Arm, InsertingOnMouseMove/Down, EndInsertionInViewPort3D) drives. One placer at most
// is pending. While it is, every move over the view asks it for a preview of what a press would place
// (a switch to another view or a zoom asks again where the pointer stands), and every left press places
// one object; the insertion stays armed for the next press until the one cancel ends it (Esc, a right
// click in the view, a new insertion, and every command that changes the mode, the document or the
// selection). A kind supplies its placer through TObjectKind::Placer().

#include "platform/core/geometry3d.h"
#include "platform/core/input.h"

namespace vendrel {

class TControl3D;
class TContext3D;

// The mouse as a placer sees it: the drawn object under it (an input plane, or the object the ray
// snapped onto or passed through), the ray in that object's coordinates and the buttons held.
struct TPlacingRay {
    TControl3D* Sender = nullptr;
    TShiftState Shift;
    TPoint3D RayPos;
    TPoint3D RayDir;
};

class TPlacer {
public:
    TPlacer() = default;
    virtual ~TPlacer() = default;
    TPlacer(const TPlacer&) = delete;
    TPlacer& operator=(const TPlacer&) = delete;

    // ---- Rows ----
    // A press places only on surfaces: the input planes, and the objects whose kind inserts after its
    // popup step (zones, ornaments). A press on any other object places nothing.
    bool SurfacesOnly = false;
    // On an input plane the press places after the view's own press: a press that finishes the
    // insertion selects what it made, and the view's press would otherwise clear that selection.
    bool PressAfterView = false;
    // All three input planes take the mouse while it is pending, not only the plane of the view.
    bool EveryInputPlane = false;

    // ---- Hooks ----
    // The tool armed the placer (the insertion before it has ended): its pending state starts afresh.
    virtual void Armed() {}
    // The mouse moved: the preview shows what a press would place there.
    virtual void Preview(const TPlacingRay& Ray) = 0;
    // A left press: one object placed (none when the ray meets no surface).
    virtual void Place(const TPlacingRay& Ray) = 0;
    // The tool ended the insertion (it is no longer pending): the preview goes, and what is pending is
    // finished or dropped.
    virtual void Ended() = 0;
    // Draws on the input plane what the pending insertion has gathered so far.
    virtual void RenderOnInputPlane(TContext3D&) {}
};

} // namespace vendrel
