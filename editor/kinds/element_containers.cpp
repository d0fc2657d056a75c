/*
 * Draws, moves and reads back objects whose visible form is one container holding a model per
 * element. MoveBy, MoveAndRotate and WriteBack share one order: the object's own placement is set,
 * the kind's Place brings the container to it, then the panel is refilled. During a drag the
 * container runs ahead of the object, so DropPlace and DrawnBounds read the container's position.
 * Rendering, materials and snapping start from the single models and reach the cabinet through the
 * model's element; elements that are no cabinets are passed over there.
 */
#include "editor/kinds/element_containers.h"

#include "acoustics/cabinet.h"
#include "editor/base/editor_state.h"
#include "editor/base/units.h"
#include "editor/kinds/cabinet_lines.h"
#include "editor/objects/object_kind.h"
#include "editor/objects/scene_objects.h"
#include "editor/views/array_drawing.h"
#include "editor/views/editor_scene.h"
#include "platform/core/context3d.h"
#include "platform/core/node3d.h"
#include "scene/scene_object.h"

namespace vendrel {

void TElementContainers::Render(TControl3D* Sender, TContext3D& Context, const TCabinetLines& Lines) const {
    auto* drawn = dynamic_cast<TArrayElementModel3D*>(Sender);
    TQzControl3D* obj = kind_.ObjectOf3D(Sender);
    if (drawn == nullptr || obj == nullptr || drawn->MeshCount() == 0) {
        return;
    }
    // Null in the mechanical view and for an element that is no cabinet. Only the selection box
    // can then remain to be drawn, so an unselected object ends here.
    const auto* cabinet =
        svc_.State.MechanicalView ? nullptr : dynamic_cast<const TCabinet*>(&drawn->Element());
    if (cabinet == nullptr && !obj->IsObjectSelected()) {
        return;
    }
    // Lines and box are drawn in the model's own frame. The early returns all come before this
    // point, so the caller's matrix is always put back at the end.
    const TMatrix3D saved = Context.CurrentMatrix();
    Context.SetMatrix(drawn->DrawMatrix());
    if (cabinet != nullptr) {
        // A cabinet dragged with its array or group is being moved as much as a loose one.
        DrawCabinetLines(*cabinet, cabinet->IsMovingOBJ3D() || kind_.IsMoving(*obj), Lines, Context);
    }
    if (obj->IsObjectSelected()) {
        constexpr TAlphaColor kWhite = 0xFFFFFFFF;
        const TAlphaColor color = obj->MyLayer() != nullptr ? obj->MyLayer()->Color : kWhite;
        // The box is one percent larger than the model, which keeps its faces off the model's own:
        // a width of 0.500 is drawn as 0.505.
        Context.DrawCube({0, 0, 0}, TPoint3D(drawn->Width(), drawn->Height(), drawn->Depth()) * 1.01f, 1.0f,
                         color);
    }
    Context.SetMatrix(saved);
}

void TElementContainers::ForEachSnapCandidate(
    const std::function<bool(TControl3D*, TControl3D*)>& Visit) const {
    // ForEachObject has no way to stop early. Once Visit has returned false this flag stays false,
    // and the remaining objects are passed without being searched.
    bool searching = true;
    kind_.ForEachObject([&](TQzControl3D& Obj) {
        searching = searching && (Obj.IsObjectSelected() || visitCabinetModels(Obj, Visit));
    });
}

bool TElementContainers::visitCabinetModels(
    const TQzControl3D& Obj, const std::function<bool(TControl3D*, TControl3D*)>& Visit) const {
    TControl3D* container = Obj.GraphicalObject;
    // An object without a container offers no candidates but does not end the search; false is
    // kept for a Visit that asked to stop.
    if (container == nullptr) {
        return true;
    }
    for (int i = 0; i < container->ChildrenCount(); ++i) {
        auto* drawn = dynamic_cast<TArrayElementModel3D*>(container->Children(i));
        if (drawn != nullptr && dynamic_cast<const TCabinet*>(&drawn->Element()) != nullptr &&
            !Visit(drawn, drawn)) {
            return false;
        }
    }
    return true;
}

void TElementContainers::Place(TQzControl3D& Obj) {
    if (TControl3D* container = Obj.GraphicalObject) {
        // The container stands and turns as the object does: its models draw the elements against it.
        container->SetRotationCenter(Obj.RotationCenter());
        // The container goes through the unturned state, so the object's angles are not set on top
        // of the previous turn.
        container->SetRotationAngle({0, 0, 0});
        container->SetRotationAngle(Obj.RotationAngle());
        container->SetPosition(Obj.Position());
    }
}

void TElementContainers::Appearance(TQzControl3D& Obj) const {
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
    // One repaint after the loop serves all the models.
    svc_.Scene.Repaint();
}

std::optional<TPoint3D> TElementContainers::DropPlace(const TQzControl3D& Obj) const {
    const TControl3D* drawn = Obj.GraphicalObject;
    if (drawn == nullptr) {
        return std::nullopt;
    }
    // The position as the panel shows it ("0.000", the height negated) and reads it back.
    return PositionShownAndReadBack(drawn->Position(), svc_.State.Units.LengthUnits);
}

TBoundingBox TElementContainers::DrawnBounds(const TQzControl3D& Obj, const TBoundingBox& Elements) {
    const TControl3D* container = Obj.GraphicalObject;
    if (container == nullptr || Elements.IsEmpty()) {
        return Elements;
    }
    // Place puts the container at the object's position, in the same frame: apart from a gesture's
    // moves the two positions are equal and the box stays as it is.
    const TPoint3D moved = container->Position() - Obj.Position();
    // With the object at X = 2 and its container dragged to X = 5, a box from 1 to 3 becomes 4 to
    // 6.
    return {Elements.Min + moved, Elements.Max + moved};
}

void TElementContainers::WriteBack(TQzControl3D& Obj) const {
    const std::optional<TPoint3D> p = DropPlace(Obj);
    if (!p) {
        return;
    }
    // The object takes the rounded place first; Place then moves the container onto it, so both
    // end at the same position.
    Obj.SetPosition(*p);
    kind_.Place(Obj);
    svc_.Objects.RefreshPanel(Obj);
}

void TElementContainers::MoveBy(TQzControl3D& Obj, const TPoint3D& D) const {
    // The step is added to the object's stored position, not to the container's, so an offset left
    // in the container does not enter the result.
    Obj.SetPosition(Obj.Position() + D);
    kind_.Place(Obj);
    svc_.Objects.RefreshPanel(Obj);
}

void TElementContainers::MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) const {
    const TPoint3D r = Obj.RotationAngle();
    // The object circles the common centre: its distance from the centre is turned, then offset
    // and centre are added back. For a centre at X = 1, an object at X = 3 and a half turn about
    // Y, the distance 2 becomes -2 and the object lands at X = -1 before the offset. Its own
    // angles grow by the same rotation, component by component.
    const TPoint3D a = M.Turned(Obj.Position() - M.Centre);
    Obj.SetPosition(a + M.Offset + M.Centre);
    Obj.SetRotationAngle(r + M.Rotation);
    kind_.Place(Obj);
    svc_.Objects.RefreshPanel(Obj);
}

} // namespace vendrel
