// A stadium's count of objects in the whole window: the real program (its main window with every page
// and panel, the OpenGL view) at 1600 x 1000, one zone of 100 x 60 m, continuous rendering on, the
// objects' pages shown. Each figure is the time from the key (or the command) until the window's event
// loop has delivered everything the command left for it (the rows laid out and freed, the column
// titles placed, the caption's judgement): until the window answers again.
//
//  - SelectAll/N: Ctrl+A with N loose cabinets. Goal: under 100 ms at 512.
//  - DuplicateAll/N: Ctrl+D of all N, the OK of its offsets timed. Goal: under 500 ms at 512.
//  - DeleteHalf/N: Delete of N / 2 of them, the question answered Yes. Goal: under 300 ms for 256.
//  - New/N: File > New with the project of N cabinets rendered and unmodified. Goal: under 500 ms (no
//    freeze longer than half a second).
//  - Open/N: the saved project of N cabinets opened. Goal: under 1.5 s at 512. Its counters still_ms
//    and stall_ms are the longest stretches during which the status line was not painted and the event
//    loop did not turn (see Report and ArrowMove).
//  - InsertSystem64/N: a sound system of 64 loose cabinets inserted beside the N. Goal: under 200 ms.
//  - DuplicateArrays/16: Ctrl+D of 16 line arrays of 12 elements, the OK of its offsets timed. Goal:
//    under 500 ms.
//  - ArrowMove/N/Z: the key Right (then Left, and so on) with every one of N cabinets selected in the
//    top view, the project of Z zones (one of 100 x 60 m, or three of 100 x 20 m side by side) rendered
//    continuously: the move, and what the maps' new calculation leaves on the window's thread. Goal:
//    under 500 ms at 512 over three zones. Its counter stall_ms is the window's longest freeze from the
//    key until the maps calculated again are shown (the move's own included).
//  - PasteFollow/N: every one of N cabinets copied and pasted in the top view (magnetic snapping on, as
//    the program starts): one move of the pointer, the copies following it and each landed on what it
//    stands inside. Goal: under 100 ms at 512.
//  - Report/N: File > Save Report of the project of N cabinets; its counter still_ms is the longest
//    stretch during which the status line (its progress bar and its text) was not painted again: how
//    long the window stands still without showing progress. Goal: under 500 ms.
// Each at 256 and 512 so that the growth shows: 512 at most 2.3 x 256.
//
// Between iterations, untimed, the scene goes back to its N cabinets and the maps are awaited.
//
// Run (an X server of 1600 x 1000 of its own):
//   VENDREL_XVFB_SCREEN=1600x1000 tools/with_xvfb.sh build/bench/bench_stadium
// The files alone, for a try in the real program: build/bench/bench_stadium --write-files=DIR writes
// Stadium256/512/1024.V3DPrj, Stadium256x3/512x3.V3DPrj (three zones), Arrays.V3DPrj and
// Delays.system into DIR.

#include "acoustics/cabinet.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/prediction_waits.h"
#include "acoustics/project.h"
#include "app/main_form.h"
#include "app/program.h"
#include "editor/documents/documents.h"
#include "editor/documents/sound_systems.h"
#include "editor/editor.h"
#include "editor/objects/offsets_dialog.h"
#include "editor/qt/offsets_window.h"
#include "editor/qt/viewport_panel.h"
#include "files/project_file.h"
#include "files/system_file.h"
#include "platform/core/file_dialog.h"
#include "platform/core/message_box.h"
#include "platform/core/system_helpers.h"
#include "tests/editor/stadium_project.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

using namespace vendrel;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The processor time of the calling thread (the user-interface thread's share of a step: what the
// machine's other load does not stretch).
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Times a step: the wall time it returns, the user-interface thread's processor time it keeps.
class TStep {
public:
    TStep() : wall_(Clock::now()), cpu_(threadSeconds()) {}
    double Wall() const { return std::chrono::duration<double>(Clock::now() - wall_).count(); }
    double Cpu() const { return threadSeconds() - cpu_; }

private:
    Clock::time_point wall_;
    double cpu_;
};

// A project of one zone of 100 x 60 m (or of Zones zones that share its area, side by side in depth)
// and the objects Fill adds.
rProjectFile stadium(const std::function<void(rProjectFile&)>& Fill, int Zones = 1) {
    rProjectFile p = vendrel::testing::EmptyStadium();
    const rPRJMappingZone zone = p.MappingZones.front();
    p.MappingZones.clear();
    for (int z = 0; z < Zones; ++z) {
        rPRJMappingZone part = zone;
        if (Zones > 1) {
            part.ZoneName = "Field " + std::to_string(z + 1);
            part.Depth = zone.Depth / static_cast<float>(Zones);
            part.Position.Z = zone.Position.Z + part.Depth * static_cast<float>(z);
        }
        p.MappingZones.push_back(part);
    }
    rPRJStaticDataFile& s = p.GlobalStaticData;
    s.NMappingZones = Zones;
    Fill(p);
    s.NCabinets = static_cast<int32_t>(p.Cabinets.size());
    s.NCabArrays = static_cast<int32_t>(p.CabArrays.size());
    return p;
}

rPRJCabinet looseCabinet(int I, int Count) {
    // A grid over the zone, 3 m up: 32 across.
    const int across = 32;
    const int rows = (Count + across - 1) / across;
    rPRJCabinet cab;
    cab.ModelName = "SP12";
    cab.BrandName = "Sample Acoustics";
    cab.Position = {-46.5f + 3.0f * static_cast<float>(I % across), -3.0f,
                    4.0f + 52.0f * static_cast<float>(I / across) / static_cast<float>(std::max(rows, 1))};
    cab.Active = true;
    return cab;
}

rProjectFile looseCabinets(int N, int Zones = 1) {
    return stadium(
        [N](rProjectFile& p) {
            for (int i = 0; i < N; ++i) {
                p.Cabinets.push_back(looseCabinet(i, N));
            }
        },
        Zones);
}

rProjectFile lineArrays(int Arrays, int Elements) {
    return stadium([=](rProjectFile& p) {
        for (int a = 0; a < Arrays; ++a) {
            rPRJCabArray array;
            array.ClusterName = "Array " + std::to_string(a + 1);
            array.Position = {-45.0f + 6.0f * static_cast<float>(a), -12, a % 2 == 0 ? 2.0f : 58.0f};
            array.Rotation = {0, a % 2 == 0 ? 0.0f : 180.0f, 0};
            array.Active = true;
            for (int k = 0; k < Elements; ++k) {
                rPRJArrayItem item;
                item.ClassName = "TCabinet";
                item.ModelName = "LA10";
                item.VariantName = "90";
                item.BrandName = "Sample Acoustics";
                item.Active = true;
                item.IntPresetid = 1;
                item.Rotation = {0, 0, k == 0 ? 0.0f : 2.0f};
                array.ItemList.push_back(item);
            }
            p.CabArrays.push_back(array);
        }
    });
}

rSystemFile systemOf(int N) {
    rSystemFile s;
    s.Header.SoftType = "Vendrel";
    s.Header.FileMajorVer = 1;
    s.Header.MajorVersion = 3;
    s.Header.MinorVersion = 1;
    s.Header.Name = "Delays";
    for (int i = 0; i < N; ++i) {
        rPRJCabinet cab = looseCabinet(i, N);
        cab.Position.Y = -6;
        s.Cabinets.push_back(cab);
    }
    s.GlobalStaticData.NCabinets = N;
    return s;
}

// The benchmark's files, into Folder.
void writeFiles(const fs::path& Folder) {
    fs::create_directories(Folder);
    for (int i = 0; i < 3; ++i) {
        SaveProjectRecord(Folder / ("Stadium" + std::to_string(256 << i) + ".V3DPrj"),
                          looseCabinets(256 << i));
    }
    for (int i = 0; i < 2; ++i) {
        SaveProjectRecord(Folder / ("Stadium" + std::to_string(256 << i) + "x3.V3DPrj"),
                          looseCabinets(256 << i, 3));
    }
    SaveProjectRecord(Folder / "Arrays.V3DPrj", lineArrays(16, 12));
    SaveSystemRecord(Folder / "Delays.system", systemOf(64));
}

// The real program, started as main() starts it, on a fresh application data folder holding the sample
// library's cabinets.
struct Window {
    fs::path root;
    RecordingMessageBox boxes;
    std::unique_ptr<TProgram> program;
    int loaded = -1;     // the cabinets of the project last opened (-1: another project)
    int loadedZones = 1; // and its zones

    Window() {
        root = fs::temp_directory_path() / ("vendrel_stadium_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "home");
        const fs::path cabinets = root / "appdata" / "Vendrel" / "Cabinets";
        fs::create_directories(cabinets);
        for (const char* model : {"SP12.cabinet", "LA10.cabinet"}) {
            fs::copy_file(fs::path(SAMPLE_LIBRARY_DIR) / "Cabinets" / model, cabinets / model);
        }
        qputenv("HOME", QByteArray::fromStdString((root / "home").string()));
        qputenv("APPDATA", QByteArray::fromStdString((root / "appdata").string()));
        SetProgramFileVersion(3, 1, 0, 123);
        SetMessageBoxService(&boxes);
        TStartOptions options;
        options.ProgramFolder = VENDREL_PROGRAM_DIR;
        options.QtMessageBoxes = false;
        program = std::make_unique<TProgram>(options);
        if (!program->Create()) {
            throw std::runtime_error("the program did not start");
        }
        program->Start();
        main().showMaximized();
        settle();
        writeFiles(root);
    }
    ~Window() {
        program.reset();
        SetMessageBoxService(nullptr);
        fs::remove_all(root);
    }

    TMainForm& main() const { return *program->Main(); }
    TEditor& editor() const { return *main().Editor(); }
    TDocuments& docs() const { return *main().Documents(); }
    TAcousticProject& project() const { return *main().AcousticProject(); }
    QWidget* gl() const { return main().ViewportPanel()->GLView(); }
    fs::path file(int N, int Zones = 1) const {
        return root /
               ("Stadium" + std::to_string(N) + (Zones > 1 ? "x" + std::to_string(Zones) : "") + ".V3DPrj");
    }
    fs::path arraysFile() const { return root / "Arrays.V3DPrj"; }
    fs::path systemFile() const { return root / "Delays.system"; }

    // Until the event loop has delivered everything posted so far, and what that posted in turn: the
    // window answers again.
    static void settle() {
        for (int round = 0; round < 3; ++round) {
            bool done = false;
            QTimer::singleShot(0, [&done] { done = true; });
            while (!done) {
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Until the maps of every zone are calculated and coloured (continuous rendering).
    void awaitMaps() {
        const auto limit = Clock::now() + std::chrono::minutes(5);
        const auto& render = editor().Render.RenderB;
        while (render.ImageIndex() != 41 || render.IndicatorVisible()) {
            if (Clock::now() > limit) {
                throw std::runtime_error("the maps were not repainted within 5 minutes");
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        settle();
    }

    void renderContinuously() {
        if (!project().ContinuousRender()) {
            editor().Render.RenderBClick();
            awaitMaps();
            editor().Render.ContinuousRenderItem.SetChecked(true);
            editor().Render.ContinuousRenderItemClick();
        }
        awaitMaps();
    }

    // (Not inlined: a profile finds the timed steps by name.)
    [[gnu::noinline]] double open(const fs::path& File) {
        const TStep step;
        if (!docs().LoadProjectFile(File.string())) {
            throw std::runtime_error("the project did not open: " + File.string());
        }
        settle();
        uiCpu = step.Cpu();
        uiWall = step.Wall();
        return uiWall;
    }

    // The project of N loose cabinets (over Zones zones) as saved, nothing selected, its maps shown.
    void atCabinets(int N, int Zones = 1) {
        if (loaded != N || loadedZones != Zones || project().Cabinets().size() != static_cast<size_t>(N)) {
            open(file(N, Zones));
            loaded = N;
            loadedZones = Zones;
        }
        editor().Selection.UnSelectAllObjects();
        settle();
        renderContinuously();
    }

    [[gnu::noinline]] double newProject() {
        const TStep step;
        docs().NewActionExecute();
        settle();
        uiCpu = step.Cpu();
        uiWall = step.Wall();
        return uiWall;
    }

    [[gnu::noinline]] double key(int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        const TStep step;
        QTest::keyClick(gl(), static_cast<Qt::Key>(Key), Mods);
        settle();
        uiCpu = step.Cpu();
        uiWall = step.Wall();
        return uiWall;
    }

    // A move of the pointer over the view, no button held.
    [[gnu::noinline]] double moveTo(const QPoint& At) {
        const TStep step;
        QMouseEvent move(QEvent::MouseMove, At, gl()->mapToGlobal(At), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(gl(), &move);
        settle();
        uiCpu = step.Cpu();
        uiWall = step.Wall();
        return uiWall;
    }

    void selectAll() {
        editor().Locking.SelectAllActionExecute();
        settle();
    }

    [[gnu::noinline]] double insertSystem(bool& Inserted) {
        const TStep step;
        Inserted = docs().Systems->OpenSoundSystemFile(systemFile().string());
        settle();
        uiCpu = step.Cpu();
        uiWall = step.Wall();
        return uiWall;
    }

    // Selects the loose cabinets [From, To), as clicks with Ctrl would.
    void selectCabinets(int From, int To) {
        TEditor& ed = editor();
        ed.Selection.UnSelectAllObjects();
        for (int i = From; i < To; ++i) {
            TCabinet* c = project().Cabinets()[static_cast<size_t>(i)].get();
            ed.Kinds.KindOf(c)->SetSelected(*c, true);
            ed.Selection.Select(c);
        }
        ed.Selection.UpdateAllSelection();
        settle();
    }

    // Ctrl+D of the selection Select makes, untimed: the offsets open (X 0.5, depth 0.5); a selection that
    // is not the last duplication's copies is always asked for them. The step timed is their OK.
    void openOffsets(const std::function<void()>& Select) {
        TEditor& ed = editor();
        ed.OffsetsDialog.Text(TOffsetField::XCabOffset) = "0.500";
        ed.OffsetsDialog.Text(TOffsetField::YCabOffset) = "0.000";
        ed.OffsetsDialog.Text(TOffsetField::ZCabOffset) = "0.500";
        Select();
        QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
        settle();
        if (!offsets().isVisible()) {
            throw std::runtime_error("Ctrl+D did not open its offsets");
        }
    }
    TOffsetsWindow& offsets() const {
        auto* dialog = main().findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
        if (dialog == nullptr) {
            throw std::runtime_error("no offsets dialog");
        }
        return *dialog;
    }
    // (Not inlined: a profile finds the timed steps by name.)
    [[gnu::noinline]] double okOffsets() {
        auto* ok = offsets().findChild<QPushButton*>(QStringLiteral("Button1"));
        if (ok == nullptr) {
            throw std::runtime_error("no OK in the offsets");
        }
        const TStep step;
        QTest::mouseClick(ok, Qt::LeftButton);
        settle();
        uiCpu = step.Cpu();
        uiWall = step.Wall();
        activateMain();
        return uiWall;
    }
    // The keys go to the main window again once the offsets are gone, as a window manager gives it the
    // activation back (the X server of the benchmark runs none): asked until the program sees it.
    void activateMain() {
        const auto limit = Clock::now() + std::chrono::seconds(10);
        auto asked = Clock::now() - std::chrono::seconds(1);
        while (QApplication::activeWindow() != &main()) {
            if (Clock::now() > limit) {
                throw std::runtime_error("the main window did not take the activation back");
            }
            if (Clock::now() - asked > std::chrono::milliseconds(500)) {
                main().activateWindow();
                asked = Clock::now();
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        settle();
    }
    double uiWall = 0; // the last timed step: its wall time and the user-interface thread's processor time
    double uiCpu = 0;

    // Each step's figures into the benchmark's counters: the mean of the user-interface thread's
    // processor time, and the least wall and processor times (the step on a machine others leave alone).
    void count(benchmark::State& State) const {
        State.counters["ui_cpu_ms"] += 1000 * uiCpu;
        const auto least = [&State](const char* Name, double Value) {
            auto it = State.counters.find(Name);
            if (it == State.counters.end() || Value < it->second.value) {
                State.counters[Name] = Value;
            }
        };
        least("min_ms", 1000 * uiWall);
        least("min_ui_cpu_ms", 1000 * uiCpu);
    }
    static void summarise(benchmark::State& State) {
        State.counters["ui_cpu_ms"] /= static_cast<double>(State.iterations());
    }

    // Removes the selection without a question.
    void removeSelection() {
        editor().Removal.RemoveSelectedObjects();
        settle();
    }
};

Window* theWindow = nullptr;

Window& window() {
    return *theWindow;
}

// The longest stretch between two paints of the status line's widgets while it watches.
class TStillWatch : public QObject {
public:
    explicit TStillWatch(QWidget& StatusBar) : bar_(StatusBar) {
        for (QWidget* w : bar_.findChildren<QWidget*>()) {
            w->installEventFilter(this);
        }
        bar_.installEventFilter(this);
        last_ = Clock::now();
    }
    ~TStillWatch() override {
        for (QWidget* w : bar_.findChildren<QWidget*>()) {
            w->removeEventFilter(this);
        }
        bar_.removeEventFilter(this);
    }
    // Until now, the command's end.
    double LongestMs() {
        mark();
        return 1000 * longest_;
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) {
            mark();
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    void mark() {
        const auto now = Clock::now();
        longest_ = std::max(longest_, std::chrono::duration<double>(now - last_).count());
        last_ = now;
    }
    QWidget& bar_;
    Clock::time_point last_;
    double longest_ = 0;
};

// The longest stretch during which the window's event loop did not turn (a timer of 5 ms not served)
// while it watches: how long the window stood frozen.
class TStallWatch {
public:
    TStallWatch() {
        last_ = Clock::now();
        QObject::connect(&timer_, &QTimer::timeout, [this] { mark(); });
        timer_.start(5);
    }
    double LongestMs() {
        mark();
        return 1000 * longest_;
    }

private:
    void mark() {
        const auto now = Clock::now();
        longest_ = std::max(longest_, std::chrono::duration<double>(now - last_).count());
        last_ = now;
    }
    QTimer timer_;
    Clock::time_point last_;
    double longest_ = 0;
};

// The largest of Value over the iterations, into the counter Name.
void countLargest(benchmark::State& State, const char* Name, double Value) {
    auto it = State.counters.find(Name);
    if (it == State.counters.end() || Value > it->second.value) {
        State.counters[Name] = Value;
    }
}

void PasteFollow(benchmark::State& state) {
    Window& w = window();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        w.atCabinets(n);
        w.selectAll();
        const QPoint middle(w.gl()->width() / 2, w.gl()->height() / 2);
        w.key(Qt::Key_C, Qt::ControlModifier);
        w.moveTo(middle);
        w.key(Qt::Key_V, Qt::ControlModifier);
        if (!w.editor().State.IsPasting) {
            state.SkipWithError("Ctrl+V pasted nothing");
            break;
        }
        state.SetIterationTime(w.moveTo(middle + QPoint(40, 25)));
        w.count(state);
        w.key(Qt::Key_Escape);
    }
    Window::summarise(state);
    state.SetLabel("goal: under 100 ms at 512");
}

void SelectAll(benchmark::State& state) {
    Window& w = window();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        w.atCabinets(n);
        state.SetIterationTime(w.key(Qt::Key_A, Qt::ControlModifier));
        w.count(state);
        if (w.editor().Selection.Selected().Count() != n + 1) {
            state.SkipWithError("Ctrl+A did not select every object");
        }
    }
    Window::summarise(state);
    state.SetLabel("goal: under 100 ms at 512");
}

void DuplicateAll(benchmark::State& state) {
    Window& w = window();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        w.atCabinets(n);
        w.openOffsets([&] { w.selectCabinets(0, n); });
        state.SetIterationTime(w.okOffsets());
        w.count(state);
        if (w.project().Cabinets().size() != static_cast<size_t>(2 * n)) {
            state.SkipWithError("Ctrl+D did not copy every cabinet");
        }
        w.removeSelection();
        w.awaitMaps();
    }
    Window::summarise(state);
    state.SetLabel("goal: under 500 ms at 512");
}

void DeleteHalf(benchmark::State& state) {
    Window& w = window();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        w.atCabinets(n);
        w.selectCabinets(n / 2, n);
        w.boxes.answers = {TModalResult::mrYes};
        state.SetIterationTime(w.key(Qt::Key_Delete));
        w.count(state);
        if (w.project().Cabinets().size() != static_cast<size_t>(n - n / 2)) {
            state.SkipWithError("Delete did not remove the half selected");
        }
        w.loaded = -1;
    }
    Window::summarise(state);
    state.SetLabel("goal: under 300 ms for 256 of 512");
}

void New(benchmark::State& state) {
    Window& w = window();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        w.atCabinets(n);
        state.SetIterationTime(w.newProject());
        w.count(state);
        w.loaded = -1;
        if (!w.project().Cabinets().empty()) {
            state.SkipWithError("New left cabinets");
        }
    }
    Window::summarise(state);
    state.SetLabel("goal: under 500 ms at 512");
}

void Open(benchmark::State& state) {
    Window& w = window();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        w.atCabinets(n);
        TStillWatch still(*w.main().statusBar());
        TStallWatch stalls;
        state.SetIterationTime(w.open(w.file(n)));
        w.count(state);
        countLargest(state, "still_ms", still.LongestMs());
        countLargest(state, "stall_ms", stalls.LongestMs());
        if (w.project().Cabinets().size() != static_cast<size_t>(n)) {
            state.SkipWithError("the open did not bring every cabinet");
        }
    }
    Window::summarise(state);
    state.SetLabel("goal: under 1.5 s at 512");
}

void InsertSystem64(benchmark::State& state) {
    Window& w = window();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        w.atCabinets(n);
        bool inserted = false;
        state.SetIterationTime(w.insertSystem(inserted));
        w.count(state);
        if (!inserted || w.project().Cabinets().size() != static_cast<size_t>(n + 64)) {
            state.SkipWithError("the sound system was not inserted");
        }
        w.removeSelection();
        w.awaitMaps();
    }
    Window::summarise(state);
    state.SetLabel("goal: under 200 ms");
}

void DuplicateArrays(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) {
        w.open(w.arraysFile());
        w.loaded = -1;
        w.renderContinuously();
        w.openOffsets([&] {
            TEditor& ed = w.editor();
            ed.Selection.UnSelectAllObjects();
            for (const auto& a : w.project().CabArrays()) {
                ed.Kinds.KindOf(a.get())->SetSelected(*a, true);
                ed.Selection.Select(a.get());
            }
            ed.Selection.UpdateAllSelection();
            Window::settle();
        });
        state.SetIterationTime(w.okOffsets());
        w.count(state);
        if (w.project().CabArrays().size() != 32) {
            state.SkipWithError("Ctrl+D did not copy every line array");
        }
        w.removeSelection();
        w.awaitMaps();
    }
    Window::summarise(state);
    state.SetLabel("goal: under 500 ms");
}

void ArrowMove(benchmark::State& state) {
    Window& w = window();
    const int n = static_cast<int>(state.range(0));
    const int zones = static_cast<int>(state.range(1));
    bool right = true;
    for (auto _ : state) {
        w.atCabinets(n, zones);
        w.selectCabinets(0, n);
        const float x = w.project().Cabinets().front()->Position().X;
        TStallWatch stalls;
        state.SetIterationTime(w.key(right ? Qt::Key_Right : Qt::Key_Left));
        w.count(state);
        if (w.project().Cabinets().front()->Position().X == x) {
            state.SkipWithError("the arrow key did not move the cabinets");
        }
        right = !right;
        // The maps calculated again after the move, and coloured: the window's longest freeze from the
        // key until then.
        w.awaitMaps();
        countLargest(state, "stall_ms", stalls.LongestMs());
    }
    Window::summarise(state);
    state.SetLabel("goal: under 500 ms at 512 over three zones");
}

// The arrow key held down: ten keys, each as soon as the window took the last, while the maps of the
// moves before are being calculated. Per key.
void ArrowHeld(benchmark::State& state) {
    Window& w = window();
    const int n = static_cast<int>(state.range(0));
    const int zones = static_cast<int>(state.range(1));
    for (auto _ : state) {
        w.atCabinets(n, zones);
        w.selectCabinets(0, n);
        TStallWatch stalls;
        TPredictionWaitTotals waits;
        double total = 0;
        {
            const TScopedPredictionWaitHook hook(&waits);
            for (int k = 0; k < 10; ++k) {
                total += w.key(Qt::Key_Right);
            }
        }
        countLargest(state, "pause_ms", 1000 * waits.Seconds(TPredictionWait::WorkersStopped) / 10);
        countLargest(state, "pauses", static_cast<double>(waits.Count(TPredictionWait::WorkersStopped)));
        state.SetIterationTime(total / 10);
        w.count(state);
        w.awaitMaps();
        countLargest(state, "stall_ms", stalls.LongestMs());
    }
    Window::summarise(state);
    state.SetLabel("per key");
}

void Report(benchmark::State& state) {
    Window& w = window();
    const int n = static_cast<int>(state.range(0));
    RecordingFileDialog files;
    const TScopedFileDialogService dialogs(&files);
    const fs::path pdf = w.root / "Report.pdf";
    for (auto _ : state) {
        w.atCabinets(n);
        fs::remove(pdf);
        files.answers = {pdf.string()};
        TStillWatch still(*w.main().statusBar());
        const TStep step;
        w.main().SaveReportActionExecute();
        Window::settle();
        state.SetIterationTime(step.Wall());
        countLargest(state, "still_ms", still.LongestMs());
        if (!fs::exists(pdf)) {
            state.SkipWithError("the report was not written");
        }
    }
    state.SetLabel("goal: still_ms under 500");
}

} // namespace

BENCHMARK(SelectAll)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(DuplicateAll)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(DeleteHalf)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(New)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(Open)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(InsertSystem64)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(DuplicateArrays)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ArrowMove)
    ->Args({256, 1})
    ->Args({512, 1})
    ->Args({256, 3})
    ->Args({512, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(ArrowHeld)->Args({512, 3})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(PasteFollow)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(Report)->Arg(512)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

int main(int argc, char** argv) {
    const std::string filesOnly = "--write-files=";
    if (argc > 1 && std::string(argv[1]).rfind(filesOnly, 0) == 0) {
        writeFiles(std::string(argv[1]).substr(filesOnly.size()));
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Window w;
    theWindow = &w;
    benchmark::RunSpecifiedBenchmarks();
    theWindow = nullptr;
    benchmark::Shutdown();
    return 0;
}
