#pragma once
// The distance ruler: with the "Ruler" button pressed, a left press on an object fixes the first point
// and each move over an object measures from it to the point under the mouse: a thin white bar joins the
// two points and a read-out beside the mouse gives the distance and its three components. On a
// measurement point's marker the point's own position counts, not the spot hit on the marker.
//
// The release hides the bar but keeps the first point, so later moves measure from it again; the next
// press fixes a new first point. The default-mouse, rotate and pan buttons (and Esc) leave the mode.

#include "editor/input/ruler_readout.h"
#include "editor/objects/object_mouse.h"
#include "platform/core/geometry3d.h"
#include "platform/core/input.h"
#include "platform/core/planar.h"

namespace vendrel {

class TAddObjects;
class TControl3D;
class TEditorScene;
class TGridAxes;
class THitTests;
class TKindRegistry;
class TQzControl3D;
class TViewsCameras;
struct TEditorState;

struct TRulerDeps {
    TEditorState& State; // the mouse tool, units and formats
    TKindRegistry& Kinds;
    TAddObjects& Insertion; // a pending insertion ends; the two-point insertion shows the read-out
    TViewsCameras& Views;   // the Ruler button and its siblings
    TGridAxes& Grid;        // the drawn bar's points
    THitTests& HitTests;
    TEditorScene& Scene;
    TObjectMouse& ObjectMouse; // the press tool the ruler is
};

class TRuler : private IPressTool {
public:
    // Connects the ruler as the object mouse handler's press tool and binds the button.
    explicit TRuler(const TRulerDeps& Deps);
    TRuler(const TRuler&) = delete;
    TRuler& operator=(const TRuler&) = delete;

    // The "Ruler" button: the mode on, no first point, a pending insertion ended, objects hit-testable and
    // the input planes not, so that only objects are measured.
    void RulerBClick();
    // True when the ruler took the press (left button, ruler mode, on an object).
    bool RulerOnMouseDown(TControl3D* Sender, TShiftState Shift, float X, float Y, const TPoint3D& RayPos,
                          const TPoint3D& RayDir);
    void RulerOnMouseMove(TControl3D* Sender, TShiftState Shift, float X, float Y, const TPoint3D& RayPos,
                          const TPoint3D& RayDir);

    // What the view draws beside the mouse: four lines in the current length unit, in boxes whose
    // top-left corners lie 64 (dX), 48 (dY), 32 (dZ) and 16 (distance) pixels above X, Y (the mouse plus
    // 2 pixels). Shown in ruler mode or during an insertion by two points, once a first point is fixed and
    // a second one measured.
    struct TReadOut {
        bool Visible = false;
        float X = 0;
        float Y = 0;
        TRulerTexts Texts;
    };
    TReadOut ReadOut() const;

private:
    bool MouseDown(TControl3D* Sender, TShiftState Shift, float X, float Y, const TPoint3D& RayPos,
                   const TPoint3D& RayDir) override {
        return RulerOnMouseDown(Sender, Shift, X, Y, RayPos, RayDir);
    }
    void MouseMove(TControl3D* Sender, TShiftState Shift, float X, float Y, const TPoint3D& RayPos,
                   const TPoint3D& RayDir) override {
        RulerOnMouseMove(Sender, Shift, X, Y, RayPos, RayDir);
    }
    // The object of a kind measured from its position whose drawn object Sender is, or null.
    TQzControl3D* measuredAtPosition(const TControl3D* Sender) const;
    // The scene point a ray meets on Sender, or a measurement point's own position; false on a miss.
    bool pointOn(TControl3D* Sender, const TPoint3D& RayPos, const TPoint3D& RayDir, TPoint3D& Point) const;

    TRulerDeps d_;
    // The mouse positions of the first point and of the point measured (viewport pixels plus 2).
    TPointF point1_2D_;
    TPointF pointMove_2D_;
    TViewConnection<IPressTool> pressTool_;
};

} // namespace vendrel
