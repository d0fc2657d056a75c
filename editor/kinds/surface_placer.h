#pragma once
// Surfaces drawn point by point ("Draw Surface  Points"), the zone kind's placer: every left click on
// an input plane, a zone or an ornament adds a corner and sets the turn of the new zone from the plane
// or the zone clicked; near the first corner the outline closes, and a click there, or the end of the
// insertion with three corners or more, turns the outline into a polygon zone. An outline without area
// is refused with a message. The outline drawn so far and the cursor's point are drawn on the input
// plane.

#include "editor/objects/kind_services.h"
#include "editor/objects/placer.h"

#include <vector>

namespace vendrel {

class TZoneKind;

class TSurfacePlacer : public TPlacer {
public:
    TSurfacePlacer(const TKindServices& Services, TZoneKind& Kind);

    // The message of a drawn outline without area.
    static constexpr const char* kNoAreaMessage =
        "The drawn points do not enclose an area.\r\n\r\nPick at least three points that do not lie on "
        "one line.";

    // The corners clicked so far, as the zone will hold them: (X, -Z, Y) of the scene point.
    const std::vector<TPoint3D>& SurfacePoints() const { return points_; }
    // The mouse is near the first corner: a click closes the outline.
    bool IsEndPointSurface() const { return endPoint_; }

    // TPlacer
    void Armed() override;
    void Preview(const TPlacingRay& Ray) override;
    void Place(const TPlacingRay& Ray) override;
    void Ended() override;
    void RenderOnInputPlane(TContext3D& Context) override;

private:
    // Turns the corners into a polygon zone, selected alone; fewer than three do nothing.
    void finish();

    TKindServices svc_;
    TZoneKind& kind_;
    std::vector<TPoint3D> points_;
    bool endPoint_ = false;
    // The turn of the new zone (degrees): of the zone or the input plane the last corner was put on.
    TPoint3D rotation_{0, 0, 0};
    // The cursor's point on the plane or zone under the mouse (scene coordinates).
    TPoint3D mousePoint_;
};

} // namespace vendrel
