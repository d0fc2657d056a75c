#include "acoustics/zone_data.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "acoustics/mapping_zone.h"
#include "acoustics/project.h"
#include "platform/core/numeric.h"

namespace vendrel {

namespace {

// Blocks of at least this size are mapped from the system rather than taken from the heap: the heap
// would clear a re-used block by writing it, and may keep a freed one.
constexpr size_t kMappedBlockBytes = size_t{1} << 20;

bool mapsBlocksFromTheSystem() {
#if defined(__SANITIZE_ADDRESS__)
    return false; // heap blocks carry the address checker's guards
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

} // namespace

void TMapLayers::FreeCells::operator()(float* p) const {
    if (mappedBytes > 0) {
        munmap(p, mappedBytes);
    } else {
        std::free(p);
    }
}

void TMapLayers::takeClearedBlock(size_t cells) {
    cells_.reset();
    size_ = 0;
    if (cells == 0) {
        return;
    }
    const size_t bytes = CheckedMul<size_t>(cells, sizeof(float));
    if (bytes >= kMappedBlockBytes && mapsBlocksFromTheSystem()) {
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) {
            throw std::bad_alloc();
        }
        cells_ = std::unique_ptr<float, FreeCells>(static_cast<float*>(block), FreeCells{bytes});
    } else {
        auto* block = static_cast<float*>(std::calloc(cells, sizeof(float)));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        cells_ = std::unique_ptr<float, FreeCells>(block, FreeCells{0});
    }
    size_ = cells;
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
    // Fresh layers are cleared already.
    FMapRealFreq.Resize(NFreq, WidthPx, DepthPx);
    FMapImagFreq.Resize(NFreq, WidthPx, DepthPx);
}

void TZoneData::ClearData() {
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
