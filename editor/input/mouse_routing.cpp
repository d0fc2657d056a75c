/*
 * Connects the viewport's and input planes' mouse and render events to the editor's tools. A press
 * or move on an input plane arrives with a ray in that plane's coordinates; it is converted to
 * scene coordinates and offered to magnetic snapping, which may put an object in the plane's
 * place. The insertion tool then gets the event, and the viewport handlers, shared with events
 * that come straight from the viewport, deal with selection, camera, cursor and menu. BindEvents
 * has to run before any of this takes effect.
 */
#include "editor/input/mouse_routing.h"

#include "acoustics/project.h"
#include "editor/objects/adding.h"
#include "editor/objects/duplication.h"
#include "editor/objects/gesture.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/moving.h"
#include "editor/objects/object_mouse.h"
#include "editor/objects/selection.h"
#include "editor/views/editor_scene.h"
#include "editor/views/grid_axes.h"
#include "editor/views/view_cursor.h"
#include "editor/views/views_cameras.h"
#include "scene/scene_object.h"

#include <cmath>

namespace vendrel {

namespace {

// The object the scene menu acts on: the object in edition of the first kind that asks for it, if any.
TObject* sceneMenuTarget(const TKindRegistry& Kinds) {
    for (const TObjectKind* kind : Kinds.All()) {
        // A kind that asks for the menu but has no object in edition is passed over, so a later
        // kind can still supply the target.
        if (kind->SceneMenuActsOnCurrent && kind->State.Current != nullptr) {
            return kind->State.Current;
        }
    }
    return nullptr;
}

} // namespace

TMouseRouting::TMouseRouting(const TMouseRoutingDeps& Deps) : d_(Deps) {}

// The handlers capture this object, so it must live as long as the scene can still raise events.
// The scene's nodes must already exist, because their pointers are followed here.
void TMouseRouting::BindEvents() {
    TEditorScene& sc = d_.Scene;
    TViewport3D& v = *sc.Viewport3D1;
    v.OnPressTaken = [this](TMouseButton b, TShiftState, float, float) { return d_.Gesture.TakePress(b); };
    v.OnViewportMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, float x, float y) {
        ViewportMouseDown(s, b, sh, x, y);
    };
    v.OnViewportMouseMove = [this](TObject* s, TShiftState sh, float x, float y) {
        // A paste follows the mouse also where nothing is under it.
        d_.Duplication.PasteOnViewportMouseMove(x, y);
        ViewportMouseMove(s, sh, x, y);
    };
    v.OnViewportMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, float x, float y) {
        ViewportMouseUp(s, b, sh, x, y);
    };
    v.OnViewportMouseWheel = [this](TObject*, TShiftState sh, int delta, bool& handled) {
        d_.Views.ViewportMouseWheel(nullptr, sh, delta);
        handled = true;
    };
    // All three planes are bound whatever their visibility, so showing another plane needs no new
    // binding; the sender tells them apart.
    for (TAxis3D* plane : {sc.InputSide, sc.InputTop, sc.InputFront}) {
        plane->OnMouseDown = [this](TControl3D* s, TMouseButton b, TShiftState sh, float x, float y,
                                    const TPoint3D& p,
                                    const TPoint3D& d) { InputMouseDown(s, b, sh, x, y, p, d); };
        plane->OnMouseMove = [this](TControl3D* s, TShiftState sh, float x, float y, const TPoint3D& p,
                                    const TPoint3D& d) { InputMouseMove(s, sh, x, y, p, d); };
        plane->OnMouseUp = [this](TControl3D* s, TMouseButton b, TShiftState sh, float x, float y,
                                  const TPoint3D&, const TPoint3D&) { InputMouseUp(s, b, sh, x, y); };
        plane->OnMouseWheel = [this](TControl3D* s, TShiftState sh, int delta, bool& handled) {
            InputMouseWheel(s, sh, delta);
            handled = true;
        };
        plane->OnRender = [this](TControl3D* s, TContext3D& c) { InputRender(s, c); };
    }
    sc.LayoutAxis3D->OnRender = [this](TControl3D* s, TContext3D& c) { d_.Grid.LayoutAxis3DRender(s, c); };
    sc.LayoutDraw3D->OnRender = [this](TControl3D* s, TContext3D& c) { d_.Grid.LayoutDraw3DRender(s, c); };
}

// ---------------------------------------------------------------------------------------------------
// Viewport events

void TMouseRouting::ViewportMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, float X,
                                      float Y) {
    d_.Views.SetPressPoint({X, Y});
    d_.Selection.HighLightOFF();
    d_.ObjectMouse.SetAddedOneToSelection(false);
    d_.ObjectMouse.SetClicked(nullptr);
    // A plain left press starts a new selection. Shift or Ctrl, a camera rotation or pan mode, or
    // a pending insertion keeps the present one; the area and ruler modes do not.
    if (Button == TMouseButton::mbLeft && !Shift.Shift && !Shift.Ctrl &&
        d_.Views.LeftMouseMode() != TLeftMouseMode::lmmCamRotation &&
        d_.Views.LeftMouseMode() != TLeftMouseMode::lmmCamPan && !d_.Insertion.IsInsertigInViewPort3D()) {
        d_.Selection.UnSelectAllObjects();
    }
    if (Button == TMouseButton::mbMiddle) {
        // The && binds before the ?:, so 3 needs both the 3D view and no Shift; Shift, or any 2D
        // view, gives 4.
        d_.Cursor.Set(d_.Project.ViewType() == TViewType::qzaThreeDView && !Shift.Shift ? 3 : 4);
    }
    // When area selection takes the press, the right-button handling and the repaint below are
    // skipped, but the deselection above has already happened.
    if (d_.Selection.IfSelectingArea(Sender, Shift, X, Y)) {
        return;
    }
    if (Button == TMouseButton::mbRight) {
        // During an insertion the right button ends it and opens no menu.
        if (d_.Insertion.IsInsertigInViewPort3D()) {
            d_.Insertion.EndInsertionInViewPort3D();
        } else {
            d_.ObjectMouse.Popup->PopupGlobalMenu(sceneMenuTarget(d_.Kinds));
        }
    }
    d_.Scene.Repaint();
}

void TMouseRouting::ViewportMouseMove(TObject* Sender, TShiftState Shift, float X, float Y) {
    d_.Selection.SelectAreaOnMouseMove(Sender, Shift, X, Y);
    if (d_.Insertion.IsInsertigInViewPort3D()) {
        d_.Cursor.Set(2);
    }
    d_.Views.CameraOnMouseMove(Sender, Shift, X, Y);
    // While the middle button is held, the cursor chosen at the press is not reset here.
    if (d_.Views.LeftMouseMode() == TLeftMouseMode::lmmDefault && !Shift.Middle) {
        d_.Cursor.Set(crDefault);
    }
}

void TMouseRouting::ViewportMouseUp(TObject*, TMouseButton, TShiftState Shift, float, float) {
    d_.ObjectMouse.EndPress(Shift);
}

// ---------------------------------------------------------------------------------------------------
// Input planes

void TMouseRouting::InputMouseDown(TControl3D* Sender, TMouseButton Button, TShiftState Shift, float X,
                                   float Y, const TPoint3D& RayPos, const TPoint3D& RayDir) {
    TAddObjects& add = d_.Insertion;
    const TPoint3D pos = Sender->LocalToAbsolute3D(RayPos);
    // A direction is converted separately from a position because moving the plane must not alter
    // it: a plane shifted by 10 along X adds 10 to a position's X and nothing to a direction.
    const TPoint3D dir = Sender->LocalToAbsoluteDirection(RayDir);
    TMagneticHit hit;
    if (d_.Moving.MagneticSnap(pos, dir, hit)) {
        // A press through an object is a press on that object for the insertion.
        add.InsertingOnMouseDown(hit.Object, Shift, hit.RayPos, hit.RayDir, true);
        ViewportMouseDown(hit.Object, Button, Shift, X, Y);
        return;
    }
    // Asked once, before either handler runs, since they may change the answer; asking again could
    // deliver the press to the insertion twice or not at all. The order matters because
    // ViewportMouseDown checks whether an insertion is pending.
    const bool afterView = add.PressesAfterView();
    if (!afterView) {
        add.InsertingOnMouseDown(Sender, Shift, RayPos, RayDir, true);
    }
    ViewportMouseDown(Sender, Button, Shift, X, Y);
    if (afterView) {
        add.InsertingOnMouseDown(Sender, Shift, RayPos, RayDir, true);
    }
}

void TMouseRouting::InputMouseMove(TControl3D* Sender, TShiftState Shift, float X, float Y,
                                   const TPoint3D& RayPos, const TPoint3D& RayDir) {
    TAddObjects& add = d_.Insertion;
    const TPoint3D pos = Sender->LocalToAbsolute3D(RayPos);
    const TPoint3D dir = Sender->LocalToAbsoluteDirection(RayDir);
    TMagneticHit hit;
    TControl3D* target = Sender;
    TPoint3D targetPos = RayPos;
    TPoint3D targetDir = RayDir;
    // Control, position and direction are replaced together, so the insertion never gets one
    // control with another's ray.
    if (d_.Moving.MagneticSnap(pos, dir, hit)) {
        target = hit.Object;
        targetPos = hit.RayPos;
        targetDir = hit.RayDir;
    }
    add.InsertingOnMouseMove(target, Shift, targetPos, targetDir);
    // The paste gets the plane and its own ray even when the insertion has snapped to an object.
    d_.Duplication.PasteOnMouseMove(Sender, Shift, X, Y, RayPos, RayDir);
    // Called directly, not through the viewport's event, whose handler would move the paste a
    // second time.
    ViewportMouseMove(target, Shift, X, Y);
}

void TMouseRouting::InputMouseUp(TControl3D* Sender, TMouseButton Button, TShiftState Shift, float X,
                                 float Y) {
    ViewportMouseUp(Sender, Button, Shift, X, Y);
}

void TMouseRouting::InputMouseWheel(TControl3D*, TShiftState Shift, int WheelDelta) {
    d_.Views.ViewportMouseWheel(nullptr, Shift, WheelDelta);
}

void TMouseRouting::InputRender(TControl3D* Sender, TContext3D& Context) {
    DrawInputPlaneOverlay(Sender, Context);
}

// The sender is ignored, so whichever plane is rendered gets the same insertion drawing; the
// planes' own Render draws nothing.
void TMouseRouting::DrawInputPlaneOverlay(TControl3D*, TContext3D& Context) {
    d_.Insertion.RenderOnInputPlane(Context);
}

} // namespace vendrel
