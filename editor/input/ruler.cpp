#include "editor/input/ruler.h"

#include "editor/base/editor_state.h"
#include "editor/objects/adding.h"
#include "editor/objects/kind_registry.h"
#include "editor/views/editor_scene.h"
#include "editor/views/grid_axes.h"
#include "editor/views/hit_tests.h"
#include "editor/views/views_cameras.h"
#include "platform/core/material.h"
#include "scene/scene_object.h"

namespace vendrel {

TRuler::TRuler(const TRulerDeps& Deps) : d_(Deps) {
    TCube& bar = *d_.Scene.RulerCube;
    auto* white = new TColorMaterialSource(&bar);
    white->SetColor(TAlphaColors::White);
    bar.SetMaterialSource(white);
    TViewsCameras& v = d_.Views;
    v.RulerB.Hint = "Ruler";
    v.RulerB.Checkable = true;
    v.RulerB.OnExecute = [this] { RulerBClick(); };
    pressTool_ = TViewConnection<IPressTool>(d_.ObjectMouse.PressTool, *this);
}

void TRuler::RulerBClick() {
    TRulerDrawing& marks = d_.Grid.RulerBar();
    TViewsCameras& v = d_.Views;
    d_.Views.SetLeftMouseMode(TLeftMouseMode::lmmRuler);
    v.DefaultMouseB.SetChecked(false);
    v.CamRotB.SetChecked(false);
    v.CamPanB.SetChecked(false);
    v.RulerB.SetChecked(true);
    marks.IsRulerPoint1Set = false;
    marks.ShowRulerInfo = false;
    if (d_.Insertion.IsInsertigInViewPort3D()) {
        d_.Insertion.EndInsertionInViewPort3D();
    }
    d_.HitTests.SetObjectsHitTest(true);
    d_.HitTests.SetInputPlanesHitTest(false);
    d_.Scene.Repaint();
}

TQzControl3D* TRuler::measuredAtPosition(const TControl3D* Sender) const {
    for (const TObjectKind* kind : d_.Kinds.All()) {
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
    if (const TQzControl3D* obj = measuredAtPosition(Sender)) {
        Point = obj->Position();
        return true;
    }
    return Sender->RayCastIntersect(RayPos, RayDir, Point);
}

bool TRuler::RulerOnMouseDown(TControl3D* Sender, TShiftState Shift, float X, float Y, const TPoint3D& RayPos,
                              const TPoint3D& RayDir) {
    TRulerDrawing& marks = d_.Grid.RulerBar();
    if (d_.Views.LeftMouseMode() != TLeftMouseMode::lmmRuler || !Shift.Left) {
        return false;
    }
    d_.Insertion.EndInsertionInViewPort3D();
    point1_2D_ = {X + 2, Y + 2};
    if (measuredAtPosition(Sender) == nullptr) {
        // The following moves reach the object under the mouse, not the one pressed.
        d_.HitTests.SetObjectsAutoCapture(false);
    }
    TPoint3D first;
    if (!pointOn(Sender, RayPos, RayDir, first)) {
        // A ray that grazes the object's edge: the press is the ruler's, the first point stays unset.
        return true;
    }
    marks.RulerPoint1_3D = first;
    marks.RulerPointMove_3D = first;
    marks.IsRulerPoint1Set = true;
    d_.Scene.Repaint();
    return true;
}

void TRuler::RulerOnMouseMove(TControl3D* Sender, TShiftState, float X, float Y, const TPoint3D& RayPos,
                              const TPoint3D& RayDir) {
    TRulerDrawing& marks = d_.Grid.RulerBar();
    TCube& bar = *d_.Scene.RulerCube;
    if (d_.Views.LeftMouseMode() != TLeftMouseMode::lmmRuler) {
        bar.SetVisible(false);
        return;
    }
    pointMove_2D_ = {X + 2, Y + 2};
    TPoint3D p;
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
    d_.Scene.Repaint();
}

TRuler::TReadOut TRuler::ReadOut() const {
    const TRulerDrawing& marks = d_.Grid.RulerBar();
    const TEditorState& st = d_.State;
    TReadOut r;
    if ((d_.Views.LeftMouseMode() != TLeftMouseMode::lmmRuler && !d_.Insertion.IsTwoPointInsertion) ||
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
