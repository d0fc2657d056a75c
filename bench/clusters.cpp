// Editing clusters and steered columns, measured on the real editor without a window (the panels
// offscreen): the prediction benchmark's venue (three floors, 0.1 m pixels, full band) with one
// steered column of 16 sources 0.1 m apart above it, continuous rendering on.
//
//  - SteerBeamToRepaint: the column's beam steered to another angle (as its row commits "Steering"),
//    to the colour maps repainted on every zone: the beam's filters designed again, the column's maps,
//    one summation, the colouring. Goal: under 150 ms on 8 cores.
//  - ClusterCountTo10x10: a cluster of 2 x 1 cabinets given the counts 10 x 10 in its panel: the
//    memory budget checked, 100 cabinets made and drawn, and the panel filled with its 100 rows, on an
//    empty project with continuous rendering off (the maps are not part of it). Goal: under 300 ms.
//    (The cluster goes back to 2 x 1 between iterations, untimed.)
//  - ClusterCountTo100x100: the same cluster given 100 x 100 in its panel with a memory budget far
//    too small for the cabinets added: the budget's message and a coarser pixel size before the 10000
//    cabinets are made and drawn and the panel holds its 10000 rows (widgets only for the rows in its
//    list's window: "row widgets" counts them). Goal: under 300 ms. (The pixel size and the cluster go
//    back between iterations, untimed; the first iteration is the first to touch the cabinets' map
//    memory, over 200 MB, which the later ones find again in the process.)
//
// Run: build/bench/bench_clusters (QT_QPA_PLATFORM=offscreen is set when no display is given).

#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/source_point.h"
#include "bench_venue.h"
#include "editor/editor.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "panels/cluster_panel.h"
#include "panels/row_window.h"
#include "platform/core/dispatcher.h"
#include "platform/core/message_box.h"
#include "platform/core/worker_thread.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace vendrel;

namespace {

// A column element of n sources Spacing apart, of the venue model's polar data, steered through FIR
// filters of 255 taps.
std::unique_ptr<TCabModel> makeColumnModel(TPhysicalSpace& Medium, TAcousticProject& Project, int32_t n,
                                           double Spacing) {
    auto model = bench::MakeVenueModel(Medium, Project);
    model->SetModelName("Column");
    model->SetNSourcePoints(n);
    for (int32_t i = 0; i < n; ++i) {
        model->SourcePoint()[static_cast<size_t>(i)]->SetYmRel((n - 1) * Spacing / 2 - i * Spacing);
    }
    model->SetWidth(0.12);
    model->SetHeight(n * Spacing);
    model->SetDepth(0.14);
    model->SetAllowsBeamSteering(true);
    model->SetBeamProcessType(TBeamProcessType::qzaFIRProcess);
    model->SetFIRTapsPerSource(255);
    return model;
}

struct Venue : bench::EditorBench {
    std::unique_ptr<TCabModel> column;
    std::unique_ptr<TCabModel> box;
    TBeamContainer* steered = nullptr;

    Venue() {
        MakeEditor();
        TAcousticProject& p = *project;
        p.SetContinuousRender(false);
        bench::SetUpVenue(medium, p);
        editor->Colors.PaletteItemClick(0);
        column = makeColumnModel(medium, p, 16, 0.1);
        box = bench::MakeVenueModel(medium, p);
        box->SetWidth(0.5);
        box->SetHeight(0.4);
        box->SetDepth(0.5);
        p.AddBeamSteering(
            std::make_unique<TBeamContainer>(&medium, &p, column.get(), TCabPlacement::qzaVertical));
        steered = p.Beams().back().get();
        steered->SetNumberID(1);
        steered->SetPosition({30, -8, -3});
        steered->AddSingleBeam();
        editor->Kinds.Get<TBeamSteeringKind>()->InsertNewBeamSteeringInterface(steered, nullptr, true);
        p.SetOnReceiveAllMaps([this](TAcousticProject&) { editor->Render.AllMapsReceived(); });
        RenderThenRenderContinuously();
    }
    ~Venue() { Close(); }
};

std::unique_ptr<Venue> theVenue;

Venue& venue() {
    if (!theVenue) {
        theVenue = std::make_unique<Venue>();
    }
    return *theVenue;
}

void SteerBeamToRepaint(benchmark::State& state) {
    Venue& v = venue();
    TBeamSteeringKind& kind = *v.editor->Kinds.Get<TBeamSteeringKind>();
    TSingleBeam& beam = *v.steered->SingleBeams().front();
    bool up = false;
    for (auto _ : state) {
        up = !up;
        const auto start = std::chrono::steady_clock::now();
        if (!kind.SteerBeam(beam, up ? 15.0f : 5.0f)) {
            state.SkipWithError("the steering was refused");
            break;
        }
        v.WaitRepainted();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetLabel(std::to_string(bench::CoresAvailable()) + " cores");
}
BENCHMARK(SteerBeamToRepaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The editor on an empty project with continuous rendering off: what the count change itself costs.
struct Editing : bench::EditorBench {
    std::unique_ptr<TCabModel> box;

    Editing() {
        project->SetContinuousRender(false);
        MakeEditor();
        medium.StorePixelToMeters(0.1);
        box = bench::MakeVenueModel(medium, *project);
        box->SetWidth(0.5);
        box->SetHeight(0.4);
        box->SetDepth(0.5);
    }
    ~Editing() { Close(); }
};

void ClusterCountTo10x10(benchmark::State& state) {
    Editing e;
    TEditor& ed = *e.editor;
    TAcousticProject& p = *e.project;
    TClusterKind& kind = *ed.Kinds.Get<TClusterKind>();
    p.AddCluster(std::make_unique<TCluster>(&e.medium, &p, e.box.get(), TCabPlacement::qzaVertical));
    TCluster& cluster = *p.Clusters().back();
    cluster.SetNumberID(p.NClusters());
    cluster.SetQuantityH(2);
    kind.InsertNewCluster(&cluster, nullptr, true);
    TClusterFr panel(ed.PanelHost, kind, nullptr);
    panel.Assign(cluster);
    for (auto _ : state) {
        kind.SetClusterQuantity(cluster, 10, 10);
        if (panel.CabinetRows().size() != 100 || cluster.GraphicalObject->ChildrenCount() != 100) {
            state.SkipWithError("the cluster was not rebuilt with 100 cabinets and rows");
            break;
        }
        state.PauseTiming();
        kind.SetClusterQuantity(cluster, 2, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    panel.ObjectDetached();
    kind.RemoveCluster(&cluster);
}
BENCHMARK(ClusterCountTo10x10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void ClusterCountTo100x100(benchmark::State& state) {
    Editing e;
    TEditor& ed = *e.editor;
    TAcousticProject& p = *e.project;
    TClusterKind& kind = *ed.Kinds.Get<TClusterKind>();
    p.AddCluster(std::make_unique<TCluster>(&e.medium, &p, e.box.get(), TCabPlacement::qzaVertical));
    TCluster& cluster = *p.Clusters().back();
    cluster.SetNumberID(p.NClusters());
    cluster.SetQuantityH(2);
    kind.InsertNewCluster(&cluster, nullptr, true);
    p.AddMappingZone("Floor", TPoint3D(0, 0, 0), TPoint3D(), 40, 40, 0.1, false, TSurfaceType::qzaRectangle,
                     true);
    TClusterFr panel(ed.PanelHost, kind, nullptr);
    panel.Assign(cluster);
    RecordingMessageBox boxes;
    SetMessageBoxService(&boxes);
    const TScopedMemoryFiguresSource small([](double& installed, double& available, double& used) {
        installed = 1024.0;
        available = 8.0;
        used = installed - available;
        return true;
    });
    for (auto _ : state) {
        boxes.shown.clear();
        kind.SetClusterQuantity(cluster, 100, 100);
        if (panel.CabinetRows().size() != 10000 || cluster.GraphicalObject->ChildrenCount() != 10000) {
            state.SkipWithError("the cluster was not rebuilt with 10000 cabinets and rows");
            break;
        }
        if (boxes.shown.empty() || !(e.medium.PixelToMeters() > 0.1)) {
            state.SkipWithError("the memory budget did not speak or coarsen the pixel size");
            break;
        }
        state.PauseTiming();
        // Back in the event loop, then back to 2 x 1 at the fine pixel size.
        QCoreApplication::sendPostedEvents();
        kind.SetClusterQuantity(cluster, 2, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        e.medium.StorePixelToMeters(0.1);
        state.ResumeTiming();
    }
    state.counters["row widgets"] = static_cast<double>(panel.Rows->WidgetCount());
    SetMessageBoxService(nullptr);
    panel.ObjectDetached();
    kind.RemoveCluster(&cluster);
}
BENCHMARK(ClusterCountTo100x100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Measured at normal priority: the idle class would measure the other load on the machine.
    SetIdlePriorityEnabled(false);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theVenue.reset();
    return 0;
}
