#include "editor/objects/object_kind.h"

#include "acoustics/cabinet.h"
#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/base/object_panels.h"
#include "editor/base/units.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/scene_objects.h"
#include "editor/views/array_drawing.h"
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
        panel->UpdateValues();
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
    return Plane.Scale(svc_.Views.Basis().MoveMask) + Obj.Position().Scale(svc_.Views.Basis().InvMoveMask);
}

TPoint3D TObjectKind::DragDisplacement(const TQzControl3D& Obj, const TPoint3D& Target,
                                       const TPoint3D& Anchor) const {
    const TControl3D* drawn = DrawnObject(Obj);
    const TPoint3D g = drawn != nullptr ? drawn->Position() : Obj.Position();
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
        for (int i = 0; i < ps.ZonesListBox.Count(); ++i) {
            if (ps.ZonesListBox.Items(i).Tag == tab) {
                ps.ZonesListBox.SetText(i, TabText(Obj));
            }
        }
    }
}

TCopyPlacement::TMove TCopyPlacement::Move(const TPoint3D& Position, const TPoint3D& Centre,
                                           const TMove& Own) const {
    if (InPlace) {
        return {};
    }
    switch (Type) {
    case TDuplicationType::qzaDupXsym:
        return {.Offset = {0, 0, -2 * (Position.Z + Centre.Z)}};
    case TDuplicationType::qzaDupYsym:
        return {.Offset = {-2 * (Position.X + Centre.X), 0, 0}};
    default:
        return Own;
    }
}

TControl3D* TObjectKind::DrawnObject(const TQzControl3D& Obj) const {
    return Obj.GraphicalObject;
}

void TObjectKind::RenderElementSelection(TControl3D* Sender, TContext3D& Context) {
    auto* drawn = dynamic_cast<TArrayElementModel3D*>(Sender);
    TQzControl3D* obj = ObjectOf3D(Sender);
    if (drawn == nullptr || obj == nullptr || !obj->IsObjectSelected() || drawn->MeshCount() == 0) {
        return;
    }
    constexpr TAlphaColor kWhite = 0xFFFFFFFF;
    const TAlphaColor color = obj->MyLayer() != nullptr ? obj->MyLayer()->Color : kWhite;
    const TMatrix3D saved = Context.CurrentMatrix();
    Context.SetMatrix(drawn->DrawMatrix());
    Context.DrawCube({0, 0, 0}, TPoint3D(drawn->Width(), drawn->Height(), drawn->Depth()) * 1.01f, 1.0f,
                     color);
    Context.SetMatrix(saved);
}

void TObjectKind::PlaceContainer(TQzControl3D& Obj) {
    if (TControl3D* container = Obj.GraphicalObject) {
        // The container stands and turns as the object does: its models draw the elements against it.
        container->SetRotationCenter(Obj.RotationCenter());
        container->SetRotationAngle({0, 0, 0});
        container->SetRotationAngle(Obj.RotationAngle());
        container->SetPosition(Obj.Position());
    }
}

void TObjectKind::ContainerAppearance(TQzControl3D& Obj) {
    TControl3D* container = Obj.GraphicalObject;
    if (container == nullptr) {
        return;
    }
    for (int i = 0; i < container->ChildrenCount(); ++i) {
        auto* drawn = dynamic_cast<TArrayElementModel3D*>(container->Children(i));
        const auto* cab = drawn != nullptr ? dynamic_cast<const TCabinet*>(&drawn->Element()) : nullptr;
        if (cab != nullptr) {
            drawn->SetAllMaterials(cab->Active() ? svc_.Objects.BoxMaterial.get()
                                                 : svc_.Objects.UnactiveMaterial.get());
        }
    }
    svc_.Scene.Repaint();
}

void TObjectKind::WriteBackContainer(TQzControl3D& Obj) {
    const TControl3D* drawn = Obj.GraphicalObject;
    if (drawn == nullptr) {
        return;
    }
    // The position as the panel shows it ("0.000", the height negated) and reads it back.
    const double u = svc_.State.Units.LengthUnits;
    const TPoint3D p = drawn->Position();
    Obj.SetPosition({static_cast<float>(ShownAndReadBack(p.X, u, "0.000")),
                     static_cast<float>(-ShownAndReadBack(-p.Y, u, "0.000")),
                     static_cast<float>(ShownAndReadBack(p.Z, u, "0.000"))});
    Place(Obj);
    svc_.Objects.RefreshPanel(Obj);
}

void TObjectKind::MoveContainerBy(TQzControl3D& Obj, const TPoint3D& D) {
    Obj.SetPosition(Obj.Position() + D);
    Place(Obj);
    svc_.Objects.RefreshPanel(Obj);
}

void TObjectKind::MoveAndRotateContainer(TQzControl3D& Obj, const TMoveAndRotate& M) {
    const TPoint3D r = Obj.RotationAngle();
    const TPoint3D a = M.Turned(Obj.Position() - M.Centre);
    Obj.SetPosition(a + M.Offset + M.Centre);
    Obj.SetRotationAngle(r + M.Rotation);
    Place(Obj);
    svc_.Objects.RefreshPanel(Obj);
}

} // namespace vendrel
