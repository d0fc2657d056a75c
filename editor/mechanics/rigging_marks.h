#pragma once
// The rigging marks a selected flown line array shows on its rigging frame in the 3D view: where the
// frame hangs from and the lines its motors pull along. Every point is in the frame's own coordinates
// (the model's pick points with Y turned down), so the frame's drawing carries them.

#include "platform/core/geometry3d.h"

#include <vector>

namespace vendrel {

class TCabArray;

struct TRiggingMarks {
    struct TLine {
        TPoint3D From, To;
    };
    std::vector<TLine> Lines;    // the flying lines, 2 m each
    std::vector<TPoint3D> Cubes; // centres of the white pick-point (or rotation-centre) cubes
};

// Length of a flying line in metres.
constexpr float kFlyingLineLength = 2.0f;

// The marks of Array's rigging frame: with no pick points a cube at the frame's rotation centre; flown
// from one point, the flying pick point's cube and its line straight up (turned back by the frame's
// absolute Z rotation; none while no pick point holds the array); flown from two points, the first and
// the last pick point with a line from each 2 m straight up in the scene. Nothing for an array without
// a rigging frame or for a stack, which stands on its frame.
TRiggingMarks RiggingMarks(const TCabArray& Array);

} // namespace vendrel
