#include "editor/input/mouse_routing.h"

#include "acoustics/project.h"
#include "editor/editor.h"

#include <cmath>

namespace vendrel {

namespace {

// The object the scene menu acts on: the object in edition of the first kind that asks for it, if any.
TObject* sceneMenuTarget(const TKindRegistry& Kinds) {
    for (const TObjectKind* kind : Kinds.All()) {
        if (kind->SceneMenuActsOnCurrent && kind->State.Current != nullptr) {
            return kind->State.Current;
        }
    }
    return nullptr;
}

} // namespace

TMouseRouting::TMouseRouting(TEditor& Editor) : ed_(Editor) {}

void TMouseRouting::BindEvents() {
    TEditorScene& sc = ed_.Scene;
    TViewport3D& v = *sc.Viewport3D1;
    v.OnViewportMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, float x, float y) {
        ViewportMouseDown(s, b, sh, x, y);
    };
    v.OnViewportMouseMove = [this](TObject* s, TShiftState sh, float x, float y) {
        ViewportMouseMove(s, sh, x, y);
    };
    v.OnViewportMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, float x, float y) {
        ViewportMouseUp(s, b, sh, x, y);
    };
    v.OnViewportMouseWheel = [this](TObject*, TShiftState sh, int delta, bool& handled) {
        ed_.Views.ViewportMouseWheel(nullptr, sh, delta);
        handled = true;
    };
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
    sc.LayoutAxis3D->OnRender = [this](TControl3D* s, TContext3D& c) { ed_.Grid.LayoutAxis3DRender(s, c); };
    sc.LayoutDraw3D->OnRender = [this](TControl3D* s, TContext3D& c) { ed_.Grid.LayoutDraw3DRender(s, c); };
}

// ---------------------------------------------------------------------------------------------------
// Viewport events

void TMouseRouting::ViewportMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, float X,
                                      float Y) {
    TEditorState& st = ed_.State;
    ed_.Views.SetPressPoint({X, Y});
    ed_.Selection.HighLightOFF();
    if (st.IsPasting) {
        return;
    }
    st.AddingOneObjToSel = false;
    ed_.ObjectMouse.SetClicked(nullptr);
    if (Button == TMouseButton::mbLeft && !Shift.Shift && !Shift.Ctrl &&
        ed_.Views.LeftMouseMode() != TLeftMouseMode::lmmCamRotation &&
        ed_.Views.LeftMouseMode() != TLeftMouseMode::lmmCamPan && !ed_.Adding.IsInsertigInViewPort3D()) {
        ed_.Selection.UnSelectAllObjects();
    }
    if (Button == TMouseButton::mbMiddle) {
        ed_.SetViewCursor(ed_.Project.ViewType() == TViewType::qzaThreeDView && !Shift.Shift ? 3 : 4);
    }
    if (ed_.Selection.IfSelectingArea(Sender, Shift, X, Y)) {
        return;
    }
    if (Button == TMouseButton::mbRight) {
        if (ed_.Adding.IsInsertigInViewPort3D()) {
            ed_.Adding.EndInsertionInViewPort3D();
        } else if (ed_.View != nullptr) {
            ed_.View->PopupGlobalMenu(sceneMenuTarget(ed_.Kinds));
        }
    }
    ed_.Repaint();
}

void TMouseRouting::ViewportMouseMove(TObject* Sender, TShiftState Shift, float X, float Y) {
    ed_.Selection.SelectAreaOnMouseMove(Sender, Shift, X, Y);
    if (ed_.Adding.IsInsertigInViewPort3D()) {
        ed_.SetViewCursor(2);
    }
    ed_.Views.CameraOnMouseMove(Sender, Shift, X, Y);
    if (ed_.Views.LeftMouseMode() == TLeftMouseMode::lmmDefault && !Shift.Middle) {
        ed_.SetViewCursor(crDefault);
    }
}

void TMouseRouting::ViewportMouseUp(TObject*, TMouseButton, TShiftState Shift, float, float) {
    TEditorState& st = ed_.State;
    // A paste or an Alt-drag ends with the release, wherever it happens.
    ed_.Duplication.EndAltDragDuplicate();
    if (ed_.Views.LeftMouseMode() == TLeftMouseMode::lmmRuler) {
        ed_.Scene.RulerCube->SetVisible(false);
        ed_.Scene.LayoutDraw3D->Repaint();
        ed_.HitTests.SetObjectsAutoCapture(true);
    }
    ed_.Selection.EndSelectingArea();
    ed_.SetViewCursor(ed_.Adding.IsInsertigInViewPort3D() ? 2 : crDefault);
    if (Shift.Ctrl && st.AddingOneObjToSel) {
        ed_.Selection.UpdateLastSelection();
    } else {
        ed_.Selection.UpdateAllSelection();
    }
    ed_.Repaint();
}

// ---------------------------------------------------------------------------------------------------
// Input planes

void TMouseRouting::InputMouseDown(TControl3D* Sender, TMouseButton Button, TShiftState Shift, float X,
                                   float Y, const TPoint3D& RayPos, const TPoint3D& RayDir) {
    TAddObjects& add = ed_.Adding;
    const TPoint3D pos = Sender->LocalToAbsolute3D(RayPos);
    const TPoint3D dir = Sender->LocalToAbsoluteDirection(RayDir);
    TMagneticHit hit;
    if (ed_.ObjectMouse.MagneticSnap(pos, dir, hit)) {
        // A press through an object is a press on that object for the insertion.
        add.InsertingOnMouseDown(hit.Object, Shift, hit.RayPos, hit.RayDir, true);
        ViewportMouseDown(hit.Object, Button, Shift, X, Y);
        return;
    }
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
    TAddObjects& add = ed_.Adding;
    const TPoint3D pos = Sender->LocalToAbsolute3D(RayPos);
    const TPoint3D dir = Sender->LocalToAbsoluteDirection(RayDir);
    TMagneticHit hit;
    TControl3D* target = Sender;
    TPoint3D targetPos = RayPos;
    TPoint3D targetDir = RayDir;
    if (ed_.ObjectMouse.MagneticSnap(pos, dir, hit)) {
        target = hit.Object;
        targetPos = hit.RayPos;
        targetDir = hit.RayDir;
    }
    add.InsertingOnMouseMove(target, Shift, targetPos, targetDir);
    if (ed_.ObjectMouse.PasteOnMouseMove) {
        ed_.ObjectMouse.PasteOnMouseMove(Sender, Shift, X, Y, RayPos, RayDir);
    }
    ViewportMouseMove(target, Shift, X, Y);
}

void TMouseRouting::InputMouseUp(TControl3D* Sender, TMouseButton Button, TShiftState Shift, float X,
                                 float Y) {
    ViewportMouseUp(Sender, Button, Shift, X, Y);
}

void TMouseRouting::InputMouseWheel(TControl3D*, TShiftState Shift, int WheelDelta) {
    ed_.Views.ViewportMouseWheel(nullptr, Shift, WheelDelta);
}

void TMouseRouting::InputRender(TControl3D* Sender, TContext3D& Context) {
    DrawInputPlaneOverlay(Sender, Context);
}

void TMouseRouting::DrawInputPlaneOverlay(TControl3D*, TContext3D& Context) {
    ed_.Adding.RenderOnInputPlane(Context);
}

} // namespace vendrel
