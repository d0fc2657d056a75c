#include "acoustics/zone_data.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "acoustics/mapping_zone.h"
#include "acoustics/parallel_columns.h"
#include "acoustics/project.h"
#include "platform/core/numeric.h"
#include "platform/core/worker_thread.h"

namespace vendrel {

namespace {

// Blocks of at least this size are mapped from the system rather than taken from the heap: the heap
// would clear a re-used block by writing it, and keeps a freed one. A cabinet's map of a large zone at
// a coarse pixel (a few hundred kilobytes) is such a block: from the heap, the maps of a project that
// went were kept by the heap, and the next project's maps, cleared there, became resident before any
// was computed, so that every open of a large project added its maps' size to the process. The size is
// the C library's own first threshold for mapping a block (a page rounded up costs at most 3 %).
constexpr size_t kMappedBlockBytes = size_t{128} << 10;
// Blocks are cleared by the pool's threads in pieces of this size.
constexpr size_t kClearPieceBytes = size_t{1} << 20;

// The sanitizers this build runs under, as the compilers tell them (GCC by macros, clang by features).
enum class TSanitizer { None, Address, Thread };

constexpr TSanitizer sanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return TSanitizer::Address;
#elif defined(__SANITIZE_THREAD__)
    return TSanitizer::Thread;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
    return TSanitizer::Address;
#elif __has_feature(thread_sanitizer)
    return TSanitizer::Thread;
#else
    return TSanitizer::None;
#endif
#else
    return TSanitizer::None;
#endif
}

// Heap blocks carry the address or memory checker's guards: under either, maps are never mapped from
// the system.
bool mapsBlocksFromTheSystem() {
    return sanitizer() != TSanitizer::Address;
}

// The thread checker does not follow mremap: the pages of a block moved by it keep the checker's record
// of their earlier writes at their old place, and a block mapped there later is taken for a race. There,
// a kept block too small is given back and a fresh one mapped instead of growing it.
bool growsBlocksInPlace() {
    return sanitizer() != TSanitizer::Thread;
}

size_t pageBytes() {
    static const size_t page = [] {
        const long p = sysconf(_SC_PAGESIZE);
        return p > 0 ? static_cast<size_t>(p) : size_t{4096};
    }();
    return page;
}

size_t roundToPages(size_t bytes) {
    const size_t page = pageBytes();
    return CheckedAdd<size_t>(bytes, page - 1) / page * page;
}

// Mapped blocks given back by maps that went or changed size, kept with their pages in place up to
// a limit so that a map of a later size takes them instead of one page fault per page written. Any
// thread may give or take (the summing thread sizes the zones' sums). A thread of its own clears the
// blocks kept, one after another, so that a map taking a block cleared already has nothing to clear
// (hundreds of copies made after hundreds of cabinets went would otherwise clear their blocks on the
// thread that makes them).
class KeptBlocks {
public:
    // A kept block for `bytes` (page-rounded): the smallest cleared one that holds them, else the
    // smallest that holds them, its tail beyond them given back, or else the largest, grown by fresh
    // pages (which come cleared). A block being cleared is taken only when no other would do: the taker
    // waits for the cleaner to finish it (no longer than clearing it itself) rather than passing it
    // over, so that a kept block is taken whatever the cleaner's progress. (Preferred to the blocks not
    // yet cleared, it would pace maps sized by the hundred to the one cleaner, where their own clearing
    // runs on every core.) Null when none is kept. `stale` is set to the bytes at its start that hold
    // earlier cells.
    void* Take(size_t bytes, size_t& stale) {
        Block taken;
        {
            std::unique_lock lock(mutex_);
            for (;;) {
                // Cleared first, then to be cleared, then being cleared.
                const auto rank = [](auto it) { return it->clean ? 0 : it->busy ? 2 : 1; };
                auto best = blocks_.end();
                for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
                    if (it->length >= bytes && (best == blocks_.end() || rank(it) < rank(best) ||
                                                (rank(it) == rank(best) && it->length < best->length))) {
                        best = it;
                    }
                }
                if (best == blocks_.end()) {
                    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
                        if (best == blocks_.end() || (best->busy && !it->busy) ||
                            (best->busy == it->busy && it->length > best->length)) {
                            best = it;
                        }
                    }
                }
                if (best == blocks_.end()) {
                    return nullptr;
                }
                if (best->busy) {
                    cleaned_.wait(lock); // then choose again: other threads may have taken or given
                    continue;
                }
                taken = *best;
                kept_ -= taken.length;
                blocks_.erase(best);
                break;
            }
        }
        if (taken.length >= bytes) {
            if (taken.length > bytes) {
                munmap(static_cast<char*>(taken.at) + bytes, taken.length - bytes);
            }
            stale = taken.clean ? 0 : bytes;
            return taken.at;
        }
        if (!growsBlocksInPlace()) {
            munmap(taken.at, taken.length);
            void* fresh = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            stale = 0;
            return fresh == MAP_FAILED ? nullptr : fresh;
        }
        void* grown = mremap(taken.at, taken.length, bytes, MREMAP_MAYMOVE);
        if (grown == MAP_FAILED) {
            munmap(taken.at, taken.length);
            return nullptr;
        }
        stale = taken.clean ? 0 : taken.length;
        return grown;
    }
    // Keeps the block while the limit allows, else gives it back to the system.
    void Give(void* block, size_t bytes) {
        {
            const std::lock_guard lock(mutex_);
            if (kept_ + bytes <= limit_) {
                blocks_.push_back({block, bytes});
                kept_ += bytes;
                if (!cleaning_) {
                    cleaning_ = true;
                    startCleaner();
                }
                return;
            }
        }
        munmap(block, bytes);
    }
    // The limit; blocks beyond it are given back at once (0 gives every block back).
    void SetLimit(size_t bytes) {
        std::vector<Block> out;
        {
            const std::lock_guard lock(mutex_);
            limit_ = bytes;
            while (kept_ > limit_) {
                out.push_back(blocks_.front());
                kept_ -= blocks_.front().length;
                blocks_.erase(blocks_.begin());
            }
        }
        unmap(out);
    }
    void GiveAllBack() {
        std::vector<Block> out;
        {
            const std::lock_guard lock(mutex_);
            out.swap(blocks_);
            kept_ = 0;
        }
        unmap(out);
    }
    size_t Kept() const {
        const std::lock_guard lock(mutex_);
        return kept_;
    }

private:
    struct Block {
        void* at = nullptr;
        size_t length = 0;
        bool clean = false; // its cells are cleared
        bool busy = false;  // being cleared: the cleaner gives it back (or frees it, when given back
                            // to the system meanwhile)
    };

    // Blocks taken out while being cleared are freed by the cleaner once it is done with them.
    static void unmap(const std::vector<Block>& Blocks) {
        for (const Block& b : Blocks) {
            if (!b.busy) {
                munmap(b.at, b.length);
            }
        }
    }

    // Clears the pages of a block that are in memory. Without swap space a page out of memory was
    // never written (or was given back): it reads as zero, and writing it would bring it in (a block
    // of a map never computed would take its whole size for nothing).
    static void clearHeldPages(void* At, size_t Length) {
        struct sysinfo system {};
        const size_t page = pageBytes();
        std::vector<unsigned char> in(Length / page);
        if (sysinfo(&system) != 0 || system.totalswap > 0 || mincore(At, Length, in.data()) != 0) {
            std::memset(At, 0, Length);
            return;
        }
        for (size_t i = 0; i < in.size();) {
            if ((in[i] & 1) == 0) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < in.size() && (in[end] & 1) != 0) {
                ++end;
            }
            std::memset(static_cast<char*>(At) + i * page, 0, (end - i) * page);
            i = end;
        }
    }

    // Runs until no kept block is left to clear (a later block given starts it again). The summing
    // thread, a lowered pass, starts it as often as the user-interface thread does, and a taker on
    // either may wait for it: it runs at the normal priority under a name of its own.
    void startCleaner() {
        if (!StartHelperThread("MapBlockClean", [this] { clean(); })) {
            cleaning_ = false; // no thread to be had: maps taking blocks clear them themselves
        }
    }

    void clean() {
        std::unique_lock lock(mutex_);
        for (;;) {
            const auto dirty = std::find_if(blocks_.begin(), blocks_.end(),
                                            [](const Block& b) { return !b.clean && !b.busy; });
            if (dirty == blocks_.end()) {
                cleaning_ = false;
                return;
            }
            dirty->busy = true;
            const Block block = *dirty;
            lock.unlock();
            clearHeldPages(block.at, block.length);
            lock.lock();
            const auto it = std::find_if(blocks_.begin(), blocks_.end(),
                                         [&block](const Block& b) { return b.at == block.at && b.busy; });
            if (it != blocks_.end()) {
                it->busy = false;
                it->clean = true;
            } else {
                // Taken out meanwhile to be given back to the system.
                lock.unlock();
                munmap(block.at, block.length);
                lock.lock();
            }
            cleaned_.notify_all(); // a taker waiting for it chooses again
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable cleaned_; // a block being cleared was cleared
    std::vector<Block> blocks_;       // oldest first
    size_t kept_ = 0;
    size_t limit_ = 0;
    bool cleaning_ = false; // the cleaner runs
};

// Heap blocks of maps that went while a project is cleared (TMapBlocksGoing): a thread of its own gives
// the whole pages within each back to the system before freeing it, then, once asked, trims the heap.
// The heap's trim alone would give the same pages back, but on the thread that asks, holding the heap
// meanwhile.
class GoingBlocks {
public:
    void Give(void* At, size_t Bytes) {
        {
            const std::lock_guard lock(mutex_);
            going_.push_back({At, Bytes});
            bytes_ += Bytes;
            if (running_) {
                return;
            }
            running_ = true;
        }
        start();
    }
    void TrimWhenGone() {
        {
            const std::lock_guard lock(mutex_);
            trimDue_ = true;
            if (running_) {
                return;
            }
            running_ = true;
        }
        start();
    }
    void Begin() { ++scopes_; }
    // The last scope's end asks for the trim.
    bool End() { return --scopes_ == 0; }
    bool Active() const { return scopes_ > 0; }
    size_t Bytes() const {
        const std::lock_guard lock(mutex_);
        return bytes_;
    }
    void Await() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return !running_; });
    }

private:
    struct Block {
        void* at;
        size_t bytes;
    };

    void start() {
        if (!StartHelperThread("MapBlockGive", [this] { run(); })) {
            run(); // no thread to be had: given back here
        }
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!going_.empty()) {
                const std::vector<Block> blocks = std::exchange(going_, {});
                lock.unlock();
                for (const Block& b : blocks) {
                    givePages(b.at, b.bytes);
                    std::free(b.at);
                }
                lock.lock();
                for (const Block& b : blocks) {
                    bytes_ -= b.bytes;
                }
            } else if (trimDue_) {
                trimDue_ = false;
                lock.unlock();
                malloc_trim(0);
                lock.lock();
            } else {
                running_ = false;
                done_.notify_all();
                return;
            }
        }
    }

    // The whole pages within the block (the heap's own words at its start and after its end stay).
    static void givePages(void* At, size_t Bytes) {
        if (sanitizer() == TSanitizer::Address) {
            return; // the checker's heap decides what becomes of a freed block's pages
        }
        const size_t page = pageBytes();
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(At) + page - 1) / page * page;
        const uintptr_t end = (reinterpret_cast<uintptr_t>(At) + Bytes) / page * page;
        if (end > begin) {
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::vector<Block> going_;
    size_t bytes_ = 0;
    bool trimDue_ = false;
    bool running_ = false;
    std::atomic<int> scopes_{0};
};

GoingBlocks& goingBlocks() {
    static GoingBlocks* const blocks = new GoingBlocks; // outlives every map freed at exit
    return *blocks;
}

// The bytes of the map blocks alive.
std::atomic<size_t> heldBytes{0};

// The map blocks alive, by address, each with its length and the bytes of its pages that were not in
// memory when last asked (all of them when it came). Their sum, kept as blocks come and go, never falls
// below the truth: a page only enters memory between two walks (without swap space), so a block's count
// from the last walk holds at most what it still lacks.
class HeldBlocks {
public:
    void Add(const void* At, size_t Bytes) {
        const std::lock_guard lock(mutex_);
        const auto [it, added] = blocks_.try_emplace(At, Block{Bytes, Bytes});
        if (!added) {
            pending_ -= it->second.pending;
            it->second = Block{Bytes, Bytes};
        }
        pending_ += Bytes;
    }
    void Remove(const void* At) {
        const std::lock_guard lock(mutex_);
        const auto it = blocks_.find(At);
        if (it != blocks_.end()) {
            pending_ -= it->second.pending;
            blocks_.erase(it);
        }
    }
    size_t Pending() const {
        const std::lock_guard lock(mutex_);
        return pending_;
    }
    // Walks every block's pages and counts those not in memory. Without swap space such a page was
    // never written since it was mapped: the system gives it only when the map is computed, and counts
    // it nowhere before. With swap space a page out of memory may be swapped out: it is counted too (it
    // takes memory again when the map is read).
    size_t Walk() {
        const size_t page = pageBytes();
        constexpr size_t kPagesAtOnce = size_t{1} << 16;
        std::vector<unsigned char> in;
        const std::lock_guard lock(mutex_);
        pending_ = 0;
        for (auto& [at, block] : blocks_) {
            // The whole pages within the block (a heap block shares its edge pages with others).
            const auto begin = reinterpret_cast<uintptr_t>(at);
            const uintptr_t first = (begin + page - 1) / page * page;
            const uintptr_t end = (begin + block.bytes) / page * page;
            size_t out = block.bytes - (end > first ? end - first : 0);
            for (uintptr_t from = first; from < end;) {
                const size_t pages = std::min(kPagesAtOnce, (end - from) / page);
                in.resize(pages);
                if (mincore(reinterpret_cast<void*>(from), pages * page, in.data()) != 0) {
                    out += pages * page; // unknown: counted as still to be given
                } else {
                    out += static_cast<size_t>(std::count_if(in.begin(), in.end(),
                                                             [](unsigned char c) { return (c & 1) == 0; })) *
                           page;
                }
                from += pages * page;
            }
            block.pending = out;
            pending_ += out;
        }
        return pending_;
    }

private:
    struct Block {
        size_t bytes = 0;
        size_t pending = 0;
    };
    mutable std::mutex mutex_;
    std::unordered_map<const void*, Block> blocks_;
    size_t pending_ = 0;
};

HeldBlocks& heldBlocks() {
    static HeldBlocks* const blocks = new HeldBlocks; // outlives every map freed at exit
    return *blocks;
}

KeptBlocks& keptBlocks() {
    static KeptBlocks* const blocks = new KeptBlocks; // outlives every map freed at exit
    return *blocks;
}

// Clears n floats: pieces of a large block on the pool's threads, which write its pages at once.
void clearCells(float* cells, size_t n) {
    constexpr size_t piece = kClearPieceBytes / sizeof(float);
    if (n <= 2 * piece) {
        std::fill_n(cells, n, 0.0f);
        return;
    }
    const auto pieces = static_cast<int32_t>((n + piece - 1) / piece);
    parallelColumns(pieces, 1, [cells, n](int32_t begin, int32_t end) {
        const size_t from = static_cast<size_t>(begin) * piece;
        const size_t to = std::min(n, static_cast<size_t>(end) * piece);
        std::fill(cells + from, cells + to, 0.0f);
    });
}

} // namespace

void SetKeptMapBlocksLimit(size_t Bytes) {
    keptBlocks().SetLimit(Bytes);
}

size_t KeptMapBlocksBytes() {
    return keptBlocks().Kept();
}

void ReleaseKeptMapBlocks() {
    keptBlocks().GiveAllBack();
}

size_t MapBlocksHeldBytes() {
    return heldBytes.load();
}

TMapBlocksGoing::TMapBlocksGoing() {
    goingBlocks().Begin();
}

TMapBlocksGoing::~TMapBlocksGoing() {
    if (goingBlocks().End()) {
        goingBlocks().TrimWhenGone();
    }
}

size_t MapBlocksGoingBytes() {
    return goingBlocks().Bytes();
}

void AwaitMapBlocksGone() {
    goingBlocks().Await();
}

size_t MapBlocksNotInMemoryBytes(bool Walk) {
    return Walk ? heldBlocks().Walk() : heldBlocks().Pending();
}

void TMapLayers::FreeCells::operator()(float* p) const {
    heldBlocks().Remove(p);
    heldBytes -= bytes;
    if (mapped) {
        keptBlocks().Give(p, bytes);
    } else if (goingBlocks().Active()) {
        goingBlocks().Give(p, bytes);
    } else {
        std::free(p);
    }
}

void TMapLayers::takeClearedBlock(size_t cells, std::vector<Stale>* Uncleared) {
    cells_.reset();
    size_ = 0;
    if (cells == 0) {
        return;
    }
    const size_t bytes = CheckedMul<size_t>(cells, sizeof(float));
    if (bytes >= kMappedBlockBytes && mapsBlocksFromTheSystem()) {
        const size_t length = roundToPages(bytes);
        size_t stale = 0;
        if (void* kept = keptBlocks().Take(length, stale)) {
            // Its pages are in place: the cells they held are cleared here, on every core, instead of
            // the pages being faulted in one by one.
            cells_ = std::unique_ptr<float, FreeCells>(static_cast<float*>(kept), FreeCells{length, true});
            const size_t held = std::min(cells, stale / sizeof(float));
            if (Uncleared != nullptr) {
                Uncleared->push_back({cells_.get(), held});
            } else {
                clearCells(cells_.get(), held);
            }
        } else {
            void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block != MAP_FAILED) {
                cells_ =
                    std::unique_ptr<float, FreeCells>(static_cast<float*>(block), FreeCells{length, true});
            }
            // Refused (the system's count of mappings reached), the heap gives it below.
        }
    }
    if (!cells_) {
        auto* block = static_cast<float*>(std::calloc(cells, sizeof(float)));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        cells_ = std::unique_ptr<float, FreeCells>(block, FreeCells{bytes, false});
    }
    heldBytes += cells_.get_deleter().bytes;
    size_ = cells;
    heldBlocks().Add(cells_.get(), cells_.get_deleter().bytes);
}

void TMapLayers::Resize(int32_t nf, int32_t w, int32_t d) {
    if (nf < 0 || w < 0 || d < 0) {
        throw ERangeError();
    }
    const size_t cells = CheckedMul<size_t>(
        CheckedMul<size_t>(static_cast<size_t>(nf), static_cast<size_t>(w)), static_cast<size_t>(d));
    if (cells == size_ && cells > 0) {
        // The same block, its pages already in place: cleared where it stands.
        std::fill_n(cells_.get(), size_, 0.0f);
    } else {
        // Another size: the old block is given back (a shrink returns memory) and a cleared one taken.
        takeClearedBlock(cells);
    }
    nf_ = nf;
    w_ = w;
    d_ = d;
}

void TMapLayers::clearStale(const std::vector<Stale>& Cells) {
    constexpr size_t piece = kClearPieceBytes / sizeof(float);
    std::vector<Stale> pieces;
    size_t total = 0;
    for (const Stale& c : Cells) {
        for (size_t from = 0; from < c.n; from += piece) {
            pieces.push_back({c.cells + from, std::min(piece, c.n - from)});
        }
        total += c.n;
    }
    if (total <= 2 * piece) {
        for (const Stale& p : pieces) {
            std::fill_n(p.cells, p.n, 0.0f);
        }
        return;
    }
    parallelColumns(static_cast<int32_t>(pieces.size()), 1, [&pieces](int32_t begin, int32_t end) {
        for (int32_t i = begin; i < end; ++i) {
            const Stale& p = pieces[static_cast<size_t>(i)];
            std::fill_n(p.cells, p.n, 0.0f);
        }
    });
}

void TMapLayers::ResizeAll(const std::vector<TMapLayers*>& Layers, int32_t nf, int32_t w, int32_t d) {
    if (nf < 0 || w < 0 || d < 0) {
        throw ERangeError();
    }
    const size_t cells = CheckedMul<size_t>(
        CheckedMul<size_t>(static_cast<size_t>(nf), static_cast<size_t>(w)), static_cast<size_t>(d));
    std::vector<Stale> stale;
    try {
        for (TMapLayers* layers : Layers) {
            if (cells == layers->size_ && cells > 0) {
                stale.push_back({layers->cells_.get(), layers->size_});
            } else {
                layers->takeClearedBlock(cells, &stale);
            }
            layers->nf_ = nf;
            layers->w_ = w;
            layers->d_ = d;
        }
    } catch (...) {
        // What was taken before the failure holds cleared cells all the same.
        clearStale(stale);
        throw;
    }
    clearStale(stale);
}

TMapLayers::TMapLayers(const TMapLayers& Other) {
    *this = Other;
}

TMapLayers& TMapLayers::operator=(const TMapLayers& Other) {
    if (this != &Other) {
        // Every cell is written: a block of the right size is kept as it is.
        if (Other.size_ != size_) {
            takeClearedBlock(Other.size_);
        }
        nf_ = Other.nf_;
        w_ = Other.w_;
        d_ = Other.d_;
        std::copy(Other.data(), Other.data() + Other.size_, data());
    }
    return *this;
}

void TMapLayers::Release() {
    cells_.reset();
    size_ = 0;
    nf_ = 0;
    w_ = 0;
    d_ = 0;
}

void TMapLayers::Fill(float v) {
    std::fill(cells_.get(), cells_.get() + size_, v);
}

void TMapLayers::checkIndex(int32_t m, int32_t x, int32_t y) const {
    if (m < 0 || m >= nf_ || x < 0 || x >= w_ || y < 0 || y >= d_) {
        throw ERangeError();
    }
}

float& TMapLayers::At(int32_t m, int32_t x, int32_t y) {
    checkIndex(m, x, y);
    return (*this)(m, x, y);
}

float TMapLayers::At(int32_t m, int32_t x, int32_t y) const {
    checkIndex(m, x, y);
    return (*this)(m, x, y);
}

TZoneData::TZoneData(TAcousticProject* AcousticProjectOwner, int32_t NFreqAv, int32_t WidthPixels,
                     int32_t DepthPixels, int32_t ID)
    : FMyAcousticProject(AcousticProjectOwner), FDepthPixels(DepthPixels), FWidthPixels(WidthPixels),
      FNFreqs(NFreqAv) {
    const TMappingZone& zone = *At(AcousticProjectOwner->MappingZones(), ID);
    if (!zone.HasLevelMap()) {
        FWidthPixels = 1;
        FDepthPixels = 1;
        FZoneCalculated = true;
    }
    SetZoneLength(FNFreqs, FWidthPixels, FDepthPixels);
    FZoneID = ID;
}

void TZoneData::SetZoneLength(int32_t NFreq, int32_t WidthPx, int32_t DepthPx) {
    FNFreqs = NFreq;
    FWidthPixels = WidthPx;
    FDepthPixels = DepthPx;
    FLevelsSummed = false;
    // Fresh layers are cleared already.
    FMapRealFreq.Resize(NFreq, WidthPx, DepthPx);
    FMapImagFreq.Resize(NFreq, WidthPx, DepthPx);
}

void TZoneData::SetZoneLengthAll(const std::vector<TZoneData*>& Data, int32_t NFreq, int32_t WidthPx,
                                 int32_t DepthPx) {
    std::vector<TMapLayers*> layers;
    layers.reserve(2 * Data.size());
    for (TZoneData* data : Data) {
        data->FNFreqs = NFreq;
        data->FWidthPixels = WidthPx;
        data->FDepthPixels = DepthPx;
        data->FLevelsSummed = false;
        layers.push_back(&data->FMapRealFreq);
        layers.push_back(&data->FMapImagFreq);
    }
    TMapLayers::ResizeAll(layers, NFreq, WidthPx, DepthPx);
}

void TZoneData::ClearData() {
    FLevelsSummed = false;
    if (FMapRealFreq.Empty() || FMapImagFreq.Empty()) {
        return;
    }
    FMapRealFreq.Fill(0.0f);
    FMapImagFreq.Fill(0.0f);
}

void TZoneData::SetNFreqs(int32_t v) {
    if (v != FNFreqs) {
        SetZoneLength(v, FWidthPixels, FDepthPixels);
    }
}

void TZoneData::SetWidthPixels(int32_t v) {
    if (v != FWidthPixels) {
        SetZoneLength(FNFreqs, v, FDepthPixels);
    }
}

void TZoneData::SetDepthPixels(int32_t v) {
    if (v != FDepthPixels) {
        SetZoneLength(FNFreqs, FWidthPixels, v);
    }
}

double TZoneData::MaxdBSPL() const {
    double result = 0.0;
    if (FMapRealFreq.NFreqs() == 0) {
        return result;
    }
    for (int32_t y = 0; y < FMapRealFreq.Depth(); ++y) {
        for (int32_t x = 0; x < FMapRealFreq.Width(); ++x) {
            result = std::max(result, static_cast<double>(FMapRealFreq(0, x, y)));
        }
    }
    return result;
}

} // namespace vendrel
