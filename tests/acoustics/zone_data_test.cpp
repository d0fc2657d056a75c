#include "acoustics/zone_data.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "model_fixture.h"
#include "platform/core/numeric.h"
#include "platform/core/system_helpers.h"

namespace vendrel {
namespace {

using testing::ModelFixture;

TEST(ZoneData, ZonesWithoutLevelMapGetACalculatedOnePixelBuffer) {
    ModelFixture f;
    f.addZone(10.0f, 10.0f, TSurfaceType::qzaPicture);
    f.addZone(10.0f, 10.0f).SetMappingSides(TMappingSides::qzaNoSPLMap);
    TMappingZone& mapped = f.addZone(10.0f, 10.0f);
    for (int32_t id : {0, 1}) {
        TZoneData data(f.project.get(), 7, 40, 30, id);
        EXPECT_EQ(data.WidthPixels(), 1) << id;
        EXPECT_EQ(data.DepthPixels(), 1) << id;
        EXPECT_EQ(data.MapRealFreq().size(), 7u) << id;
        EXPECT_TRUE(data.ZoneCalculated()) << id;
        EXPECT_EQ(data.ZoneID(), id);
    }
    TZoneData data(f.project.get(), 7, 40, 30, mapped.ZoneIndexID());
    EXPECT_FALSE(data.ZoneCalculated());
    EXPECT_EQ(data.MapImagFreq().size(), 7u * 40u * 30u);
    EXPECT_EQ(data.CalcCounter(), 0);
    EXPECT_THROW(TZoneData(f.project.get(), 1, 1, 1, 3), ERangeError);
}

TEST(ZoneData, ChangingACountClearsTheCellsAndKeepingItKeepsThem) {
    ModelFixture f;
    f.addZone(10.0f, 10.0f);
    TZoneData data(f.project.get(), 2, 3, 4, 0);
    struct Case {
        void (TZoneData::*set)(int32_t);
        int32_t value;
        bool cleared;
    };
    const Case cases[] = {{&TZoneData::SetNFreqs, 2, false},      {&TZoneData::SetWidthPixels, 3, false},
                          {&TZoneData::SetDepthPixels, 4, false}, {&TZoneData::SetNFreqs, 3, true},
                          {&TZoneData::SetWidthPixels, 5, true},  {&TZoneData::SetDepthPixels, 6, true}};
    for (const Case& c : cases) {
        data.MapRealFreq()(1, 2, 3) = 5.0f;
        data.MapImagFreq()(1, 2, 3) = -5.0f;
        (data.*c.set)(c.value);
        EXPECT_EQ(data.MapRealFreq()(1, 2, 3), c.cleared ? 0.0f : 5.0f) << c.value;
        EXPECT_EQ(data.MapImagFreq()(1, 2, 3), c.cleared ? 0.0f : -5.0f) << c.value;
        EXPECT_EQ(data.MapRealFreq().size(),
                  static_cast<size_t>(data.NFreqs()) * data.WidthPixels() * data.DepthPixels());
    }
    EXPECT_THROW(data.MapRealFreq().At(0, data.WidthPixels(), 0), ERangeError);
    EXPECT_THROW(data.MapRealFreq().At(-1, 0, 0), ERangeError);
}

// Page faults of the calling thread so far.
long threadPageFaults() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt + u.ru_majflt;
}

// A block lives across re-sizes to the same number of cells: it is cleared where it stands, and writing
// it again maps no page (a map re-sized at unchanged size costs no fresh memory). Another number of
// cells takes a cleared block. A copy into a block of the right size writes it without a fresh one.
// Small blocks come from the heap, large ones (14 frequencies over 300 x 200 pixels) from the system.
TEST(ZoneData, LayersKeepTheirBlockForTheSameCellCount) {
    struct Shape {
        int32_t nf, w, d;
    };
    struct Case {
        Shape from, to;
        bool sameCount;
    };
    const Case cases[] = {
        {{2, 3, 4}, {2, 3, 4}, true},          {{2, 3, 4}, {3, 2, 4}, true},
        {{2, 3, 4}, {2, 3, 5}, false},         {{14, 300, 200}, {14, 300, 200}, true},
        {{14, 300, 200}, {7, 600, 200}, true}, {{14, 300, 200}, {14, 300, 199}, false},
        {{14, 300, 200}, {2, 3, 4}, false},    {{2, 3, 4}, {14, 300, 200}, false},
    };
    const auto allZero = [](const TMapLayers& l) {
        return std::all_of(l.data(), l.data() + l.size(), [](float v) { return v == 0.0f; });
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.from.nf * c.from.w * c.from.d) + " to " +
                                 std::to_string(c.to.nf * c.to.w * c.to.d) + " cells";
        TMapLayers layers;
        layers.Resize(c.from.nf, c.from.w, c.from.d);
        ASSERT_TRUE(allZero(layers)) << name;
        std::fill_n(layers.data(), layers.size(), 3.5f);
        const float* block = layers.data();
        [[maybe_unused]] const long faults = threadPageFaults();
        layers.Resize(c.to.nf, c.to.w, c.to.d);
        EXPECT_TRUE(allZero(layers)) << name;
        std::fill_n(layers.data(), layers.size(), -1.0f);
        if (c.sameCount) {
            EXPECT_EQ(layers.data(), block) << name;
#if !defined(VENDREL_ADDRESS_SANITIZED)
            // The address checker's allocator decides which of a kept block's pages stay resident.
            EXPECT_LT(threadPageFaults() - faults, 16) << name;
#endif
        }
        EXPECT_EQ(layers.size(), static_cast<size_t>(c.to.nf) * c.to.w * c.to.d) << name;
        EXPECT_EQ(layers.Width(), c.to.w) << name;

        TMapLayers source;
        source.Resize(c.from.nf, c.from.w, c.from.d);
        for (size_t i = 0; i < source.size(); ++i) {
            source.data()[i] = static_cast<float>(i % 1000) - 500.0f;
        }
        const float* target = layers.data();
        layers = source;
        if (c.sameCount) {
            EXPECT_EQ(layers.data(), target) << name;
        }
        EXPECT_TRUE(std::equal(source.data(), source.data() + source.size(), layers.data())) << name;
        EXPECT_EQ(layers.NFreqs(), c.from.nf) << name;
        EXPECT_EQ(layers.Depth(), c.from.d) << name;
        layers.Release();
        EXPECT_TRUE(layers.Empty()) << name;
        EXPECT_EQ(layers.data(), nullptr) << name;
    }
}

// A large block given back is kept (within the limit) for later maps of other sizes: a smaller map
// takes it (trimmed) and a larger one grows it; either finds every cell cleared, and the smaller one
// writes it without a page fault. A lowered limit or a release gives kept blocks back to the system,
// and with no room under the limit nothing is kept.
TEST(ZoneData, GivenBackBlocksServeLaterSizesWithinTheLimit) {
#if defined(VENDREL_ADDRESS_SANITIZED)
    GTEST_SKIP() << "the address checker's heap keeps no map blocks";
#endif
    const auto filled = [](TMapLayers& l, float v) {
        std::fill_n(l.data(), l.size(), v);
        return l.data();
    };
    const auto allZero = [](const TMapLayers& l) {
        return std::all_of(l.data(), l.data() + l.size(), [](float v) { return v == 0.0f; });
    };
    ReleaseKeptMapBlocks();
    SetKeptMapBlocksLimit(size_t{64} << 20);
    TMapLayers first;
    first.Resize(14, 300, 200);
    const float* block = filled(first, 2.5f);
    first.Release();
    EXPECT_GE(KeptMapBlocksBytes(), 14u * 300u * 200u * sizeof(float));

    TMapLayers smaller;
    smaller.Resize(9, 300, 199);
    EXPECT_EQ(smaller.data(), block);
    EXPECT_TRUE(allZero(smaller));
    const long faults = threadPageFaults();
    filled(smaller, -1.0f);
    EXPECT_LT(threadPageFaults() - faults, 16);
    EXPECT_EQ(KeptMapBlocksBytes(), 0u);

    smaller.Release();
    TMapLayers larger;
    larger.Resize(14, 400, 250);
    ASSERT_NE(larger.data(), nullptr); // its first write takes the block
    EXPECT_TRUE(allZero(larger));
    EXPECT_EQ(KeptMapBlocksBytes(), 0u);
    filled(larger, 1.0f);

    TMapLayers other;
    other.Resize(5, 300, 200);
    filled(other, 3.0f);
    larger.Release();
    other.Release();
    const size_t kept = KeptMapBlocksBytes();
    SetKeptMapBlocksLimit(kept - 1); // the oldest goes first
    EXPECT_GT(KeptMapBlocksBytes(), 0u);
    EXPECT_LT(KeptMapBlocksBytes(), kept);
    ReleaseKeptMapBlocks();
    EXPECT_EQ(KeptMapBlocksBytes(), 0u);
    SetKeptMapBlocksLimit(0);
    TMapLayers notKept;
    notKept.Resize(14, 300, 200);
    filled(notKept, 1.0f);
    notKept.Release();
    EXPECT_EQ(KeptMapBlocksBytes(), 0u);
}

// Sizing the maps of many cabinets at once leaves each as its own re-size would: every cell 0, whether
// its block was taken back written by an earlier map (the large one among many), kept at the same size
// with its map in it, or fresh. Written blocks of any size are among them (pieces and a remainder).
TEST(ZoneData, MapsSizedTogetherAreClearedAsEachAlone) {
    const auto filled = [](TMapLayers& l, float v) { std::fill_n(l.data(), l.size(), v); };
    const auto allZero = [](const TMapLayers& l) {
        return std::all_of(l.data(), l.data() + l.size(), [](float v) { return v == 0.0f; });
    };
    ReleaseKeptMapBlocks();
    SetKeptMapBlocksLimit(size_t{256} << 20);
    std::vector<TMapLayers> maps(12);
    for (size_t i = 0; i < maps.size(); ++i) {
        maps[i].Resize(5, 300 + static_cast<int32_t>(i) * 37, 180);
        filled(maps[i], 1.5f + static_cast<float>(i));
    }
    // Half given back written: the maps sized next take them.
    for (size_t i = 0; i < maps.size(); i += 2) {
        maps[i].Release();
    }
    std::vector<TMapLayers> fresh(6);
    std::vector<TMapLayers*> all;
    for (auto& m : fresh) {
        all.push_back(&m);
    }
    for (size_t i = 1; i < maps.size(); i += 2) {
        all.push_back(&maps[i]);
    }
    TMapLayers same;
    same.Resize(5, 400, 250);
    filled(same, -3.0f);
    all.push_back(&same);
    TMapLayers::ResizeAll(all, 5, 400, 250);
    for (const TMapLayers* m : all) {
        EXPECT_EQ(m->size(), 5u * 400u * 250u);
        EXPECT_EQ(m->NFreqs(), 5);
        EXPECT_EQ(m->Width(), 400);
        EXPECT_EQ(m->Depth(), 250);
        EXPECT_TRUE(allZero(*m));
    }
    // A few small ones, cleared on this thread.
    TMapLayers a, b;
    a.Resize(1, 3, 4);
    filled(a, 7.0f);
    TMapLayers::ResizeAll({&a, &b}, 1, 3, 4);
    EXPECT_TRUE(allZero(a));
    EXPECT_TRUE(allZero(b));
    EXPECT_THROW(TMapLayers::ResizeAll({&a}, -1, 3, 4), ERangeError);
    for (TMapLayers* m : all) {
        m->Release();
    }
    ReleaseKeptMapBlocks();
    SetKeptMapBlocksLimit(0);
}

// The maps of a project that went leave nothing resident behind them: a cabinet's map of a large zone at
// a coarse pixel (3 frequencies of 224 x 128 pixels, 336 kB) taken after the maps of the project before
// were given back (and the kept blocks with them, as a clear gives them back) holds no page before it is
// computed, whatever the heap's own threshold for mapping a block (it moves up once the process frees a
// large block of its own, as the window does early). From the heap, a freed map's pages stay with the
// process and the next map is cleared by writing them: every open of a large project added its maps'
// size to the process before any map was computed. The last one is read as zeros all the same.
TEST(ZoneData, AMapTakenAfterTheMapsBeforeItWentHoldsNoPageBeforeItIsComputed) {
#if defined(VENDREL_ADDRESS_SANITIZED)
    GTEST_SKIP() << "the address checker's heap gives every map";
#endif
    {
        std::vector<char> large(size_t{16} << 20);
        std::fill(large.begin(), large.end(), 'x');
        ASSERT_EQ(large.back(), 'x');
    }
    // The bytes of the maps' blocks that are in memory.
    const auto inMemory = [] {
        return static_cast<int64_t>(MapBlocksHeldBytes()) -
               static_cast<int64_t>(MapBlocksNotInMemoryBytes(true));
    };
    SetKeptMapBlocksLimit(size_t{64} << 20);
    std::vector<TMapLayers> project(8);
    for (TMapLayers& map : project) {
        map.Resize(3, 224, 128);
        map.Fill(-1.0f);
    }
    project.clear();
    ReleaseKeptMapBlocks();
    const int64_t before = inMemory();
    std::vector<TMapLayers> next(8);
    for (TMapLayers& map : next) {
        map.Resize(3, 224, 128);
        EXPECT_EQ(inMemory(), before);
    }
    EXPECT_TRUE(std::all_of(next.back().data(), next.back().data() + next.back().size(),
                            [](float v) { return v == 0.0f; }));
    next.clear();
    ReleaseKeptMapBlocks();
}

// The maps of a project being cleared give their pages back to the system, those of the heap too (a
// cabinet's map of a zone at a fine pixel: tens of kilobytes), although the heap keeps their blocks
// (something it holds stands after them): the process's resident size falls by their size once the
// thread that gives them back is done, without the clearing thread trimming the heap itself.
TEST(ZoneData, TheHeapMapsOfAClearedProjectGiveTheirPagesBack) {
#if defined(VENDREL_ADDRESS_SANITIZED)
    GTEST_SKIP() << "the address checker's heap keeps freed blocks for its own checks";
#endif
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread checker's heap keeps freed blocks for its own checks";
#endif
    constexpr int kMaps = 512; // of 64 kB: 32 MB
    std::vector<TMapLayers> project(kMaps);
    for (TMapLayers& map : project) {
        map.Resize(1, 128, 128);
        map.Fill(1.0f);
    }
    std::vector<char> after(size_t{64} << 10, 'x'); // the heap's next block, which stays
    const double held = OwnWorkingSetMB();
    {
        const TMapBlocksGoing going;
        project.clear();
    }
    AwaitMapBlocksGone();
    EXPECT_EQ(MapBlocksGoingBytes(), 0u);
    EXPECT_LT(OwnWorkingSetMB(), held - 24.0);
    EXPECT_EQ(after.back(), 'x');
}

// A new cabinet's map taken from the blocks earlier maps left reads cleared: in a block of its size,
// in a larger one, and in a smaller one grown.
TEST(ZoneData, AMapTakenAloneFromAKeptBlockReadsClearedWhateverTheBlocksSize) {
    SetKeptMapBlocksLimit(size_t{64} << 20);
    const auto cleared = [](const TMapLayers& map) {
        return std::all_of(map.data(), map.data() + map.size(), [](float v) { return v == 0.0f; });
    };
    std::vector<TMapLayers> copies(8);
    for (TMapLayers& map : copies) {
        map.Resize(3, 224, 128);
        map.Fill(-1.0f);
    }
    copies.clear(); // (the copies deleted: their blocks kept where blocks are mapped)
    std::vector<TMapLayers> next(8);
    for (TMapLayers& map : next) {
        map.Resize(3, 224, 128);
        EXPECT_TRUE(cleared(map));
        map.Fill(-1.0f);
    }
    next.clear();
    for (const auto& [w, d] : {std::pair{100, 128}, std::pair{300, 128}, std::pair{224, 128}}) {
        TMapLayers map;
        map.Resize(3, w, d);
        EXPECT_TRUE(cleared(map)) << w << " x " << d;
        map.Fill(-2.0f);
    }
    ReleaseKeptMapBlocks();
    SetKeptMapBlocksLimit(0);
}

// Maps made and freed by the hundred on several threads at once, while the kept blocks are cleared
// behind them: every map taken reads cleared.
TEST(ZoneData, MapsMadeAndFreedOnSeveralThreadsWhileKeptBlocksAreClearedReadCleared) {
    SetKeptMapBlocksLimit(size_t{64} << 20);
    std::atomic<int> dirty{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&dirty, t] {
            for (int i = 0; i < 60; ++i) {
                TMapLayers map;
                map.Resize(3, 200 + 8 * ((i + t) % 5), 128);
                if (!std::all_of(map.data(), map.data() + map.size(), [](float v) { return v == 0.0f; })) {
                    ++dirty;
                }
                map.Fill(-1.0f);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(dirty.load(), 0);
    ReleaseKeptMapBlocks();
    SetKeptMapBlocksLimit(0);
}

TEST(ZoneData, MaxLevelReadsLayerZeroFromZero) {
    ModelFixture f;
    f.addZone(10.0f, 10.0f);
    TZoneData data(f.project.get(), 2, 3, 2, 0);
    EXPECT_EQ(data.MaxdBSPL(), 0.0);
    data.MapRealFreq().Fill(-12.0f);
    EXPECT_EQ(data.MaxdBSPL(), 0.0); // all negative
    data.MapRealFreq()(0, 2, 1) = 97.5f;
    data.MapRealFreq()(1, 0, 0) = 120.0f; // another frequency layer
    EXPECT_DOUBLE_EQ(data.MaxdBSPL(), 97.5);
    data.MapRealFreq().Release();
    EXPECT_EQ(data.MaxdBSPL(), 0.0);
}

} // namespace
} // namespace vendrel
