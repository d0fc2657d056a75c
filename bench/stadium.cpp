// A stadium's count of objects in the whole window: the real program (its main window with every page
// and panel, the OpenGL view) at 1600 x 1000, continuous rendering on, the objects' pages shown. Each
// figure is the time from the key, the click or the command until the window's event loop has delivered
// everything the command left for it (the rows laid out and freed, the column titles placed, the
// caption's judgement): until the window answers again. Counters: ui_cpu_ms is the window thread's own
// processor time (which the machine's other load does not stretch much), min_ms and min_ui_cpu_ms the
// least of the iterations.
//
// Loose cabinets over one zone of 100 x 60 m (or three of 100 x 20 m side by side), each at 256 and 512
// so that the growth shows: 512 at most 2.3 x 256.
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
//    top view, the project of Z zones rendered continuously: the move, and what the maps' new
//    calculation leaves on the window's thread. Goal: under 500 ms at 512 over three zones. Its counter
//    stall_ms is the window's longest freeze from the key until the maps calculated again are shown
//    (the move's own included).
//  - PasteFollow/N: every one of N cabinets copied and pasted in the top view (magnetic snapping on, as
//    the program starts): one move of the pointer, the copies following it and each landed on what it
//    stands inside. Goal: under 100 ms at 512.
//  - Report/N: File > Save Report of the project of N cabinets; its counter still_ms is the longest
//    stretch during which the status line (its progress bar and its text) was not painted again: how
//    long the window stands still without showing progress (stall_ms: the event loop still). Goal:
//    under 500 ms.
//
// The mixed stadium: every kind at once, as a stadium holds them. Five zones (a pitch of 100 x 60 m,
// four stands 4 m up rising 15 degrees), 64 line arrays of 12, 16 sub clusters of 4, a sound system (an
// array of 12 and two sub clusters of 2) as eight inserts left it, 32 steered columns of 2, 40
// measurement points, 10 DSP processes (the first on 512 array cabinets), 7 layers, and N loose
// cabinets over the stands (1,324 to 2,048 cabinets; 481 to 1,205 objects), maps of a sixth of an
// octave at 0.5 m, on a machine of 32 GB with 16 GB free. Each step at N = 300 and 1,024; the time at
// 1,024 at most 2.5 x the time at 300. "Everything" is what Ctrl+A selects (every object, zones and
// points included).
//  - MixedOpen/N: the project opened over itself. Goal: under 1 s. Counters still_ms and stall_ms as
//    Open's.
//  - MixedNew/N: File > New after it. Goal: under 200 ms.
//  - MixedSelectAll/N: Ctrl+A. Goal: under 100 ms.
//  - MixedVenuePick/N: after Ctrl+A, a click on the first object of the venue page's list (the pitch
//    alone selected). Goal: under 100 ms.
//  - MixedDuplicateAll/N: Ctrl+D of everything, the OK of its offsets timed. Goal: under 500 ms.
//  - MixedDuplicateSome/N: Ctrl+D of 81 objects (40 line arrays, 20 clusters, 20 columns and the pitch),
//    the OK of its offsets timed. Counters: frames_during, the 3D scene's frames drawn while the command
//    runs (goal 0: the scene is drawn once, after it; frames_after counts those), still_ms as Report's
//    (goal under 500).
//  - MixedMemoryBudget/N: the same on a machine whose free memory holds the maps once and a half: the
//    copies pass the memory budget, its box ("Not enough memory available. Render resolution will be
//    decreased.") is answered OK and the maps' resolution decreased; timed from the box's OK until the
//    window answers (total_ms: from the offsets' OK). Goal: under 1 s.
//  - MixedCopyPaste/N: Ctrl+C, Ctrl+V and the click that places the copies of everything (copy_ms,
//    paste_ms, place_ms each). Goal: under 500 ms.
//  - MixedDelete/Half/N, MixedDelete/All/N: Delete of the first half of every kind's objects, of
//    everything, the question answered Yes. Goal: under 300 ms.
//  - MixedInsertSystem/N: the sound system of 16 cabinets inserted. Goal: under 150 ms.
//  - MixedLayers/CtrlK/N, /Lock/N, /Hide/N, /LayerChange/N: after Ctrl+A, Ctrl+K (a new layer holding
//    everything); the Edit menu's Lock; after Ctrl+K, a click on the layer heading's view box (that layer
//    hidden); the Layers menu's Change Selection to Layer "Venue". Goal: under 150 ms.
//  - MixedExplode/N: the Project menu's Explode Cluster on the 32 clusters selected. Goal: under 150 ms.
//  - MixedAddCabinet/N: 32 line arrays, 64 loose cabinets and 32 columns selected, the array panel's
//    "Add one more cabinet to the Array" clicked. Goal: under 50 ms.
//  - MixedDeleteProcess/N: the process of 512 array cabinets ticked on the DSP page, Delete Process
//    clicked. Goal: under 150 ms.
//  - MixedReport/N: File > Save Report; still_ms (as Report's) and stall_ms (the event loop still).
//    Goal: still_ms under 500.
//
// Between iterations, untimed, the scene goes back to its objects (the project opened again where a step
// changed it) and the maps are awaited. Boxes are answered through the program's message-box path.
//
// Run (an X server of 1600 x 1000 of its own; a few cores, the mixed steps take about 15 minutes at 300
// and 40 at 1,024):
//   VENDREL_XVFB_SCREEN=1600x1000 taskset -c 4-7 tools/with_xvfb.sh build/bench/bench_stadium
// (--benchmark_filter='Mixed.*/1024': the mixed steps at 1,024 alone).
// The files alone, for a try in the real program: build/bench/bench_stadium --write-files=DIR writes
// Stadium256/512/1024.V3DPrj, Stadium256x3/512x3.V3DPrj (three zones), Arrays.V3DPrj, Delays.system,
// the mixed stadiums Mixed300/1024.V3DPrj and the sound system Stage.system into DIR.

#include "acoustics/array_types.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_bands.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/prediction_waits.h"
#include "acoustics/project.h"
#include "acoustics/zone_data.h"
#include "app/main_form.h"
#include "app/program.h"
#include "bench_records.h"
#include "editor/base/main_pages.h"
#include "editor/base/object_panels.h"
#include "editor/documents/documents.h"
#include "editor/documents/sound_systems.h"
#include "editor/editor.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/offsets_dialog.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/offsets_window.h"
#include "editor/qt/viewport_panel.h"
#include "files/project_file.h"
#include "files/system_file.h"
#include "panels/layer_list.h"
#include "panels/line_array_panel.h"
#include "platform/core/file_dialog.h"
#include "platform/core/message_box.h"
#include "platform/core/system_helpers.h"
#include "platform/core/viewport3d.h"
#include "tests/editor/stadium_project.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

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
#include <typeinfo>
#include <vector>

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

// Zones as the program saves them: a rectangle keeps the trapezium widths a new zone starts with, and
// the thickness and listening height are single precision in the zone.
void asSaved(std::vector<rPRJMappingZone>& Zones) {
    for (rPRJMappingZone& zone : Zones) {
        zone.TrapezWidth1 = 1e-5;
        zone.TrapezWidth2 = 1e-5;
        zone.Height = static_cast<float>(zone.Height);
        zone.ListenLevel = static_cast<float>(zone.ListenLevel);
    }
}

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
    asSaved(p.MappingZones);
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
    // The model's default preset by its number, as the program saves it (0 stands for the default).
    cab.IntPresetid = 1;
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
                array.ItemList.push_back(bench::La10Element(k));
            }
            p.CabArrays.push_back(array);
        }
    });
}

rSystemFile systemOf(int N) {
    rSystemFile s = bench::EmptySystemFile("Delays");
    for (int i = 0; i < N; ++i) {
        rPRJCabinet cab = looseCabinet(i, N);
        cab.Position.Y = -6;
        s.Cabinets.push_back(cab);
    }
    s.GlobalStaticData.NCabinets = N;
    return s;
}

// ---- The mixed stadium: every kind at a stadium's count ----

// The loose cabinets of the mixed stadium stand over the stands, and there are Loose of them; the rest
// is the same at every size: five zones (a pitch of 100 x 60 m, four raised stands), 64 line arrays of
// 12, 16 sub clusters of 4, a sound system of an array of 12 and two sub clusters of 2 as eight inserts
// left it, 32 steered columns of 2, 40 measurement points, 10 processes (the first on 512 array
// cabinets) and 7 layers.
constexpr int kMixedArrays = 64;
constexpr int kMixedArrayCabinets = 12;
constexpr int kMixedSubClusters = 16;
constexpr int kMixedSystems = 8;
constexpr int kMixedColumns = 32;
constexpr int kMixedPoints = 40;
constexpr int kMixedProcesses = 10;
constexpr int kMixedZones = 5;
constexpr int kMixedMainsUsers = 512; // the array cabinets of process 1

// Layers of the mixed stadium.
enum : int32_t { kLayerVenue = 1, kLayerMains, kLayerSubs, kLayerFills, kLayerColumns, kLayerSystems };

template <typename E> E ord(int V) {
    return static_cast<E>(V);
}

TDspCabinet processBlob(const std::string& Name, double Gain, int32_t Delay) {
    TDspCabinet b;
    b.Header.ModelName = "Vendrel";
    b.Header.ProjectName = Name;
    b.Header.NOutputs = 1;
    b.Header.SampleRate = ord<TSampleRate>(1);
    b.HasOutputGain = true;
    b.OutputGain = {rGain{1, 0, Gain}};
    b.HasOutputDelay = true;
    b.OutputDelay = {Delay};
    b.HasOutputPeq = true;
    b.OutputPeq = {
        rPeqs{false, {{true, ord<TPeqType>(0), 125, -3.0, 1.0}, {true, ord<TPeqType>(0), 2000, 2.0, 2.0}}}};
    return b;
}

// A flown line array of Elements LA10, its first Users cabinets on process 1, the rest on Process.
rPRJCabArray flownArray(const std::string& Name, const TPoint3D& At, float Direction, int Users, int Process,
                        int32_t Layer) {
    rPRJCabArray array;
    array.ClusterName = Name;
    array.Position = At;
    array.Rotation = {0, Direction, 0};
    array.Active = true;
    array.NMotors = 2;
    array.LayerID = Layer;
    for (int k = 0; k < kMixedArrayCabinets; ++k) {
        rPRJArrayItem item = bench::SampleCabinet("LA10", "90", k < Users ? 1 : Process);
        item.Rotation = {0, 0, k == 0 ? 0.0f : 2.0f};
        array.ItemList.push_back(item);
    }
    return array;
}

// A ground-stacked row of H SB18 0.5 m apart.
rPRJCluster subCluster(const std::string& Name, const TPoint3D& At, float Direction, int H, int32_t Layer) {
    rPRJCluster cluster;
    cluster.ModelName = "SB18";
    cluster.BrandName = "Sample Acoustics";
    cluster.ClusterName = Name;
    cluster.Position = At;
    cluster.Rotation = {0, Direction, 0};
    cluster.ClusterMounting = ord<TArrayMounting>(2);
    cluster.ClusterDistribution = ord<TClusterDistribution>(1);
    cluster.Active = true;
    cluster.LinearHSpace = 0.5f;
    cluster.QuantityH = H;
    cluster.QuantityV = 1;
    cluster.LayerID = Layer;
    for (int i = 0; i < H; ++i) {
        rPRJArrayItem item = bench::SampleCabinet("", "", 3);
        item.BrandName.clear();
        cluster.CabinetList.push_back(item);
    }
    return cluster;
}

// The sound system inserted: a flown array of 12 and its two sub clusters of 2 (16 cabinets), its
// array's position at At.
void stageSystem(int Number, const TPoint3D& At, std::vector<rPRJCabArray>& Arrays,
                 std::vector<rPRJCluster>& Clusters) {
    const std::string name = "Stage " + std::to_string(Number);
    Arrays.push_back(flownArray(name, At, 0, 0, 2, kLayerSystems));
    Clusters.push_back(subCluster(name + " Subs L", {At.X - 3, 0, At.Z}, 0, 2, kLayerSystems));
    Clusters.push_back(subCluster(name + " Subs R", {At.X + 3, 0, At.Z}, 0, 2, kLayerSystems));
}

// The mixed stadium with Loose loose cabinets.
rProjectFile mixedStadium(int Loose) {
    rProjectFile p = stadium([](rProjectFile&) {});
    rPRJStaticDataFile& s = p.GlobalStaticData;
    s.VenueLength = 180;
    s.VenueWidthHor = 180;
    s.VenueHeightVer = 40;
    // A sixth of an octave around 1 kHz: one frequency per map, so that the maps of 2,000 cabinets and
    // of their copies fit a machine that others share.
    s.MappingBandsType = ord<TMappingBands>(5);
    // Saved with continuous rendering on: each open renders every map.
    s.ContinuousRender = true;
    // The pitch, and a stand along each side, 4 m up and rising 15 degrees away from the pitch.
    p.MappingZones = {vendrel::testing::AudienceZone("Pitch", {-50, 0, 0}, {}, 100, 60),
                      vendrel::testing::AudienceZone("North Stand", {-50, -4, -25}, {15, 0, 0}, 100, 20),
                      vendrel::testing::AudienceZone("South Stand", {-50, -4, 65}, {-15, 0, 0}, 100, 20),
                      vendrel::testing::AudienceZone("West Stand", {-75, -4, 0}, {0, 0, -15}, 20, 60),
                      vendrel::testing::AudienceZone("East Stand", {55, -4, 0}, {0, 0, 15}, 20, 60)};
    for (size_t z = 1; z < p.MappingZones.size(); ++z) {
        p.MappingZones[z].LayerID = kLayerVenue;
    }
    asSaved(p.MappingZones);
    p.Layers = {{"Layer 0 (Global)", 0, 0xFFFF00FF, false, true, true},
                {"Venue", kLayerVenue, 0xFF00FF00, false, true, true},
                {"Mains", kLayerMains, 0xFF0000FF, false, true, true},
                {"Subs", kLayerSubs, 0xFFFF0000, false, true, true},
                {"Fills", kLayerFills, 0xFF00FFFF, false, true, true},
                {"Columns", kLayerColumns, 0xFFFFFF00, false, true, true},
                {"Systems", kLayerSystems, 0xFF808080, false, true, true}};
    for (int k = 0; k < kMixedProcesses; ++k) {
        static const char* const names[] = {"Mains", "Mains Out", "Subs", "Fills", "Columns"};
        p.DSPProcess.push_back(
            processBlob(k < 5 ? names[k] : "Delay " + std::to_string(k - 4), -1.0 * k, 48 * k));
        p.ProcessActive.push_back(true);
    }
    // The arrays: 16 along each side of the pitch, 14 m up, each facing its stand.
    int users = kMixedMainsUsers;
    for (int a = 0; a < kMixedArrays; ++a) {
        const int side = a / 16;
        const float along = -45.0f + 6.0f * static_cast<float>(a % 16);
        const float depthAlong = 2.0f + 3.7f * static_cast<float>(a % 16);
        // (Turns as the program stores an array's: within -180 to 180 degrees.)
        static const float directions[] = {180, 0, -90, 90};
        const TPoint3D at = side == 0   ? TPoint3D(along, -14, -3)
                            : side == 1 ? TPoint3D(along, -14, 63)
                            : side == 2 ? TPoint3D(-53, -14, depthAlong)
                                        : TPoint3D(53, -14, depthAlong);
        p.CabArrays.push_back(flownArray("Array " + std::to_string(a + 1), at,
                                         directions[static_cast<size_t>(side)],
                                         std::min(users, kMixedArrayCabinets), 2, kLayerMains));
        users -= std::min(users, kMixedArrayCabinets);
    }
    // The sub clusters: four along each side of the pitch, on the ground.
    for (int c = 0; c < kMixedSubClusters; ++c) {
        const int side = c / 4;
        const float along = -36.0f + 24.0f * static_cast<float>(c % 4);
        const float depthAlong = 6.0f + 16.0f * static_cast<float>(c % 4);
        const TPoint3D at = side == 0   ? TPoint3D(along, 0, -1)
                            : side == 1 ? TPoint3D(along, 0, 61)
                            : side == 2 ? TPoint3D(-51, 0, depthAlong)
                                        : TPoint3D(51, 0, depthAlong);
        p.Clusters.push_back(subCluster("Subs " + std::to_string(c + 1), at, 0, 4, kLayerSubs));
    }
    // The sound system as eight inserts left it: two rows of four over the pitch.
    for (int k = 0; k < kMixedSystems; ++k) {
        stageSystem(k + 1, {-36.0f + 24.0f * static_cast<float>(k % 4), -16, k < 4 ? 15.0f : 45.0f},
                    p.CabArrays, p.Clusters);
    }
    // The columns: eight along the front of each stand, 3 m up.
    for (int c = 0; c < kMixedColumns; ++c) {
        const int side = c / 8;
        const float along = -42.0f + 12.0f * static_cast<float>(c % 8);
        const float depthAlong = 4.0f + 7.5f * static_cast<float>(c % 8);
        const TPoint3D at = side == 0   ? TPoint3D(along, -3, -4)
                            : side == 1 ? TPoint3D(along, -3, 64)
                            : side == 2 ? TPoint3D(-54, -3, depthAlong)
                                        : TPoint3D(54, -3, depthAlong);
        rPRJBeamSteering column;
        column.Main.ModelName = "CL8";
        column.Main.ClusterName = "Column " + std::to_string(c + 1);
        column.Main.Position = at;
        column.Main.ClusterMounting = ord<TArrayMounting>(3);
        column.Main.ClusterDistribution = ord<TClusterDistribution>(1);
        column.Main.Active = true;
        column.Main.QuantityH = 1;
        column.Main.QuantityV = 2;
        column.Main.LayerID = kLayerColumns;
        column.Main.CabinetList = {bench::SampleCabinet("", "", 5), bench::SampleCabinet("", "", 5)};
        for (auto& item : column.Main.CabinetList) {
            item.BrandName.clear();
        }
        column.SingleBeams = {{"Beam", -5.0f, false, true, 0.0f}};
        p.Beams.push_back(column);
    }
    // The loose cabinets: a grid over the four stands, 8 m up, 48 across.
    for (int i = 0; i < Loose; ++i) {
        constexpr int across = 48;
        const int rows = (Loose + across - 1) / across;
        rPRJCabinet cab = looseCabinet(0, 1);
        cab.Position = {-72.0f + 3.0f * static_cast<float>(i % across), -8.0f,
                        -22.0f +
                            104.0f * static_cast<float>(i / across) / static_cast<float>(std::max(rows, 1))};
        cab.ExtDSPid = 4;
        cab.LayerID = kLayerFills;
        p.Cabinets.push_back(cab);
    }
    // The points: eight across, five deep, over the pitch and the stands.
    for (int m = 0; m < kMixedPoints; ++m) {
        rPRJMeasure point;
        point.IDnumber = m;
        point.Name = "Point " + std::to_string(m + 1);
        point.Visible = true;
        point.Position = {-63.0f + 18.0f * static_cast<float>(m % 8), -1.2f,
                          -15.0f + 22.0f * static_cast<float>(m / 8)};
        point.Color = 0xFFFF8000;
        p.Measures.push_back(point);
    }
    s.NMics = kMixedPoints;
    s.NMappingZones = static_cast<int32_t>(p.MappingZones.size());
    s.NLayers = static_cast<int32_t>(p.Layers.size());
    s.NDSPProcess = static_cast<int32_t>(p.DSPProcess.size());
    s.NCabinets = static_cast<int32_t>(p.Cabinets.size());
    s.NCabArrays = static_cast<int32_t>(p.CabArrays.size());
    s.NClusters = static_cast<int32_t>(p.Clusters.size());
    s.NBeams = static_cast<uint8_t>(p.Beams.size());
    s.NCabsInProject = static_cast<int32_t>(p.Cabinets.size()) +
                       static_cast<int32_t>(p.CabArrays.size()) * kMixedArrayCabinets +
                       kMixedSubClusters * 4 + kMixedSystems * 4 + kMixedColumns * 2;
    return p;
}

// The sound system inserted by the benchmark: an array of 12 and its two sub clusters of 2.
rSystemFile stageSystemFile() {
    rSystemFile s = bench::EmptySystemFile("Stage");
    stageSystem(9, {0, -16, 30}, s.CabArrays, s.Clusters);
    for (auto& array : s.CabArrays) {
        for (auto& item : array.ItemList) {
            item.ExtDSPid = 0;
        }
    }
    for (auto& cluster : s.Clusters) {
        for (auto& item : cluster.CabinetList) {
            item.ExtDSPid = 0;
        }
    }
    s.GlobalStaticData.NCabArrays = static_cast<int32_t>(s.CabArrays.size());
    s.GlobalStaticData.NClusters = static_cast<int32_t>(s.Clusters.size());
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
    for (int loose : {300, 1024}) {
        SaveProjectRecord(Folder / ("Mixed" + std::to_string(loose) + ".V3DPrj"), mixedStadium(loose));
    }
    SaveSystemRecord(Folder / "Stage.system", stageSystemFile());
}

// The boxes the program shows, answered as RecordingMessageBox answers them; the answer to the memory
// budget's message ("Not enough memory available. Render resolution will be decreased.") is timed: the
// moment its OK is pressed.
class TTimedBoxes : public RecordingMessageBox {
public:
    using RecordingMessageBox::MessageDlg;
    TModalResult MessageDlg(const std::string& Text, TMsgDlgType Type, const TMsgDlgButtons& Buttons,
                            TMsgDlgBtn Default) override {
        const TModalResult result = RecordingMessageBox::MessageDlg(Text, Type, Buttons, Default);
        if (Text == "Not enough memory available. Render resolution will be decreased.") {
            ++lowMemory;
            lowMemoryOk = Clock::now();
            lowMemoryOkCpu = threadSeconds();
        }
        return result;
    }
    int lowMemory = 0; // the memory budget's messages shown
    Clock::time_point lowMemoryOk;
    double lowMemoryOkCpu = 0;
};

// The memory figures the benchmark runs with: a machine of 32 GB with 16 GB free, whatever the machine's
// own load (the maps of the mixed stadium and of its copies fit in them).
bool roomyMachine(double& Installed, double& Available, double& Used) {
    Installed = 32768;
    Available = 16384;
    Used = Installed - Available;
    return true;
}

// The real program, started as main() starts it, on a fresh application data folder holding the sample
// library's cabinets.
struct Window {
    fs::path root;
    TScopedMemoryFiguresSource memory{roomyMachine};
    TTimedBoxes boxes;
    std::unique_ptr<TProgram> program;
    int loaded = -1;     // the cabinets of the project last opened (-1: another project)
    int loadedZones = 1; // and its zones
    int mixed = -1; // the loose cabinets of the mixed stadium last opened as saved (-1: none, or changed)

    Window() {
        root = fs::temp_directory_path() / ("vendrel_stadium_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "home");
        const fs::path cabinets = root / "appdata" / "Vendrel" / "Cabinets";
        fs::create_directories(cabinets);
        for (const char* model : {"SP12.cabinet", "LA10.cabinet", "SB18.cabinet", "CL8.cabinet"}) {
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
    fs::path mixedFile(int Loose) const { return root / ("Mixed" + std::to_string(Loose) + ".V3DPrj"); }
    fs::path stageFile() const { return root / "Stage.system"; }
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
        mixed = -1;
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
    // Clicked, when given, is called as the click's command has returned, before the event loop runs.
    [[gnu::noinline]] double okOffsets(const std::function<void()>& Clicked = {}) {
        auto* ok = offsets().findChild<QPushButton*>(QStringLiteral("Button1"));
        if (ok == nullptr) {
            throw std::runtime_error("no OK in the offsets");
        }
        const TStep step;
        QTest::mouseClick(ok, Qt::LeftButton);
        if (Clicked) {
            Clicked();
        }
        settle();
        stepEnd = Clock::now();
        stepEndCpu = threadSeconds();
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

    // ---- The mixed stadium ----

    // Whether the project is the mixed stadium of Loose loose cabinets as saved (as far as its counts and
    // its map resolution tell).
    bool mixedAsSaved(int Loose) const {
        const TAcousticProject& p = project();
        return mixed == Loose && p.NCabinets() == Loose && p.NCabArrays() == kMixedArrays + kMixedSystems &&
               p.NClusters() == kMixedSubClusters + 2 * kMixedSystems &&
               p.NBeamSteerings() == kMixedColumns && p.NMappingZones() == kMixedZones &&
               p.NMics() == kMixedPoints &&
               p.DSPProcessList().size() == static_cast<size_t>(kMixedProcesses) &&
               p.PhysicalSpace()->PixelToMeters() == 0.5;
    }
    // The objects Ctrl+A selects in it.
    static int mixedObjects(int Loose) {
        return Loose + kMixedArrays + kMixedSystems + kMixedSubClusters + 2 * kMixedSystems + kMixedColumns +
               kMixedZones + kMixedPoints;
    }
    // The mixed stadium of Loose loose cabinets as saved, nothing selected, its maps shown.
    void atMixed(int Loose) {
        if (!mixedAsSaved(Loose)) {
            open(mixedFile(Loose));
            mixed = Loose;
            loaded = -1;
            if (!mixedAsSaved(Loose)) {
                throw std::runtime_error("the mixed stadium did not open whole");
            }
        }
        boxes.answers.clear();
        editor().Selection.UnSelectAllObjects();
        settle();
        renderContinuously();
        activateMain();
    }

    // Times Act and what it leaves for the event loop.
    [[gnu::noinline]] double timed(const std::function<void()>& Act) {
        const TStep step;
        Act();
        settle();
        stepEnd = Clock::now();
        stepEndCpu = threadSeconds();
        uiCpu = step.Cpu();
        uiWall = step.Wall();
        return uiWall;
    }
    Clock::time_point stepEnd; // the end of the last step timed by timed() or okOffsets()
    double stepEndCpu = 0;

    // A command of the menus (its item's action, by name) chosen.
    QAction& menuItem(const char* Name) const {
        auto* a = main().findChild<QAction*>(QString::fromLatin1(Name));
        if (a == nullptr) {
            throw std::runtime_error(std::string("no menu item ") + Name);
        }
        return *a;
    }
    // The shown button of a command (its action, by name).
    QToolButton& commandButton(const char* ActionName) const {
        for (QToolButton* b : main().findChildren<QToolButton*>()) {
            if (b->isVisible() && b->defaultAction() != nullptr &&
                b->defaultAction()->objectName() == QLatin1String(ActionName)) {
                return *b;
            }
        }
        throw std::runtime_error(std::string("no button shown for ") + ActionName);
    }
    void showPage(TMainPage Page) {
        main().MainTabControl()->setCurrentIndex(static_cast<int>(Page));
        settle();
    }

    // Selects the objects Pick takes of each kind (Pick gets the object's index in its kind and the
    // kind's count), as clicks with Ctrl would.
    void selectOfKinds(const std::function<bool(const TObjectKind&, int, int)>& Pick) {
        TEditor& ed = editor();
        ed.Selection.UnSelectAllObjects();
        for (TObjectKind* kind : ed.Kinds.All()) {
            std::vector<TQzControl3D*> objects;
            kind->ForEachObject([&objects](TQzControl3D& o) { objects.push_back(&o); });
            for (size_t i = 0; i < objects.size(); ++i) {
                if (Pick(*kind, static_cast<int>(i), static_cast<int>(objects.size()))) {
                    kind->SetSelected(*objects[i], true);
                    ed.Selection.Select(objects[i]);
                }
            }
        }
        ed.Selection.UpdateAllSelection();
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

// The frames the 3D view draws of its scene while it watches: a node of the scene that draws nothing
// counts the frame walks that reach it.
class TFrameWatch {
public:
    explicit TFrameWatch(TViewport3D& View) : node_(new TDummy(&View)) {
        node_->SetParent(&View);
        node_->HitTest = false;
        node_->OnRender = [this](TControl3D*, TContext3D&) { ++frames_; };
    }
    ~TFrameWatch() { delete node_; }
    TFrameWatch(const TFrameWatch&) = delete;
    TFrameWatch& operator=(const TFrameWatch&) = delete;
    int Frames() const { return frames_; }

private:
    TDummy* node_;
    int frames_ = 0;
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

// File > Save Report into Pdf, timed: still_ms is the longest stretch without the status line painted,
// stall_ms without the event loop turning.
double saveReport(Window& w, benchmark::State& state, RecordingFileDialog& Files, const fs::path& Pdf) {
    fs::remove(Pdf);
    Files.answers = {Pdf.string()};
    TStillWatch still(*w.main().statusBar());
    TStallWatch stalls;
    const double wall = w.timed([&] { w.main().SaveReportActionExecute(); });
    countLargest(state, "still_ms", still.LongestMs());
    countLargest(state, "stall_ms", stalls.LongestMs());
    if (!fs::exists(Pdf)) {
        state.SkipWithError("the report was not written");
    }
    return wall;
}

void Report(benchmark::State& state) {
    Window& w = window();
    const int n = static_cast<int>(state.range(0));
    RecordingFileDialog files;
    const TScopedFileDialogService dialogs(&files);
    for (auto _ : state) {
        w.atCabinets(n);
        state.SetIterationTime(saveReport(w, state, files, w.root / "Report.pdf"));
    }
    state.SetLabel("goal: still_ms under 500");
}

// ---- The mixed stadium's steps (Loose loose cabinets: 300 and 1,024) ----

// One step of the mixed stadium, as each benchmark below times it.
struct TMixedStep {
    Window& w;
    benchmark::State& state;
    int n;             // the loose cabinets
    std::string fault; // what went wrong ("": nothing)
};
enum class TAfter : uint8_t {
    Keeps,      // the step changes the selection alone
    OpensAgain, // the project is opened again before the next step
};
// At the mixed stadium as saved, its maps shown, nothing selected, Step sets up, times and checks; it
// returns the step's time.
void mixedStep(benchmark::State& state, const char* Goal, TAfter After,
               const std::function<double(TMixedStep&)>& Step) {
    TMixedStep s{window(), state, static_cast<int>(state.range(0)), {}};
    for (auto _ : state) {
        s.w.atMixed(s.n);
        state.SetIterationTime(Step(s));
        s.w.count(state);
        s.w.boxes.answers.clear();
        if (After == TAfter::OpensAgain) {
            s.w.mixed = -1;
        }
        if (!s.fault.empty()) {
            state.SkipWithError(s.fault.c_str());
            break;
        }
    }
    Window::summarise(state);
    state.SetLabel(Goal);
}

void MixedOpen(benchmark::State& state) {
    mixedStep(state, "goal: under 1 s", TAfter::Keeps, [](TMixedStep& s) {
        TStillWatch still(*s.w.main().statusBar());
        TStallWatch stalls;
        const double wall = s.w.open(s.w.mixedFile(s.n));
        countLargest(s.state, "still_ms", still.LongestMs());
        countLargest(s.state, "stall_ms", stalls.LongestMs());
        s.w.mixed = s.n;
        if (!s.w.mixedAsSaved(s.n)) {
            s.fault = "the open did not bring every object";
        }
        return wall;
    });
}

void MixedNew(benchmark::State& state) {
    mixedStep(state, "goal: under 200 ms", TAfter::OpensAgain, [](TMixedStep& s) {
        // Nothing to save: the project is as opened.
        s.w.boxes.answers = {TModalResult::mrNo};
        const double wall = s.w.newProject();
        if (s.w.project().NCabinets() + s.w.project().NCabArrays() + s.w.project().NMappingZones() != 0) {
            s.fault = "New left objects";
        }
        return wall;
    });
}

void MixedSelectAll(benchmark::State& state) {
    mixedStep(state, "goal: under 100 ms", TAfter::Keeps, [](TMixedStep& s) {
        const double wall = s.w.key(Qt::Key_A, Qt::ControlModifier);
        if (s.w.editor().Selection.Selected().Count() != Window::mixedObjects(s.n)) {
            s.fault =
                "Ctrl+A selected " + std::to_string(s.w.editor().Selection.Selected().Count()) + " objects";
        }
        return wall;
    });
}

// Ctrl+A, the venue page shown, then a click on the first object of its list (the pitch): the selection
// becomes that zone alone.
void MixedVenuePick(benchmark::State& state) {
    mixedStep(state, "goal: under 100 ms", TAfter::Keeps, [](TMixedStep& s) {
        s.w.selectAll();
        s.w.showPage(TMainPage::VenueAndZonesTabItem);
        QListWidget* list = s.w.main().ObjectPages()->ZonesListBox();
        if (list->count() == 0 || !list->isVisible()) {
            s.fault = "the venue list shows nothing";
            return 0.0;
        }
        const QPoint at = list->visualItemRect(list->item(0)).center();
        const double wall = s.w.timed([&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at); });
        if (s.w.editor().Selection.Selected().Count() != 1) {
            s.fault = "the pick did not select the zone alone";
        }
        return wall;
    });
}

void MixedDuplicateAll(benchmark::State& state) {
    mixedStep(state, "goal: under 500 ms", TAfter::OpensAgain, [](TMixedStep& s) {
        s.w.openOffsets([&] { s.w.selectAll(); });
        const double wall = s.w.okOffsets();
        if (s.w.project().NCabinets() != 2 * s.n || s.w.project().NMappingZones() != 2 * kMixedZones ||
            s.w.boxes.lowMemory != 0) {
            s.fault = "Ctrl+D did not copy everything, or passed the memory budget";
        }
        s.w.removeSelection();
        return wall;
    });
}

// Ctrl+D of 81 objects of every kind that holds cabinets or a map: 40 line arrays, 20 clusters, 20
// columns and the pitch. The 3D scene's frames are counted while the command runs and after it until the
// window answers; still_ms is the longest stretch without the status line painted.
void MixedDuplicateSome(benchmark::State& state) {
    Window& w = window();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        w.atMixed(n);
        w.openOffsets([&] {
            w.selectOfKinds([](const TObjectKind& Kind, int I, int) {
                const std::type_info& k = typeid(Kind);
                return (k == typeid(TLineArrayKind) && I < 40) || (k == typeid(TClusterKind) && I < 20) ||
                       (k == typeid(TBeamSteeringKind) && I < 20) || (k == typeid(TZoneKind) && I == 0);
            });
        });
        const int arrays = static_cast<int>(w.project().NCabArrays());
        TFrameWatch frames(*w.editor().Scene.Viewport3D1);
        TStillWatch still(*w.main().statusBar());
        int during = 0;
        state.SetIterationTime(w.okOffsets([&] { during = frames.Frames(); }));
        w.count(state);
        countLargest(state, "frames_during", during);
        countLargest(state, "frames_after", frames.Frames() - during);
        countLargest(state, "still_ms", still.LongestMs());
        if (static_cast<int>(w.project().NCabArrays()) != arrays + 40 ||
            w.project().NMappingZones() != kMixedZones + 1) {
            state.SkipWithError("Ctrl+D did not copy the 81 objects");
        }
        w.removeSelection();
        w.mixed = -1;
    }
    Window::summarise(state);
    state.SetLabel("goal: frames_during 0, still_ms under 500");
}

// Ctrl+D of everything on a machine whose free memory holds the maps of the stadium once and a half: the
// copies pass the memory budget, its message comes and the maps' resolution is decreased. The time is
// from the message's OK until the window answers; total_ms from the offsets' OK.
void MixedMemoryBudget(benchmark::State& state) {
    mixedStep(state, "goal: under 1 s", TAfter::OpensAgain, [](TMixedStep& s) {
        TAcousticProject& p = s.w.project();
        const double notComputed = static_cast<double>(MapBlocksNotInMemoryBytes(true)) / 1048576.0;
        const double free = notComputed + 1.5 * p.CalcMemoryInAllMaps(p.PhysicalSpace()->PixelToMeters());
        const TScopedMemoryFiguresSource tight([free](double& Installed, double& Available, double& Used) {
            Installed = 32768;
            Available = free;
            Used = Installed - Available;
            return true;
        });
        s.w.openOffsets([&] { s.w.selectAll(); });
        s.w.boxes.lowMemory = 0;
        const double total = s.w.okOffsets();
        if (s.w.boxes.lowMemory == 0) {
            s.fault = "the copies did not pass the memory budget";
            return total;
        }
        s.w.uiCpu = s.w.stepEndCpu - s.w.boxes.lowMemoryOkCpu;
        s.w.uiWall = std::chrono::duration<double>(s.w.stepEnd - s.w.boxes.lowMemoryOk).count();
        countLargest(s.state, "total_ms", 1000 * total);
        countLargest(s.state, "boxes", s.w.boxes.lowMemory);
        if (p.NCabinets() != 2 * s.n || p.PhysicalSpace()->PixelToMeters() <= 0.5) {
            s.fault = "the copies were not made, or the resolution not decreased";
        }
        s.w.removeSelection();
        return s.w.uiWall;
    });
}

// Ctrl+C, Ctrl+V and the click that places the copies of everything (the mouse moved over the view first,
// as a hand does): the three together; copy_ms, paste_ms and place_ms each.
void MixedCopyPaste(benchmark::State& state) {
    mixedStep(state, "goal: under 500 ms", TAfter::OpensAgain, [](TMixedStep& s) {
        Window& w = s.w;
        w.selectAll();
        const double copy = w.key(Qt::Key_C, Qt::ControlModifier);
        const double copyCpu = w.uiCpu;
        const double paste = w.key(Qt::Key_V, Qt::ControlModifier);
        const double pasteCpu = w.uiCpu;
        if (!w.editor().State.IsPasting) {
            s.fault = "Ctrl+V did not start a paste";
            return copy + paste;
        }
        const QPoint to = w.gl()->rect().center() + QPoint(60, 40);
        const double place = w.timed([&] {
            QMouseEvent move(QEvent::MouseMove, to, w.gl()->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(w.gl(), &move);
            QTest::mouseClick(w.gl(), Qt::LeftButton, Qt::NoModifier, to);
        });
        w.uiWall = copy + paste + place;
        w.uiCpu += copyCpu + pasteCpu;
        countLargest(s.state, "copy_ms", 1000 * copy);
        countLargest(s.state, "paste_ms", 1000 * paste);
        countLargest(s.state, "place_ms", 1000 * place);
        if (w.editor().State.IsPasting || w.project().NCabinets() != 2 * s.n) {
            s.fault = "the click did not place the copies";
        }
        w.removeSelection();
        return w.uiWall;
    });
}

// Delete of the first half of every kind's objects, or (all) of everything, the question answered Yes.
void MixedDelete(benchmark::State& state, bool all) {
    mixedStep(state, "goal: under 300 ms", TAfter::OpensAgain, [all](TMixedStep& s) {
        if (all) {
            s.w.selectAll();
        } else {
            s.w.selectOfKinds([](const TObjectKind&, int I, int Count) { return I < Count / 2; });
        }
        s.w.boxes.answers = {TModalResult::mrYes, TModalResult::mrYes, TModalResult::mrYes};
        const double wall = s.w.key(Qt::Key_Delete);
        if (s.w.project().NCabinets() != (all ? 0 : s.n - s.n / 2) ||
            s.w.project().NCabArrays() != (all ? 0 : (kMixedArrays + kMixedSystems) / 2)) {
            s.fault = "Delete did not remove what was selected";
        }
        return wall;
    });
}

// A sound system of 16 cabinets (an array of 12 and two sub clusters of 2) inserted.
void MixedInsertSystem(benchmark::State& state) {
    mixedStep(state, "goal: under 150 ms", TAfter::OpensAgain, [](TMixedStep& s) {
        bool inserted = false;
        const double wall =
            s.w.timed([&] { inserted = s.w.docs().Systems->OpenSoundSystemFile(s.w.stageFile().string()); });
        if (!inserted || s.w.project().NCabArrays() != kMixedArrays + kMixedSystems + 1) {
            s.fault = "the sound system was not inserted";
        }
        return wall;
    });
}

// Everything selected (Ctrl+A), then one of: Ctrl+K (a new layer holding it), the Edit menu's Lock, a
// click on the layer heading's view box after Ctrl+K (the layer holding everything hidden), the Layers
// menu's Change Selection to Layer "Venue".
enum TLayerStep : int { kNewLayer, kLock, kHide, kLayerChange };

void MixedLayers(benchmark::State& state, TLayerStep step) {
    mixedStep(state, "goal: under 150 ms", TAfter::OpensAgain, [step](TMixedStep& s) {
        Window& w = s.w;
        w.selectAll();
        TLayers& layers = w.editor().Layers;
        const size_t before = layers.LayerList.size();
        double wall = 0;
        bool done = false;
        switch (step) {
        case kNewLayer:
            wall = w.key(Qt::Key_K, Qt::ControlModifier);
            done = layers.LayerList.size() == before + 1;
            break;
        case kLock:
            wall = w.timed([&] { w.menuItem("LockSelAction").trigger(); });
            done = w.editor().Locking.Locked().Count() >= Window::mixedObjects(s.n) - kMixedPoints;
            break;
        case kHide: {
            layers.CreateAndAssignLayerActionExecute();
            Window::settle();
            QCheckBox* view = w.main().LayerListWidget()->TopFrame()->ViewCheckBox;
            wall = w.timed([&] { QTest::mouseClick(view, Qt::LeftButton); });
            done = !layers.SelectedLayer->Visible();
            break;
        }
        case kLayerChange: {
            QMenu* menu = w.main().findChild<QMenu*>(QStringLiteral("MoveToLayerMenuMain"));
            if (menu == nullptr || menu->actions().size() <= kLayerVenue) {
                s.fault = "no layer list in the Layers menu";
                return 0.0;
            }
            QAction* venue = menu->actions()[kLayerVenue];
            wall = w.timed([&] { venue->trigger(); });
            done = w.project().Cabinets().front()->MyLayer() == layers.LayerList[kLayerVenue];
            break;
        }
        }
        if (!done) {
            s.fault = "the layer command did not act on everything";
        }
        return wall;
    });
}

// The Project menu's Explode Cluster on the 32 clusters, the question answered Yes.
void MixedExplode(benchmark::State& state) {
    mixedStep(state, "goal: under 150 ms", TAfter::OpensAgain, [](TMixedStep& s) {
        s.w.selectOfKinds(
            [](const TObjectKind& Kind, int, int) { return typeid(Kind) == typeid(TClusterKind); });
        s.w.boxes.answers = {TModalResult::mrYes};
        const double wall = s.w.timed([&] { s.w.menuItem("ExplodeClusterAction").trigger(); });
        if (s.w.project().NClusters() != 0 ||
            s.w.project().NCabinets() != s.n + 4 * kMixedSubClusters + 4 * kMixedSystems) {
            s.fault = "the clusters were not exploded";
        }
        return wall;
    });
}

// 32 line arrays, 64 loose cabinets and 32 columns selected, the panel in front (the selection's array in
// edition): its "Add one more cabinet to the Array" clicked.
void MixedAddCabinet(benchmark::State& state) {
    mixedStep(state, "goal: under 50 ms", TAfter::OpensAgain, [](TMixedStep& s) {
        s.w.selectOfKinds([](const TObjectKind& Kind, int I, int) {
            const std::type_info& k = typeid(Kind);
            return (k == typeid(TLineArrayKind) && I < 32) || (k == typeid(TCabinetKind) && I < 64) ||
                   (k == typeid(TBeamSteeringKind) && I < 32);
        });
        s.w.showPage(TMainPage::LineArrayTabItem);
        TCabArray* array = nullptr;
        TLineArrayConfigFr* panel = nullptr;
        for (int a = 0; a < 32 && panel == nullptr; ++a) {
            array = s.w.project().CabArrays()[static_cast<size_t>(a)].get();
            panel = PanelOf<TLineArrayConfigFr>(*array);
            panel = panel != nullptr && panel->EditArrayCabB->isVisible() ? panel : nullptr;
        }
        if (panel == nullptr) {
            s.fault = "the array's panel is not shown";
            return 0.0;
        }
        const double wall = s.w.timed([&] { QTest::mouseClick(panel->EditArrayCabB, Qt::LeftButton); });
        if (array->NCabinets() != kMixedArrayCabinets + 1) {
            s.fault = "no cabinet was added";
        }
        return wall;
    });
}

// The process of 512 array cabinets ticked on the DSP page, and its Delete Process clicked, the question
// answered Yes.
void MixedDeleteProcess(benchmark::State& state) {
    mixedStep(state, "goal: under 150 ms", TAfter::OpensAgain, [](TMixedStep& s) {
        s.w.showPage(TMainPage::DSPTabItem);
        s.w.editor().Processes.SetProcessTicked(*s.w.project().DSPProcessList().front(), true);
        Window::settle();
        QToolButton& remove = s.w.commandButton("DeleteDSPProcessAction");
        s.w.boxes.answers = {TModalResult::mrYes};
        const double wall = s.w.timed([&] { QTest::mouseClick(&remove, Qt::LeftButton); });
        if (s.w.project().DSPProcessList().size() != static_cast<size_t>(kMixedProcesses - 1)) {
            s.fault = "the process was not deleted";
        }
        return wall;
    });
}

// File > Save Report of the mixed stadium.
void MixedReport(benchmark::State& state) {
    RecordingFileDialog files;
    const TScopedFileDialogService dialogs(&files);
    mixedStep(state, "goal: still_ms under 500", TAfter::Keeps,
              [&files](TMixedStep& s) { return saveReport(s.w, s.state, files, s.w.root / "Mixed.pdf"); });
}

// Each step of the mixed stadium at 300 and 1,024 loose cabinets, three times.
void mixedSteps(benchmark::internal::Benchmark* Step) {
    Step->Arg(300)->Arg(1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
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

// The mixed stadium, at 300 and 1,024 loose cabinets.
BENCHMARK(MixedOpen)->Apply(mixedSteps);
BENCHMARK(MixedNew)->Apply(mixedSteps);
BENCHMARK(MixedSelectAll)->Apply(mixedSteps);
BENCHMARK(MixedVenuePick)->Apply(mixedSteps);
BENCHMARK(MixedDuplicateAll)->Apply(mixedSteps);
BENCHMARK(MixedDuplicateSome)->Apply(mixedSteps);
BENCHMARK(MixedMemoryBudget)->Apply(mixedSteps);
BENCHMARK(MixedCopyPaste)->Apply(mixedSteps);
BENCHMARK_CAPTURE(MixedDelete, Half, false)->Apply(mixedSteps);
BENCHMARK_CAPTURE(MixedDelete, All, true)->Apply(mixedSteps);
BENCHMARK(MixedInsertSystem)->Apply(mixedSteps);
BENCHMARK_CAPTURE(MixedLayers, CtrlK, kNewLayer)->Apply(mixedSteps);
BENCHMARK_CAPTURE(MixedLayers, Lock, kLock)->Apply(mixedSteps);
BENCHMARK_CAPTURE(MixedLayers, Hide, kHide)->Apply(mixedSteps);
BENCHMARK_CAPTURE(MixedLayers, LayerChange, kLayerChange)->Apply(mixedSteps);
BENCHMARK(MixedExplode)->Apply(mixedSteps);
BENCHMARK(MixedAddCabinet)->Apply(mixedSteps);
BENCHMARK(MixedDeleteProcess)->Apply(mixedSteps);
BENCHMARK(MixedReport)->Apply(mixedSteps);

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
