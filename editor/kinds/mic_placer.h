#pragma once
// Measurement points placed by mouse ("Add Measure Point"): a cone of the points' size follows the
// mouse over the surfaces and every left click places a point where it stands; the status line says
// how to go on and how to finish.

#include "editor/objects/kind_services.h"
#include "editor/objects/placer.h"

#include <cstdint>

namespace vendrel {

class TMeasurePoints;

class TMicPlacer : public TPlacer {
public:
    TMicPlacer(const TKindServices& Services, TMeasurePoints& Points) : svc_(Services), points_(Points) {}

    // TPlacer
    void Armed() override;
    void Preview(const TPlacingRay& Ray) override;
    void Place(const TPlacingRay& Ray) override;
    void Ended() override;

private:
    // The status line while the insertion is pending: how to place, or which point (its number as its
    // row shows it) was placed last.
    void showHint(int32_t Placed);

    TKindServices svc_;
    TMeasurePoints& points_;
};

} // namespace vendrel
