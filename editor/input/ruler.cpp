/*
 * Measures the distance between two points picked on scene objects. A press fixes the first point
 * and each later move sets the second; both are kept in the grid's ruler marks, from which the
 * white bar is placed and the read-out texts are made. The button's click enters the ruler mode
 * and clears the marks, and the press handler does nothing outside that mode. The read-out appears
 * only when a first point is set and a move has followed.
 */
#include "editor/input/ruler.h"

#include "editor/editor.h"
#include "platform/core/material.h"

namespace vendrel {

// The callbacks capture this, so the ruler must stay at its address for as long as the button or
// the object mouse handler can call them.
TRuler::TRuler(TEditor& Editor) : ed_(Editor) {
    TCube& bar = *ed_.Scene.RulerCube;
    auto* white = new TColorMaterialSource(&bar);
    white->SetColor(TAlphaColors::White);
    bar.SetMaterialSource(white);
    TViewsCameras& v = ed_.Views;
    v.RulerB.Hint = "Ruler";
    v.RulerB.Checkable = true;
    v.RulerB.OnExecute = [this] { RulerBClick(); };
    ed_.ObjectMouse.RulerOnMouseDown = [this](TControl3D* Sender, TShiftState Shift, float X, float Y,
                                              const TPoint3D& RayPos, const TPoint3D& RayDir) {
        return RulerOnMouseDown(Sender, Shift, X, Y, RayPos, RayDir);
    };
    ed_.ObjectMouse.RulerOnMouseMove = [this](TControl3D* Sender, TShiftState Shift, float X, float Y,
                                              const TPoint3D& RayPos, const TPoint3D& RayDir) {
        RulerOnMouseMove(Sender, Shift, X, Y, RayPos, RayDir);
    };
}

void TRuler::RulerBClick() {
    TRulerDrawing& marks = ed_.Grid.RulerBar();
    TViewsCameras& v = ed_.Views;
    ed_.Views.SetLeftMouseMode(TLeftMouseMode::lmmRuler);
    v.DefaultMouseB.SetChecked(false);
    v.CamRotB.SetChecked(false);
    v.CamPanB.SetChecked(false);
    v.RulerB.SetChecked(true);
    // Both flags must fall: the read-out needs both, so an earlier measurement does not show up
    // again before a new press and move.
    marks.IsRulerPoint1Set = false;
    marks.ShowRulerInfo = false;
    if (ed_.Adding.IsInsertigInViewPort3D()) {
        ed_.Adding.EndInsertionInViewPort3D();
    }
    ed_.HitTests.SetObjectsHitTest(true);
    ed_.HitTests.SetInputPlanesHitTest(false);
    ed_.Repaint();
}

// Asks each kind that is measured from its position whether Sender is one of its drawn objects,
// and takes the first match. Null means the spot hit by the ray counts instead.
TQzControl3D* TRuler::measuredAtPosition(const TControl3D* Sender) const {
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        if (kind->RulerAtPosition) {
            if (TQzControl3D* obj = kind->ObjectOf3D(Sender)) {
                return obj;
            }
        }
    }
    return nullptr;
}

bool TRuler::pointOn(TControl3D* Sender, const TPoint3D& RayPos, const TPoint3D& RayDir,
                     TPoint3D& Point) const {
    if (Sender == nullptr) {
        return false;
    }
    // The position wins over the ray, so a marker gives the same point wherever on it the mouse
    // is.
    if (const TQzControl3D* obj = measuredAtPosition(Sender)) {
        Point = obj->Position();
        return true;
    }
    return Sender->RayCastIntersect(RayPos, RayDir, Point);
}

bool TRuler::RulerOnMouseDown(TControl3D* Sender, TShiftState Shift, float X, float Y, const TPoint3D& RayPos,
                              const TPoint3D& RayDir) {
    TRulerDrawing& marks = ed_.Grid.RulerBar();
    // False leaves the press to whatever else handles presses on objects.
    if (ed_.Views.LeftMouseMode() != TLeftMouseMode::lmmRuler || !Shift.Left) {
        return false;
    }
    ed_.Adding.EndInsertionInViewPort3D();
    point1_2D_ = {X + 2, Y + 2};
    if (measuredAtPosition(Sender) == nullptr) {
        // The following moves reach the object under the mouse, not the one pressed.
        ed_.HitTests.SetObjectsAutoCapture(false);
    }
    TPoint3D first;
    if (!pointOn(Sender, RayPos, RayDir, first)) {
        // A ray that grazes the object's edge: the press is the ruler's, the first point stays unset.
        return true;
    }
    marks.RulerPoint1_3D = first;
    // The second point starts on the first, so the distance is zero until a move reaches an
    // object.
    marks.RulerPointMove_3D = first;
    marks.IsRulerPoint1Set = true;
    ed_.Repaint();
    return true;
}

void TRuler::RulerOnMouseMove(TControl3D* Sender, TShiftState, float X, float Y, const TPoint3D& RayPos,
                              const TPoint3D& RayDir) {
    TRulerDrawing& marks = ed_.Grid.RulerBar();
    TCube& bar = *ed_.Scene.RulerCube;
    // The mode can be left while the bar is drawn; the next move over an object then hides it.
    if (ed_.Views.LeftMouseMode() != TLeftMouseMode::lmmRuler) {
        bar.SetVisible(false);
        return;
    }
    pointMove_2D_ = {X + 2, Y + 2};
    TPoint3D p;
    // On a miss the last measured point stays, while the read-out still follows the mouse.
    if (pointOn(Sender, RayPos, RayDir, p)) {
        marks.RulerPointMove_3D = p;
    }
    if (marks.IsRulerPoint1Set) {
        marks.ShowRulerInfo = true;
        // On the first point itself there is no direction: no bar, and the read-out gives zeros.
        const TRulerBar b = RulerBarBetween(marks.RulerPoint1_3D, marks.RulerPointMove_3D);
        bar.SetVisible(b.Visible);
        if (b.Visible) {
            bar.SetWidth(b.Width);
            bar.SetPosition(b.Position);
            bar.SetRotationCenter(b.RotationCenter);
            bar.SetRotationAngle(b.RotationAngle);
        }
    }
    ed_.Repaint();
}

TRuler::TReadOut TRuler::ReadOut() const {
    const TRulerDrawing& marks = ed_.Grid.RulerBar();
    const TEditorState& st = ed_.State;
    TReadOut r;
    // An insertion by two points shares these marks and this read-out, so it passes without the
    // ruler mode.
    if ((ed_.Views.LeftMouseMode() != TLeftMouseMode::lmmRuler && !ed_.Adding.IsTwoPointInsertion) ||
        !marks.IsRulerPoint1Set || !marks.ShowRulerInfo) {
        return r;
    }
    r.Visible = true;
    r.X = pointMove_2D_.X;
    r.Y = pointMove_2D_.Y;
    r.Texts = RulerTexts(marks.RulerPoint1_3D, marks.RulerPointMove_3D, st.Units.LengthUnits,
                         st.Units.LengthUnitText, st.FormatSettings);
    return r;
}

} // namespace vendrel
