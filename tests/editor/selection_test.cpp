/*
 * Drives the selection list, its per-kind counters and its status line through a whole editor
 * built by the fixture, then the mouse handling around them. Selecting an object takes two steps
 * that the tests keep together by hand: Select puts it in the list, and SetIsObjectSelected sets
 * the object's own flag. The counters and the status line follow the list only when
 * UpdateAllSelection or UpdateLastSelection runs. The later tests cover the cursors, the scene
 * menu and the input planes, which depend on the current view and mouse mode, so each view is
 * executed before its result is read.
 */
#include "editor/objects/selection.h"

#include <gtest/gtest.h>

#include "acoustics/beam_steering.h"
#include "acoustics/cluster.h"
#include "acoustics/mapping_zone.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/kinds/mic_kind.h"
#include "editor/objects/panel_switching.h"
#include "editor/views/views_cameras.h"
#include "editor_fixture.h"
#include "platform/core/camera.h"

namespace vendrel {
namespace {

using testing::EditorFixture;

// The project creates the zone, and the tests only borrow it. With a width of 4 the zone's
// position lies 2 past xBegin, so 0 gives x = 2 and 30 gives x = 32.
TMappingZone& addZone(EditorFixture& f, float xBegin, float yBegin) {
    return *f.project->AddMappingZone("Zone", TPoint3D(xBegin, yBegin, 3), TPoint3D(), 4, 4, 0.1, false,
                                      TSurfaceType::qzaRectangle, true);
}

// Projects through the camera as it stands at the call, so a test must switch to its view first.
// The depth in s.Z is dropped.
TPointF screenOf(EditorFixture& f, TPoint3D p) {
    TPoint3D s;
    f.viewport().Camera()->WorldToScreen(p, f.viewport().ViewWidth(), f.viewport().ViewHeight(), s);
    return {s.X, s.Y};
}

TEST(Selection, PointInBoxIsHalfOpen) {
    // The lower faces belong to the box and the upper ones do not: a coordinate of 0 is inside,
    // 0.999 is still inside, and 1 on a single axis is enough to be outside.
    const TBoundingBox box{{0, 0, 0}, {1, 1, 1}};
    EXPECT_TRUE(IsPointInBox(box, {0, 0, 0}));
    EXPECT_FALSE(IsPointInBox(box, {1, 0.5f, 0.5f}));
    EXPECT_FALSE(IsPointInBox(box, {0.5f, 0.5f, 1}));
    EXPECT_TRUE(IsPointInBox(box, {0.999f, 0.999f, 0.999f}));
}

TEST(Selection, RubberBandInASideViewSelectsExactlyTheVisibleObjectsInside) {
    EditorFixture f;
    f.views().SideViewAction.Execute();
    // Zones are tested at their position with the height negated: (2, 2, 3) and (32, 2, 3).
    TMappingZone& inside = addZone(f, 0, -2);
    TMappingZone& outside = addZone(f, 30, -2);
    // Its position, x = 3, falls inside the band too, so only its visibility can keep it out of
    // the selection.
    TMappingZone& hidden = addZone(f, 1, -2);
    hidden.SetVisible(false);
    // The outside zone was selected before; the band unselects it.
    f.editor->Selection.Select(&outside);
    // The flag is set as well as the list entry, so that the check after the release proves the
    // band cleared both.
    outside.SetIsObjectSelected(true);

    // Left with Ctrl and Shift held is the combination that puts a press into the area selection
    // mode in a plan view.
    TShiftState band;
    band.Left = band.Ctrl = band.Shift = true;
    // The band spans -10 to 10 on both screen axes of the side view, which takes in the zone at
    // (2, 2) and leaves out the one at (32, 2).
    const TPointF a = screenOf(f, {-10, -10, 0});
    const TPointF b = screenOf(f, {10, 10, 0});
    f.viewport().MouseDown(TMouseButton::mbLeft, band, a.X, a.Y);
    EXPECT_EQ(f.views().LeftMouseMode(), TLeftMouseMode::lmmSelectArea);
    f.viewport().MouseMove(band, b.X, b.Y);
    // The release carries no keys: the band finishes by the mode its press started, not by what is
    // still held down.
    f.viewport().MouseUp(TMouseButton::mbLeft, {}, b.X, b.Y);

    EXPECT_EQ(f.views().LeftMouseMode(), TLeftMouseMode::lmmDefault);
    // An assertion rather than an expectation, because the next line reads the first entry.
    ASSERT_EQ(f.editor->Selection.Selected().Count(), 1);
    EXPECT_EQ(f.editor->Selection.Selected().Items(0), &inside);
    EXPECT_TRUE(inside.IsObjectSelected());
    EXPECT_FALSE(outside.IsObjectSelected());
    EXPECT_FALSE(hidden.IsObjectSelected());
    EXPECT_EQ(f.selected("TMappingZone"), 1);
    EXPECT_TRUE(f.editor->Selection.DeleteAction.Enabled());
}

TEST(Selection, KindsCountByExactClassSoABeamSteeringArrayIsNoCluster) {
    EditorFixture f;
    auto cluster =
        std::make_unique<TCluster>(&f.medium, f.project.get(), nullptr, TCabPlacement::qzaVertical);
    auto beam =
        std::make_unique<TBeamContainer>(&f.medium, f.project.get(), nullptr, TCabPlacement::qzaVertical);
    // The raw pointers are taken before ownership moves to the project, which leaves the unique
    // pointers empty.
    TCluster* c = cluster.get();
    TBeamContainer* b = beam.get();
    f.project->AddCluster(std::move(cluster));
    f.project->AddBeamSteering(std::move(beam));
    TMappingZone& zone = addZone(f, 0, -2);
    for (TQzControl3D* o : std::initializer_list<TQzControl3D*>{c, b, &zone}) {
        f.editor->Selection.Select(o);
        o->SetIsObjectSelected(true);
    }
    // Select alone leaves the counters behind; this update recounts the three entries by kind.
    f.editor->Selection.UpdateAllSelection();
    EXPECT_EQ(f.selected("TCluster"), 1);
    EXPECT_EQ(f.selected("TBeamContainer"), 1);
    EXPECT_EQ(f.selected("TMappingZone"), 1);
    // A 3D object tagged with the beam-steering array is not a cluster's.
    TDummy drawn;
    // The tag links a drawn object to the one it stands for. Both kinds are asked about the same
    // drawn object, and only one may claim it.
    drawn.TagObject = b;
    EXPECT_EQ(f.editor->Kinds.Get<TClusterKind>()->ObjectOf3D(&drawn), nullptr);
    EXPECT_EQ(f.editor->Kinds.Get<TBeamSteeringKind>()->ObjectOf3D(&drawn), b);
    // No update is called afterwards, so this call has to clear the flags and bring the counters
    // to zero by itself.
    f.editor->Selection.UnSelectAllObjects();
    EXPECT_FALSE(c->IsObjectSelected());
    EXPECT_FALSE(b->IsObjectSelected());
    EXPECT_EQ(f.selected("TCluster") + f.selected("TBeamContainer") + f.selected("TMappingZone"), 0);
}

// The status line counts the list as it stands at each update, whatever left it since the last count:
// an entry dropped without an update of its own (as a band drops one) is not counted with the next
// object appended.
TEST(Selection, TheSummaryCountsTheListAsItStandsAtEachUpdate) {
    EditorFixture f;
    TMappingZone& floor = addZone(f, 0, -2);
    TMappingZone& wall = addZone(f, 30, -2);
    TMappingZone& stage = addZone(f, 60, -2);
    TSelection& sel = f.editor->Selection;
    // Adds one object the way a single pick does, with the update meant for the last entry instead
    // of a full one.
    const auto append = [&sel](TMappingZone& z) {
        z.SetIsObjectSelected(true);
        sel.Select(&z);
        sel.UpdateLastSelection();
    };
    append(floor);
    append(wall);
    ASSERT_EQ(f.editor->PanelSwitching.StatusLabel.Text(), "2 Objects Selected, 2 Zones");
    wall.SetIsObjectSelected(false);
    // The list drops to one entry with no update. Adding one to the earlier count of 2 for the
    // next zone would give 3, while the list then holds floor and stage, so 2 is right.
    sel.Deselect(&wall);
    append(stage);
    EXPECT_EQ(f.editor->PanelSwitching.StatusLabel.Text(), "2 Objects Selected, 2 Zones");
    EXPECT_EQ(f.selected("TMappingZone"), 2);
}

TEST(Selection, RubberBandNeverStartsInTheThreeDView) {
    EditorFixture f;
    TShiftState band;
    band.Left = band.Ctrl = band.Shift = true;
    // The same keys start a band in the side view. No view is chosen here, so the test relies on
    // the fixture starting in the 3D view.
    f.viewport().MouseDown(TMouseButton::mbLeft, band, 100, 100);
    EXPECT_EQ(f.views().LeftMouseMode(), TLeftMouseMode::lmmDefault);
}

TEST(Selection, PlainLeftPressOnEmptySpaceEmptiesTheSelectionOthersKeepIt) {
    EditorFixture f;
    TMappingZone& zone = addZone(f, 0, -2);
    // Rebuilds the selection for each case, since an earlier one may have emptied it. Clearing the
    // list first keeps the zone from being listed twice.
    const auto select = [&] {
        f.editor->Selection.ClearList();
        f.editor->Selection.Select(&zone);
        zone.SetIsObjectSelected(true);
    };
    struct Case {
        TShiftState shift;
        TLeftMouseMode mode;
        bool inserting;
        bool empties;
    };
    TShiftState withShift;
    withShift.Shift = true;
    TShiftState withCtrl;
    withCtrl.Ctrl = true;
    // Only the first case empties the selection. Each of the others differs from it in a single
    // condition: a key held, another mouse mode or a waiting insertion.
    const Case cases[] = {{{}, TLeftMouseMode::lmmDefault, false, true},
                          {withShift, TLeftMouseMode::lmmDefault, false, false},
                          {withCtrl, TLeftMouseMode::lmmDefault, false, false},
                          {{}, TLeftMouseMode::lmmCamRotation, false, false},
                          {{}, TLeftMouseMode::lmmDefault, true, false}};
    for (const Case& c : cases) {
        select();
        f.views().SetLeftMouseMode(c.mode);
        // The insertion state is set either way, so that no case inherits it from the one before.
        if (c.inserting) {
            f.editor->Adding.Arm(*f.editor->Kinds.Get<TMicKind>());
        } else {
            f.editor->Adding.EndInsertionInViewPort3D();
        }
        f.editor->Mouse.ViewportMouseDown(nullptr, TMouseButton::mbLeft, c.shift, 10, 10);
        EXPECT_EQ(f.editor->Selection.Selected().IsEmpty(), c.empties);
        EXPECT_EQ(zone.IsObjectSelected(), !c.empties);
    }
}

TEST(Selection, UpdatesRunOnlyAfterAChangeOfTheList) {
    EditorFixture f;
    TMappingZone& zone = addZone(f, 0, -2);
    // A box away from the origin lets the checks below tell a kept box, with its maximum at (2, 2,
    // 2), from a reset one at (0, 0, 0).
    f.editor->Selection.SetBounds({{1, 1, 1}, {2, 2, 2}});
    f.editor->Selection.MarkShown();
    // A planted count that no real recount could give, as nothing is selected. It survives only if
    // the update finds the list already shown and does nothing.
    f.selected("TMappingZone") = 5;
    f.editor->Selection.UpdateAllSelection();
    EXPECT_EQ(f.selected("TMappingZone"), 5);
    // An emptied list: counters 0, actions off, the box kept by a full update.
    f.editor->Selection.Select(&zone);
    // Adding and clearing leaves the list empty but changed, so the next update does run and
    // replaces the planted 5 with 0.
    f.editor->Selection.ClearList();
    f.editor->Selection.UpdateAllSelection();
    EXPECT_EQ(f.selected("TMappingZone"), 0);
    EXPECT_FALSE(f.editor->Selection.DeleteAction.Enabled());
    EXPECT_EQ(f.editor->Selection.Bounds().Max, TPoint3D(2, 2, 2));
    // ... and emptied by an update of the last object.
    f.editor->Selection.Select(&zone);
    f.editor->Selection.ClearList();
    f.editor->Selection.UpdateLastSelection();
    EXPECT_EQ(f.editor->Selection.Bounds().Max, TPoint3D(0, 0, 0));
}

TEST(Selection, MousePressesSetCursorsAndTheContextMenu) {
    EditorFixture f;
    TShiftState middle;
    middle.Middle = true;
    TShiftState shiftMiddle = middle;
    shiftMiddle.Shift = true;
    // In the 3D view Shift decides between cursors 4 and 3 for the middle button; in the side view
    // the plain press already gives 4.
    f.editor->Mouse.ViewportMouseDown(nullptr, TMouseButton::mbMiddle, shiftMiddle, 5, 5);
    EXPECT_EQ(f.editor->Cursor.Cursor(), 4);
    f.editor->Mouse.ViewportMouseDown(nullptr, TMouseButton::mbMiddle, middle, 5, 5);
    EXPECT_EQ(f.editor->Cursor.Cursor(), 3);
    f.views().SideViewAction.Execute();
    f.editor->Mouse.ViewportMouseDown(nullptr, TMouseButton::mbMiddle, middle, 5, 5);
    EXPECT_EQ(f.editor->Cursor.Cursor(), 4);
    f.editor->Mouse.ViewportMouseUp(nullptr, TMouseButton::mbMiddle, {}, 5, 5);
    EXPECT_EQ(f.editor->Cursor.Cursor(), crDefault);
    // The right button opens the scene menu, except while an insertion waits.
    f.editor->Mouse.ViewportMouseDown(nullptr, TMouseButton::mbRight, {}, 5, 5);
    EXPECT_EQ(f.view.popups, 1);
    f.editor->Adding.Arm(*f.editor->Kinds.Get<TCabinetKind>());
    f.editor->Mouse.ViewportMouseDown(nullptr, TMouseButton::mbRight, {}, 5, 5);
    // The count is cumulative, so staying at 1 means the second press opened no menu.
    EXPECT_EQ(f.view.popups, 1);
}

// The point where a ray meets the current view's input plane (the floor y = 0 in the 3D and top views,
// z = 0 in the side view, x = 0 in the front view), or the caller's point. A plan's ray starts on its
// camera's plane, which stands past the input plane when the pivot follows a selection far from it; the
// 3D view's ray must meet its plane ahead of the eye.
TEST(Selection, RayMeetsTheInputPlaneOfTheViewWithinItsReach) {
    // The fallback handed to the call. No expected hit equals it, so getting it back proves that
    // the ray was refused.
    const TPoint3D none{-7, -7, -7};
    struct Case {
        const char* what;
        TUIAction TViewsCameras::*view;
        TVector3D pos;
        TVector3D dir;
        TPoint3D expected;
    };
    // The 1000 m limit concerns where the hit lies, not the ray's length: from x = 1200 the floor
    // is only 10 away, yet it is refused. The rising ray would reach y = 0 at -10 / 0.1 = -100
    // steps, behind the eye, so it is refused as well. In the side view a start at z = 2 heading
    // towards +z also has its plane behind it, but a plan accepts that and gives z = 0.
    const Case cases[] = {
        {"3D, ahead", &TViewsCameras::ThreeDviewAction, {3, -10, 4, 1}, {0, 1, 0, 0}, {3, 0, 4}},
        {"3D, parallel", &TViewsCameras::ThreeDviewAction, {3, -10, 4, 1}, {1, 0, 0, 0}, none},
        {"3D, beyond 1000 m", &TViewsCameras::ThreeDviewAction, {1200, -10, 4, 1}, {0, 1, 0, 0}, none},
        {"3D, rising from above the floor",
         &TViewsCameras::ThreeDviewAction,
         {3, -10, 4, 1},
         {0, -0.1f, 0.995f, 0},
         none},
        {"top, ahead", &TViewsCameras::TopViewAction, {3, -10, 4, 1}, {0, 1, 0, 0}, {3, 0, 4}},
        {"top, past the plane", &TViewsCameras::TopViewAction, {3, 10, 4, 1}, {0, 1, 0, 0}, {3, 0, 4}},
        {"side, ahead", &TViewsCameras::SideViewAction, {3, -10, -40, 1}, {0, 0, 1, 0}, {3, -10, 0}},
        {"side, past the plane", &TViewsCameras::SideViewAction, {3, -10, 2, 1}, {0, 0, 1, 0}, {3, -10, 0}},
        {"front, past the plane",
         &TViewsCameras::FrontViewAction,
         {40, -10, 3, 1},
         {1, 0, 0, 0},
         {0, -10, 3}},
    };
    EditorFixture f;
    // The view is executed for each case because the call picks its plane from the current view.
    for (const Case& c : cases) {
        (f.views().*c.view).Execute();
        const TPoint3D p = f.editor->InputPlanes.AbsoluteRayToInputPlane(c.pos, c.dir, none);
        EXPECT_NEAR(p.X, c.expected.X, 1e-4) << c.what;
        EXPECT_NEAR(p.Y, c.expected.Y, 1e-4) << c.what;
        EXPECT_NEAR(p.Z, c.expected.Z, 1e-4) << c.what;
    }
}

TEST(Selection, OnlyThePlaneOfTheCurrentViewTakesTheMouse) {
    EditorFixture f;
    TEditorScene& s = f.scene();
    f.views().FrontViewAction.Execute();
    f.editor->HitTests.SetInputAxisAcordingViews();
    EXPECT_TRUE(s.InputFront->HitTest);
    EXPECT_FALSE(s.InputTop->HitTest);
    EXPECT_FALSE(s.InputSide->HitTest);
    // The ruler mode takes the mouse away even from the plane of the current view, once the hit
    // tests are set again.
    f.views().SetLeftMouseMode(TLeftMouseMode::lmmRuler);
    f.editor->HitTests.SetInputAxisAcordingViews();
    EXPECT_FALSE(s.InputFront->HitTest);
}

} // namespace
} // namespace vendrel
