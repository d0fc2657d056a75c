#include "editor/objects/layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "acoustics/beam_steering.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/ornament.h"
#include "documents_fixture.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/moving.h"
#include "editor_fixture.h"
#include "every_kind_project.h"
#include "objects_fixture.h"
#include "scene/extruded_shape.h"
#include "scene/scene_object.h"

namespace vendrel {
namespace {

using testing::DocumentsFixture;
using testing::EditorFixture;
using testing::ObjectsFixture;
namespace fs = std::filesystem;

std::vector<std::string> itemTexts(const TLayers& l) {
    std::vector<std::string> texts;
    for (const auto& item : l.LayerItems) {
        texts.push_back(item.Text);
    }
    return texts;
}

TEST(Layers, DefaultColoursAreTheTenHslHues) {
    TColorArray colors{};
    CreateColors(10, 0.5f, colors);
    const TColorArray expected = {0xFFFF0000, 0xFFFF9900, 0xFFCCFF00, 0xFF479933, 0xFF00FF66,
                                  0xFF00FFFF, 0xFF0066FF, 0xFF3300FF, 0xFFCC00FF, 0xFFFF0099};
    EXPECT_EQ(colors, expected);
}

TEST(Layers, BaseLayerThenNumberedLayersTakeTheNextColour) {
    EditorFixture f;
    TLayers& l = f.editor->Layers;
    ASSERT_EQ(l.LayerList.size(), 1u);
    EXPECT_EQ(l.GlobalLayer->Name(), "Layer 0 (Global)");
    EXPECT_EQ(l.GlobalLayer->Color, 0xFFFF00FFu);
    EXPECT_EQ(l.SelectedLayer, l.GlobalLayer);
    EXPECT_FALSE(l.DeleteLayerAction.Enabled());
    EXPECT_FALSE(l.MoveToLayerMenuMain.Enabled());
    TQzLayer* first = l.AddLayer();
    EXPECT_EQ(first->Name(), "Layer 1");
    EXPECT_EQ(first->NumID(), 1);
    EXPECT_EQ(first->Color, 0xFFFF9900u); // colour 0 went to the base layer
    EXPECT_EQ(first->MyLayerList, &l.LayerList);
    EXPECT_TRUE(l.DeleteLayerAction.Enabled());
    EXPECT_TRUE(f.project->IsProjectModified());
    TQzLayer* last = nullptr;
    for (int i = 0; i < 9; ++i) {
        last = l.AddLayer();
    }
    EXPECT_EQ(last->Name(), "Layer 10");
    EXPECT_EQ(last->Color, 0xFFFF0000u); // the tenth added layer wraps to colour 0
}

TEST(Layers, RemovingALayerRenumbersTheRestAndTheListsFollow) {
    EditorFixture f;
    TLayers& l = f.editor->Layers;
    testing::RecordingLayersView window;
    const TViewConnection<ILayersView> connection(l.View, window);
    const int& changes = window.changes;
    TQzLayer* one = l.NewLayerActionExecute();
    TQzLayer* two = l.NewLayerActionExecute();
    TQzLayer* three = l.NewLayerActionExecute();
    EXPECT_EQ(one->Color, 0xFFFF9900u);
    EXPECT_EQ(two->Color, 0xFFCCFF00u);
    EXPECT_EQ(three->Color, 0xFF479933u);
    EXPECT_EQ(l.SelectedLayer, three); // the new layer is the active one
    EXPECT_GT(changes, 0);

    f.boxes.answers = {TModalResult::mrYes};
    l.SelectedLayer = two;
    l.DeleteLayerActionExecute();
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "Delete Layer 2 (Layer 2)?\r\n(The contained objects will be removed)");
    ASSERT_EQ(l.LayerList.size(), 3u);
    EXPECT_EQ(l.SelectedLayer, l.GlobalLayer);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l.LayerList[static_cast<size_t>(i)]->NumID(), i);
    }
    EXPECT_EQ(itemTexts(l), (std::vector<std::string>{"0: Layer 0 (Global)", "1: Layer 1", "2: Layer 3"}));
    EXPECT_EQ(l.LayerItems.back().Color, 0xFF479933u);

    // A cancelled rename keeps the name and still rebuilds the lists; a confirmed one renames.
    int asked = 0;
    std::string typed;
    bool confirm = false;
    window.ask = [&](std::string& name) {
        ++asked;
        name = typed;
        return confirm;
    };
    typed = "Stage";
    l.ChangeLayerName(one);
    EXPECT_EQ(one->Name(), "Layer 1");
    confirm = true;
    l.ChangeLayerName(one);
    EXPECT_EQ(itemTexts(l)[1], "1: Stage");
    // The base layer is neither renamed nor removed, whatever is asked.
    l.ChangeLayerName(l.GlobalLayer);
    EXPECT_EQ(asked, 2);
    const size_t boxes = f.boxes.shown.size();
    l.RemoveLayer(l.GlobalLayer);
    EXPECT_EQ(l.LayerList.size(), 3u);
    EXPECT_EQ(f.boxes.shown.size(), boxes);
    // A locked layer is refused.
    three->SetIsLocked(true);
    l.RemoveLayer(three);
    EXPECT_EQ(f.boxes.shown.back().text, "Layer is Locked. Cannot be Deleted");
    EXPECT_EQ(l.LayerList.size(), 3u);
}

// With the base layer alone only "Add New Layer and Change on Selection" follows the selection: it makes
// the layer it needs.
TEST(Layers, WithTheBaseLayerAloneTheLayerCommandsStayDisabledExceptANewLayerForTheSelection) {
    EditorFixture f;
    TLayers& l = f.editor->Layers;
    TMappingZone* zone =
        f.editor->Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Z",
                                                             .Position = {0, 0, 0},
                                                             .Rotation = {0, 0, 0},
                                                             .Width = 4,
                                                             .Depth = 4,
                                                             .Height = 0.1f,
                                                             .Selected = true,
                                                             .Type = TSurfaceType::qzaRectangle,
                                                             .Layer = l.SelectedLayer});
    ASSERT_NE(zone, nullptr);
    ASSERT_FALSE(f.editor->Selection.Selected().IsEmpty());
    for (const TUIAction* a :
         {&l.DeleteLayerAction, &l.ChangeLayerNameAction, &l.MoveToLayerMenuItem, &l.MoveToLayerMenuMain}) {
        EXPECT_FALSE(a->Enabled()) << a->Caption();
    }
    EXPECT_TRUE(l.CreateAndAssignLayerAction.Enabled());
    f.editor->Selection.MarkChanged();
    f.editor->Selection.UnSelectAllObjects();
    EXPECT_FALSE(l.CreateAndAssignLayerAction.Enabled());
    f.editor->Selection.Select(zone);
    f.editor->Selection.MarkChanged();
    f.editor->Selection.UpdateAllSelection();
    EXPECT_TRUE(l.CreateAndAssignLayerAction.Enabled());
    l.NewLayerAction.Execute();
    f.editor->Selection.UpdateAllSelection();
    f.editor->Selection.MarkChanged();
    f.editor->Selection.UpdateAllSelection();
    for (const TUIAction* a : {&l.DeleteLayerAction, &l.CreateAndAssignLayerAction, &l.MoveToLayerMenuItem,
                               &l.MoveToLayerMenuMain}) {
        EXPECT_TRUE(a->Enabled()) << a->Caption();
    }
}

TEST(Layers, MovingObjectsSparesThoseOnLockedLayersAndTheLockFollowsTheTarget) {
    EditorFixture f;
    TLayers& l = f.editor->Layers;
    TQzLayer* locked = l.NewLayerActionExecute();
    TQzLayer* open = l.NewLayerActionExecute();
    const auto zone = [&](TQzLayer* layer) {
        return f.editor->Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Z",
                                                                    .Position = {0, 0, 0},
                                                                    .Rotation = {0, 0, 0},
                                                                    .Width = 4,
                                                                    .Depth = 4,
                                                                    .Height = 0.1f,
                                                                    .Type = TSurfaceType::qzaRectangle,
                                                                    .Layer = layer});
    };
    TMappingZone* a = zone(locked);
    TMappingZone* b = zone(locked);
    TMappingZone* c = zone(l.GlobalLayer);
    f.editor->Layers.ToggleLayerLock(*locked);
    ASSERT_EQ(f.editor->Locking.Locked().Count(), 2);
    for (TMappingZone* z : {a, b, c}) {
        f.editor->Selection.Select(z);
    }
    l.MoveSelectionToLayer(open);
    EXPECT_EQ(f.boxes.shown.back().text, "2 objects are found in a locked layer and cannot be moved");
    EXPECT_EQ(a->MyLayer(), locked);
    EXPECT_EQ(c->MyLayer(), open);
    EXPECT_EQ(open->ObjListInLayer, std::vector<TQzControl3D*>{c});
    EXPECT_TRUE(l.GlobalLayer->ObjListInLayer.empty());

    // Into a locked layer: locked and listed.
    f.editor->Selection.ClearList();
    f.editor->Selection.Select(c);
    f.editor->Layers.ToggleLayerLock(*open);
    EXPECT_TRUE(c->IsLocked());
    f.editor->Layers.ToggleLayerLock(*open);
    l.ChangeToLayer(c, locked->NumID());
    EXPECT_TRUE(c->IsLocked());
    EXPECT_TRUE(f.editor->Locking.Locked().Contains(c));
    // An own-locked object moved into an unlocked layer takes its lock and leaves the list.
    f.editor->Layers.ToggleLayerLock(*locked);
    EXPECT_TRUE(f.editor->Locking.Locked().IsEmpty());
    f.editor->Selection.Select(a);
    f.editor->Locking.LockSelected();
    EXPECT_TRUE(f.editor->Locking.Locked().Contains(a));
    l.ChangeToLayer(a, open->NumID());
    EXPECT_FALSE(a->IsLocked());
    EXPECT_FALSE(f.editor->Locking.Locked().Contains(a));

    // A new layer for a selection that lies wholly in locked layers is refused.
    f.editor->Layers.ToggleLayerLock(*open);
    f.editor->Selection.ClearList();
    f.editor->Selection.Select(a);
    const size_t layers = l.LayerList.size();
    l.CreateAndAssignLayerActionExecute();
    EXPECT_EQ(f.boxes.shown.back().text,
              "All selected objects are found in a locked layer and cannot be moved");
    EXPECT_EQ(l.LayerList.size(), layers);
}

TEST(Layers, RemovingALayerKeepsItsLockedObjectsOnTheBaseLayerUnselected) {
    ObjectsFixture f;
    TLayers& l = f.editor->Layers;
    TQzLayer* layer = l.NewLayerActionExecute();
    const auto cabinet = [&](bool locked) {
        return f.editor->Kinds.Get<TCabinetKind>()->AddNewCabinet({.ModelName = "NoMesh",
                                                                   .Position = {0, 0, 0},
                                                                   .Selected = true,
                                                                   .Locked = locked,
                                                                   .Layer = layer});
    };
    TCabinet* kept = cabinet(true);
    TCabinet* gone = cabinet(false);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(gone, nullptr);
    f.editor->Locking.Lock(kept);
    ASSERT_EQ(f.editor->Selection.Selected().Count(), 2);

    f.boxes.answers = {TModalResult::mrNo};
    l.RemoveLayer(layer);
    EXPECT_EQ(f.boxes.shown.back().text,
              "Layer 1 (Layer 1) contains Locked objects.\r\nDelete Layer Anyway?");
    EXPECT_EQ(l.LayerList.size(), 2u);
    f.boxes.answers = {TModalResult::mrYes};
    l.RemoveLayer(layer);
    ASSERT_EQ(l.LayerList.size(), 1u);
    ASSERT_EQ(f.project->NCabinets(), 1);
    EXPECT_EQ(f.project->Cabinets()[0].get(), kept);
    EXPECT_EQ(kept->MyLayer(), l.GlobalLayer);
    EXPECT_EQ(l.GlobalLayer->ObjListInLayer, std::vector<TQzControl3D*>{kept});
    EXPECT_TRUE(kept->IsLocked());
    EXPECT_FALSE(kept->IsObjectSelected());
    EXPECT_TRUE(f.editor->Selection.Selected().IsEmpty());
    EXPECT_TRUE(f.editor->Locking.Locked().Contains(kept));
}

// ---------------------------------------------------------------------------------------------------
// Locks, hidden objects and selecting by kind, over a project of every kind: layer 0 holds the outline
// "Balcony" and the hidden point; layer 1 "Stage" the cabinet, cluster, column, point "FOH" and
// ornament; layer 2 "Hall", locked, the line array and the zone "Floor".

struct EveryKindFixture : DocumentsFixture {
    void SetUp() override {
        fs::create_directories(file.parent_path());
        testing::WritePicture(path("Show/Hall/floor.png"), 4, 2, 0xFF112233);
        SaveProjectRecord(file, testing::EveryKind());
        ASSERT_TRUE(docs->LoadProjectFile(file.string()));
        f.boxes.shown.clear();
    }
    TEditor& ed() { return *f.editor; }
    TAcousticProject& p() { return *f.project; }
    TQzLayer& layer(size_t i) { return *ed().Layers.LayerList.at(i); }
    std::vector<std::string> selectedKinds() {
        std::vector<std::string> kinds;
        for (TObject* o : f.editor->Selection.Selected()) {
            kinds.push_back(ed().Kinds.KindOf(o)->ClassName());
        }
        return kinds;
    }
    void select(std::initializer_list<TObject*> objects) {
        ed().Selection.UnSelectAllObjects();
        for (TObject* o : objects) {
            ed().Kinds.KindOf(o)->SetSelected(*static_cast<TQzControl3D*>(o), true);
            f.editor->Selection.Select(o);
        }
        ed().Selection.UpdateAllSelection();
    }
    fs::path file = path("Show/Hall.V3DPrj");
};

TEST_F(EveryKindFixture, TheLockCommandsKeepTheLockedListAndTheirStatesInStep) {
    TLocking& k = ed().Locking;
    TCabinet* cab = p().Cabinets()[0].get();
    TMappingZone* outline = p().MappingZones()[1].get();
    TCabArray* array = p().CabArrays()[0].get();
    // Opened: the members of the locked layer are listed.
    EXPECT_EQ(f.editor->Locking.Locked().Count(), 2);
    EXPECT_TRUE(ed().Kinds.Get<TZoneKind>()->LockAllZonesAction.Enabled());

    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<TObject*> listed;
    };
    const std::vector<Step> steps = {
        {"Lock a cabinet",
         [&] {
             select({cab});
             k.LockSelAction.Execute();
         },
         {array, p().MappingZones()[0].get(), cab}},
        {"unlock layer 2 from its row", [&] { ed().Layers.ToggleLayerLock(layer(2)); }, {cab}},
        {"lock layer 0 from its row",
         [&] { ed().Layers.ToggleLayerLock(layer(0)); },
         {cab, outline, p().Mics()[1].get()}},
        {"Unlock the outline, locked by its layer",
         [&] {
             select({outline});
             k.UnlockSelAction.Execute();
         },
         {cab, p().Mics()[1].get()}},
        {"Unlock All", [&] { k.UnlockAllAction.Execute(); }, {}},
    };
    for (const Step& s : steps) {
        s.run();
        // The members of a layer enter in the layer's order: compared as sets.
        std::vector<TObject*> listed = f.editor->Locking.Locked().Raw();
        std::vector<TObject*> expected = s.listed;
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected) << s.what;
        const bool any = !s.listed.empty();
        EXPECT_EQ(k.UnlockAllAction.Enabled(), any) << s.what;
        EXPECT_EQ(k.SelectAllLockedAction.Enabled(), any) << s.what;
    }
    // The outline left the list but its layer still protected it until Unlock All.
    EXPECT_FALSE(layer(0).IsLocked());
    EXPECT_FALSE(cab->IsLocked());
    EXPECT_FALSE(outline->IsLocked());

    // An own-locked cabinet is saved, and listed again when the project is opened.
    select({cab});
    k.LockSelected();
    ASSERT_TRUE(docs->SaveProjectFile(file.string()));
    ASSERT_TRUE(docs->LoadProjectFile(file.string()));
    TCabinet* reopened = p().Cabinets()[0].get();
    EXPECT_TRUE(reopened->IsLocked());
    EXPECT_EQ(f.editor->Locking.Locked().Raw(), std::vector<TObject*>{reopened});
    k.SelectAllLockedAction.Execute();
    EXPECT_EQ(f.editor->Selection.Selected().Raw(), std::vector<TObject*>{reopened});
    k.UnlockAllAction.Execute();
    EXPECT_FALSE(reopened->IsLocked());
}

// Select Locked Objects selects a locked point without ticking its row, as Select Hidden Objects does:
// the response page's Remove, which takes the ticked rows, leaves the point it only selected. It takes
// the locked objects the view shows: not the point whose marker is hidden, nor a hidden layer's.
TEST_F(EveryKindFixture, SelectLockedTakesTheShownLockedObjectsAndLeavesAPointsRowUnticked) {
    TMicPoint* foh = p().Mics()[0].get();
    TMicPoint* unmarked = p().Mics()[1].get();
    ed().Layers.ToggleLayerLock(layer(0));
    ed().Layers.ToggleLayerLock(layer(1));
    ASSERT_TRUE(f.editor->Locking.Locked().Contains(foh));
    ASSERT_TRUE(f.editor->Locking.Locked().Contains(unmarked));
    const auto takesExactlyTheShownLocked = [&](const char* What) {
        ed().Locking.SelectAllLockedAction.Execute();
        for (TObjectKind* kind : ed().Kinds.All()) {
            kind->ForEachObject([&](TQzControl3D& o) {
                const bool wanted = f.editor->Locking.Locked().Contains(&o) && !kind->IsHidden(o);
                EXPECT_EQ(f.editor->Selection.Selected().Contains(&o), wanted)
                    << What << " " << kind->ClassName();
                EXPECT_EQ(o.IsObjectSelected(), wanted) << What << " " << kind->ClassName();
            });
        }
    };
    takesExactlyTheShownLocked("every layer shown");
    EXPECT_TRUE(foh->IsObjectSelected());
    EXPECT_FALSE(unmarked->IsObjectSelected());
    EXPECT_TRUE(ed().Points.Responses.TickedMics().empty());
    ed().Layers.ToggleLayerVisible(layer(1));
    takesExactlyTheShownLocked("layer 1 hidden");
    EXPECT_FALSE(foh->IsObjectSelected());
    EXPECT_EQ(f.editor->Selection.Selected().Count(), 3);
}

// The layer's own-locked cabinet outlives its layer on the base layer: it is selected, moved by the
// keys (its lock keeps it), drawn, saved and opened again as any other object (a sanitized build
// checks that nothing reaches the freed layer or the removed objects).
TEST_F(EveryKindFixture, AnOwnLockedSurvivorOfARemovedLayerIsUsedSavedAndReopenedCleanly) {
    TCabinet* cab = p().Cabinets()[0].get();
    TQzLayer* stage = &layer(1);
    ASSERT_EQ(cab->MyLayer(), stage);
    select({cab});
    ed().Locking.LockSelected();
    select({p().Ornaments()[0].get()});

    f.boxes.answers = {TModalResult::mrYes};
    ed().Layers.RemoveLayer(stage);
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "Layer 1 (Stage) contains Locked objects.\r\nDelete Layer Anyway?");
    ASSERT_EQ(ed().Layers.LayerList.size(), 2u);
    ASSERT_EQ(p().NCabinets(), 1);
    EXPECT_EQ(p().Cabinets()[0].get(), cab);
    EXPECT_TRUE(p().Ornaments().empty());
    EXPECT_TRUE(p().Clusters().empty());
    EXPECT_EQ(cab->MyLayer(), ed().Layers.GlobalLayer);
    EXPECT_EQ(cab->LayerName(), ed().Layers.GlobalLayer->Name());
    EXPECT_TRUE(f.editor->Selection.Selected().IsEmpty());

    ed().Locking.SelectAllLockedAction.Execute();
    ASSERT_TRUE(f.editor->Selection.Selected().Contains(cab));
    const TPoint3D at = cab->Position();
    ed().Moving.ArrowKeyMove(TArrowKey::Right);
    EXPECT_EQ(cab->Position().X, at.X);
    ed().Scene.Repaint();

    ASSERT_TRUE(docs->SaveProjectFile(file.string()));
    ASSERT_TRUE(docs->LoadProjectFile(file.string()));
    ASSERT_EQ(p().NCabinets(), 1);
    TCabinet* reopened = p().Cabinets()[0].get();
    EXPECT_EQ(reopened->MyLayer(), ed().Layers.LayerList[0]);
    EXPECT_TRUE(reopened->IsLocked());
    EXPECT_TRUE(f.editor->Locking.Locked().Contains(reopened));
    EXPECT_EQ(ed().Layers.LayerList.size(), 2u);
}

TEST_F(EveryKindFixture, SelectCommandsTakeExactlyTheShownObjectsOfTheirKindsInOrder) {
    TLocking& k = ed().Locking;
    // The point "Balcony" is shown in no view (its own switch hides its marker): no command takes it.
    const std::vector<std::string> all = {"TCabinet",  "TCabArray", "TMappingZone",   "TMappingZone",
                                          "TOrnament", "TCluster",  "TBeamContainer", "TMicPoint"};
    struct Case {
        TUIAction* action;
        std::vector<std::string> kinds;
    };
    const std::vector<Case> cases = {
        {&k.SelectAllAction, all},
        {&ed().Kinds.Get<TLineArrayKind>()->SelectLineArrayAction, {"TCabArray"}},
        {&ed().Kinds.Get<TCabinetKind>()->SelectSingleCabsAction, {"TCabinet"}},
        {&k.SelectAllCabsAction, {"TCabinet", "TCabArray", "TCluster", "TBeamContainer"}},
        {&ed().Kinds.Get<TZoneKind>()->SelectZonesAction, {"TMappingZone", "TMappingZone"}},
        {&ed().Kinds.Get<TOrnamentKind>()->SelectOrnasAction, {"TOrnament"}},
        {&k.SelectVenueAction, {"TMappingZone", "TMappingZone", "TOrnament"}},
    };
    for (const Case& c : cases) {
        k.SelectAllAction.Execute();
        c.action->Execute();
        EXPECT_EQ(selectedKinds(), c.kinds) << c.action->Caption();
        // Every object shows exactly whether it is selected: group cabinets and zone solids too.
        for (TObjectKind* kind : ed().Kinds.All()) {
            kind->ForEachObject([&](TQzControl3D& o) {
                EXPECT_EQ(o.IsObjectSelected(), f.editor->Selection.Selected().Contains(&o))
                    << c.action->Caption() << " " << kind->ClassName();
            });
        }
        for (TCabinet* cab : p().CabArrays()[0]->CabinetList()) {
            EXPECT_EQ(cab->IsObjectSelected(), p().CabArrays()[0]->IsObjectSelected());
        }
        EXPECT_EQ(TZoneKind::ZoneSolid(*p().MappingZones()[0])->IsSelected(),
                  p().MappingZones()[0]->IsObjectSelected());
    }

    // Select All ticks the row of every point it takes.
    k.SelectAllAction.Execute();
    EXPECT_EQ(ed().Points.Responses.TickedMics().size(), 1u);
    // With every layer shown, the hidden objects are the point whose marker is hidden.
    k.SelectAllHiddenAction.Execute();
    EXPECT_EQ(selectedKinds(), std::vector<std::string>{"TMicPoint"});

    // Layer 1 hidden: Select Hidden Objects takes its members, selected but not ticked for Remove.
    ed().Layers.ToggleLayerVisible(layer(1));
    k.SelectAllHiddenAction.Execute();
    EXPECT_EQ(selectedKinds(), (std::vector<std::string>{"TCabinet", "TOrnament", "TCluster",
                                                         "TBeamContainer", "TMicPoint", "TMicPoint"}));
    EXPECT_TRUE(ed().Points.Responses.TickedMics().empty());
    // Every other select command takes the shown objects of its kinds alone, the locked zone among
    // them, and no hidden object stays marked selected from before.
    for (const Case& c : cases) {
        k.SelectAllHiddenAction.Execute();
        c.action->Execute();
        for (TObjectKind* kind : ed().Kinds.All()) {
            const bool picked = std::find(c.kinds.begin(), c.kinds.end(), kind->ClassName()) != c.kinds.end();
            kind->ForEachObject([&](TQzControl3D& o) {
                const bool wanted = picked && !kind->IsHidden(o);
                EXPECT_EQ(f.editor->Selection.Selected().Contains(&o), wanted)
                    << c.action->Caption() << " " << kind->ClassName();
                EXPECT_EQ(o.IsObjectSelected(), wanted) << c.action->Caption() << " " << kind->ClassName();
            });
        }
    }
    k.SelectAllAction.Execute();
    EXPECT_EQ(selectedKinds(), (std::vector<std::string>{"TCabArray", "TMappingZone", "TMappingZone"}));
    EXPECT_TRUE(ed().Points.Responses.TickedMics().empty());
    ed().Layers.ToggleLayerVisible(layer(1));

    // S selects the active layer's objects; typed into a text field it is text.
    ed().Layers.ActivateLayer(layer(2));
    ed().Selection.UnSelectAllObjects();
    EXPECT_FALSE(ed().Keys.MainFormKeyDown('S', u's', {}, true));
    EXPECT_TRUE(f.editor->Selection.Selected().IsEmpty());
    EXPECT_TRUE(ed().Keys.MainFormKeyDown('S', u's', {}, false));
    EXPECT_EQ(selectedKinds(), (std::vector<std::string>{"TCabArray", "TMappingZone"}));
}

TEST_F(EveryKindFixture, HidingALayerTakesItsZonesOutOfTheCalculationAndShowingMarksThem) {
    TMappingZone* floor = p().MappingZones()[0].get();
    TCabArray* array = p().CabArrays()[0].get();
    ed().Locking.SelectAllAction.Execute();
    ASSERT_EQ(f.editor->Selection.Selected().Count(), 8);
    ed().Layers.ToggleLayerVisible(layer(2));
    EXPECT_FALSE(floor->Active());
    EXPECT_FALSE(floor->GraphicalObject->Visible());
    EXPECT_FALSE(array->GraphicalObject->Visible());
    EXPECT_FALSE(floor->IsObjectSelected());
    EXPECT_FALSE(array->IsObjectSelected());
    EXPECT_FALSE(f.editor->Selection.Selected().Contains(floor));
    EXPECT_EQ(f.editor->Selection.Selected().Count(), 6);

    ed().Selection.UnSelectAllObjects();
    ed().Layers.ToggleLayerVisible(layer(2));
    EXPECT_TRUE(floor->Active());
    EXPECT_EQ(floor->MapState(), TCalcState::qzaNeedsCalculate);
    EXPECT_TRUE(array->GraphicalObject->Visible());
    EXPECT_TRUE(f.editor->Selection.Selected().IsEmpty());

    // Adding to a hidden active layer and answering Yes shows it the same way: its zones count again.
    ed().Layers.ToggleLayerVisible(layer(2));
    ed().Layers.ActivateLayer(layer(2));
    f.boxes.answers = {TModalResult::mrYes};
    ed().Adding.CheckIfAddingOnInvisibleLayer();
    EXPECT_TRUE(layer(2).Visible());
    EXPECT_TRUE(floor->Active());
}

TEST_F(EveryKindFixture, SwitchingOffTakesLooseCabinetsAndWholeGroupsAndLeavesOtherKinds) {
    TCabinet* cab = p().Cabinets()[0].get();
    TCabArray* array = p().CabArrays()[0].get();
    ed().Render.RenderB.SetImageIndex(0);
    // Only zones: nothing switched, the Render button stays.
    select({p().MappingZones()[0].get()});
    EXPECT_TRUE(ed().Keys.MainFormKeyDown('D', u'd', {}, false));
    EXPECT_EQ(ed().Render.RenderB.ImageIndex(), 0);

    select({cab, array});
    // Typed into a name, D is text.
    EXPECT_FALSE(ed().Keys.MainFormKeyDown('D', u'd', {}, true));
    EXPECT_TRUE(cab->Active());
    ed().Selection.OffCabinetsAction.Execute();
    EXPECT_FALSE(cab->Active());
    EXPECT_FALSE(array->Active());
    for (TCabinet* c : array->CabinetList()) {
        EXPECT_FALSE(c->Active());
    }
    EXPECT_EQ(ed().Render.RenderB.ImageIndex(), 42); // needs calculation
    EXPECT_TRUE(ed().Keys.MainFormKeyDown('E', u'e', {}, false));
    EXPECT_TRUE(cab->Active());
    EXPECT_TRUE(array->Active());
    for (TCabinet* c : array->CabinetList()) {
        EXPECT_TRUE(c->Active());
    }

    // A layer's row switches its groups off the same way.
    TCluster* cluster = p().Clusters()[0].get();
    ed().Layers.ToggleLayerSources(layer(1));
    EXPECT_FALSE(cluster->Active());
    for (TCabinet* c : cluster->CabinetList()) {
        EXPECT_FALSE(c->Active());
    }
    EXPECT_FALSE(cab->Active());
}

TEST_F(EveryKindFixture, SwitchingOnlyZonesRepaintsNothingAndALayerOfZonesClearsNoMap) {
    // Counted in a share of its own: the view is asked to repaint while the fixture ends too.
    const auto repaints = std::make_shared<int>(0);
    f.viewport().OnInvalidate = [repaints] { ++*repaints; };
    const auto mapsCleared = [this] {
        std::vector<bool> cleared;
        for (const auto& z : p().MappingZones()) {
            cleared.push_back(z->IsMapCleared());
        }
        return cleared;
    };
    const std::vector<bool> none(p().MappingZones().size(), false);
    const std::vector<bool> all(p().MappingZones().size(), true);
    TMappingZone* outline = p().MappingZones()[1].get();
    ASSERT_FALSE(outline->MyLayer()->IsLocked());
    select({outline});
    *repaints = 0;
    EXPECT_TRUE(ed().Keys.MainFormKeyDown('D', u'd', {}, false));
    EXPECT_TRUE(ed().Keys.MainFormKeyDown('E', u'e', {}, false));
    EXPECT_EQ(*repaints, 0);

    // A layer holding the zone alone: its row's all-off leaves every map painted; a layer with sources
    // clears them all.
    ed().Layers.CreateAndAssignLayerActionExecute();
    TQzLayer& zonesOnly = *ed().Layers.LayerList.back();
    ASSERT_EQ(zonesOnly.ObjListInLayer, std::vector<TQzControl3D*>{outline});
    for (const auto& z : p().MappingZones()) {
        z->SetIsMapCleared(false);
    }
    ed().Layers.ToggleLayerSources(zonesOnly);
    EXPECT_EQ(mapsCleared(), none);
    ed().Layers.ToggleLayerSources(layer(1));
    EXPECT_EQ(mapsCleared(), all);
}

} // namespace
} // namespace vendrel
