#pragma once
// Measurement points placed by mouse ("Add Measure Point"): a cone of the points' size follows the
// mouse over the surfaces and every left click places a point where it stands.

#include "editor/placer.h"

namespace vendrel {

class TEditor;

class TMicPlacer : public TPlacer {
public:
    explicit TMicPlacer(TEditor& Editor) : ed_(Editor) {}

    // TPlacer
    void Armed() override;
    void Preview(const TPlacingRay& Ray) override;
    void Place(const TPlacingRay& Ray) override;
    void Ended() override;

private:
    TEditor& ed_;
};

} // namespace vendrel
