// The events the mouse and keyboard gestures raise: a subscriber sees objects added, placements changed
// and offsets accepted once per change, with what changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/mic_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/gesture.h"
#include "editor/objects/offsets_dialog.h"
#include "objects_fixture.h"
#include "scene/scene_object.h"

namespace vendrel {
namespace {

using testing::ObjectsFixture;

using TAdded = std::pair<std::string, std::vector<TQzControl3D*>>; // the kind's class name, the objects

// A cabinet and a zone in the top view, and what the gesture events carried.
struct Gestures : ObjectsFixture {
    Gestures() {
        topView();
        editor->Moving.SetMagnetic(false);
        cab = editor->Kinds.Get<TCabinetKind>()->AddNewCabinet(
            {.ModelName = "Box", .Position = {0, 0, 0}, .Layer = editor->Layers.SelectedLayer});
        zone = editor->Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Stalls",
                                                                  .Position = {-6, 0, -4},
                                                                  .Width = 4,
                                                                  .Depth = 3,
                                                                  .Height = 0.1f,
                                                                  .Type = TSurfaceType::qzaRectangle,
                                                                  .Layer = editor->Layers.SelectedLayer});
        TEditorEvents& events = editor->Events;
        subscriptions.push_back(events.ObjectsAdded.Subscribe(
            [this](const TObjectKind& kind, const std::vector<TQzControl3D*>& objects) {
                added.emplace_back(kind.ClassName(), objects);
            }));
        subscriptions.push_back(events.PlacementChanged.Subscribe(
            [this](const std::vector<TQzControl3D*>& objects) { placed.push_back(objects); }));
        subscriptions.push_back(
            events.OffsetsAccepted.Subscribe([this](TOffsetsMode mode) { accepted.push_back(mode); }));
    }

    void select(const std::vector<TObject*>& objects) {
        editor->Selection.UnSelectAllObjects();
        for (TObject* o : objects) {
            editor->Kinds.KindOf(o)->SetSelected(*dynamic_cast<TQzControl3D*>(o), true);
            editor->Selection.Select(o);
        }
        editor->Selection.UpdateAllSelection();
    }
    // A press with the buttons held, moves to each point, and the release at the last.
    void drag(const TPoint3D& from, const std::vector<TPoint3D>& to, TShiftState held) {
        held.Left = true;
        const TPointF s = screenOf(from);
        viewport().MouseMove({}, s.X, s.Y);
        viewport().MouseDown(TMouseButton::mbLeft, held, s.X, s.Y);
        TPointF at = s;
        for (const TPoint3D& p : to) {
            at = screenOf(p);
            viewport().MouseMove(held, at.X, at.Y);
        }
        viewport().MouseUp(TMouseButton::mbLeft, {}, at.X, at.Y);
    }
    // The ObjectsAdded raises, by kind name.
    std::vector<TAdded> addedByKind() const {
        std::vector<TAdded> sorted = added;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    TCabinet* cab = nullptr;
    TMappingZone* zone = nullptr;
    std::vector<TAdded> added;
    std::vector<std::vector<TQzControl3D*>> placed;
    std::vector<TOffsetsMode> accepted;
    std::vector<TSubscription> subscriptions;
};

TShiftState withAlt() {
    TShiftState s;
    s.Alt = true;
    return s;
}

// Every way of copying a cabinet and a zone: one ObjectsAdded per kind, carrying that kind's copy
// only, and raised when the gesture ends (a paste and an Alt-drag at the release).
TEST(GestureEvents, CopiesAreAddedOncePerKindWhenTheGestureEnds) {
    struct Case {
        const char* name;
        std::function<void(Gestures&)> copy;
    };
    const std::vector<Case> cases{
        {"Ctrl+D and OK",
         [](Gestures& g) {
             g.editor->OffsetsDialog.Text(TOffsetField::XCabOffset) = "2.000";
             g.editor->Selection.DuplicateOffsetAction.Execute();
             EXPECT_TRUE(g.added.empty());
             g.editor->OffsetsDialog.Ok();
         }},
        {"mirror", [](Gestures& g) { g.editor->Selection.DuplicateSymXAction.Execute(); }},
        {"paste",
         [](Gestures& g) {
             g.editor->Duplication.CopyAction.Execute();
             g.moveTo({4, 0, 4});
             g.editor->Duplication.PasteAction.Execute();
             g.moveTo({6, 0, 5});
             EXPECT_TRUE(g.added.empty()) << "the copies are added at the release";
             const TPointF s = g.screenOf({6, 0, 5});
             g.viewport().MouseUp(TMouseButton::mbLeft, {}, s.X, s.Y);
         }},
        {"Alt-drag",
         [](Gestures& g) {
             g.drag(g.cab->Position(),
                    {g.cab->Position() + TPoint3D(1, 0, 0), g.cab->Position() + TPoint3D(3, 0, 2)},
                    withAlt());
         }},
    };
    for (const Case& c : cases) {
        Gestures g;
        g.select({g.cab, g.zone});
        c.copy(g);
        ASSERT_EQ(g.project->NCabinets(), 2) << c.name;
        ASSERT_EQ(g.project->NMappingZones(), 2) << c.name;
        const std::vector<TAdded> expected{
            {"TCabinet", {g.project->Cabinets()[1].get()}},
            {"TMappingZone", {g.project->MappingZones()[1].get()}},
        };
        EXPECT_EQ(g.addedByKind(), expected) << c.name;
    }
}

// The insertion tool reports each object a press placed, once; presses that place nothing and an
// end of the insertion that places nothing report nothing. An outline drawn point by point becomes a
// zone once, whether the closing press or Esc ends it.
TEST(GestureEvents, TheInsertionToolAddsEachPlacedObjectOnce) {
    Gestures g;
    TMicKind& mics = *g.editor->Kinds.Get<TMicKind>();
    g.editor->Adding.Arm(mics);
    g.click({2, 0, 3});
    g.click({-4, 0, 1});
    ASSERT_EQ(g.project->NMics(), 2);
    const std::vector<TAdded> expected{{mics.ClassName(), {g.project->Mics()[0].get()}},
                                       {mics.ClassName(), {g.project->Mics()[1].get()}}};
    EXPECT_EQ(g.added, expected);
    // A right press ends the insertion; later presses place nothing.
    g.click({0, 0, 6}, {}, TMouseButton::mbRight);
    g.click({1, 0, 6});
    EXPECT_EQ(g.project->NMics(), 2);
    EXPECT_EQ(g.added, expected);

    TZoneKind& zones = *g.editor->Kinds.Get<TZoneKind>();
    const auto outline = [&](float x, bool close) {
        g.added.clear();
        zones.DrawSurfaceActionExecute();
        for (const TPoint3D& p : {TPoint3D(x, 0, 0), TPoint3D(x + 6, 0, 0), TPoint3D(x, 0, 4)}) {
            g.moveTo(p);
            g.click(p);
        }
        EXPECT_TRUE(g.added.empty());
        if (close) {
            g.moveTo({x + 0.02f, 0, 0.02f});
            g.click({x + 0.02f, 0, 0.02f});
        } else {
            g.editor->Keys.MainFormKeyDown(27, 0, {}, false);
        }
        ASSERT_FALSE(g.editor->Adding.IsPlacing<TZoneKind>());
        const TMappingZone* made = g.project->MappingZones().back().get();
        EXPECT_EQ(g.added, (std::vector<TAdded>{{zones.ClassName(), {const_cast<TMappingZone*>(made)}}}))
            << (close ? "closed" : "Esc");
    };
    outline(2, true);
    outline(12, false);
    EXPECT_EQ(g.project->NMappingZones(), 3);
}

// Whatever arms an insertion while copies are being placed leaves one gesture under way: the model
// menu's choice and an add command's handler take a paste back first, as Esc does, and then arm their
// insertion; beside an Alt-drag nothing is armed, the status line says why, and the release drops the
// copy with no insertion pending.
TEST(GestureEvents, ArmingAnInsertionNeverLeavesItPendingBesideCopies) {
    struct Case {
        const char* name;
        std::function<void(Gestures&)> arm;
        const char* notDone;
        bool (*placing)(const TAddObjects&);
    };
    const std::vector<Case> cases{
        {"the model menu's choice", [](Gestures& g) { g.editor->Adding.ModelMenuItemClick(0); }, "Not done",
         [](const TAddObjects& a) { return a.IsPlacing<TCabinetKind>(); }},
        {"Add Measure Point's handler",
         [](Gestures& g) { g.editor->Kinds.Get<TMicKind>()->AddMeasurePointAction.Execute(); },
         "Not inserted", [](const TAddObjects& a) { return a.IsPlacing<TMicKind>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Gestures g;
            g.select({g.cab});
            g.editor->Duplication.CopyAction.Execute();
            g.editor->Duplication.PasteAction.Execute();
            g.moveTo({4, 0, 4});
            ASSERT_EQ(g.project->NCabinets(), 2);
            c.arm(g);
            EXPECT_FALSE(g.editor->State.IsPasting);
            EXPECT_EQ(g.project->NCabinets(), 1) << "the paste was not taken back";
            EXPECT_TRUE(c.placing(g.editor->Adding));
        }
        {
            Gestures g;
            g.select({g.cab});
            TShiftState held = withAlt();
            held.Left = true;
            const TPointF from = g.screenOf(g.cab->Position());
            const TPointF to = g.screenOf(g.cab->Position() + TPoint3D(3, 0, 2));
            g.viewport().MouseMove({}, from.X, from.Y);
            g.viewport().MouseDown(TMouseButton::mbLeft, held, from.X, from.Y);
            g.viewport().MouseMove(held, from.X + 20, from.Y);
            g.viewport().MouseMove(held, to.X, to.Y);
            ASSERT_TRUE(g.editor->Duplication.AltDragUnderWay());
            c.arm(g);
            EXPECT_TRUE(g.editor->Duplication.AltDragUnderWay());
            EXPECT_EQ(g.editor->Adding.Pending(), nullptr);
            EXPECT_EQ(g.editor->PanelSwitching.StatusLabel.Text(),
                      std::string(c.notDone) + TGesture::kAltDragWaits);
            g.viewport().MouseUp(TMouseButton::mbLeft, withAlt(), to.X, to.Y);
            EXPECT_FALSE(g.editor->Duplication.AltDragUnderWay());
            ASSERT_EQ(g.project->NCabinets(), 2);
            EXPECT_GT(g.project->Cabinets()[1]->Position().Distance(g.cab->Position()), 2.0f);
            EXPECT_EQ(g.editor->Adding.Pending(), nullptr);
        }
    }
}

// A paste's copy that left the selection before its drop (its layer hidden meanwhile) is still written
// where it is drawn: no drop leaves a copy drawn away from its place in the model.
TEST(GestureEvents, ADropWritesACopyThatLeftTheSelectionWhereItIsDrawn) {
    Gestures g;
    g.select({g.cab});
    g.editor->Duplication.CopyAction.Execute();
    g.editor->Duplication.PasteAction.Execute();
    g.moveTo({5, 0, 4});
    ASSERT_EQ(g.project->NCabinets(), 2);
    TCabinet* copy = g.project->Cabinets()[1].get();
    const TPoint3D drawn = copy->GraphicalObject->Position();
    g.editor->Layers.ToggleLayerVisible(*g.editor->Layers.SelectedLayer);
    ASSERT_TRUE(g.selection().empty());
    g.click({5, 0, 4});
    EXPECT_FALSE(g.editor->State.IsPasting);
    ASSERT_EQ(g.project->NCabinets(), 2);
    EXPECT_EQ(copy->GraphicalObject->Position(), drawn);
    EXPECT_NEAR(copy->Position().X, 5, 0.05);
    EXPECT_NEAR(copy->Position().Z, 4, 0.05);
}

// Every move that ends raises PlacementChanged once with the objects it placed; a press and release
// that moved nothing raises nothing.
TEST(GestureEvents, PlacementChangesOnceForEveryMoveThatEnds) {
    struct Case {
        const char* name;
        std::function<void(Gestures&)> move;
        bool moves;
    };
    TShiftState shift;
    shift.Shift = true;
    const std::vector<Case> cases{
        {"a Shift-drag released",
         [shift](Gestures& g) { g.drag(g.cab->Position(), {g.cab->Position() + TPoint3D(2, 0, 1)}, shift); },
         true},
        {"a press and release in place", [shift](Gestures& g) { g.drag(g.cab->Position(), {}, shift); },
         false},
        {"an arrow key", [](Gestures& g) { g.editor->Moving.ArrowKeyMove(TArrowKey::Left); }, true},
        {"Move / Rotate and OK",
         [](Gestures& g) {
             g.editor->Selection.ApplyOfssetAction.Execute();
             g.editor->OffsetsDialog.Text(TOffsetField::XCabOffset) = "1";
             g.editor->OffsetsDialog.Ok();
         },
         true},
        {"a panel's field", [](Gestures& g) { g.editor->PanelHost.PlacementChanged(*g.cab); }, true},
    };
    for (const Case& c : cases) {
        Gestures g;
        g.click(g.cab->Position());
        ASSERT_EQ(g.selection(), std::vector<TObject*>{g.cab}) << c.name;
        c.move(g);
        const std::vector<std::vector<TQzControl3D*>> expected =
            c.moves ? std::vector<std::vector<TQzControl3D*>>{{g.cab}}
                    : std::vector<std::vector<TQzControl3D*>>{};
        EXPECT_EQ(g.placed, expected) << c.name;
    }
}

// OK raises OffsetsAccepted once with the command the dialog was opened for, and not at all when both
// offsets are zero; the command follows the event (the selection moved, or copied).
TEST(GestureEvents, OffsetsAreAcceptedOnceByOkWithTheOpeningCommand) {
    Gestures g;
    g.select({g.cab});
    TOffsetsDialog& d = g.editor->OffsetsDialog;
    g.editor->Selection.ApplyOfssetAction.Execute();
    d.Ok();
    EXPECT_TRUE(g.accepted.empty());
    d.Text(TOffsetField::XCabOffset) = "1";
    d.Ok();
    EXPECT_EQ(g.accepted, std::vector<TOffsetsMode>{TOffsetsMode::MoveAndRotate});
    EXPECT_NEAR(g.cab->Position().X, 1, 1e-4);
    EXPECT_EQ(g.project->NCabinets(), 1);

    g.editor->Selection.DuplicateOffsetAction.Execute();
    d.Ok();
    EXPECT_EQ(g.accepted, (std::vector<TOffsetsMode>{TOffsetsMode::MoveAndRotate, TOffsetsMode::Duplicate}));
    EXPECT_EQ(g.project->NCabinets(), 2);
    EXPECT_NEAR(g.cab->Position().X, 1, 1e-4);
}

} // namespace
} // namespace vendrel
