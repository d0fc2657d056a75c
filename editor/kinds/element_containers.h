#pragma once
// The objects of kinds drawn by one container of element models (GraphicalObject): line arrays,
// clusters and steered columns. The container stands and turns as its object does and holds one model
// per element; the kinds' Place, Appearance, Render, WriteBack, MoveBy and MoveAndRotate, and their
// snapping candidates, come here.

#include "editor/objects/kind_services.h"
#include "platform/core/geometry3d.h"

#include <functional>
#include <optional>

namespace vendrel {

class TContext3D;
class TControl3D;
class TObjectKind;
class TQzControl3D;
struct TCabinetLines;
struct TMoveAndRotate;

class TElementContainers {
public:
    // Kind: the kind whose objects these are (its lookup and its Place); not owned.
    TElementContainers(TObjectKind& Kind, const TKindServices& Services) : kind_(Kind), svc_(Services) {}

    // What Sender, an element's model, draws over its element: a cabinet's throw and coverage lines
    // (Lines; none in the mechanical view), and the selection box in the object's layer colour while the
    // object is selected.
    void Render(TControl3D* Sender, TContext3D& Context, const TCabinetLines& Lines) const;
    // Magnetic snapping: Visit(model, model) for the model of each cabinet of every object of the kind
    // that is not selected (the selection is what moves), until Visit returns false.
    void ForEachSnapCandidate(const std::function<bool(TControl3D*, TControl3D*)>& Visit) const;
    // The container stands and turns as the object does.
    static void Place(TQzControl3D& Obj);
    // Its cabinets' models take the material of an active or a switched-off cabinet.
    void Appearance(TQzControl3D& Obj) const;
    // The position as the panel shows it and reads it back; the container placed again (the kind's
    // Place) and the panel refilled, as after MoveBy and MoveAndRotate.
    void WriteBack(TQzControl3D& Obj) const;
    // The position WriteBack would write now.
    std::optional<TPoint3D> DropPlace(const TQzControl3D& Obj) const;
    // The object's bounds where its container draws it: Elements (the box of its elements, which stay
    // where the object stands) moved as far as a drag, a paste or an Alt-drag has taken the container
    // from the object's place. Until the drop writes the place back the container is the one that
    // moves, and the selection's bounds must follow what the user sees under the pointer.
    static TBoundingBox DrawnBounds(const TQzControl3D& Obj, const TBoundingBox& Elements);
    void MoveBy(TQzControl3D& Obj, const TPoint3D& D) const;
    void MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) const;

private:
    // Visit for each cabinet model of Obj; false when Visit ended the search.
    bool visitCabinetModels(const TQzControl3D& Obj,
                            const std::function<bool(TControl3D*, TControl3D*)>& Visit) const;

    TObjectKind& kind_;
    TKindServices svc_;
};

} // namespace vendrel
