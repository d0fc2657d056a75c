// The DSP process editor on the real editor and its window (offscreen): a process of ten active EQ
// sections on the 1/48-octave grid.
//
//  - HandleDragMove: one mouse move of a section handle's drag, to the replotted chart: the section
//    follows the pointer, the chart's curves are computed from the editor's own copy of the response and
//    drawn once. Goal: median under 16 ms a move.
//
// Run: build/bench/bench_dsp_editor (QT_QPA_PLATFORM=offscreen is set when no display is given).

#include "acoustics/dsp_process.h"
#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "dsp/biquad.h"
#include "dsp/dsp_space.h"
#include "dsp/peqs.h"
#include "editor/editor.h"
#include "editor/qt/dsp_process_form.h"
#include "platform/core/dispatcher.h"
#include "platform/qt/chart_view.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace vendrel;

namespace {

struct Editor {
    TScopedMemoryFiguresSource memory{[](double& installed, double& available, double& used) {
        installed = 65536.0;
        available = 49152.0;
        used = installed - available;
        return true;
    }};
    TPhysicalSpace medium;
    ManualDispatcher ui;
    std::unique_ptr<TAcousticProject> project;
    std::unique_ptr<TEditor> editor;
    std::unique_ptr<TDSPProcessForm> form;

    Editor() {
        project = std::make_unique<TAcousticProject>(&medium, &ui);
        project->SetContinuousRender(false);
        project->DSPSpaceForMicGraphs()->SetBandPerOctave(TFreqBands::fbOneFortyEigthOctave);
        editor = std::make_unique<TEditor>(*project, medium);
        editor->Initialize();
        form = std::make_unique<TDSPProcessForm>(*editor, nullptr);
        form->resize(1120, 668);
        editor->Processes.NewDSPProcessAction.Execute();
        TGenericDSPProcess& p = *project->DSPProcessList().front();
        for (const auto& s : p.PEQS()->Peqs) {
            s->Active = true;
            s->SetGain(3.0);
        }
        editor->Processes.ShowProcessEditor(p);
        QCoreApplication::processEvents();
    }
};

void send(QWidget* Plot, QEvent::Type Type, QPointF At, Qt::MouseButtons Buttons) {
    const QPointF p = At - QPointF(Plot->pos());
    QMouseEvent ev(Type, p, Plot->mapToGlobal(p), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                   Buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(Plot, &ev);
}

void HandleDragMove(benchmark::State& State) {
    Editor e;
    TChartView& chart = *e.form->ResponseChart;
    chart.Replot();
    QWidget* plot = chart.Plot();
    const QPointF start(chart.BottomToPixel(1000.0), chart.ValueToPixel(TChartAxis::Left, 3.0));
    send(plot, QEvent::MouseMove, start, Qt::NoButton);
    send(plot, QEvent::MouseButtonPress, start, Qt::LeftButton);
    std::vector<double> ms;
    for (auto _ : State) {
        ms.clear();
        // 200 moves back and forth over 40 pixels, one pixel a move, each timed to its replotted chart.
        for (int step = 0; step < 200; ++step) {
            const double dx = (step % 80) < 40 ? step % 40 : 40 - step % 40;
            const auto t0 = std::chrono::steady_clock::now();
            send(plot, QEvent::MouseMove, start + QPointF(dx, -dx * 0.5), Qt::LeftButton);
            chart.Replot();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    State.counters["median_ms"] = ms[ms.size() / 2];
    State.counters["goal_ms"] = 16.0;
    send(plot, QEvent::MouseButtonRelease, start, Qt::NoButton);
}

} // namespace

BENCHMARK(HandleDragMove)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
