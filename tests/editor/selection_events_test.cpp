// The events of the selection, the removal, the locks and the views, as a facet that follows them sees
// them: once per change, after the raiser's own state is up to date, in the order of the change.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/ornament.h"
#include "documents_fixture.h"
#include "editor/documents/sound_systems.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/zone_kind.h"
#include "every_kind_project.h"
#include "files/project_file.h"
#include "files/system_file.h"
#include "objects_fixture.h"

namespace vendrel {
namespace {

using testing::DocumentsFixture;
using testing::ObjectsFixture;

TCabinet* addCabinet(ObjectsFixture& f, const TPoint3D& at) {
    return f.editor->Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "Box", .Position = at, .Layer = f.editor->Layers.SelectedLayer});
}

// A follower subscribed after every facet (its rank is the last): what it saw, one line per raise.
struct SelectionFollower {
    explicit SelectionFollower(TEditor& Editor) : ed(Editor) {
        changed = ed.Events.SelectionChanged.Subscribe(1000, [this](const TSelectionChange& c) {
            seen.push_back("changed " + std::to_string(c.StartIndex) + (c.Full ? " full" : " recount") +
                           " (" + std::to_string(ed.Selection.Selected().Count()) + " selected, status '" +
                           ed.PanelSwitching.StatusLabel.Text() + "')");
        });
        cleared = ed.Events.SelectionCleared.Subscribe(
            [this] { seen.push_back("cleared (" + std::to_string(ed.Selection.Selected().Count()) + ")"); });
        removing = ed.Events.ObjectRemoving.Subscribe(1000, [this](const TObjectKind* kind, TObject& obj) {
            // The object is whole while it is announced: its kind still finds it.
            seen.push_back("removing " + std::string(kind != nullptr ? kind->ClassName() : "none") +
                           (ed.Kinds.KindOf(&obj) == kind ? "" : " (kind differs)") +
                           (ed.Selection.Selected().Contains(&obj) ? " (still selected)" : ""));
        });
    }
    std::vector<std::string> take() { return std::exchange(seen, {}); }

    TEditor& ed;
    std::vector<std::string> seen;
    TSubscription changed, cleared, removing;
};

TShiftState ctrlHeld() {
    TShiftState s;
    s.Ctrl = true;
    return s;
}

TEST(SelectionEvents, AClickTellsTheFollowersOnceAfterTheCountsAndTheStatusLine) {
    ObjectsFixture f;
    f.topView();
    TCabinet* a = addCabinet(f, {-3, 0, 0});
    TCabinet* b = addCabinet(f, {3, 0, 0});
    SelectionFollower follower(*f.editor);

    // A plain press empties the selection first: nothing was selected, so only the clearing is told,
    // then the one change.
    f.click(a->Position());
    EXPECT_EQ(follower.take(), (std::vector<std::string>{
                                   "cleared (0)",
                                   "changed 0 full (1 selected, status '1 Objects Selected, 1 Cabinets')",
                               }));
    // Ctrl adds the second at the end: the update starts at its index.
    f.click(b->Position(), ctrlHeld());
    EXPECT_EQ(follower.take(), std::vector<std::string>{
                                   "changed 1 full (2 selected, status '2 Objects Selected, 2 Cabinets')"});
    // A press on empty space empties the selection: one update, then the clearing.
    f.click({0, 0, 6});
    EXPECT_EQ(follower.take(),
              (std::vector<std::string>{"changed 0 full (0 selected, status '')", "cleared (0)"}));
    // A plain press on another object replaces the selection: emptied first, then set.
    f.click(a->Position());
    follower.take();
    f.click(b->Position());
    EXPECT_EQ(follower.take(), (std::vector<std::string>{
                                   "changed 0 full (0 selected, status '')",
                                   "cleared (0)",
                                   "changed 0 full (1 selected, status '1 Objects Selected, 1 Cabinets')",
                               }));
}

// The selection changed by a panel or a row rather than by a selection command: a panel's removal of its
// selected object and a row's selection box. The status line and the commands that need a selection
// follow each change.
TEST_F(DocumentsFixture, APanelsRemovalAndARowsBoxKeepTheStatusLineOnTheSelection) {
    TEditor& ed = *f.editor;
    rProjectFile every = testing::EveryKind();
    every.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
    SaveProjectRecord(path("Every.V3DPrj"), every);
    ASSERT_TRUE(docs->LoadProjectFile(path("Every.V3DPrj").string()));
    TAcousticProject& p = *f.project;
    const std::string& status = ed.PanelSwitching.StatusLabel.Text();
    struct Removal {
        const char* name;
        std::function<TQzControl3D*()> object;
        std::function<void(TQzControl3D&)> remove;
    };
    const std::vector<Removal> removals = {
        {"the zone panel's Remove", [&] { return p.MappingZones()[0].get(); },
         [&](TQzControl3D& o) { ed.PanelHost.RemoveRequested(o); }},
        {"the ornament panel's Remove", [&] { return p.Ornaments()[0].get(); },
         [&](TQzControl3D& o) { ed.PanelHost.RemoveRequested(o); }},
        {"the line array panel's Remove Array", [&] { return p.CabArrays()[0].get(); },
         [&](TQzControl3D& o) {
             ed.Kinds.Get<TLineArrayKind>()->RemoveArrayAsked(static_cast<TCabArray&>(o));
         }},
        {"the cluster panel's Remove", [&] { return p.Clusters()[0].get(); },
         [&](TQzControl3D& o) {
             ed.Kinds.Get<TClusterKind>()->RemoveClusterAsked(static_cast<TCluster&>(o));
         }},
    };
    for (const Removal& r : removals) {
        SCOPED_TRACE(r.name);
        TQzControl3D* object = r.object();
        ed.Selection.UnSelectAllObjects();
        ed.Kinds.KindOf(object)->SetSelected(*object, true);
        ed.Selection.Select(object);
        ed.Selection.UpdateAllSelection();
        ASSERT_EQ(status.rfind("1 Objects Selected, 1 ", 0), 0u) << status;
        f.boxes.answers.push_back(TModalResult::mrYes);
        r.remove(*object);
        ASSERT_TRUE(ed.Selection.Selected().IsEmpty());
        EXPECT_EQ(status, "");
        EXPECT_FALSE(ed.Duplication.CopyAction.Enabled());
        EXPECT_FALSE(ed.Selection.DeleteAction.Enabled());
    }

    // A cabinet's and a point's row box add their object to the selection and take it out again.
    ed.Selection.UnSelectAllObjects();
    ed.PanelHost.SelectRequested(*p.Cabinets()[0], true);
    EXPECT_EQ(status, "1 Objects Selected, 1 Cabinets");
    EXPECT_TRUE(ed.Duplication.CopyAction.Enabled());
    ed.PanelHost.SelectRequested(*p.Mics()[0], true);
    EXPECT_EQ(status, "2 Objects Selected, 1 Cabinets, 1 Mics");
    ed.PanelHost.SelectRequested(*p.Cabinets()[0], false);
    EXPECT_EQ(status, "1 Objects Selected, 1 Mics");
    ed.PanelHost.SelectRequested(*p.Mics()[0], false);
    EXPECT_EQ(status, "");
    EXPECT_FALSE(ed.Duplication.CopyAction.Enabled());
}

// Every removal, and an add given up, leaves the tabs, the status line and the commands that need a
// selection as the selection then is. Of two arrays, clusters, zones or ornaments selected, the one in
// front removed by its panel leaves the other's tab in front; Delete and Clear Venue leave what stays
// of the selection in front; a new picture zone given no picture leaves nothing selected.
TEST_F(DocumentsFixture, ARemovalLeavesTheTabsStatusLineAndCommandsAsTheSelectionIs) {
    TEditor& ed = *f.editor;
    rProjectFile every = testing::EveryKind();
    every.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
    for (rPRJLayer& layer : every.Layers) {
        layer.IsLocked = false;
    }
    // A second array, cluster and ornament beside the first.
    every.CabArrays.push_back(every.CabArrays[0]);
    every.CabArrays[1].Position.X += 6;
    every.Clusters.push_back(every.Clusters[0]);
    every.Clusters[1].Position.X += 6;
    every.Ornaments.push_back(every.Ornaments[0]);
    every.Ornaments[1].Position.X += 6;
    every.GlobalStaticData.NCabArrays = 2;
    every.GlobalStaticData.NClusters = 2;
    every.GlobalStaticData.NOrnaments = 2;
    every.GlobalStaticData.NCabsInProject += 3 + 2;
    SaveProjectRecord(path("Every.V3DPrj"), every);
    TAcousticProject& p = *f.project;
    TPanelSwitching& panels = ed.PanelSwitching;
    // The object of a tab control's tab in front, when that tab is shown.
    const auto front = [](const TUITabs& tabs) -> TObject* {
        const int i = tabs.TabIndex();
        return i >= 0 && tabs.Items(i).Visible ? tabs.Items(i).TagObject : nullptr;
    };
    const auto shown = [](const TUITabs& tabs) {
        std::vector<TObject*> objects;
        for (int i = 0; i < tabs.Count(); ++i) {
            if (tabs.Items(i).Visible) {
                objects.push_back(tabs.Items(i).TagObject);
            }
        }
        return objects;
    };
    struct Case {
        const char* name;
        std::function<std::vector<TQzControl3D*>()> selected; // in the order of their selection
        std::function<void()> act;
        const char* status;
        std::function<TObject*()> arrayFront; // the line-array page's tab in front, alone shown
        std::function<TObject*()> venueFront;
    };
    const auto none = []() -> TObject* { return nullptr; };
    const auto array = [&p](size_t i) { return p.CabArrays()[i].get(); };
    const auto cluster = [&p](size_t i) { return p.Clusters()[i].get(); };
    const auto zone = [&p](size_t i) { return p.MappingZones()[i].get(); };
    const auto ornament = [&p](size_t i) { return p.Ornaments()[i].get(); };
    const auto yes = [&] { f.boxes.answers.push_back(TModalResult::mrYes); };
    const std::vector<Case> cases = {
        {"Remove Array on the later of two arrays",
         [&] {
             return std::vector<TQzControl3D*>{array(0), array(1)};
         },
         [&] {
             yes();
             ed.Kinds.Get<TLineArrayKind>()->RemoveArrayAsked(*array(1));
         },
         "1 Objects Selected, 1 Arrays", [&]() -> TObject* { return array(0); }, none},
        {"Remove Cluster on the later of two clusters",
         [&] {
             return std::vector<TQzControl3D*>{cluster(0), cluster(1)};
         },
         [&] {
             yes();
             ed.Kinds.Get<TClusterKind>()->RemoveClusterAsked(*cluster(1));
         },
         "1 Objects Selected, 1 Clusters", [&]() -> TObject* { return cluster(0); }, none},
        {"the zone panel's remove on the later of two zones",
         [&] {
             return std::vector<TQzControl3D*>{zone(0), zone(1)};
         },
         [&] { ed.PanelHost.RemoveRequested(*zone(1)); }, "1 Objects Selected, 1 Zones", none,
         [&]() -> TObject* { return zone(0); }},
        {"the ornament panel's remove on the later of two ornaments",
         [&] {
             return std::vector<TQzControl3D*>{ornament(0), ornament(1)};
         },
         [&] { ed.PanelHost.RemoveRequested(*ornament(1)); }, "1 Objects Selected, 1 Ornaments", none,
         [&]() -> TObject* { return ornament(0); }},
        {"Delete of two arrays and a zone, the first array locked",
         [&] {
             array(0)->SetIsLocked(true);
             return std::vector<TQzControl3D*>{array(0), zone(0), array(1)};
         },
         [&] {
             yes();
             ed.Removal.DeleteActionExecute();
             array(0)->SetIsLocked(false);
         },
         "", none, none},
        {"Clear Venue with a zone and an array selected",
         [&] {
             return std::vector<TQzControl3D*>{zone(0), array(1)};
         },
         [&] {
             yes();
             ed.Kinds.Get<TZoneKind>()->DeleteVenueAction.Execute();
         },
         "1 Objects Selected, 1 Arrays", [&]() -> TObject* { return array(1); }, none},
        {"a picture zone given no picture, an array selected before",
         [&] { return std::vector<TQzControl3D*>{array(1)}; },
         [&] { EXPECT_EQ(ed.Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Picture), nullptr); },
         "", none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.boxes.answers.clear();
        ASSERT_TRUE(docs->LoadProjectFile(path("Every.V3DPrj").string()));
        ed.Selection.UnSelectAllObjects();
        for (TQzControl3D* object : c.selected()) {
            ed.Kinds.KindOf(object)->SetSelected(*object, true);
            ed.Selection.Select(object);
        }
        ed.Selection.UpdateAllSelection();
        c.act();
        EXPECT_EQ(panels.StatusLabel.Text(), c.status);
        const bool any = !std::string(c.status).empty();
        EXPECT_EQ(ed.Selection.Selected().IsEmpty(), !any);
        for (const TUIAction* command : {&ed.Selection.DeleteAction, &ed.Duplication.CopyAction,
                                         &ed.Selection.ApplyOfssetAction, &ed.Locking.LockSelAction}) {
            EXPECT_EQ(command->Enabled(), any) << command->Caption();
        }
        TObject* arrayFront = c.arrayFront();
        EXPECT_EQ(front(panels.LineArrayTabControl), arrayFront);
        EXPECT_EQ(shown(panels.LineArrayTabControl),
                  arrayFront != nullptr ? std::vector<TObject*>{arrayFront} : std::vector<TObject*>{});
        EXPECT_EQ(front(panels.ZonesTabControl), c.venueFront());
    }
}

TEST(SelectionEvents, ARecountTellsTheCountsAndTheStatusLineButLeavesTheBoundsAndThePanels) {
    ObjectsFixture f;
    f.topView();
    TCabinet* a = addCabinet(f, {-3, 0, 0});
    f.click(a->Position());
    const TBoundingBox bounds = f.editor->Selection.Bounds();
    // The row and the bounds as a full update would not leave them.
    f.panels.cabinets[0]->visible = false;
    f.editor->Selection.SetBounds({});
    f.editor->PanelSwitching.StatusLabel.SetText("stale");
    SelectionFollower follower(*f.editor);

    f.editor->Selection.ShowSelectionOptionsMenu(0);
    EXPECT_EQ(
        follower.take(),
        std::vector<std::string>{"changed 0 recount (1 selected, status '1 Objects Selected, 1 Cabinets')"});
    EXPECT_FALSE(f.panels.cabinets[0]->visible);
    EXPECT_EQ(f.editor->Selection.Bounds().Max, TPoint3D(0, 0, 0));
    // A full update shows them again.
    f.editor->Selection.MarkChanged();
    f.editor->Selection.UpdateAllSelection();
    EXPECT_TRUE(f.panels.cabinets[0]->visible);
    EXPECT_EQ(f.editor->Selection.Bounds().Max, bounds.Max);
}

TEST(SelectionEvents, SelectAllTellsTheFollowersOnceWithEveryObject) {
    ObjectsFixture f;
    f.topView();
    addCabinet(f, {-3, 0, 0});
    addCabinet(f, {3, 0, 0});
    f.editor->Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    SelectionFollower follower(*f.editor);

    f.editor->Locking.SelectAllAction.Execute();
    EXPECT_EQ(follower.take(),
              std::vector<std::string>{
                  "changed 0 full (3 selected, status '3 Objects Selected, 2 Cabinets, 1 Zones')"});
    EXPECT_TRUE(f.panels.cabinets[0]->visible);
    EXPECT_TRUE(f.panels.cabinets[1]->visible);
    // Nothing changed: a second update tells nobody.
    f.editor->Selection.UpdateAllSelection();
    EXPECT_TRUE(follower.take().empty());
}

// The selection's changes among what the follower saw.
int changesIn(const std::vector<std::string>& Seen) {
    return static_cast<int>(std::count_if(Seen.begin(), Seen.end(),
                                          [](const std::string& s) { return s.rfind("changed", 0) == 0; }));
}

// A command on hundreds of objects changes the selection once and tells its followers once, and stacks
// each kind's rows once: each follower (the panels, the status line, the commands, the rows' boxes)
// walks the whole selection or every row, so a command telling them of each object, or stacking the rows
// for each, would cost the square of its objects.
TEST(SelectionEvents, ACommandOnHundredsOfObjectsTellsTheFollowersOnceAndStacksTheRowsOnce) {
    ObjectsFixture f;
    f.topView();
    constexpr int n = 300;
    for (int i = 0; i < n; ++i) {
        addCabinet(f, {static_cast<float>(i % 20) * 1.5f, 0, static_cast<float>(i / 20) * 1.5f});
    }
    TEditor& ed = *f.editor;
    SelectionFollower follower(ed);
    const auto fills = [&] {
        int all = 0;
        for (const auto& panel : f.panels.cabinets) {
            all += std::exchange(panel->fills, 0) + std::exchange(panel->shownOrHidden, 0);
        }
        return all;
    };
    fills();
    // The project's progress bar moves on with the panels made or freed, and is given back to the
    // calculation at the command's end as it was: the calculation counts its cabinets on from it.
    struct Bar : IProgressBar {
        void SetMax(double v) override { max = v; }
        void SetValue(double v) override {
            value = v;
            peak = std::max(peak, v);
        }
        double Value() const override { return value; }
        void SetStyleLookup(const std::string&) override {}
        double max = 0, value = 0, peak = 0;
    } bar;
    f.project->SetProgressBar(&bar);
    struct Command {
        const char* name;
        std::function<void()> run;
        int selected;
        int progress = 0; // the bar's farthest value during the command (the panels made or freed)
    };
    const std::vector<Command> commands = {
        {"Select All", [&] { ed.Locking.SelectAllAction.Execute(); }, n},
        {"Ctrl+D", [&] { ed.Duplication.DuplicateSelected(TDuplicationType::qzaDupOffset); }, n, n},
        {"Lock", [&] { ed.Locking.LockSelAction.Execute(); }, n},
        {"Unlock", [&] { ed.Locking.UnlockSelAction.Execute(); }, n},
        {"Select Single Cabinets", [&] { ed.Kinds.Get<TCabinetKind>()->SelectSingleCabsAction.Execute(); },
         2 * n},
        {"the cabinet list's header box", [&] { ed.Kinds.Get<TCabinetKind>()->SelCabCheckBoxClick(false); },
         2 * n},
        {"Delete",
         [&] {
             f.boxes.answers.push_back(TModalResult::mrYes);
             ed.Removal.DeleteActionExecute();
         },
         0, 2 * n},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        f.panels.sorts = 0;
        bar.SetMax(f.project->TotalCabinets());
        bar.SetValue(7);
        bar.peak = 0;
        c.run();
        EXPECT_EQ(bar.peak, c.progress);
        EXPECT_EQ(bar.value, 7);
        EXPECT_EQ(bar.max, f.project->TotalCabinets());
        EXPECT_EQ(ed.Selection.Selected().Count(), c.selected);
        EXPECT_LE(changesIn(follower.take()), 1);
        // (Once as the objects come or go, once as the selection shows them.)
        EXPECT_LE(f.panels.sorts, 2);
        // Each row filled, shown or hidden a few times at most, not once per other object.
        EXPECT_LE(fills(), 4 * 2 * n);
    }
    EXPECT_EQ(f.project->Cabinets().size(), 0u);
    f.project->SetProgressBar(nullptr);
}

// The same for the documents' commands: an open and a sound system's insert of hundreds of cabinets
// tell the selection's followers a few times, whatever the count.
TEST_F(DocumentsFixture, AnOpenAndAnInsertOfHundredsOfCabinetsTellTheSelectionsFollowersAFewTimes) {
    constexpr int n = 300;
    rProjectFile project = testing::EveryKind();
    rSystemFile system;
    system.Header.SoftType = "Vendrel";
    system.Header.FileMajorVer = 1;
    system.Header.MajorVersion = 3;
    system.Header.MinorVersion = 1;
    system.Header.Name = "Delays";
    for (int i = 0; i < n; ++i) {
        rPRJCabinet cab = project.Cabinets[0];
        cab.Position = {static_cast<float>(i % 20), -4, static_cast<float>(i / 20)};
        cab.ExtDSPid = 0;
        project.Cabinets.push_back(cab);
        system.Cabinets.push_back(cab);
    }
    project.GlobalStaticData.NCabinets = static_cast<int32_t>(project.Cabinets.size());
    system.GlobalStaticData.NCabinets = n;
    SaveProjectRecord(path("Many.V3DPrj"), project);
    SaveSystemRecord(path("Many.system"), system);
    SelectionFollower follower(*f.editor);

    ASSERT_TRUE(docs->LoadProjectFile(path("Many.V3DPrj").string()));
    EXPECT_LE(changesIn(follower.take()), 3);
    ASSERT_TRUE(docs->Systems->OpenSoundSystemFile(path("Many.system").string()));
    EXPECT_EQ(f.editor->Selection.Selected().Count(), n);
    EXPECT_LE(changesIn(follower.take()), 3);
}

TEST(SelectionEvents, ADeleteAnnouncesEachObjectWhileWholeThenUpdatesTheSelectionOnce) {
    ObjectsFixture f;
    f.topView();
    TCabinet* a = addCabinet(f, {-3, 0, 0});
    TMappingZone* zone = f.editor->Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    f.click(a->Position());
    f.click(TZoneKind::ZoneSolid(*zone)->LocalToAbsolute3D({0, 0, 0}), ctrlHeld());
    ASSERT_EQ(f.selection().size(), 2u);
    SelectionFollower follower(*f.editor);

    f.boxes.answers.push_back(TModalResult::mrYes);
    f.editor->Removal.DeleteActionExecute();
    // The selection left its objects before they went; each is announced once, with its kind, the last
    // selected first; the followers then see the emptied selection once.
    EXPECT_EQ(follower.take(), (std::vector<std::string>{
                                   "removing TMappingZone",
                                   "removing TCabinet",
                                   "changed 0 full (0 selected, status '')",
                               }));
    EXPECT_EQ(f.project->NCabinets(), 0);
    EXPECT_EQ(f.project->NMappingZones(), 0);
}

TEST(SelectionEvents, ObjectRemovingReachesEveryFacetThatKeepsTheObject) {
    ObjectsFixture f;
    f.topView();
    TEditor& ed = *f.editor;
    TCabinet* a = addCabinet(f, {-3, 0, 0});
    f.click(a->Position());
    ed.Duplication.Copied().Add(a);
    ed.Duplication.Copied().Add(a);
    ed.Duplication.LastSources().Add(a);
    ed.Locking.Lock(a);
    ed.Selection.Select(a); // listed twice: every entry goes
    ed.Selection.SetHighLight(a);
    ed.Kinds.SetInEdition(a);
    ed.Adding.PopupModelsFor(a);
    ASSERT_EQ(ed.ObjectMouse.Clicked(), a);
    testing::RecordingRemovalView window;
    const TViewConnection<IRemovalView> connection(ed.Removal.View, window);

    ed.Removal.ForgetObject(a);
    EXPECT_EQ(window.removed, std::vector<TObject*>{a});
    EXPECT_EQ(ed.ObjectMouse.Clicked(), nullptr);
    EXPECT_FALSE(ed.Selection.Selected().Contains(a));
    EXPECT_EQ(ed.Selection.HighLighted(), nullptr);
    EXPECT_EQ(ed.Kinds.Get<TCabinetKind>()->State.Current, nullptr);
    EXPECT_TRUE(ed.Duplication.Copied().IsEmpty());
    EXPECT_TRUE(ed.Duplication.LastSources().IsEmpty());
    EXPECT_TRUE(ed.Locking.Locked().IsEmpty());
    EXPECT_EQ(ed.Adding.PopupModelsTarget, nullptr);
}

TEST(SelectionEvents, ALayerLockMovesTheLockedListAndDeleteCabinetsFollowsEveryChangeOfIt) {
    ObjectsFixture f;
    f.topView();
    TEditor& ed = *f.editor;
    TCabinet* a = addCabinet(f, {-3, 0, 0});
    TCabinet* b = addCabinet(f, {3, 0, 0});
    TQzLayer* layer = ed.Layers.NewLayerActionExecute();
    ed.Layers.ChangeToLayer(a, layer->NumID());
    ed.Layers.ChangeToLayer(b, layer->NumID());
    ed.Kinds.Get<TCabinetKind>()->SelCabCheckBoxClick(true);
    ASSERT_TRUE(ed.Kinds.Get<TCabinetKind>()->DeleteCabsAction.Enabled());
    std::vector<std::string> seen;
    const TSubscription layerLock = ed.Events.LayerLockChanged.Subscribe([&](TQzLayer& l, bool locked) {
        seen.push_back(std::string(&l == layer ? "layer" : "other") + (locked ? " locked" : " unlocked"));
    });
    const TSubscription listed = ed.Events.LockedListChanged.Subscribe(1000, [&] {
        seen.push_back(
            "list " + std::to_string(ed.Locking.Locked().Count()) +
            (ed.Kinds.Get<TCabinetKind>()->DeleteCabsAction.Enabled() ? " deletable" : " protected"));
    });

    ed.Layers.ToggleLayerLock(*layer);
    // Each member joins the list once, inside the layer's event (a follower of the layer subscribed
    // after the locks sees them listed); the commands have followed each change by the time a later
    // follower of the list runs, and the layer already protects its members.
    EXPECT_EQ(seen, (std::vector<std::string>{"list 1 protected", "list 2 protected", "layer locked"}));
    EXPECT_FALSE(ed.Kinds.Get<TCabinetKind>()->DeleteCabsAction.Enabled());
    EXPECT_TRUE(ed.Locking.UnlockAllAction.Enabled());

    seen.clear();
    ed.Layers.ToggleLayerLock(*layer);
    EXPECT_EQ(seen, (std::vector<std::string>{"list 1 deletable", "list 0 deletable", "layer unlocked"}));
    EXPECT_TRUE(ed.Locking.Locked().IsEmpty());
    EXPECT_FALSE(ed.Locking.UnlockAllAction.Enabled());
    EXPECT_TRUE(ed.Kinds.Get<TCabinetKind>()->DeleteCabsAction.Enabled());
}

TEST(SelectionEvents, TheViewsTellTheirFollowersOnceOfEachViewCameraMoveAndMouseTool) {
    ObjectsFixture f;
    TViewsCameras& views = f.views();
    std::vector<std::string> seen;
    const TSubscription view = f.editor->Events.ViewChanged.Subscribe(
        [&](TViewType v) { seen.push_back("view " + std::to_string(static_cast<int>(v))); });
    const TSubscription camera = f.editor->Events.CameraMoved.Subscribe([&] { seen.push_back("camera"); });
    const TSubscription tool = f.editor->Events.MouseToolChanged.Subscribe(
        [&](TLeftMouseMode m) { seen.push_back("tool " + std::to_string(static_cast<int>(m))); });

    // The mouse tools, in the 3D view (where the camera rotates).
    const struct {
        TUIAction& button;
        TLeftMouseMode mode;
    } tools[] = {{views.CamPanB, TLeftMouseMode::lmmCamPan},
                 {views.CamRotB, TLeftMouseMode::lmmCamRotation},
                 {views.DefaultMouseB, TLeftMouseMode::lmmDefault}};
    for (const auto& t : tools) {
        seen.clear();
        t.button.Execute();
        EXPECT_EQ(seen, std::vector<std::string>{"tool " + std::to_string(static_cast<int>(t.mode))});
        EXPECT_EQ(f.views().LeftMouseMode(), t.mode);
    }

    seen.clear();
    views.TopViewAction.Execute();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "view " + std::to_string(static_cast<int>(TViewType::qzaTopView)));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), seen.back()), 1);
    EXPECT_EQ(f.project->ViewType(), TViewType::qzaTopView); // the view is current when it is told

    seen.clear();
    views.ZoomSpinBox.SetValue(views.ZoomSpinBox.Value() - 3);
    EXPECT_EQ(seen, std::vector<std::string>{"camera"});
}

} // namespace
} // namespace vendrel
