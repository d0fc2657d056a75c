#include "editor/views/views_cameras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "editor_fixture.h"
#include "platform/core/camera.h"

namespace vendrel {
namespace {

using testing::EditorFixture;

// The screen's turn of the scene's axes U and V seen by a camera: positive when U turns to V clockwise
// on the screen (picture Y runs down), negative when counter-clockwise.
float screenTurn(const TCamera& Camera, TPoint3D U, TPoint3D V) {
    TPoint3D o, u, v;
    EXPECT_TRUE(Camera.WorldToScreen({0, 0, 0}, 800, 600, o));
    EXPECT_TRUE(Camera.WorldToScreen(U * 10.0f, 800, 600, u));
    EXPECT_TRUE(Camera.WorldToScreen(V * 10.0f, 800, 600, v));
    return (u.X - o.X) * (v.Y - o.Y) - (u.Y - o.Y) * (v.X - o.X);
}

// A repeated press turns the view's pivot half a turn, the top view's about X and the side and front
// views' about Y: the camera goes to the opposite side of the venue (below the floor, behind the other
// wall), so the picture shows the venue from there, the scene's axes seen the other way round. A second
// press turns it back; switching to the view from another one, or while a project opens, does not turn
// it. Files keep the pivot's own rotation and give it back.
TEST(Views, ARepeatedViewPressShowsTheVenueFromTheOppositeSideAndFilesKeepIt) {
    EditorFixture f;
    TViewsCameras& v = f.views();
    const struct {
        TViewType view;
        TUIAction* action;
        TDummy* pivot;
        TCamera* camera;
        TPoint3D base, turned;
        TPoint3D u, w; // two scene axes in the view's plane
        int side;      // the scene axis along which the camera stands (0 X, 1 Y, 2 Z)
    } cases[] = {
        {TViewType::qzaTopView,
         &v.TopViewAction,
         f.scene().CamTopDummy,
         f.scene().CameraTop,
         {270, 0, 0},
         {90, 0, 0},
         {1, 0, 0},
         {0, 0, 1},
         1},
        {TViewType::qzaSideView,
         &v.SideViewAction,
         f.scene().CamSideDummy,
         f.scene().CameraSide,
         {0, 0, 0},
         {0, 180, 0},
         {1, 0, 0},
         {0, 1, 0},
         2},
        {TViewType::qzaFrontView,
         &v.FrontViewAction,
         f.scene().CamFrontDummy,
         f.scene().CameraFront,
         {0, 270, 0},
         {0, 90, 0},
         {0, 0, 1},
         {0, 1, 0},
         0},
    };
    const auto along = [](TPoint3D p, int axis) { return axis == 0 ? p.X : axis == 1 ? p.Y : p.Z; };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.view));
        v.ThreeDviewAction.Execute();
        c.action->Execute(); // from another view: no turn
        EXPECT_EQ(c.pivot->RotationAngle(), c.base);
        EXPECT_FALSE(v.IsViewTurned(c.view));
        const float standsAt = along(c.camera->AbsolutePosition(), c.side);
        const float seen = screenTurn(*c.camera, c.u, c.w);
        c.action->Execute();
        EXPECT_EQ(c.pivot->RotationAngle(), c.turned);
        EXPECT_TRUE(v.IsViewTurned(c.view));
        EXPECT_LT(standsAt * along(c.camera->AbsolutePosition(), c.side), 0) << "not on the opposite side";
        EXPECT_LT(seen * screenTurn(*c.camera, c.u, c.w), 0) << "the axes not seen from the other side";
        // Files keep the pivot's rotation; a stored turn comes back.
        const TPoint3D stored = v.StoredPivotRotation(c.view);
        EXPECT_EQ(stored, c.turned);
        c.pivot->SetRotationAngle({});
        v.RestorePivotRotation(c.view, stored.X, stored.Y);
        EXPECT_EQ(c.pivot->RotationAngle(), c.turned);
        EXPECT_TRUE(v.IsViewTurned(c.view));
        // Pressed again: back as it was; not while a project opens.
        c.action->Execute();
        EXPECT_EQ(c.pivot->RotationAngle(), c.base);
        f.state().IsOpeningProject = true;
        c.action->Execute();
        EXPECT_EQ(c.pivot->RotationAngle(), c.base);
        f.state().IsOpeningProject = false;
    }
}

// Wheel clicks and Zoom In never bring a plan's camera to its pivot, past which the picture turns
// blank: the zoom stops at a small positive distance, with the camera still in front of its pivot.
TEST(Views, ZoomingInStopsShortOfThePivotInThePlans) {
    EditorFixture f;
    TViewsCameras& v = f.views();
    for (TUIAction* view : {&v.SideViewAction, &v.TopViewAction, &v.FrontViewAction}) {
        view->Execute();
        for (int click = 0; click < 200; ++click) {
            v.ViewportMouseWheel(nullptr, {}, 120);
        }
        for (int press = 0; press < 50; ++press) {
            v.ZoomItemIn.Execute();
        }
        EXPECT_NEAR(f.editor->Views.ZoomOut(), kMinZoomOut, 1e-4) << view->Caption();
        EXPECT_LT(v.ActiveCamera()->Position().Z, 0.0f) << view->Caption();
    }
}

TEST(Views, EachViewSetsItsBasisCameraPlaneAndChecks) {
    EditorFixture f;
    TViewsCameras& v = f.views();
    TEditorScene& s = f.scene();
    struct Case {
        TUIAction* action;
        TCamera* camera;
        TPoint3D moveMask;
        TAxis3D* plane;
        bool horizGrid;
    };
    const Case cases[] = {
        {&v.SideViewAction, s.CameraSide, {1, 1, 0}, s.InputSide, false},
        {&v.TopViewAction, s.CameraTop, {1, 0, 1}, s.InputTop, true},
        {&v.FrontViewAction, s.CameraFront, {0, 1, 1}, s.InputFront, false},
        {&v.ThreeDviewAction, s.Camera3D, {1, 1, 1}, s.InputTop, true},
    };
    for (const Case& c : cases) {
        c.action->Execute();
        EXPECT_EQ(f.viewport().Camera(), c.camera);
        EXPECT_EQ(f.editor->Views.Basis().MoveMask, c.moveMask);
        EXPECT_EQ(f.editor->Views.Basis().InvMoveMask, TPoint3D(1, 1, 1) - c.moveMask);
        for (TAxis3D* plane : {s.InputSide, s.InputTop, s.InputFront}) {
            EXPECT_EQ(plane->Visible(), plane == c.plane);
        }
        EXPECT_EQ(s.Grid3DHoriz->Visible(), c.horizGrid);
        EXPECT_NE(s.Grid3DVert->Visible(), c.horizGrid);
        for (TUIAction* a : {&v.SideViewAction, &v.TopViewAction, &v.FrontViewAction, &v.ThreeDviewAction}) {
            EXPECT_EQ(a->Checked(), a == c.action);
        }
        EXPECT_EQ(v.CamRotB.Enabled(), c.camera == s.Camera3D);
    }
    // The front view turns input-plane points (x, y, z) into scene points (-y, z, -x).
    v.FrontViewAction.Execute();
    const TPoint3D p = TPoint3D(1, 2, 3) * f.editor->Views.Basis().InputRotMatrix;
    EXPECT_NEAR(p.X, -2, 1e-6);
    EXPECT_NEAR(p.Y, 3, 1e-6);
    EXPECT_NEAR(p.Z, -1, 1e-6);
    // The top view's rotation turns the view's depth (0, 0, -900) into the vertical axis.
    v.TopViewAction.Execute();
    const TPoint3D depth = TPoint3D(0, 0, -900) * f.editor->Views.Basis().RotationView_Matrix;
    EXPECT_NEAR(depth.Y, 900, 1e-3);
}

TEST(Views, EachCameraKeepsItsOwnZoomAcrossViewSwitches) {
    EditorFixture f;
    TViewsCameras& v = f.views();
    // Venue 300 m: every camera was fitted to 148.8.
    EXPECT_NEAR(f.editor->Views.ZoomOut(), 300 * 0.496, 1e-3);
    v.ZoomSpinBox.SetValue(-40);
    EXPECT_NEAR(f.editor->Views.ZoomOut(), 40, 1e-4);
    v.SideViewAction.Execute();
    EXPECT_NEAR(f.editor->Views.ZoomOut(), 300 * 0.496, 1e-2);
    EXPECT_NEAR(v.ZoomSpinBox.Value(), -f.editor->Views.ZoomOut(), 1e-2);
    // The side camera stands no farther than 430 from its pivot: its angle widened instead.
    EXPECT_GE(f.scene().CameraSide->Position().Z, -430.5f);
    EXPECT_NEAR(f.editor->Views.PerspectiveCoeff(), f.scene().CameraSide->AngleOfView() / 45.0, 1e-9);
    v.ThreeDviewAction.Execute();
    EXPECT_NEAR(f.editor->Views.ZoomOut(), 40, 1e-3);
    EXPECT_NEAR(v.ZoomSpinBox.Value(), -40, 1e-3);
}

TEST(Views, ANewVenueInASideViewFitsTheSideCameraNotAnotherCamerasZoom) {
    EditorFixture f;
    TViewsCameras& v = f.views();
    v.SideViewAction.Execute();
    // The cameras are fitted top, side, front, then 3D; the 3D camera's fit stops at its range of 700,
    // the side view keeps its own fit of 2000 x 0.496.
    f.grid().RecalculateVenueLength(2000);
    EXPECT_NEAR(f.editor->Views.ZoomOut(), 992, 1e-3);
    EXPECT_NEAR(v.ZoomSpinBox.Value(), -992, 1e-3);
    const TCamera* side = f.scene().CameraSide;
    EXPECT_NEAR(-side->Position().Z * side->AngleOfView() / 45.0, 992, 1e-2);
    EXPECT_NEAR(f.editor->Views.PerspectiveCoeff(), side->AngleOfView() / 45.0, 1e-9);
    v.ThreeDviewAction.Execute();
    EXPECT_NEAR(f.editor->Views.ZoomOut(), 700, 1e-3);
}

TEST(Views, MiddleDragTurnsTheThreeDCameraAPointThreeDegreesPerPixel) {
    EditorFixture f;
    TViewport3D& vp = f.viewport();
    const float y0 = f.scene().Cam3DDummyY->RotationAngle().Y;
    const float x0 = f.scene().Cam3DDummyX->RotationAngle().X;
    TShiftState middle;
    middle.Middle = true;
    vp.MouseDown(TMouseButton::mbMiddle, middle, 400, 300);
    for (int step = 1; step <= 10; ++step) {
        vp.MouseMove(middle, 400 + 10.0f * step, 300 + 2.0f * step);
    }
    vp.MouseUp(TMouseButton::mbMiddle, {}, 500, 320);
    EXPECT_NEAR(f.scene().Cam3DDummyY->RotationAngle().Y - y0, 30, 1e-3);
    EXPECT_NEAR(f.scene().Cam3DDummyX->RotationAngle().X - x0, -6, 1e-3);
    EXPECT_EQ(f.viewportView.cursors.front(), 3); // rotation cursor on the middle press in the 3D view
}

TEST(Views, PanMovesTheScrollBarsByZoomDependentStepsAndNeverLessThanAMinimum) {
    EditorFixture f;
    TViewsCameras& v = f.views();
    f.views().SetLeftMouseMode(TLeftMouseMode::lmmCamPan);
    TShiftState left;
    left.Left = true;
    for (const double zoom : {1.0, 300.0}) {
        f.editor->Views.SetZoomOut(zoom);
        v.CamXScrollBar.SetValue(0);
        f.views().SetPressPoint({100, 100});
        v.CameraOnMouseMove(nullptr, left, 90, 100);
        EXPECT_NEAR(v.CamXScrollBar.Value(), 10 * std::max(zoom * 0.00117, 0.002), 1e-9) << zoom;
        EXPECT_NEAR(f.viewport().Camera()->Position().X, v.CamXScrollBar.Value(), 1e-5);
    }
}

TEST(Views, WheelStepGrowsWithTheZoomAndZoomsByDeltaTimesJump) {
    EditorFixture f;
    TViewsCameras& v = f.views();
    // 3D view at 148.8: a notch of 120 jumps 5 times; the box moves by 600 / (35000 / 700).
    f.views().CameraOnMouseMove(nullptr, {}, 500, 350); // the view's centre: no pan
    const double before = v.ZoomSpinBox.Value();
    v.ViewportMouseWheel(nullptr, {}, 120);
    EXPECT_EQ(f.editor->Views.ZoomDeltaJump(), 5);
    EXPECT_NEAR(v.ZoomSpinBox.Value() - before, 600.0 / (35000.0 / 700.0), 1e-9);
    EXPECT_NEAR(f.editor->Views.ZoomOut(), -v.ZoomSpinBox.Value(), 1e-9);
    // At 200 the jump is 20, with Alt 100.
    v.ZoomSpinBox.SetValue(-200);
    TShiftState alt;
    alt.Alt = true;
    v.ViewportMouseWheel(nullptr, alt, 120);
    EXPECT_EQ(f.editor->Views.ZoomDeltaJump(), 100);
    // Ctrl scrolls vertically and leaves the zoom.
    const double zoom = v.ZoomSpinBox.Value();
    TShiftState ctrl;
    ctrl.Ctrl = true;
    v.CamYScrollBar.SetValue(0);
    v.ViewportMouseWheel(nullptr, ctrl, -120);
    EXPECT_EQ(v.ZoomSpinBox.Value(), zoom);
    EXPECT_GT(v.CamYScrollBar.Value(), 0);
}

TEST(Views, WheelAtTheZoomLimitNeitherZoomsNorPans) {
    EditorFixture f;
    TViewsCameras& v = f.views();
    v.ZoomSpinBox.SetValue(v.ZoomSpinBox.Max());
    f.views().CameraOnMouseMove(nullptr, {}, 0, 0);
    const double x = v.CamXScrollBar.Value();
    v.ViewportMouseWheel(nullptr, {}, 120);
    EXPECT_EQ(v.ZoomSpinBox.Value(), v.ZoomSpinBox.Max());
    EXPECT_EQ(v.CamXScrollBar.Value(), x);
}

TEST(Views, DistanceRuleWidensTheAngleAndStopsAtTheCameraLimit) {
    EditorFixture f;
    TViewsCameras& v = f.views();
    // 3D view zoomed out to its end: the angle widens from 23 to 74 degrees.
    v.ZoomSpinBox.SetValue(-700);
    EXPECT_FLOAT_EQ(f.scene().Camera3D->AngleOfView(), 74);
    EXPECT_GE(f.scene().Camera3D->Position().Z, -430);
    // Within the box's range the side view reaches 157 degrees at 1500.
    v.SideViewAction.Execute();
    v.ZoomSpinBox.SetValue(-1500);
    EXPECT_FLOAT_EQ(f.scene().CameraSide->AngleOfView(), 157);
    // Far beyond what 179 degrees can hold the rule ends at 179 instead of looping.
    f.editor->Views.SetZoomOut(5000);
    f.scene().CameraSide->SetPositionZ(-1e6f);
    v.CheckMinimumZoom();
    EXPECT_FLOAT_EQ(f.scene().CameraSide->AngleOfView(), 179);
}

TEST(Views, ZoomStepFollowsTheZoom) {
    EditorFixture f;
    TViewsCameras& v = f.views();
    const std::pair<double, double> table[] = {{401, 30}, {151, 10}, {51, 5}, {11, 2}, {6, 0.5}, {5, 0.1f}};
    for (const auto& [zoom, step] : table) {
        f.editor->Views.SetZoomOut(zoom);
        v.UpdateZoomIncrement();
        EXPECT_DOUBLE_EQ(v.ZoomSpinBox.Step(), step) << zoom;
    }
}

TEST(Views, ZoomToFitWithoutSelectionFitsTheVenueAndResetsThePivots) {
    EditorFixture f(200);
    TViewsCameras& v = f.views();
    v.TopViewAction.Execute();
    f.scene().Cam3DDummyY->SetRotationAngleY(12);
    v.CamXScrollBar.SetValue(20);
    v.ZoomSpinBox.SetValue(-30);
    v.ZoomToObjectB.Execute();
    EXPECT_NEAR(f.editor->Views.ZoomOut(), 200 * 0.496, 1e-3);
    EXPECT_EQ(f.scene().CameraTop->Position().X, 0);
    EXPECT_EQ(v.CamXScrollBar.Value(), 0);
    EXPECT_EQ(f.scene().Cam3DDummyY->RotationAngle().Y, 330);
    EXPECT_EQ(f.scene().Cam3DDummyX->RotationAngle().X, 330);
}

// Framing a selection puts all of it in the picture of every view, filling a good part of it: the plans
// by the scale of their zoom, the 3D view by its distance, for tall, wide and deep selections, away
// from the venue's centre and with the camera's target on the selection.
TEST(Views, ZoomToSelectionShowsTheWholeSelectionInEveryView) {
    const struct {
        const char* what;
        TBoundingBox box;
    } boxes[] = {
        {"tall column", {{-20, -14, 10}, {-19, 0, 11}}}, {"wide flat row", {{-60, -1, -4}, {50, 0, -3}}},
        {"deep line", {{30, -3, -50}, {32, -2, 60}}},    {"one small box", {{100, -8, 40}, {102, -6.5f, 42}}},
        {"a stage", {{-12, -9, -6}, {12, 0, 6}}},
    };
    for (const bool onSelection : {false, true}) {
        for (const TViewType view : {TViewType::qzaThreeDView, TViewType::qzaTopView, TViewType::qzaSideView,
                                     TViewType::qzaFrontView}) {
            for (const auto& c : boxes) {
                EditorFixture f;
                TViewsCameras& v = f.views();
                v.ShowView(view);
                v.ZoomSpinBox.SetValue(-3); // a close view to start from
                f.editor->Selection.SetBounds(c.box);
                if (onSelection) {
                    v.CenterSelItem.Execute();
                }
                v.ZoomToSelection();
                const TCamera& camera = *v.ActiveCamera();
                double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
                for (int i = 0; i < 8; ++i) {
                    const TPoint3D corner((i & 1) != 0 ? c.box.Max.X : c.box.Min.X,
                                          (i & 2) != 0 ? c.box.Max.Y : c.box.Min.Y,
                                          (i & 4) != 0 ? c.box.Max.Z : c.box.Min.Z);
                    TPoint3D s;
                    ASSERT_TRUE(camera.WorldToScreen(corner, 1000, 700, s))
                        << c.what << " in view " << static_cast<int>(view);
                    left = std::min(left, double{s.X});
                    right = std::max(right, double{s.X});
                    top = std::min(top, double{s.Y});
                    bottom = std::max(bottom, double{s.Y});
                }
                const std::string where = std::string(c.what) + " in view " +
                                          std::to_string(static_cast<int>(view)) +
                                          (onSelection ? " on the selection" : "");
                EXPECT_GE(left, 0) << where;
                EXPECT_LE(right, 1000) << where;
                EXPECT_GE(top, 0) << where;
                EXPECT_LE(bottom, 700) << where;
                // Not lost in the distance: the selection spans half the picture one way or more (a face
                // of a metre or less shows in a picture two metres high).
                EXPECT_GE(std::max((right - left) / 1000, (bottom - top) / 700), 0.45) << where;
                // The zoom box shows the zoom the camera stands at.
                EXPECT_NEAR(f.editor->Views.ZoomOut(), -v.ZoomSpinBox.Value(), 1e-9) << where;
            }
        }
    }
}

TEST(Views, ZoomKeysStepTheZoomBoxAndTextFieldsKeepTheirLetters) {
    EditorFixture f;
    TViewsCameras& v = f.views();
    v.ZoomSpinBox.SetValue(-100); // step 5 at a zoom of 100
    EXPECT_TRUE(f.editor->Keys.MainFormKeyDown(0, u'i', {}, false));
    EXPECT_NEAR(f.editor->Views.ZoomOut(), 95, 1e-4);
    EXPECT_TRUE(f.editor->Keys.MainFormKeyDown(0, u'O', {}, false));
    EXPECT_NEAR(f.editor->Views.ZoomOut(), 100, 1e-4);
    EXPECT_FALSE(f.editor->Keys.MainFormKeyDown(0, u'o', {}, true));
    EXPECT_NEAR(f.editor->Views.ZoomOut(), 100, 1e-4);
}

TEST(Views, CameraTargetOnTheSelectionMovesThePivotsAndCentresTheCameras) {
    EditorFixture f;
    TViewsCameras& v = f.views();
    f.editor->Selection.SetBounds({{10, -4, 2}, {20, 0, 6}});
    v.CameraOnSelectionB.Click();
    EXPECT_TRUE(v.CenterSelItem.Checked());
    EXPECT_FALSE(v.ResetCenterItem.Checked());
    for (TDummy* pivot : {f.scene().Cam3DDummyY, f.scene().CamSideDummy, f.scene().CamTopDummy}) {
        EXPECT_EQ(pivot->Position(), TPoint3D(15, -2, 4));
    }
    EXPECT_EQ(f.scene().CameraSide->Position().X, 0);
    v.ResetCenterItem.Execute();
    EXPECT_FALSE(v.CameraOnSelectionB.Checked());
    EXPECT_EQ(f.scene().Cam3DDummyY->Position(), TPoint3D(0, 0, 0));
}

} // namespace
} // namespace vendrel
