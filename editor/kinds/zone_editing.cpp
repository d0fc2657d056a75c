/*
 * Works out zone shapes from typed values: corner radii that fit a side, the size a picture's
 * scale gives, and the outline of a drawn polygon. The first two are plain calculations.
 * ChangePolygonPoints changes the zone from all its points while hit points are held back, has the
 * kind redraw it, and then brings the panel up to date.
 */
#include "editor/kinds/zone_editing.h"

#include "acoustics/mapping_zone.h"
#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/base/object_panels.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/adding.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vendrel {

// Typed 1.5 on a side of 2 with a partner of 1 gives radius 1.5 and partner 0.5, marked as cut.
// Typed 3 on the same side gives radius 2 and partner 0.
TCornerRadii CutCornerRadius(double Value, double Side, double Partner) {
    TCornerRadii r;
    r.Radius = std::min(Value, Side);
    r.Partner = Partner;
    if (Partner > Side - r.Radius) {
        r.Partner = Side - r.Radius;
        r.PartnerCut = true;
    }
    return r;
}

std::string MaxZoneSizeMessage() {
    return "The maximum zone size (250meters) has been exceeded. Split up the drawing into smaller parts";
}

TPictureZoneSize PictureZoneSize(double MetersPerPixel, int32_t Width, int32_t Height) {
    TPictureZoneSize size;
    // The early return leaves the check at NoScale. The test for finite numbers also stops NaN,
    // which the comparison with zero would let through.
    if (!std::isfinite(MetersPerPixel) || MetersPerPixel <= 0.0 || Width <= 0 || Height <= 0) {
        return size;
    }
    size.Length = static_cast<float>(MetersPerPixel * Width);
    size.Width = static_cast<float>(MetersPerPixel * Height);
    // A tiny positive scale can round to zero in single precision, so the sides are tested again
    // after the conversion. With 0.05 metres per pixel, 4000 x 3000 pixels give 200 x 150 and are
    // Ok; 6000 pixels give 300 and are too large.
    if (!(size.Length > 0.0f) || !(size.Width > 0.0f)) {
        return size;
    }
    size.Check = size.Length > kMaxZoneSize || size.Width > kMaxZoneSize ? TPictureZoneSize::TCheck::TooLarge
                                                                         : TPictureZoneSize::TCheck::Ok;
    return size;
}

TZoneEditing::TZoneEditing(TAcousticProject& Project, const TEditorState& State)
    : project_(Project), state_(State) {}

namespace {

// The hit points are held back while a zone changes and recomputed once when it is done, also when
// the change ends in an exception.
class HitPointsHeld {
public:
    explicit HitPointsHeld(TAcousticProject& project) : p_(project) { p_.SetCalcHitPointEnabled(false); }
    ~HitPointsHeld() {
        // Enabled first, then recomputed, so the calculation runs with hit points switched on.
        p_.SetCalcHitPointEnabled(true);
        p_.RecalcHitPoints();
    }
    HitPointsHeld(const HitPointsHeld&) = delete;
    HitPointsHeld& operator=(const HitPointsHeld&) = delete;

private:
    TAcousticProject& p_;
};

} // namespace

bool TZoneEditing::ChangePolygonPoints(TMappingZone& Zone, int32_t PointNumber, double X, double Y,
                                       double Z) {
    if (Zone.SurfaceType() != TSurfaceType::qzaPolygon) {
        return false;
    }
    std::vector<TPoint3D> points = Zone.PolygonPoints();
    const auto n = static_cast<int32_t>(points.size());
    // Zero and numbers past the last point are refused; a negative number passes and recomputes
    // the zone from its unchanged points.
    if (PointNumber == 0 || PointNumber > n) {
        return false;
    }
    if (PointNumber > 0) {
        points[static_cast<size_t>(PointNumber - 1)] = {static_cast<float>(X), static_cast<float>(Y),
                                                        static_cast<float>(Z)};
    }
    const float h = Zone.MappingSides() == TMappingSides::qzaNoSPLMap ? 0.0f : Zone.ListenLevel();
    // The plane's Z is negated on the way in; GetPolygonPos negates it back.
    for (TPoint3D& p : points) {
        p.Z = -p.Z;
    }
    const TPolygonPos pos = GetPolygonPos(points, Zone.RotationAngle(), false);
    {
        // The inner block ends the hold, and so recomputes the hit points, before the panel is
        // updated.
        const HitPointsHeld held(project_);
        Zone.SetPolygonPoints(points);
        Zone.SetXYZBegin({pos.Begin.X, pos.Begin.Y + h, pos.Begin.Z});
        Zone.SetWidth(pos.Rect.Width());
        Zone.SetDepth(std::fabs(pos.Rect.Height()));
        if (ZoneKind != nullptr) {
            ZoneKind->PlaceZoneObjects(Zone);
        }
    }
    if (auto* panel = PanelOf<IObjectPanel>(Zone)) {
        panel->UpdateValues();
        // The "Z" field shows the outline's height; what the user types or steps there is read as one.
        const double shown = (double(Zone.YBegin()) - h) * state_.Units.LengthUnits;
        panel->ShowFieldText("PosYBegin", FormatFloatPattern("0.000", shown, state_.FormatSettings), h);
    }
    return true;
}

} // namespace vendrel
