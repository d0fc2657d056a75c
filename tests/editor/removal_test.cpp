#include "editor/objects/removal.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/zone_kind.h"
#include "objects_fixture.h"
#include "scene/scene_object.h"

namespace vendrel {
namespace {

using testing::ObjectsFixture;

TCabinet* addRemovalCabinet(ObjectsFixture& f, const TPoint3D& at) {
    return f.editor->Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "Box", .Position = at, .Layer = f.editor->Layers.SelectedLayer});
}

TEST(Removal, DeleteAsksWithTheCountAndRemovesCabinetsAndZonesWithTheirPanels) {
    ObjectsFixture f;
    TEditor& ed = *f.editor;
    f.topView();
    TMappingZone* zone = ed.Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    TCabinet* cabinet = addRemovalCabinet(f, {3, -1, 60});
    TCabinet* kept = addRemovalCabinet(f, {-3, -1, 60});
    f.click(cabinet->Position());
    f.click(TZoneKind::ZoneSolid(*zone)->LocalToAbsolute3D({0, 0, 0}), [] {
        TShiftState s;
        s.Ctrl = true;
        return s;
    }());
    ASSERT_EQ(f.selection(), (std::vector<TObject*>{cabinet, zone}));
    // Every list and field that may point at them.
    ed.Duplication.Copied().Add(cabinet);
    ed.Locking.Lock(zone);
    ed.Selection.SetHighLight(zone);
    ASSERT_EQ(ed.ObjectMouse.Clicked(), zone);

    f.boxes.answers.push_back(TModalResult::mrNo);
    ed.Keys.MainFormKeyDown(46, 0, {}, false);
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "Delete all selected (and not locked) objects? (2)");
    EXPECT_EQ(f.project->NCabinets(), 2);

    f.boxes.answers.push_back(TModalResult::mrYes);
    ed.Keys.MainFormKeyDown(46, 0, {}, false);
    EXPECT_EQ(f.project->NCabinets(), 1);
    EXPECT_EQ(f.project->NMappingZones(), 0);
    EXPECT_EQ(f.project->Cabinets()[0].get(), kept);
    EXPECT_EQ(kept->NumberID(), 1);
    EXPECT_EQ(f.panels.freed, 2);
    EXPECT_EQ(f.panels.cabinets.size(), 1u);
    EXPECT_TRUE(f.panels.zones.empty());
    EXPECT_EQ(ed.PanelSwitching.ZonesTabControl.Count(), 0);
    EXPECT_TRUE(f.selection().empty());
    EXPECT_TRUE(ed.Duplication.Copied().IsEmpty());
    EXPECT_TRUE(ed.Locking.Locked().IsEmpty());
    EXPECT_EQ(ed.Selection.HighLighted(), nullptr);
    EXPECT_EQ(ed.ObjectMouse.Clicked(), nullptr);
    EXPECT_TRUE(ed.Project.EventsEnabled());

    // The places where they were take clicks as empty space (a sanitized build checks nothing freed is
    // reached).
    f.click({3, -1, 60});
    f.click({0, 0, 0});
    f.editor->Scene.Repaint();
    EXPECT_TRUE(f.selection().empty());
}

TEST(Removal, LockedObjectsAreSparedAndLeaveTheSelectionWithTheirFlag) {
    ObjectsFixture f;
    TEditor& ed = *f.editor;
    TCabinet* own = addRemovalCabinet(f, {0, 0, 0});
    TCabinet* layered = addRemovalCabinet(f, {2, 0, 0});
    TCabinet* free = addRemovalCabinet(f, {4, 0, 0});
    own->SetIsLocked(true);
    TQzLayer* layer = ed.Layers.AddLayer();
    layered->SetMyLayer(layer);
    layer->SetIsLocked(true);
    layered->SetIsLocked(false); // only its layer's lock protects it
    for (TCabinet* c : {own, layered, free}) {
        c->SetIsObjectSelected(true);
        ed.Selection.Select(c);
    }
    f.boxes.answers.push_back(TModalResult::mrYes);
    ed.Removal.DeleteActionExecute();
    EXPECT_EQ(f.boxes.shown.back().text, "Delete all selected (and not locked) objects? (3)");
    ASSERT_EQ(f.project->NCabinets(), 2);
    EXPECT_TRUE(f.selection().empty());
    // Selected exactly when listed: the spared ones are unselected.
    EXPECT_FALSE(own->IsObjectSelected());
    EXPECT_FALSE(layered->IsObjectSelected());
}

// The cabinet list's header box ticks the rows the list shows without selecting a cabinet, and Delete
// Cabinets takes the ticked rows it shows: a row the selection hides keeps its box as it was. Cleared, a
// selected cabinet's row no longer counts.
TEST(Removal, TheHeaderBoxTicksTheShownCabinetRowsAndDeleteCabinetsTakesTheTickedOnes) {
    ObjectsFixture f;
    TEditor& ed = *f.editor;
    TCabinetKind& kind = *ed.Kinds.Get<TCabinetKind>();
    f.topView();
    TCabinet* locked = addRemovalCabinet(f, {0, 0, 0});
    TCabinet* a = addRemovalCabinet(f, {2, 0, 0});
    TCabinet* b = addRemovalCabinet(f, {4, 0, 0});
    TCabinet* hidden = addRemovalCabinet(f, {6, 0, 0});
    locked->SetIsLocked(true);
    ASSERT_EQ(f.panels.cabinets.size(), 4u);
    const auto shown = [&](const TCabinet& c) {
        for (const auto& row : f.panels.cabinets) {
            if (row->cabinet == &c) {
                return row->visible;
            }
        }
        return false;
    };
    // Three rows shown, the last one's box cleared by a click on it (its cabinet leaves the selection).
    f.click(locked->Position());
    f.click(a->Position(), TShiftState{.Ctrl = true});
    f.click(b->Position(), TShiftState{.Ctrl = true});
    ASSERT_EQ(f.selection(), (std::vector<TObject*>{locked, a, b}));
    ed.PanelHost.SelectRequested(*b, false);
    ASSERT_FALSE(shown(*hidden));
    ASSERT_TRUE(shown(*b));

    kind.SelCabCheckBoxClick(true);
    for (TCabinet* c : {locked, a, b}) {
        EXPECT_TRUE(kind.IsRowTicked(*c));
    }
    EXPECT_FALSE(kind.IsRowTicked(*hidden));
    EXPECT_EQ(f.selection(), (std::vector<TObject*>{locked, a}));

    // Cleared: a row that the selection ticked is cleared too, so nothing is removed.
    kind.SelCabCheckBoxClick(false);
    EXPECT_FALSE(kind.IsRowTicked(*a));
    EXPECT_TRUE(a->IsObjectSelected());
    EXPECT_FALSE(kind.DeleteCabsAction.Enabled());
    f.boxes.answers.push_back(TModalResult::mrYes);
    kind.DeleteCabsActionExecute();
    EXPECT_EQ(f.boxes.shown.back().text, "Delete selected Cabinets?");
    EXPECT_EQ(f.project->NCabinets(), 4);

    // Ticked: every unprotected cabinet the list shows goes, the selected one and the unselected one
    // alike; the cabinet whose row is hidden stays.
    kind.SelCabCheckBoxClick(true);
    EXPECT_TRUE(kind.DeleteCabsAction.Enabled());
    f.boxes.answers.push_back(TModalResult::mrYes);
    kind.DeleteCabsActionExecute();
    ASSERT_EQ(f.project->NCabinets(), 2);
    EXPECT_EQ(f.project->Cabinets()[0].get(), locked);
    EXPECT_EQ(f.project->Cabinets()[1].get(), hidden);
}

// Whichever command removes some of many loose cabinets, those left are numbered again by their place in
// the project's list.
TEST(Removal, CabinetsLeftAreNumberedByTheirPlaceAfterEveryRemovalCommand) {
    struct Case {
        const char* name;
        std::function<void(TEditor&, ObjectsFixture&)> remove;
    };
    const std::vector<Case> cases = {
        {"Delete",
         [](TEditor& ed, ObjectsFixture& f) {
             f.boxes.answers.push_back(TModalResult::mrYes);
             ed.Removal.DeleteActionExecute();
         }},
        {"Delete Cabinets",
         [](TEditor& ed, ObjectsFixture& f) {
             f.boxes.answers.push_back(TModalResult::mrYes);
             ed.Kinds.Get<TCabinetKind>()->DeleteCabsActionExecute();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectsFixture f;
        TEditor& ed = *f.editor;
        std::vector<TCabinet*> made;
        for (int i = 0; i < 7; ++i) {
            made.push_back(addRemovalCabinet(f, {2.0f * static_cast<float>(i), 0, 0}));
        }
        for (size_t i : {1u, 3u, 4u}) {
            made[i]->SetIsObjectSelected(true);
            ed.Selection.Select(made[i]);
            for (const auto& row : f.panels.cabinets) {
                if (row->cabinet == made[i]) {
                    row->ShowTicked(true);
                }
            }
        }
        ed.Selection.UpdateAllSelection();
        c.remove(ed, f);
        const std::vector<TCabinet*> left = {made[0], made[2], made[5], made[6]};
        ASSERT_EQ(f.project->NCabinets(), 4);
        for (size_t i = 0; i < left.size(); ++i) {
            EXPECT_EQ(f.project->Cabinets()[i].get(), left[i]);
            EXPECT_EQ(left[i]->NumberID(), static_cast<int32_t>(i + 1));
        }
        // One more added after them is numbered after them.
        TCabinet* added = addRemovalCabinet(f, {20, 0, 0});
        EXPECT_EQ(added->NumberID(), 5);
    }
}

} // namespace
} // namespace vendrel
