// Layer and selection commands over a venue of 500 objects, on the real editor without a window (the
// panels are fakes that count their refreshes): 500 zones in three layers, 200 of them in one.
//
//  - HideLayer: the layer of 200 hidden and shown again from its row (each timed). Goal: within
//    100 ms each.
//  - SelectAll: Select All from a selection of nothing. Goal: within 100 ms.
// Beside each figure the benchmark prints the most refreshes one panel took per command (goal: at
// most one) and the view's invalidations per command: the window's view folds every invalidation of
// one event-loop pass into a single paint (goal: one paint).
//
// Run: build/bench/bench_layers; `taskset -c 0,1 build/bench/bench_layers` for the 2-core figure.

#include "acoustics/mapping_zone.h"
#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/editor.h"
#include "editor/kinds/zone_kind.h"
#include "platform/core/dispatcher.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using namespace vendrel;

namespace {

struct CountingPanel : IObjectPanel {
    explicit CountingPanel(std::map<const IObjectPanel*, int>& Counts) : counts(Counts) {}
    void UpdateValues() override { ++counts[this]; }
    void UpdateLockUnlock() override { ++counts[this]; }
    void ShowSelected(bool) override { ++counts[this]; }
    void ObjectDetached() override {}
    std::map<const IObjectPanel*, int>& counts;
};

struct CountingPanels : IObjectPanels {
    IObjectPanel* NewPanel(TQzControl3D&, const TPanelRequest&) override {
        panels.push_back(std::make_unique<CountingPanel>(counts));
        return panels.back().get();
    }
    void FreePanel(IObjectPanel*) override {}
    void SortRows(const TObjectKind&, const std::vector<IObjectPanel*>&) override {}
    int most() const {
        int m = 0;
        for (const auto& [panel, n] : counts) {
            m = std::max(m, n);
        }
        return m;
    }
    std::vector<std::unique_ptr<CountingPanel>> panels;
    std::map<const IObjectPanel*, int> counts;
};

struct Venue {
    TScopedMemoryFiguresSource memory{[](double& installed, double& available, double& used) {
        installed = 65536.0;
        available = 49152.0;
        used = installed - available;
        return true;
    }};
    ManualDispatcher ui;
    TPhysicalSpace medium;
    TAcousticProject project{&medium, &ui};
    CountingPanels panels;
    TEditor editor{project, medium};
    TViewConnection<IObjectPanels> panelsView;
    TQzLayer* big = nullptr;

    Venue() {
        project.SetContinuousRender(false);
        editor.Initialize();
        panelsView = TViewConnection<IObjectPanels>(editor.Objects.Panels, panels);
        TLayers& l = editor.Layers;
        TQzLayer* a = l.NewLayerActionExecute();
        big = l.NewLayerActionExecute();
        for (int i = 0; i < 500; ++i) {
            TQzLayer* layer = i < 200 ? big : (i % 2 == 0 ? a : l.GlobalLayer);
            editor.Kinds.Get<TZoneKind>()->AddNewMappingZone(
                {.Name = "Z",
                 .Position = {static_cast<float>(i % 25) * 5, 0, static_cast<float>(i / 25) * 5},
                 .Rotation = {0, 0, 0},
                 .Width = 4,
                 .Depth = 4,
                 .Height = 0.1f,
                 .Type = TSurfaceType::qzaRectangle,
                 .Layer = layer});
        }
        editor.Selection.UnSelectAllObjects();
        editor.Scene.Viewport3D1->OnInvalidate = [this] { ++invalidations; };
    }
    int repaints() const { return invalidations; }
    int invalidations = 0;
};

void HideLayer(benchmark::State& state) {
    Venue v;
    int most = 0;
    int repaints = 0;
    for (auto _ : state) {
        v.panels.counts.clear();
        const int before = v.repaints();
        v.editor.Layers.ToggleLayerVisible(*v.big);
        repaints = std::max(repaints, v.repaints() - before);
        most = std::max(most, v.panels.most());
        v.panels.counts.clear();
        v.editor.Layers.ToggleLayerVisible(*v.big);
        most = std::max(most, v.panels.most());
    }
    state.counters["most_refreshes_per_panel"] = most;
    state.counters["view_invalidations"] = repaints;
    state.SetLabel("goal: hide and show each within 100 ms, at most one refresh per panel");
}
BENCHMARK(HideLayer)->Unit(benchmark::kMillisecond);

void SelectAll(benchmark::State& state) {
    Venue v;
    int most = 0;
    int repaints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        v.editor.Selection.UnSelectAllObjects();
        v.panels.counts.clear();
        const int before = v.repaints();
        state.ResumeTiming();
        v.editor.Locking.SelectAllActionExecute();
        state.PauseTiming();
        repaints = std::max(repaints, v.repaints() - before);
        most = std::max(most, v.panels.most());
        state.ResumeTiming();
    }
    state.counters["most_refreshes_per_panel"] = most;
    state.counters["view_invalidations"] = repaints;
    state.SetLabel("goal: within 100 ms, at most one refresh per panel");
}
BENCHMARK(SelectAll)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
