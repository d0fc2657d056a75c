/*
 * Works out the cubes and flying lines drawn on a flown array's rigging frame. The cases are
 * settled in order: no usable frame, no pick points, one flying point, two end points, and each
 * returns the marks gathered so far.
 */
#include "editor/mechanics/rigging_marks.h"

#include "acoustics/cab_model.h"
#include "acoustics/line_array.h"
#include "acoustics/rigging_frame.h"

#include <algorithm>
#include <cmath>

namespace vendrel {

namespace {

// A model pick point (Y up) in the frame's coordinates (Y down).
TPoint3D pickPointInFrame(const TPoint3D& PickPoint) {
    return {PickPoint.X, -PickPoint.Y, PickPoint.Z};
}

} // namespace

TRiggingMarks RiggingMarks(const TCabArray& Array) {
    TRiggingMarks marks;
    const TMechanicalData& d = Array.MechanicalData();
    const auto* frame = dynamic_cast<const TRiggingFrame*>(d.RigFrame);
    if (!d.RigFrameExists || d.Stacked || frame == nullptr || frame->Model() == nullptr) {
        return marks;
    }
    const TRigFrameModel& model = *frame->Model();
    const std::vector<TPoint3D>& points = model.PickPoints();
    // The smaller of the stated count and the real list size keeps the indexing in range: 8 stated
    // with 6 stored gives 6. A negative count is raised to 0 before the cast, which would
    // otherwise make it huge.
    const size_t count = std::min(points.size(), static_cast<size_t>(std::max(model.NPickPoints(), 0)));
    if (count == 0) {
        const TPoint3D c = frame->RotationCenter();
        marks.Cubes.push_back({c.X, c.Y, 0.0f});
        return marks;
    }
    // Y grows downwards, so up is negative.
    const TPoint3D up(0.0f, -kFlyingLineLength, 0.0f);
    if (Array.OriginType() == TOriginType::qzaFlyOnePoint) {
        // FlyingPoint counts from 1; the test for below 1 comes before the unsigned cast.
        if (d.FlyingPoint < 1 || static_cast<size_t>(d.FlyingPoint) > count) {
            return marks;
        }
        const TPoint3D c = pickPointInFrame(points[static_cast<size_t>(d.FlyingPoint) - 1]);
        // Turned back by the frame's own turn, the line points up however the frame tilts.
        const auto back = static_cast<float>(-frame->AbsoluteRotationZ() * kDegToRad);
        marks.Lines.push_back({c, c + up * TMatrix3D::CreateRotationZ(back)});
        marks.Cubes.push_back(c);
        return marks;
    }
    for (const size_t i : {size_t{0}, count - 1}) {
        const TPoint3D p = pickPointInFrame(points[i]);
        // The offset is added in scene coordinates and the end brought back to the frame's.
        marks.Lines.push_back({p, frame->AbsoluteToLocal3D(frame->LocalToAbsolute3D(p) + up)});
        marks.Cubes.push_back(p);
        if (count == 1) {
            // With one point both indices are 0, and a second pass would double the marks.
            break;
        }
    }
    return marks;
}

} // namespace vendrel
