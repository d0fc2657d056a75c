// The contract between edits and the prediction threads, held by the editor's document edits: a sound
// system inserted, a venue imported, copies pasted and a project opened while the maps compute
// continuously end, once everything has settled, with every map equal to a render of the same scene
// from scratch, and the render settles whether the edit met a render under way or a finished one.

#include "documents_fixture.h"

#include "acoustics/cabinet.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/memory_budget.h"
#include "acoustics/project.h"
#include "acoustics/zone_data.h"
#include "editor/documents/sound_systems.h"
#include "editor/documents/venue_files.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/duplication.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/removal.h"
#include "platform/core/camera.h"
#include "platform/core/worker_thread.h"
#include "render_fixture.h"
#include "tests/platform/core/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vendrel {
namespace {

namespace fs = std::filesystem;

// The sample library's models in the top view: one SP12 over one zone, rendering continuously; beside
// it, a venue file of one more zone and the library's "Sample Stage".
struct PredictionContract : testing::DocumentsFixture {
    TEditor& ed = *f.editor;
    TEditorState& st = ed.State;
    TAcousticProject& project = *f.project;
    fs::path venue = path("Balcony.venue");
    fs::path stage;

    PredictionContract() {
        SetIdlePriorityEnabled(false); // the machine runs other work at normal priority
        ed.Views.TopViewActionExecute();
        ed.Views.ZoomSpinBox.SetValue(-40);
        ed.Moving.SetMagnetic(false);
        st.DisableOnChange = false;
        project.SetRenderQuality(TRenderQuality::qzaLow); // from the medium's own pixel size to a quality's
        project.SetRenderQuality(TRenderQuality::qzaMedium);
        // The venue file holds one zone, which then leaves the project again.
        zone("Balcony", {-6, 0, 16}, {0, 15, 0}, 12, 5);
        docs->Venues->ExportVenueFile(venue.string());
        selectAll();
        ed.Removal.RemoveSelectedObjects();
        stage = library->LibraryFolder("SoundSystems") / "Sample Stage.system";

        zone("Stalls", {-10, 0, 3}, {0, 0, 0}, 20, 12);
        TCabinet* cab = ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
            {.ModelName = "SP12", .Position = {0, -2, -1}, .Layer = ed.Layers.SelectedLayer});
        EXPECT_NE(cab, nullptr);
        project.SetContinuousRender(true);
    }
    ~PredictionContract() override {
        project.AllMapsThread().CancelAndWait();
        project.ForEachCabinet([](TCabinet& c) { c.FreeMapThread(); });
        SetIdlePriorityEnabled(true);
    }

    TMappingZone* zone(const std::string& name, const TPoint3D& begin, const TPoint3D& turn, float width,
                       float depth) {
        return ed.Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = name,
                                                             .Position = begin,
                                                             .Rotation = turn,
                                                             .Width = width,
                                                             .Depth = depth,
                                                             .Height = 0.1f,
                                                             .Layer = ed.Layers.SelectedLayer});
    }
    void select(const std::vector<TQzControl3D*>& objects) {
        ed.Selection.UnSelectAllObjects();
        for (TQzControl3D* o : objects) {
            ed.Kinds.KindOf(o)->SetSelected(*o, true);
            ed.Selection.Select(o);
        }
        ed.Selection.UpdateAllSelection();
    }
    void selectAll() {
        std::vector<TQzControl3D*> all;
        for (const auto& z : project.MappingZones()) {
            all.push_back(z.get());
        }
        select(all);
    }

    // The mouse in the top view, over a scene point.
    TPointF screenOf(const TPoint3D& p) {
        TPoint3D s;
        f.viewport().Camera()->WorldToScreen(p, f.viewport().ViewWidth(), f.viewport().ViewHeight(), s);
        return {s.X, s.Y};
    }
    void move(const TPoint3D& at) {
        const TPointF s = screenOf(at);
        f.viewport().MouseMove({}, s.X, s.Y);
    }
    void release(const TPoint3D& at) {
        const TPointF s = screenOf(at);
        f.viewport().MouseUp(TMouseButton::mbLeft, {}, s.X, s.Y);
    }
    // The selection copied and pasted, the copies dropped at a point by a click.
    void paste(const TPoint3D& at) {
        ed.Duplication.CopyAction.Execute();
        move({at.X - 1, 0, at.Z - 1});
        ed.Duplication.PasteAction.Execute();
        move(at);
        release(at);
    }

    bool workerActive() const {
        bool active = project.AllMapsThread().Active();
        project.ForEachCabinet([&active](TCabinet& c) { active = active || c.MapThreadActive(); });
        return active;
    }
    // Nothing runs, nothing is queued, every cabinet and every mapped zone is done.
    bool settled() const {
        bool done = !workerActive() && f.ui.PendingCount() == 0 &&
                    project.AllMapsState() == TCalcState::qzaCalculated;
        project.ForEachCabinet(
            [&done](TCabinet& c) { done = done && c.MapState() == TCalcState::qzaCalculated; });
        for (const auto& z : project.MappingZones()) {
            done = done && (!z->HasLevelMap() || z->MapState() == TCalcState::qzaIsSumed);
        }
        return done;
    }
    std::string describe() const {
        std::string s = "all " + std::to_string(int(project.AllMapsState())) + " pending " +
                        std::to_string(f.ui.PendingCount()) + " sum " +
                        std::to_string(project.AllMapsThread().Active());
        project.ForEachCabinet([&s](TCabinet& c) {
            s += " cab " + std::to_string(int(c.MapState())) + "/" + std::to_string(c.MapThreadActive());
        });
        for (const auto& z : project.MappingZones()) {
            s += " zone " + std::to_string(int(z->MapState())) + (z->HasLevelMap() ? "" : " (no map)") +
                 (z->Active() ? "" : " (inactive)");
        }
        const auto flag = [&s](const char* name, bool on) { s += on ? std::string(" ") + name : ""; };
        flag("continuous", project.ContinuousRender());
        flag("forced", project.ForceCalculation());
        flag("aborted", project.AbortCalculation());
        flag("events-off", !project.EventsEnabled());
        flag("rendering-held", !project.AllowRendering());
        flag("not-summing", project.DontSumAllMaps());
        flag("paused", project.WorkersPaused());
        return s + " log " + project.LastLogString();
    }
    // Runs queued calls until pred holds; false after the time limit.
    template <typename Pred> bool pumpUntil(Pred pred, double seconds) {
        return testing::WaitUntil(pred, static_cast<int>(seconds * 1000), [this] { f.ui.Pump(); });
    }

    // The level of every zone and every cabinet's map of every zone, in the project's order.
    struct Maps {
        std::vector<std::vector<float>> zones, cabinets;
    };
    Maps maps() const {
        Maps m;
        const auto values = [](const TMapLayers& l) {
            return std::vector<float>(l.data(), l.data() + l.size());
        };
        for (const auto& z : project.MappingZones()) {
            m.zones.push_back(z->HasLevelMap() ? values(z->MapSum()->MapRealFreq()) : std::vector<float>{});
        }
        project.ForEachCabinet([&](TCabinet& c) {
            for (size_t z = 0; z < c.MapData().size(); ++z) {
                const bool mapped = project.MappingZones()[z]->HasLevelMap();
                m.cabinets.push_back(mapped ? values(c.MapData()[z]->MapRealFreq()) : std::vector<float>{});
            }
        });
        return m;
    }

    // Once the render has settled, the project is saved and opened again, the Render button is pressed
    // and every map is compared with the maps the edits left.
    void expectEqualToARenderFromScratch() {
        ASSERT_TRUE(pumpUntil([this] { return settled(); }, 60)) << describe();
        for (const auto& box : f.boxes.shown) {
            EXPECT_NE(box.type, TMsgDlgType::mtError) << box.text;
        }
        const Maps edited = maps();
        const fs::path file = path("Scratch.V3DPrj");
        ASSERT_TRUE(docs->SaveProjectFile(file.string()));
        project.SetContinuousRender(false);
        ASSERT_TRUE(docs->LoadProjectFile(file.string()));
        ed.Render.RenderBClick();
        ASSERT_TRUE(pumpUntil([this] { return settled(); }, 60)) << describe();
        const Maps fresh = maps();
        const auto compare = [](const std::vector<std::vector<float>>& got,
                                const std::vector<std::vector<float>>& want, const char* what) {
            ASSERT_EQ(got.size(), want.size()) << what;
            for (size_t i = 0; i < want.size(); ++i) {
                ASSERT_EQ(got[i].size(), want[i].size()) << what << " " << i;
                size_t differing = 0;
                double worst = 0;
                for (size_t k = 0; k < want[i].size(); ++k) {
                    const double d = std::abs(static_cast<double>(got[i][k]) - want[i][k]);
                    // Energy-compensated levels kept from an earlier sum are shifted by the change of the
                    // offset, which rounds differently from one shift by the whole offset.
                    differing += d > 1e-3 ? 1 : 0;
                    worst = std::max(worst, d);
                }
                EXPECT_EQ(differing, 0u)
                    << what << " " << i << " of " << want[i].size() << " values, worst difference " << worst;
            }
        };
        compare(edited.zones, fresh.zones, "zone");
        compare(edited.cabinets, fresh.cabinets, "cabinet map");
    }
};

// The sample stage inserted into zones that have no cabinet, then once more into the project that
// the first insert's render from scratch left computed: the inserted cabinets compute, the cabinets
// already computed keep their maps (no pass of theirs runs again), the zones are summed again, and the
// maps are those of a render from scratch.
TEST_F(PredictionContract, AnInsertComputesTheInsertedCabinetsAloneAndSettlesEqualToARenderFromScratch) {
    std::vector<TQzControl3D*> cabinets;
    project.ForEachCabinet([&cabinets](TCabinet& c) { cabinets.push_back(&c); });
    select(cabinets);
    ed.Removal.RemoveSelectedObjects();
    ASSERT_EQ(project.TotalCabinets(), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "into zones without cabinets" : "beside computed cabinets");
        // The second round: the project as the render from scratch left it, rendering continuously again.
        project.SetContinuousRender(true);
        ASSERT_TRUE(pumpUntil([this] { return !workerActive() && f.ui.PendingCount() == 0; }, 60))
            << describe();
        ASSERT_TRUE(round == 0 || settled()) << describe();
        std::vector<std::pair<TCabinet*, uint64_t>> computed;
        project.ForEachCabinet([&computed](TCabinet& c) { computed.emplace_back(&c, c.MapsPublished()); });
        ASSERT_TRUE(docs->Systems->OpenSoundSystemFile(stage.string()));
        ASSERT_GT(project.TotalCabinets(), static_cast<int32_t>(computed.size()));
        ASSERT_TRUE(pumpUntil([this] { return settled(); }, 60)) << describe();
        for (const auto& [cab, published] : computed) {
            EXPECT_EQ(cab->MapsPublished(), published) << "cabinet " << cab->NumberID();
        }
        project.ForEachCabinet([&computed](TCabinet& c) {
            const bool before =
                std::any_of(computed.begin(), computed.end(), [&c](const auto& k) { return k.first == &c; });
            EXPECT_TRUE(before || c.MapsPublished() == 1u) << "cabinet " << c.NumberID();
        });
        expectEqualToARenderFromScratch();
        if (HasFatalFailure()) {
            return;
        }
    }
}

// A system inserted where the free memory holds the maps of fewer cabinets than it brings: the budget's
// box comes once, the maps' resolution is lowered, and every map is computed again at it (the cabinet
// already computed too), equal to a render from scratch. With room for them, no box, and the resolution
// stays.
TEST_F(PredictionContract, AnInsertBeyondTheMemoryBudgetLowersTheResolutionOnceAndComputesEveryMapAgain) {
    for (const bool short_ : {false, true}) {
        SCOPED_TRACE(short_ ? "short of memory" : "with room");
        project.SetContinuousRender(true);
        ASSERT_TRUE(pumpUntil([this] { return settled(); }, 60)) << describe();
        const double pixel = project.PhysicalSpace()->PixelToMeters();
        const double oneCabinet = project.CalcMemoryInMapsNCabinets(pixel, 1);
        const double notComputed = static_cast<double>(MapBlocksNotInMemoryBytes(true)) / 1048576.0;
        const double free = notComputed + oneCabinet * (short_ ? 2.0 : 1000.0);
        std::vector<std::pair<TCabinet*, uint64_t>> computed;
        project.ForEachCabinet([&computed](TCabinet& c) { computed.emplace_back(&c, c.MapsPublished()); });
        f.boxes.shown.clear();
        {
            // The machine short of memory for the insert alone (the render from scratch has the room).
            const TScopedMemoryFiguresSource figures(
                [free](double& installed, double& available, double& used) {
                    installed = 16384;
                    available = free;
                    used = installed - available;
                    return true;
                });
            ASSERT_TRUE(docs->Systems->OpenSoundSystemFile(stage.string()));
        }
        // The budget's boxes among those the insert showed (the sample's picture has one of its own).
        std::string shown;
        size_t lowMemory = 0;
        for (const auto& box : f.boxes.shown) {
            shown += box.text + "\n";
            lowMemory +=
                box.text == "Not enough memory available. Render resolution will be decreased." ? 1 : 0;
        }
        ASSERT_EQ(lowMemory, short_ ? 1u : 0u) << shown;
        if (short_) {
            EXPECT_GT(project.PhysicalSpace()->PixelToMeters(), pixel);
        } else {
            EXPECT_EQ(project.PhysicalSpace()->PixelToMeters(), pixel);
        }
        ASSERT_TRUE(pumpUntil([this] { return settled(); }, 60)) << describe();
        for (const auto& [cab, published] : computed) {
            EXPECT_EQ(cab->MapsPublished() > published, short_) << "cabinet " << cab->NumberID();
        }
        expectEqualToARenderFromScratch();
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Render asked while copies are being placed, by its key or its button's command, starts nothing and
// says at once why in the status line: a paste until a click drops its copies or Esc takes them back, an
// Alt-drag until its release. What the placing holds stays held meanwhile; once the copies are down or
// taken back, the status line no longer says that they wait. Then Render computes the maps with them,
// equal to a render from scratch.
TEST_F(PredictionContract, RenderWhileCopiesArePlacedStartsNothingAndSaysWhy) {
    ASSERT_TRUE(pumpUntil([this] { return settled(); }, 60)) << describe();
    project.SetContinuousRender(false);
    // The status line as the window shows it, each text also recorded.
    struct Line : testing::RecordingStatus {
        TUIText& shown;
        explicit Line(TUIText& Shown) : shown(Shown) {}
        void SetText(const std::string& text) override {
            RecordingStatus::SetText(text);
            shown.SetText(text);
        }
    } status{ed.PanelSwitching.StatusLabel};
    project.SetStatusLabel(&status);
    struct Shown {
        TAcousticProject& p;
        ~Shown() { p.SetStatusLabel(nullptr); }
    } const shown{project};
    TCabinet* cab = project.Cabinets().front().get();
    const TPoint3D on = cab->GraphicalObject->LocalToAbsolute3D({0, 0, 0});
    const TPointF at = screenOf(on);
    TShiftState alt;
    alt.Alt = true;
    TShiftState altHeld = alt;
    altHeld.Left = true;
    const std::string pasting = "Not rendered: click drops the pasted objects, Esc takes them back.";
    const std::string dragging = "Not rendered: release the mouse button to drop the copies first.";
    struct Case {
        const char* what;
        std::function<void()> start, render, end;
        const std::string& says;
    };
    const auto renderKey = [this] { EXPECT_TRUE(ed.Keys.MainFormKeyDown(0, u'R', {}, false)); };
    const Case cases[] = {
        {"a paste, the R key, Esc", [this] { ed.Duplication.PasteAction.Execute(); }, renderKey,
         [this] { EXPECT_TRUE(ed.Keys.MainFormKeyDown(27, 0, {}, false)); }, pasting},
        {"a paste, the button, a click",
         [this] {
             move({5, 0, 6});
             ed.Duplication.PasteAction.Execute();
             move({6, 0, 7});
         },
         [this] { ed.Gesture.Click(ed.Render.RenderAction); },
         [this] {
             release({6, 0, 7});
         },
         pasting},
        {"an Alt-drag, the R key, the release",
         [&] {
             f.viewport().MouseMove({}, at.X, at.Y);
             f.viewport().MouseDown(TMouseButton::mbLeft, altHeld, at.X, at.Y);
             f.viewport().MouseMove(altHeld, at.X + 4, at.Y);
             f.viewport().MouseMove(altHeld, at.X - 60, at.Y + 40);
         },
         renderKey, [&] { f.viewport().MouseUp(TMouseButton::mbLeft, alt, at.X - 60, at.Y + 40); }, dragging},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select({cab});
        ed.Duplication.CopyAction.Execute();
        c.start();
        ASSERT_FALSE(project.AllowRendering()) << "nothing holds rendering: nothing to test";
        ed.PanelSwitching.StatusLabel.SetText("");
        c.render();
        EXPECT_EQ(ed.PanelSwitching.StatusLabel.Text(), c.says);
        EXPECT_FALSE(ed.Render.RenderB.IndicatorVisible());
        EXPECT_NE(ed.Render.RenderB.ImageIndex(), -1) << "the button shows a render under way";
        EXPECT_FALSE(project.ForceCalculation());
        EXPECT_TRUE(project.DontSumAllMaps()) << "the placing's hold was given up";
        c.end();
        EXPECT_NE(ed.PanelSwitching.StatusLabel.Text(), c.says) << "the copies placed still hold the render";
        EXPECT_TRUE(project.AllowRendering());
        EXPECT_FALSE(st.IsPasting);
        EXPECT_FALSE(ed.Duplication.AltDragUnderWay());
    }
    EXPECT_EQ(project.NCabinets(), 3);

    ed.Render.RenderAction.Execute();
    EXPECT_TRUE(ed.Render.RenderB.IndicatorVisible());
    expectEqualToARenderFromScratch();
}

// Seeded edits while the cabinets' threads and the summing thread compute: the sample stage inserted,
// the venue imported, the selection copied and pasted, a saved project opened, the inserted or pasted
// objects deleted, a cabinet moved, a zone resized and the pixel size changed. After every few edits,
// once the render settles, every zone's level and every cabinet's map equal those of the same scene
// rendered from scratch (which the next edits then change).
TEST_F(PredictionContract, InsertsImportsPastesAndOpensDuringRendersEndEqualToARenderFromScratch) {
    const fs::path snapshot = path("Snapshot.V3DPrj");
    bool saved = false;
    std::mt19937 random(20261213u);
    const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const TRenderQuality qualities[] = {TRenderQuality::qzaVeryLow, TRenderQuality::qzaLow,
                                        TRenderQuality::qzaMedium};
    int midRender = 0;     // edits made while a worker was computing
    int documentEdits = 0; // inserts, imports, pastes and opens among them
    const auto edit = [&] {
        // Into the middle of a render: wait (briefly) for a worker to be running.
        pumpUntil([this] { return workerActive(); }, 0.05);
        std::this_thread::sleep_for(std::chrono::microseconds(300 * pick(5)));
        const bool during = workerActive();
        midRender += during ? 1 : 0;
        switch (pick(8)) {
        case 0: // the sample stage, as long as the scene stays small
            if (project.TotalCabinets() < 12) {
                ASSERT_TRUE(docs->Systems->OpenSoundSystemFile(stage.string()));
                documentEdits += during ? 1 : 0;
            }
            break;
        case 1: // the venue, or a zone less
            if (project.NMappingZones() < 3) {
                ASSERT_TRUE(docs->Venues->ImportVenue(venue.string(), false));
                documentEdits += during ? 1 : 0;
            } else {
                select({project.MappingZones().back().get()});
                ed.Removal.RemoveSelectedObjects();
            }
            break;
        case 2: // the first cabinet and the first zone copied and pasted elsewhere
            if (project.NCabinets() > 0 && project.NCabinets() < 5) {
                select({project.Cabinets().front().get(), project.MappingZones().front().get()});
                paste({static_cast<float>(pick(9) - 4), 0, static_cast<float>(pick(9) - 4)});
                documentEdits += during ? 1 : 0;
            }
            break;
        case 3: // a project saved earlier opened (while rendering continuously), or the scene saved
            if (saved && pick(2) == 0) {
                ASSERT_TRUE(docs->LoadProjectFile(snapshot.string()));
                ed.Views.TopViewActionExecute();
                ed.Views.ZoomSpinBox.SetValue(-40);
                documentEdits += during ? 1 : 0;
            } else {
                ASSERT_TRUE(docs->SaveProjectFile(snapshot.string()));
                saved = true;
            }
            break;
        case 4: // what an insert or a paste left selected deleted
            if (!ed.Selection.Selected().IsEmpty()) {
                ed.Removal.RemoveSelectedObjects();
            }
            break;
        case 5: // a cabinet moved
            if (project.NCabinets() > 0) {
                const size_t i = static_cast<size_t>(pick(project.NCabinets()));
                project.Cabinets()[i]->SetPosition(
                    {static_cast<float>(pick(9) - 4), -2.0f - pick(3), static_cast<float>(pick(3) - 2)});
            }
            break;
        case 6: { // a zone's width
            const size_t z = static_cast<size_t>(pick(project.NMappingZones()));
            project.MappingZones()[z]->SetWidth(8.0f + static_cast<float>(pick(9)));
            break;
        }
        case 7:
            ed.Render.RenderItemClick(static_cast<int>(qualities[pick(3)]));
            break;
        }
        f.ui.Pump();
    };
    // Rounds of a few edits, and more rounds while too few edits met a running worker (a loaded
    // machine starts the workers late), so that the check never depends on the machine's speed.
    for (int round = 0; round < 12 || ((midRender < 30 || documentEdits < 10) && round < 60); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        project.SetContinuousRender(true);
        for (int step = 0; step < 5; ++step) {
            edit();
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
        expectEqualToARenderFromScratch();
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_GE(midRender, 30) << "too few edits met a running worker to test anything";
    EXPECT_GE(documentEdits, 10) << "too few document edits met a running worker to test anything";
}

} // namespace
} // namespace vendrel
