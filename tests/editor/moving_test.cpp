// Moving the selection with typed offsets (the offsets dialog) and the dialog's own field rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/offsets_dialog.h"
#include "objects_fixture.h"
#include "scene/scene_object.h"

namespace vendrel {
namespace {

using testing::ObjectsFixture;

struct MovingFixture : ObjectsFixture {
    TCabinet& cabinet(const TPoint3D& P, const TPoint3D& Rotation = {}) {
        TCabinet* c =
            editor->Kinds.Get<TCabinetKind>()->AddNewCabinet({.ModelName = "NoMesh",
                                                              .Position = P,
                                                              .Rotation = Rotation,
                                                              .Layer = editor->Layers.SelectedLayer});
        EXPECT_NE(c, nullptr);
        return *c;
    }
    void select(const std::vector<TObject*>& Objects) {
        editor->Selection.UnSelectAllObjects();
        for (TObject* o : Objects) {
            editor->Selection.Select(o);
        }
        editor->Selection.UpdateAllSelection();
    }
    // Opens "Move / Rotate", types the texts into the fields and presses OK.
    void moveRotate(const std::vector<std::pair<TOffsetField, std::string>>& Typed) {
        editor->Selection.ApplyOfssetAction.Execute();
        for (const auto& [field, text] : Typed) {
            dialog().Text(field) = text;
        }
        dialog().Ok();
    }
    TOffsetsDialog& dialog() { return editor->OffsetsDialog; }
};

TEST(OffsetsDialog, FieldsAreReadLimitedAndRewrittenAsTheyAreConfirmed) {
    MovingFixture f;
    TOffsetsDialog& d = f.dialog();
    // The first duplication offers one metre of depth; "Move / Rotate" opens with every field at zero.
    EXPECT_EQ(d.Text(TOffsetField::ZCabOffset), "1.000");
    f.editor->Moving.ApplyOfssetActionExecute();
    EXPECT_EQ(d.Caption, "Move and Rotate selection");
    EXPECT_EQ(d.Width, 235);
    EXPECT_EQ(d.Height, 280);
    EXPECT_TRUE(d.RotationVisible);
    EXPECT_EQ(d.Text(TOffsetField::ZCabOffset), "0.000");
    EXPECT_EQ(d.Text(TOffsetField::RotZOffset), "0");

    struct Case {
        TOffsetField field;
        bool metric;
        std::string typed;
        std::string shown;
    } cases[] = {
        {TOffsetField::XCabOffset, true, "3000", "2000.000"},
        {TOffsetField::XCabOffset, false, "7000", "6561.680"}, // 2000 m in feet
        {TOffsetField::YCabOffset, true, "abc", "0.000"},      // no number: the value before
        {TOffsetField::XCabOffset, true, "1 000,5", "1000.500"},
        {TOffsetField::ZCabOffset, true, "1,23456", "1.235"},
        {TOffsetField::RotZOffset, true, "200", "-160"},
        {TOffsetField::RotYOffset, true, "-540", "180"},
        {TOffsetField::RotYOffset, true, "x", "180"}, // the value before, not 0
    };
    for (const Case& c : cases) {
        f.editor->State.Units = UnitSystemOf(c.metric);
        d.Text(c.field) = c.typed;
        d.KeyDown(c.field, TOffsetKey::Enter);
        EXPECT_EQ(d.Text(c.field), c.shown) << c.typed;
    }
    // Up and Down step by one; a length shows three decimals, an angle whole degrees, which Enter reads
    // back as the angle stepped to (not "6.000", six thousand in a field of whole degrees).
    d.Text(TOffsetField::RotZOffset) = "5";
    d.KeyDown(TOffsetField::RotZOffset, TOffsetKey::Up);
    EXPECT_EQ(d.Text(TOffsetField::RotZOffset), "6");
    d.KeyDown(TOffsetField::RotZOffset, TOffsetKey::Enter);
    EXPECT_EQ(d.Text(TOffsetField::RotZOffset), "6");
    d.Text(TOffsetField::XCabOffset) = "2,5";
    d.KeyDown(TOffsetField::XCabOffset, TOffsetKey::Down);
    EXPECT_EQ(d.Text(TOffsetField::XCabOffset), "1.500");

    // A change of units clears the positions and names the unit.
    f.editor->State.Units = UnitSystemOf(false);
    d.UnitsChanged();
    EXPECT_EQ(d.Text(TOffsetField::XCabOffset), "0");
    EXPECT_EQ(d.PositionCaption, "Position Offset [ ft ]");
}

TEST(OffsetsDialog, MoveAndRotateTurnsTheSelectionAboutItsCentreAndLeavesOwnLockedObjects) {
    MovingFixture f;
    TCabinet& left = f.cabinet({-5, -1, 2});
    TCabinet& right = f.cabinet({5, -1, 2});
    f.select({&left, &right});
    const TPoint3D rc = left.RotationCenter();

    // A half turn of direction about the pair's centre: each takes the other's place (about its
    // rotation centre) and faces the other way.
    f.moveRotate({{TOffsetField::RotYOffset, "180"}});
    EXPECT_NEAR(left.Position().X, 5 - 2 * rc.X, 1e-4);
    EXPECT_NEAR(right.Position().X, -5 - 2 * rc.X, 1e-4);
    EXPECT_NEAR(left.Position().Z, 2 - 2 * rc.Z, 1e-4);
    EXPECT_NEAR(left.Position().Y, -1, 1e-4);
    EXPECT_NEAR(std::fabs(left.RotationAngle().Y), 180, 1e-4);
    EXPECT_EQ(left.GraphicalObject->Position(), left.Position());

    // Positions: X along X, the depth field along the scene Z, the height field against the scene Y;
    // lengths in the shown unit.
    f.editor->State.Units = UnitSystemOf(false);
    const TPoint3D before = right.Position();
    f.moveRotate({{TOffsetField::XCabOffset, "3.28084"},
                  {TOffsetField::ZCabOffset, "-3.28084"},
                  {TOffsetField::YCabOffset, "6.56168"}});
    EXPECT_NEAR(right.Position().X - before.X, 1, 1e-4);
    EXPECT_NEAR(right.Position().Z - before.Z, -1, 1e-4);
    EXPECT_NEAR(right.Position().Y - before.Y, -2, 1e-4);
    f.editor->State.Units = UnitSystemOf(true);

    // The object's own lock keeps it; the lock of its layer does not. Offsets that show as zero move
    // nothing.
    TCabinet& third = f.cabinet({0, 0, 10});
    TQzLayer* layer = f.editor->Layers.AddLayer();
    layer->SetIsLocked(true);
    layer->ObjListInLayer.push_back(&third);
    third.SetIsLocked(false);
    right.SetIsLocked(true);
    f.select({&left, &right, &third});
    const TPoint3D rightAt = right.Position();
    const TPoint3D leftAt = left.Position();
    f.moveRotate({{TOffsetField::XCabOffset, "0.00005"}, {TOffsetField::RotZOffset, "0.4"}});
    EXPECT_EQ(left.Position(), leftAt);
    f.moveRotate({{TOffsetField::XCabOffset, "1"}});
    EXPECT_EQ(right.Position(), rightAt);
    EXPECT_NEAR(left.Position().X, leftAt.X + 1, 1e-4);
    EXPECT_NEAR(third.Position().X, 1, 1e-4);
}

TEST(OffsetsDialog, ZonesTurnAgainstTheDirectionAsCabinetsTurnWithIt) {
    MovingFixture f;
    TCabinet& c = f.cabinet({0, 0, 0});
    TMappingZone* z =
        f.editor->Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Floor",
                                                             .Position = {4, 0, 0},
                                                             .Width = 10,
                                                             .Depth = 10,
                                                             .Height = 0,
                                                             .Type = TSurfaceType::qzaRectangle,
                                                             .Layer = f.editor->Layers.SelectedLayer});
    ASSERT_NE(z, nullptr);
    f.select({&c, z});
    f.moveRotate({{TOffsetField::RotYOffset, "10"}, {TOffsetField::RotZOffset, "5"}});
    EXPECT_NEAR(c.RotationAngle().Y, -10, 1e-4);
    EXPECT_NEAR(c.RotationAngle().Z, -5, 1e-4);
    EXPECT_NEAR(z->RotationAngle().Y, 10, 1e-4);
    EXPECT_NEAR(z->RotationAngle().Z, 5, 1e-4);
}

TEST(ArrowKeys, MoveTheSelectionAlongTheViewsAxesByOnePosStepOrTurnTheCamera) {
    MovingFixture f;
    TEditor& ed = *f.editor;
    TCabinet& a = f.cabinet({0, -1, 0});
    TCabinet& b = f.cabinet({3, -1, 2});
    TMappingZone* z = ed.Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Floor",
                                                                    .Position = {4, 0, 0},
                                                                    .Width = 10,
                                                                    .Depth = 10,
                                                                    .Height = 0,
                                                                    .Type = TSurfaceType::qzaRectangle,
                                                                    .Layer = ed.Layers.SelectedLayer});
    ASSERT_NE(z, nullptr);
    ed.Moving.SetPosStep(1); // "1 m"
    constexpr uint16_t Left = 37, Up = 38, Right = 39, Down = 40;
    struct Case {
        void (TViewsCameras::*view)();
        uint16_t key;
        TPoint3D d; // scene axes
    } cases[] = {
        {&TViewsCameras::SideViewActionExecute, Left, {-1, 0, 0}},
        {&TViewsCameras::SideViewActionExecute, Up, {0, -1, 0}},
        {&TViewsCameras::SideViewActionExecute, Right, {1, 0, 0}},
        {&TViewsCameras::SideViewActionExecute, Down, {0, 1, 0}},
        {&TViewsCameras::TopViewActionExecute, Left, {-1, 0, 0}},
        {&TViewsCameras::TopViewActionExecute, Up, {0, 0, 1}},
        {&TViewsCameras::TopViewActionExecute, Right, {1, 0, 0}},
        {&TViewsCameras::TopViewActionExecute, Down, {0, 0, -1}},
        {&TViewsCameras::FrontViewActionExecute, Left, {0, 0, -1}},
        {&TViewsCameras::FrontViewActionExecute, Up, {0, -1, 0}},
        {&TViewsCameras::FrontViewActionExecute, Right, {0, 0, 1}},
        {&TViewsCameras::FrontViewActionExecute, Down, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        (ed.Views.*c.view)();
        f.select({&a, &b, z});
        const TPoint3D pa = a.Position();
        const TPoint3D pb = b.Position();
        const TPoint3D pz = z->XYZBegin();
        const int fills = f.panels.cabinets.at(0)->fills;
        const std::string where =
            "view " + std::to_string(int(ed.Project.ViewType())) + " key " + std::to_string(c.key);
        EXPECT_TRUE(ed.Keys.MainFormKeyDown(c.key, 0, {}, false)) << where;
        EXPECT_EQ(a.Position(), pa + c.d) << where;
        EXPECT_EQ(b.Position(), pb + c.d) << where;
        EXPECT_EQ(a.GraphicalObject->Position(), a.Position()) << where;
        EXPECT_GT(f.panels.cabinets.at(0)->fills, fills) << where;
        // A zone's begin point takes the height with the other sign.
        EXPECT_NEAR(z->XBegin(), pz.X + c.d.X, 1e-5) << where;
        EXPECT_NEAR(z->YBegin(), pz.Y - c.d.Y, 1e-5) << where;
        EXPECT_NEAR(z->ZBegin(), pz.Z + c.d.Z, 1e-5) << where;
    }

    // Feet shown: the step is a foot.
    ed.State.Units = UnitSystemOf(false);
    ed.Views.TopViewActionExecute();
    f.select({&a});
    const float x = a.Position().X;
    ed.Keys.MainFormKeyDown(Right, 0, {}, false);
    EXPECT_NEAR(a.Position().X - x, 0.3048f, 1e-5);
    ed.State.Units = UnitSystemOf(true);

    // One object with its own lock: a message, and nothing moves.
    b.SetIsLocked(true);
    f.select({&a, &b});
    const TPoint3D pa = a.Position();
    ed.Keys.MainFormKeyDown(Left, 0, {}, false);
    ASSERT_FALSE(f.boxes.shown.empty());
    EXPECT_EQ(f.boxes.shown.back().text, "There are 1 objects Locked.  Cannot be moved");
    EXPECT_EQ(a.Position(), pa);

    // The 3D view turns the camera by 5 degrees, selection or not; nothing moves.
    ed.Views.ThreeDviewActionExecute();
    const float turn = ed.Scene.Cam3DDummyY->RotationAngle().Y;
    const float tilt = ed.Scene.Cam3DDummyX->RotationAngle().X;
    ed.Keys.MainFormKeyDown(Right, 0, {}, false);
    ed.Keys.MainFormKeyDown(Up, 0, {}, false);
    EXPECT_NEAR(ed.Scene.Cam3DDummyY->RotationAngle().Y, turn + 5, 1e-4);
    EXPECT_NEAR(ed.Scene.Cam3DDummyX->RotationAngle().X, tilt + 5, 1e-4);
    EXPECT_EQ(a.Position(), pa);
    // With nothing selected a 2D view pans by 5 on its scroll bars.
    ed.Views.TopViewActionExecute();
    ed.Selection.UnSelectAllObjects();
    const double pan = ed.Views.CamXScrollBar.Value();
    ed.Keys.MainFormKeyDown(Left, 0, {}, false);
    EXPECT_DOUBLE_EQ(ed.Views.CamXScrollBar.Value(), pan + 5);
}

TEST(Magnetic, MTogglesTheMenuItemTheButtonAndTheFlagTogetherAndCtrlShowsTheMultiDragCursor) {
    MovingFixture f;
    TEditor& ed = *f.editor;
    ASSERT_TRUE(ed.Moving.Magnetic());
    ed.Keys.MainFormKeyDown('M', u'm', {}, false);
    EXPECT_FALSE(ed.Moving.Magnetic());
    EXPECT_FALSE(ed.Moving.MagneticMenuItem.Checked());
    EXPECT_FALSE(ed.Moving.MagneticObjectsB.Checked());
    ed.Keys.MainFormKeyDown('M', u'M', {}, false);
    EXPECT_TRUE(ed.Moving.Magnetic());
    EXPECT_TRUE(ed.Moving.MagneticMenuItem.Checked());
    EXPECT_TRUE(ed.Moving.MagneticObjectsB.Checked());
    // "m" typed into a text field is text.
    ed.Keys.MainFormKeyDown('M', u'm', {}, true);
    EXPECT_TRUE(ed.Moving.Magnetic());
    // Ctrl held shows that a press adds to the selection; releasing it gives the default back.
    ed.Keys.MainFormKeyDown(17, 0, {}, false);
    EXPECT_EQ(f.viewportView.cursors.back(), crMultiDrag);
    ed.Keys.FormKeyUp(17);
    EXPECT_EQ(f.viewportView.cursors.back(), crDefault);
    // The button and the menu item keep each other in step.
    ed.Moving.MagneticObjectsB.SetChecked(false);
    ed.Moving.MagneticObjectsBClick();
    EXPECT_FALSE(ed.Moving.MagneticMenuItem.Checked());
    EXPECT_FALSE(ed.Moving.Magnetic());
}

TEST(VenueList, AKeyUpInAnEmptyListClearsTheHighlight) {
    MovingFixture f;
    TEditor& ed = *f.editor;
    TMappingZone* z = ed.Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    ASSERT_NE(z, nullptr);
    ed.PanelSwitching.Label8Click(); // "Objects:" lists every venue object
    ASSERT_EQ(ed.PanelSwitching.ZonesListBox.Count(), 1);
    ed.PanelSwitching.ZonesListBox.SetItemIndex(0);
    ed.PanelSwitching.ZonesListBoxKeyUp();
    EXPECT_EQ(ed.Selection.HighLighted(), z);
    ed.PanelSwitching.ZonesListBox.Clear();
    ed.PanelSwitching.ZonesListBoxKeyUp();
    EXPECT_EQ(ed.Selection.HighLighted(), nullptr);
}

// A Shift-drag in a plan moves a zone only along the plan's two axes: the third, its height in the top
// view, stays as the user set it.
TEST(ShiftDrag, AZoneKeepsTheAxisThePlanDoesNotShow) {
    MovingFixture f;
    TEditor& ed = *f.editor;
    ed.Keys.MainFormKeyDown('M', u'm', {}, false);
    ASSERT_FALSE(ed.Moving.Magnetic());
    TMappingZone* z = ed.Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Balcony",
                                                                    .Position = {1, -3, 2},
                                                                    .Width = 6,
                                                                    .Depth = 4,
                                                                    .Height = 0,
                                                                    .Type = TSurfaceType::qzaRectangle,
                                                                    .Layer = ed.Layers.SelectedLayer});
    ASSERT_NE(z, nullptr);
    z->SetListenLevel(1.2f);
    struct Case {
        void (TViewsCameras::*view)();
        int kept; // 0 X, 1 Y, 2 Z of the zone's begin point
        bool growUp;
    } cases[] = {{&TViewsCameras::TopViewActionExecute, 1, true},
                 {&TViewsCameras::TopViewActionExecute, 1, false}};
    for (const Case& c : cases) {
        ed.Project.SetZonasCrecenParriba(c.growUp);
        (ed.Views.*c.view)();
        ed.Views.ZoomSpinBox.SetValue(-20);
        f.select({z});
        const TPoint3D before = z->XYZBegin();
        const TPointF from = f.screenOf(TZoneKind::ZoneSolid(*z)->LocalToAbsolute3D({0, 0, 0}));
        TShiftState drag;
        drag.Shift = true;
        drag.Left = true;
        f.viewport().MouseDown(TMouseButton::mbLeft, drag, from.X, from.Y);
        f.viewport().MouseMove(drag, from.X + 30, from.Y + 20);
        f.viewport().MouseUp(TMouseButton::mbLeft, {}, from.X + 30, from.Y + 20);
        const TPoint3D after = z->XYZBegin();
        const float b[] = {before.X, before.Y, before.Z}, a[] = {after.X, after.Y, after.Z};
        const std::string where =
            "view " + std::to_string(int(ed.Project.ViewType())) + (c.growUp ? " growing up" : "");
        EXPECT_NEAR(a[c.kept], b[c.kept], 1e-4) << where;
        EXPECT_GT(std::abs(a[(c.kept + 1) % 3] - b[(c.kept + 1) % 3]) +
                      std::abs(a[(c.kept + 2) % 3] - b[(c.kept + 2) % 3]),
                  0.1f)
            << where;
    }
    // An Alt-drag's copy stands at its source's height.
    ASSERT_FALSE(ed.Project.ZonasCrecenParriba());
    ed.Selection.UnSelectAllObjects();
    const float height = z->YBegin();
    const TPointF from = f.screenOf(TZoneKind::ZoneSolid(*z)->LocalToAbsolute3D({0, 0, 0}));
    TShiftState copy;
    copy.Alt = true;
    copy.Left = true;
    f.viewport().MouseDown(TMouseButton::mbLeft, copy, from.X, from.Y);
    ASSERT_EQ(f.selection(), std::vector<TObject*>{z});
    f.viewport().MouseMove(copy, from.X + 40, from.Y);
    ASSERT_EQ(ed.Project.MappingZones().size(), 2u);
    f.viewport().MouseMove(copy, from.X + 60, from.Y + 10);
    f.viewport().MouseUp(TMouseButton::mbLeft, {}, from.X + 60, from.Y + 10);
    ASSERT_EQ(ed.Project.MappingZones().size(), 2u);
    EXPECT_NEAR(ed.Project.MappingZones()[1]->YBegin(), height, 1e-4);
    EXPECT_NEAR(z->YBegin(), height, 1e-4);
}

TEST(Magnetic, ADraggedCabinetLandsOnTheTopOfTheOneUnderTheMouseNeverOnItselfAndMMovesItAgain) {
    MovingFixture f;
    f.topView();
    TCabinet& below = f.cabinet({3, 0, 0});
    TCabinet& moving = f.cabinet({0, 0, 0});
    f.click(moving.Position());
    ASSERT_EQ(f.selection(), std::vector<TObject*>{&moving});
    ASSERT_TRUE(f.editor->Moving.Magnetic());
    TShiftState drag;
    drag.Shift = true;
    drag.Left = true;
    const TPointF from = f.screenOf(moving.Position());
    f.viewport().MouseDown(TMouseButton::mbLeft, drag, from.X, from.Y);
    // Over its own box the cabinet does not climb onto itself.
    f.viewport().MouseMove(drag, from.X + 3, from.Y);
    EXPECT_NEAR(moving.GraphicalObject->Position().Y, 0, 1e-4);
    // Magnetic off: over the other cabinet it stays on the floor's level.
    f.editor->Keys.MainFormKeyDown('M', u'm', {}, false);
    const TPointF over = f.screenOf({3.05f, -0.2f, 0.02f});
    f.viewport().MouseMove(drag, over.X, over.Y);
    EXPECT_NEAR(moving.GraphicalObject->Position().Y, 0, 1e-4);
    // M on again mid-drag: the same mouse place moves it onto the top face (the box is 0.4 m high).
    f.editor->Keys.MainFormKeyDown('M', u'm', {}, false);
    ASSERT_TRUE(f.editor->Moving.Magnetic());
    const TPoint3D p = moving.GraphicalObject->Position();
    EXPECT_NEAR(p.Y, below.Position().Y - 0.2f, 1e-4);
    EXPECT_NEAR(p.X, 3.05f, 0.05f);
    EXPECT_NEAR(p.Z, 0.02f, 0.05f);
    EXPECT_EQ(moving.Position(), TPoint3D(0, 0, 0));
    f.viewport().MouseUp(TMouseButton::mbLeft, {}, over.X, over.Y);
    EXPECT_NEAR(moving.Position().Y, below.Position().Y - 0.2f, 1e-4);
    EXPECT_EQ(below.Position(), TPoint3D(3, 0, 0));
}

// Only a gesture that moves objects leaves cores to the window, and its release gives them back: a
// zoom (the wheel over the view, the I and O keys) takes a drag along from the camera's new place but is
// no gesture, so the render after it computes on every core; a zoom during a drag keeps the drag's mark
// until the release, also one away from the dragged object.
TEST(InteractiveEdit, AZoomIsNoDragAndADragsReleaseEndsIt) {
    MovingFixture f;
    f.topView();
    TCabinet& cab = f.cabinet({0, 0, 0});
    f.click(cab.Position());
    ASSERT_EQ(f.selection(), std::vector<TObject*>{&cab});
    const TAcousticProject& p = *f.project;
    const TPointF centre = f.screenOf({0, 0, 0});
    const auto zoom = [&](const char* how) {
        SCOPED_TRACE(how);
        const double before = f.views().ZoomSpinBox.Value();
        if (how[0] == 'w') {
            f.viewport().MouseWheel({}, 120, centre.X, centre.Y);
        } else {
            f.editor->Keys.MainFormKeyDown(how[0] == 'I' ? 'I' : 'O', how[0] == 'I' ? u'i' : u'o', {}, false);
        }
        EXPECT_NE(f.views().ZoomSpinBox.Value(), before) << "no zoom: nothing to test";
    };
    for (const char* how : {"wheel", "I", "O"}) {
        zoom(how);
        EXPECT_FALSE(p.InteractiveEdit()) << how;
    }

    TShiftState drag;
    drag.Shift = true;
    drag.Left = true;
    const TPointF from = f.screenOf(cab.Position());
    f.viewport().MouseDown(TMouseButton::mbLeft, drag, from.X, from.Y);
    f.viewport().MouseMove(drag, from.X + 20, from.Y);
    EXPECT_TRUE(p.InteractiveEdit()) << "a drag computes on every core";
    zoom("wheel");
    EXPECT_TRUE(p.InteractiveEdit()) << "a zoom ended the drag's mark";
    f.viewport().MouseUp(TMouseButton::mbLeft, {}, 5, 5);
    EXPECT_FALSE(p.InteractiveEdit()) << "the release kept the drag's mark";
    zoom("I");
    EXPECT_FALSE(p.InteractiveEdit());
}

} // namespace
} // namespace vendrel
