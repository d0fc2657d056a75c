/*
 * Supplies the default answers a kind gives when it does not override a hook, plus the geometry of
 * group turns and copy placement. The defaults build on one another through virtual calls, so
 * overriding DrawnObject also changes DragDisplacement, and overriding SetSelected also changes
 * what LayerShown does. Most of them work on the object and its GraphicalObject together, and
 * accept an object that has no drawn one. Panels are reached through IObjectPanel and skipped when
 * the object has none.
 */
#include "editor/objects/object_kind.h"

#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/base/object_panels.h"
#include "editor/base/units.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/scene_objects.h"
#include "editor/views/editor_scene.h"
#include "editor/views/views_cameras.h"
#include "platform/core/context3d.h"
#include "platform/core/node3d.h"
#include "scene/scene_object.h"

#include <vector>

namespace vendrel {

TPoint3D TMoveAndRotate::Turned(const TPoint3D& Relative) const {
    // A pivot at the scene origin turned by the offsets, its child at the point: the child's place in
    // the scene is the point turned as any scene node turns its children.
    TDummy pivot;
    pivot.SetRotationAngle(Rotation);
    auto* child = new TDummy(&pivot);
    child->SetParent(&pivot);
    child->SetPosition(Relative);
    return child->AbsolutePosition();
}

TObjectKind::TObjectKind(const TKindServices& Services, const std::type_info& Class, std::string ClassName,
                         std::string StatusWord)
    : svc_(Services), class_(Class), className_(std::move(ClassName)), statusWord_(std::move(StatusWord)) {}

bool TObjectKind::IsKindOf(const TObject* Obj) const {
    // The null test must come first, since typeid of a dereferenced null pointer throws
    // std::bad_typeid.
    return Obj != nullptr && typeid(*Obj) == class_;
}

TObjectKind::~TObjectKind() = default;

int TObjectKind::Rank(TKindOrder Order) const {
    switch (Order) {
    case TKindOrder::Status:
        return Ranks.Status;
    case TKindOrder::Area:
        return Ranks.Area;
    case TKindOrder::Snap:
        return Ranks.Snap;
    case TKindOrder::Select:
        return Ranks.Select;
    case TKindOrder::Duplicate:
        return Ranks.Duplicate;
    case TKindOrder::Open:
        return Ranks.Open;
    case TKindOrder::Insert:
        return Ranks.Insert;
    case TKindOrder::Clear:
        return Ranks.Clear;
    }
    return Ranks.Status;
}

void TObjectKind::RemoveAll() {
    // The pointers are gathered before the first removal so that Remove never alters a list while
    // it is being visited. Each must stay valid until its turn, so a kind's Remove must not free
    // another object of the kind.
    std::vector<TQzControl3D*> all;
    ForEachObject([&all](TQzControl3D& obj) { all.push_back(&obj); });
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Remove(**it);
    }
}

void TObjectKind::SetSelected(TQzControl3D& Obj, bool Selected) const {
    Obj.SetIsObjectSelected(Selected);
}

void TObjectKind::ApplyLayer(TQzControl3D& Obj) {
    const TQzLayer* layer = Obj.MyLayer();
    if (layer == nullptr) {
        return;
    }
    Obj.SetVisible(layer->Visible());
    if (Obj.GraphicalObject != nullptr) {
        Obj.GraphicalObject->SetVisible(layer->Visible());
    }
    Obj.SetIsLocked(layer->IsLocked());
    if (auto* panel = PanelOf<IObjectPanel>(Obj)) {
        panel->ShowLayerChange();
    }
}

void TObjectKind::LayerShown(TQzControl3D& Obj, bool Visible) {
    Obj.SetVisible(Visible);
    if (Obj.GraphicalObject != nullptr) {
        Obj.GraphicalObject->SetVisible(Visible);
    }
    SetSelected(Obj, false);
}

bool TObjectKind::IsHidden(const TQzControl3D& Obj) const {
    // The drawn object's flag decides when there is one; the object's own flag counts only without
    // it.
    return Obj.GraphicalObject != nullptr ? !Obj.GraphicalObject->Visible() : !Obj.Visible();
}

void TObjectKind::ShowLock(TQzControl3D& Obj) {
    if (auto* panel = PanelOf<IObjectPanel>(Obj)) {
        panel->UpdateLockUnlock();
    }
}

TBoundingBox TObjectKind::Bounds(const TQzControl3D&) const {
    return {};
}

TPoint3D TObjectKind::AreaPoint(const TQzControl3D& Obj) const {
    return Obj.Position();
}

TPoint3D TObjectKind::DragAnchor(const TQzControl3D& Obj) const {
    return Obj.RotationCenter();
}

TPoint3D TObjectKind::DragTarget(const TQzControl3D& Obj, const TPoint3D& Plane) const {
    // The two masks split the axes between the mouse and the object. With MoveMask (1, 0, 1) and
    // InvMoveMask (0, 1, 0), a plane point (3, 9, 4) and a position (1, 2, 5) give (3, 2, 4).
    return Plane.Scale(svc_.Views.Basis().MoveMask) + Obj.Position().Scale(svc_.Views.Basis().InvMoveMask);
}

TPoint3D TObjectKind::DragDisplacement(const TQzControl3D& Obj, const TPoint3D& Target,
                                       const TPoint3D& Anchor) const {
    const TControl3D* drawn = DrawnObject(Obj);
    const TPoint3D g = drawn != nullptr ? drawn->Position() : Obj.Position();
    // With the drawn object at X 1, an anchor of 0.5 and a target at 4, the displacement is 2.5.
    return Target - (g + Anchor);
}

void TObjectKind::Renamed(TQzControl3D& Obj) {
    TPanelSwitching& ps = svc_.PanelSwitching;
    TUITabs* tabs = Placement.Tabs;
    const int tab = tabs != nullptr ? tabs->IndexOfObject(&Obj) : -1;
    if (tab < 0) {
        return;
    }
    tabs->SetText(tab, TabText(Obj));
    if (Placement.InVenueList) {
        // The tab's index also addresses the venue item, so both lists must keep the same order.
        ps.ShowVenueItemText(tab, TabText(Obj));
    }
}

TPoint3D TCopyPlacement::Move(const TPoint3D& Position, const TPoint3D& Centre, const TPoint3D& Own) const {
    // Tested before Type, so an in-place copy stays put even when a mirror type is set.
    if (InPlace) {
        return {0, 0, 0};
    }
    switch (Type) {
    case TDuplicationType::qzaDupXsym:
        // Position Z 3 with centre Z 1 gives -8, which takes the turning centre from 4 to -4.
        return {0, 0, -2 * (Position.Z + Centre.Z)};
    case TDuplicationType::qzaDupYsym:
        return {-2 * (Position.X + Centre.X), 0, 0};
    default:
        return Own;
    }
}

TControl3D* TObjectKind::DrawnObject(const TQzControl3D& Obj) const {
    return Obj.GraphicalObject;
}

} // namespace vendrel
