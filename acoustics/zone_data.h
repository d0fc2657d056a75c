#pragma once
// The complex pressure map of one mapping zone: a real and an imaginary single per averaged
// frequency per pixel. Each cabinet keeps one per zone (its MapData list) and each zone keeps one
// more for the summed and finally the level map (MapSum).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vendrel {

class TAcousticProject;

// Calculation state shared by cabinets, zones, line arrays and the project's summed maps; stored and
// compared by ordinal.
enum class TCalcState : uint8_t {
    qzaNeedsCalculate = 0, // the maps must be computed from scratch
    qzaNeedsSum = 1,       // the sources' maps are valid, the zone must be summed again
    qzaCalculating = 2,    // a worker thread is computing it
    qzaCalculated = 3,     // complete and valid
    qzaIsSumed = 4,        // the zone's summed map is ready
};

// Singles laid out [frequency layer][width pixel][depth pixel], one contiguous block so that the map
// kernel can run along a depth row. A re-size takes no memory: the map reads as cleared and its block
// is taken by the first write (the thread that computes the map takes it, clears it and takes its page
// faults, never the thread that sized it). A re-size to the same number of cells keeps the block it
// holds for that write; one to another number gives it back, and so does a release. Large blocks are
// mapped from the system page by page, and one given back is kept for a later map (see
// SetKeptMapBlocksLimit) or returned to the system at once. A map sized and not yet written counts in
// the figures of map memory as a block held whose pages are not in memory.
//
// Writing cells (the non-const accessors) is for the one thread that computes the map, or threads it
// shares the map with; other threads read through a const map.
class TMapLayers {
public:
    TMapLayers() = default;
    ~TMapLayers();
    TMapLayers(const TMapLayers& Other);
    TMapLayers& operator=(const TMapLayers& Other);
    TMapLayers(TMapLayers&& Other) noexcept;
    TMapLayers& operator=(TMapLayers&& Other) noexcept;

    // Re-sizes to nf x w x d cells, all 0. Raises ERangeError for a negative or overflowing count.
    void Resize(int32_t nf, int32_t w, int32_t d);
    // Resize of every one of Layers (one call for a command that sizes a map per cabinet).
    static void ResizeAll(const std::vector<TMapLayers*>& Layers, int32_t nf, int32_t w, int32_t d);
    // Drops every cell and gives the memory back.
    void Release();
    // Every cell to v; 0 writes nothing (the map reads cleared until written again).
    void Fill(float v);

    bool Empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    int32_t NFreqs() const { return nf_; }
    int32_t Width() const { return w_; }
    int32_t Depth() const { return d_; }
    // The map's cells are in a block of its own: written since it was sized or cleared.
    bool Written() const { return cells_.load(std::memory_order_acquire) != nullptr; }

    // Unchecked access for the inner loops.
    float& operator()(int32_t m, int32_t x, int32_t y) { return writable()[offset(m, x, y)]; }
    float operator()(int32_t m, int32_t x, int32_t y) const { return readable()[offset(m, x, y)]; }
    // Checked access: an index outside the layers raises ERangeError.
    float& At(int32_t m, int32_t x, int32_t y);
    float At(int32_t m, int32_t x, int32_t y) const;
    // The depth run of layer m at width pixel x.
    float* Row(int32_t m, int32_t x) { return writable() + offset(m, x, 0); }
    const float* Row(int32_t m, int32_t x) const { return readable() + offset(m, x, 0); }
    float* data() { return writable(); }
    const float* data() const { return readable(); }

private:
    size_t offset(int32_t m, int32_t x, int32_t y) const {
        return (static_cast<size_t>(m) * static_cast<size_t>(w_) + static_cast<size_t>(x)) *
                   static_cast<size_t>(d_) +
               static_cast<size_t>(y);
    }
    void checkIndex(int32_t m, int32_t x, int32_t y) const;
    float* writable() {
        float* const cells = cells_.load(std::memory_order_acquire);
        return cells != nullptr || size_ == 0 ? cells : takeCells(true);
    }
    const float* readable() const {
        const float* const cells = cells_.load(std::memory_order_acquire);
        return cells != nullptr ? cells : zeros_;
    }
    // The block for the first write since the map was sized: the one held, cleared (unless `Clear` is
    // false: every cell is about to be written), or a cleared one taken.
    float* takeCells(bool Clear);
    // Gives the block held (or the block reserved) back; the cells stay counted.
    void dropBlock();
    // Sizes an empty map for `cells` cells, none taken yet.
    void reserve(size_t cells);
    void moveFrom(TMapLayers& Other) noexcept;

    int32_t nf_ = 0;
    int32_t w_ = 0;
    int32_t d_ = 0;
    size_t size_ = 0;
    // The block held (null while none is taken) and its length in bytes (reserved, while none is
    // taken); `mapped_` tells a block mapped from the system from one of the heap.
    float* block_ = nullptr;
    size_t bytes_ = 0;
    bool mapped_ = false;
    // The cells as read and written: the block once written since the map was sized or cleared, else
    // null and the map reads `zeros_`, pages of the system's zero page that take no memory.
    std::atomic<float*> cells_{nullptr};
    const float* zeros_ = nullptr;
};

// Large blocks that maps give back are kept, their pages in place, for maps of later sizes, up to a
// limit in bytes: the project sets it to its memory budget. A map takes the smallest kept block that
// holds it (its tail given back) or else grows the largest by fresh pages, and clears what the block
// held instead of taking one page fault per page it writes. Blocks beyond a lowered limit, and
// every kept block on release, go back to the system.
void SetKeptMapBlocksLimit(size_t Bytes);
size_t KeptMapBlocksBytes();
void ReleaseKeptMapBlocks();
// The bytes of every map block that maps of the process hold now, maps sized and not yet written
// included (kept blocks not counted).
size_t MapBlocksHeldBytes();
// Of those, the bytes whose pages are not in memory: a map sized but not yet computed holds its block
// without the system having given it (the system's available memory still counts it as free), and
// takes it when computed. With `Walk`, the held blocks' pages are looked at (the exact figure, for a
// check that needs it: without swap space, the blocks whose pages were all in memory at the last walk
// still have them and are not looked at again); without, the figure of the last walk with every block
// come since counted whole, which is never below the truth.
size_t MapBlocksNotInMemoryBytes(bool Walk);

// While one lives (a project being cleared), the map blocks of the heap that go are given to a thread of
// their own, which gives their pages back to the system and frees them; once the last one ends, that
// thread gives the heap's other free pages back too (once). The thread that clears waits for neither:
// the heap's own trim over the maps of a stadium kept the window still for half a second.
class TMapBlocksGoing {
public:
    TMapBlocksGoing();
    ~TMapBlocksGoing();
    TMapBlocksGoing(const TMapBlocksGoing&) = delete;
    TMapBlocksGoing& operator=(const TMapBlocksGoing&) = delete;
};
// The bytes of map blocks given to that thread and not yet given back.
size_t MapBlocksGoingBytes();
// Waits until that thread has given back everything given to it, the heap's trim included.
void AwaitMapBlocksGone();

class TZoneData {
public:
    // NFreqAv layers of WidthPixels x DepthPixels for zone ID of the project; a zone that carries no
    // level map (a picture, or no SPL map) gets a 1 x 1 buffer that counts as calculated. ID outside
    // the project's zone list raises ERangeError.
    TZoneData(TAcousticProject* AcousticProjectOwner, int32_t NFreqAv, int32_t WidthPixels,
              int32_t DepthPixels, int32_t ID);

    void SetZoneLength(int32_t NFreq, int32_t WidthPx, int32_t DepthPx);
    // SetZoneLength of every one of Data, their layers sized together (see TMapLayers::ResizeAll).
    static void SetZoneLengthAll(const std::vector<TZoneData*>& Data, int32_t NFreq, int32_t WidthPx,
                                 int32_t DepthPx);
    void ClearData();

    int32_t NFreqs() const { return FNFreqs; }
    int32_t WidthPixels() const { return FWidthPixels; }
    int32_t DepthPixels() const { return FDepthPixels; }
    void SetNFreqs(int32_t v);
    void SetWidthPixels(int32_t v);
    void SetDepthPixels(int32_t v);

    // Largest value of layer 0, starting from 0; meaningful once layer 0 holds levels in dB.
    double MaxdBSPL() const;

    // The real and imaginary layers; the owning cabinet's map thread writes their cells.
    TMapLayers& MapRealFreq() { return FMapRealFreq; }
    const TMapLayers& MapRealFreq() const { return FMapRealFreq; }
    TMapLayers& MapImagFreq() { return FMapImagFreq; }
    const TMapLayers& MapImagFreq() const { return FMapImagFreq; }
    // The zone's index in the project's list; renumbered when a zone before it is removed.
    int32_t ZoneID() const { return FZoneID; }
    void SetZoneID(int32_t Value) { FZoneID = Value; }
    // Shared with the owning cabinet's map thread: the sources still to add into the buffer, and
    // whether it is complete.
    int32_t CalcCounter() const { return FCalcCounter.load(); }
    void SetCalcCounter(int32_t Value) { FCalcCounter = Value; }
    void RaiseCalcCounter() { ++FCalcCounter; }
    // Lowers the count by one; returns the count left.
    int32_t LowerCalcCounter() { return --FCalcCounter; }
    bool ZoneCalculated() const { return FZoneCalculated.load(); }
    void SetZoneCalculated(bool Value) { FZoneCalculated = Value; }
    // A zone's sum only: layer 0 holds the levels that a summation wrote for the zone. A re-size or a
    // clear leaves cells of 0, which are no levels; a zone that the summation settles without summing it
    // (an inactive one) holds none of its render. Such cells count in no figure.
    bool LevelsSummed() const { return FLevelsSummed.load(); }
    void SetLevelsSummed(bool Value) { FLevelsSummed = Value; }

private:
    TMapLayers FMapRealFreq;
    TMapLayers FMapImagFreq;
    int32_t FZoneID = 0;
    // Shared with the owning cabinet's map thread.
    std::atomic<int32_t> FCalcCounter{0};
    std::atomic<bool> FZoneCalculated{false};
    // Written by the summing thread, read by the user-interface thread once the zone is summed.
    std::atomic<bool> FLevelsSummed{false};
    TAcousticProject* FMyAcousticProject; // not owned
    int32_t FDepthPixels = 0;
    int32_t FWidthPixels = 0;
    double FMaxdBSPL = 0.0;
    int32_t FNFreqs = 0;
};

} // namespace vendrel
