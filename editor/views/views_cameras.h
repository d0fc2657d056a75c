#pragma once
// Cameras, standard views and zoom.
//
// The venue is seen through one viewport and four cameras: a free perspective camera for the 3D view
// and nearly orthographic ones (angle of view 1 degree) for the side, top and front views. Each
// camera keeps its own position, pivot rotation and angle of view while another view is current;
// ZoomOut() and PerspectiveCoeff() always describe the active camera, and the scroll
// bars and the zoom box show only the active camera. Switching the view also sets the view basis
// that the mouse code reads (Basis(): MoveMask, InvMoveMask, RotationView_Matrix, InputRotMatrix) and shows
// the grid, input plane and insert-offset field of that view.
//
// The zoom box, the zoom track bar and the active camera move together (the zoom chain): the box
// drives the track bar, the track bar sets ZoomOut and the camera distance. The camera never stands
// more than 430 from its pivot: zooming out beyond that widens the angle of view instead, up to the
// camera's limit of 179 degrees. The angle follows from the zoom alone (the narrowest whole degree, from
// the view's own limit on, that keeps that distance), so the zoom box shows one view for one zoom.
// Choosing a view shows its camera as it stands: the same view button gives the same camera, visit after
// visit.

#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/scopes.h"
#include "editor/base/ui_values.h"
#include "editor/views/hit_tests.h"
#include "platform/core/geometry3d.h"
#include "platform/core/input.h"
#include "platform/core/planar.h"

#include <cstdint>
#include <string>

namespace vendrel {

// What a left-button drag in the 3D view does.
enum class TLeftMouseMode : uint8_t { lmmDefault, lmmSelectArea, lmmCamRotation, lmmCamPan, lmmRuler };

class TAcousticProject;
class TCamera;
class TEditorScene;
class THitTests;
class TPhysicalSpace;
class TViewCursor;
struct TEditorState;
class TDummy;
class TObject;
class TQzControl3D;
enum class TViewType : uint8_t;

// How the current view maps the mouse onto the scene.
struct TViewBasis {
    TPoint3D MoveMask{1, 1, 1};    // 1 for each scene axis a drag in the current view may change
    TPoint3D InvMoveMask{0, 0, 0}; // 1 for each axis a drag keeps
    TMatrix3D RotationView_Matrix; // rotation of the current view
    TMatrix3D InputRotMatrix;      // input-plane coordinates to scene coordinates
};

// What the views ask of the insertion tool: whether an insertion by mouse is pending (the cursor and
// the input axes follow it).
class IPendingInsertion {
public:
    virtual ~IPendingInsertion() = default;
    virtual bool InsertionPending() const = 0;
};

// What the views ask of the selection when they frame it: whether it is empty, and its bounds
// computed anew (the selection's bounds).
class IFramedSelection {
public:
    virtual ~IFramedSelection() = default;
    virtual bool SelectionEmpty() const = 0;
    virtual void RecomputeBounds() = 0;
    // The selection's global bounds as last computed.
    virtual const TBoundingBox& Bounds() const = 0;
};

// What the views ask of the grid and the axes as the view or the zoom changes (TGridAxes answers).
class IViewGrid {
public:
    virtual ~IViewGrid() = default;
    virtual void ShowAxisNumbersItemClick() = 0;
    virtual void DrawGrid() = 0;
    virtual void ZoomChanged() = 0;
    // The ruler's read-out is hidden (the camera scrolled).
    virtual void HideRulerInfo() = 0;
};

struct TViewsCamerasDeps {
    TAcousticProject& Project;
    const TPhysicalSpace& PhysicalSpace;
    TEditorEvents& Events; // raises ViewChanged, CameraMoved and MouseToolChanged
    TEditorState& State;   // the mouse tool and pointer, the opening mode, the bounds
    TEditorScene& Scene;
    IViewGrid& Grid;
    THitTests& HitTests;
    TViewCursor& Cursor;
    const IPendingInsertion& Insertion;
    IFramedSelection& Selection;
};

class TViewsCameras : public IRulerTool {
public:
    explicit TViewsCameras(const TViewsCamerasDeps& Deps);

    // ---- The view basis and the zoom of the active camera ----
    const TViewBasis& Basis() const { return basis_; }
    // The basis of the 3D view (the view the editor starts in).
    void ResetBasis() { basis_ = {}; }
    double ZoomOut() const { return zoom_.ZoomOut; } // zoom distance, positive, larger is farther
    double PerspectiveCoeff() const { return zoom_.PerspectiveCoeff; } // active camera's angle of view / 45
    double ZoomDeltaJump() const { return zoom_.ZoomDeltaJump; }       // zoom steps of a wheel notch
    // The zoom distance as it stands, the camera left where it is (the zoom chain moves it).
    void SetZoomOut(double Value) { zoom_.ZoomOut = Value; }
    // The zoom figures of the 3D view at the start, its angle of view taken from the 3D camera.
    void InitializeZoom();

    // ---- What a left drag in the 3D view does (the views' mouse tools, the area band, the ruler,
    // the picker set it) ----
    TLeftMouseMode LeftMouseMode() const { return mouseMode_; }
    bool RulerActive() const override { return mouseMode_ == TLeftMouseMode::lmmRuler; }
    void SetLeftMouseMode(TLeftMouseMode Mode) { mouseMode_ = Mode; }

    // ---- The pointer the camera drags and the area band read ----
    // The last press; during camera drags the previous mouse point.
    TPointF PressPoint() const { return pointer_.Press; }
    void SetPressPoint(TPointF P) { pointer_.Press = P; }
    // The last mouse point the camera drag saw.
    TPointF LastMouse() const { return pointer_.Move; }
    // The platform's drag distance (pixels, as a Manhattan length): a press whose pointer has not gone
    // that far from its point is a click. The window gives the platform's; 0 until then.
    int DragDistance() const { return dragDistance_; }
    void SetDragDistance(int Pixels) { dragDistance_ = Pixels; }
    // The 3D view's size as the zoom last saw it.
    void SetCanvasOld(double X, double Y) {
        canvasOldX_ = X;
        canvasOldY_ = Y;
    }

    // ---- Controls ----
    TUIRange CamXScrollBar{-25, 25, 0, 0};
    TUIRange CamYScrollBar{-25, 25, 0, 0};
    TUIRange ZoomSpinBox{-20, 20.1, -10, 0.1};
    TUIRange CamZTrackBar{-20, 20.1, -10, 0.1};
    // A paste goes on in the view chosen and at the zoom chosen, its copies under the pointer; framing
    // the selection or moving the camera's target waits for the copies, which are the selection. A
    // mouse tool ends a paste and an insertion first, as Esc does.
    TUIAction ThreeDviewAction{"3D View", "F1", TDuringGesture::GoesOn};
    TUIAction SideViewAction{"Side View", "F2", TDuringGesture::GoesOn};
    TUIAction TopViewAction{"Top View", "F3", TDuringGesture::GoesOn};
    TUIAction FrontViewAction{"Front View", "F4", TDuringGesture::GoesOn};
    TUIAction ZoomItemIn{"Zoom In", "I", TDuringGesture::GoesOn};
    TUIAction ZoomItemOut{"Zoom Out", "O", TDuringGesture::GoesOn};
    TUIAction ZoomToObjectB{"Zoom to Fit Selection"};
    TUIAction ResetCenterItem{"Axis 0,0,0"};
    TUIAction CenterSelItem{"Center of Selection"};
    TUIAction CameraOnSelectionB{"Camera tracks selected objects", {}, TDuringGesture::GoesOn};
    TUIAction DefaultMouseB{"Default Mouse Selection", {}, TDuringGesture::EndsIt};
    TUIAction CamRotB{"Rotate View", {}, TDuringGesture::EndsIt};
    TUIAction CamPanB{"Panning View", {}, TDuringGesture::EndsIt};
    // The distance ruler's mode button (bound by the ruler).
    TUIAction RulerB{"Ruler", {}, TDuringGesture::EndsIt};
    // The insert-offset fields with their labels; only the field of the current view is shown.
    TUIText LengthOffset{"Length"};
    TUIText DepthOffset{"Depth"};
    TUIText HeightOffset{"Height"};
    // Camera X and Y as numbers.
    TUIText XNumBox{"0"};
    TUIText YNumBox{"0"};

    // ---- Developer controls ----
    TUIRange CamXTrackBar{-5, 40, 0, 0.1};
    TUIRange CamYTrackBar{-40, 5, 0, 0.1};
    TUIRange TrackBar4{0.1, 45, 23, 0.1}; // angle of view
    TUIRange TrackX{-180, 180, 0, 1};
    TUIRange TrackY{-180, 180, 0, 1};
    TUIRange TrackZ{-180, 180, 0, 1};
    TUIText Memo1;
    TUIRange LightTypeCB{0, 2, 1, 1}; // "Directional", "Point", "Spot"
    TUIText LightColorEdit{"FFCAC0C0"};
    TUIRange LightDistanceNB{0, 10000, 15, 1};
    TUIRange SpotCutoffNB{0, 180, 180, 1};
    TUIRange LightFocusNB{0, 1000, 100, 1};
    TUIRange ShininessNB{0, 1000, 12, 1};

    // ---- The active camera ----
    TCamera* ActiveCamera() const;
    // The camera of a view.
    TCamera* CameraOf(TViewType View) const;
    // The pivot a 2D view's camera turns about (null for the 3D view).
    TDummy* PivotOf(TViewType View) const;
    // Whether a 2D view is turned half a turn (a repeated press of its command): the top view's pivot
    // about X, the side and front views' about Y, showing the venue from the opposite side.
    bool IsViewTurned(TViewType View) const;
    // The pivot's rotation as project files store it (X and Y), and the way back.
    TPoint3D StoredPivotRotation(TViewType View) const;
    void RestorePivotRotation(TViewType View, float StoredX, float StoredY);

    // ---- Standard views ----
    void ThreeDviewActionExecute();
    void SideViewActionExecute();
    void TopViewActionExecute();
    void FrontViewActionExecute();
    // The command of the given view, as its button runs it.
    void ShowView(TViewType View);

    // ---- Angle of view and distance ----
    void CheckValidAngleOfView();
    void CheckMinimumZoom();

    // ---- Zoom chain ----
    void UpdateZoomIncrement();
    void ZoomSpinBoxChange();
    void CamZTrackBarChange();
    void ZoomItemInClick();
    void ZoomItemOutClick();
    // Wheel zoom towards the mouse; Ctrl scrolls vertically, Shift horizontally.
    void ViewportMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta);

    // ---- Camera moves with the mouse ----
    void CameraOnMouseMove(TObject* Sender, TShiftState Shift, float X, float Y);
    void UpdateObjectCursor(TObject* Sender, TShiftState Shift);

    // ---- Scroll bars ----
    void CamXScrollBarChange();
    void CamYScrollBarChange();
    void UpdateCameraScrollRanges();
    // Shows a camera in the scroll bars and the zoom box; only the active camera is shown.
    void SyncCameraControls(TCamera* Camera);
    // Sets a camera's position Y then X; the scroll bars show them when it is the active camera.
    void SetCameraPanXY(TCamera* Camera, float X, float Y);

    // ---- Fitting and framing ----
    void FitCameraToVenue(TCamera* Camera);
    void ZoomToObjectBClick();
    void ZoomToSelection();
    void ZoomToObj3D(TQzControl3D* Obj);

    // ---- Camera target and mouse modes ----
    // The cameras' pivots go to the selection's centre ("Camera tracks selected objects") or to the
    // scene's origin; nothing while the centre is held. While objects are placed by mouse the tracking
    // camera holds still, so that each click places where the pointer points in the view the user sees;
    // it follows the selection (the last object placed) once the placing ends (InsertionEnded).
    void SetRotationCenter();
    // The placing by mouse ended: a tracking camera that held still meanwhile follows the selection.
    void InsertionEnded();
    // Held for a block that changes the selection under the mouse in the middle of a gesture: the view
    // keeps still, so what the mouse holds stays under it. Released when the returned scope ends.
    [[nodiscard]] TFlagScope HoldRotationCenter() { return TFlagScope(rotationCenterHeld_); }
    // Held while views are shown with their cameras as they stand: an open shows every view as it was
    // saved, the report gives the views back as the user left them. No angle of view is narrowed, and
    // a camera that tracks the selection keeps its pan. Released when the returned scope ends.
    [[nodiscard]] TFlagScope KeepCameras() { return TFlagScope(camerasKept_); }
    void CenterSelItemClick();
    void CameraOnSelectionBClick();
    void CamRotBClick();
    void CamPanBClick();
    void DefaultMouseActionExecute();

    // The viewport's new size in pixels.
    void Viewport3D1Resized(float Width, float Height);

    // ---- Developer knobs ----
    void CamXTrackBarChange();
    void CamYTrackBarChange();
    void TrackBar4Change();
    void TrackBarRotChange();
    void UpdateLightsNBChange();

    // Binds the controls' change events to the handlers above (the window's creation).
    void BindControls();

private:
    // Sets a camera's distance from the zoom of its own view's range (for a camera that is not active).
    void frameCamera(TCamera* Camera, double Zoom);
    TUIAction& actionOf(TViewType View);
    void setViewCursor(int16_t Cursor);
    void showCameraXY();

    TViewsCamerasDeps ed_;
    TViewBasis basis_;
    struct TPointer {
        TPointF Press;
        TPointF Move;
    } pointer_;
    int dragDistance_ = 0;
    TLeftMouseMode mouseMode_ = TLeftMouseMode::lmmDefault;
    bool rotationCenterHeld_ = false;
    bool followAfterInsertion_ = false; // the selection changed while objects were placed by mouse
    bool camerasKept_ = false;
    double canvasOldX_ = 0.0;
    double canvasOldY_ = 0.0;
    struct TZoom {
        double ZoomOut = 5.0;
        double PreviousZoomOut = 5.0;
        double PerspectiveCoeff = 1.0;
        double ZoomFitPerMeter = 0.496;
        double ZoomDeltaJump = 1.0;
    } zoom_;
};

// The farthest zoom of a view: the zoom box and the zoom track bar run from its negation up to
// NearestZoomBoxOf.
double ZoomRangeOf(TViewType View);
// The nearest zoom distance of the side, top and front views: their camera never reaches its pivot,
// past which it would look away from the venue and show nothing.
constexpr double kMinZoomOut = 1.0;
// The zoom box's largest value in a view: -kMinZoomOut in the plans. The 3D view's perspective camera
// may stand past its pivot (a selection framed beyond the origin puts it there), and still sees what
// lies ahead of it.
double NearestZoomBoxOf(TViewType View);

} // namespace vendrel
