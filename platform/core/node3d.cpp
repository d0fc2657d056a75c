/*
 * Maintains a tree of placed scene nodes. A change of placement rebuilds the node's local matrix,
 * pushes absolute matrices down its subtree, and sends a repaint request up to the root.
 * Conversions, bounds and ray tests read those cached matrices, whereas visibility and opacity are
 * worked out by walking the parents on request. Parent and child links are raw pointers kept on
 * both sides, so reparenting and destruction edit both, after telling the root.
 */
#include "platform/core/node3d.h"

#include "platform/core/numeric.h"
#include "platform/core/raycast.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace vendrel {

TMatrix3D NodeRotationMatrix(const TPoint3D& a) {
    const auto rad = [](float deg) { return static_cast<float>(deg * kDegToRad); };
    return TMatrix3D::CreateRotationZ(rad(a.Z)) * TMatrix3D::CreateRotationY(rad(a.Y)) *
           TMatrix3D::CreateRotationX(rad(a.X));
}

namespace {

// Atomic so that counting holds across threads; the tree links themselves have no locking.
std::atomic<int64_t> nodesAlive{0};

} // namespace

TControl3D::TControl3D(TComponent* AOwner) : TComponent(AOwner) {
    ++nodesAlive;
}

int64_t TControl3D::NodesAlive() {
    return nodesAlive.load();
}

TControl3D::~TControl3D() {
    --nodesAlive;
    // Must run while FParent is still set, since the walk to the root starts there. The derived
    // parts of this node are already destroyed, so a root may compare the pointer but not use it
    // as its derived type.
    notifyDetaching(true);
    if (FParent != nullptr) {
        auto& siblings = FParent->FChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        FParent = nullptr;
    }
    // Children are placed, not owned: they stay alive as roots of their own.
    std::vector<TControl3D*> children;
    // Emptied first, so RecalcAbsolute overrides of the children find no child list left on the
    // dying node.
    children.swap(FChildren);
    for (TControl3D* c : children) {
        c->FParent = nullptr;
        // Without a parent the absolute matrix equals the local one: a child at x = 2 under an
        // unturned, unscaled parent at x = 10 jumps from 12 to 2.
        c->RecalcAbsolute();
    }
}

void TControl3D::SetParent(TControl3D* NewParent) {
    if (NewParent == FParent) {
        return;
    }
    // Climbs from the new parent to its root; meeting this node would mean a cycle and endless
    // recursion in RecalcAbsolute. The check precedes every change, so a throw leaves the tree as
    // it was.
    for (TControl3D* p = NewParent; p != nullptr; p = p->FParent) {
        if (p == this) {
            throw std::invalid_argument("A 3D object cannot become a child of itself or of its children");
        }
    }
    if (FParent != nullptr) {
        // Sent before unlinking, and also when the new parent lies under the same root.
        notifyDetaching(false);
        auto& siblings = FParent->FChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    FParent = NewParent;
    if (FParent != nullptr) {
        FParent->FChildren.push_back(this);
    }
    // The local matrix is kept, so the node generally moves in the scene when its parent changes.
    RecalcAbsolute();
    Repaint();
}

TControl3D* TControl3D::Children(int i) const {
    return At(FChildren, i);
}

void TControl3D::notifyDetaching(bool freeing) {
    TControl3D* root = this;
    while (root->FParent != nullptr) {
        root = root->FParent;
    }
    // A root gets no notice about itself, as it leaves no tree.
    if (root != this) {
        root->SubtreeDetaching(this, freeing);
    }
}

void TControl3D::SubtreeDetaching(TControl3D*, bool) {}

// Example: scale 2, centre (1, 0, 0), 180 degrees about Z and position (5, 0, 0) take the local
// point (1, 0, 0) through (2, 0, 0), (1, 0, 0), (-1, 0, 0) and (0, 0, 0) to (5, 0, 0).
void TControl3D::localChanged() {
    FLocalMatrix = TMatrix3D::CreateScaling(FScale) * TMatrix3D::CreateTranslation(-FRotationCenter) *
                   NodeRotationMatrix(FRotationAngle) * TMatrix3D::CreateTranslation(FRotationCenter) *
                   TMatrix3D::CreateTranslation(FPosition);
    RecalcAbsolute();
    MatrixChanged();
    Repaint();
}

// Works from the top down: a child multiplies by its parent's cached matrix, which must be
// finished first.
void TControl3D::RecalcAbsolute() {
    FAbsoluteMatrix = FParent != nullptr ? FLocalMatrix * FParent->FAbsoluteMatrix : FLocalMatrix;
    FInvAbsoluteMatrix = FAbsoluteMatrix.Inverse();
    for (TControl3D* c : FChildren) {
        c->RecalcAbsolute();
    }
}

void TControl3D::SetPosition(const TPoint3D& Value) {
    if (Value == FPosition) {
        return;
    }
    FPosition = Value;
    localChanged();
}

void TControl3D::SetRotationAngle(const TPoint3D& Value) {
    if (Value == FRotationAngle) {
        return;
    }
    FRotationAngle = Value;
    localChanged();
    // Comes after localChanged, so the hook sees matrices that already hold the new angles.
    RotationChanged();
}

void TControl3D::SetRotationAngleX(float Value) {
    if (Value == FRotationAngle.X) {
        return;
    }
    FRotationAngle.X = Value;
    localChanged();
    RotateXChanged();
}

void TControl3D::SetRotationAngleY(float Value) {
    if (Value == FRotationAngle.Y) {
        return;
    }
    FRotationAngle.Y = Value;
    localChanged();
    RotateYChanged();
}

void TControl3D::SetRotationAngleZ(float Value) {
    if (Value == FRotationAngle.Z) {
        return;
    }
    FRotationAngle.Z = Value;
    localChanged();
    RotateZChanged();
}

void TControl3D::SetRotationCenter(const TPoint3D& Value) {
    if (Value == FRotationCenter) {
        return;
    }
    FRotationCenter = Value;
    localChanged();
}

void TControl3D::SetScale(const TPoint3D& Value) {
    if (Value == FScale) {
        return;
    }
    FScale = Value;
    localChanged();
}

// Size is not part of the matrices, so a repaint is enough; bounds and hit tests read the new
// value when called.
void TControl3D::SetWidth(float Value) {
    if (Value == FWidth) {
        return;
    }
    FWidth = Value;
    Repaint();
}

void TControl3D::SetHeight(float Value) {
    if (Value == FHeight) {
        return;
    }
    FHeight = Value;
    Repaint();
}

void TControl3D::SetDepth(float Value) {
    if (Value == FDepth) {
        return;
    }
    FDepth = Value;
    Repaint();
}

void TControl3D::SetVisible(bool Value) {
    if (Value == FVisible) {
        return;
    }
    FVisible = Value;
    Repaint();
}

bool TControl3D::AbsoluteVisible() const {
    for (const TControl3D* n = this; n != nullptr; n = n->FParent) {
        if (!n->FVisible) {
            return false;
        }
    }
    return true;
}

void TControl3D::SetOpacity(float Value) {
    if (Value == FOpacity) {
        return;
    }
    FOpacity = Value;
    Repaint();
}

// Factors multiply without clamping: 0.5 inside a parent of 0.5 gives 0.25.
float TControl3D::AbsoluteOpacity() const {
    float o = 1.0f;
    for (const TControl3D* n = this; n != nullptr; n = n->FParent) {
        o *= n->FOpacity;
    }
    return o;
}

void TControl3D::Repaint() {
    // Counted on the asking node alone; the climb goes through RepaintRequested, which leaves the
    // parents' counters as they are.
    ++FRepaintRequests;
    RepaintRequested(this);
}

// An override that does not call this one ends the climb at its node.
void TControl3D::RepaintRequested(TControl3D* From) {
    if (FParent != nullptr) {
        FParent->RepaintRequested(From);
    }
}

TBoundingBox TControl3D::GlobalBounds() const {
    const float w = FWidth / 2;
    const float h = FHeight / 2;
    const float d = FDepth / 2;
    // Corner 0 seeds the box, so the box holds nothing but real corners.
    const TPoint3D first = LocalToAbsolute3D({-w, -h, -d});
    TBoundingBox box{first, first};
    for (int i = 1; i < 8; ++i) {
        // The bits of i pick the signs of X, Y and Z: i = 5 gives (w, -h, d). All eight corners
        // are needed because rotation can make any of them the extreme one.
        box = box.Include(LocalToAbsolute3D({(i & 1) ? w : -w, (i & 2) ? h : -h, (i & 4) ? d : -d}));
    }
    return box;
}

// Both public tests end in the same virtual method, so an override takes a local ray and must
// return a scene point.
bool TControl3D::RayCastIntersect(const TPoint3D& RayPos, const TPoint3D& RayDir, TPoint3D& Intersection) {
    return DoRayCastIntersect(RayPos, RayDir, Intersection);
}

bool TControl3D::RayCastIntersectAbsolute(const TPoint3D& RayPos, const TPoint3D& RayDir,
                                          TPoint3D& Intersection) {
    return DoRayCastIntersect(AbsoluteToLocal3D(RayPos), AbsoluteToLocalDirection(RayDir), Intersection);
}

bool TControl3D::DoRayCastIntersect(const TPoint3D& RayPos, const TPoint3D& RayDir, TPoint3D& Intersection) {
    // The hit goes to a local variable first, which keeps Intersection untouched on a miss.
    TPoint3D hit;
    if (!RayCastCuboidIntersect(RayPos, RayDir, {}, FWidth, FHeight, FDepth, hit)) {
        return false;
    }
    Intersection = LocalToAbsolute3D(hit);
    return true;
}

void TControl3D::Render(TContext3D&) {}

} // namespace vendrel
