#include "acoustics/zone_data.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "acoustics/mapping_zone.h"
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
// thread may give or take (a map takes its block on the thread that first writes it). A thread of its
// own clears the blocks kept, one after another, so that a map taking a block cleared already has
// nothing to clear.
class KeptBlocks {
public:
    // A kept block for `bytes` (page-rounded): the smallest cleared one that holds them, else the
    // smallest that holds them, its tail beyond them given back, or else the largest, grown by fresh
    // pages (which come cleared). A block being cleared is taken only when no other would do: the taker
    // waits for the cleaner to finish it (no longer than clearing it itself) rather than passing it
    // over, so that a kept block is taken whatever the cleaner's progress. (Preferred to the blocks not
    // yet cleared, it would pace maps written by the hundred to the one cleaner, where their own clearing
    // runs on their own threads.) Null when none is kept. `stale` is set to the bytes at its start that hold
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

// Values by a block's address, in one array (open addressing, linear probing). A node-based map put
// a node of its own beside every block, each on a page of its own among the maps: a project's clear
// spent most of each map's release finding and unlinking those nodes. Emptied, it gives its array back.
template <class Value> class TBlockTable {
public:
    // The value of At, made as Made when there is none; true when it was made.
    std::pair<Value*, bool> Emplace(const void* At, const Value& Made) {
        if ((count_ + 1) * 2 > slots_.size()) {
            rehash(std::max<size_t>(64, slots_.size() * 2));
        }
        size_t i = home(At);
        for (; slots_[i].At != nullptr; i = next(i)) {
            if (slots_[i].At == At) {
                return {&slots_[i].Held, false};
            }
        }
        slots_[i] = {At, Made};
        ++count_;
        return {&slots_[i].Held, true};
    }
    Value* Find(const void* At) {
        const size_t i = indexOf(At);
        return i != kNone ? &slots_[i].Held : nullptr;
    }
    void Erase(const void* At) {
        size_t i = indexOf(At);
        if (i == kNone) {
            return;
        }
        // The entries after it in its run move back where a lookup from their home still reaches them.
        for (size_t j = next(i); slots_[j].At != nullptr; j = next(j)) {
            const size_t h = home(slots_[j].At);
            if (((j - h) & mask()) >= ((j - i) & mask())) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = Slot{};
        if (--count_ == 0) {
            std::vector<Slot>().swap(slots_);
        }
    }
    template <class Visit> void ForEach(Visit&& Each) {
        for (Slot& slot : slots_) {
            if (slot.At != nullptr) {
                Each(slot.At, slot.Held);
            }
        }
    }

private:
    struct Slot {
        const void* At = nullptr;
        Value Held{};
    };
    static constexpr size_t kNone = ~size_t{0};

    size_t mask() const { return slots_.size() - 1; }
    size_t next(size_t i) const { return (i + 1) & mask(); }
    // Fibonacci hashing: the address's bits spread over the index (blocks are aligned alike).
    size_t home(const void* At) const {
        const auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(At));
        return static_cast<size_t>((v * 0x9E3779B97F4A7C15ULL) >> shift_);
    }
    size_t indexOf(const void* At) const {
        if (slots_.empty()) {
            return kNone;
        }
        for (size_t i = home(At);; i = next(i)) {
            if (slots_[i].At == At) {
                return i;
            }
            if (slots_[i].At == nullptr) {
                return kNone;
            }
        }
    }
    void rehash(size_t Size) {
        std::vector<Slot> old(Size);
        old.swap(slots_);
        shift_ = 64;
        for (size_t n = Size; n > 1; n >>= 1) {
            --shift_;
        }
        for (const Slot& slot : old) {
            if (slot.At != nullptr) {
                size_t i = home(slot.At);
                while (slots_[i].At != nullptr) {
                    i = next(i);
                }
                slots_[i] = slot;
            }
        }
    }

    std::vector<Slot> slots_; // a power of two of them, at most half in use
    size_t count_ = 0;
    int shift_ = 64;
};

// The map blocks alive, by address, each with its length and the bytes of its pages that were not in
// memory when last asked (all of them when it came). Their sum, kept as blocks come and go, never falls
// below the truth: a page only enters memory between two walks (without swap space), so a block's count
// from the last walk holds at most what it still lacks.
class HeldBlocks {
public:
    void Add(const void* At, size_t Bytes) {
        const std::lock_guard lock(mutex_);
        const auto [block, added] = blocks_.Emplace(At, Block{Bytes, Bytes});
        if (!added) {
            pending_ -= block->pending;
            *block = Block{Bytes, Bytes};
        }
        pending_ += Bytes;
    }
    void Remove(const void* At) {
        const std::lock_guard lock(mutex_);
        if (const Block* block = blocks_.Find(At)) {
            pending_ -= block->pending;
            blocks_.Erase(At);
        }
    }
    // Maps sized and not yet written: their blocks, not taken, hold no page.
    void Reserve(size_t Bytes) {
        const std::lock_guard lock(mutex_);
        reserved_ += Bytes;
    }
    void Unreserve(size_t Bytes) {
        const std::lock_guard lock(mutex_);
        reserved_ -= Bytes;
    }
    size_t Pending() const {
        const std::lock_guard lock(mutex_);
        return pending_ + reserved_;
    }
    // Walks the blocks' pages and counts those not in memory. Without swap space such a page was
    // never written since it was mapped: the system gives it only when the map is computed, and counts
    // it nowhere before; a block whose pages were all in memory at the last walk keeps them and is not
    // walked again. With swap space a page out of memory may be swapped out: it is counted too (it
    // takes memory again when the map is read), and every block is walked.
    size_t Walk() {
        const size_t page = pageBytes();
        constexpr size_t kPagesAtOnce = size_t{1} << 16;
        struct sysinfo system {};
        const bool every = sysinfo(&system) != 0 || system.totalswap > 0;
        std::vector<unsigned char> in;
        const std::lock_guard lock(mutex_);
        pending_ = 0;
        blocks_.ForEach([&](const void* at, Block& block) {
            if (block.settled && !every) {
                pending_ += block.pending;
                return;
            }
            // The whole pages within the block (a heap block shares its edge pages with others).
            const auto begin = reinterpret_cast<uintptr_t>(at);
            const uintptr_t first = (begin + page - 1) / page * page;
            const uintptr_t end = (begin + block.bytes) / page * page;
            const size_t edges = block.bytes - (end > first ? end - first : 0);
            size_t out = edges;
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
            block.settled = out == edges;
            pending_ += out;
        });
        return pending_ + reserved_;
    }

private:
    struct Block {
        size_t bytes = 0;
        size_t pending = 0;
        bool settled = false; // every whole page of it was in memory at the last walk
    };
    mutable std::mutex mutex_;
    TBlockTable<Block> blocks_;
    size_t pending_ = 0;
    size_t reserved_ = 0;
};

HeldBlocks& heldBlocks() {
    static HeldBlocks* const blocks = new HeldBlocks; // outlives every map freed at exit
    return *blocks;
}

KeptBlocks& keptBlocks() {
    static KeptBlocks* const blocks = new KeptBlocks; // outlives every map freed at exit
    return *blocks;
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

namespace {

// The bytes a block of `cells` cells takes, and whether it is mapped from the system.
std::pair<size_t, bool> blockOf(size_t cells) {
    const size_t bytes = CheckedMul<size_t>(cells, sizeof(float));
    if (bytes >= kMappedBlockBytes && mapsBlocksFromTheSystem()) {
        return {roundToPages(bytes), true};
    }
    return {bytes, false};
}

// Read-only pages as many as the largest map sized needs, all the system's one zero page: a map not
// written since it was sized reads them. A larger map maps a larger region; the earlier ones stay for
// the maps that read them (address space only: no page is ever given).
const float* zeroCells(size_t cells) {
    static std::mutex mutex;
    static std::atomic<const float*> region{nullptr};
    static std::atomic<size_t> regionCells{0};
    if (cells <= regionCells.load(std::memory_order_acquire)) {
        return region.load(std::memory_order_acquire);
    }
    const std::lock_guard lock(mutex);
    const size_t have = regionCells.load(std::memory_order_relaxed);
    if (cells <= have) {
        return region.load(std::memory_order_relaxed);
    }
    const size_t bytes = roundToPages(
        std::max({CheckedMul<size_t>(cells, sizeof(float)), 2 * have * sizeof(float), kClearPieceBytes}));
    void* at = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) {
        throw std::bad_alloc();
    }
    region.store(static_cast<const float*>(at), std::memory_order_release);
    regionCells.store(bytes / sizeof(float), std::memory_order_release);
    return static_cast<const float*>(at);
}

// Maps written first by several threads at once (the summation's running sums, on every core) take
// their block once: the first writer takes it under the map's lock.
std::mutex& takeLock(const void* map) {
    static std::mutex locks[64];
    return locks[(reinterpret_cast<uintptr_t>(map) / alignof(std::max_align_t)) % 64];
}

} // namespace

void TMapLayers::reserve(size_t cells) {
    size_ = cells;
    if (cells == 0) {
        zeros_ = nullptr;
        return;
    }
    zeros_ = zeroCells(cells);
    std::tie(bytes_, mapped_) = blockOf(cells);
    heldBytes += bytes_;
    heldBlocks().Reserve(bytes_);
}

void TMapLayers::dropBlock() {
    cells_.store(nullptr, std::memory_order_release);
    if (block_ != nullptr) {
        heldBlocks().Remove(block_);
        heldBytes -= bytes_;
        if (mapped_) {
            keptBlocks().Give(block_, bytes_);
        } else if (goingBlocks().Active()) {
            goingBlocks().Give(block_, bytes_);
        } else {
            std::free(block_);
        }
    } else if (size_ > 0) {
        heldBlocks().Unreserve(bytes_);
        heldBytes -= bytes_;
    }
    block_ = nullptr;
    bytes_ = 0;
    mapped_ = false;
}

float* TMapLayers::takeCells(bool Clear) {
    const std::lock_guard lock(takeLock(this));
    if (float* const cells = cells_.load(std::memory_order_acquire)) {
        return cells; // another writer took it meanwhile
    }
    size_t stale = size_; // the cells that may hold earlier values
    if (block_ == nullptr) {
        stale = 0;
        const size_t reserved = bytes_;
        void* block = nullptr;
        if (mapped_) {
            size_t staleBytes = 0;
            block = keptBlocks().Take(bytes_, staleBytes);
            stale = std::min(size_, staleBytes / sizeof(float));
            if (block == nullptr) {
                block = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                // Refused (the system's count of mappings reached), the heap gives it below.
                block = block == MAP_FAILED ? nullptr : block;
            }
        }
        if (block == nullptr) {
            block = std::calloc(size_, sizeof(float));
            if (block == nullptr) {
                throw std::bad_alloc();
            }
            bytes_ = size_ * sizeof(float);
            mapped_ = false;
        }
        heldBlocks().Unreserve(reserved);
        heldBytes -= reserved;
        block_ = static_cast<float*>(block);
        heldBytes += bytes_;
        heldBlocks().Add(block_, bytes_);
    }
    if (Clear) {
        std::fill_n(block_, stale, 0.0f);
    }
    cells_.store(block_, std::memory_order_release);
    return block_;
}

void TMapLayers::Resize(int32_t nf, int32_t w, int32_t d) {
    if (nf < 0 || w < 0 || d < 0) {
        throw ERangeError();
    }
    const size_t cells = CheckedMul<size_t>(
        CheckedMul<size_t>(static_cast<size_t>(nf), static_cast<size_t>(w)), static_cast<size_t>(d));
    if (cells == size_ && cells > 0) {
        // The same block, its pages in place, kept for the next write (which clears it).
        cells_.store(nullptr, std::memory_order_release);
    } else {
        // Another size: the old block is given back (a shrink returns memory).
        dropBlock();
        reserve(cells);
    }
    nf_ = nf;
    w_ = w;
    d_ = d;
}

void TMapLayers::ResizeAll(const std::vector<TMapLayers*>& Layers, int32_t nf, int32_t w, int32_t d) {
    for (TMapLayers* layers : Layers) {
        layers->Resize(nf, w, d);
    }
}

TMapLayers::~TMapLayers() {
    dropBlock();
}

TMapLayers::TMapLayers(const TMapLayers& Other) {
    *this = Other;
}

TMapLayers& TMapLayers::operator=(const TMapLayers& Other) {
    if (this != &Other) {
        Resize(Other.nf_, Other.w_, Other.d_);
        if (Other.Written()) {
            // Every cell is written: a block of the right size is kept as it is.
            std::copy(Other.data(), Other.data() + Other.size_, takeCells(false));
        }
    }
    return *this;
}

void TMapLayers::moveFrom(TMapLayers& Other) noexcept {
    nf_ = std::exchange(Other.nf_, 0);
    w_ = std::exchange(Other.w_, 0);
    d_ = std::exchange(Other.d_, 0);
    size_ = std::exchange(Other.size_, 0);
    block_ = std::exchange(Other.block_, nullptr);
    bytes_ = std::exchange(Other.bytes_, 0);
    mapped_ = std::exchange(Other.mapped_, false);
    cells_.store(Other.cells_.exchange(nullptr), std::memory_order_release);
    zeros_ = std::exchange(Other.zeros_, nullptr);
}

TMapLayers::TMapLayers(TMapLayers&& Other) noexcept {
    moveFrom(Other);
}

TMapLayers& TMapLayers::operator=(TMapLayers&& Other) noexcept {
    if (this != &Other) {
        dropBlock();
        moveFrom(Other);
    }
    return *this;
}

void TMapLayers::Release() {
    dropBlock();
    size_ = 0;
    zeros_ = nullptr;
    nf_ = 0;
    w_ = 0;
    d_ = 0;
}

void TMapLayers::Fill(float v) {
    if (size_ == 0) {
        return;
    }
    if (v == 0.0f && !std::signbit(v)) {
        cells_.store(nullptr, std::memory_order_release); // read cleared, cleared by the next write
        return;
    }
    std::fill_n(takeCells(false), size_, v);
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
