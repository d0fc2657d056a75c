#include "editor/objects/object_mouse.h"

#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/objects/adding.h"
#include "editor/objects/duplication.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/moving.h"
#include "editor/objects/selection.h"
#include "editor/views/editor_scene.h"
#include "editor/views/hit_tests.h"
#include "editor/views/view_cursor.h"
#include "editor/views/views_cameras.h"
#include "platform/core/cursor_service.h"
#include "scene/scene_object.h"

#include <cmath>
#include <optional>

namespace vendrel {

TObjectMouse::TObjectMouse(const TObjectMouseDeps& Deps) : d_(Deps) {
    removing_ =
        d_.Events.ObjectRemoving.Subscribe(TRemovingOrder::Clicked, [this](const TObjectKind*, TObject& Obj) {
            if (clicked_ == &Obj) {
                clicked_ = nullptr;
            }
            if (bandOn_ == &Obj) {
                bandOn_ = nullptr;
            }
        });
}

void TObjectMouse::Bind(TControl3D& Drawn, TObjectKind& Kind) {
    TObjectKind* kind = &Kind;
    Drawn.OnMouseDown = [this, kind](TControl3D* s, TMouseButton b, TShiftState sh, float x, float y,
                                     const TPoint3D& p,
                                     const TPoint3D& d) { ObjectMouseDown(*kind, s, b, sh, x, y, p, d); };
    Drawn.OnMouseMove = [this, kind](TControl3D* s, TShiftState sh, float x, float y, const TPoint3D& p,
                                     const TPoint3D& d) { ObjectMouseMove(*kind, s, sh, x, y, p, d); };
    Drawn.OnMouseLeave = [](TControl3D*) {};
    Drawn.OnMouseUp = [this, kind](TControl3D* s, TMouseButton b, TShiftState sh, float x, float y,
                                   const TPoint3D&,
                                   const TPoint3D&) { ObjectMouseUp(*kind, s, b, sh, x, y); };
    Drawn.OnRender = [this, kind](TControl3D* s, TContext3D& c) { ObjectRender(*kind, s, c); };
}

// ---------------------------------------------------------------------------------------------------
// Press

void TObjectMouse::ObjectMouseDown(TObjectKind& Kind, TControl3D* Sender, TMouseButton Button,
                                   TShiftState Shift, float X, float Y, const TPoint3D& RayPos,
                                   const TPoint3D& RayDir) {
    TSelection& sel = d_.Selection;
    const TMouseRows& rows = Kind.Mouse;
    sel.HighLightOFF();
    if (PressTool->MouseDown(Sender, Shift, X, Y, RayPos, RayDir)) {
        return;
    }
    d_.Views.SetPressPoint({X, Y});
    pressAt_ = {X, Y};
    dragging_ = false;
    addedOne_ = false;
    TQzControl3D* obj = Kind.ObjectOf3D(Sender);
    if (obj == nullptr) {
        return;
    }
    if (rows.ClickedOnEveryPress) {
        Kind.State.Clicked = true;
    }
    const auto append = [&] {
        Kind.SetSelected(*obj, true);
        d_.Selection.Select(obj);
        sel.UpdateLastSelection();
        addedOne_ = true;
    };
    // Where the press meets the object (scene coordinates): the point a drag from here holds under the
    // pointer.
    std::optional<TPoint3D> grabbed;
    if (TPoint3D hit; Sender->RayCastIntersect(RayPos, RayDir, hit)) {
        grabbed = hit;
    }
    // A press that starts a band selects nothing itself, and moves no tracking camera: the band takes
    // what it covers at its release, or, drawn shorter than the drag distance, the press was a click that
    // toggles the object as Ctrl does (EndPress).
    if (Button == TMouseButton::mbLeft && !Shift.Alt && sel.WouldSelectArea(Shift)) {
        clicked_ = obj;
        bandOn_ = obj;
        bandKind_ = &Kind;
        sel.IfSelectingArea(Sender, Shift, X, Y);
        return;
    }
    if (Button == TMouseButton::mbLeft && Shift.Alt) {
        // Arms a duplication: the other selected objects stay selected; the first move copies. The copy
        // of the pressed object is held under the pointer where the press met it.
        Kind.State.Clicked = true;
        clicked_ = obj;
        d_.Duplication.ArmAltDrag({X, Y}, grabbed);
        if (!obj->IsObjectSelected()) {
            append();
        }
        return;
    }
    Kind.BeforeButtonStep(*obj);

    const bool right = Button == TMouseButton::mbRight;
    const auto popup = [&] {
        if (right) {
            Popup->PopupGlobalMenu(obj);
        }
    };
    // The press's ray was taken before the press selected: a camera that tracks the selection may have
    // moved since. The drag starts from the ray under the mouse as the camera now stands, the ray every
    // move of the drag comes with.
    const auto startDrag = [&] {
        d_.Scene.Repaint();
        TVector3D rayPos;
        TVector3D rayDir;
        d_.Scene.Viewport3D1->Pick(X, Y, rayPos, rayDir);
        d_.Moving.SetPressRay(rayPos, rayDir);
        d_.Moving.BeginDragSelection(d_.Moving.PressRayPos(), d_.Moving.PressRayDir(), grabbed);
    };
    if ((Button == TMouseButton::mbLeft || right) && !Kind.SelectionStepBlocked()) {
        clicked_ = obj;
        if (rows.SetsRotationCenter) {
            d_.Views.SetRotationCenter();
        }
        if (Shift.Ctrl) {
            if (!right) {
                addedOne_ = toggle(Kind, *obj);
            } else if (!obj->IsObjectSelected()) {
                append();
            }
        } else if (!Shift.Shift || !obj->IsObjectSelected()) {
            // A plain press on a selected object keeps the others and moves it to the end of the list.
            if (obj->IsObjectSelected()) {
                d_.Selection.Deselect(obj);
                Kind.Reselected(*obj);
            } else {
                sel.UnSelectAllObjects();
            }
            Kind.SetSelected(*obj, true);
            d_.Selection.Select(obj);
            sel.UpdateLastSelection();
        }
        if (rows.Insertion == TInsertionStep::InSelectionStep) {
            d_.Insertion.InsertingOnMouseDown(Sender, Shift, RayPos, RayDir, false);
        }
        if (!rows.DragStartOnEveryButton) {
            startDrag();
            Kind.State.Clicked = true;
        }
        if (rows.Popup == TPopupStep::InSelectionStep) {
            popup();
        }
    }
    if (rows.DragStartOnEveryButton) {
        startDrag();
    }
    if (rows.Popup == TPopupStep::BeforeInsertion) {
        popup();
    }
    if (rows.Insertion == TInsertionStep::AfterPopup) {
        d_.Insertion.InsertingOnMouseDown(Sender, Shift, RayPos, RayDir, true);
        d_.Events.MemoryChanged.Raise();
    }
    if (rows.Popup == TPopupStep::BeforeAreaSelection) {
        popup();
    }
    const bool area = sel.IfSelectingArea(Sender, Shift, X, Y);
    if (rows.Popup == TPopupStep::AfterAreaSelection && !area) {
        popup();
    }
}

// ---------------------------------------------------------------------------------------------------
// Move

void TObjectMouse::ObjectMouseMove(TObjectKind& Kind, TControl3D* Sender, TShiftState Shift, float X, float Y,
                                   const TPoint3D& RayPos, const TPoint3D& RayDir) {
    d_.Views.UpdateObjectCursor(Sender, Shift);
    d_.Views.CameraOnMouseMove(Sender, Shift, X, Y);
    PressTool->MouseMove(Sender, Shift, X, Y, RayPos, RayDir);
    d_.Selection.SelectAreaOnMouseMove(Sender, Shift, X, Y);
    if (Kind.Mouse.InsertionOnMove) {
        d_.Insertion.InsertingOnMouseMove(Sender, Shift, RayPos, RayDir);
    }
    d_.Duplication.PasteOnMouseMove(Sender, Shift, X, Y, RayPos, RayDir);
    // Out of the view (the button held, the view keeps the mouse) the pointer is over nothing the view
    // shows: a drag's objects and an Alt-drag's copies stay where the view last drew them, and the
    // release puts them down there.
    if (!d_.Scene.Viewport3D1->ShowsPoint(X, Y)) {
        return;
    }
    // Until the pointer has gone the drag distance the press is a click: no copies, nothing moved.
    if (!pastDragDistance(X, Y)) {
        return;
    }
    d_.Duplication.AltDragDuplicate(Sender, Shift, X, Y, RayPos, RayDir);
    d_.Moving.DragSelection(clicked_, Shift, Sender->LocalToAbsolute3D(RayPos),
                            Sender->LocalToAbsoluteDirection(RayDir));
}

bool TObjectMouse::pastDragDistance(float X, float Y) {
    if (!dragging_) {
        dragging_ = std::fabs(X - pressAt_.X) + std::fabs(Y - pressAt_.Y) >= d_.Views.DragDistance();
    }
    return dragging_;
}

// ---------------------------------------------------------------------------------------------------
// Release and render

void TObjectMouse::ObjectMouseUp(TObjectKind& Kind, TControl3D* Sender, TMouseButton, TShiftState Shift,
                                 float, float) {
    TEditorState& st = d_.State;
    TQzControl3D* obj =
        Kind.Mouse.ReleaseOnPressedObject ? dynamic_cast<TQzControl3D*>(clicked_) : Kind.ObjectOf3D(Sender);
    if (obj == nullptr && Kind.Mouse.ReleaseNeedsObject) {
        return;
    }
    Kind.Released(obj);
    // A paste or an Alt-drag writes its copies back when the release routing ends it.
    if (!st.IsPasting && !d_.Duplication.AltDragUnderWay()) {
        d_.Moving.UpdateFramesAfterMove(obj != nullptr && Kind.IsMoving(*obj));
    }
    Kind.State.Clicked = false;
    if (obj != nullptr) {
        Kind.SetMoving(*obj, false);
    }
    d_.Moving.EndDrag();
    EndPress(Shift);
    if (Kind.Mouse.RepaintAfterRelease) {
        d_.Scene.Repaint();
    }
}

bool TObjectMouse::toggle(TObjectKind& Kind, TQzControl3D& Obj) {
    if (Obj.IsObjectSelected()) {
        Kind.SetSelected(Obj, false);
        d_.Selection.Deselect(&Obj);
        return false;
    }
    Kind.SetSelected(Obj, true);
    d_.Selection.Select(&Obj);
    d_.Selection.UpdateLastSelection();
    return true;
}

void TObjectMouse::EndPress(TShiftState Shift) {
    dragging_ = false;
    // A paste or an Alt-drag ends with the release, wherever it happens; so does any drag.
    d_.Duplication.EndAltDragDuplicate();
    d_.Moving.EndDrag();
    if (d_.Views.LeftMouseMode() == TLeftMouseMode::lmmRuler) {
        d_.Scene.RulerCube->SetVisible(false);
        d_.Scene.LayoutDraw3D->Repaint();
        d_.HitTests.SetObjectsAutoCapture(true);
    }
    // A band takes and drops objects anywhere in the list: the whole selection is shown anew. A band
    // shorter than the drag distance begun on an object was a click on it, with Ctrl.
    const bool band = d_.Views.LeftMouseMode() == TLeftMouseMode::lmmSelectArea;
    if (!d_.Selection.EndSelectingArea() && band && bandOn_ != nullptr && bandKind_ != nullptr) {
        toggle(*bandKind_, *bandOn_);
    }
    bandOn_ = nullptr;
    bandKind_ = nullptr;
    d_.Cursor.Set(d_.Insertion.IsInsertigInViewPort3D() ? 2 : crDefault);
    if (Shift.Ctrl && addedOne_ && !band) {
        d_.Selection.UpdateLastSelection();
    } else {
        d_.Selection.UpdateAllSelection();
    }
    d_.Scene.Repaint();
}

void TObjectMouse::ObjectRender(TObjectKind& Kind, TControl3D* Sender, TContext3D& Context) {
    Kind.Render(Sender, Context);
}

} // namespace vendrel
