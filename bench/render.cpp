// What a user waits for in the window, measured on the real editor without a window: the prediction
// benchmark's venue (24 cabinets of 3 sources over 3 zones, 0.1 m pixels, full band) with continuous
// rendering on.
//
//  - CabinetMoveToRepaint: one cabinet moved (as its panel commits a position), to the colour maps
//    repainted on every zone: that cabinet's maps (its columns split across the cores), one
//    summation, the colouring. Goal: under 50 ms on 8 cores, under 150 ms on 2.
//  - RangeChangeRepaint: the colour range changed, to every zone repainted (no calculation). Goal:
//    under 20 ms.
//  - DragWhileComputing: the 24 cabinets selected and dragged in the top view, ten mouse steps and a
//    release, each timed on the user-interface thread while the workers compute the maps of the last
//    release. Goals: no step or release over 16 ms, a step under 2 ms on average.
//  - DragReleaseToRepaint: the release of such a drag to the maps repainted, and the summation runs
//    each release takes (goal: one).
//
// The editor has its documents, as in the window: each figure includes the judgement of the project's
// modified state (a save's bytes compared with the last save's) that the window makes once a turn of its
// event loop after an edit.
//
// Beside each figure the benchmark prints its goal and where a move waits: requested work not yet
// begun (a pass or run asked for, until its thread starts it; calls queued for the user-interface
// thread, until they run), an edit's pause for the workers, the coalescing delay, and the summing
// thread's wait for the moved cabinet's maps (the cabinet computing meanwhile); and the core time
// left idle while the user waits for the repaint (cores x wall time - CPU time of the process).
//
// Run: build/bench/bench_render (all cores; the worker threads at normal priority so that the figure
// is not the machine's other load); `taskset -c 0,1 build/bench/bench_render` for the 2-core figure.

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/mapping_bands.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/prediction_waits.h"
#include "acoustics/project.h"
#include "acoustics/source_point.h"
#include "bench_venue.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "platform/core/dispatcher.h"
#include "platform/core/worker_thread.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vendrel;

namespace {

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Where the moves waited, summed over the benchmark's iterations.
TPredictionWaitTotals moveWaits;
double moveIdleCoreSeconds = 0;

// The venue of the prediction benchmark, with the editor on it and every map calculated and coloured.
struct Venue : bench::EditorBench {
    std::unique_ptr<TCabModel> model;
    std::vector<TCabinet*> cabinets;
    int summations = 0; // summation runs delivered

    Venue() {
        MakeEditor();
        TAcousticProject& p = *project;
        p.SetContinuousRender(false);
        bench::SetUpVenue(medium, p);
        editor->Colors.PaletteItemClick(0);
        model = bench::MakeVenueModel(medium, p);
        for (int i = 0; i < bench::kVenueCabinets; ++i) {
            cabinets.push_back(p.AddCabinet(model.get(), bench::VenueCabinetPosition(i), TPoint3D(), false,
                                            TCabPlacement::qzaVertical, 0, true));
            // Drawn as a box of the model's size, as the editor draws a model without a mesh.
            editor->Kinds.Get<TCabinetKind>()->AddInterfaceAndObjectsToCabinet(cabinets.back(), nullptr);
        }
        p.SetOnReceiveAllMaps([this](TAcousticProject&) {
            ++summations;
            editor->Render.AllMapsReceived();
        });
        RenderThenRenderContinuously();
    }
    ~Venue() { Close(); }
};

Venue& venue() {
    static Venue v;
    return v;
}

void CabinetMoveToRepaint(benchmark::State& state) {
    Venue& v = venue();
    TCabinet& cab = *v.cabinets[7];
    const TPoint3D home = cab.Position();
    bool away = false;
    const int cores = bench::CoresAvailable();
    moveWaits.Clear();
    moveIdleCoreSeconds = 0;
    const TScopedPredictionWaitHook hook(&moveWaits);
    for (auto _ : state) {
        away = !away;
        const double cpu = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        cab.SetPosition({home.X + (away ? 0.5f : 0.0f), home.Y, home.Z});
        v.editor->Render.RenderButtonNeedsCalc(); // what the panel's commit does after the move
        bench::EndOfTurn(*v.project);
        v.WaitRepainted();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        moveIdleCoreSeconds += std::max(0.0, cores * wall - (processCpuSeconds() - cpu));
    }
    state.SetLabel(std::to_string(cores) + " cores");
}
BENCHMARK(CabinetMoveToRepaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void RangeChangeRepaint(benchmark::State& state) {
    Venue& v = venue();
    TUIRange& range = v.editor->Colors.SPLRangeBox;
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        range.SetValue(narrow ? 30 : 36); // recolours every zone before it returns
    }
    if (v.editor->Render.RenderB.ImageIndex() != 41) {
        state.SkipWithError("the range change left the maps needing calculation");
    }
}
BENCHMARK(RangeChangeRepaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

// A drag of the whole selection in the top view, as the mouse handler runs it: the mouse-down ray, the
// moves, the release writing the drawn positions back. The rays come from a fixed eye above the venue
// towards points on the floor; Shift is the offset of the target along X (metres).
struct Drag {
    Venue& v;
    TVector3D ray(float x, float z) const {
        const TPoint3D eye(27, -60, 8);
        TPoint3D d = TPoint3D(x, 0, z) - eye;
        const float l = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
        d = d / l;
        return {d.X, d.Y, d.Z, 0};
    }
    TVector3D eye() const { return {27, -60, 8, 1}; }
    void begin(float x) { v.editor->Moving.BeginDragSelection(eye(), ray(x, 8)); }
    void step(float x) { v.editor->Moving.MoveSelectionOnPlane(eye(), ray(x, 8)); }
    void release() {
        v.editor->Moving.UpdateFramesAfterMove(true);
        // The model starts the maps itself; the Render button is marked so that the wait sees them come.
        v.editor->Render.RenderButtonNeedsCalc();
    }
};

void selectAllInTopView(Venue& v) {
    v.editor->Views.TopViewActionExecute();
    if (v.editor->Selection.Selected().Count() == static_cast<int>(v.cabinets.size())) {
        return;
    }
    v.editor->Selection.UnSelectAllObjects();
    for (TCabinet* c : v.cabinets) {
        v.editor->Selection.Select(c);
    }
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void DragWhileComputing(benchmark::State& state) {
    Venue& v = venue();
    selectAllInTopView(v);
    Drag drag{v};
    double worstStep = 0;
    double stepSum = 0;
    int steps = 0;
    double worstRelease = 0;
    bool away = false;
    for (auto _ : state) {
        away = !away;
        const float from = 27;
        const float to = away ? 27.5f : 26.5f;
        drag.begin(from);
        for (int i = 1; i <= 10; ++i) {
            v.ui.Pump(); // the results of the last release arrive between the moves
            const auto t = Clock::now();
            drag.step(from + (to - from) * static_cast<float>(i) / 10);
            bench::EndOfTurn(*v.project);
            const double ms = msSince(t);
            worstStep = std::max(worstStep, ms);
            stepSum += ms;
            ++steps;
        }
        const auto t = Clock::now();
        drag.release();
        bench::EndOfTurn(*v.project);
        worstRelease = std::max(worstRelease, msSince(t));
    }
    v.WaitRepainted();
    state.counters["step_mean_ms"] = stepSum / steps;
    state.counters["step_max_ms"] = worstStep;
    state.counters["release_max_ms"] = worstRelease;
}
BENCHMARK(DragWhileComputing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void DragReleaseToRepaint(benchmark::State& state) {
    Venue& v = venue();
    selectAllInTopView(v);
    v.WaitRepainted();
    Drag drag{v};
    bool away = false;
    int releases = 0;
    const int sumsBefore = v.summations;
    for (auto _ : state) {
        away = !away;
        drag.begin(27);
        for (int i = 1; i <= 10; ++i) {
            drag.step(27 + (away ? 0.05f : -0.05f) * static_cast<float>(i));
            bench::EndOfTurn(*v.project);
        }
        const auto start = Clock::now();
        drag.release();
        bench::EndOfTurn(*v.project);
        v.WaitRepainted();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ++releases;
    }
    state.counters["summations_per_release"] = static_cast<double>(v.summations - sumsBefore) / releases;
}
BENCHMARK(DragReleaseToRepaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// Prints each figure's goal and, for the move, where it waited.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) {
                continue;
            }
            const std::string name = r.benchmark_name();
            const double ms = r.GetAdjustedRealTime();
            const double n = static_cast<double>(r.iterations);
            if (name.rfind("CabinetMoveToRepaint", 0) == 0) {
                const int cores = bench::CoresAvailable();
                const double goal = cores >= 8 ? 50.0 : 150.0;
                const auto per = [&](TPredictionWait kind) { return 1e3 * moveWaits.Seconds(kind) / n; };
                std::printf("CabinetMoveToRepaint: %.1f ms on %d cores (goal < %.0f ms on %s)\n", ms, cores,
                            goal, cores >= 8 ? "8 cores" : "2 cores");
                std::printf(
                    "  waiting per move: work not yet begun %.2f ms (starts %.2f, queued calls %.2f), "
                    "pause %.2f ms, coalescing %.2f ms, waits ended by a clock %llu\n",
                    per(TPredictionWait::StartToRun) + per(TPredictionWait::QueuedCall),
                    per(TPredictionWait::StartToRun), per(TPredictionWait::QueuedCall),
                    per(TPredictionWait::WorkersStopped), per(TPredictionWait::Coalescing),
                    static_cast<unsigned long long>(moveWaits.TimeLimited()));
                std::printf("  summing thread waiting for the moved cabinet's maps %.2f ms; idle cores %.1f "
                            "core-ms per move\n",
                            per(TPredictionWait::CabinetMaps), 1e3 * moveIdleCoreSeconds / n);
            } else if (name.rfind("RangeChangeRepaint", 0) == 0) {
                std::printf("RangeChangeRepaint: %.2f ms (goal < 20 ms)\n", ms);
            } else if (name.rfind("DragWhileComputing", 0) == 0) {
                const auto counter = [&](const char* key) {
                    const auto it = r.counters.find(key);
                    return it == r.counters.end() ? 0.0 : static_cast<double>(it->second);
                };
                std::printf(
                    "DragWhileComputing: step %.3f ms on average (goal < 2 ms), worst step %.3f ms, worst "
                    "release %.3f ms (goal: none over 16 ms)\n",
                    counter("step_mean_ms"), counter("step_max_ms"), counter("release_max_ms"));
            } else if (name.rfind("DragReleaseToRepaint", 0) == 0) {
                const auto it = r.counters.find("summations_per_release");
                std::printf(
                    "DragReleaseToRepaint: %.1f ms to the maps repainted (goal < 100 ms), %.2f summation "
                    "runs per release (goal: 1)\n",
                    ms, it == r.counters.end() ? 0.0 : static_cast<double>(it->second));
            }
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    // Measured at normal priority: the idle class would measure the other load on the machine.
    SetIdlePriorityEnabled(false);
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
