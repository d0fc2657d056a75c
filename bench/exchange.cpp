// Sound systems and venues brought into a project, on the real editor without a window, with the sample
// library's models.
//
//  - InsertSoundSystem48: a sound system of 48 cabinets (two line arrays of 16 elements, 16 loose
//    cabinets) on 4 processes inserted, drawn and selected, with its one recalculation. Goal: under 1 s.
//  - ImportVenue120: a venue of 100 zones and 20 ornaments on two layers imported. Goal: under 1 s.
//  - JudgeModified48: whether that 48-cabinet project is modified, judged as the window judges it once a
//    turn of its event loop after an edit (a save's bytes compared with the last save's). Both figures
//    above include one such judgement.
//
// The project is cleared between iterations, outside the timing.
//
// Run: build/bench/bench_exchange; `taskset -c 0,1 build/bench/bench_exchange` for 2 cores.

#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "bench_records.h"
#include "bench_venue.h"
#include "editor/documents/documents.h"
#include "editor/documents/sound_systems.h"
#include "editor/documents/venue_files.h"
#include "editor/editor.h"
#include "files/library_scan.h"
#include "files/system_file.h"
#include "files/venue_file.h"
#include "platform/core/dispatcher.h"
#include "platform/core/message_box.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace vendrel;

namespace {

struct ExchangeScene {
    TScopedMemoryFiguresSource memory{[](double& installed, double& available, double& used) {
        installed = 65536.0;
        available = 49152.0;
        used = installed - available;
        return true;
    }};
    TPhysicalSpace medium;
    ManualDispatcher ui;
    std::unique_ptr<TAcousticProject> project;
    std::unique_ptr<TModelLibrary> library;
    std::unique_ptr<TEditor> editor;
    std::unique_ptr<TDocuments> docs;
    RecordingMessageBox boxes;

    ExchangeScene() {
        SetMessageBoxService(&boxes);
        project = std::make_unique<TAcousticProject>(&medium, &ui);
        project->SetContinuousRender(false);
        medium.StorePixelToMeters(0.5);
        editor = std::make_unique<TEditor>(*project, medium);
        editor->Initialize();
        library = std::make_unique<TModelLibrary>(*project, SAMPLE_LIBRARY_DIR, "Vendrel");
        editor->Links.Library = library.get();
        library->ReadLibraryFiles();
        editor->State.DisableOnChange = false;
        TDocumentInfo info;
        info.SoftwareName = "Vendrel";
        info.ProjectFileExt = ".V3DPrj";
        info.Version = {"3", "1", "0", "1"};
        docs = std::make_unique<TDocuments>(editor->DocumentsContext(), info);
    }
    ~ExchangeScene() {
        SetMessageBoxService(nullptr);
        docs.reset();
        editor.reset();
        library.reset();
        project.reset();
    }
};

TDspCabinet exchangeProcess(const std::string& name) {
    TDspCabinet b;
    b.Header.ModelName = "Vendrel";
    b.Header.ProjectName = name;
    b.Header.NOutputs = 1;
    b.Header.SampleRate = static_cast<TSampleRate>(1);
    b.HasOutputGain = true;
    b.OutputGain = {rGain{0, 0, -3.0}};
    b.HasOutputDelay = true;
    b.OutputDelay = {48};
    b.HasOutputPeq = true;
    b.OutputPeq = {rPeqs{false, {{true, static_cast<TPeqType>(0), 125, -3.0, 1.0}}}};
    return b;
}

rSystemFile system48() {
    rSystemFile s = bench::EmptySystemFile("Bench");
    s.GlobalStaticData.CenterPoint = {2, -4, 6};
    for (int i = 0; i < 4; ++i) {
        s.DSPProcess.push_back(exchangeProcess("P" + std::to_string(i)));
        s.ProcessActive.push_back(true);
    }
    for (int a = 0; a < 2; ++a) {
        rPRJCabArray array;
        array.ClusterName = "Main " + std::to_string(a);
        array.Position = {a == 0 ? -8.0f : 8.0f, -9, 2};
        array.Active = true;
        for (int k = 0; k < 16; ++k) {
            array.ItemList.push_back(bench::La10Element(k, 1 + a));
        }
        s.CabArrays.push_back(array);
    }
    for (int i = 0; i < 16; ++i) {
        rPRJCabinet cab;
        cab.ModelName = "SP12";
        cab.BrandName = "Sample Acoustics";
        cab.Position = {static_cast<float>(i % 8) * 1.5f - 6.0f, -0.5f,
                        static_cast<float>(i / 8) * 2.0f + 4.0f};
        cab.Active = true;
        cab.ExtDSPid = 3 + i % 2;
        s.Cabinets.push_back(cab);
    }
    rSystemStaticDataFile& d = s.GlobalStaticData;
    d.NCabArrays = 2;
    d.NCabinets = 16;
    d.NDSPs = 4;
    return s;
}

rVenueFile venue120() {
    rVenueFile v;
    v.Header.SoftType = "Vendrel";
    v.Header.FileMajorVer = kVenueFileMajorVer;
    v.Header.MajorVersion = 3;
    v.Header.MinorVersion = 1;
    v.Layers = {{"Floor", 0, 0xFF00FF00, false, true, true}, {"Dressing", 1, 0xFF0000FF, false, true, true}};
    for (int i = 0; i < 100; ++i) {
        rPRJMappingZone z;
        z.ZoneName = "Zone " + std::to_string(i);
        z.Position = {static_cast<float>(i % 10) * 6.0f - 30.0f, 0, static_cast<float>(i / 10) * 4.0f};
        z.Width = 5;
        z.Depth = 3;
        z.Height = 0.1;
        z.Active = true;
        z.ListenLevel = 1.2;
        z.ImgTextureOpacity = 1;
        z.ImageTextureType = static_cast<TTextureType>(2);
        z.LayerID = 0;
        v.MappingZones.push_back(z);
    }
    for (int i = 0; i < 20; ++i) {
        rPRJOrnament o;
        o.Name = "Truss " + std::to_string(i);
        o.ModelName = "Truss Block";
        o.Position = {static_cast<float>(i) - 10.0f, -6, 0};
        o.Width = 2;
        o.Height = 0.3f;
        o.Depth = 0.3f;
        o.Visible = true;
        o.LayerID = 1;
        v.Ornaments.push_back(o);
    }
    v.GlobalStaticData.NMappingZones = 100;
    v.GlobalStaticData.NLayers = 2;
    v.GlobalStaticData.NOrnaments = 20;
    return v;
}

void InsertSoundSystem48(benchmark::State& state) {
    ExchangeScene scene;
    const rSystemFile file = system48();
    for (auto _ : state) {
        std::optional<TBitmap> picture;
        const bool inserted = scene.docs->Systems->InsertSoundSystem(file, picture);
        // The window then judges whether the project changed, once.
        bench::EndOfTurn(*scene.project);
        if (!inserted || scene.project->TotalCabinets() != 48) {
            state.SkipWithError(("the sound system was not inserted: " +
                                 (scene.boxes.shown.empty() ? std::string() : scene.boxes.shown.back().text))
                                    .c_str());
            break;
        }
        state.PauseTiming();
        scene.docs->ClearProject();
        state.ResumeTiming();
    }
}
BENCHMARK(InsertSoundSystem48)->Unit(benchmark::kMillisecond)->UseRealTime();

void ImportVenue120(benchmark::State& state) {
    ExchangeScene scene;
    const rVenueFile file = venue120();
    for (auto _ : state) {
        rVenueFile copy = file;
        scene.docs->Venues->ImportVenueFile("/tmp/Bench.venue", copy, false);
        bench::EndOfTurn(*scene.project);
        if (scene.project->NMappingZones() != 100 || scene.project->NOrnaments() != 20) {
            state.SkipWithError("the venue was not imported");
            break;
        }
        state.PauseTiming();
        scene.docs->ClearProject();
        state.ResumeTiming();
    }
}
BENCHMARK(ImportVenue120)->Unit(benchmark::kMillisecond)->UseRealTime();

// One judgement of the modified state of the 48-cabinet sound system's project: the record a save would
// write, its bytes, and their comparison with the last save's. The window makes at most one a turn of
// its event loop, after an edit or an input.
void JudgeModified48(benchmark::State& state) {
    ExchangeScene scene;
    std::optional<TBitmap> picture;
    if (!scene.docs->Systems->InsertSoundSystem(system48(), picture)) {
        state.SkipWithError("the sound system was not inserted");
        return;
    }
    for (auto _ : state) {
        scene.project->RequestModifiedCheck();
        if (!scene.project->IsProjectModified()) {
            state.SkipWithError("the inserted sound system left the project unmodified");
            break;
        }
    }
}
BENCHMARK(JudgeModified48)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
