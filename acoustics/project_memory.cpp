// The project's memory checks: estimate what the maps need at a pixel size and coarsen the map
// resolution until it fits the memory the system can still give.

#include "acoustics/cabinet.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "platform/core/numeric.h"

namespace vendrel {

namespace {

// One entry per zone, in list order. Sizes stay in metres, so a single list can be priced at
// several pixel sizes without being built again.
std::vector<TZoneMemoryExtent> zoneExtents(const TAcousticProject& project) {
    std::vector<TZoneMemoryExtent> out;
    out.reserve(project.MappingZones().size());
    for (const auto& zone : project.MappingZones()) {
        TZoneMemoryExtent e;
        e.Width = zone->Width();
        e.Depth = zone->Depth();
        e.Picture = zone->SurfaceType() == TSurfaceType::qzaPicture;
        e.NoSPLMap = zone->MappingSides() == TMappingSides::qzaNoSPLMap;
        e.BitmapBytesPerPixel = 4;
        out.push_back(e);
    }
    return out;
}

void refreshFigures(TAcousticProject& p) {
    p.RefreshMemoryFigures();
}

// Zones re-dimensioned for the size now stored; with rescale, models and cabinets follow it first.
void redimension(TAcousticProject& p, bool rescale) {
    if (rescale) {
        p.RescaleObjectsToPixelSize();
    }
    const double s = p.PhysicalSpace()->PixelToMeters();
    for (auto& zone : p.MappingZones()) {
        // The pixel size is metres per pixel, so a larger value is a coarser map: 10 m at 0.25
        // gives 40 pixels, at 0.5 only 20. Exact halves go to the even neighbour, 2.5 to 2 and 3.5
        // to 4.
        const int32_t w = RoundHalfEven<int32_t>(zone->Width() / s);
        const int32_t d = RoundHalfEven<int32_t>(zone->Depth() / s);
        // Compared before SetDimensions is called, while the zone still holds the pixel counts of
        // its previous size.
        const bool unchanged = zone->WidthPixels() == w && zone->DepthPixels() == d;
        zone->SetDimensions(zone->Width(), zone->Depth());
        if (unchanged && p.EventsEnabled()) {
            zone->UpdateMapLength(); // the buffers were released and would stay empty
        }
        zone->RecalcPosBeginPx();
    }
    const int index = RenderQualityIndexOf(s);
    // A negative index means that no render quality matches this pixel size; the quality then
    // stays as it was.
    if (index >= 0) {
        p.SetRenderQuality(static_cast<TRenderQuality>(index));
    }
}

// Holds IsCheckingMemory for the length of a check, whatever way it ends.
struct CheckingMemory {
    TAcousticProject& p;
    // While the flag is set, CalcAverageFreqs and AddMappingZone skip their own memory check, so
    // work done inside a check does not start another one.
    explicit CheckingMemory(TAcousticProject& project) : p(project) { p.SetIsCheckingMemory(true); }
    ~CheckingMemory() { p.SetIsCheckingMemory(false); }
};

} // namespace

// Priced with the averaged frequency count now stored. A caller about to change that count must
// take its figures first, as CalcAverageFreqs does.
double TAcousticProject::CalcMemoryInMapsNCabinets(double PxToMeters, int32_t NCabs) const {
    return BytesToMB(CabinetMapsBytes(zoneExtents(*this), PxToMeters, FNFreqsAverage, NCabs));
}

double TAcousticProject::CalcMemoryInSumMaps(double PxToMeters) const {
    // The zones' sums and bitmaps, and the summation's running sums: a cabinet's maps' worth, another
    // for line arrays summed by magnitude, and the coarse grid's cells.
    const std::vector<TZoneMemoryExtent> zones = zoneExtents(*this);
    const int64_t oneCabinet = CabinetMapsBytes(zones, PxToMeters, FNFreqsAverage, 1);
    // The coarse grid has one cell for q by q pixels. If a cabinet's maps take 64 MB and q is 4,
    // the running sums come to 64 + 4 = 68 MB, or 128 + 4 = 132 MB once the project has a line
    // array.
    const int64_t q = RenderQualityDivisor(FRenderQuality);
    const int64_t running =
        CheckedAdd(CheckedMul<int64_t>(oneCabinet, NCabArrays() > 0 ? 2 : 1), oneCabinet / (q * q));
    return BytesToMB(CheckedAdd(SumMapsBytes(zones, PxToMeters), TotalCabinets() > 0 ? running : int64_t{0}));
}

double TAcousticProject::CalcMemoryInAllMaps(double PxToMeters) const {
    return CalcMemoryInMapsNCabinets(PxToMeters, TotalCabinets()) + CalcMemoryInSumMaps(PxToMeters);
}

double TAcousticProject::CalcMemoryIncrementAllMaps(int64_t PixelsQty) const {
    return BytesToMB(IncrementAllMapsBytes(PixelsQty, FNFreqsAverage, TotalCabinets()));
}

// True means that the maps were released and the pixel size went through the coarsening search.
// False means either that the request fits, with PxToMeters stored, or that events are off, with
// nothing touched.
bool TAcousticProject::CheckMemoryForNCabinets(double PxToMeters, int32_t NCabs) {
    if (!FEventsEnabled) {
        return false;
    }
    const TWorkersPause pause(*this);
    CheckingMemory guard(*this);
    const double existing = CalcMemoryInAllMaps(PxToMeters);
    refreshFigures(*this);
    const double need = CalcMemoryInMapsNCabinets(PxToMeters, NCabs);
    if (MapsFitBudget(need)) {
        FPhysicalSpace->StorePixelToMeters(PxToMeters);
        return false;
    }
    ClearMapsLength();
    ShowLowMemoryMessage();
    const double current = FPhysicalSpace->PixelToMeters();
    // A coarser size also shrinks the maps already there, and that gain is set against the new
    // cabinets' need. With 400 MB existing and the size going from 0.25 to 0.5, r is 0.5, the old
    // maps fall to 100 MB and 300 MB is deducted. The result can be negative.
    const auto needAt = [&](double s) {
        const double r = current / s;
        return CalcMemoryInMapsNCabinets(s, NCabs) - (existing - existing * r * r);
    };
    FPhysicalSpace->StorePixelToMeters(
        CoarsenResolution(PxToMeters, need, needAt, [this] { return MaxMemoryToUse(); }));
    redimension(*this, true);
    return true;
}

bool TAcousticProject::CheckMemoryOnChangeBandWidth(double IniCalcMemory, double IniCalcCabinetsMemory,
                                                    double NFreqsRatio, double PxToMeters) {
    if (!FEventsEnabled) {
        return false;
    }
    const TWorkersPause pause(*this);
    CheckingMemory guard(*this);
    refreshFigures(*this);
    // Only the growth is asked for: 300 MB of cabinet maps going from 20 to 30 frequencies has a
    // ratio of 1.5 and needs 150 MB more. Fewer frequencies give a negative need.
    const double need = IniCalcCabinetsMemory * NFreqsRatio - IniCalcCabinetsMemory;
    if (MapsFitBudget(need)) {
        FPhysicalSpace->StorePixelToMeters(PxToMeters);
        return false;
    }
    ClearMapsLength();
    ShowLowMemoryMessage();
    const double current = FPhysicalSpace->PixelToMeters();
    const auto needAt = [&](double s) {
        const double r = current / s;
        return IniCalcMemory * r * r - IniCalcMemory;
    };
    FPhysicalSpace->StorePixelToMeters(
        CoarsenResolution(PxToMeters, need, needAt, [this] { return MaxMemoryToUse(); }));
    redimension(*this, true);
    // ClearMapsLength left the bitmaps at 0 by 0 and the buffers released. They are sized again
    // here because CalcAverageFreqs skips its own sizing when this check returns true.
    for (int32_t z = 0; z < NMappingZones(); ++z) {
        TMappingZone& zone = *FMappingZones[static_cast<size_t>(z)];
        zone.SetMapBMPSize(zone.WidthPixels(), zone.DepthPixels());
        if (zone.MapSum()) {
            zone.MapSum()->SetZoneLength(zone.MapSum()->NFreqs(), zone.WidthPixels(), zone.DepthPixels());
        }
        SetZoneMapLengthToAllCabs(z);
    }
    return true;
}

bool TAcousticProject::CheckMemoryOnChangeResolution(double IniCalcMemory, double PxToMeters) {
    if (!FEventsEnabled) {
        return false;
    }
    const TWorkersPause pause(*this);
    CheckingMemory guard(*this);
    const double current = FPhysicalSpace->PixelToMeters();
    // Pixel counts grow with the square of the refinement. Going from 0.5 to 0.25 makes r 2, so
    // 100 MB becomes 400 MB and the extra need is 300 MB.
    const auto needAt = [&](double s) {
        const double r = current / s;
        return IniCalcMemory * r * r - IniCalcMemory;
    };
    refreshFigures(*this);
    const double need = needAt(PxToMeters);
    if (MapsFitBudget(need)) {
        FPhysicalSpace->StorePixelToMeters(PxToMeters);
        return false;
    }
    ClearMapsLength();
    ShowLowMemoryMessage();
    FPhysicalSpace->StorePixelToMeters(
        CoarsenResolution(PxToMeters, need, needAt, [this] { return MaxMemoryToUse(); }));
    // Without rescaling: on this path models and cabinets are not brought to the new pixel size
    // here.
    redimension(*this, false);
    return true;
}

bool TAcousticProject::CheckMemoryOnImportZones(double PxToMeters) {
    const TWorkersPause pause(*this);
    CheckingMemory guard(*this);
    // Everything is released first, so the need below is the whole of the maps and not an
    // increment over existing ones. Unlike the other checks, this one runs with events off too.
    ClearMapsLength();
    refreshFigures(*this);
    // The estimate is recomputed at every size tried (never compounded from the previous step).
    const auto needAt = [this](double s) { return CalcMemoryInAllMaps(s); };
    const double need = needAt(PxToMeters);
    bool changed = false;
    if (MapsFitBudget(need)) {
        FPhysicalSpace->StorePixelToMeters(PxToMeters);
    } else {
        ShowLowMemoryMessage();
        FPhysicalSpace->StorePixelToMeters(
            CoarsenResolution(PxToMeters, need, needAt, [this] { return MaxMemoryToUse(); }));
        changed = true;
    }
    // Done whether or not the size was coarsened, and before the zones are dimensioned from the
    // stored pixel size.
    RescaleObjectsToPixelSize();
    for (auto& zone : FMappingZones) {
        zone->SetDimensions(zone->Width(), zone->Depth());
        zone->UpdateMapLength();
        zone->RecalcPosBeginPx();
    }
    if (changed) {
        const int index = RenderQualityIndexOf(FPhysicalSpace->PixelToMeters());
        if (index >= 0) {
            SetRenderQuality(static_cast<TRenderQuality>(index));
        }
    }
    return changed;
}

} // namespace vendrel
