// Dressing zones with pictures, on the real editor:
//
//  - PictureOnTwentyZones: "Load" of a 2048 x 2048 PNG on 20 selected zones: the file is read and
//    decoded once, each zone gets its copy, its texture sized and composed. Goal: under 500 ms.
//  - ReferenceDrag: the reference dialog's picture (4000 x 3000, shown stretched in the window's view)
//    while a point is dragged: each move updates the point and draws the frame again, off screen.
//    Goal: under 16 ms a move.
//
// Run: build/bench/bench_zone_pictures (QT_QPA_PLATFORM=offscreen is set when no display is given).

#include "acoustics/mapping_zone.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/editor.h"
#include "editor/kinds/picture_reference.h"
#include "editor/kinds/zone_appearance.h"
#include "editor/kinds/zone_kind.h"
#include "editor/qt/picture_reference_window.h"
#include "platform/core/dispatcher.h"
#include "platform/qt/image_decoder.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

using namespace vendrel;

namespace {

namespace fs = std::filesystem;

// A picture with detail (so the PNG is not trivially small), written once.
fs::path pictureFile(int Width, int Height) {
    const fs::path file = fs::temp_directory_path() /
                          ("vendrel_bench_" + std::to_string(Width) + "x" + std::to_string(Height) + ".png");
    if (!fs::exists(file)) {
        QImage image(Width, Height, QImage::Format_ARGB32);
        for (int y = 0; y < Height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < Width; ++x) {
                line[x] = qRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255);
            }
        }
        if (!image.save(QString::fromStdString(file.string()))) {
            throw std::runtime_error("cannot write " + file.string());
        }
    }
    return file;
}

struct Venue {
    TPhysicalSpace medium;
    ManualDispatcher ui;
    std::unique_ptr<TAcousticProject> project;
    std::unique_ptr<TEditor> editor;
    QtImageDecoder decoder;
    ImageDecoderGuard guard{decoder};

    Venue() {
        project = std::make_unique<TAcousticProject>(&medium, &ui);
        editor = std::make_unique<TEditor>(*project, medium);
        editor->Initialize();
        project->SetContinuousRender(false);
        for (int i = 0; i < 20; ++i) {
            TMappingZone* zone = editor->Kinds.Get<TZoneKind>()->AddNewMappingZone(
                {.Name = "Z",
                 .Position = TPoint3D(12.0f * static_cast<float>(i), 0, 0),
                 .Width = 10,
                 .Depth = 10,
                 .Height = 0.1f,
                 .Type = TSurfaceType::qzaRectangle,
                 .Active = false});
            zone->SetIsObjectSelected(true);
            editor->Selection.Select(zone);
        }
        editor->Selection.UpdateAllSelection();
    }
};

void PictureOnTwentyZones(benchmark::State& state) {
    Venue venue;
    const fs::path files[2] = {pictureFile(2048, 2048), pictureFile(2048, 2046)};
    int n = 0;
    for (auto _ : state) {
        // Two files in turn, so every zone takes a new picture each time.
        if (!venue.editor->Kinds.Get<TZoneKind>()->ZoneAppearance->SetZonePictureOnSelection(
                files[n++ % 2].string())) {
            state.SkipWithError("the picture was refused");
            return;
        }
    }
}
BENCHMARK(PictureOnTwentyZones)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void ReferenceDrag(benchmark::State& state) {
    QImage source(QString::fromStdString(pictureFile(4000, 3000).string()));
    TBitmap picture(source.width(), source.height());
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::copy(line, line + argb.width(),
                  picture.Pixels().begin() + static_cast<std::ptrdiff_t>(y) * argb.width());
    }
    TPictureReference reference;
    reference.SetPicture(std::move(picture));
    TReferencePicture view(nullptr);
    view.resize(800, 600);
    view.SetReference(&reference);
    reference.FormActivate(800, 600);
    // Both points placed; the second is dragged.
    reference.Beginpoint = {100, 100};
    reference.Endpoint = {3000, 100};
    reference.MouseUp(400, 300, false);
    reference.MouseDown(3000 * reference.XRatio, 100 * reference.YRatio, false);
    view.Grab(); // the stretched picture is made once
    int step = 0;
    for (auto _ : state) {
        const double x = 3000 * reference.XRatio - (step++ % 200);
        reference.MouseMove(x, 100 * reference.YRatio + (step % 7), true);
        view.Changed();
        QImage frame = view.Grab();
        benchmark::DoNotOptimize(frame);
    }
    if (reference.PreviewCount() != 1) {
        state.SkipWithError("a move composed the picture again");
    }
}
BENCHMARK(ReferenceDrag)->Unit(benchmark::kMillisecond);

} // namespace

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
