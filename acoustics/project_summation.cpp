// Summation of all cabinets' maps into one level map per zone: the running sums that take each
// cabinet's maps as its pass ends, a plan of the zones to sum, one parallel pass over every pixel
// column of them that turns the sums into levels, and the energy compensation.

#include "acoustics/beam_steering.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/parallel_columns.h"
#include "acoustics/physical_space.h"
#include "acoustics/prediction_waits.h"
#include "acoustics/project.h"
#include "acoustics/vector_math.h"
#include "platform/core/numeric.h"
#include "platform/core/worker_thread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace vendrel {

namespace {

const float kFloor = std::numeric_limits<float>::denorm_min(); // bit pattern 00000001
constexpr double kMagnitudeWeight = 0.71;
// Columns per block of the pass: a column of the benchmark venue reads every cabinet's maps of it,
// some tens of microseconds of work.
constexpr int32_t kColumnGrain = 2;

// The breadcrumb, which the project also writes to the debug log.
void log(TAcousticProject& p, const std::string& text) {
    p.SetLastLogString(text);
}

// One zone's share of a summation: its grid, where its level map goes, which maps take part (ranges of
// the plan's list), and where its columns sit in the pass.
struct ZoneSum {
    TMappingZone* zone = nullptr;
    int32_t W = 0, D = 0;   // pixels
    int32_t W1 = 0, D1 = 0; // whole coarse cells
    TMapLayers* re = nullptr;
    TMapLayers* im = nullptr;
    size_t singlesBegin = 0, singlesEnd = 0; // loose cabinets, clusters and beam-steering arrays
    size_t arraysBegin = 0, arraysEnd = 0;   // line arrays, each a range of maps
    size_t mapsEnd = 0;                      // the zone's maps are [singlesBegin, mapsEnd)
    int32_t firstColumn = 0;
};

// Everything the pass reads, fixed before it starts.
struct SumPlan {
    int32_t q = 1;
    int32_t nK = 0;
    bool E = false;                                // energy-compensated mode
    std::vector<uint8_t> coherent;                 // per averaged frequency
    std::vector<const TZoneData*> maps;            // the taking part maps of every zone, zone by zone
    std::vector<const TCabinet*> cabinets;         // per map, its cabinet
    std::vector<int32_t> arrayOf;                  // per map, its entry of `arrays` (-1: none)
    std::vector<std::pair<size_t, size_t>> arrays; // a line array's range of `maps`
    std::vector<ZoneSum> zones;
    int32_t columns = 0;
    std::vector<float> columnMaxLevel;   // per column of the pass: its largest level, from 0
    std::vector<double> columnMaxCoarse; // per column: its largest coarse magnitude, from 0
};

// Working rows of one thread, kept between columns and summations.
struct ColumnScratch {
    std::vector<float> acc, sRe, sIm, kRe, kIm, b;
    void size(int32_t D, int32_t D1) {
        const size_t d = static_cast<size_t>(D), k = static_cast<size_t>(D1) + 1;
        if (acc.size() < d) {
            acc.resize(d);
            sRe.resize(d);
            sIm.resize(d);
        }
        if (kRe.size() < k) {
            kRe.resize(k);
            kIm.resize(k);
            b.resize(k);
        }
    }
};

ColumnScratch& threadScratch() {
    thread_local ColumnScratch scratch;
    return scratch;
}

// Adds the complex layer m of a cabinet's map, column x, into the coarse column: every q-th pixel of
// the column (but its last) into its cell.
void addCoarse(const TZoneData& c, int32_t m, int32_t x, int32_t D, int32_t q, float* kRe, float* kIm) {
    const float* cr = c.MapRealFreq().Row(m, x);
    const float* ci = c.MapImagFreq().Row(m, x);
    for (int32_t y = 0; y < D - 1; y += q) {
        kRe[y / q] += cr[y];
        kIm[y / q] += ci[y];
    }
}

// Column x of a zone: every averaged frequency summed over the maps that take part, the magnitudes
// averaged and turned into levels in the zone's level map, and the column's maxima.
// A summed column's levels from its magnitudes over the frequencies, and its maxima (the coarse one from
// the coarse grid's cells when the column takes them).
void columnLevels(const ZoneSum& zs, const ColumnScratch& s, int32_t nK, bool coarseColumn, float* re,
                  float& maxLevel, double& maxCoarse) {
    const int32_t D = zs.D;
    LevelsFromMagnitudes(s.acc.data(), static_cast<float>(nK), re, D);
    maxLevel = MaxFromZero(re, D);
    maxCoarse = 0;
    if (coarseColumn) {
        for (int32_t y = 0; y < zs.D1; ++y) {
            maxCoarse = std::max(maxCoarse, static_cast<double>(s.b[static_cast<size_t>(y)]) / nK);
        }
    }
}

void sumColumn(const SumPlan& plan, const ZoneSum& zs, int32_t x, ColumnScratch& s, float& maxLevel,
               double& maxCoarse) {
    const int32_t D = zs.D, q = plan.q, nK = plan.nK;
    s.size(D, zs.D1);
    float* re = zs.re->Row(0, x);
    float* im = zs.im->Row(0, x);
    float* acc = s.acc.data();
    std::fill_n(acc, D, kFloor);
    // The coarse grid: column x' = x / q takes its cells from pixel column x' q; cells x' < W1 count.
    const bool coarseColumn = plan.E && x % q == 0 && x / q < zs.W1;
    const bool sampled = coarseColumn && x < zs.W - 1;
    std::fill_n(s.b.data(), zs.D1, kFloor);
    const TZoneData* const* singles = plan.maps.data() + zs.singlesBegin;
    const size_t nSingles = zs.singlesEnd - zs.singlesBegin;
    for (int32_t m = 0; m < nK; ++m) {
        std::fill_n(re, D, kFloor);
        std::fill_n(im, D, kFloor);
        const bool coherent = plan.coherent[static_cast<size_t>(m)] != 0;
        for (size_t i = 0; i < nSingles; ++i) {
            const float* cr = singles[i]->MapRealFreq().Row(m, x);
            const float* ci = singles[i]->MapImagFreq().Row(m, x);
            if (coherent) {
                ComplexAddInto(re, im, cr, ci, D);
            } else {
                WeightedHypotAccumulate(cr, ci, kMagnitudeWeight, re, D);
            }
        }
        for (size_t a = zs.arraysBegin; a != zs.arraysEnd; ++a) {
            const auto [begin, end] = plan.arrays[a];
            if (coherent) {
                for (size_t i = begin; i != end; ++i) {
                    ComplexAddInto(re, im, plan.maps[i]->MapRealFreq().Row(m, x),
                                   plan.maps[i]->MapImagFreq().Row(m, x), D);
                }
                continue;
            }
            // By magnitude, the array's own cabinets coherently first.
            std::fill_n(s.sRe.data(), D, 0.0f);
            std::fill_n(s.sIm.data(), D, 0.0f);
            for (size_t i = begin; i != end; ++i) {
                ComplexAddInto(s.sRe.data(), s.sIm.data(), plan.maps[i]->MapRealFreq().Row(m, x),
                               plan.maps[i]->MapImagFreq().Row(m, x), D);
            }
            HypotAccumulate(s.sRe.data(), s.sIm.data(), re, D);
        }
        HypotAccumulate(re, im, acc, D);
        if (coarseColumn) {
            // The coarse map is always the coherent sum, whatever this frequency's mode.
            std::fill_n(s.kRe.data(), zs.D1 + 1, 0.0f);
            std::fill_n(s.kIm.data(), zs.D1 + 1, 0.0f);
            if (sampled) {
                for (size_t i = 0; i < nSingles; ++i) {
                    addCoarse(*singles[i], m, x, D, q, s.kRe.data(), s.kIm.data());
                }
                for (size_t a = zs.arraysBegin; a != zs.arraysEnd; ++a) {
                    for (size_t i = plan.arrays[a].first; i != plan.arrays[a].second; ++i) {
                        addCoarse(*plan.maps[i], m, x, D, q, s.kRe.data(), s.kIm.data());
                    }
                }
            }
            HypotAccumulate(s.kRe.data(), s.kIm.data(), s.b.data(), zs.D1);
        }
    }
    columnLevels(zs, s, nK, coarseColumn, re, maxLevel, maxCoarse);
}

// Runs body(zone's share, column of the zone) over the zones' columns one after another: the pass runs
// over all of them at once.
template <typename Body> void forEveryColumn(const SumPlan& plan, const Body& body) {
    parallelColumns(plan.columns, kColumnGrain, [&plan, &body](int32_t begin, int32_t end) {
        // The zone of the block's first column; later columns may move on to the next zones.
        size_t z = static_cast<size_t>(
            std::upper_bound(plan.zones.begin(), plan.zones.end(), begin,
                             [](int32_t c, const ZoneSum& zs) { return c < zs.firstColumn; }) -
            plan.zones.begin() - 1);
        for (int32_t c = begin; c != end; ++c) {
            while (c >= plan.zones[z].firstColumn + plan.zones[z].W) {
                ++z;
            }
            body(z, c - plan.zones[z].firstColumn);
        }
    });
}

void sumEveryColumn(SumPlan& plan) {
    plan.columnMaxLevel.assign(static_cast<size_t>(plan.columns), 0.0f);
    plan.columnMaxCoarse.assign(static_cast<size_t>(plan.columns), 0.0);
    forEveryColumn(plan, [&plan](size_t z, int32_t x) {
        const ZoneSum& zs = plan.zones[z];
        const auto c = static_cast<size_t>(zs.firstColumn + x);
        sumColumn(plan, zs, x, threadScratch(), plan.columnMaxLevel[c], plan.columnMaxCoarse[c]);
    });
}

// ---- Running sums: each cabinet's maps added as its pass ends ----
//
// A zone's sums per averaged frequency take the maps in the order of the plan, whichever pass ended
// first: the summing thread adds the cabinets in that order, each as soon as it and every cabinet
// before it are calculated (those that are calculated together in one sweep). Every pixel then sees
// the same additions in the same order as in sumColumn, so the levels are the same bit for bit; after
// the last pass only the magnitudes, the levels and the maxima remain.

// One zone's running sums: the complex sums per averaged frequency, a line array's own sums (by
// magnitude), and the coarse grid's cells per averaged frequency ([m][coarse column][cell], real
// then imaginary).
struct ZoneRunning {
    TMapLayers* re = nullptr;
    TMapLayers* im = nullptr;
    TMapLayers* arrayRe = nullptr;
    TMapLayers* arrayIm = nullptr;
    float* coarseRe = nullptr;
    float* coarseIm = nullptr;
};

// The coarse cells of layer m, column x of the zone, from the start of its coarse sums.
size_t coarseRow(const ZoneSum& zs, int32_t m, int32_t x, int32_t q) {
    return (static_cast<size_t>(m) * static_cast<size_t>(zs.W1) + static_cast<size_t>(x / q)) *
           (static_cast<size_t>(zs.D1) + 1);
}

// The running sums of the plan's zones, sized for them (layers of an unchanged grid keep their block:
// every cell is written before it is read).
std::vector<ZoneRunning> runningSumsFor(const SumPlan& plan, std::vector<TMapLayers>& layers,
                                        std::vector<float>& coarse) {
    bool byMagnitude = false;
    for (const uint8_t c : plan.coherent) {
        byMagnitude = byMagnitude || c == 0;
    }
    layers.resize(4 * plan.zones.size());
    const auto size = [&plan](TMapLayers& l, const ZoneSum& zs) {
        if (l.NFreqs() != plan.nK || l.Width() != zs.W || l.Depth() != zs.D) {
            l.Resize(plan.nK, zs.W, zs.D);
        }
    };
    size_t coarseCells = 0;
    for (const ZoneSum& zs : plan.zones) {
        coarseCells += plan.E ? coarseRow(zs, plan.nK, 0, plan.q) : 0;
    }
    coarse.resize(2 * coarseCells);
    std::vector<ZoneRunning> out(plan.zones.size());
    size_t coarseAt = 0;
    for (size_t z = 0; z < plan.zones.size(); ++z) {
        const ZoneSum& zs = plan.zones[z];
        ZoneRunning& r = out[z];
        r.re = &layers[4 * z];
        r.im = &layers[4 * z + 1];
        r.arrayRe = &layers[4 * z + 2];
        r.arrayIm = &layers[4 * z + 3];
        size(*r.re, zs);
        size(*r.im, zs);
        if (byMagnitude && zs.arraysBegin != zs.arraysEnd) {
            size(*r.arrayRe, zs);
            size(*r.arrayIm, zs);
        } else {
            r.arrayRe->Release();
            r.arrayIm->Release();
        }
        r.coarseRe = coarse.data() + coarseAt;
        coarseAt += plan.E ? coarseRow(zs, plan.nK, 0, plan.q) : 0;
        r.coarseIm = coarse.data() + coarseCells + (r.coarseRe - coarse.data());
    }
    return out;
}

// Maps k0 .. k1 - 1 of the zone's list (the first ones of it when k0 is 0) added into its running
// sums at column x, as sumColumn adds them.
void addToColumn(const SumPlan& plan, const ZoneSum& zs, const ZoneRunning& r, int32_t x, size_t k0,
                 size_t k1) {
    const int32_t D = zs.D, q = plan.q;
    const size_t singles = zs.singlesEnd - zs.singlesBegin;
    const bool sampled = plan.E && x % q == 0 && x / q < zs.W1 && x < zs.W - 1;
    for (int32_t m = 0; m < plan.nK; ++m) {
        float* re = r.re->Row(m, x);
        float* im = r.im->Row(m, x);
        if (k0 == 0) {
            std::fill_n(re, D, kFloor);
            std::fill_n(im, D, kFloor);
        }
        const bool coherent = plan.coherent[static_cast<size_t>(m)] != 0;
        for (size_t k = k0; k != k1; ++k) {
            const size_t i = zs.singlesBegin + k;
            const float* cr = plan.maps[i]->MapRealFreq().Row(m, x);
            const float* ci = plan.maps[i]->MapImagFreq().Row(m, x);
            if (coherent) {
                ComplexAddInto(re, im, cr, ci, D);
            } else if (k < singles) {
                WeightedHypotAccumulate(cr, ci, kMagnitudeWeight, re, D);
            } else {
                // By magnitude, the array's own cabinets coherently first.
                const auto [begin, end] = plan.arrays[static_cast<size_t>(plan.arrayOf[i])];
                float* sRe = r.arrayRe->Row(m, x);
                float* sIm = r.arrayIm->Row(m, x);
                if (i == begin) {
                    std::fill_n(sRe, D, 0.0f);
                    std::fill_n(sIm, D, 0.0f);
                }
                ComplexAddInto(sRe, sIm, cr, ci, D);
                if (i + 1 == end) {
                    HypotAccumulate(sRe, sIm, re, D);
                }
            }
        }
        if (sampled) {
            float* kRe = r.coarseRe + coarseRow(zs, m, x, q);
            float* kIm = r.coarseIm + coarseRow(zs, m, x, q);
            if (k0 == 0) {
                std::fill_n(kRe, zs.D1 + 1, 0.0f);
                std::fill_n(kIm, zs.D1 + 1, 0.0f);
            }
            for (size_t k = k0; k != k1; ++k) {
                addCoarse(*plan.maps[zs.singlesBegin + k], m, x, D, q, kRe, kIm);
            }
        }
    }
}

// Adds every zone's maps into its running sums in the order of the plan, each cabinet's once it is
// calculated: waitFor(cabinet) waits for one (false: the summation ends), and the cabinets after it
// that are calculated already join its sweep. False when the summation ends.
// `published` receives each cabinet's count of published passes as its maps were taken.
template <typename WaitFor>
bool addMapsAsTheyCome(const SumPlan& plan, const std::vector<ZoneRunning>& running, const WaitFor& waitFor,
                       std::vector<uint64_t>& published) {
    const ZoneSum& z0 = plan.zones.front();
    const size_t n = z0.mapsEnd - z0.singlesBegin;
    const TCabinet* const* order = plan.cabinets.data() + z0.singlesBegin;
    published.assign(n, 0);
    for (size_t k0 = 0; k0 < n;) {
        if (!waitFor(*order[k0])) {
            return false;
        }
        published[k0] = order[k0]->MapsPublished();
        size_t k1 = k0 + 1;
        while (k1 < n && order[k1]->MapState() == TCalcState::qzaCalculated) {
            published[k1] = order[k1]->MapsPublished();
            ++k1;
        }
        forEveryColumn(plan,
                       [&](size_t z, int32_t x) { addToColumn(plan, plan.zones[z], running[z], x, k0, k1); });
        k0 = k1;
    }
    return true;
}

// Column x of a zone whose running sums hold every map: the magnitudes averaged and turned into levels
// in the zone's level map, and the column's maxima, as sumColumn leaves them.
void finishColumn(const SumPlan& plan, const ZoneSum& zs, const ZoneRunning& r, int32_t x, ColumnScratch& s,
                  float& maxLevel, double& maxCoarse) {
    const int32_t D = zs.D, q = plan.q, nK = plan.nK;
    s.size(D, zs.D1);
    float* acc = s.acc.data();
    std::fill_n(acc, D, kFloor);
    const bool coarseColumn = plan.E && x % q == 0 && x / q < zs.W1;
    const bool sampled = coarseColumn && x < zs.W - 1;
    std::fill_n(s.b.data(), zs.D1, kFloor);
    if (coarseColumn && !sampled) {
        std::fill_n(s.kRe.data(), zs.D1 + 1, 0.0f);
        std::fill_n(s.kIm.data(), zs.D1 + 1, 0.0f);
    }
    for (int32_t m = 0; m < nK; ++m) {
        HypotAccumulate(r.re->Row(m, x), r.im->Row(m, x), acc, D);
        if (sampled) {
            HypotAccumulate(r.coarseRe + coarseRow(zs, m, x, q), r.coarseIm + coarseRow(zs, m, x, q),
                            s.b.data(), zs.D1);
        } else if (coarseColumn) {
            HypotAccumulate(s.kRe.data(), s.kIm.data(), s.b.data(), zs.D1);
        }
    }
    float* re = zs.re->Row(0, x);
    // The sum's imaginary layer keeps the last frequency's sum, as the summation in place leaves it.
    std::copy_n(r.im->Row(nK - 1, x), D, zs.im->Row(0, x));
    columnLevels(zs, s, nK, coarseColumn, re, maxLevel, maxCoarse);
}

void finishEveryColumn(SumPlan& plan, const std::vector<ZoneRunning>& running) {
    plan.columnMaxLevel.assign(static_cast<size_t>(plan.columns), 0.0f);
    plan.columnMaxCoarse.assign(static_cast<size_t>(plan.columns), 0.0);
    forEveryColumn(plan, [&plan, &running](size_t z, int32_t x) {
        const ZoneSum& zs = plan.zones[z];
        const auto c = static_cast<size_t>(zs.firstColumn + x);
        finishColumn(plan, zs, running[z], x, threadScratch(), plan.columnMaxLevel[c],
                     plan.columnMaxCoarse[c]);
    });
}

// A zone that the summation sums (see settledWithoutSum).
bool summedZone(const TMappingZone& zone) {
    return zone.SurfaceType() != TSurfaceType::qzaPicture &&
           zone.MappingSides() != TMappingSides::qzaNoSPLMap && zone.Active() &&
           zone.MapState() != TCalcState::qzaIsSumed;
}

// Per averaged frequency, whether the cabinets' pressures add coherently: always for a single
// cabinet, else in the complex sum below the highest frequency that the map's pixel size resolves.
std::vector<uint8_t> coherentFrequencies(const TAcousticProject& p, int32_t totalCabs) {
    std::vector<uint8_t> coherent;
    for (int32_t m = 0; m < p.NFreqsAverage(); ++m) {
        coherent.push_back(totalCabs == 1 ||
                           (p.IsComplexSum() &&
                            (!p.AvoidPhaseAliasing() || At(p.FreqsAverage(), m) <= p.MaxFreqNoAliasing())));
    }
    return coherent;
}

// The progress bar and status line name the zone being summed (queued: nothing waits for them).
void announceZone(TAcousticProject& p, int32_t zoneId) {
    p.QueueUI([&p, zoneId] {
        if (p.ProgressBar() != nullptr) {
            p.ProgressBar()->SetMax(p.NMappingZones());
            p.ProgressBar()->SetValue(zoneId);
            p.ProgressBar()->SetStyleLookup("progressbarvendrelstyle");
        }
        if (p.StatusLabel() != nullptr) {
            p.StatusLabel()->SetProgressText("Calculating Maps in Zone : " + std::to_string(zoneId));
        }
    });
}

// A zone that takes no part in the sum gets its final state here (a picture or a zone without a map
// is done, an inactive one summed); a zone already summed stays so. True when the zone is not summed.
// An inactive zone (on a hidden layer) counts as summed so that the run can end, but the render computes
// nothing for it: its level layer holds no levels of this render (cells of 0 where it was never summed).
bool settledWithoutSum(TMappingZone& zone) {
    if (zone.SurfaceType() == TSurfaceType::qzaPicture || zone.MappingSides() == TMappingSides::qzaNoSPLMap) {
        zone.StoreMapState(TCalcState::qzaCalculated);
        return true;
    }
    if (!zone.Active()) {
        zone.MapSum()->SetLevelsSummed(false);
        zone.StoreMapState(TCalcState::qzaIsSumed);
        return true;
    }
    return zone.MapState() == TCalcState::qzaIsSumed;
}

// Zone z's share of the pass: its grid and the maps that take part in the order of the sum: loose
// cabinets, clusters, beam-steering arrays (each by itself), then the line arrays (each summed
// coherently first when by magnitude). Every zone lists the same cabinets in the same order.
void planZone(const TAcousticProject& p, int32_t z, SumPlan& plan) {
    TMappingZone& zone = *At(p.MappingZones(), z);
    ZoneSum zs;
    zs.zone = &zone;
    zs.W = zone.WidthPixels();
    zs.D = zone.DepthPixels();
    zs.W1 = zs.W / plan.q;
    zs.D1 = zs.D / plan.q;
    zs.singlesBegin = plan.maps.size();
    const auto take = [&plan, z](const TCabinet& c, int32_t array) {
        plan.maps.push_back(At(c.MapData(), z).get());
        plan.cabinets.push_back(&c);
        plan.arrayOf.push_back(array);
    };
    for (const auto& c : p.Cabinets()) {
        if (c && c->Active()) {
            take(*c, -1);
        }
    }
    const auto addGroup = [&take](const auto& groups) {
        for (const auto& g : groups) {
            if (g->Active()) {
                for (const TCabinet* c : g->CabinetList()) {
                    if (c->Active()) {
                        take(*c, -1);
                    }
                }
            }
        }
    };
    addGroup(p.Clusters());
    addGroup(p.Beams());
    zs.singlesEnd = plan.maps.size();
    zs.arraysBegin = plan.arrays.size();
    for (const auto& arr : p.CabArrays()) {
        if (arr->Active()) {
            const size_t begin = plan.maps.size();
            const auto index = static_cast<int32_t>(plan.arrays.size());
            for (const TCabinet* c : arr->CabinetList()) {
                if (c->Active()) {
                    take(*c, index);
                }
            }
            plan.arrays.emplace_back(begin, plan.maps.size());
        }
    }
    zs.arraysEnd = plan.arrays.size();
    zs.mapsEnd = plan.maps.size();
    zs.firstColumn = plan.columns;
    plan.columns = CheckedAdd(plan.columns, zs.W);
    plan.zones.push_back(zs);
}

// The zone's level map sized to its grid, and the zone marked as being calculated.
void startZoneSum(ZoneSum& zs) {
    TZoneData& sum = *zs.zone->MapSum();
    if (sum.WidthPixels() != zs.W || sum.DepthPixels() != zs.D || sum.MapRealFreq().Empty()) {
        sum.SetZoneLength(std::max(sum.NFreqs(), 1), zs.W, zs.D);
    }
    // Until every column is written the layer holds no levels of the zone as it stands.
    sum.SetLevelsSummed(false);
    zs.re = &sum.MapRealFreq();
    zs.im = &sum.MapImagFreq();
    zs.zone->StoreMapState(TCalcState::qzaCalculating);
}

// The same zones, grids and maps in the same order.
bool samePlan(const SumPlan& a, const SumPlan& b) {
    if (a.zones.size() != b.zones.size() || a.maps != b.maps || a.arrays != b.arrays) {
        return false;
    }
    for (size_t z = 0; z < a.zones.size(); ++z) {
        const ZoneSum &x = a.zones[z], &y = b.zones[z];
        if (x.zone != y.zone || x.W != y.W || x.D != y.D || x.singlesEnd != y.singlesEnd ||
            x.arraysEnd != y.arraysEnd || x.firstColumn != y.firstColumn) {
            return false;
        }
    }
    return true;
}

// Each summed zone's maxima from its columns. By magnitude the energy sum's maximum and the coarse
// coherent estimate are stored for the compensation that follows; otherwise the zone is summed.
void storeZoneMaxima(const SumPlan& plan) {
    for (const ZoneSum& zs : plan.zones) {
        double maxLevel = 0, maxCoarse = 0;
        for (int32_t x = 0; x < zs.W; ++x) {
            const size_t c = static_cast<size_t>(zs.firstColumn + x);
            maxLevel = std::max(maxLevel, static_cast<double>(plan.columnMaxLevel[c]));
            maxCoarse = std::max(maxCoarse, plan.columnMaxCoarse[c]);
        }
        zs.zone->MapSum()->SetLevelsSummed(true);
        if (plan.E) {
            zs.zone->StoreMaxdBEnergySum(maxLevel);
            // A zone narrower than one coarse cell has no coarse maximum: its estimate is the floor level.
            zs.zone->StoreMaxdBSPL(maxCoarse > 0 ? 20 * std::log10(maxCoarse)
                                                 : 20 * std::log10(static_cast<double>(kFloor)));
        } else {
            zs.zone->StoreMaxdBSPL(maxLevel);
            zs.zone->StoreMapState(TCalcState::qzaIsSumed);
        }
    }
}

} // namespace

int32_t RenderQualityDivisor(TRenderQuality q) {
    switch (q) {
    case TRenderQuality::qzaVeryLow:
        return 1;
    case TRenderQuality::qzaLow:
        return 2;
    case TRenderQuality::qzaMedium:
        return 5;
    case TRenderQuality::qzaHigh:
        return 10;
    case TRenderQuality::qzaVeryHigh:
        return 20;
    }
    return 1;
}

// ---- The wait for the cabinets ----

TAcousticProject::TCabinetWait TAcousticProject::waitForCabinet(const TCabinet& Cabinet,
                                                                const char* Message) {
    if (Cabinet.MapState() == TCalcState::qzaCalculated) {
        return TCabinetWait::Ready;
    }
    const double since = PredictionWaitClock();
    const auto start = std::chrono::steady_clock::now();
    const auto giveUp = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(FCabinetMapsWaitLimit.load()));
    // A removal or an edit cancels the summing thread: it stops waiting for cabinets that may go away.
    const TWorkerThread* summing =
        FAllMapsThread != nullptr && FAllMapsThread->IsCurrentThread() ? FAllMapsThread.get() : nullptr;
    // A cabinet that needs its maps when the wait begins may have no pass requested (one skipped with
    // the events off): the user-interface thread, which owns the cabinet and its thread, starts one
    // unless a pass is already on its way. The request carries the cabinet's lifetime token.
    if (Cabinet.MapState() == TCalcState::qzaNeedsCalculate) {
        TCabinet* wanted = const_cast<TCabinet*>(&Cabinet);
        QueueUI([this, wanted, life = Cabinet.LifetimeToken()] {
            if (life.Alive() && wanted->MapState() == TCalcState::qzaNeedsCalculate &&
                !wanted->MapThreadActive()) {
                log(*this, "AcousticProject.SumAllCabinetsInProject3D: cabinet " +
                               std::to_string(wanted->NumberID()) +
                               " needed its maps with no pass running; asked again");
                wanted->ExecuteMapThread(-1);
            }
        });
    }
    TCabinetWait result = TCabinetWait::Ready;
    {
        std::unique_lock lock(signalMutex_);
        // A pass that rendering held computes nothing: its maps come only after rendering is back.
        const auto held = [&] { return !FAllowRendering.load() && Cabinet.PassHeldForRendering(); };
        const bool ended = signal_.wait_until(lock, giveUp, [&] {
            return Cabinet.MapState() == TCalcState::qzaCalculated || FAbortCalculation ||
                   (summing != nullptr && summing->Cancelled()) || held();
        });
        if (!ended) {
            result = TCabinetWait::TimedOut;
        } else if (Cabinet.MapState() == TCalcState::qzaCalculated) {
            result = TCabinetWait::Ready;
        } else if (FAbortCalculation) {
            result = TCabinetWait::Aborted;
        } else if (summing != nullptr && summing->Cancelled()) {
            result = TCabinetWait::Cancelled;
        } else {
            result = TCabinetWait::HeldForRendering;
        }
    }
    ReportPredictionWait(TPredictionWait::CabinetMaps, since, result == TCabinetWait::TimedOut);
    if (result == TCabinetWait::TimedOut) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        log(*this, std::string(Message) + std::to_string(static_cast<int64_t>(seconds)) + " Seg");
    }
    return result;
}

// Every cabinet of the project, active or not, group by group. False when the summation has to end
// (an abort, a cancelled run, a cabinet that never finished).
bool TAcousticProject::waitForCabinetToSum(const TCabinet& Cabinet, const char* Message) {
    if (FAbortCalculation) {
        FAllMapsState = TCalcState::qzaNeedsCalculate;
        return false;
    }
    const TCabinetWait r = waitForCabinet(Cabinet, Message);
    if (r == TCabinetWait::Aborted) {
        FAllMapsState = TCalcState::qzaNeedsCalculate;
    }
    if (r != TCabinetWait::Ready) {
        sumStoppedBy_ = r;
    }
    return r == TCabinetWait::Ready;
}

TAcousticProject::TSumOutcome TAcousticProject::stoppedOutcome() const {
    switch (sumStoppedBy_) {
    case TCabinetWait::HeldForRendering:
        return TSumOutcome::RenderingHeld;
    case TCabinetWait::TimedOut:
        return TSumOutcome::TimedOut;
    default:
        return TSumOutcome::Stopped;
    }
}

bool TAcousticProject::waitForEveryCabinet() {
    log(*this, "SumAllCabinetsInProject3D:  Esperando a tener todas las cabinets calculadas");
    const auto waitAll = [this](const std::vector<TCabinet*>& cabs, const char* message) {
        for (const TCabinet* cab : cabs) {
            if (!waitForCabinetToSum(*cab, message)) {
                return false;
            }
        }
        return true;
    };
    std::vector<TCabinet*> loose;
    for (const auto& c : FCabinets) {
        loose.push_back(c.get());
    }
    if (!waitAll(
            loose,
            "Me he quedado en la Suma de cajas. Esperando a que todas estén calculadas... Wait TIME: ")) {
        return false;
    }
    for (const auto& a : FCabArrays) {
        if (!waitAll(a->CabinetList(), "Me he quedado en la Suma de arrays. Esperando a que todas estén "
                                       "calculadas... Wait TIME: ")) {
            return false;
        }
    }
    for (const auto& a : FClusters) {
        if (!waitAll(a->CabinetList(), "Me he quedado en la Suma de Clusters. Esperando a que todas estén "
                                       "calculadas... Wait TIME: ")) {
            return false;
        }
    }
    for (const auto& a : FBeams) {
        if (!waitAll(a->CabinetList(), "Me he quedado en la Suma de Beams. Esperando a que sus cajas estén "
                                       "calculadas... Wait TIME: ")) {
            return false;
        }
    }
    return true;
}

// ---- The summation ----

void TAcousticProject::SumAllCabinetsInProject3D(int32_t ZoneIndex) {
    (void)sumZones(ZoneIndex);
}

TAcousticProject::TSumOutcome TAcousticProject::sumZones(int32_t ZoneIndex) {
    if (!FEventsEnabled) {
        return TSumOutcome::EventsOff;
    }
    sumStoppedBy_ = TCabinetWait::Ready;
    SumPlan plan;
    plan.q = RenderQualityDivisor(FRenderQuality);
    const int32_t totalCabs = TotalCabinets();
    plan.E = totalCabs != 1 && (FAvoidPhaseAliasing || !FIsComplexSum);
    int32_t first = 0, last = NMappingZones() - 1;
    if (ZoneIndex != -1) {
        (void)At(FMappingZones, ZoneIndex);
        first = last = ZoneIndex;
    }
    FMaxFreqNoAliasing = RoundHalfEven<int32_t>(347.0 / (2 * FPhysicalSpace->PixelToMeters()));
    plan.nK = FNFreqsAverage;
    plan.coherent = coherentFrequencies(*this, totalCabs);

    // The maps are added into the running sums as the cabinets' passes end.
    SumPlan early = plan;
    for (int32_t z = first; z <= last; ++z) {
        if (summedZone(*FMappingZones[static_cast<size_t>(z)])) {
            planZone(*this, z, early);
        }
    }
    const bool running = early.nK > 0 && !early.zones.empty() && !early.maps.empty();
    std::vector<ZoneRunning> sums;
    std::vector<uint64_t> published;
    if (running) {
        sums = runningSumsFor(early, runningSums_, runningCoarse_);
        const TWorkerThread* summing =
            FAllMapsThread != nullptr && FAllMapsThread->IsCurrentThread() ? FAllMapsThread.get() : nullptr;
        const auto waitFor = [this, summing](const TCabinet& cab) {
            return waitForCabinetToSum(cab, "Me he quedado en la Suma de cajas. Esperando a que todas estén "
                                            "calculadas... Wait TIME: ") &&
                   (summing == nullptr || !summing->Cancelled());
        };
        if (!addMapsAsTheyCome(early, sums, waitFor, published)) {
            return stoppedOutcome();
        }
    }
    if (!waitForEveryCabinet()) {
        return stoppedOutcome();
    }

    log(*this, "AcousticProject.SumAllCabinetsInProject3D");
    for (int32_t z = first; z <= last; ++z) {
        TMappingZone& zone = *FMappingZones[static_cast<size_t>(z)];
        announceZone(*this, zone.ZoneIndexID());
        if (!settledWithoutSum(zone)) {
            planZone(*this, z, plan);
        }
    }
    for (ZoneSum& zs : plan.zones) {
        startZoneSum(zs);
    }
    // Maps computed again after they were added (a pass asked for without an edit's pause) are read
    // again by the whole summation.
    const auto unchanged = [&early, &published] {
        const ZoneSum& z0 = early.zones.front();
        for (size_t k = 0; k < published.size(); ++k) {
            if (early.cabinets[z0.singlesBegin + k]->MapsPublished() != published[k]) {
                return false;
            }
        }
        return true;
    };
    if (running && samePlan(early, plan) && unchanged()) {
        finishEveryColumn(plan, sums);
    } else {
        sumEveryColumn(plan);
    }
    storeZoneMaxima(plan);
    if (plan.E) {
        compensateEnergy(first, last);
    }
    return TSumOutcome::Summed;
}

// The energy-summed levels shifted so that the loudest matches the coarse coherent estimate; zones
// summed earlier follow the change of the offset only.
void TAcousticProject::compensateEnergy(int32_t First, int32_t Last) {
    FdBEnergyCompOld = FdBEnergyComp.load();
    double splMax = 0, eMax = 0;
    for (const auto& zone : FMappingZones) {
        splMax = std::max(splMax, zone->MaxdBSPL());
        eMax = std::max(eMax, zone->MaxdBEnergySum());
    }
    FdBEnergyComp = FMaxdBPsychoComp + eMax - splMax;
    // Zones summed earlier outside the range follow the change of the offset too: the offset belongs to
    // every zone, and a zone left on the old one would differ from a render of all zones at once.
    for (int32_t z = 0; z < NMappingZones(); ++z) {
        TMappingZone& zone = *FMappingZones[static_cast<size_t>(z)];
        if ((z < First || z > Last) && zone.MapState() == TCalcState::qzaIsSumed) {
            CompensateEnergySum(z, FdBEnergyComp - FdBEnergyCompOld);
        }
    }
    for (int32_t z = First; z <= Last; ++z) {
        TMappingZone& zone = *FMappingZones[static_cast<size_t>(z)];
        if (zone.MapState() == TCalcState::qzaIsSumed) {
            CompensateEnergySum(z, FdBEnergyComp - FdBEnergyCompOld);
        } else if (zone.Active()) {
            CompensateEnergySum(z, FdBEnergyComp);
            zone.StoreMapState(TCalcState::qzaIsSumed);
        } else {
            zone.StoreMapState(TCalcState::qzaCalculated);
        }
    }
}

void TAcousticProject::SumAllCabinetsNow(int32_t ZoneIndex) {
    const TWorkersPause pause(*this);
    bool ready = true;
    ForEachCabinet([&ready](TCabinet& cab) { ready = ready && cab.MapState() == TCalcState::qzaCalculated; });
    const TSumOutcome outcome = ready ? sumZones(ZoneIndex) : TSumOutcome::Stopped;
    if (outcome == TSumOutcome::Summed) {
        return;
    }
    // Not summed here: the zones are marked for summing and the summing thread is asked (at once, or
    // when the events are back).
    if (outcome == TSumOutcome::EventsOff) {
        sumSkippedForEvents_ = true;
    }
    int32_t first = 0, last = NMappingZones() - 1;
    if (ZoneIndex != -1) {
        (void)At(FMappingZones, ZoneIndex);
        first = last = ZoneIndex;
    }
    for (int32_t z = first; z <= last; ++z) {
        TMappingZone& zone = *FMappingZones[static_cast<size_t>(z)];
        if (zone.MapState() == TCalcState::qzaIsSumed) {
            zone.StoreMapState(TCalcState::qzaNeedsSum);
        }
    }
    FAllMapsState = TCalcState::qzaNeedsCalculate;
    ExecuteAllMapsThread();
}

void TAcousticProject::CompensateEnergySum(int32_t ZoneIndex, double dBComp) {
    int32_t first = 0, last = NMappingZones() - 1;
    if (ZoneIndex != -1) {
        (void)At(FMappingZones, ZoneIndex);
        first = last = ZoneIndex;
    }
    for (int32_t z = first; z <= last; ++z) {
        TMappingZone& zone = *FMappingZones[static_cast<size_t>(z)];
        TZoneData& sum = *zone.MapSum();
        // Cells that hold no levels of the render (an inactive zone's) are left as they are.
        if (sum.MapRealFreq().Empty() || !sum.LevelsSummed()) {
            continue;
        }
        TMapLayers& level = sum.MapRealFreq();
        const int32_t d = sum.DepthPixels();
        parallelColumns(sum.WidthPixels(), 16, [&level, d, dBComp](int32_t begin, int32_t end) {
            for (int32_t x = begin; x != end; ++x) {
                SubtractInDouble(level.Row(0, x), dBComp, d);
            }
        });
    }
}

void TAcousticProject::SumAllCalculatedMaps() {
    if (TotalCabinets() <= 0) {
        for (auto& zone : FMappingZones) {
            zone->ClearMap();
        }
    } else {
        // Marked whatever the events: a zone summed with a source that has gone is not current, also
        // when the source went in a bulk edit.
        for (auto& zone : FMappingZones) {
            zone->StoreMapState(TCalcState::qzaNeedsSum);
        }
        FAllMapsState = TCalcState::qzaNeedsCalculate;
    }
    ExecuteAllMapsThread();
}

double TAcousticProject::GetMaxdBSPL() const {
    double m = 0;
    for (const auto& zone : FMappingZones) {
        m = std::max(m, zone->MaxdBSPL());
    }
    return m;
}

} // namespace vendrel
