#pragma once
// The input planes: three invisible planes behind everything (side view: InputSide, top and 3D views:
// InputTop, front view: InputFront) that receive the mouse where no object is, and turn a mouse ray into
// a scene point on the plane of the current view.

#include "platform/core/geometry3d.h"

namespace vendrel {

class TAcousticProject;
class TAxis3D;
class TControl3D;
class TEditorScene;
class TViewsCameras;

class TInputPlanes {
public:
    TInputPlanes(const TAcousticProject& Project, const TViewsCameras& Views, const TEditorScene& Scene)
        : project_(Project), views_(Views), scene_(Scene) {}

    // The input plane of the current view; null for none.
    TAxis3D* InputPlaneOfView() const;
    // The point where a ray (in Obj's coordinates) meets the input plane of the current view, less than
    // 1000 m from the plane's centre along both of its axes; Fallback when it does not. In the 3D view
    // the point must lie ahead of the ray's origin; a plan takes it on either side.
    TPoint3D RayToInputPlane(const TControl3D* Obj, const TVector3D& RayPos, const TVector3D& RayDir,
                             const TPoint3D& Fallback) const;
    // The same for a ray in scene coordinates.
    TPoint3D AbsoluteRayToInputPlane(const TVector3D& RayPos, const TVector3D& RayDir,
                                     const TPoint3D& Fallback) const;
    // Whether a point of the floor's plane lies on the venue's floor as the 3D view draws it (its floor
    // grid, the venue's length by its width).
    bool OnFloorShown(const TPoint3D& P) const;
    // The scene point under a viewport position on the plane through the origin that faces the
    // camera, with the axes the current view cannot move set to 0 (MoveMask).
    TPoint3D GetPosition3DFromMouse(float X, float Y) const;

private:
    // Whether the viewport looks through an orthographic camera (the side, top and front views).
    bool viewIsPlan() const;

    const TAcousticProject& project_;
    const TViewsCameras& views_;
    const TEditorScene& scene_;
};

} // namespace vendrel
