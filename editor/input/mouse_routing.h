#pragma once
// Mouse routing.
//
// Mouse events reach the editor on the viewport itself (empty background), on one of the three
// invisible input planes that lie behind everything (views/input_planes.h), and on the 3D objects of
// scene objects. This family routes the viewport's and the planes' presses, moves and releases to the
// editor's modes and to the insertion tool, sets the cursor of the view, and lets the pending insertion
// draw on the input plane (a surface drawn point by point).

#include "platform/core/geometry3d.h"
#include "platform/core/input.h"

namespace vendrel {

class TAcousticProject;
class TAddObjects;
class TDuplication;
class TEditorScene;
class TGesture;
class TGridAxes;
class TKindRegistry;
class TMoving;
class TObject;
class TObjectMouse;
class TControl3D;
class TContext3D;
class TAxis3D;
class TSelection;
class TViewCursor;
class TViewsCameras;

struct TMouseRoutingDeps {
    TAcousticProject& Project;
    TKindRegistry& Kinds;
    TSelection& Selection;
    TAddObjects& Insertion;
    TObjectMouse& ObjectMouse; // the object pressed last, the end of a press, the scene menu
    TMoving& Moving;           // the magnetic snap
    TDuplication& Duplication; // a paste follows the mouse
    TGesture& Gesture;         // takes every press in the view while copies are being placed
    TViewsCameras& Views;
    TGridAxes& Grid; // the layout axes' drawing
    TViewCursor& Cursor;
    TEditorScene& Scene;
};

class TMouseRouting {
public:
    explicit TMouseRouting(const TMouseRoutingDeps& Deps);

    // Binds the mouse and render events of the viewport and the three input planes; every press in the
    // view goes to the gesture under way first.
    void BindEvents();

    // Routing of the viewport's own events.
    void ViewportMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, float X, float Y);
    void ViewportMouseMove(TObject* Sender, TShiftState Shift, float X, float Y);
    void ViewportMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, float X, float Y);

    // Events of the input planes; rays in the plane's coordinates.
    void InputMouseDown(TControl3D* Sender, TMouseButton Button, TShiftState Shift, float X, float Y,
                        const TPoint3D& RayPos, const TPoint3D& RayDir);
    void InputMouseMove(TControl3D* Sender, TShiftState Shift, float X, float Y, const TPoint3D& RayPos,
                        const TPoint3D& RayDir);
    void InputMouseUp(TControl3D* Sender, TMouseButton Button, TShiftState Shift, float X, float Y);
    void InputMouseWheel(TControl3D* Sender, TShiftState Shift, int WheelDelta);
    void InputRender(TControl3D* Sender, TContext3D& Context);
    // Draws what the pending insertion has gathered (the outline of a surface drawn point by point).
    void DrawInputPlaneOverlay(TControl3D* Sender, TContext3D& Context);

private:
    TMouseRoutingDeps d_;
};

} // namespace vendrel
