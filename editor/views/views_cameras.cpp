#include "editor/views/views_cameras.h"

#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/views/editor_scene.h"
#include "editor/views/hit_tests.h"
#include "editor/views/view_cursor.h"
#include "platform/core/camera.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/numeric.h"
#include "scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace vendrel {

namespace {

// The angle of view never leaves [1, 179] degrees (the camera clamps).
constexpr float kMaxAngleOfView = 179.0f;
// A quarter turn in single precision.
constexpr float kQuarterTurn = 1.5707964f;
// Framing a selection: the share of the view's half width and half height its corners may fill, and the
// smallest half height shown (a point or a flat selection still shows some room around it).
constexpr double kFrameFill = 0.9;
constexpr double kMinFramedHalfHeight = 1.0;

bool isTwoD(TViewType v) {
    return v != TViewType::qzaThreeDView;
}

// An angle turned by half a turn, in [0, 360).
float halfTurned(float angle) {
    const float a = angle + 180.0f;
    float turned = a - static_cast<float>(std::trunc(a * 0.0027777778f)) * 360.0f;
    if (turned < 0) {
        turned += 360.0f;
    }
    return turned;
}

// The pivot's own rotation about X (top view) or Y (side and front views) when not turned.
float baseAngleOf(TViewType v) {
    return v == TViewType::qzaSideView ? 0.0f : 270.0f;
}

bool sameAngle(float a, float b) {
    const double d = std::fmod(std::fabs(static_cast<double>(a) - b), 360.0);
    return std::min(d, 360.0 - d) < 1e-3;
}

} // namespace

double ZoomRangeOf(TViewType View) {
    return View == TViewType::qzaThreeDView ? 700.0 : 1500.0;
}

double NearestZoomBoxOf(TViewType View) {
    return View == TViewType::qzaThreeDView ? ZoomRangeOf(View) : -kMinZoomOut;
}

TViewsCameras::TViewsCameras(const TViewsCamerasDeps& Deps) : ed_(Deps) {
    for (TUIAction* a : {&ThreeDviewAction, &SideViewAction, &TopViewAction, &FrontViewAction}) {
        a->Checkable = true;
    }
    ThreeDviewAction.OnExecute = [this] { ThreeDviewActionExecute(); };
    SideViewAction.OnExecute = [this] { SideViewActionExecute(); };
    TopViewAction.OnExecute = [this] { TopViewActionExecute(); };
    FrontViewAction.OnExecute = [this] { FrontViewActionExecute(); };
    ZoomItemIn.OnExecute = [this] { ZoomItemInClick(); };
    ZoomItemOut.OnExecute = [this] { ZoomItemOutClick(); };
    ZoomToObjectB.OnExecute = [this] { ZoomToObjectBClick(); };
    ResetCenterItem.Checkable = true;
    CenterSelItem.Checkable = true;
    ResetCenterItem.SetChecked(true);
    ResetCenterItem.OnExecute = [this] {
        ResetCenterItem.SetChecked(true);
        CenterSelItem.SetChecked(false);
        CenterSelItemClick();
    };
    CenterSelItem.OnExecute = [this] {
        CenterSelItem.SetChecked(true);
        ResetCenterItem.SetChecked(false);
        CenterSelItemClick();
    };
    CameraOnSelectionB.Hint = "Camera tracks selected objects";
    CameraOnSelectionB.Checkable = true;
    CameraOnSelectionB.AutoCheck = true;
    CameraOnSelectionB.OnExecute = [this] { CameraOnSelectionBClick(); };
    for (TUIAction* a : {&DefaultMouseB, &CamRotB, &CamPanB}) {
        a->Checkable = true;
    }
    DefaultMouseB.SetChecked(true);
    DefaultMouseB.OnExecute = [this] { DefaultMouseActionExecute(); };
    CamRotB.OnExecute = [this] { CamRotBClick(); };
    CamPanB.OnExecute = [this] { CamPanBClick(); };
}

void TViewsCameras::InitializeZoom() {
    zoom_ = {};
    zoom_.PerspectiveCoeff = ed_.Scene.Camera3D->AngleOfView() / 45.0;
}

void TViewsCameras::BindControls() {
    ZoomSpinBox.OnChange = [this] { ZoomSpinBoxChange(); };
    CamZTrackBar.OnChange = [this] { CamZTrackBarChange(); };
    CamXScrollBar.OnChange = [this] { CamXScrollBarChange(); };
    CamYScrollBar.OnChange = [this] { CamYScrollBarChange(); };
    CamXTrackBar.OnChange = [this] { CamXTrackBarChange(); };
    CamYTrackBar.OnChange = [this] { CamYTrackBarChange(); };
    TrackBar4.OnChange = [this] { TrackBar4Change(); };
    TrackX.OnChange = [this] { TrackBarRotChange(); };
    TrackY.OnChange = [this] { TrackBarRotChange(); };
    TrackZ.OnChange = [this] { TrackBarRotChange(); };
    for (TUIRange* r : {&LightTypeCB, &LightDistanceNB, &SpotCutoffNB, &LightFocusNB, &ShininessNB}) {
        r->OnChange = [this] { UpdateLightsNBChange(); };
    }
}

TDummy* TViewsCameras::PivotOf(TViewType View) const {
    const TEditorScene& sc = ed_.Scene;
    switch (View) {
    case TViewType::qzaSideView:
        return sc.CamSideDummy;
    case TViewType::qzaTopView:
        return sc.CamTopDummy;
    case TViewType::qzaFrontView:
        return sc.CamFrontDummy;
    case TViewType::qzaThreeDView:
        break;
    }
    return nullptr;
}

bool TViewsCameras::IsViewTurned(TViewType View) const {
    const TDummy* pivot = PivotOf(View);
    if (pivot == nullptr) {
        return false;
    }
    const TPoint3D r = pivot->RotationAngle();
    return sameAngle(View == TViewType::qzaTopView ? r.X : r.Y, halfTurned(baseAngleOf(View)));
}

TPoint3D TViewsCameras::StoredPivotRotation(TViewType View) const {
    const TDummy* pivot = PivotOf(View);
    if (pivot == nullptr) {
        return {};
    }
    TPoint3D r = pivot->RotationAngle();
    r.Z = 0;
    return r;
}

void TViewsCameras::RestorePivotRotation(TViewType View, float StoredX, float StoredY) {
    TDummy* pivot = PivotOf(View);
    if (pivot == nullptr) {
        return;
    }
    pivot->SetRotationAngle({StoredX, StoredY, 0.0f});
}

TCamera* TViewsCameras::CameraOf(TViewType View) const {
    const TEditorScene& s = ed_.Scene;
    switch (View) {
    case TViewType::qzaSideView:
        return s.CameraSide;
    case TViewType::qzaTopView:
        return s.CameraTop;
    case TViewType::qzaThreeDView:
        return s.Camera3D;
    case TViewType::qzaFrontView:
        return s.CameraFront;
    }
    return s.Camera3D;
}

TCamera* TViewsCameras::ActiveCamera() const {
    return ed_.Scene.Viewport3D1->Camera();
}

TUIAction& TViewsCameras::actionOf(TViewType View) {
    switch (View) {
    case TViewType::qzaSideView:
        return SideViewAction;
    case TViewType::qzaTopView:
        return TopViewAction;
    case TViewType::qzaFrontView:
        return FrontViewAction;
    case TViewType::qzaThreeDView:
        break;
    }
    return ThreeDviewAction;
}

void TViewsCameras::setViewCursor(int16_t Cursor) {
    ed_.Cursor.Set(Cursor);
}

// ---------------------------------------------------------------------------------------------------
// Standard views

void TViewsCameras::ThreeDviewActionExecute() {
    ShowView(TViewType::qzaThreeDView);
}

void TViewsCameras::SideViewActionExecute() {
    ShowView(TViewType::qzaSideView);
}

void TViewsCameras::TopViewActionExecute() {
    ShowView(TViewType::qzaTopView);
}

void TViewsCameras::FrontViewActionExecute() {
    ShowView(TViewType::qzaFrontView);
}

void TViewsCameras::ShowView(TViewType View) {
    TEditorState& st = ed_.State;
    TEditorScene& sc = ed_.Scene;
    ed_.Project.SetViewType(View);

    // Choosing the current 2D view again turns its pivot by half a turn (not while a project opens):
    // the top view's about X, the side and front views' about Y, so that the view shows the venue from
    // the opposite side (from below, from the other wall, from behind).
    if (isTwoD(View) && !st.IsOpeningProject && actionOf(View).Checked()) {
        TDummy* pivot = PivotOf(View);
        const TPoint3D r = pivot->RotationAngle();
        if (View == TViewType::qzaTopView) {
            pivot->SetRotationAngleX(halfTurned(r.X));
        } else {
            pivot->SetRotationAngleY(halfTurned(r.Y));
        }
    }

    if (ed_.Insertion.InsertionPending()) {
        ed_.HitTests.SetInputAxisAcordingViews();
    }

    // The view basis.
    switch (View) {
    case TViewType::qzaThreeDView:
        basis_.MoveMask = {1, 1, 1};
        basis_.InvMoveMask = {0, 0, 0};
        basis_.RotationView_Matrix = TMatrix3D::Identity();
        basis_.InputRotMatrix = TMatrix3D::Identity();
        break;
    case TViewType::qzaSideView:
        basis_.MoveMask = {1, 1, 0};
        basis_.InvMoveMask = {0, 0, 1};
        basis_.RotationView_Matrix = TMatrix3D::Identity();
        basis_.InputRotMatrix = TMatrix3D::CreateRotationX(-kQuarterTurn);
        break;
    case TViewType::qzaTopView:
        basis_.MoveMask = {1, 0, 1};
        basis_.InvMoveMask = {0, 1, 0};
        basis_.RotationView_Matrix = TMatrix3D::CreateRotationX(kQuarterTurn);
        basis_.InputRotMatrix = TMatrix3D::Identity();
        break;
    case TViewType::qzaFrontView:
        basis_.MoveMask = {0, 1, 1};
        basis_.InvMoveMask = {1, 0, 0};
        basis_.RotationView_Matrix = TMatrix3D::CreateRotationY(kQuarterTurn);
        basis_.InputRotMatrix =
            TMatrix3D::CreateRotationZ(kQuarterTurn) * TMatrix3D::CreateRotationX(-kQuarterTurn);
        break;
    }

    TCamera* camera = CameraOf(View);
    sc.Viewport3D1->SetCamera(camera);

    // The zoom range of the view. The controls' values are only clamped; the camera keeps its own
    // distance and angle, which are written back explicitly.
    const float z = camera->Position().Z;
    const float angle = camera->AngleOfView();
    const double range = ZoomRangeOf(View);
    CamZTrackBar.SetRange(-range, NearestZoomBoxOf(View));
    ZoomSpinBox.SetRange(-range, NearestZoomBoxOf(View));
    // A plan's camera at or past its pivot (a file written so) shows nothing: it steps back to the
    // nearest zoom.
    camera->SetPositionZ(isTwoD(View) ? std::min(z, static_cast<float>(-kMinZoomOut / (angle / 45.0))) : z);
    camera->SetAngleOfView(angle);

    // The view shows its camera as the camera stands: its zoom, and its angle of view, which the zoom
    // settles (a switch that narrowed it moved the camera back at every visit, the zoom box unchanged).
    // Only a camera farther from its pivot than the zoom allows (a file written so) comes nearer.
    zoom_.PerspectiveCoeff = camera->AngleOfView() / 45.0;
    zoom_.ZoomOut = -zoom_.PerspectiveCoeff * camera->Position().Z;
    zoom_.PreviousZoomOut = zoom_.ZoomOut;
    CheckMinimumZoom();

    for (TViewType v :
         {TViewType::qzaSideView, TViewType::qzaTopView, TViewType::qzaThreeDView, TViewType::qzaFrontView}) {
        actionOf(v).SetChecked(v == View);
    }

    UpdateCameraScrollRanges();
    if (View != TViewType::qzaFrontView) {
        ed_.Grid.ShowAxisNumbersItemClick();
    }
    SyncCameraControls(camera);

    sc.Grid3DHoriz->SetVisible(View == TViewType::qzaThreeDView || View == TViewType::qzaTopView);
    sc.Grid3DVert->SetVisible(View == TViewType::qzaSideView || View == TViewType::qzaFrontView);
    if (View == TViewType::qzaSideView) {
        sc.Grid3DVert->SetRotationAngleY(0);
    } else if (View == TViewType::qzaFrontView) {
        sc.Grid3DVert->SetRotationAngleY(90);
    }
    sc.InputTop->SetVisible(View == TViewType::qzaThreeDView || View == TViewType::qzaTopView);
    sc.InputSide->SetVisible(View == TViewType::qzaSideView);
    sc.InputFront->SetVisible(View == TViewType::qzaFrontView);
    if (View == TViewType::qzaFrontView) {
        ed_.Grid.ShowAxisNumbersItemClick();
    }

    CamRotB.SetEnabled(View == TViewType::qzaThreeDView);
    ed_.Events.ViewChanged.Raise(View);

    LengthOffset.SetVisible(View == TViewType::qzaFrontView);
    DepthOffset.SetVisible(View == TViewType::qzaSideView);
    HeightOffset.SetVisible(View == TViewType::qzaTopView);

    if (View == TViewType::qzaThreeDView) {
        sc.Camera3D->SetRotationAngleX(0);
        ed_.Grid.DrawGrid();
    } else {
        camera->Repaint();
    }
}

// ---------------------------------------------------------------------------------------------------
// Angle of view and distance

void TViewsCameras::CheckValidAngleOfView() {
    TCamera* camera = ActiveCamera();
    const float limit = ed_.Project.ViewType() == TViewType::qzaThreeDView ? 23.0f : 1.0f;
    // The narrowing is a step of the user's zoom, not of a view shown with its cameras kept (an open
    // would change the view saved, a report the view left). It goes to the limit at once, and the
    // distance rule below widens the angle again by whole degrees as far as the zoom requires: the angle
    // follows from the zoom alone, so that one zoom in the box shows one view, however it was reached (by
    // 5 degrees a step, a zoom reached from afar kept a wider angle, and another scale, than the same zoom
    // reached from near).
    if (camera->AngleOfView() > limit && !camerasKept_) {
        camera->SetAngleOfView(limit);
    }
    zoom_.PerspectiveCoeff = camera->AngleOfView() / 45.0;
    camera->SetPositionZ(static_cast<float>(-zoom_.ZoomOut / zoom_.PerspectiveCoeff));
    CheckMinimumZoom();
}

void TViewsCameras::CheckMinimumZoom() {
    TCamera* camera = ActiveCamera();
    if (ed_.Project.ViewType() == TViewType::qzaThreeDView && camera->AngleOfView() >= 80.0f) {
        return;
    }
    // Widening stops at the camera's largest angle: beyond a zoom of about 1710 the distance limit
    // cannot be met any more, and the camera simply stands farther away.
    while (camera->Position().Z < -430.0f && camera->AngleOfView() < kMaxAngleOfView) {
        camera->SetAngleOfView(camera->AngleOfView() + 1.0f);
        zoom_.PerspectiveCoeff = camera->AngleOfView() / 45.0;
        camera->SetPositionZ(static_cast<float>(-zoom_.ZoomOut / zoom_.PerspectiveCoeff));
    }
}

// ---------------------------------------------------------------------------------------------------
// Zoom chain

void TViewsCameras::UpdateZoomIncrement() {
    const double z = zoom_.ZoomOut;
    float step = 0.1f;
    if (z > 400) {
        step = 30;
    } else if (z > 150) {
        step = 10;
    } else if (z > 50) {
        step = 5;
    } else if (z > 10) {
        step = 2;
    } else if (z > 5) {
        step = 0.5f;
    }
    ZoomSpinBox.SetStep(step);
}

void TViewsCameras::ZoomSpinBoxChange() {
    // The box drives the camera at every time, a paste under way too: what the box shows is the zoom.
    UpdateZoomIncrement();
    CamZTrackBar.SetValue(ZoomSpinBox.Value());
}

void TViewsCameras::CamZTrackBarChange() {
    TCamera* camera = ActiveCamera();
    zoom_.ZoomOut = -CamZTrackBar.Value();
    camera->SetPositionZ(static_cast<float>(-zoom_.ZoomOut / zoom_.PerspectiveCoeff));
    if (zoom_.PreviousZoomOut > zoom_.ZoomOut) {
        CheckValidAngleOfView();
    } else {
        CheckMinimumZoom();
    }
    // A plane drag and a paste's copies go on from the camera as it now stands, its angle of view
    // settled.
    ed_.Events.CameraMoved.Raise();
    ed_.Grid.ZoomChanged();
    zoom_.PreviousZoomOut = zoom_.ZoomOut;
}

void TViewsCameras::ZoomItemInClick() {
    ZoomSpinBox.SetValue(ZoomSpinBox.Value() + static_cast<float>(ZoomSpinBox.Step()));
    UpdateZoomIncrement();
    CamZTrackBar.SetValue(ZoomSpinBox.Value());
}

void TViewsCameras::ZoomItemOutClick() {
    ZoomSpinBox.SetValue(ZoomSpinBox.Value() - static_cast<float>(ZoomSpinBox.Step()));
    UpdateZoomIncrement();
    CamZTrackBar.SetValue(ZoomSpinBox.Value());
}

void TViewsCameras::ViewportMouseWheel(TObject*, TShiftState Shift, int WheelDelta) {
    const TViewport3D& v = *ed_.Scene.Viewport3D1;
    const double k = 35000.0 / v.ViewHeight();
    zoom_.ZoomDeltaJump = 1;
    if (zoom_.ZoomOut > 400) {
        zoom_.ZoomDeltaJump = 40;
    } else if (zoom_.ZoomOut > 150) {
        zoom_.ZoomDeltaJump = 20;
    } else if (zoom_.ZoomOut > 50) {
        zoom_.ZoomDeltaJump = 5;
    } else if (zoom_.ZoomOut > 10) {
        zoom_.ZoomDeltaJump = 2;
    }
    if (Shift.Alt) {
        zoom_.ZoomDeltaJump *= 5;
    }
    const auto n = Trunc<int32_t>(WheelDelta * zoom_.ZoomDeltaJump);
    if (Shift.Ctrl) {
        CamYScrollBar.SetValue(CamYScrollBar.Value() - n / k);
        return;
    }
    if (Shift.Shift) {
        CamXScrollBar.SetValue(CamXScrollBar.Value() + n / k);
        return;
    }
    const double gx = (v.ViewWidth() / 2.0 - pointer_.Move.X) / (375.0 / zoom_.ZoomDeltaJump);
    const double gy = (v.ViewHeight() / 2.0 - pointer_.Move.Y) / (400.0 / zoom_.ZoomDeltaJump);
    if (n > 0) {
        if (-(zoom_.ZoomOut - 0.1) >= ZoomSpinBox.Max()) {
            return;
        }
        CamXScrollBar.SetValue(CamXScrollBar.Value() - gx);
        CamYScrollBar.SetValue(CamYScrollBar.Value() - gy);
    } else {
        if (ZoomSpinBox.Min() >= -(zoom_.ZoomOut + 0.1)) {
            return;
        }
        CamXScrollBar.SetValue(CamXScrollBar.Value() + gx);
        CamYScrollBar.SetValue(CamYScrollBar.Value() + gy);
    }
    ZoomSpinBox.SetValue(ZoomSpinBox.Value() + n / k);
}

// ---------------------------------------------------------------------------------------------------
// Camera moves with the mouse

void TViewsCameras::CameraOnMouseMove(TObject*, TShiftState Shift, float X, float Y) {
    TEditorScene& sc = ed_.Scene;
    const bool threeD = ed_.Project.ViewType() == TViewType::qzaThreeDView;
    pointer_.Move = {X, Y};

    if (Shift.Middle && threeD) {
        setViewCursor(Shift.Shift ? 4 : 3);
    } else if (!ed_.Insertion.InsertionPending()) {
        switch (mouseMode_) {
        case TLeftMouseMode::lmmCamRotation:
            setViewCursor(3);
            break;
        case TLeftMouseMode::lmmCamPan:
            setViewCursor(4);
            break;
        case TLeftMouseMode::lmmRuler:
            setViewCursor(5);
            break;
        default:
            break;
        }
    }

    const bool rotate = threeD && ((Shift.Middle && !Shift.Shift) ||
                                   (Shift.Left && mouseMode_ == TLeftMouseMode::lmmCamRotation));
    if (rotate) {
        sc.Cam3DDummyX->SetRotationAngleX(sc.Cam3DDummyX->RotationAngle().X -
                                          static_cast<float>((Y - pointer_.Press.Y) * 0.3));
        sc.Cam3DDummyY->SetRotationAngleY(sc.Cam3DDummyY->RotationAngle().Y +
                                          static_cast<float>((X - pointer_.Press.X) * 0.3));
        pointer_.Press = {X, Y};
    }
    const bool pan = (Shift.Shift && Shift.Middle && threeD) || (Shift.Middle && !threeD) ||
                     (Shift.Left && mouseMode_ == TLeftMouseMode::lmmCamPan);
    if (pan) {
        const double f = std::max(zoom_.ZoomOut * 0.00117, 0.002);
        CamXScrollBar.SetValue(CamXScrollBar.Value() - (X - pointer_.Press.X) * f);
        CamYScrollBar.SetValue(CamYScrollBar.Value() - (Y - pointer_.Press.Y) * f);
        pointer_.Press = {X, Y};
    }
}

void TViewsCameras::UpdateObjectCursor(TObject*, TShiftState Shift) {
    if (Shift.Ctrl) {
        setViewCursor(crMultiDrag);
    } else if (Shift.Shift) {
        setViewCursor(crSizeAll);
    } else if (Shift.Alt) {
        setViewCursor(crMultiDrag);
    } else {
        setViewCursor(ed_.Insertion.InsertionPending() ? 2 : crDefault);
    }
    if (Shift.Middle) {
        const bool threeD = ed_.Project.ViewType() == TViewType::qzaThreeDView;
        setViewCursor(threeD && !Shift.Shift ? 3 : 4);
    }
}

// ---------------------------------------------------------------------------------------------------
// Scroll bars

void TViewsCameras::showCameraXY() {
    const TCamera* camera = ActiveCamera();
    XNumBox.SetText(FixedNumberText(camera->Position().X, 2, ed_.State.FormatSettings));
    YNumBox.SetText(FixedNumberText(camera->Position().Y, 2, ed_.State.FormatSettings));
}

void TViewsCameras::CamXScrollBarChange() {
    TCamera* camera = ActiveCamera();
    camera->SetPositionX(static_cast<float>(CamXScrollBar.Value()));
    XNumBox.SetText(FixedNumberText(camera->Position().X, 2, ed_.State.FormatSettings));
    ed_.Grid.HideRulerInfo();
    ed_.Scene.Repaint();
}

void TViewsCameras::CamYScrollBarChange() {
    TCamera* camera = ActiveCamera();
    camera->SetPositionY(static_cast<float>(CamYScrollBar.Value()));
    YNumBox.SetText(FixedNumberText(camera->Position().Y, 2, ed_.State.FormatSettings));
    ed_.Grid.HideRulerInfo();
    ed_.Scene.Repaint();
}

void TViewsCameras::UpdateCameraScrollRanges() {
    const TPhysicalSpace& m = ed_.PhysicalSpace;
    double x = 0;
    double y = 0;
    switch (ed_.Project.ViewType()) {
    case TViewType::qzaThreeDView:
    case TViewType::qzaTopView:
        x = m.VenueLength() / 2;
        y = m.VenueWidthHor() / 2;
        break;
    case TViewType::qzaSideView:
        x = m.VenueLength() / 2;
        y = m.VenueHeightVer();
        break;
    case TViewType::qzaFrontView:
        x = m.VenueWidthHor() / 2;
        y = m.VenueHeightVer();
        break;
    }
    // The range is set without the change event; the camera keeps its place.
    CamXScrollBar.SetRange(-x, x);
    CamYScrollBar.SetRange(-y, y);
    CamXScrollBar.SetPageSize(zoom_.ZoomOut / 8);
    CamYScrollBar.SetPageSize(zoom_.ZoomOut / 20.33);
}

void TViewsCameras::SyncCameraControls(TCamera* Camera) {
    // The controls show the active camera; another camera keeps its own values.
    if (Camera != ActiveCamera()) {
        return;
    }
    CamXScrollBar.SetValue(Camera->Position().X);
    CamYScrollBar.SetValue(Camera->Position().Y);
    ZoomSpinBox.SetValue(Camera->Position().Z * (Camera->AngleOfView() / 45.0));
    Camera->Repaint();
}

void TViewsCameras::SetCameraPanXY(TCamera* Camera, float X, float Y) {
    Camera->SetPositionY(Y);
    Camera->SetPositionX(X);
    if (Camera != ActiveCamera()) {
        return;
    }
    CamYScrollBar.SetValue(Y);
    YNumBox.SetText(FixedNumberText(Y, 2, ed_.State.FormatSettings));
    CamXScrollBar.SetValue(X);
    XNumBox.SetText(FixedNumberText(X, 2, ed_.State.FormatSettings));
}

// ---------------------------------------------------------------------------------------------------
// Fitting and framing

void TViewsCameras::frameCamera(TCamera* Camera, double Zoom) {
    // A camera that is not shown: its distance from its own view's zoom range, without the controls.
    TViewType view = TViewType::qzaThreeDView;
    for (TViewType v :
         {TViewType::qzaSideView, TViewType::qzaTopView, TViewType::qzaThreeDView, TViewType::qzaFrontView}) {
        if (CameraOf(v) == Camera) {
            view = v;
        }
    }
    const double range = ZoomRangeOf(view);
    const double spin = std::clamp(-Zoom, -range, NearestZoomBoxOf(view));
    Camera->SetPositionZ(static_cast<float>(spin / (Camera->AngleOfView() / 45.0)));
}

void TViewsCameras::FitCameraToVenue(TCamera* Camera) {
    TEditorScene& sc = ed_.Scene;
    const double zoom = ed_.PhysicalSpace.VenueLength() * zoom_.ZoomFitPerMeter;
    Camera->SetPositionX(0);
    Camera->SetPositionY(0);
    if (Camera == ActiveCamera()) {
        zoom_.ZoomOut = zoom;
        ZoomSpinBox.SetValue(-zoom_.ZoomOut);
        Camera->SetPositionZ(static_cast<float>(ZoomSpinBox.Value() / (Camera->AngleOfView() / 45.0)));
    } else {
        frameCamera(Camera, zoom);
    }
    sc.Cam3DDummyX->SetRotationAngleX(330);
    sc.Cam3DDummyY->SetRotationAngleY(330);
    UpdateCameraScrollRanges();
    SyncCameraControls(Camera);
    ed_.Scene.Repaint();
}

void TViewsCameras::ZoomToObjectBClick() {
    if (!ed_.Selection.SelectionEmpty()) {
        ZoomToSelection();
    } else {
        FitCameraToVenue(ActiveCamera());
    }
}

void TViewsCameras::ZoomToSelection() {
    TEditorScene& sc = ed_.Scene;
    ed_.Selection.RecomputeBounds();
    const TBoundingBox box = ed_.Selection.Bounds();
    const TViewType view = ed_.Project.ViewType();
    TCamera* camera = ActiveCamera();

    // The 3D view frames the selection straight along the scene's Z axis.
    if (view == TViewType::qzaThreeDView) {
        if (!CenterSelItem.Checked()) {
            sc.Cam3DDummyY->SetPosition({0, 0, 0});
        }
        sc.Cam3DDummyX->SetRotationAngleX(0);
        sc.Cam3DDummyY->SetRotationAngleY(0);
    }
    // The camera's axis through the selection's centre (the camera is not turned on its pivot).
    const TPoint3D axis =
        camera->Parent() != nullptr ? camera->Parent()->AbsoluteToLocal3D(box.Center()) : box.Center();
    SetCameraPanXY(camera, axis.X, axis.Y);

    // The zoom that shows every corner of the selection within kFrameFill of the view's half width and
    // half height, from the camera as it stands. A plan shows the scale of its zoom box whatever its
    // distance (ZoomOut = half height * angle / (45 tan(angle / 2))); the perspective camera steps back
    // until the nearest corners fit too.
    const TViewport3D& vp = *sc.Viewport3D1;
    const double aspect = vp.ViewWidth() > 0 && vp.ViewHeight() > 0 ? vp.ViewWidth() / vp.ViewHeight() : 1.0;
    const auto requiredZoom = [&] {
        const double angle = camera->AngleOfView();
        const double t = std::tan(angle * std::numbers::pi / 360.0);
        double halfHeight = kMinFramedHalfHeight;
        double stepBack = -1e30;
        for (int i = 0; i < 8; ++i) {
            const TPoint3D corner((i & 1) != 0 ? box.Max.X : box.Min.X, (i & 2) != 0 ? box.Max.Y : box.Min.Y,
                                  (i & 4) != 0 ? box.Max.Z : box.Min.Z);
            const TPoint3D l = camera->AbsoluteToLocal3D(corner);
            const double h =
                std::max(std::fabs(l.X) / aspect, static_cast<double>(std::fabs(l.Y))) / kFrameFill;
            halfHeight = std::max(halfHeight, h);
            stepBack = std::max(stepBack, std::max(h, kMinFramedHalfHeight) / t - l.Z);
        }
        if (camera->Orthographic()) {
            return halfHeight * angle / (45.0 * t);
        }
        return -(camera->Position().Z - stepBack) * (angle / 45.0);
    };
    // A plan frames at its narrowest angle, which stands its camera farthest back for the scale: the
    // selection's depth stays in front of the camera (the zoom chain widens the angle again beyond the
    // largest distance).
    if (camera->Orthographic() && camera->AngleOfView() > 1.0f) {
        camera->SetAngleOfView(1.0f);
        zoom_.PerspectiveCoeff = camera->AngleOfView() / 45.0;
    }
    // The zoom chain may change the angle of view (plans widen it beyond a distance), which changes
    // the scale a zoom gives: the zoom is checked again and only ever widened after the first setting.
    for (int pass = 0; pass < 4; ++pass) {
        const double zoom = requiredZoom();
        if (pass > 0 && zoom <= zoom_.ZoomOut * (1 + 1e-6)) {
            break;
        }
        zoom_.ZoomOut = zoom;
        ZoomSpinBox.SetValue(-zoom_.ZoomOut);
        camera->SetPositionZ(static_cast<float>(ZoomSpinBox.Value() / (camera->AngleOfView() / 45.0)));
        zoom_.ZoomOut = -ZoomSpinBox.Value();
    }
    UpdateCameraScrollRanges();
    SyncCameraControls(camera);
}

void TViewsCameras::ZoomToObj3D(TQzControl3D* Obj) {
    if (Obj == nullptr) {
        return;
    }
    TEditorScene& sc = ed_.Scene;
    const TBoundingBox box = Obj->GlobalBounds();
    const TPoint3D c = box.Center();
    const float s = std::max(box.Width(), box.Height());
    TCamera* camera = ActiveCamera();
    switch (ed_.Project.ViewType()) {
    case TViewType::qzaThreeDView:
        camera->SetPosition({c.X, c.Y, c.Z - 1.5f * s - 2});
        zoom_.ZoomOut = -(camera->Position().Z * zoom_.PerspectiveCoeff);
        sc.Cam3DDummyX->SetRotationAngleX(0);
        sc.Cam3DDummyY->SetRotationAngleY(0);
        break;
    case TViewType::qzaSideView:
        camera->SetPositionX(c.X);
        camera->SetPositionY(c.Y);
        zoom_.ZoomOut = (box.Width() + box.Height()) * 3 * zoom_.ZoomFitPerMeter;
        break;
    case TViewType::qzaTopView:
        camera->SetPositionX(c.X);
        camera->SetPositionY(-c.Z);
        zoom_.ZoomOut = (box.Width() + box.Depth()) * 3 * zoom_.ZoomFitPerMeter;
        break;
    case TViewType::qzaFrontView:
        camera->SetPositionX(c.Z);
        camera->SetPositionY(c.Y);
        zoom_.ZoomOut = (box.Width() + box.Height()) * 3 * zoom_.ZoomFitPerMeter;
        break;
    }
    ZoomSpinBox.SetValue(-zoom_.ZoomOut);
    camera->SetPositionZ(static_cast<float>(ZoomSpinBox.Value() / (camera->AngleOfView() / 45.0)));
    UpdateCameraScrollRanges();
    SyncCameraControls(camera);
}

// ---------------------------------------------------------------------------------------------------
// Camera target and mouse modes

void TViewsCameras::SetRotationCenter() {
    if (rotationCenterHeld_) {
        return;
    }
    TEditorScene& sc = ed_.Scene;
    if (ResetCenterItem.Checked()) {
        CameraOnSelectionB.SetChecked(false);
        for (TDummy* pivot : {sc.Cam3DDummyY, sc.CamFrontDummy, sc.CamSideDummy, sc.CamTopDummy}) {
            pivot->SetPosition({0, 0, 0});
        }
    } else if (CenterSelItem.Checked()) {
        CameraOnSelectionB.SetChecked(true);
        if (ed_.Insertion.InsertionPending()) {
            followAfterInsertion_ = true;
            return;
        }
        const TPoint3D c = ed_.Selection.Bounds().Center();
        for (TDummy* pivot : {sc.Cam3DDummyY, sc.CamFrontDummy, sc.CamSideDummy, sc.CamTopDummy}) {
            pivot->SetPosition(c);
        }
        // Cameras kept keep their pan: an opened project's pivots stand where they stood when it was
        // saved.
        if (camerasKept_) {
            return;
        }
        for (TCamera* camera : {sc.Camera3D, sc.CameraFront, sc.CameraSide, sc.CameraTop}) {
            SetCameraPanXY(camera, 0, 0);
        }
    }
}

void TViewsCameras::InsertionEnded() {
    if (std::exchange(followAfterInsertion_, false)) {
        SetRotationCenter();
    }
}

void TViewsCameras::CenterSelItemClick() {
    SetRotationCenter();
}

void TViewsCameras::CameraOnSelectionBClick() {
    const bool pressed = CameraOnSelectionB.Checked();
    CenterSelItem.SetChecked(pressed);
    ResetCenterItem.SetChecked(!pressed);
    ed_.Selection.RecomputeBounds();
}

void TViewsCameras::CamRotBClick() {
    mouseMode_ = TLeftMouseMode::lmmCamRotation;
    CamRotB.SetChecked(true);
    DefaultMouseB.SetChecked(false);
    CamPanB.SetChecked(false);
    RulerB.SetChecked(false);
    ed_.Scene.RulerCube->SetVisible(false);
    // Ends a pending insertion.
    ed_.Events.MouseToolChanged.Raise(TLeftMouseMode::lmmCamRotation);
    ed_.HitTests.SetObjectsHitTest(true);
}

void TViewsCameras::CamPanBClick() {
    mouseMode_ = TLeftMouseMode::lmmCamPan;
    CamPanB.SetChecked(true);
    DefaultMouseB.SetChecked(false);
    CamRotB.SetChecked(false);
    RulerB.SetChecked(false);
    ed_.Scene.RulerCube->SetVisible(false);
    // Ends a pending insertion.
    ed_.Events.MouseToolChanged.Raise(TLeftMouseMode::lmmCamPan);
    ed_.HitTests.SetObjectsHitTest(true);
}

void TViewsCameras::DefaultMouseActionExecute() {
    mouseMode_ = TLeftMouseMode::lmmDefault;
    DefaultMouseB.SetChecked(true);
    CamRotB.SetChecked(false);
    CamPanB.SetChecked(false);
    RulerB.SetChecked(false);
    ed_.Scene.RulerCube->SetVisible(false);
    // The default tool ends a pending insertion.
    ed_.Events.MouseToolChanged.Raise(TLeftMouseMode::lmmDefault);
    ed_.HitTests.SetObjectsHitTest(true);
    setViewCursor(crDefault);
}

void TViewsCameras::Viewport3D1Resized(float Width, float Height) {
    ed_.Scene.Viewport3D1->SetViewSize(Width, Height);
    if (ed_.PhysicalSpace.VenueLength() == 0) {
        return;
    }
    SetCanvasOld(Width, Height);
    showCameraXY();
}

// ---------------------------------------------------------------------------------------------------
// Developer knobs

void TViewsCameras::CamXTrackBarChange() {
    ActiveCamera()->SetPositionX(static_cast<float>(CamXTrackBar.Value()));
}

void TViewsCameras::CamYTrackBarChange() {
    ActiveCamera()->SetPositionY(static_cast<float>(CamYTrackBar.Value()));
}

void TViewsCameras::TrackBar4Change() {
    TCamera* camera = ActiveCamera();
    camera->SetAngleOfView(static_cast<float>(TrackBar4.Value()));
    zoom_.PerspectiveCoeff = camera->AngleOfView() / 45.0;
    const TFormatSettings& fs = ed_.State.FormatSettings;
    Memo1.SetText("Angle Of View : " + PlainNumberText(camera->AngleOfView(), fs) +
                  "\nCamera Z : " + PlainNumberText(-zoom_.ZoomOut / zoom_.PerspectiveCoeff, fs) +
                  "\nRotationAngle X : " + PlainNumberText(camera->RotationAngle().X, fs));
    CamXTrackBarChange();
    CamYTrackBarChange();
    CamZTrackBarChange();
}

void TViewsCameras::TrackBarRotChange() {
    ed_.Scene.Light4->SetRotationAngle({static_cast<float>(TrackX.Value()),
                                        static_cast<float>(TrackY.Value()),
                                        static_cast<float>(TrackZ.Value())});
    const TFormatSettings& fs = ed_.State.FormatSettings;
    Memo1.SetText("RotationAngle.X : " + PlainNumberText(TrackX.Value(), fs) +
                  "\nRotationAngle.Y : " + PlainNumberText(TrackY.Value(), fs) +
                  "\nRotationAngle.Z : " + PlainNumberText(TrackZ.Value(), fs));
}

void TViewsCameras::UpdateLightsNBChange() {
    TEditorScene& sc = ed_.Scene;
    TLight* lights[] = {sc.Light3D, sc.LightSide, sc.LightTop, sc.LightFront, sc.Light4};
    const auto type = static_cast<TLightType>(std::clamp(static_cast<int>(LightTypeCB.Value()), 0, 2));
    for (TLight* l : lights) {
        l->SetLightType(type);
    }
    // Text that is not a hexadecimal colour leaves the colours as they are.
    const std::string& text = LightColorEdit.Text();
    char* end = nullptr;
    const unsigned long color = text.empty() ? 0 : std::strtoul(text.c_str(), &end, 16);
    if (!text.empty() && end != nullptr && *end == '\0' && color <= 0xFFFFFFFFul) {
        for (TLight* l : lights) {
            l->SetColor(static_cast<TAlphaColor>(color));
        }
    }
    for (TLight* l : lights) {
        l->SetPositionZ(static_cast<float>(-LightDistanceNB.Value()));
    }
    for (TLight* l : lights) {
        l->SetPositionY(0);
    }
    for (TLight* l : lights) {
        l->SpotCutOff = static_cast<float>(SpotCutoffNB.Value());
    }
    for (TLight* l : lights) {
        l->SpotExponent = static_cast<float>(LightFocusNB.Value());
    }
    ed_.Scene.Repaint();
}

} // namespace vendrel
