// Copies as a user makes them, on the real editor without a window: 25 loose cabinets (3-source model
// drawn as boxes) and 25 zones selected.
//
//  - DuplicateFifty: Ctrl+D of the 50 with the dialog's offsets, to the copies built, selected and the
//    calculations released. Goal: under 500 ms.
//  - AltDragFirstMove: the first move of an Alt-drag of the 50 (the copies made in place and picked up).
//    Goal: under 500 ms.
//  - AltDragLaterMove: a later move of that drag (the copies moved). Goal: as fast as a plain drag.
//
// The copies are removed between iterations, outside the timing.
//
// Run: build/bench/bench_duplication; `taskset -c 0,1 build/bench/bench_duplication` for 2 cores.

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/memory_budget.h"
#include "acoustics/model_registry.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "bench_venue.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/zone_kind.h"
#include "files/library_scan.h"
#include "platform/core/dispatcher.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

using namespace vendrel;

namespace {

// The one scene the three benchmarks share: 25 cabinets and 25 zones whose pointers stay in
// sources for the whole run. Each iteration selects them, has the editor copy them, then takes
// away whatever is selected and not in sources, so the next iteration starts from the same 50
// objects.
struct Scene : bench::EditorBench {
    std::unique_ptr<TModelLibrary> library;
    std::vector<TObject*> sources;

    Scene() {
        project->SetContinuousRender(false);
        // Coarse pixels: a zone of 1.5 x 1.5 is 3 x 3 of them.
        medium.StorePixelToMeters(0.5);
        library = std::make_unique<TModelLibrary>(
            *project, std::filesystem::temp_directory_path() / "vendrel_no_library", "Vendrel");
        MakeEditor();
        editor->Links.Library = library.get();
        editor->State.DisableOnChange = false;
        std::vector<std::unique_ptr<TCabModel>> models;
        auto m = std::make_unique<TCabModel>(&medium, project.get());
        m->SetPolarResolutionDegrees(10);
        m->SetNPolarSets(1);
        m->SetNSourcePoints(3);
        m->SetModelName("Box");
        m->SetManufacturer("Maker");
        m->SetModelID(0);
        m->SetWidth(0.6);
        m->SetHeight(0.4);
        m->SetDepth(0.5);
        models.push_back(std::move(m));
        // The model has to be in the project before the loop below, which asks for its cabinets by
        // the name "Box".
        project->ModelsDetected()->ReplaceModels(std::move(models));
        library->FModels3DImported.push_back(nullptr);
        TEditor& ed = *editor;
        // Five to a row, 2 apart: i = 7 gives x = 4 and z = 2, so the cabinet goes to (4, -2, 2)
        // and its zone to (4, 0, 22). The cabinets span z 0 to 8 and the zones start at 20, so the
        // two grids stay apart.
        for (int i = 0; i < 25; ++i) {
            const float x = static_cast<float>(i % 5) * 2.0f;
            const float z = static_cast<float>(i / 5) * 2.0f;
            // Cabinets and zones alternate in sources, cabinet first; AltDragMoves relies on this
            // when it presses the front one.
            sources.push_back(ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
                {.ModelName = "Box", .Position = {x, -2, z}, .Layer = ed.Layers.SelectedLayer}));
            sources.push_back(
                ed.Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Zone",
                                                              .Position = {x, 0, z + 20},
                                                              .Width = 1.5f,
                                                              .Depth = 1.5f,
                                                              .Height = 0.1f,
                                                              .Type = TSurfaceType::qzaRectangle,
                                                              .Layer = ed.Layers.SelectedLayer}));
        }
    }
    // The editor holds a plain pointer to the library, so it goes first, once the workers have
    // stopped.
    ~Scene() {
        StopWorkers();
        editor.reset();
        library.reset();
        Close();
    }

    void selectSources() {
        TEditor& ed = *editor;
        ed.Selection.UnSelectAllObjects();
        for (TObject* o : sources) {
            auto* obj = dynamic_cast<TQzControl3D*>(o);
            ed.Kinds.KindOf(o)->SetSelected(*obj, true);
            ed.Selection.Select(o);
        }
        ed.Selection.UpdateAllSelection();
    }
    // Every object but the sources goes.
    void removeCopies() {
        TEditor& ed = *editor;
        // A copy of the list, so the loop does not depend on the selection while objects are being
        // removed. Only selected objects are looked at: the copies must still be the selection
        // here.
        const std::vector<TObject*> copies = ed.Selection.Selected().Raw();
        for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
            auto* obj = dynamic_cast<TQzControl3D*>(*it);
            if (std::find(sources.begin(), sources.end(), *it) == sources.end()) {
                ed.Kinds.KindOf(*it)->Remove(*obj);
            }
        }
        // Runs the calls queued so far, so they do not fall into the next iteration's timing.
        ui.Pump();
    }
};

// Built on the first call, which each benchmark makes before its timed loop.
Scene& scene() {
    static Scene s;
    return s;
}

void DuplicateFifty(benchmark::State& state) {
    Scene& s = scene();
    // More than the 8 that the grid spans in x.
    s.editor->OffsetsDialog.Text(TOffsetField::XCabOffset) = "12.000";
    for (auto _ : state) {
        state.PauseTiming();
        s.selectSources();
        state.ResumeTiming();
        s.editor->Duplication.DuplicateSelected(TDuplicationType::qzaDupOffset);
        state.PauseTiming();
        // 25 cabinets and 25 zones copied.
        if (s.editor->Selection.Selected().Count() != 50) {
            state.SkipWithError("the copies are not the selection");
        }
        s.removeCopies();
        state.ResumeTiming();
    }
    state.SetLabel("goal: under 500 ms");
}

// First chooses what the timed move finds: with true no copies exist yet and it makes them; with
// false an untimed move has already made them and it only moves them.
void AltDragMoves(benchmark::State& state, bool First) {
    Scene& s = scene();
    TEditor& ed = *s.editor;
    ed.Views.TopViewActionExecute();
    TShiftState held;
    held.Left = true;
    held.Alt = true;
    TControl3D* pressed = s.sources.front() != nullptr
                              ? dynamic_cast<TQzControl3D*>(s.sources.front())->GraphicalObject
                              : nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        s.selectSources();
        // The clicked object and the armed drag are set anew for each iteration, before any move,
        // because the drag is ended at the bottom of the loop.
        ed.ObjectMouse.SetClicked(s.sources.front());
        ed.Duplication.ArmAltDrag({0, 0});
        // The rays start at y = -50 and run towards +y. At the cabinets' y = -2, 48 further on,
        // the direction (0.01, 1, 0) reaches x = 0.48 and (0.02, 1, 0.01) reaches x = 0.96, z =
        // 0.48, so the second move differs from the first. Both are converted to the pressed
        // control's own coordinates.
        const TPoint3D eye{0, -50, 0};
        if (!First) {
            ed.Duplication.AltDragDuplicate(pressed, held, 1, 1, pressed->AbsoluteToLocal3D(eye),
                                            pressed->AbsoluteToLocalDirection({0.01f, 1, 0}));
        }
        state.ResumeTiming();
        ed.Duplication.AltDragDuplicate(pressed, held, 2, 2, pressed->AbsoluteToLocal3D(eye),
                                        pressed->AbsoluteToLocalDirection({0.02f, 1, 0.01f}));
        state.PauseTiming();
        // The drag ends before the copies it was moving are removed.
        ed.Duplication.EndAltDragDuplicate();
        s.removeCopies();
        state.ResumeTiming();
    }
    state.SetLabel(First ? "goal: under 500 ms" : "goal: as fast as a plain drag");
}

void AltDragFirstMove(benchmark::State& state) {
    AltDragMoves(state, true);
}
void AltDragLaterMove(benchmark::State& state) {
    AltDragMoves(state, false);
}

} // namespace

// The iteration count is fixed, so the library does not repeat the costly untimed setup and
// removal while searching for one.
BENCHMARK(DuplicateFifty)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AltDragFirstMove)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AltDragLaterMove)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
