// The memory a project holds, given back when it goes. Each figure comes from a program of its own, as a
// user meets it: the whole window as main() builds it (every page and panel, the OpenGL view) under the
// X server of the run, with the sample library's models, started, then five times the project opened by
// Open Recent and cleared by New. The projects are written beforehand by the program's own save, in a
// program of their own as well.
//
//  - OpenNewCycles/512/0: 512 loose cabinets over one zone of 100 x 60 m, opened as the program starts
//    (continuous rendering off: the maps not computed).
//  - OpenNewCycles/512/1: the same with continuous rendering on: each open renders every map.
//  - OpenNewCycles/192/0 and /192/1: 16 line arrays of 12 cabinets over the same zone.
// Counters: the resident size after each open (MB; with rendering on, the maps rendered) and the ratio
// of the fifth to the first, goal within 1.2; the resident size after the fifth New (MB) and the
// program's before the first open. `--cycles` (below) prints each figure with the heap's own.
//
// Run (an X server of 1600 x 1000 of its own, the window maximised on it):
//   VENDREL_XVFB_SCREEN=1600x1000 tools/with_xvfb.sh build/bench/bench_project_memory
// VENDREL_BENCH_PROJECTS=<folder> keeps the projects written there, to open them in the program by hand.

#include "acoustics/project.h"
#include "acoustics/zone_data.h"
#include "app/main_form.h"
#include "app/program.h"
#include "bench_records.h"
#include "editor/documents/documents.h"
#include "editor/documents/sound_systems.h"
#include "editor/editor.h"
#include "editor/kinds/zone_kind.h"
#include "editor/qt/map_bar.h"
#include "files/system_file.h"
#include "platform/core/file_dialog.h"
#include "platform/core/message_box.h"
#include "platform/core/system_helpers.h"
#include "platform/qt/unhandled_exception.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vendrel;
namespace fs = std::filesystem;

namespace {

constexpr int kCycles = 5;

// Every question answered by its default button, except that the project is never saved by New.
class Answers : public IMessageBox {
public:
    using IMessageBox::MessageDlg;
    TModalResult MessageDlg(const std::string& text, TMsgDlgType, const TMsgDlgButtons&,
                            TMsgDlgBtn Default) override {
        last = text;
        if (text.find("Save the current project") != std::string::npos) {
            return TModalResult::mrNo;
        }
        return ResultOfButton(Default);
    }
    std::string last;
};

bool processEventsUntil(const std::function<bool()>& Done, int Ms) {
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > Ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs Step inside the application's event loop, as a command the user gives runs, and returns once the
// loop has delivered what the step left for it (the objects it freed later among them): a step run from
// outside the loop would leave them for a loop that never runs.
void inTheEventLoop(const std::function<void()>& Step) {
    QTimer::singleShot(0, [&Step] {
        Step();
        QTimer::singleShot(0, [] { QTimer::singleShot(0, [] { QCoreApplication::exit(); }); });
    });
    QCoreApplication::exec();
}

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Lets the window end the work a command left for later (rows, pictures, maps sized by timers) before a
// figure is read: the event loop runs a quarter of a second at a time until the heap's blocks in use
// change by less than a megabyte over one (at most 30 s).
void settle() {
    size_t before = heapInUse();
    for (int round = 0; round < 120; ++round) {
        QTimer::singleShot(250, [] { QCoreApplication::exit(); });
        QCoreApplication::exec();
        const size_t now = heapInUse();
        if ((now > before ? now - before : before - now) < (size_t{1} << 20)) {
            return;
        }
        before = now;
    }
}

double residentMB() {
    return static_cast<double>(GetProcessWorkingSet(static_cast<uint32_t>(getpid()))) / 1048576.0;
}

// The heap's blocks in use and the free ones it holds (MB), the maps' blocks (MB) and the process's count
// of mappings.
std::string heapFigures() {
    const struct mallinfo2 m = mallinfo2();
    std::ifstream maps("/proc/self/maps");
    const auto mappings =
        std::count(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>(), '\n');
    char text[160];
    std::snprintf(text, sizeof text, " heap %.1f free %.1f maps %.1f mappings %ld",
                  static_cast<double>(m.uordblks + m.hblkhd) / 1048576.0,
                  static_cast<double>(m.fordblks) / 1048576.0,
                  static_cast<double>(MapBlocksHeldBytes()) / 1048576.0, static_cast<long>(mappings));
    return text;
}

// The sound system the project is made of: Cabinets loose cabinets in rows over the zone, 2 m above it,
// or (Arrays > 0) that many line arrays of Elements cabinets in a row above its front edge.
rSystemFile systemOf(int Cabinets, int Arrays, int Elements) {
    rSystemFile s = bench::EmptySystemFile("Stadium");
    for (int a = 0; a < Arrays; ++a) {
        rPRJCabArray array;
        array.ClusterName = "Array " + std::to_string(a + 1);
        array.Position = {static_cast<float>(a) * 6.0f - 45.0f, -10, -32};
        array.Active = true;
        for (int k = 0; k < Elements; ++k) {
            array.ItemList.push_back(bench::La10Element(k));
        }
        s.CabArrays.push_back(array);
    }
    for (int i = 0; i < Cabinets; ++i) {
        rPRJCabinet cab;
        cab.ModelName = "SP12";
        cab.BrandName = "Sample Acoustics";
        cab.Position = {static_cast<float>(i % 32) * 3.0f - 46.5f, -2.0f,
                        static_cast<float>(i / 32) * 3.5f - 26.0f};
        cab.Active = true;
        s.Cabinets.push_back(cab);
    }
    s.GlobalStaticData.NCabArrays = Arrays;
    s.GlobalStaticData.NCabinets = Cabinets;
    return s;
}

// The program started as main() starts it, in a home and application data folder of its own under Root
// with the sample library's cabinets and riggings.
class WholeWindow {
public:
    explicit WholeWindow(const fs::path& Root) {
        fs::create_directories(Root / "home");
        setenv("HOME", (Root / "home").c_str(), 1);
        setenv("APPDATA", (Root / "appdata").c_str(), 1);
        const fs::path library = fs::path(SAMPLE_LIBRARY_DIR);
        for (const char* kind : {"Cabinets", "Riggings"}) {
            const fs::path to = Root / "appdata" / "Vendrel" / kind;
            fs::create_directories(to);
            for (const auto& e : fs::directory_iterator(library / kind)) {
                fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
            }
        }
        SetMessageBoxService(&boxes_);
        SetFileDialogService(&dialogs_);
        TStartOptions options;
        options.ProgramFolder = VENDREL_PROGRAM_DIR;
        options.QtMessageBoxes = false;
        program_ = std::make_unique<TProgram>(options);
        if (!program_->Create()) {
            throw std::runtime_error("the program's data files are missing in " VENDREL_PROGRAM_DIR);
        }
        program_->Start();
        Main().showMaximized();
        if (!processEventsUntil([this] { return Main().isVisible() && Main().isMaximized(); }, 30000)) {
            throw std::runtime_error("the main window did not show");
        }
    }
    ~WholeWindow() {
        program_.reset();
        SetMessageBoxService(nullptr);
        SetFileDialogService(nullptr);
    }
    WholeWindow(const WholeWindow&) = delete;
    WholeWindow& operator=(const WholeWindow&) = delete;

    TMainForm& Main() const { return *program_->Main(); }
    TEditor& Editor() const { return *Main().Editor(); }
    TDocuments& Docs() const { return *Main().Documents(); }
    TAcousticProject& Project() const { return *Main().AcousticProject(); }
    const std::string& LastMessage() const { return boxes_.last; }

    // Options > Continuous Render (off at every start).
    void RenderContinuously() {
        if (!Editor().Render.ContinuousRenderItem.Checked()) {
            Editor().Render.ContinuousRenderItem.Click();
        }
        if (!Project().ContinuousRender()) {
            throw std::runtime_error("continuous rendering did not come on");
        }
    }

    // The maps of every cabinet computed and summed, the Render button showing them so.
    bool Rendered() const {
        TMapBarPanel& bar = *Main().MapBar();
        return processEventsUntil(
            [&bar] {
                return bar.RenderB()->property("imageIndex").toInt() == 41 &&
                       !bar.RenderingIndicator()->isVisible();
            },
            600000);
    }

    // The project of the system over a zone of 100 x 60 m, saved as File.
    void Make(const fs::path& File, const rSystemFile& System) {
        Docs().NewActionExecute();
        TZoneKind& zones = *Editor().Kinds.Get<TZoneKind>();
        if (zones.AddNewMappingZone({.Name = "Field",
                                     .Position = {-50, 0, -30},
                                     .Width = 100,
                                     .Depth = 60,
                                     .Height = 0.1f,
                                     .Layer = Editor().Layers.SelectedLayer}) == nullptr) {
            throw std::runtime_error("the zone was not added");
        }
        std::optional<TBitmap> picture;
        if (!Docs().Systems->InsertSoundSystem(System, picture)) {
            throw std::runtime_error("the sound system was not inserted: " + boxes_.last);
        }
        if (!Docs().SaveProjectFile(File.string())) {
            throw std::runtime_error("the project was not saved: " + boxes_.last);
        }
    }

private:
    Answers boxes_;
    RecordingFileDialog dialogs_;
    std::unique_ptr<TProgram> program_;
};

fs::path projectFile(const fs::path& Folder, int Cabinets) {
    return Folder / ("Stadium " + std::to_string(Cabinets) + ".V3DPrj");
}

// `--make <folder>`: writes the two projects.
int makeProjects(const fs::path& Folder) {
    WholeWindow window(Folder / "program");
    window.Make(projectFile(Folder, 512), systemOf(512, 0, 0));
    window.Make(projectFile(Folder, 192), systemOf(0, 16, 12));
    return 0;
}

// `--cycles <file> <cabinets> <render>`: prints the resident size at the start, then after each open and
// each New, one figure a line.
int runCycles(const fs::path& File, int Cabinets, bool Render) {
    WholeWindow window(File.parent_path() / ("program " + std::to_string(getpid())));
    if (Render) {
        window.RenderContinuously();
    }
    std::printf("start %.1f\n", residentMB());
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        inTheEventLoop([&] { window.Docs().ReOpenItemClick(File.string()); });
        if (window.Project().TotalCabinets() != Cabinets) {
            std::printf("error the project opened with %d cabinets: %s\n", window.Project().TotalCabinets(),
                        window.LastMessage().c_str());
            return 1;
        }
        if (Render && !window.Rendered()) {
            std::printf("error the project did not render\n");
            return 1;
        }
        settle();
        std::printf("open %.1f%s\n", residentMB(), heapFigures().c_str());
        inTheEventLoop([&] { window.Docs().NewActionExecute(); });
        if (window.Project().TotalCabinets() != 0) {
            std::printf("error New left %d cabinets\n", window.Project().TotalCabinets());
            return 1;
        }
        settle();
        std::printf("new %.1f%s\n", residentMB(), heapFigures().c_str());
        std::fflush(stdout);
    }
    return 0;
}

// The lines a command prints, and whether it ended well.
bool commandLines(const std::string& Command, std::vector<std::string>& Lines) {
    FILE* pipe = ::popen(Command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    std::array<char, 1024> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr) {
        std::string text(line.data());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        Lines.push_back(text);
    }
    return ::pclose(pipe) == 0;
}

std::string self;
fs::path projects;

void OpenNewCycles(benchmark::State& state) {
    const int cabinets = static_cast<int>(state.range(0));
    const bool render = state.range(1) != 0;
    std::vector<std::string> lines;
    for (auto _ : state) {
        const std::string command = "'" + self + "' --cycles '" + projectFile(projects, cabinets).string() +
                                    "' " + std::to_string(cabinets) + (render ? " 1" : " 0") + " 2>/dev/null";
        if (!commandLines(command, lines)) {
            state.SkipWithError(
                ("the program of the cycles failed: " + (lines.empty() ? "" : lines.back())).c_str());
            return;
        }
    }
    std::vector<double> opens;
    std::vector<double> news;
    double start = 0;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string what;
        double mb = 0;
        in >> what >> mb;
        if (what == "open") {
            opens.push_back(mb);
        } else if (what == "new") {
            news.push_back(mb);
        } else if (what == "start") {
            start = mb;
        }
    }
    if (opens.size() != kCycles || news.size() != kCycles) {
        state.SkipWithError("the program of the cycles printed too few figures");
        return;
    }
    state.counters["start_MB"] = start;
    for (size_t i = 0; i < opens.size(); ++i) {
        state.counters["open" + std::to_string(i + 1) + "_MB"] = opens[i];
    }
    state.counters["ratio"] = opens.back() / opens.front();
    state.counters["fifth_new_MB"] = news.back();
}
BENCHMARK(OpenNewCycles)
    ->ArgsProduct({{512, 192}, {0, 1}})
    ->ArgNames({"cabinets", "render"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    SetProgramFileVersion(3, 1, 0, 1);
    try {
        if (argc == 3 && std::strcmp(argv[1], "--make") == 0) {
            TGuardedApplication app(argc, argv);
            return makeProjects(argv[2]);
        }
        if (argc == 5 && std::strcmp(argv[1], "--cycles") == 0) {
            TGuardedApplication app(argc, argv);
            return runCycles(argv[2], std::atoi(argv[3]), std::strcmp(argv[4], "1") == 0);
        }
    } catch (const std::exception& e) {
        std::printf("error %s\n", e.what());
        return 1;
    }
    self = fs::read_symlink("/proc/self/exe").string();
    projects = fs::temp_directory_path() / ("vendrel_bench_memory_" + std::to_string(getpid()));
    fs::remove_all(projects);
    fs::create_directories(projects);
    std::vector<std::string> made;
    if (!commandLines("'" + self + "' --make '" + projects.string() + "' 2>&1", made)) {
        std::fprintf(stderr, "the projects were not written:\n");
        for (const std::string& line : made) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        return 1;
    }
    if (const char* keep = std::getenv("VENDREL_BENCH_PROJECTS")) {
        fs::create_directories(keep);
        for (const int n : {512, 192}) {
            fs::copy_file(projectFile(projects, n), fs::path(keep) / projectFile(projects, n).filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(projects, ec);
    return 0;
}
