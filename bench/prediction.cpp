// Prediction benchmarks: the cost floor of the per-term vector math, the map kernel's throughput on one
// core, the end-to-end render on one core and on all cores (the first render of a fresh project and
// the later ones each with their speed-up), a render at a new size with and without the kept map
// blocks, and what bounds the render: the sum of its cabinet passes timed alone, the bytes of cabinet
// maps it writes against the machine's memory bandwidth, the page faults of each render and the core
// time left idle; and how promptly an edit's pause and the close return on a busy machine.
//
// Run: build with benchmarks (not CORE_ONLY, not sanitized) and start build/bench/bench_prediction.
// Throughput is reported as terms per second: pixel x source x averaged frequency, counting only the
// pixels a pass computed, over wall time on one core.

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/mapping_bands.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/physical_space.h"
#include "acoustics/prediction_waits.h"
#include "acoustics/project.h"
#include "acoustics/source_point.h"
#include "acoustics/vector_math.h"
#include "acoustics/zone_data.h"
#include "dsp/dsp_space.h"
#include "platform/core/dispatcher.h"
#include "platform/core/geometry3d.h"
#include "platform/core/worker_thread.h"
#include "tests/platform/core/busy_cores.h"

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/info.h>

#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace vendrel;

namespace {

// The benchmark zone: 40 m x 25 m at 0.1 m, three sources, the full band of 14 frequencies.
constexpr int32_t kWidthPx = 400;
constexpr int32_t kDepthPx = 250;
constexpr int32_t kSources = 3;
constexpr int32_t kFreqs = 14;
constexpr double kTermsPerRun = double(kWidthPx) * kDepthPx * kSources * kFreqs;

// The floor: one vector sincos and one complex accumulation per term, as many terms as the kernel
// computes, over amplitudes and phases computed beforehand (one column's worth, reused), into a map of
// the kernel's layout [frequency][width][depth]. The phases are the kernel's own range: distance
// (5 to 45 m along the column) times the wavenumber of each averaged frequency of the full band, so
// that the sincos takes the argument reduction the kernel's terms take. No polar lookup, geometry, air
// loss or spreading.
void SinCosFloor(benchmark::State& state) {
    TPhysicalSpace medium;
    const std::vector<int32_t>& freqs = FullBandFrequencies();
    std::vector<float> amp(size_t(kFreqs) * kDepthPx), ph(amp.size());
    for (int32_t k = 0; k < kFreqs; ++k) {
        const double kr = medium.GetFreqConstants(freqs[size_t(k) % freqs.size()]).RadiansPerMeter;
        for (int32_t l = 0; l < kDepthPx; ++l) {
            const double d = 5.0 + 40.0 * l / (kDepthPx - 1);
            const size_t i = size_t(k) * kDepthPx + size_t(l);
            amp[i] = static_cast<float>(1.0 / d);
            ph[i] = static_cast<float>(0.3 - (d - 1.0) * kr);
        }
    }
    std::vector<float> re(size_t(kFreqs) * kWidthPx * kDepthPx), im(re.size());
    for (auto _ : state) {
        for (int32_t s = 0; s < kSources; ++s) {
            for (int32_t w = 0; w < kWidthPx; ++w) {
                for (int32_t k = 0; k < kFreqs; ++k) {
                    const size_t at = (size_t(k) * kWidthPx + w) * kDepthPx;
                    SinCosAccumulate(&amp[size_t(k) * kDepthPx], &ph[size_t(k) * kDepthPx], &re[at], &im[at],
                                     kDepthPx);
                }
            }
        }
        benchmark::DoNotOptimize(re.data());
        benchmark::ClobberMemory();
    }
    state.counters["terms/s"] =
        benchmark::Counter(kTermsPerRun, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(VectorMathUnit());
}
BENCHMARK(SinCosFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Scalar sincosf over the same terms, for comparison with the vector floor.
void SinCosScalar(benchmark::State& state) {
    SetVectorMathUnit("scalar");
    SinCosFloor(state);
    SetVectorMathUnit(nullptr);
}
BENCHMARK(SinCosScalar)->Unit(benchmark::kMillisecond)->UseRealTime();

// A project on the full band with a 3-source model of 5-degree polar data.
struct Scene {
    TPhysicalSpace medium;
    ManualDispatcher ui;
    std::unique_ptr<TAcousticProject> project;
    std::unique_ptr<TCabModel> model;
    bool received = false;

    explicit Scene(double pixel) {
        project = std::make_unique<TAcousticProject>(&medium, &ui);
        project->SetEventsEnabled(false);
        project->SetContinuousRender(false);
        medium.StorePixelToMeters(pixel);
        medium.SetAirLoss(true);
        project->SetMappingBandsType(TMappingBands::mbFullBand);
        model = std::make_unique<TCabModel>(&medium, project.get());
        model->SetPolarResolutionDegrees(5);
        model->SetNPolarSets(1);
        model->SetNSourcePoints(kSources);
        const int32_t points = model->DSPSpace()->NRealFreqPoints();
        for (int32_t e = 0; e < model->NPolarElevSlices(); ++e) {
            for (int32_t a = 0; a < model->NPolarAzMeasures(); ++a) {
                rPolarData d = model->PolarData()[0][e][a];
                for (int32_t n = 0; n < points; ++n) {
                    d.MagnitudePerFreq[n] = static_cast<float>(1.0 / (1.0 + 0.02 * a) + 0.001 * e);
                    d.PhasePerFreq[n] = static_cast<float>(0.01 * a - 0.02 * e + 0.001 * n);
                }
                model->SetPolarPoint(0, static_cast<size_t>(e), static_cast<size_t>(a), std::move(d));
            }
        }
        project->SetOnReceiveAllMaps([this](TAcousticProject& p) {
            received = true;
            p.SetForceCalculation(false);
        });
    }

    ~Scene() {
        if (project == nullptr) { // closed
            return;
        }
        { project->AllMapsThread().CancelAndWait(); }
        project->ForEachCabinet([](TCabinet& c) { c.FreeMapThread(); });
    }

    // The render benchmarks' venue: a floor, a second floor beside it and a balcony band (about
    // 160 000 pixels at 0.1 m) under 24 cabinets.
    void addVenue() {
        addZone(0, 0, 30, 20);
        addZone(32, 0, 30, 20);
        addZone(0, 22, 62, 6);
        for (int i = 0; i < 24; ++i) {
            addCabinet(-3 + (i % 6) * 12.0, 6 + (i / 6) * 0.5, -4 + (i % 4) * 1.0);
        }
    }

    // Runs the queued calls until the all-maps call has come.
    void waitForAllMaps() {
        while (!received) {
            ui.Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    TMappingZone* addZone(float x, float z, float width, float depth) {
        TMappingZone* zone =
            TMappingZone::Create(&medium, project.get(), "Zone", TPoint3D(x, 0, z), TPoint3D(0, 0, 0), width,
                                 depth, 0.1f, false, TSurfaceType::qzaRectangle, 0xFF000000, true);
        zone->SetDimensions(width, depth);
        zone->RecalcPosBeginPx();
        return zone;
    }

    TCabinet& addCabinet(double x, double y, double z) {
        TCabinet& cab = *project->AddCabinet(model.get(), TPoint3D(0, 0, 0), TPoint3D(0, 0, 0), false,
                                             TCabPlacement::qzaVertical, 0, true);
        // The cabinet's maps come sized for the zones; they are not written before the first render.
        for (size_t z = 0; z < cab.MapData().size(); ++z) {
            const TMappingZone& zone = *project->MappingZones()[z];
            TZoneData& data = *cab.MapData()[z];
            if (data.NFreqs() != project->NFreqsAverage() || data.WidthPixels() != zone.WidthPixels() ||
                data.DepthPixels() != zone.DepthPixels()) {
                data.SetZoneLength(project->NFreqsAverage(), zone.WidthPixels(), zone.DepthPixels());
            }
        }
        for (int32_t i = 0; i < kSources; ++i) {
            TSourcePoint& s = *cab.SourcePoints()[static_cast<size_t>(i)];
            s.StorePixelPosition(x / medium.PixelToMeters(), (y + 0.3 * i) / medium.PixelToMeters(),
                                 z / medium.PixelToMeters());
            s.StoreAbsoluteRotations(0.1 * i, -0.5, s.AbsoluteRotationRadZ());
        }
        return cab;
    }
};

// The calling thread on one core and oneTBB's pool limited to one thread, for the life of the object:
// the prediction's parallel loops then run on that core alone. Threads created meanwhile inherit the
// affinity.
class OneCore {
public:
    OneCore() : oneThread_(tbb::global_control::max_allowed_parallelism, 1) {
        CPU_ZERO(&all_);
        sched_getaffinity(0, sizeof all_, &all_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            if (CPU_ISSET(c, &all_)) {
                CPU_SET(c, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof one, &one);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;
    ~OneCore() { sched_setaffinity(0, sizeof all_, &all_); }

private:
    tbb::global_control oneThread_;
    cpu_set_t all_{};
};

// Pixels of a cabinet's zone buffer that hold a pressure at some frequency: the pixels its pass wrote
// into a cleared buffer.
double computedPixels(const TZoneData& map) {
    const TMapLayers& re = map.MapRealFreq();
    const TMapLayers& im = map.MapImagFreq();
    double pixels = 0;
    for (int32_t x = 0; x < re.Width(); ++x) {
        for (int32_t y = 0; y < re.Depth(); ++y) {
            bool written = false;
            for (int32_t m = 0; m < re.NFreqs() && !written; ++m) {
                written = re(m, x, y) != 0.0f || im(m, x, y) != 0.0f;
            }
            pixels += written ? 1 : 0;
        }
    }
    return pixels;
}

// The map kernel on one core (a pass would otherwise split its columns across every core): one cabinet
// of 3 sources over a 40 m x 25 m zone at 0.1 m, full band. Its terms are counted from the pixels one
// more pass writes into the cleared buffer, its rate over wall time.
void MapKernel(benchmark::State& state) {
    const OneCore oneCore;
    Scene scene(0.1);
    scene.addZone(0, 0, 40, 25);
    TCabinet& cab = scene.addCabinet(-5, 8, 12);
    TZoneData& map = *cab.MapData()[0];
    const auto pass = [&] {
        map.SetZoneCalculated(false);
        map.SetCalcCounter(1);
        return cab.GetMap3D(-1, -1);
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(pass());
    }
    map.MapRealFreq().Fill(0.0f);
    map.MapImagFreq().Fill(0.0f);
    pass();
    int32_t sources = 0;
    for (const auto& src : cab.SourcePoints()) {
        sources += src->Active() ? 1 : 0;
    }
    const double pixels = computedPixels(map);
    state.counters["terms/s"] = benchmark::Counter(pixels * sources * scene.project->NFreqsAverage(),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.counters["pixels"] = pixels;
    state.SetLabel(std::string(VectorMathUnit()) + ", 1 core");
}
BENCHMARK(MapKernel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The machine's memory bandwidth on every core the process may use, measured in the same run as the
// render: arg 0 clears a block per core (memset), arg 1 copies one (memcpy; bytes copied, each read
// once and written once). The blocks are written once before the timing, so no page is mapped in it.
void MemoryBandwidth(benchmark::State& state) {
    const bool copy = state.range(0) == 1;
    const int cores = std::max(1, tbb::info::default_concurrency());
    constexpr size_t kBlock = size_t{64} << 20;
    std::vector<std::vector<char>> from(static_cast<size_t>(cores)), to(static_cast<size_t>(cores));
    for (int c = 0; c < cores; ++c) {
        to[static_cast<size_t>(c)].assign(kBlock, 1);
        if (copy) {
            from[static_cast<size_t>(c)].assign(kBlock, 2);
        }
    }
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int c = 0; c < cores; ++c) {
            threads.emplace_back([&, c] {
                char* dst = to[static_cast<size_t>(c)].data();
                if (copy) {
                    std::memcpy(dst, from[static_cast<size_t>(c)].data(), kBlock);
                } else {
                    std::memset(dst, c, kBlock);
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * cores * static_cast<int64_t>(kBlock));
    state.SetLabel(std::string(copy ? "memcpy" : "memset") + " on " + std::to_string(cores) + " cores");
}
BENCHMARK(MemoryBandwidth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

// Where the all-core render waited, per render: the hook's totals and the core time left idle
// (cores x wall time - CPU time of the process).
TPredictionWaitTotals renderWaits;
double renderIdleCoreSeconds = 0;
int renderCores = 0;

// What bounds the render, measured by RenderEndToEnd: per arg (1: one core, 0: all cores) the page
// faults of its first render and the mean of the later ones; on one core the sum of the render's
// cabinet passes timed alone; the bytes of cabinet maps a render writes.
struct RenderFaults {
    double first = 0, later = 0;     // page faults
    double firstMs = 0, laterMs = 0; // wall time
    double laterCpuMs = 0;           // the process's processor time
};
RenderFaults renderFaults[2];
double passesAloneSeconds = 0;
int cabinetPasses = 0;
double mapBytesPerRender = 0;

int coresAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double pageFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_minflt) + static_cast<double>(u.ru_majflt);
}

// The bytes of cabinet maps a render writes: each cabinet's real and imaginary layers of the averaged
// frequencies over every mapped zone.
double cabinetMapBytes(TAcousticProject& p) {
    double bytes = 0;
    p.ForEachCabinet([&](TCabinet& c) {
        for (size_t z = 0; z < c.MapData().size(); ++z) {
            const TMappingZone& zone = *p.MappingZones()[z];
            if (zone.HasLevelMap() && zone.Active()) {
                bytes += 2.0 * sizeof(float) * p.NFreqsAverage() * zone.WidthPixels() * zone.DepthPixels();
            }
        }
    });
    return bytes;
}

// Every cabinet's pass timed alone on this thread (one core), its maps computed again as they were.
double passesAlone(TAcousticProject& p, int& passes) {
    double seconds = 0;
    passes = 0;
    p.ForEachCabinet([&](TCabinet& c) {
        for (auto& data : c.MapData()) {
            data->SetZoneCalculated(false);
            data->SetCalcCounter(1);
        }
        const auto start = std::chrono::steady_clock::now();
        c.GetMap3D(-1, -1);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++passes;
    });
    return seconds;
}

// End to end, from the render request to the level maps: 24 cabinets over 3 zones, full band.
// Arg 1: every worker pinned to one core; arg 0: all cores.
void RenderEndToEnd(benchmark::State& state) {
    const bool allCores = state.range(0) == 0;
    // The summation's parallel loop runs on oneTBB's pool, whose workers already exist: the one-core
    // run limits the pool itself as well as the affinity of the threads it creates.
    std::unique_ptr<OneCore> oneCore = allCores ? nullptr : std::make_unique<OneCore>();
    {
        Scene scene(0.1);
        scene.addVenue();
        TAcousticProject& p = *scene.project;
        p.SetEventsEnabled(true);
        const TScopedPredictionWaitHook hook(allCores ? &renderWaits : PredictionWaitHook());
        if (allCores) {
            renderWaits.Clear();
            renderIdleCoreSeconds = 0;
            renderCores = coresAvailable();
        }
        RenderFaults& faults = renderFaults[allCores ? 0 : 1];
        faults = {};
        int renders = 0;
        for (auto _ : state) {
            const double faults0 = pageFaults();
            const auto wall0 = std::chrono::steady_clock::now();
            const double cpu0 = processCpuSeconds();
            scene.received = false;
            for (auto& zone : p.MappingZones()) {
                zone->StoreMapState(TCalcState::qzaNeedsSum);
            }
            p.ForEachCabinet([](TCabinet& c) { c.StoreMapState(TCalcState::qzaCalculated); });
            p.SetForceCalculation(true);
            p.SetAllCabsNeedsCalculateMapsInZone(-1);
            scene.waitForAllMaps();
            if (allCores) {
                const double wall =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
                renderIdleCoreSeconds += std::max(0.0, renderCores * wall - (processCpuSeconds() - cpu0));
            }
            const double ms =
                1e3 * std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
            (renders == 0 ? faults.first : faults.later) += pageFaults() - faults0;
            (renders == 0 ? faults.firstMs : faults.laterMs) += ms;
            faults.laterCpuMs += renders == 0 ? 0.0 : 1e3 * (processCpuSeconds() - cpu0);
            ++renders;
        }
        faults.later /= std::max(1, renders - 1);
        faults.laterMs /= std::max(1, renders - 1);
        faults.laterCpuMs /= std::max(1, renders - 1);
        mapBytesPerRender = cabinetMapBytes(p);
        if (!allCores) {
            passesAloneSeconds = passesAlone(p, cabinetPasses);
        }
    }
    oneCore.reset();
    state.SetLabel(allCores ? std::to_string(coresAvailable()) + " cores" : "1 core");
}
BENCHMARK(RenderEndToEnd)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A render at a new size, all cores: each iteration widens every zone of the same venue by 1 m (or
// narrows it back) and renders. Arg 0: the blocks of the maps at the size before are kept and the new
// size's maps take them; arg 1: none is kept (every block comes fresh from the system). The page faults
// per render are reported.
void RenderAtNewSize(benchmark::State& state) {
    const bool keep = state.range(0) == 0;
    Scene scene(0.1);
    scene.addVenue();
    TAcousticProject& p = *scene.project;
    p.SetEventsEnabled(true);
    const auto render = [&](float widen) {
        scene.received = false;
        p.SetForceCalculation(true);
        {
            const TWorkersPause pause(p);
            SetKeptMapBlocksLimit(keep ? size_t{4} << 30 : 0);
            for (auto& zone : p.MappingZones()) {
                zone->SetDimensions(zone->Width() + widen, zone->Depth());
            }
        }
        scene.waitForAllMaps();
    };
    scene.received = false;
    p.SetForceCalculation(true);
    p.SetAllCabsNeedsCalculateMapsInZone(-1);
    scene.waitForAllMaps();
    double faults = 0;
    float widen = 1;
    for (auto _ : state) {
        const double faults0 = pageFaults();
        render(widen);
        faults += pageFaults() - faults0;
        widen = -widen;
    }
    ReleaseKeptMapBlocks();
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
    state.SetLabel(keep ? "blocks kept" : "no block kept");
}
BENCHMARK(RenderAtNewSize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

// The summation alone (all cabinets' maps ready): 24 cabinets over the same 3 zones, all cores. The
// maps are computed first: maps never written would be read from the system's one page of zeros, in
// the cache, instead of from memory.
void Summation(benchmark::State& state) {
    Scene scene(0.1);
    scene.addVenue();
    TAcousticProject& p = *scene.project;
    int passes = 0;
    passesAlone(p, passes);
    p.ForEachCabinet([](TCabinet& c) { c.StoreMapState(TCalcState::qzaCalculated); });
    p.SetEventsEnabled(true);
    for (auto _ : state) {
        for (auto& zone : p.MappingZones()) {
            zone->StoreMapState(TCalcState::qzaNeedsSum);
        }
        p.SumAllCabinetsInProject3D(-1);
    }
}
BENCHMARK(Summation)->Unit(benchmark::kMillisecond)->UseRealTime();

// An edit's pause (arg 0) and the project's close (arg 1) while the venue's cabinets are in their passes
// at the lowest priority, as in the program, and every core is kept busy by threads at the normal
// priority (four a core): the processor time one busy thread had until the wait returned, which is
// the time a thread at the normal priority could have had meanwhile. A waiter raises the passes it
// waits for, so the figure stays small however loaded the machine is (goal < 0.25 s).
struct BusyWaits {
    double sum = 0, max = 0;
    int count = 0;
};
BusyWaits busyWaits[2];

void PauseOnABusyMachine(benchmark::State& state) {
    const bool close = state.range(0) == 1;
    const TScopedIdlePriority idle(true);
    BusyWaits& waits = busyWaits[close ? 1 : 0];
    waits = {};
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(0.1);
        scene->addVenue();
        TAcousticProject& p = *scene->project;
        p.SetEventsEnabled(true);
        p.SetForceCalculation(true);
        p.SetAllCabsNeedsCalculateMapsInZone(-1);
        const auto computing = [&p] {
            int n = 0;
            p.ForEachCabinet([&n](TCabinet& c) { n += c.MapState() == TCalcState::qzaCalculating ? 1 : 0; });
            return n > 0;
        };
        while (!computing()) {
            scene->ui.Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        vendrel::testing::BusyCores busy;
        state.ResumeTiming();
        const double before = busy.SecondsEach();
        if (close) {
            scene->project.reset();
        } else {
            const TWorkersPause pause(p);
        }
        const double seconds = busy.SecondsEach() - before;
        state.PauseTiming();
        waits.sum += seconds;
        waits.max = std::max(waits.max, seconds);
        ++waits.count;
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["busy_s"] = waits.count > 0 ? waits.sum / waits.count : 0.0;
    state.SetLabel(close ? "the close" : "an edit's pause");
}
BENCHMARK(PauseOnABusyMachine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Prints the goals' ratios and what bounds the render after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) {
                continue;
            }
            const std::string name = r.benchmark_name();
            const auto counter = [&r](const char* key) {
                const auto it = r.counters.find(key);
                return it == r.counters.end() ? 0.0 : static_cast<double>(it->second);
            };
            if (name.rfind("SinCosFloor", 0) == 0) {
                floor_ = counter("terms/s");
            } else if (name.rfind("MapKernel", 0) == 0) {
                kernel_ = counter("terms/s");
            } else if (name.rfind("MemoryBandwidth/0", 0) == 0) {
                memset_ = counter("bytes_per_second");
            } else if (name.rfind("MemoryBandwidth/1", 0) == 0) {
                memcpy_ = counter("bytes_per_second");
            } else if (name.rfind("RenderEndToEnd/1", 0) == 0) {
                oneCore_ = r.GetAdjustedRealTime();
            } else if (name.rfind("RenderEndToEnd/0", 0) == 0) {
                allCores_ = r.GetAdjustedRealTime();
                renders_ = static_cast<double>(r.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (floor_ > 0 && kernel_ > 0) {
            std::printf("map kernel on one core / floor of one SLEEF sincos and one complex accumulation per "
                        "term on the kernel's phases (no polar lookup, geometry, air loss or spreading), "
                        "terms/s: %.3f (goal >= 0.45)\n",
                        kernel_ / floor_);
        }
        if (renderFaults[1].laterMs > 0 && passesAloneSeconds > 0) {
            // The renders after the first, whose buffers are mapped already, as are those of the passes
            // timed alone.
            const double alone = 1e3 * passesAloneSeconds;
            std::printf("render efficiency on one core: %.1f ms per render after the first / %.1f ms for its "
                        "%d cabinet passes timed alone = %.2f (goal <= 1.3)\n",
                        renderFaults[1].laterMs, alone, cabinetPasses, renderFaults[1].laterMs / alone);
        }
        for (int close = 0; close < 2; ++close) {
            const BusyWaits& w = busyWaits[close];
            if (w.count > 0) {
                std::printf(
                    "%s on a busy machine (4 threads a core at the normal priority, the workers at the "
                    "lowest): a busy thread had %.3f s of processor time until it returned, at most "
                    "%.3f s over %d waits (goal < 0.25 s)\n",
                    close == 1 ? "the close" : "an edit's pause", w.sum / w.count, w.max, w.count);
            }
        }
        printFaults("one core", renderFaults[1]);
        printFaults("all cores", renderFaults[0]);
        printRenders();
        if (mapBytesPerRender > 0 && memset_ > 0) {
            const double floorMs = 1e3 * mapBytesPerRender / memset_;
            std::printf("cabinet maps written per render: %.1f MB; memory bandwidth on %d cores: memset %.1f "
                        "GB/s, memcpy %.1f GB/s copied; memory floor (the maps written once at the memset "
                        "rate) %.1f ms",
                        mapBytesPerRender / 1e6, tbb::info::default_concurrency(), memset_ / 1e9,
                        memcpy_ / 1e9, floorMs);
            if (allCores_ > 0) {
                std::printf("; the all-core render takes %.1f x the memory floor", allCores_ / floorMs);
            }
            std::printf("\n");
        }
        if (oneCore_ > 0 && allCores_ > 0 && renders_ > 0) {
            std::printf("end-to-end speed-up on %d cores: %.2f (goal >= %.2f)\n", renderCores,
                        oneCore_ / allCores_, 0.85 * renderCores);
            const auto per = [this](TPredictionWait kind) {
                return 1e3 * renderWaits.Seconds(kind) / renders_;
            };
            std::printf("  waiting per render: work not yet begun %.2f ms (starts %.2f, queued calls %.2f), "
                        "summing thread waiting for cabinets' maps %.2f ms, coalescing %.2f ms, waits ended "
                        "by a clock %llu; idle cores %.1f core-ms of %.1f\n",
                        per(TPredictionWait::StartToRun) + per(TPredictionWait::QueuedCall),
                        per(TPredictionWait::StartToRun), per(TPredictionWait::QueuedCall),
                        per(TPredictionWait::CabinetMaps), per(TPredictionWait::Coalescing),
                        static_cast<unsigned long long>(renderWaits.TimeLimited()),
                        1e3 * renderIdleCoreSeconds / renders_, renderCores * allCores_);
            std::printf("  idle core time per render: %.1f %% of the render's core time (goal < 3 %%)\n",
                        100.0 * 1e3 * renderIdleCoreSeconds / renders_ / (renderCores * allCores_));
        }
    }

private:
    // The first render of a fresh project (its maps' memory new) and the renders after it, each on one
    // core and on all cores, with the speed-up of each and the first's cost over a later one.
    static void printRenders() {
        const RenderFaults &one = renderFaults[1], &all = renderFaults[0];
        if (one.firstMs <= 0 || all.firstMs <= 0 || one.laterMs <= 0 || all.laterMs <= 0) {
            return;
        }
        std::printf("first render at a new size: %.1f ms on one core, %.1f ms on %d cores: speed-up %.2f; "
                    "first / later render: %.2f on one core (goal <= 1.3), %.2f on %d cores (goal <= 1.5)\n",
                    one.firstMs, all.firstMs, renderCores, one.firstMs / all.firstMs,
                    one.firstMs / one.laterMs, all.firstMs / all.laterMs, renderCores);
        std::printf("later render: %.1f ms on one core, %.1f ms on %d cores: speed-up %.2f (goal >= %.2f)\n",
                    one.laterMs, all.laterMs, renderCores, one.laterMs / all.laterMs, 0.875 * renderCores);
        // The same work takes more processor time when every core runs it (a lower clock with all
        // cores busy, shared caches and memory): the speed-up that no idle core at all would give.
        if (one.laterCpuMs > 0 && all.laterCpuMs > 0) {
            std::printf(
                "  processor time per later render: %.1f ms on one core, %.1f core-ms on %d cores (%.2f x): "
                "speed-up with no idle core %.2f\n",
                one.laterCpuMs, all.laterCpuMs, renderCores, all.laterCpuMs / one.laterCpuMs,
                renderCores * one.laterCpuMs / all.laterCpuMs);
        }
    }
    static void printFaults(const char* cores, const RenderFaults& f) {
        if (f.first <= 0) {
            return;
        }
        std::printf(
            "page faults per render on %s: first %.0f (%.1f ms), later %.0f (%.1f ms): %.2f %% of the "
            "first (goal < 1 %%)\n",
            cores, f.first, f.firstMs, f.later, f.laterMs, 100.0 * f.later / f.first);
    }
    double floor_ = 0, kernel_ = 0, oneCore_ = 0, allCores_ = 0, renders_ = 0, memset_ = 0, memcpy_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    // Measured at normal priority: the idle class would measure the other load on the machine.
    SetIdlePriorityEnabled(false);
    // oneTBB sizes its pool from the affinity in force when it first starts: start it on every core
    // before the one-core runs narrow the affinity.
    std::printf("oneTBB threads: %d\n", tbb::info::default_concurrency());
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
