/*
 * Drives the editor through simulated presses, drags and wheel-free mouse moves in the top view,
 * and checks that every place showing the selection agrees with it. The fixture turns scene points
 * into screen points, so a test aims at an object by its scene position. Selection order matters,
 * since the expected vectors compare element by element. The last two tests skip the mouse: one
 * casts a ray straight into the magnetic snap, the other renders a cabinet into a fresh context
 * and compares the kinds of draw commands.
 */
#include "editor/objects/object_mouse.h"

#include <gtest/gtest.h>

#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/panel_switching.h"
#include "objects_fixture.h"
#include "platform/core/context3d.h"

namespace vendrel {
namespace {

using testing::ObjectsFixture;

// The tests index the fixture's panels by the order of these calls: the first cabinet added
// answers to panels.cabinets[0], the second to panels.cabinets[1]. The returned pointer is not
// checked here, and callers dereference it directly.
TCabinet* addMouseCabinet(ObjectsFixture& f, const TPoint3D& at) {
    return f.editor->Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "Box", .Position = at, .Layer = f.editor->Layers.SelectedLayer});
}

TEST(ObjectMouse, PressesSelectToggleAndEmptyTheSelection) {
    ObjectsFixture f;
    f.topView();
    TCabinet* a = addMouseCabinet(f, {-3, 0, 0});
    TCabinet* b = addMouseCabinet(f, {3, 0, 0});
    TShiftState ctrl;
    ctrl.Ctrl = true;

    f.click(a->Position());
    EXPECT_EQ(f.selection(), std::vector<TObject*>{a});
    EXPECT_TRUE(f.panels.cabinets[0]->checked);
    EXPECT_EQ(f.editor->PanelSwitching.StatusLabel.Text(), "1 Objects Selected, 1 Cabinets");
    EXPECT_TRUE(f.panels.cabinets[0]->visible);
    EXPECT_FALSE(f.panels.cabinets[1]->visible);

    // With Ctrl held, a press on an unselected object appends it, so the order becomes a, b; the
    // same press on a selected one takes it out, as happens to a further down.
    f.click(b->Position(), ctrl);
    EXPECT_EQ(f.selection(), (std::vector<TObject*>{a, b}));
    // A plain press on a selected one keeps the selection and moves it to the end.
    f.click(a->Position());
    EXPECT_EQ(f.selection(), (std::vector<TObject*>{b, a}));
    // The count per class must survive the reordering: the plain press moves an entry and must not
    // count it twice.
    EXPECT_EQ(f.selected("TCabinet"), 2);
    f.click(a->Position(), ctrl);
    EXPECT_EQ(f.selection(), std::vector<TObject*>{b});
    EXPECT_FALSE(a->IsObjectSelected());
    EXPECT_FALSE(f.panels.cabinets[0]->checked);
    // Ctrl with the right button never unselects, and opens the menu for the object.
    const int popups = f.view.popups;
    f.click(b->Position(), ctrl, TMouseButton::mbRight);
    EXPECT_EQ(f.selection(), std::vector<TObject*>{b});
    EXPECT_EQ(f.view.popups, popups + 1);

    // Both cabinets stand at Z 0, so a plain press at Z 6 hits neither and empties the selection,
    // which also blanks the status line.
    f.click({0, 0, 6});
    EXPECT_TRUE(f.selection().empty());
    EXPECT_FALSE(b->IsObjectSelected());
    EXPECT_EQ(f.editor->PanelSwitching.StatusLabel.Text(), "");
}

TEST(ObjectMouse, ABandInTheTopViewSelectsExactlyTheVisibleObjectsInside) {
    ObjectsFixture f;
    f.topView();
    TCabinet* a = addMouseCabinet(f, {-3, 0, 0});
    TCabinet* b = addMouseCabinet(f, {3, 0, 0});
    TCabinet* far = addMouseCabinet(f, {8, 0, 0});
    // This cabinet stands at X 3, well inside the band from X -5 to 5, so being hidden is the sole
    // reason it is left out. The one at X 8 is visible but outside, which tests the other
    // condition.
    b->GraphicalObject->SetVisible(false);
    b->SetVisible(false);
    TShiftState band;
    band.Left = band.Ctrl = band.Shift = true;
    const TPointF from = f.screenOf({-5, 0, -2});
    const TPointF to = f.screenOf({5, 0, 2});
    f.viewport().MouseDown(TMouseButton::mbLeft, band, from.X, from.Y);
    f.viewport().MouseMove(band, to.X, to.Y);
    f.viewport().MouseUp(TMouseButton::mbLeft, {}, to.X, to.Y);
    EXPECT_EQ(f.selection(), std::vector<TObject*>{a});
    EXPECT_FALSE(far->IsObjectSelected());
    EXPECT_TRUE(f.panels.cabinets[0]->checked);
}

// A band started with Ctrl and Shift on an object adds that object, then takes and drops others
// anywhere in the list: the release shows the selection it leaves, and only that, in the status line,
// the venue object list and the panels.
TEST(ObjectMouse, ABandStartedOnAnObjectShowsTheSelectionItLeaves) {
    ObjectsFixture f;
    f.topView();
    // At X 6, Z 6 the zone lies clear of the band, which runs from 0.2, 0.15 to -6, -3. It is
    // selected first so that the list and its tab have something to lose when the band drops it.
    TMappingZone* zone =
        f.editor->Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Stage",
                                                             .Position = {6, 0, 6},
                                                             .Width = 2,
                                                             .Depth = 2,
                                                             .Height = 0.1f,
                                                             .Layer = f.editor->Layers.SelectedLayer});
    TCabinet* a = addMouseCabinet(f, {0, 0, 0});
    TCabinet* b = addMouseCabinet(f, {-3, 0, -1.5f});
    ASSERT_NE(zone, nullptr);
    const TPanelSwitching& shown = f.editor->PanelSwitching;
    f.click(TZoneKind::ZoneSolid(*zone)->LocalToAbsolute3D({0, 0, 0}));
    ASSERT_EQ(f.selection(), std::vector<TObject*>{zone});
    ASSERT_EQ(shown.ZonesListBox.Count(), 1);

    TShiftState band;
    band.Left = band.Ctrl = band.Shift = true;
    // The small shift off the cabinet's origin still hits its box, and it keeps the origin at 0, 0
    // within the band, which stretches towards negative X and Z.
    const TPointF from = f.screenOf({0.2f, 0, 0.15f}); // on the first cabinet
    const TPointF to = f.screenOf({-6, 0, -3});
    f.viewport().MouseDown(TMouseButton::mbLeft, band, from.X, from.Y);
    f.viewport().MouseMove(band, to.X, to.Y);
    f.viewport().MouseUp(TMouseButton::mbLeft, band, to.X, to.Y);
    ASSERT_EQ(f.selection(), (std::vector<TObject*>{a, b}));
    EXPECT_EQ(shown.StatusLabel.Text(), "2 Objects Selected, 2 Cabinets");
    EXPECT_EQ(shown.ZonesListBox.Count(), 0);
    // The zone's tab is looked up by object and must be hidden.
    EXPECT_FALSE(shown.ZonesTabControl.Items(shown.ZonesTabControl.IndexOfObject(zone)).Visible);
    EXPECT_TRUE(f.panels.cabinets[0]->visible);
    EXPECT_TRUE(f.panels.cabinets[1]->visible);
}

TEST(ObjectMouse, AZonePressSelectsItAndItsSolidWhileAPressDuringAnInsertionDoesNot) {
    ObjectsFixture f;
    f.topView();
    TMappingZone* zone = f.editor->Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    // Emptied first, so that the selection checked below can come from nothing but the press.
    f.editor->Selection.UnSelectAllObjects();
    const TPoint3D centre = TZoneKind::ZoneSolid(*zone)->LocalToAbsolute3D({0, 0, 0});
    f.click(centre);
    EXPECT_EQ(f.selection(), std::vector<TObject*>{zone});
    EXPECT_TRUE(TZoneKind::ZoneSolid(*zone)->IsSelected());

    f.editor->Selection.UnSelectAllObjects();
    // While a surface is being drawn, a press at the same spot goes to the drawing: it adds one
    // surface point and leaves the selection empty.
    f.editor->Kinds.Get<TZoneKind>()->DrawSurfaceActionExecute();
    f.click(centre);
    EXPECT_TRUE(f.selection().empty());
    EXPECT_EQ(f.editor->Kinds.Get<TZoneKind>()->Drawing.SurfacePoints().size(), 1u);
}

TEST(ObjectMouse, MagneticSnapFindsTheNearestUnselectedObjectOnly) {
    ObjectsFixture f;
    TCabinet* low = addMouseCabinet(f, {0, 0, 0});
    // The scene's Y grows downwards, so Y -1 is above Y 0, and a ray from Y -10 along +Y meets
    // this cabinet first.
    TCabinet* high = addMouseCabinet(f, {0, -1, 0});
    const TPoint3D from(0, -10, 0);
    const TPoint3D down(0, 1, 0);
    TMagneticHit hit;
    // A marker value: a snap that returns false must leave the caller's hit as it was.
    hit.Point = {7, 7, 7};
    f.editor->Moving.SetMagnetic(false);
    EXPECT_FALSE(f.editor->Moving.MagneticSnap(from, down, hit));
    EXPECT_EQ(hit.Point, TPoint3D(7, 7, 7));
    f.editor->Moving.SetMagnetic(true);
    // The 3D camera looks from above here: the upper cabinet is the nearer hit.
    f.scene().Cam3DDummyY->SetRotationAngle({0, 0, 0});
    // The quarter turn about X swings the camera's offset of 10 along Z to Y -10, the height the
    // ray starts from; the assertion below confirms it before the snap is tested.
    f.scene().Cam3DDummyX->SetRotationAngle({90, 0, 0});
    f.scene().Camera3D->SetPosition({0, 0, 10});
    ASSERT_NEAR(f.scene().Camera3D->AbsolutePosition().Y, -10, 1e-3);
    ASSERT_TRUE(f.editor->Moving.MagneticSnap(from, down, hit));
    EXPECT_EQ(hit.Object, TCabinetKind::CabinetModel3D(*high));
    // The hit is on the top face, 0.2 above the cabinet's position: -1 - 0.2 = -1.2.
    EXPECT_NEAR(hit.Point.Y, -1.2f, 1e-4);
    // A selected object is never a candidate.
    high->SetIsObjectSelected(true);
    // The flag is set on the object itself, without going through the editor's selection, and that
    // is enough for the ray to pass on to the lower cabinet.
    ASSERT_TRUE(f.editor->Moving.MagneticSnap(from, down, hit));
    EXPECT_EQ(hit.Object, TCabinetKind::CabinetModel3D(*low));
}

TEST(ObjectMouse, ASelectedCabinetDrawsItsBoxRotationPointAndThrowLine) {
    ObjectsFixture f;
    TCabinet* cabinet = addMouseCabinet(f, {0, 0, 0});
    f.editor->Grid.ShowThrowItem.SetChecked(true);
    // Coverage is switched off so that the throw line is the one extra a cabinet can add to the
    // expected lists.
    f.editor->Grid.ShowCoverageItem.SetChecked(false);
    TModel3D* model = TCabinetKind::CabinetModel3D(*cabinet);
    // Each call renders into a new context, so commands from an earlier state cannot leak into the
    // next comparison. The kinds come back in drawing order, which the checks rely on.
    const auto kinds = [&] {
        TContext3D c;
        f.editor->Kinds.Find("TCabinet")->Render(model, c);
        std::vector<TDrawKind> k;
        for (const TDrawCommand& d : c.Commands()) {
            k.push_back(d.Kind);
        }
        return k;
    };
    EXPECT_EQ(kinds(), std::vector<TDrawKind>{TDrawKind::dkLine});
    cabinet->SetIsObjectSelected(true);
    EXPECT_EQ(kinds(),
              (std::vector<TDrawKind>{TDrawKind::dkLine, TDrawKind::dkWireCube, TDrawKind::dkSolidCube}));
    // While the cabinet is being moved the throw line drops out, although its menu item is still
    // checked; the wire box and the solid cube stay.
    cabinet->SetIsMovingOBJ3D(true);
    EXPECT_EQ(kinds(), (std::vector<TDrawKind>{TDrawKind::dkWireCube, TDrawKind::dkSolidCube}));
}

} // namespace
} // namespace vendrel
