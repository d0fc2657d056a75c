#pragma once
// Measurement points placed by mouse ("Add Measure Point"): a cone of the points' size follows the
// mouse over the surfaces and every left click places a point where it stands.

#include "editor/objects/kind_services.h"
#include "editor/objects/placer.h"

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
    TKindServices svc_;
    TMeasurePoints& points_;
};

} // namespace vendrel
