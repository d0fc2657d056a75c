// The DSP process editor on the real editor and its window (offscreen): a process of ten active EQ
// sections on the 1/48-octave grid.
//
//  - HandleDragMove: one mouse move of a section handle's drag, to the replotted chart: the section
//    follows the pointer, the chart's curves are computed from the editor's own copy of the response and
//    drawn once. Goal: median under 16 ms a move.
//  - HandleDragMoveWhileRendering: the same on the prediction benchmark's venue (24 cabinets over 3
//    zones, the process on 4 of them) while the workers compute every map with continuous render on.
//    Goal: median under 16 ms a move, and no move pausing the workers.
//  - ReleaseToRepaintedMaps: on that venue, the release of a drag that changed the section, to the maps
//    repainted: the process's response written once, the maps of its 4 cabinets computed again (the
//    others' do not depend on it), one summation, the colouring. Goal: under 200 ms on 8 cores.
//
// The editor has its documents, as in the window: each figure includes the judgement of the project's
// modified state (a save's bytes compared with the last save's) made once a turn after an edit.
//
// Run: build/bench/bench_dsp_editor (QT_QPA_PLATFORM=offscreen is set when no display is given).

#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/prediction_waits.h"
#include "acoustics/project.h"
#include "bench_venue.h"
#include "dsp/biquad.h"
#include "dsp/dsp_space.h"
#include "dsp/peqs.h"
#include "editor/editor.h"
#include "editor/qt/dsp_process_form.h"
#include "platform/core/dispatcher.h"
#include "platform/core/worker_thread.h"
#include "platform/qt/chart_view.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vendrel;

namespace {

struct Editor {
    TScopedMemoryFiguresSource memory{bench::MachineMemoryFigures};
    TPhysicalSpace medium;
    ManualDispatcher ui;
    std::unique_ptr<TAcousticProject> project;
    std::unique_ptr<TCabModel> model;
    std::unique_ptr<TEditor> editor;
    std::unique_ptr<TDocuments> docs; // the judgement of the modified state after each move, as the window's
    std::unique_ptr<TDSPProcessForm> form;
    std::vector<TCabinet*> cabinets;
    int summations = 0; // summation runs delivered

    // Venue: the prediction benchmark's venue, the process on 4 of its cabinets, rendered and rendering
    // continuously.
    explicit Editor(bool Venue) {
        project = std::make_unique<TAcousticProject>(&medium, &ui);
        project->SetContinuousRender(false);
        project->DSPSpaceForMicGraphs()->SetBandPerOctave(TFreqBands::fbOneFortyEigthOctave);
        editor = std::make_unique<TEditor>(*project, medium);
        editor->Initialize();
        docs = bench::MakeDocuments(*editor);
        if (Venue) {
            bench::SetUpVenue(medium, *project);
            editor->Colors.PaletteItemClick(0);
            model = bench::MakeVenueModel(medium, *project);
            for (int i = 0; i < bench::kVenueCabinets; ++i) {
                cabinets.push_back(project->AddCabinet(model.get(), bench::VenueCabinetPosition(i),
                                                       TPoint3D(), false, TCabPlacement::qzaVertical, 0,
                                                       true));
            }
            project->SetOnReceiveAllMaps([this](TAcousticProject&) {
                ++summations;
                editor->Render.AllMapsReceived();
            });
        }
        form = std::make_unique<TDSPProcessForm>(editor->Processes, editor->PanelHost, nullptr);
        form->resize(1120, 668);
        editor->Processes.NewDSPProcessAction.Execute();
        TGenericDSPProcess& p = *project->DSPProcessList().front();
        for (const auto& s : p.PEQS()->Peqs) {
            s->Active = true;
            s->SetGain(3.0);
        }
        if (Venue) {
            for (int i : {1, 8, 15, 22}) {
                editor->Selection.Select(cabinets[static_cast<size_t>(i)]);
            }
            editor->Processes.AssignDSPProcessItem(1);
            editor->Selection.ClearList();
            editor->Render.RenderBClick();
            waitSettled();
            editor->Render.ContinuousRenderItem.SetChecked(true);
            editor->Render.ContinuousRenderItemClick();
            waitSettled();
            if (!project->ContinuousRender()) {
                throw std::runtime_error("continuous rendering did not start");
            }
        }
        editor->Processes.ShowProcessEditor(p);
        QCoreApplication::processEvents();
    }

    ~Editor() {
        project->AllMapsThread().CancelAndWait();
        project->ForEachCabinet([](TCabinet& c) { c.FreeMapThread(); });
        form.reset();
        docs.reset();
        editor.reset();
        project.reset();
    }

    bool workersActive() const {
        bool active = project->AllMapsThread().Active();
        project->ForEachCabinet([&active](TCabinet& c) { active = active || c.MapThreadActive(); });
        return active;
    }
    // Nothing computes or waits to be delivered; every map is calculated and summed.
    bool settled() const {
        bool done = !workersActive() && ui.PendingCount() == 0 &&
                    project->AllMapsState() == TCalcState::qzaCalculated;
        project->ForEachCabinet(
            [&done](TCabinet& c) { done = done && c.MapState() == TCalcState::qzaCalculated; });
        return done;
    }
    // Runs the queued calls until Done holds (two minutes at most).
    template <typename Pred> void pumpUntil(Pred Done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!Done()) {
            if (std::chrono::steady_clock::now() > limit) {
                throw std::runtime_error("the maps were not repainted within two minutes");
            }
            ui.Pump();
            bench::EndOfTurn(*project);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    void waitSettled() {
        pumpUntil([this] { return settled(); });
    }
};

// The venue's editor, made by the first benchmark that needs it and freed before the application goes.
std::unique_ptr<Editor> theVenue;
Editor& venueEditor() {
    if (!theVenue) {
        theVenue = std::make_unique<Editor>(true);
    }
    return *theVenue;
}

void send(QWidget* Plot, QEvent::Type Type, QPointF At, Qt::MouseButtons Buttons) {
    const QPointF p = At - QPointF(Plot->pos());
    QMouseEvent ev(Type, p, Plot->mapToGlobal(p), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                   Buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(Plot, &ev);
}

// The pixel of section 5's handle.
QPointF handleOf(Editor& E) {
    const TSOS& s = *E.project->DSPProcessList().front()->PEQS()->Peqs[5];
    TChartView& chart = *E.form->ResponseChart;
    return {chart.BottomToPixel(s.Frequency()), chart.ValueToPixel(TChartAxis::Left, s.Gain())};
}

// 200 moves of a drag of section 5's handle back and forth over 40 pixels, one pixel a move, each
// timed to its replotted chart; Between runs untimed after each move (the event loop's other work).
// Pauses (when given) counts the workers' pauses the timed moves made.
template <typename Between>
std::vector<double> dragMoves(Editor& E, Between&& between, const TPredictionWaitTotals* Waits = nullptr,
                              uint64_t* Pauses = nullptr) {
    TChartView& chart = *E.form->ResponseChart;
    chart.Replot();
    QWidget* plot = chart.Plot();
    const QPointF start = handleOf(E);
    send(plot, QEvent::MouseMove, start, Qt::NoButton);
    send(plot, QEvent::MouseButtonPress, start, Qt::LeftButton);
    std::vector<double> ms;
    for (int step = 0; step < 200; ++step) {
        const double dx = (step % 80) < 40 ? step % 40 : 40 - step % 40;
        const uint64_t pausesBefore = Waits != nullptr ? Waits->Count(TPredictionWait::WorkersStopped) : 0;
        const auto t0 = std::chrono::steady_clock::now();
        send(plot, QEvent::MouseMove, start + QPointF(dx, -dx * 0.5), Qt::LeftButton);
        chart.Replot();
        bench::EndOfTurn(*E.project);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (Pauses != nullptr) {
            *Pauses += Waits->Count(TPredictionWait::WorkersStopped) - pausesBefore;
        }
        between();
    }
    send(plot, QEvent::MouseButtonRelease, start, Qt::NoButton);
    std::sort(ms.begin(), ms.end());
    return ms;
}

void HandleDragMove(benchmark::State& State) {
    Editor e(false);
    std::vector<double> ms;
    for (auto _ : State) {
        ms = dragMoves(e, [] {});
    }
    State.counters["median_ms"] = ms[ms.size() / 2];
    State.counters["goal_ms"] = 16.0;
}

void HandleDragMoveWhileRendering(benchmark::State& State) {
    Editor& e = venueEditor();
    std::vector<double> ms;
    int running = 0; // moves made while a worker computed
    uint64_t pauses = 0;
    TPredictionWaitTotals waits;
    for (auto _ : State) {
        e.waitSettled();
        {
            const TScopedPredictionWaitHook hook(&waits);
            // Render pressed: every map computes while the handle moves, and again whenever it is done.
            e.editor->Render.RenderBClick();
            ms = dragMoves(
                e,
                [&] {
                    running += e.workersActive() ? 1 : 0;
                    e.ui.Pump();
                    if (!e.workersActive()) {
                        e.editor->Render.RenderBClick();
                    }
                },
                &waits, &pauses);
            e.waitSettled();
        }
    }
    State.counters["median_ms"] = ms[ms.size() / 2];
    State.counters["goal_ms"] = 16.0;
    State.counters["moves_while_computing"] = running;
    State.counters["pauses_by_moves"] = static_cast<double>(pauses);
}

void ReleaseToRepaintedMaps(benchmark::State& State) {
    Editor& e = venueEditor();
    TChartView& chart = *e.form->ResponseChart;
    QWidget* plot = chart.Plot();
    bool up = false;
    int releases = 0;
    const int sumsBefore = e.summations;
    for (auto _ : State) {
        e.waitSettled();
        up = !up;
        // Ten moves to 2 dB above or below where the handle is, then the release.
        const QPointF from = handleOf(e);
        const QPointF to(from.x() + 10, chart.ValueToPixel(TChartAxis::Left, up ? 5.0 : 3.0));
        send(plot, QEvent::MouseMove, from, Qt::NoButton);
        send(plot, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 10; ++i) {
            send(plot, QEvent::MouseMove, from + (to - from) * i / 10, Qt::LeftButton);
            bench::EndOfTurn(*e.project);
        }
        const int sums = e.summations;
        const auto start = std::chrono::steady_clock::now();
        send(plot, QEvent::MouseButtonRelease, to, Qt::NoButton);
        bench::EndOfTurn(*e.project);
        e.pumpUntil([&] { return e.summations > sums && e.settled(); });
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++releases;
    }
    State.counters["summations_per_release"] = static_cast<double>(e.summations - sumsBefore) / releases;
    State.counters["goal_ms"] = 200.0;
    State.counters["cores"] = bench::CoresAvailable();
}

} // namespace

BENCHMARK(HandleDragMove)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(HandleDragMoveWhileRendering)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(ReleaseToRepaintedMaps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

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
