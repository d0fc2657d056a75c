/*
 * Holds one surface of the venue together with its level map: position, size and rotation in
 * metres, the map's pixel grid, its bitmap and summed levels, and the textures drawn on it. A
 * geometry setter pauses the project's workers, updates the figures derived from the new value,
 * marks the cabinets' results for the zone as stale and then asks for new maps through
 * SetMapState. Each cabinet keeps one buffer per zone, found by FZoneIndexID, so the zone's pixel
 * counts and those buffers have to change together. A zone without a level map shrinks to one
 * pixel instead of dropping its buffers. When memory runs short, the pixel size is coarsened for
 * every zone of the project, not just for this one. The last function casts an aiming ray against
 * the drawn zones.
 */
#include "acoustics/mapping_zone.h"

#include <algorithm>
#include <cmath>

#include "acoustics/cabinet.h"
#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"

namespace vendrel {

namespace {

// Below this listening height an image texture lies over the map, metres.
constexpr double kTextureOverMapHeight = 0.05;

// Saves a flag of the project and restores it on every exit path.
class RenderingRestorer {
public:
    // The old value is read before the new one is written. Create also hands it to init through
    // saved(), because init has to bring rendering back before this object goes out of scope.
    RenderingRestorer(TAcousticProject& project, bool value)
        : project_(project), saved_(project.AllowRendering()) {
        project_.SetAllowRendering(value);
    }
    ~RenderingRestorer() { project_.SetAllowRendering(saved_); }
    RenderingRestorer(const RenderingRestorer&) = delete;
    RenderingRestorer& operator=(const RenderingRestorer&) = delete;
    bool saved() const { return saved_; }

private:
    TAcousticProject& project_;
    bool saved_;
};

} // namespace

TMappingZone::TMappingZone(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner)
    : TQzControl3D(nullptr), FPhysicalSpace(PhysicalSpace), FMyAcousticProject(AcousticProjectOwner) {
    // The sizes are written to the fields because the setters would re-size map buffers that init
    // has not made yet. Starting from zero also lets a non-zero first size pass the setters' test
    // for an unchanged value.
    FWidth = 0.0f;
    FDepth = 0.0f;
    FHeight = 0.0f;
}

TMappingZone::~TMappingZone() = default;

// Builds a zone in two stages: the project takes ownership of a bare zone, then init fills it. The
// returned pointer is not owning. If init throws, the cabinets' buffers are cut back before the
// zone entry is dropped, and the exception goes on to the caller.
TMappingZone* TMappingZone::Create(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner,
                                   const std::string& iName, const TPoint3D& iPosition3D,
                                   const TPoint3D& iRotation3D, float iWidth, float iDepth, float iHeight,
                                   bool /*IsSelected*/, TSurfaceType iZoneType, TAlphaColor ZoneCreationColor,
                                   bool /*IsActive*/) {
    TAcousticProject& project = *AcousticProjectOwner;
    // Every cabinet gets a buffer for the new zone: no worker runs meanwhile.
    const TWorkersPause pause(project);
    // State changes of a zone under construction are not requests.
    RenderingRestorer rendering(project, false);
    // The zone has to be in the project's list before init runs, since init takes its index from
    // the number of zones.
    TMappingZone* zone = project.appendMappingZone(
        std::unique_ptr<TMappingZone>(new TMappingZone(PhysicalSpace, AcousticProjectOwner)));
    try {
        zone->init(iName, iPosition3D, iRotation3D, iWidth, iDepth, iHeight, iZoneType, ZoneCreationColor,
                   rendering.saved());
    } catch (...) {
        // Leave the project as it was: no zone entry and no cabinet buffer for it.
        const size_t index = project.MappingZones().size() - 1;
        project.ForEachCabinet([index](TCabinet& cabinet) { cabinet.TruncateZoneData(index); });
        project.dropLastMappingZone();
        throw;
    }
    return zone;
}

// The order matters here. The index comes first, then the buffers that carry it, then the position
// and size, whose setters already reach into the sum, the materials and every cabinet's buffer.
void TMappingZone::init(const std::string& iName, const TPoint3D& iPosition3D, const TPoint3D& iRotation3D,
                        float iWidth, float iDepth, float iHeight, TSurfaceType iZoneType,
                        TAlphaColor ZoneCreationColor, bool renderingBefore) {
    TAcousticProject& project = *FMyAcousticProject;
    FMapState = TCalcState::qzaCalculated;
    FMappingSides = TMappingSides::qzaSPLOneSide;
    FImgTextureColor = ZoneCreationColor;
    FEditingPointID = -1;
    FZoneIndexID = project.NMappingZones() - 1;
    FName = iName;
    FSurfaceType = iZoneType;
    // The map starts at one pixel, so the buffers made below stay tiny until SetWidth and SetDepth
    // give the real counts.
    FWidthPixels = 1;
    FDepthPixels = 1;
    SetMapBMPSize(1, 1);
    FIsMapCleared = true;
    FMapMaterial = std::make_unique<TTextureMaterialSource>();
    FTopFloorMaterial = std::make_unique<TLightMaterialSource>();
    project.ForEachCabinet([&](TCabinet& cabinet) {
        // A cabinet's buffer has room for each averaged frequency, while the zone's own sum
        // further down holds a single one.
        cabinet.AppendZoneData(std::make_unique<TZoneData>(&project, project.NFreqsAverage(), FWidthPixels,
                                                           FDepthPixels, FZoneIndexID));
    });
    FMapSum = std::make_unique<TZoneData>(&project, 1, FWidthPixels, FDepthPixels, FZoneIndexID);
    SetRotationAngle(iRotation3D);
    FListenLevel = FSurfaceType == TSurfaceType::qzaPicture ? 0.0f : 1.7f;
    // This indexes every cabinet's buffer by the zone's index, so it can only run after the
    // buffers were appended above.
    if (FSurfaceType != TSurfaceType::qzaPicture) {
        NeedsCalcAllCabsInZone();
    }
    FActive = true;
    FXBegin = iPosition3D.X;
    FZBegin = iPosition3D.Z;
    SetYBegin(iPosition3D.Y);
    // SetYBegin updates only the Y pixel coordinate and returns at once when Y is unchanged. X and
    // Z were written straight to their fields, so their pixel coordinates are computed here.
    RecalcPosBeginPx();
    SetWidth(iWidth);
    SetHeight(iHeight);
    // Rendering comes back before the last size is set, so that the new zone asks for its maps.
    FMyAcousticProject->SetAllowRendering(renderingBefore);
    SetDepth(iDepth);
}

double TMappingZone::pixelSize() const {
    return FPhysicalSpace->PixelToMeters();
}

// Rounds to the nearest whole pixel with a floor of one. With pixels of 0.25 m, 10 m gives 40,
// while 0.1 m gives 0.4, which rounds to 0 and is raised to 1.
int32_t TMappingZone::pixelCountOf(double Metres) const {
    // A zone narrower than one map pixel still gets one row or column: its map is that pixel.
    return std::max(1, RoundHalfEven<int32_t>(Metres / pixelSize()));
}

// Decides between full-size map buffers and the one-pixel stand-by size. A picture never has a
// level map, whatever its mapping sides say.
bool TMappingZone::HasLevelMap() const {
    return FSurfaceType != TSurfaceType::qzaPicture && FMappingSides != TMappingSides::qzaNoSPLMap;
}

void TMappingZone::SetMapBMPSize(int32_t w, int32_t h) {
    FMapBMP.SetSize(w, h, FNoMapColor);
}

// ---- Position and listening point ----

void TMappingZone::RecalcListenPointAbs() {
    const TPoint3D angles = RotationAngle();
    const auto rx = static_cast<float>(angles.X * kDegToRad);
    const auto ry = static_cast<float>(angles.Y * kDegToRad);
    const auto rz = static_cast<float>(angles.Z * kDegToRad);
    // The offset lies along the zone's normal, turned as the map kernel turns the zone's pixel grid, so
    // that the listening plane is the SPL surface drawn on the zone's solid. (The X and Z turns taken the
    // other way round, once used without upward growth, moved the plane sideways when both were set.)
    const TMatrix3D M =
        TMatrix3D::CreateRotationZ(rz) * TMatrix3D::CreateRotationX(-rx) * TMatrix3D::CreateRotationY(-ry);
    // Growing upwards, the listening height is measured from the slab's top face.
    const TPoint3D offset(0.0f, FListenLevel + (FMyAcousticProject->ZonasCrecenParriba() ? Height() : 0.0f),
                          0.0f);
    // The offset stands on the left of the product, so the Z turn acts first, then X, then Y.
    // Changing the order of the factors moves the plane whenever more than one angle is set.
    FListenPointAbs = offset * M;
    // Stored together with the offset so that the two always describe the same rotation.
    FMapFrameAngles = angles;
    RecalcPosBeginPx();
}

// Common tail of the four rotation handlers. The listening point is brought up to date even while
// events are held back; only the request for new maps is left out then. A picture has no levels to
// recalculate, and its state is touched only by a turn about Y.
void TMappingZone::turned(bool aboutY) {
    const TWorkersPause pause(FMyAcousticProject);
    RecalcListenPointAbs();
    TAcousticProject& project = *FMyAcousticProject;
    project.SetIsProjectModified(true);
    if (!project.EventsEnabled()) {
        return;
    }
    if (FSurfaceType != TSurfaceType::qzaPicture) {
        NeedsCalcAllCabsInZone();
        SetMapState(TCalcState::qzaNeedsCalculate);
    } else if (aboutY) {
        SetMapState(TCalcState::qzaNeedsCalculate);
    }
}

void TMappingZone::RotationChanged() {
    TQzControl3D::RotationChanged();
    turned(false);
}

void TMappingZone::RotateXChanged() {
    TQzControl3D::RotateXChanged();
    turned(false);
}

// The only handler that passes true, which lets a turn about Y change a picture's state as well.
void TMappingZone::RotateYChanged() {
    TQzControl3D::RotateYChanged();
    turned(true);
}

void TMappingZone::RotateZChanged() {
    TQzControl3D::RotateZChanged();
    turned(false);
}

// Converts the begin corner plus the listening offset from metres to map pixels: X at 5 m with no
// offset and pixels of 0.25 m gives 20. The result goes stale when the corner, the offset or the
// pixel size changes, so each of those changes has to end up here or update the affected
// coordinate itself.
void TMappingZone::RecalcPosBeginPx() {
    const double p = pixelSize();
    FPosBeginPx.X = static_cast<float>((FXBegin + FListenPointAbs.X) / p);
    FPosBeginPx.Y = static_cast<float>((FYBegin + FListenPointAbs.Y) / p);
    FPosBeginPx.Z = static_cast<float>((FZBegin + FListenPointAbs.Z) / p);
}

// Moves the scene node to the stored begin corner and invalidates the maps. Callers update
// FPosBeginPx beforehand, because the request at the end may start a calculation.
void TMappingZone::UpdateZonePosition() {
    FMyAcousticProject->SetIsProjectModified(true);
    // The rotation centre sits at the middle of the width, so the begin corner is half a width left.
    SetPosition(TPoint3D(static_cast<float>(FXBegin + Width() / 2.0), static_cast<float>(FYBegin),
                         static_cast<float>(FZBegin)));
    if (FSurfaceType != TSurfaceType::qzaPicture) {
        // The cabinets' results are marked stale before the state is set, since SetMapState can
        // set off the recalculation that looks at those marks.
        NeedsCalcAllCabsInZone();
        SetMapState(TCalcState::qzaNeedsCalculate);
    }
}

// Moving along X alters one pixel coordinate only, so the other two are left as they are. The Y
// and Z setters work the same way.
void TMappingZone::SetXBegin(double Value) {
    if (Value == FXBegin) {
        return;
    }
    const TWorkersPause pause(FMyAcousticProject);
    FXBegin = Value;
    FPosBeginPx.X = static_cast<float>((Value + FListenPointAbs.X) / pixelSize());
    UpdateZonePosition();
}

void TMappingZone::SetYBegin(double Value) {
    if (Value == FYBegin) {
        return;
    }
    const TWorkersPause pause(FMyAcousticProject);
    FYBegin = Value;
    FPosBeginPx.Y = static_cast<float>((Value + FListenPointAbs.Y) / pixelSize());
    UpdateZonePosition();
}

void TMappingZone::SetZBegin(double Value) {
    if (Value == FZBegin) {
        return;
    }
    const TWorkersPause pause(FMyAcousticProject);
    FZBegin = Value;
    FPosBeginPx.Z = static_cast<float>((Value + FListenPointAbs.Z) / pixelSize());
    UpdateZonePosition();
}

TPoint3D TMappingZone::XYZBegin() const {
    return TPoint3D(static_cast<float>(FXBegin), static_cast<float>(FYBegin), static_cast<float>(FZBegin));
}

void TMappingZone::SetXYZBegin(const TPoint3D& Value) {
    constexpr double tolerance = 1e-4;
    // The corner is kept in double but handed over in single precision, so a value read from
    // XYZBegin and set again may differ by a rounding error. Differences up to 0.0001 on all three
    // axes count as no move; a larger one on any axis stores all three.
    if (std::abs(Value.X - FXBegin) <= tolerance && std::abs(Value.Y - FYBegin) <= tolerance &&
        std::abs(Value.Z - FZBegin) <= tolerance) {
        return;
    }
    const TWorkersPause pause(FMyAcousticProject);
    FXYZBegin = Value;
    FXBegin = Value.X;
    FYBegin = Value.Y;
    FZBegin = Value.Z;
    // All three coordinates change under one pause and lead to a single request, where three
    // separate setter calls would make three.
    RecalcPosBeginPx();
    UpdateZonePosition();
}

void TMappingZone::SetListenLevel(float Value) {
    if (Value == FListenLevel) {
        return;
    }
    const TWorkersPause pause(FMyAcousticProject);
    if (FImageTexture != nullptr) {
        // Crossing 0.05 m in either direction changes whether the picture covers the levels.
        // Clearing FIsMapCleared makes the texture rebuild below run and keeps a later ClearMap
        // from being skipped.
        if (FListenLevel < kTextureOverMapHeight && Value >= kTextureOverMapHeight) {
            FIsMapCleared = false;
            FisTextureOverSPL = false;
            FisTextureOnTopFloor = true;
        } else if (FListenLevel >= kTextureOverMapHeight && Value < kTextureOverMapHeight) {
            FIsMapCleared = false;
            FisTextureOverSPL = true;
            FisTextureOnTopFloor = false;
        }
    } else {
        FisTextureOverSPL = false;
        FisTextureOnTopFloor = false;
    }
    // The level has to be stored before SetTextureSize, which reads it again to decide where the
    // picture lies.
    FListenLevel = Value;
    if (!FIsMapCleared) {
        SetTextureSize();
    }
    RecalcListenPointAbs();
    UpdateZonePosition();
}

// ---- Outline figures ----

void TMappingZone::SetTrapezWidth1(double Value) {
    if (Value == FTrapezWidth1) {
        return;
    }
    // SetDepth takes a pause of its own inside this one, so pauses have to nest.
    const TWorkersPause pause(FMyAcousticProject);
    FTrapezWidth1 = Value;
    if (Value > FTrapezWidth2) {
        SetDepth(static_cast<float>(Value));
    }
}

void TMappingZone::SetTrapezWidth2(double Value) {
    if (Value == FTrapezWidth2) {
        return;
    }
    const TWorkersPause pause(FMyAcousticProject);
    FTrapezWidth2 = Value;
    if (Value > FTrapezWidth1) {
        SetDepth(static_cast<float>(Value));
    }
}

namespace {

// Scales one coordinate of the outline to a new extent while its lowest point stays in place. Each
// point moves by the growth times its relative position: for 2, 4 and 6 stretched to an extent of
// 8, the growth is 4 and the result is 2, 6 and 10.
template <typename Coord> void stretchOutline(std::vector<TPoint3D>& points, double newExtent, Coord coord) {
    if (points.empty()) {
        return;
    }
    double lo = coord(points.front());
    double hi = lo;
    for (const TPoint3D& p : points) {
        lo = std::min(lo, static_cast<double>(coord(p)));
        hi = std::max(hi, static_cast<double>(coord(p)));
    }
    const double range = hi - lo;
    if (range <= 0.0) {
        return; // a flat outline has no extent to stretch
    }
    for (TPoint3D& p : points) {
        // A reference into the point, so the assignment below changes the outline itself. The
        // limits were taken beforehand and do not shift while points move.
        float& c = coord(p);
        const double r = (c - lo) / range;
        c = static_cast<float>(c + (newExtent - range) * r);
    }
}

} // namespace

void TMappingZone::ResizePolygonX(double NewWidth) {
    stretchOutline(
        FPolygonPoints, NewWidth, [](auto& p) -> auto& { return p.X; });
}

// The outline is flat and its Y axis runs along the zone's depth.
void TMappingZone::ResizePolygonY(double NewDepth) {
    stretchOutline(
        FPolygonPoints, NewDepth, [](auto& p) -> auto& { return p.Y; });
}

// ---- Image texture and materials ----

void TMappingZone::CheckIsTextureOverSplOrFloor() {
    if (FImageTexture != nullptr) {
        FisTextureOnTopFloor = true;
        FisTextureOverSPL = FListenLevel < kTextureOverMapHeight;
    } else {
        FisTextureOnTopFloor = false;
        FisTextureOverSPL = false;
    }
}

// Chooses the pixel sizes of the two textures without drawing anything. The map's texture takes
// the picture's resolution only if the picture lies over it and has more pixels than the bitmap;
// otherwise it keeps the bitmap's size, so no level pixel is lost.
void TMappingZone::FitTextureSize() {
    CheckIsTextureOverSplOrFloor();
    // An empty bitmap has no aspect, so 1 is used instead of dividing by zero.
    const double a = FMapBMP.Width() > 0 ? static_cast<double>(FMapBMP.Height()) / FMapBMP.Width() : 1.0;
    // The image's size fitted to the bitmap's aspect.
    const auto imageFit = [&](int32_t& w, int32_t& h) {
        const int32_t iw = FImageTexture->Width();
        const int32_t ih = FImageTexture->Height();
        if (iw > ih) {
            w = iw;
            h = a <= 1.0 ? Trunc<int32_t>(iw * a) : Trunc<int32_t>(iw / a);
        } else {
            h = ih;
            w = a <= 1.0 ? Trunc<int32_t>(ih * a) : Trunc<int32_t>(ih / a);
        }
    };
    const bool imageLarger =
        FImageTexture != nullptr && static_cast<int64_t>(FImageTexture->Width()) * FImageTexture->Height() >
                                        static_cast<int64_t>(FMapBMP.Width()) * FMapBMP.Height();
    if (FisTextureOverSPL && imageLarger) {
        imageFit(FMapTextureWidth, FMapTextureHeight);
    } else {
        FMapTextureWidth = FMapBMP.Width();
        FMapTextureHeight = FMapBMP.Height();
    }
    // This flag was just set from the picture pointer, so imageFit never meets a null picture
    // here.
    if (FisTextureOnTopFloor) {
        imageFit(FTopFloorTextureWidth, FTopFloorTextureHeight);
    } else {
        FTopFloorTextureWidth = 1;
        FTopFloorTextureHeight = 1;
    }
}

// The sizes have to be fitted first, because ApplyTexture allocates its textures from them.
void TMappingZone::SetTextureSize() {
    FitTextureSize();
    ApplyTexture();
}

namespace {

// Src stretched over the whole of dst (nearest pixel), blended at opacity. A source pixel drawn at
// full strength replaces the destination and one at none leaves it, exactly as the blend would.
void drawStretched(TBitmap& dst, const TBitmap& src, double opacity) {
    if (dst.IsEmpty() || src.IsEmpty()) {
        return;
    }
    auto& out = dst.Pixels();
    const auto& in = src.Pixels();
    // The source column for each target column is worked out once and reused for every row. The
    // division truncates, so the index stays inside the source: from 4 columns to 10, column 9
    // reads 36 / 10 = 3. The product is 64-bit because two large widths could overflow 32 bits.
    std::vector<int> columns(static_cast<size_t>(dst.Width()));
    for (int x = 0; x < dst.Width(); ++x) {
        columns[static_cast<size_t>(x)] =
            static_cast<int>(static_cast<int64_t>(x) * src.Width() / dst.Width());
    }
    const auto blend = [opacity](TAlphaColor s, TAlphaColor d) {
        const double alpha = ((s >> 24) & 0xFF) / 255.0 * opacity;
        if (alpha == 1.0) {
            return s;
        }
        if (alpha == 0.0) {
            return d;
        }
        const double dstAlpha = ((d >> 24) & 0xFF);
        // The result's alpha is the source's share plus what still shows of the destination. An
        // opaque source at opacity 0.5 over an opaque pixel gives 127.5 + 127.5 = 255, so the
        // target stays opaque; a channel of 200 over 100 becomes 150.
        TAlphaColor blended =
            static_cast<TAlphaColor>(RoundHalfEven<int32_t>(alpha * 255.0 + dstAlpha * (1.0 - alpha))) << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const double sc = (s >> shift) & 0xFF;
            const double dc = (d >> shift) & 0xFF;
            blended |= static_cast<TAlphaColor>(RoundHalfEven<int32_t>(sc * alpha + dc * (1.0 - alpha)))
                       << shift;
        }
        return blended;
    };
    for (int y = 0; y < dst.Height(); ++y) {
        const int sy = static_cast<int>(static_cast<int64_t>(y) * src.Height() / dst.Height());
        const TAlphaColor* srcRow = in.data() + static_cast<size_t>(sy) * src.Width();
        TAlphaColor* dstRow = out.data() + static_cast<size_t>(y) * dst.Width();
        for (int x = 0; x < dst.Width(); ++x) {
            dstRow[x] = blend(srcRow[columns[static_cast<size_t>(x)]], dstRow[x]);
        }
    }
}

// A bitmap of the wanted size; an allocation that fails is retried at three quarters of each side.
TBitmap allocateTexture(int32_t& w, int32_t& h, TAlphaColor fill) {
    for (;;) {
        try {
            return TBitmap(std::max(w, 0), std::max(h, 0), fill);
        } catch (const std::bad_alloc&) {
            // The sizes are references, so the caller sees the reduced values: 4000 x 2000 becomes
            // 3000 x 1500 before the next try. ApplyTexture passes the zone's own fields, which
            // therefore keep the size that worked.
            w = Trunc<int32_t>(w * 0.75);
            h = Trunc<int32_t>(h * 0.75);
        }
    }
}

// Whether every pixel of a picture is opaque. Zones showing one picture share it, so the last picture
// asked about is remembered.
bool isOpaque(const std::shared_ptr<const TBitmap>& image) {
    // A weak pointer remembers the picture without keeping it alive. Once the picture is freed the
    // lock yields null, so a new picture at the same address is not mistaken for the old one.
    thread_local std::weak_ptr<const TBitmap> last;
    thread_local bool lastOpaque = false;
    if (last.lock() != image) {
        const auto& pixels = image->Pixels();
        lastOpaque =
            std::all_of(pixels.begin(), pixels.end(), [](TAlphaColor c) { return (c >> 24) == 0xFF; });
        last = image;
    }
    return lastOpaque;
}

// An opaque picture stretched to w x h: it depends on nothing else, so zones showing one picture at one
// size share the last one made while a zone still shows it.
std::shared_ptr<const TBitmap> stretchedPicture(const std::shared_ptr<const TBitmap>& image, int32_t& w,
                                                int32_t& h) {
    thread_local std::weak_ptr<const TBitmap> lastImage;
    thread_local std::weak_ptr<const TBitmap> lastMade;
    // Reuse needs the same picture and the same size. The cached texture is held weakly too and
    // disappears with its last user.
    if (std::shared_ptr<const TBitmap> made = lastMade.lock();
        made != nullptr && lastImage.lock() == image && made->Width() == w && made->Height() == h) {
        return made;
    }
    TBitmap texture = allocateTexture(w, h, TAlphaColors::Null);
    drawStretched(texture, *image, 1.0);
    auto made = std::make_shared<const TBitmap>(std::move(texture));
    lastImage = image;
    lastMade = made;
    return made;
}

} // namespace

// Rebuilds the textures of both materials from the current flags and sizes. The map's material
// shows the picture over the levels, the bare level bitmap, or the plain zone colour; the top
// floor shows the picture or the plain colour.
void TMappingZone::ApplyTexture() {
    FMyAcousticProject->SetIsProjectModified(true);
    CheckIsTextureOverSplOrFloor();
    // Before init has made the materials there is nothing to draw on.
    if (FMapMaterial == nullptr || FTopFloorMaterial == nullptr) {
        return;
    }
    const bool mapped = HasLevelMap();
    // An opaque picture at full strength hides whatever lies under it: its texture is the picture
    // stretched, or the picture itself where the sizes agree (one image, uploaded once, for every zone
    // showing it).
    const bool covering = FImageTexture != nullptr && FImgTextureOpacity == 1.0 && isOpaque(FImageTexture);
    std::shared_ptr<const TBitmap> made; // the last texture composed, and whether the levels are in it
    bool madeWithMap = false;
    const auto composed = [&](int32_t& w, int32_t& h, bool withMap) {
        if (covering) {
            return w == FImageTexture->Width() && h == FImageTexture->Height()
                       ? FImageTexture
                       : stretchedPicture(FImageTexture, w, h);
        }
        // Both surfaces may want the same image. The last texture is reused only if its size
        // matches and it agrees on whether the levels are included, so a floor never shows the
        // map's colours.
        if (made == nullptr || made->Width() != w || made->Height() != h || madeWithMap != withMap) {
            TBitmap texture = allocateTexture(w, h, FImgTextureColor);
            if (withMap) {
                drawStretched(texture, FMapBMP, 1.0);
            }
            // The picture is drawn last so that it lies over the levels, which show through
            // according to its opacity.
            drawStretched(texture, *FImageTexture, FImgTextureOpacity);
            made = std::make_shared<const TBitmap>(std::move(texture));
            madeWithMap = withMap;
        }
        return made;
    };
    if (FisTextureOverSPL) {
        FMapMaterial->SetSharedTexture(composed(FMapTextureWidth, FMapTextureHeight, mapped));
    } else if (mapped) {
        FMapMaterial->SetTexture(FMapBMP);
    } else {
        FMapMaterial->SetTexture(allocateTexture(FMapTextureWidth, FMapTextureHeight, FImgTextureColor));
    }
    if (FisTextureOnTopFloor) {
        FTopFloorMaterial->SetSharedTexture(composed(FTopFloorTextureWidth, FTopFloorTextureHeight, false));
    } else {
        FTopFloorMaterial->SetTexture(
            allocateTexture(FTopFloorTextureWidth, FTopFloorTextureHeight, FImgTextureColor));
    }
}

void TMappingZone::SetTextureSides(const TExtrudedShapeSides& Value) {
    if (Value == FTextureSides) {
        return;
    }
    FTextureSides = Value;
    ApplyTexture();
}

// The picture is replaced by a transparent one of the same size, not by null, so the flags and
// texture sizes that depend on it stay valid. A new bitmap is needed because zones may share the
// old one. At alpha 0 the blend leaves the colour or levels beneath unchanged.
void TMappingZone::ClearCADImage() {
    FMyAcousticProject->SetIsProjectModified(true);
    if (FImageTexture == nullptr) {
        return;
    }
    // fully transparent white
    FImageTexture =
        std::make_shared<const TBitmap>(FImageTexture->Width(), FImageTexture->Height(), 0x00FFFFFF);
    ApplyTexture();
}

// ---- Size ----

void TMappingZone::SetWidth(float Value) {
    if (Value == FWidth) {
        return;
    }
    const TWorkersPause pause(FMyAcousticProject);
    FMyAcousticProject->SetIsProjectModified(true);
    // Without this, the next ClearMap would take the bitmap for already blank and return before
    // refreshing the texture.
    FIsMapCleared = false;
    TQzControl3D::SetWidth(Value);
    if (FSurfaceType == TSurfaceType::qzaPolygon) {
        ResizePolygonX(Width());
    }
    // Buffers are re-sized only if the pixel count changes: at 0.25 m per pixel, 10 m and 10.05 m
    // both give 40.
    SetWidthPixels(pixelCountOf(Width()));
    // The position is the middle of the width and the rotation centre lies half a width back, so
    // the zone keeps its begin edge and turns about it. With the edge at 3 and a width of 10, the
    // position is 8 and the centre -5, which is 3 again.
    SetPositionX(static_cast<float>(Width() / 2.0 + FXBegin));
    SetRotationCenterX(-Width() / 2.0f);
}

void TMappingZone::SetDepth(float Value) {
    if (Value == FDepth) {
        return;
    }
    const TWorkersPause pause(FMyAcousticProject);
    FMyAcousticProject->SetIsProjectModified(true);
    FIsMapCleared = false;
    TQzControl3D::SetDepth(Value);
    if (FSurfaceType == TSurfaceType::qzaPolygon) {
        ResizePolygonY(Depth());
    }
    SetDepthPixels(pixelCountOf(Depth()));
    // Unlike the width, the depth is not centred: the zone starts at its begin Z, and its rotation
    // centre stays at 0 on this axis.
    SetPositionZ(static_cast<float>(FZBegin));
    SetRotationCenterY(0.0f);
}

void TMappingZone::SetHeight(float Value) {
    const TWorkersPause pause(FMyAcousticProject);
    TQzControl3D::SetHeight(Value);
    FMyAcousticProject->SetIsProjectModified(true);
    SetRotationCenterZ(-Height() * 0.5f);
    // The height is part of the listening offset when zones grow upwards, so the offset is
    // recomputed before new maps are requested.
    RecalcListenPointAbs();
    if (FSurfaceType != TSurfaceType::qzaPicture) {
        NeedsCalcAllCabsInZone();
        SetMapState(TCalcState::qzaNeedsCalculate);
    }
}

// Sets both sides at once. The fields are written directly and both pixel counts are handed over
// together, so the buffers are re-sized once and never to a mix of old and new sides.
void TMappingZone::SetDimensions(float theWidth, float theDepth) {
    const TWorkersPause pause(FMyAcousticProject);
    FWidth = theWidth;
    FDepth = theDepth;
    Repaint();
    // A trapezium whose two widths are both still near zero gets a default shape: a depth of 6
    // gives widths of 3 and 6.
    if (FSurfaceType == TSurfaceType::qzaTrapezium && FTrapezWidth1 < 1e-4 && FTrapezWidth2 < 1e-4) {
        // Stored as the widths' setters would leave them, without re-sizing the zone in between.
        FTrapezWidth1 = theDepth * 0.5;
        FTrapezWidth2 = theDepth;
    }
    SetPixelDimensions(pixelCountOf(theWidth), pixelCountOf(theDepth));
    SetPosition(
        TPoint3D(static_cast<float>(theWidth / 2.0 + FXBegin), Position().Y, static_cast<float>(FZBegin)));
    SetRotationCenter(TPoint3D(-theWidth / 2.0f, 0.0f, RotationCenter().Z));
}

void TMappingZone::SetPixelDimensions(int32_t w, int32_t d) {
    if (w == FWidthPixels && d == FDepthPixels) {
        return;
    }
    FWidthPixels = w;
    FDepthPixels = d;
    // While events are held back only the counts are stored, and the buffers keep their old size
    // until UpdateMapLength runs.
    if (FMyAcousticProject->EventsEnabled()) {
        UpdateMapLength();
    }
}

// ---- Map buffers ----

void TMappingZone::UpdateMapLength() {
    const TWorkersPause pause(FMyAcousticProject);
    TAcousticProject& project = *FMyAcousticProject;
    if (HasLevelMap()) {
        SetMapBMPSize(FWidthPixels, FDepthPixels);
        FMapSum->SetZoneLength(FMapSum->NFreqs(), FWidthPixels, FDepthPixels);
        project.SetZoneMapLengthToAllCabs(FZoneIndexID);
        NeedsCalcAllCabsInZone();
        SetMapState(TCalcState::qzaNeedsCalculate);
        return;
    }
    // Without a level map the counts go back to one pixel whatever was stored, and the state
    // becomes calculated because there is nothing left to compute.
    FWidthPixels = 1;
    FDepthPixels = 1;
    SetMapBMPSize(1, 1);
    FMapSum->SetZoneLength(1, 1, 1);
    project.SetZoneMapLengthToAllCabs(FZoneIndexID);
    SetMapState(TCalcState::qzaCalculated);
}

void TMappingZone::pixelCountChanged() {
    // The zone's sum and every cabinet's buffer for it are re-sized: no worker may index them.
    const TWorkersPause pause(FMyAcousticProject);
    TAcousticProject& project = *FMyAcousticProject;
    // The bitmap and the sum always follow the new counts, but the cabinets' buffers and the
    // request wait until events are enabled.
    const bool events = project.EventsEnabled();
    if (HasLevelMap()) {
        SetMapBMPSize(FWidthPixels, FDepthPixels);
        FMapSum->SetZoneLength(1, FWidthPixels, FDepthPixels);
        if (events) {
            project.SetZoneMapLengthToAllCabs(FZoneIndexID);
            NeedsCalcAllCabsInZone();
            SetMapState(TCalcState::qzaNeedsCalculate);
        }
        return;
    }
    FWidthPixels = 1;
    FDepthPixels = 1;
    SetMapBMPSize(1, 1);
    FMapSum->SetZoneLength(1, 1, 1);
    if (events) {
        project.SetZoneMapLengthToAllCabs(FZoneIndexID);
        SetMapState(TCalcState::qzaCalculated);
    }
}

void TMappingZone::SetWidthPixels(int32_t Value) {
    if (Value == FWidthPixels) {
        return;
    }
    FWidthPixels = Value;
    pixelCountChanged();
}

void TMappingZone::SetDepthPixels(int32_t Value) {
    if (Value == FDepthPixels) {
        return;
    }
    FDepthPixels = Value;
    pixelCountChanged();
}

// An empty real or imaginary part marks the sum as released. The pixel counts outlive the release,
// so UpdateMapLength can size everything from them again.
void TMappingZone::RestoreReleasedBuffers() {
    if (FMapSum->MapRealFreq().Empty() || FMapSum->MapImagFreq().Empty()) {
        UpdateMapLength();
    }
}

void TMappingZone::SetMappingSides(TMappingSides Value) {
    if (Value == FMappingSides) {
        return;
    }
    const TWorkersPause pause(FMyAcousticProject);
    TAcousticProject& project = *FMyAcousticProject;
    if (Value != TMappingSides::qzaNoSPLMap && FSurfaceType != TSurfaceType::qzaPicture) {
        bool changed = false;
        // The memory check is skipped while one is already running, so it cannot start itself
        // again.
        if (!project.IsCheckingMemory()) {
            changed = CheckMemoryOnChangeZone(Width(), Depth());
        }
        // The counts are taken after the memory check, which may have coarsened the pixel size
        // they are divided by.
        FDepthPixels = pixelCountOf(Depth());
        FWidthPixels = pixelCountOf(Width());
        SetMapBMPSize(FWidthPixels, FDepthPixels);
        FMapSum->SetZoneLength(1, FWidthPixels, FDepthPixels);
        FMappingSides = Value;
        FIsMapCleared = false;
        // With events held back, the zone has its new size and sides, but the cabinets' buffers
        // are not re-sized and nothing is requested.
        if (!project.EventsEnabled()) {
            return;
        }
        project.SetZoneMapLengthToAllCabs(FZoneIndexID);
        // A check that returned true has re-sized the maps of the whole project, so every zone
        // asks for a calculation and not only this one.
        if (changed) {
            NeedsCalcAllCabsInZone();
            for (auto& zone : project.MappingZones()) {
                zone->SetMapState(TCalcState::qzaNeedsCalculate);
            }
        } else {
            SetMapState(TCalcState::qzaNeedsCalculate);
        }
    } else {
        FWidthPixels = 1;
        FDepthPixels = 1;
        SetMapBMPSize(1, 1);
        FMapSum->SetZoneLength(1, 1, 1);
        FMappingSides = Value;
        project.SetZoneMapLengthToAllCabs(FZoneIndexID);
    }
    // The bitmap's size has changed, and the picture's texture is fitted to it.
    if (FImageTexture != nullptr) {
        SetTextureSize();
    }
}

// ---- State and requests ----

void TMappingZone::NeedsCalcAllCabsInZone() {
    TAcousticProject& project = *FMyAcousticProject;
    project.SetIsProjectModified(true);
    if (!HasLevelMap()) {
        return;
    }
    ClearMap();
    const int32_t zone = FZoneIndexID;
    project.ForEachCabinet(
        [zone](TCabinet& cabinet) { At(cabinet.MapData(), zone)->SetZoneCalculated(false); });
}

void TMappingZone::ClearMap() {
    if (FIsMapCleared) {
        return;
    }
    FMapBMP.Clear(FNoMapColor);
    TCalcState sumed = TCalcState::qzaIsSumed;
    // Only a summed state steps back to calculated. The exchange is atomic, so a request for
    // calculation that is already recorded is not overwritten.
    FMapState.compare_exchange_strong(sumed, TCalcState::qzaCalculated);
    ApplyTexture();
    FIsMapCleared = true;
    FMyAcousticProject->MapsOutOfDate();
}

// Records a state and, if the project renders continuously or a calculation is forced, starts the
// work it calls for. With events held back, no cabinets or rendering switched off, the call is
// dropped and the state is not even stored, so such a request has to be made again later.
void TMappingZone::SetMapState(TCalcState Value) {
    TAcousticProject& project = *FMyAcousticProject;
    if (!project.EventsEnabled() || project.TotalCabinets() == 0) {
        return;
    }
    if (!project.AllowRendering()) {
        return;
    }
    // Repeating the current state does nothing unless a calculation is forced, which keeps a row
    // of setters from restarting the same work.
    if (Value == FMapState.load() && !project.ForceCalculation()) {
        return;
    }
    FMapState = Value;
    if (!project.ContinuousRender() && !project.ForceCalculation()) {
        return;
    }
    if (Value == TCalcState::qzaNeedsCalculate) {
        project.SetAllCabsNeedsCalculateMapsInZone(FZoneIndexID);
    } else if (Value == TCalcState::qzaNeedsSum) {
        // A request for a sum is not limited to this zone: every map is marked for calculation and
        // the thread for all maps is run.
        project.SetAllMapsState(TCalcState::qzaNeedsCalculate);
        project.ExecuteAllMapsThread();
    }
}

void TMappingZone::SetActive(bool Value) {
    if (Value == FActive.load()) {
        return;
    }
    const TWorkersPause pause(FMyAcousticProject);
    FActive = Value;
    TAcousticProject& project = *FMyAcousticProject;
    project.SetIsProjectModified(true);
    // Switching a zone on or off leaves the cabinets' results as they were, so a finished zone is
    // only summed again. A zone still waiting for its calculation is left to that calculation.
    const TCalcState state = FMapState.load();
    if (project.TotalCabinets() > 0 &&
        (state == TCalcState::qzaCalculated || state == TCalcState::qzaIsSumed) &&
        project.ContinuousRender()) {
        project.SumAllCabinetsNow(FZoneIndexID);
    }
}

// ---- Memory check before the zone grows ----

bool TMappingZone::CheckMemoryOnChangeZone(float WidthIncrement, float DepthIncrement) {
    TAcousticProject& project = *FMyAcousticProject;
    if (!project.EventsEnabled()) {
        return false;
    }
    const TWorkersPause pause(project);
    project.SetIsCheckingMemory(true);
    // Clears the flag on every way out, including the early returns and an exception. A flag left
    // set would turn off the check in SetMappingSides.
    struct ClearChecking {
        TAcousticProject& project;
        ~ClearChecking() { project.SetIsCheckingMemory(false); }
    } clearChecking{project};
    project.RefreshMemoryFigures();

    double p = pixelSize();
    const double m0 = project.CalcMemoryInAllMaps(p);
    // Counts the pixels gained at a trial size. A zone of 10 x 5 growing by 2 x 1 with pixels of
    // 0.5 has a = 4, b = 2, w = 20 and d = 10, so it gains 40 + 40 + 8 = 88, the difference
    // between 24 x 12 and 20 x 10.
    const auto addedPixels = [&](double size) {
        const int64_t a = RoundHalfEven<int64_t>(static_cast<double>(WidthIncrement) / size);
        const int64_t b = RoundHalfEven<int64_t>(static_cast<double>(DepthIncrement) / size);
        // The growth at this size: the new strips along both edges and their corner.
        const int64_t w = RoundHalfEven<int64_t>(static_cast<double>(Width()) / size);
        const int64_t d = RoundHalfEven<int64_t>(static_cast<double>(Depth()) / size);
        return CheckedAdd(CheckedAdd(CheckedMul(a, d), CheckedMul(b, w)), CheckedMul(a, b));
    };
    // The same sum at the current pixel size, but with the counts the zone holds now. These are 1
    // x 1 for a zone that has had no level map so far.
    const int64_t n = CheckedAdd(
        CheckedAdd(CheckedMul<int64_t>(RoundHalfEven<int64_t>(static_cast<double>(WidthIncrement) / p),
                                       FDepthPixels),
                   CheckedMul<int64_t>(RoundHalfEven<int64_t>(static_cast<double>(DepthIncrement) / p),
                                       FWidthPixels)),
        CheckedMul(RoundHalfEven<int64_t>(static_cast<double>(WidthIncrement) / p),
                   RoundHalfEven<int64_t>(static_cast<double>(DepthIncrement) / p)));
    double need = project.CalcMemoryIncrementAllMaps(n);
    if (project.MapsFitBudget(need, true)) {
        return false;
    }
    // Already beyond the coarsest quality: nothing can be coarsened, so the maps are kept as they are
    // rather than released with no resolution to size them again.
    if (p > kCoarsestRenderPixel) {
        ShowMinimumResolutionMessage();
        return false;
    }
    project.ClearMapsLength();
    ShowLowMemoryMessage();
    bool goOn = true;
    // Each pass takes the next coarser size and works out the net need: the growth at that size
    // less what the existing maps save. If they shrink from 800 to 200 and the growth costs 300,
    // the need is 300 - 600 = -300 and the loop ends.
    while (goOn && need > project.MaxMemoryToUse()) {
        p = CoarserPixelSize(p);
        if (p > kCoarsestRenderPixel) {
            ShowMinimumResolutionMessage();
            goOn = false;
        }
        need = project.CalcMemoryIncrementAllMaps(addedPixels(p)) - (m0 - project.CalcMemoryInAllMaps(p));
    }

    // The new size is stored before the zones are visited, because their pixel counts and origins
    // are computed from it.
    FPhysicalSpace->StorePixelToMeters(p);
    project.RescaleObjectsToPixelSize();
    for (auto& zone : project.MappingZones()) {
        const int32_t w = zone->WidthPixels();
        const int32_t d = zone->DepthPixels();
        zone->SetDimensions(zone->Width(), zone->Depth());
        // SetDimensions re-sizes the buffers only if a count changes. A zone whose counts come out
        // the same still lost its buffers to the release above, so they are restored here.
        if (zone->WidthPixels() == w && zone->DepthPixels() == d && project.EventsEnabled()) {
            zone->UpdateMapLength();
        }
        zone->RecalcPosBeginPx();
    }
    // A size that matches one of the render qualities is set through that quality; any other size
    // goes to the physical space directly.
    const int index = RenderQualityIndexOf(p);
    if (index >= 0) {
        project.SetRenderQuality(static_cast<TRenderQuality>(index));
    } else {
        FPhysicalSpace->SetPixelToMeters(p);
    }
    {
        // Recalculation requests are dropped while rendering is off, so it is switched on for this
        // call and then put back as it was.
        RenderingRestorer rendering(project, true);
        project.ReCalculateZones(-1);
    }
    return true;
}

// ---- Aiming rays ----

namespace {

// The surface of a zone that an aiming ray is cast against: the first child of the first child of the
// zone's drawn object (its solid inside the holder), or null while the zone is not drawn.
TControl3D* zoneRaySurface(const TMappingZone& zone) {
    const TControl3D* drawn = zone.GraphicalObject;
    if (drawn == nullptr || drawn->ChildrenCount() == 0) {
        return nullptr;
    }
    const TControl3D* holder = drawn->Children(0);
    return holder->ChildrenCount() == 0 ? nullptr : holder->Children(0);
}

} // namespace

// Casts the ray against every drawn zone with a level map and keeps the hit farthest along the X
// axis of Frame. With hits at 12 and 30 the zone at 30 wins; on a tie the earlier zone in the
// project's list stays. If nothing is hit, the result is returned as constructed.
TZoneRayHit FarthestZoneHit(const TAcousticProject& Project, const TControl3D& Frame, const TPoint3D& Start,
                            const TPoint3D& Direction) {
    TZoneRayHit result;
    double best = 0.0;
    for (const auto& zone : Project.MappingZones()) {
        if (zone->MappingSides() == TMappingSides::qzaNoSPLMap) {
            continue;
        }
        TControl3D* surface = zoneRaySurface(*zone);
        if (surface == nullptr) {
            continue;
        }
        TPoint3D hit;
        // The ray is turned into the surface's own coordinates for the test, while the hit comes
        // back in absolute ones and is converted to Frame below.
        if (!surface->RayCastIntersect(surface->AbsoluteToLocal3D(Start),
                                       surface->AbsoluteToLocalDirection(Direction), hit)) {
            continue;
        }
        const TPoint3D local = Frame.AbsoluteToLocal3D(hit);
        // The second condition drops hits behind the frame or practically at its origin, which
        // give no usable aiming distance.
        if (local.X > best && local.X > 0.001) {
            result.Zone = zone.get();
            result.Local = TVector3D(local);
            result.Absolute = TVector3D(hit);
            best = local.X;
        }
    }
    return result;
}

} // namespace vendrel
