#include "editor/views/input_planes.h"

#include "acoustics/project.h"
#include "editor/views/editor_scene.h"
#include "editor/views/views_cameras.h"

#include <cmath>

namespace vendrel {

TAxis3D* TInputPlanes::InputPlaneOfView() const {
    switch (project_.ViewType()) {
    case TViewType::qzaSideView:
        return scene_.InputSide;
    case TViewType::qzaTopView:
    case TViewType::qzaThreeDView:
        return scene_.InputTop;
    case TViewType::qzaFrontView:
        return scene_.InputFront;
    }
    return nullptr;
}

bool TInputPlanes::viewIsPlan() const {
    const TCamera* camera = scene_.Viewport3D1 == nullptr ? nullptr : scene_.Viewport3D1->Camera();
    return camera != nullptr && camera->Orthographic();
}

TPoint3D TInputPlanes::RayToInputPlane(const TControl3D* Obj, const TVector3D& RayPos,
                                       const TVector3D& RayDir, const TPoint3D& Fallback) const {
    if (Obj == nullptr) {
        return Fallback;
    }
    const TVector3D pos = Obj->LocalToAbsoluteVector({RayPos.X, RayPos.Y, RayPos.Z, 1});
    const TVector3D dir = Obj->LocalToAbsoluteVector({RayDir.X, RayDir.Y, RayDir.Z, 0});
    return AbsoluteRayToInputPlane(pos, dir, Fallback);
}

TPoint3D TInputPlanes::AbsoluteRayToInputPlane(const TVector3D& RayPos, const TVector3D& RayDir,
                                               const TPoint3D& Fallback) const {
    const TAxis3D* plane = InputPlaneOfView();
    if (plane == nullptr) {
        return Fallback;
    }
    const TPoint3D p = plane->AbsoluteToLocal3D(RayPos.ToPoint3D());
    const TPoint3D d = plane->AbsoluteToLocalDirection(RayDir.ToPoint3D());
    if (d.Z == 0) {
        return Fallback;
    }
    // Through a perspective camera the mouse points ahead of the eye: a plane met only behind the ray's
    // origin is not under it (a ray above the horizon meets a floor plane behind the camera). A plan's
    // ray starts on the camera's plane, which can stand past the input plane when the pivot follows the
    // selection; its point on the plane is under the mouse whatever the side.
    const double t = -double(p.Z) / d.Z;
    if (!(t > 0) && !viewIsPlan()) {
        return Fallback;
    }
    const auto x = static_cast<float>(p.X + t * d.X);
    const auto y = static_cast<float>(p.Y + t * d.Y);
    if (!(std::fabs(x) < plane->Width() / 2) || !(std::fabs(y) < plane->Height() / 2)) {
        return Fallback;
    }
    return plane->LocalToAbsolute3D({x, y, 0});
}

bool TInputPlanes::OnFloorShown(const TPoint3D& P) const {
    const TGrid3D* floor = scene_.Grid3DHoriz;
    if (floor == nullptr) {
        return false;
    }
    // The grid lies in its own X and Y; a millimetre's allowance for the point's rounding.
    const TPoint3D p = floor->AbsoluteToLocal3D(P);
    return std::fabs(p.X) <= floor->Width() / 2 + 0.001f && std::fabs(p.Y) <= floor->Height() / 2 + 0.001f;
}

TPoint3D TInputPlanes::GetPosition3DFromMouse(float X, float Y) const {
    const TViewport3D& v = *scene_.Viewport3D1;
    TVector3D rayPos;
    TVector3D rayDir;
    v.Pick(X, Y, rayPos, rayDir);
    const TCamera* camera = v.Camera();
    const TPoint3D o = rayPos.ToPoint3D();
    const TPoint3D d = rayDir.ToPoint3D();
    const TPoint3D n = camera->LocalToAbsoluteDirection({0, 0, 1}).Normalize();
    const float denom = d.DotProduct(n);
    TPoint3D p = o;
    if (std::fabs(denom) > 1e-6f) {
        p = o + d * (-o.DotProduct(n) / denom);
    }
    return p.Scale(views_.Basis().MoveMask);
}

} // namespace vendrel
