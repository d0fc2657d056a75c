/*
 * Draws, searches and routes the mouse over one tree of 3D nodes. BuildFrame, Lights and
 * ObjectAtRay share the walk in walkVisible, which visits a parent before its children. A press,
 * move or release is turned into a ray through the current camera, and the node it belongs to gets
 * that ray in its local frame. FCaptured, FHovered and FTakenButtons carry the state from one
 * mouse event to the next, and SubtreeDetaching clears the pointers into a branch that leaves.
 * Picking depends on the size last given to SetViewSize.
 */
#include "platform/core/viewport3d.h"

#include "platform/core/context3d.h"

#include <cmath>

namespace vendrel {

TViewport3D::TViewport3D(TComponent* AOwner)
    : TControl3D(AOwner), FDesignCamera(std::make_unique<TCamera>()) {
    FDesignCamera->SetPosition({0, 0, -20});
}

TViewport3D::~TViewport3D() = default;

// Not null in either case: the design camera is made in the constructor and kept for the life of
// the viewport.
TCamera* TViewport3D::Camera() const {
    return FCamera != nullptr ? FCamera : FDesignCamera.get();
}

void TViewport3D::SetCamera(TCamera* Value) {
    if (Value == FCamera) {
        return;
    }
    FCamera = Value;
    Repaint();
}

// Keeps both sizes positive for ScreenToRay: 0 by 300 is stored as 1 by 300.
void TViewport3D::SetViewSize(float Width, float Height) {
    FViewWidth = Width > 0 ? Width : 1;
    FViewHeight = Height > 0 ? Height : 1;
}

void TViewport3D::RepaintRequested(TControl3D*) {
    if (OnInvalidate) {
        OnInvalidate();
    }
}

void TViewport3D::SubtreeDetaching(TControl3D* Node, bool Freeing) {
    // Climbs from the remembered node to the root, so a node at any depth below Node counts as
    // inside, as does Node itself; null gives false.
    const auto inside = [Node](const TControl3D* n) {
        for (; n != nullptr; n = n->Parent()) {
            if (n == Node) {
                return true;
            }
        }
        return false;
    };
    if (inside(FCaptured)) {
        FCaptured = nullptr;
    }
    // The hover is dropped silently: the node gets no OnMouseLeave, and the next move starts with
    // nothing hovered.
    if (inside(FHovered)) {
        FHovered = nullptr;
    }
    // A camera that is merely detached still exists and stays in use; one being freed would leave
    // a dangling pointer.
    if (Freeing && inside(FCamera)) {
        FCamera = nullptr;
    }
    // What leaves the scene is drawn no more: the view draws again at once, not at the next event
    // that happens to repaint it.
    RepaintRequested(Node);
}

namespace {

// The starting node is neither visited nor tested for visibility, so the viewport itself is not
// rendered or picked by these walks.
template <typename Fn> void walkVisible(TControl3D* node, Fn&& fn) {
    for (TControl3D* c : node->ChildList()) {
        if (!c->Visible()) {
            continue;
        }
        fn(c);
        walkVisible(c, fn);
    }
}

} // namespace

void TViewport3D::BuildFrame(TContext3D& Context) {
    Context.Clear();
    walkVisible(this, [&Context](TControl3D* n) {
        Context.SetSource(n);
        Context.SetZWrite(n->ZWrite);
        Context.SetMatrix(n->AbsoluteMatrix());
        n->Render(Context);
        if (n->OnRender) {
            // Set again because Render may have left another matrix in the context.
            Context.SetMatrix(n->AbsoluteMatrix());
            n->OnRender(n, Context);
        }
    });
    // Leaves no node's source or matrix behind for whatever is recorded after the walk.
    Context.SetSource(nullptr);
    Context.SetMatrix({});
}

std::vector<TSceneLight> TViewport3D::Lights() const {
    std::vector<TSceneLight> lights;
    // The walk hands out non-const nodes, hence the cast; the callback only reads them.
    walkVisible(const_cast<TViewport3D*>(this), [&lights](TControl3D* n) {
        const auto* light = dynamic_cast<const TLight*>(n);
        if (light == nullptr || !light->Enabled()) {
            return;
        }
        lights.push_back({light->LightType(), light->Color(), light->AbsolutePosition(),
                          light->AbsoluteDirection(), light->SpotCutOff, light->SpotExponent});
    });
    return lights;
}

void TViewport3D::Pick(float X, float Y, TVector3D& RayPos, TVector3D& RayDir) const {
    TPoint3D pos;
    TPoint3D dir;
    Camera()->ScreenToRay(X, Y, FViewWidth, FViewHeight, pos, dir);
    RayPos = TVector3D(pos, 1);
    RayDir = TVector3D(dir, 0);
}

TControl3D* TViewport3D::ObjectAtRay(const TPoint3D& RayPos, const TPoint3D& RayDir, TPoint3D* Hit) {
    TControl3D* best = nullptr;
    // Starting at infinity lets the first finite hit win. With hits at 12 and then 7, the second
    // replaces the first.
    double bestDistance = INFINITY;
    TPoint3D bestHit;
    walkVisible(this, [&](TControl3D* n) {
        if (!n->HitTest) {
            return;
        }
        TPoint3D hit;
        if (!n->RayCastIntersectAbsolute(RayPos, RayDir, hit)) {
            return;
        }
        const double distance = hit.Distance(RayPos);
        // The strict comparison keeps the earlier node at equal distance, so a parent wins over
        // its child.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = n;
            bestHit = hit;
        }
    });
    // Without a hit the caller's point is left untouched.
    if (best != nullptr && Hit != nullptr) {
        *Hit = bestHit;
    }
    return best;
}

TControl3D* TViewport3D::ObjectAtPoint(float X, float Y, TPoint3D* Hit) {
    TPoint3D pos;
    TPoint3D dir;
    Camera()->ScreenToRay(X, Y, FViewWidth, FViewHeight, pos, dir);
    return ObjectAtRay(pos, dir, Hit);
}

// Computes the ray anew from the mouse position, so it also serves a captured node that the ray
// misses. Origin and direction are converted separately, since a direction must not be shifted by
// the node's position.
void TViewport3D::localRay(TControl3D* node, float X, float Y, TPoint3D& pos, TPoint3D& dir) const {
    TPoint3D p;
    TPoint3D d;
    Camera()->ScreenToRay(X, Y, FViewWidth, FViewHeight, p, d);
    pos = node->AbsoluteToLocal3D(p);
    dir = node->AbsoluteToLocalDirection(d);
}

namespace {

// The enum value is the bit's position: a button of value 2 gives 4. Values up to 7 fit the mask.
uint8_t buttonBit(TMouseButton Button) {
    return static_cast<uint8_t>(1u << static_cast<unsigned>(Button));
}

// The taken buttons the state of a move still holds: a release the view never got (a box that took the
// pointer) frees its button at the next move.
uint8_t stillHeld(uint8_t Taken, TShiftState Shift) {
    // With left and right taken and only Shift.Right set, the left bit drops out and the right one
    // stays.
    uint8_t held = 0;
    if (Shift.Left) {
        held |= buttonBit(TMouseButton::mbLeft);
    }
    if (Shift.Right) {
        held |= buttonBit(TMouseButton::mbRight);
    }
    if (Shift.Middle) {
        held |= buttonBit(TMouseButton::mbMiddle);
    }
    return static_cast<uint8_t>(Taken & held);
}

} // namespace

void TViewport3D::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    if (OnPressTaken && OnPressTaken(Button, Shift, X, Y)) {
        FTakenButtons |= buttonBit(Button);
        return;
    }
    TControl3D* target = ObjectAtPoint(X, Y);
    if (target == nullptr) {
        if (OnViewportMouseDown) {
            OnViewportMouseDown(this, Button, Shift, X, Y);
        }
        return;
    }
    // Captured before the handler runs, so that a node freed by its own handler is found in
    // FCaptured and cleared; the check after the handler then no longer touches it.
    if (target->AutoCapture) {
        FCaptured = target;
    }
    if (target->OnMouseDown) {
        TPoint3D pos;
        TPoint3D dir;
        localRay(target, X, Y, pos, dir);
        target->OnMouseDown(target, Button, Shift, X, Y, pos, dir);
    }
    // A press handler that switched the capture off lets the following moves reach the object under
    // the mouse (a target freed meanwhile has already left FCaptured).
    if (FCaptured == target && !target->AutoCapture) {
        FCaptured = nullptr;
    }
}

void TViewport3D::MouseMove(TShiftState Shift, float X, float Y) {
    // Must precede the test below, or a missed release would go on swallowing moves.
    FTakenButtons = stillHeld(FTakenButtons, Shift);
    if (FTakenButtons != 0) {
        return;
    }
    // While a node is captured the hover is not updated, so the node left behind gets its
    // OnMouseLeave only at a move after the capture ends.
    TControl3D* target = FCaptured;
    if (target == nullptr) {
        target = ObjectAtPoint(X, Y);
        if (target != FHovered) {
            TControl3D* left = FHovered;
            // Updated before the leave handler is called, so Hovered() already gives the new node
            // there.
            FHovered = target;
            if (left != nullptr && left->OnMouseLeave) {
                left->OnMouseLeave(left);
            }
        }
    }
    if (target == nullptr) {
        if (OnViewportMouseMove) {
            OnViewportMouseMove(this, Shift, X, Y);
        }
        return;
    }
    if (target->OnMouseMove) {
        TPoint3D pos;
        TPoint3D dir;
        localRay(target, X, Y, pos, dir);
        target->OnMouseMove(target, Shift, X, Y, pos, dir);
    }
}

void TViewport3D::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    // The release of a taken press ends here and leaves any capture as it was.
    if ((FTakenButtons & buttonBit(Button)) != 0) {
        FTakenButtons = static_cast<uint8_t>(FTakenButtons & ~buttonBit(Button));
        return;
    }
    TControl3D* target = FCaptured != nullptr ? FCaptured : ObjectAtPoint(X, Y);
    // Any release that gets this far ends the capture, whichever button began it. Clearing it
    // before the handler means Captured() is already null there.
    FCaptured = nullptr;
    if (target == nullptr) {
        if (OnViewportMouseUp) {
            OnViewportMouseUp(this, Button, Shift, X, Y);
        }
        return;
    }
    if (target->OnMouseUp) {
        TPoint3D pos;
        TPoint3D dir;
        localRay(target, X, Y, pos, dir);
        target->OnMouseUp(target, Button, Shift, X, Y, pos, dir);
    }
}

void TViewport3D::MouseWheel(TShiftState Shift, int WheelDelta, float X, float Y) {
    // Passed by reference to the node's handler, which sets it to keep the viewport's event from
    // running. Capture plays no part: during a drag the wheel still goes to the node under the
    // mouse.
    bool handled = false;
    TControl3D* target = ObjectAtPoint(X, Y);
    if (target != nullptr && target->OnMouseWheel) {
        target->OnMouseWheel(target, Shift, WheelDelta, handled);
    }
    if (!handled && OnViewportMouseWheel) {
        OnViewportMouseWheel(this, Shift, WheelDelta, handled);
    }
}

} // namespace vendrel
