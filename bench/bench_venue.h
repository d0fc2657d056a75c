#pragma once
// The prediction benchmark's venue, for the benchmarks that time the editor on it: a 3-source model of
// 5-degree polar data (the sources 0.3 m apart), a floor, a second floor beside it and a balcony band
// (about 160 000 pixels of 0.1 m, full band, air loss on), and 24 cabinets above them. Also the editor
// as those benchmarks drive it without a window.

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/mapping_bands.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/source_point.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "platform/core/dispatcher.h"
#include "platform/core/worker_thread.h"

#include <sched.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace vendrel::bench {

constexpr int kVenueCabinets = 24;

// The documents on an editor, as the window has them: every mark of the project then asks for a judgement
// of its modified state (what a save would write, against what the last save wrote), which the window
// makes once a turn of its event loop.
inline std::unique_ptr<TDocuments> MakeDocuments(TEditor& Editor) {
    TDocumentInfo info;
    info.SoftwareName = "Vendrel";
    info.ProjectFileExt = ".V3DPrj";
    info.Version = {"3", "1", "0", "1"};
    return std::make_unique<TDocuments>(Editor.DocumentsContext(), info);
}

// The end of a turn of the window's event loop: the judgement asked for is made.
inline void EndOfTurn(TAcousticProject& Project) {
    if (Project.ModifiedCheckPending()) {
        Project.IsProjectModified();
    }
}

// The cores this process may run on (taskset narrows them).
inline int CoresAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// The medium and the project as the venue renders them, its zones added.
inline void SetUpVenue(TPhysicalSpace& Medium, TAcousticProject& Project) {
    Medium.StorePixelToMeters(0.1);
    Medium.SetAirLoss(true);
    Project.SetMappingBandsType(TMappingBands::mbFullBand);
    const auto zone = [&](float x, float z, float width, float depth) {
        Project.AddMappingZone("Zone", TPoint3D(x, 0, z), TPoint3D(), width, depth, 0.1f, false,
                               TSurfaceType::qzaRectangle, true);
    };
    zone(0, 0, 30, 20);
    zone(32, 0, 30, 20);
    zone(0, 22, 62, 6);
}

// The venue's model, of the project's medium.
inline std::unique_ptr<TCabModel> MakeVenueModel(TPhysicalSpace& Medium, TAcousticProject& Project) {
    constexpr int32_t sources = 3;
    auto model = std::make_unique<TCabModel>(&Medium, &Project);
    model->SetPolarResolutionDegrees(5);
    model->SetNPolarSets(1);
    model->SetNSourcePoints(sources);
    for (int32_t i = 0; i < sources; ++i) {
        model->SourcePoint()[static_cast<size_t>(i)]->SetYmRel(-0.3 * i);
    }
    const int32_t points = model->DSPSpace()->NRealFreqPoints();
    for (int32_t e = 0; e < model->NPolarElevSlices(); ++e) {
        for (int32_t a = 0; a < model->NPolarAzMeasures(); ++a) {
            rPolarData d = model->PolarData()[0][e][a];
            for (int32_t n = 0; n < points; ++n) {
                d.MagnitudePerFreq[n] = static_cast<float>(1e5 / (1.0 + 0.02 * a) + 0.001 * e);
                d.PhasePerFreq[n] = static_cast<float>(0.01 * a - 0.02 * e + 0.001 * n);
            }
            model->SetPolarPoint(0, static_cast<size_t>(e), static_cast<size_t>(a), std::move(d));
        }
    }
    return model;
}

// Where cabinet i (0 .. kVenueCabinets - 1) stands: six across, four rows, 6 to 7.5 m up.
inline TPoint3D VenueCabinetPosition(int i) {
    return {static_cast<float>(-3 + (i % 6) * 12.0), static_cast<float>(-(6 + (i / 6) * 0.5)),
            static_cast<float>(-4 + (i % 4) * 1.0)};
}

// The memory figures the benchmarks run with: a machine of 64 GB with 48 GB free.
inline bool MachineMemoryFigures(double& installed, double& available, double& used) {
    installed = 65536.0;
    available = 49152.0;
    used = installed - available;
    return true;
}

// The editor without a window, as the benchmarks drive it: the memory figures of a machine of 64 GB
// with 48 GB free, calls for the user-interface thread queued until pumped, a project on its own medium
// and the editor on it (made by MakeEditor, so that each benchmark keeps its own order of set-up).
// A benchmark's scene derives from it and calls Close first in its destructor: the workers stop and the
// editor and the project go before the models the scene owns.
struct EditorBench {
    TScopedMemoryFiguresSource memory{MachineMemoryFigures};
    TPhysicalSpace medium;
    ManualDispatcher ui;
    std::unique_ptr<TAcousticProject> project = std::make_unique<TAcousticProject>(&medium, &ui);
    std::unique_ptr<TEditor> editor;
    std::unique_ptr<TDocuments> docs;

    EditorBench() = default;
    EditorBench(const EditorBench&) = delete;
    EditorBench& operator=(const EditorBench&) = delete;
    ~EditorBench() { Close(); }

    void MakeEditor() {
        editor = std::make_unique<TEditor>(*project, medium);
        editor->Initialize();
        docs = MakeDocuments(*editor);
    }

    // Every worker stopped and waited for.
    void StopWorkers() {
        if (project != nullptr) {
            project->AllMapsThread().CancelAndWait();
            project->ForEachCabinet([](TCabinet& c) { c.FreeMapThread(); });
        }
    }

    void Close() {
        StopWorkers();
        docs.reset();
        editor.reset();
        project.reset();
    }

    // Runs the queued calls until the Render button shows the maps calculated and coloured.
    void WaitRepainted(int limitSeconds = 120) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
        while (editor->Render.RenderB.ImageIndex() != 41 || editor->Render.RenderB.IndicatorVisible()) {
            if (std::chrono::steady_clock::now() > limit) {
                throw std::runtime_error("the maps were not repainted within " +
                                         std::to_string(limitSeconds) + " seconds");
            }
            ui.Pump();
            EndOfTurn(*project);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    // The Render button pressed and its maps awaited, then continuous rendering switched on as its menu
    // item does.
    void RenderThenRenderContinuously() {
        editor->Render.RenderBClick();
        WaitRepainted();
        editor->Render.ContinuousRenderItem.SetChecked(true);
        editor->Render.ContinuousRenderItemClick();
        WaitRepainted();
        if (!project->ContinuousRender()) {
            throw std::runtime_error("continuous rendering did not start");
        }
    }
};

} // namespace vendrel::bench
