#pragma once
// The one mouse handler of placed objects: press, move, release and render of every drawn object, for
// every kind. The steps are written once; where kinds differ the handler asks the object's kind (its
// rows and hooks, see object_kind.h).
//
// Pressing an object selects it: alone (a plain press), toggled (Ctrl), added (Ctrl with the right
// button), or left as it is when it is already part of the selection (it moves to the end of the
// list); Alt with the left button arms a duplication; the right button opens the scene menu for it. A
// press with Ctrl and Shift outside the 3D view begins a band instead, which decides the selection at
// its release (drawn shorter than the drag distance, it was a Ctrl click on the object).
// While an insertion by mouse waits, presses and moves over objects reach the insertion handlers with
// the object under the mouse. A move with Shift and the left button held over a selected object drags
// the selection (the drag engine, moving.h); the release writes the new positions back. A press whose
// pointer stays within the platform's drag distance is a click: it neither copies nor moves anything.
// Releases end the press (EndPress), as the viewport's own releases do. Each render draws the kind's
// overlays.
//
// While a paste or an Alt-drag places its copies no press reaches the handler: the gesture takes it
// first (objects/gesture.h).
//
// Locks are not looked at by presses: locked objects are selected like the others; drags leave them.

#include "editor/base/events.h"
#include "editor/base/view_connection.h"
#include "editor/objects/moving.h"
#include "platform/core/geometry3d.h"
#include "platform/core/input.h"
#include "platform/core/planar.h"

namespace vendrel {

class TAddObjects;
class TDuplication;
class TEditorScene;
class THitTests;
class TMoving;
class TObject;
class TObjectKind;
class TQzControl3D;
class TControl3D;
class TContext3D;
class TSelection;
class TViewCursor;
class TViewsCameras;
struct TEditorEvents;
struct TEditorState;

// The scene's context menu, opened at the mouse; Target is what its commands act on (may be null). A
// window without it ignores it.
class IScenePopupView {
public:
    virtual ~IScenePopupView() = default;
    virtual void PopupGlobalMenu(TObject* /*Target*/) {}
};

// A tool that takes presses and moves on objects before the selection does (the distance ruler).
class IPressTool {
public:
    virtual ~IPressTool() = default;
    // True when the tool took the press: the press handler ends there.
    virtual bool MouseDown(TControl3D* /*Sender*/, TShiftState /*Shift*/, float /*X*/, float /*Y*/,
                           const TPoint3D& /*RayPos*/, const TPoint3D& /*RayDir*/) {
        return false;
    }
    virtual void MouseMove(TControl3D* /*Sender*/, TShiftState /*Shift*/, float /*X*/, float /*Y*/,
                           const TPoint3D& /*RayPos*/, const TPoint3D& /*RayDir*/) {}
};

struct TObjectMouseDeps {
    TEditorEvents& Events; // MemoryChanged after an insertion on an object
    TEditorState& State;   // the pasting guard, the press point, the mouse tool
    TSelection& Selection;
    TMoving& Moving;           // the drag engine
    TAddObjects& Insertion;    // presses and moves of a pending insertion
    TDuplication& Duplication; // the Alt-drag and the paste follow the mouse; the release ends them
    TViewsCameras& Views;      // the cursor over objects, the camera drag, the rotation centre
    THitTests& HitTests;
    TViewCursor& Cursor;
    TEditorScene& Scene;
};

class TObjectMouse : public IPressedObject {
public:
    explicit TObjectMouse(const TObjectMouseDeps& Deps);

    // The scene menu (the viewport's own right presses open it too) and the press tool.
    TViewSlot<IScenePopupView> Popup;
    TViewSlot<IPressTool> PressTool;

    // The object pressed last (each kind keeps its own clicked flag and counters); null for none.
    TObject* Clicked() const override { return clicked_; }
    void SetClicked(TObject* Obj) override { clicked_ = Obj; }
    // The last press added one object to the selection (a Ctrl release then updates only its entry).
    bool AddedOneToSelection() const { return addedOne_; }
    void SetAddedOneToSelection(bool Value) { addedOne_ = Value; }

    // The drawn object's press, move, release, leave and render events reach the handlers below for
    // the kind (hit testing and mouse capture are the builder's).
    void Bind(TControl3D& Drawn, TObjectKind& Kind);

    void ObjectMouseDown(TObjectKind& Kind, TControl3D* Sender, TMouseButton Button, TShiftState Shift,
                         float X, float Y, const TPoint3D& RayPos, const TPoint3D& RayDir);
    void ObjectMouseMove(TObjectKind& Kind, TControl3D* Sender, TShiftState Shift, float X, float Y,
                         const TPoint3D& RayPos, const TPoint3D& RayDir);
    void ObjectMouseUp(TObjectKind& Kind, TControl3D* Sender, TMouseButton Button, TShiftState Shift, float X,
                       float Y);
    void ObjectRender(TObjectKind& Kind, TControl3D* Sender, TContext3D& Context);
    // The end of every press, on an object or on the viewport: a paste or an Alt-drag ends, the ruler's
    // bar is hidden, the area selection ends, the cursor follows the pending insertion and the selection
    // is updated (only its last entry after a Ctrl press that added one object and drew no band).
    void EndPress(TShiftState Shift);

    // Edge of the rotation-point marker.
    TPoint3D RotationPointSize{0.1f, 0.1f, 0.1f};
    // Length of the coverage lines, metres (the preferences' "Coverage Lines Length").
    float CoverageLinesLength = 10.0f;

private:
    // Whether the pointer of the press under way has gone the platform's drag distance from the press
    // point (then it stays a drag until the release).
    bool pastDragDistance(float X, float Y);
    // The object (of Kind) leaves the selection when it is selected, else joins it; true when it joined.
    bool toggle(TObjectKind& Kind, TQzControl3D& Obj);

    TObjectMouseDeps d_;
    TObject* clicked_ = nullptr;
    bool addedOne_ = false;
    TPointF pressAt_;
    bool dragging_ = false;
    // The object a band was begun on, and its kind, until the release.
    TQzControl3D* bandOn_ = nullptr;
    TObjectKind* bandKind_ = nullptr;
    TSubscription removing_;
};

} // namespace vendrel
