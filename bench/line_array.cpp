// What a user waits for when editing a line array, measured on the real editor without a window: a
// flown array of a frame and 24 cabinets, 16 m up, in front of three floors.
//
//  - AutoSplay24Over3Zones: the automatic splay of the array over the three floors (351 tilts, the
//    shares, the aiming, the recalculation of the hit points). Goal: under 100 ms on one core.
//  - AddA25thCabinet: one more cabinet below the array, its drawing and the warnings checked (it is
//    taken out again between iterations). Goal: under 50 ms.
//  - SplayEditRepaint: the splay of the second cabinet chosen, then a frame of the view built with
//    the drawn array (every cabinet below it moves). Goal: under 16 ms.
//  - OpenMechanicalData24: the mechanical data dialog opened on the array (its drawing in the dialog's
//    scene, the labels, the memo) and a first frame of its view built; closing is not timed. Goal:
//    under 300 ms.
//  - OpenMechanicalData24FirstGLFrame: the same opening, then its first frame drawn by the OpenGL
//    renderer off screen at 800 x 600 (the cabinets' meshes and the label pictures written to the
//    card, the image read back); the renderer's context exists already. Goal: under 300 ms.
//  - MechanicalDragGLFrame: a drag step of the open dialog's view and the frame drawn again. Goal: a
//    display's frame, under 16 ms.
// The two GL figures need an X server (run under Xvfb); without one they are skipped.
//
// Run: build/bench/bench_line_array; one core: taskset -c 0 build/bench/bench_line_array.

#include "acoustics/line_array.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/rigging_frame.h"
#include "bench_venue.h"
#include "editor/editor.h"
#include "editor/kinds/zone_kind.h"
#include "editor/mechanics/auto_splay.h"
#include "editor/mechanics/line_array_edits.h"
#include "editor/mechanics/mechanical_dialog.h"
#include "editor/views/array_drawing.h"
#include "platform/core/context3d.h"
#include "platform/core/dispatcher.h"
#include "platform/core/mesh.h"
#include "platform/core/worker_thread.h"
#include "platform/qt/gl_renderer.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vendrel;

namespace {

struct Scene : bench::EditorBench {
    std::unique_ptr<TCabModel> model;
    std::unique_ptr<TRigFrameModel> frame;
    std::unique_ptr<TModel3D> mesh;
    TCabArray* array = nullptr;
    TDummy* container = nullptr;
    std::vector<TMappingZone*> zones;

    Scene() {
        MakeEditor();
        editor->Views.Viewport3D1Resized(1000, 700);
        TAcousticProject& p = *project;
        p.SetContinuousRender(false);

        // A cabinet 0.3 m high hinged at its front and back, 0.3 m from its middle, with a box mesh.
        mesh = std::make_unique<TModel3D>();
        mesh->AddMesh(UnitCubeMesh());
        mesh->SetWidth(0.6f);
        mesh->SetHeight(0.3f);
        mesh->SetDepth(0.6f);
        model = std::make_unique<TCabModel>(&medium, &p);
        model->SetModelName("Bench");
        model->SetCabinetType(TCabinetType::qzaLineArray);
        model->SetWidth(0.6);
        model->SetHeight(0.3);
        model->SetDepth(0.6);
        model->SetWeight(20);
        model->SetObject3D(mesh.get());
        model->SetFrontTopRotPointXm(0.3);
        model->SetFrontTopRotPointYm(0.15);
        model->SetFrontBotRotPointXm(0.3);
        model->SetFrontBotRotPointYm(-0.15);
        model->SetAllowedAnglesFirstCabFlown({0, 1, 2, 3});
        model->SetAllowedAnglesFlown({0, 0.5, 1, 1.5, 2, 3, 4, 5, 6, 8, 10});
        model->SetMaxSupCabsFlown(32);
        frame = std::make_unique<TRigFrameModel>(&medium, &p);
        frame->SetWidth(0.7);
        frame->SetHeight(0.1);
        frame->SetDepth(0.6);
        frame->SetWeight(50);
        frame->SetMaxSupportWeight(2000);
        frame->SetFrontTopAnchorPointXm(0.3);
        frame->SetFrontTopAnchorPointYm(0.05);
        frame->SetFrontBotAnchorPointXm(0.3);
        frame->SetFrontBotAnchorPointYm(-0.05);
        frame->SetPickPoints({{-0.25f, 0.05f, 0}, {0, 0.05f, 0}, {0.25f, 0.05f, 0}});

        p.AddArray(std::make_unique<TCabArray>(&medium, &p));
        array = p.CabArrays().back().get();
        array->SetNumberID(1);
        array->AddFrame(frame.get());
        for (int i = 0; i < 24; ++i) {
            array->AddCabinet(model.get(), true);
        }
        array->SetPositionsInsideArray();
        array->SetPosition({0, -16, 0});

        // Three floors one behind the other: 5 to 25 m, 27 to 47 m, and a raised one from 50 to 70 m.
        const auto floor = [&](float x, float height) {
            zones.push_back(
                editor->Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Floor",
                                                                   .Position = {x, height, 0},
                                                                   .Rotation = {0, 0, 0},
                                                                   .Width = 20,
                                                                   .Depth = 30,
                                                                   .Height = 0.125,
                                                                   .Type = TSurfaceType::qzaRectangle,
                                                                   .Layer = editor->Layers.GlobalLayer}));
        };
        floor(5, 0);
        floor(27, 0);
        floor(50, 2);

        TViewport3D& view = *editor->Scene.Viewport3D1;
        container = new TDummy(&view);
        container->SetParent(&view);
        for (size_t i = 1; i < array->ArrayList().size(); ++i) {
            DrawArrayElement(*container, *array, *array->ArrayList()[i], nullptr,
                             editor->Objects.BoxMaterial.get());
        }
    }
    ~Scene() { Close(); }
};

Scene& scene() {
    static Scene s;
    return s;
}

// The splay casts the cabinets' axes against the zones' drawn solids, as the line-array kind lets it.
struct ZoneSolids : IAutoSplayOwner {
    TQzExtrudedShape3D* ZoneSolid(const TMappingZone& Zone) const override {
        return TZoneKind::ZoneSolid(Zone);
    }
};

void AutoSplay24Over3Zones(benchmark::State& state) {
    Scene& s = scene();
    ZoneSolids solids;
    TAutoSplay splay(*s.project, s.editor->State, s.editor->Selection, &solids);
    for (auto _ : state) {
        splay.AutoSplayArray(*s.array, s.zones);
    }
    float splays = 0.0f;
    for (const TCabinet* c : s.array->CabinetList()) {
        splays += c->RotationAngle().Z;
    }
    if (splays == 0.0f) {
        state.SkipWithError("the array was not aimed");
    }
}
BENCHMARK(AutoSplay24Over3Zones)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void AddA25thCabinet(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        TCabinet* added = ArrayAddAnotherCabinet(*s.project, *s.array);
        if (added == nullptr) {
            state.SkipWithError("no cabinet added");
            break;
        }
        TArrayElementModel3D* drawn =
            DrawArrayElement(*s.container, *s.array, *added, nullptr, s.editor->Objects.BoxMaterial.get());
        CheckArrayWarnings(*s.array, "", false);
        state.PauseTiming();
        delete drawn;
        RemoveLastArrayCabinet(*s.project, *s.array);
        state.ResumeTiming();
    }
}
BENCHMARK(AddA25thCabinet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

void SplayEditRepaint(benchmark::State& state) {
    Scene& s = scene();
    TCabinet& second = *s.array->CabinetList()[1];
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        ChooseCabinetSplay(second, TArrayMounting::qzaFlown, wide ? 6.0 : 1.0);
        TContext3D context;
        s.editor->Scene.Viewport3D1->BuildFrame(context);
        benchmark::DoNotOptimize(context);
    }
}
BENCHMARK(SplayEditRepaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

void OpenMechanicalData24(benchmark::State& state) {
    Scene& s = scene();
    TMechanicalDialog& dialog = s.editor->Mechanical;
    for (auto _ : state) {
        s.editor->Kinds.SetInEdition(s.array);
        dialog.UpdateMechanicsForm();
        dialog.ShowArray({.ShowWarningMsg = true, .PrintForReport = false});
        TContext3D context;
        dialog.View().BuildFrame(context);
        benchmark::DoNotOptimize(context);
        state.PauseTiming();
        if (dialog.CabinetNumberLabels().size() != 24) {
            state.SkipWithError("the dialog did not number 24 cabinets");
        }
        dialog.FormClose();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenMechanicalData24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

constexpr QSize kMechanicalViewSize{800, 600};

bool canDrawGL(benchmark::State& state) {
    if (QGuiApplication::instance() == nullptr) {
        state.SkipWithError("no X server: run under Xvfb");
        return false;
    }
    return true;
}

void OpenMechanicalData24FirstGLFrame(benchmark::State& state) {
    if (!canDrawGL(state)) {
        return;
    }
    Scene& s = scene();
    TMechanicalDialog& dialog = s.editor->Mechanical;
    TGLRenderer renderer;
    // The renderer's context is made once, as a window's view has its own before the dialog opens.
    if (renderer.RenderToImage(*s.editor->Scene.Viewport3D1, QSize(16, 16)).isNull()) {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    int64_t uploads = 0;
    for (auto _ : state) {
        const TGLRenderStats before = renderer.Stats();
        s.editor->Kinds.SetInEdition(s.array);
        dialog.UpdateMechanicsForm();
        dialog.ShowArray({.ShowWarningMsg = true, .PrintForReport = false});
        const QImage frame = renderer.RenderToImage(dialog.View(), kMechanicalViewSize);
        state.PauseTiming();
        uploads = renderer.Stats().TextureUploads + renderer.Stats().MeshUploads - before.TextureUploads -
                  before.MeshUploads;
        if (frame.isNull() || dialog.CabinetNumberLabels().size() != 24) {
            state.SkipWithError("the dialog's first frame was not drawn");
        }
        dialog.FormClose();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(uploads) + " meshes and pictures written to the card");
}
BENCHMARK(OpenMechanicalData24FirstGLFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void MechanicalDragGLFrame(benchmark::State& state) {
    if (!canDrawGL(state)) {
        return;
    }
    Scene& s = scene();
    TMechanicalDialog& dialog = s.editor->Mechanical;
    TGLRenderer renderer;
    s.editor->Kinds.SetInEdition(s.array);
    dialog.UpdateMechanicsForm();
    dialog.ShowArray({.ShowWarningMsg = true, .PrintForReport = false});
    if (renderer.RenderToImage(dialog.View(), kMechanicalViewSize).isNull()) {
        state.SkipWithError("no OpenGL 3.3 core context");
        dialog.FormClose();
        return;
    }
    float step = 3;
    for (auto _ : state) {
        dialog.Drag(step, -step);
        step = -step;
        benchmark::DoNotOptimize(renderer.RenderToImage(dialog.View(), kMechanicalViewSize));
    }
    dialog.FormClose();
}
BENCHMARK(MechanicalDragGLFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

} // namespace

int main(int argc, char** argv) {
    // The GL figures draw off screen through the X server when there is one.
    std::unique_ptr<QGuiApplication> app;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    SetIdlePriorityEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
