/*
 * Turns changed rotation angles into radians and hands them down the scene tree. An angle event
 * reaches updateRotations, which stores the wrapped relative rotation, adds what the parent
 * contributes and calls the absolute setters; these pass on only a value that differs, with the
 * project's workers paused. Placement takes its own path through RecalcAbsolute, which derives
 * pixel positions from metres. The pick point search reads the absolute rotations and position
 * kept here, so both must be current before it is called.
 */
#include "acoustics/rigging_frame.h"

#include <cmath>
#include <vector>

#include "acoustics/array_mechanics.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/events_held_back.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/source_point.h"
#include "dsp/complex.h"
#include "platform/core/numeric.h"

namespace vendrel {

namespace {

// A joint without a project counts as having its events enabled, so it still turns.
bool eventsEnabled(const TAcousticProject* project) {
    return project == nullptr || project->EventsEnabled();
}

} // namespace

RiggingJoint::RiggingJoint(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner)
    : TQzControl3D(nullptr), FPhysicalSpace(PhysicalSpace), FMyAcousticProject(AcousticProjectOwner) {}

void RiggingJoint::SetAbsoluteRotationRadX(double Value) {
    // An equal value returns before the pause, so it neither holds up the workers nor walks the
    // children.
    if (Value == FAbsoluteRotationRadX) {
        return;
    }
    const TWorkersPause pause(FMyAcousticProject);
    // Stored before it is handed down, because a child joint's updateRotations reads this value
    // from its parent.
    FAbsoluteRotationRadX = Value;
    PropagateRotationX(this, Value);
}

void RiggingJoint::SetAbsoluteRotationRadY(double Value) {
    if (Value == FAbsoluteRotationRadY) {
        return;
    }
    const TWorkersPause pause(FMyAcousticProject);
    FAbsoluteRotationRadY = Value;
    PropagateRotationY(this, Value);
}

void RiggingJoint::SetAbsoluteRotationRadZ(double Value) {
    if (Value == FAbsoluteRotationRadZ) {
        return;
    }
    const TWorkersPause pause(FMyAcousticProject);
    FAbsoluteRotationRadZ = Value;
    PropagateRotationZ(this, Value);
}

double RiggingJoint::AbsoluteRotationX() const {
    return FAbsoluteRotationRadX * kRadToDeg;
}
double RiggingJoint::AbsoluteRotationY() const {
    return FAbsoluteRotationRadY * kRadToDeg;
}
double RiggingJoint::AbsoluteRotationZ() const {
    return FAbsoluteRotationRadZ * kRadToDeg;
}

void RiggingJoint::Reset() {
    EventsHeldBack hold(FMyAcousticProject);
    SetPosition({0, 0, 0});
    SetRotationCenter({0, 0, 0});
    SetRotationAngle({0, 0, 0});
    // Written straight to the fields and not through the setters: nothing is handed down here, and
    // the absolute rotations end at zero even under a turned parent.
    FRelativeRotationRadX = FRelativeRotationRadY = FRelativeRotationRadZ = 0.0;
    FAbsoluteRotationRadX = FAbsoluteRotationRadY = FAbsoluteRotationRadZ = 0.0;
}

void RiggingJoint::RecalcAbsolute() {
    const TWorkersPause pause(FMyAcousticProject);
    TQzControl3D::RecalcAbsolute();
    if (FPhysicalSpace == nullptr) {
        return;
    }
    // Metres per pixel, so dividing gives pixels; it must not be zero. With 0.1 m per pixel, a
    // venue 20 m high and Y at -5 m, FYp becomes 200 - 50 = 150.
    const double pixel = FPhysicalSpace->PixelToMeters();
    const TPoint3D abs = AbsolutePosition();
    FXp = abs.X / pixel;
    // The scene's Y axis points down: pixels are counted from the top of the venue.
    FYp = FPhysicalSpace->VenueHeightVer() / pixel + abs.Y / pixel;
    FZp = abs.Z / pixel;
}

void RiggingJoint::updateRotations(bool x, bool y, bool z) {
    const TPoint3D& angle = RotationAngle();
    if (x) {
        // An angle of 270 degrees becomes -90, about -1.571 rad. Only the relative value is
        // wrapped: 170 degrees under a parent at 20 gives an absolute 190.
        FRelativeRotationRadX = WrapDegrees180(angle.X) * kDegToRad;
    }
    if (y) {
        FRelativeRotationRadY = WrapDegrees180(angle.Y) * kDegToRad;
    }
    if (z) {
        FRelativeRotationRadZ = WrapDegrees180(angle.Z) * kDegToRad;
    }
    double ax = 0.0, ay = 0.0, az = 0.0;
    if (FArrayElementID == 1) {
        // The first element of an array takes its own rotation as absolute one, turned by the tilt
        // the joint it hangs from carries.
        if (const auto* joint = dynamic_cast<const RiggingJoint*>(Parent())) {
            az = joint->RelativeRotationRadZ();
        }
    } else if (Parent() == nullptr) {
        // This test must precede the comparison with FMyCabArray: outside an array that pointer is
        // null as well, so a null parent would match it and be dereferenced.
        return;
    } else if (Parent() == FMyCabArray) {
        // The joint an array's first element hangs from: the array turns it about Y (its direction)
        // and nothing else.
        ay = Parent()->RotationAngle().Y * kDegToRad;
    } else if (const auto* cab = dynamic_cast<const TCabinet*>(Parent())) {
        ax = cab->AbsoluteRotationRadX();
        ay = cab->AbsoluteRotationRadY();
        az = cab->AbsoluteRotationRadZ();
    } else if (const auto* joint = dynamic_cast<const RiggingJoint*>(Parent())) {
        ax = joint->AbsoluteRotationRadX();
        ay = joint->AbsoluteRotationRadY();
        az = joint->AbsoluteRotationRadZ();
    } else {
        // Under a parent of another kind the absolute rotation keeps its old value, although the
        // relative one is already updated.
        return;
    }
    if (x) {
        SetAbsoluteRotationRadX(FRelativeRotationRadX + ax);
    }
    if (y) {
        SetAbsoluteRotationRadY(FRelativeRotationRadY + ay);
    }
    if (z) {
        SetAbsoluteRotationRadZ(FRelativeRotationRadZ + az);
    }
}

void RiggingJoint::RotationChanged() {
    updateRotations(true, true, true);
    TQzControl3D::RotationChanged();
}

void RiggingJoint::RotateXChanged() {
    // Leaving here skips the base handler as well as the stored rotations.
    if (!TurnsWithEventsDisabled() && !eventsEnabled(FMyAcousticProject)) {
        return;
    }
    updateRotations(true, false, false);
    TQzControl3D::RotateXChanged();
}

void RiggingJoint::RotateYChanged() {
    if (!TurnsWithEventsDisabled() && !eventsEnabled(FMyAcousticProject)) {
        return;
    }
    updateRotations(false, true, false);
    TQzControl3D::RotateYChanged();
}

void RiggingJoint::RotateZChanged() {
    // Turning about Z does not depend on the project's events, unlike X and Y.
    updateRotations(false, false, true);
    TQzControl3D::RotateZChanged();
}

TRiggingFrame::TRiggingFrame(TPhysicalSpace* PhysicalSpace, TRigFrameModel* FrameModel,
                             TAcousticProject* AcousticProjectOwner)
    : RiggingJoint(PhysicalSpace, AcousticProjectOwner), FModel(FrameModel) {
    RiggingJoint::Reset();
}

void TRiggingFrame::SetModel(TRigFrameModel* Value) {
    if (Value == FModel) {
        return;
    }
    FModel = Value;
    if (FMyCabArray != nullptr) {
        Reset();
    }
}

int32_t TRiggingFrame::GetClosestPickPoint(const TPoint3D& GravityPoint) const {
    // The point stands left of the matrix, so the Z turn acts before the Y turn; rotation about X
    // is left out.
    const TMatrix3D turn = TMatrix3D::CreateRotationZ(static_cast<float>(AbsoluteRotationZ() * kDegToRad)) *
                           TMatrix3D::CreateRotationY(static_cast<float>(AbsoluteRotationY() * kDegToRad));
    const TPoint3D origin = AbsolutePosition();
    const TPoint3D target(GravityPoint.X, 0.0f, GravityPoint.Z);
    const int32_t count = FModel != nullptr ? FModel->NPickPoints() : 0;
    if (count <= 0) {
        throw ERangeError(); // a frame model without pick points
    }
    std::vector<TPoint3D> points;
    points.reserve(static_cast<size_t>(count));
    for (int32_t i = 1; i <= count; ++i) {
        // A model with fewer pick points than it counts is an index error too.
        const TPoint3D& model = At(FModel->PickPoints(), i - 1);
        // The model's Y is negated to suit the scene's downward Y axis.
        points.push_back(TPoint3D(model.X, -model.Y, model.Z) * turn + origin);
    }
    // The one rule of the array's mechanics: equally near (within a tenth of a millimetre), the first.
    const int32_t best = NearestPickPoint(points, target);
    const TPoint3D& winner = points[static_cast<size_t>(best) - 1];
    const float bestDistance = TPoint3D(winner.X, 0.0f, winner.Z).Distance(target);
    // With five points, number 5 at 0.05 m gives -1, while number 3 at 0.05 m is returned: a point
    // between the ends is accepted at any distance.
    if ((best == 1 || best == count) && bestDistance > 0.03f) {
        return -1;
    }
    return best;
}

TQzDummy::TQzDummy(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner)
    : RiggingJoint(PhysicalSpace, AcousticProjectOwner) {
    // Qualified because a virtual call inside a constructor does not reach the override of a
    // further derived class.
    TQzDummy::Reset();
}

void TQzDummy::Reset() {
    RiggingJoint::Reset();
    SetWidth(0);
    SetHeight(0);
    SetDepth(0);
}

TDummySource::TDummySource(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner)
    : RiggingJoint(PhysicalSpace, AcousticProjectOwner) {
    TDummySource::Reset();
}

void TDummySource::Reset() {
    RiggingJoint::Reset();
    SetWidth(0);
    SetHeight(0);
    SetDepth(0);
}

} // namespace vendrel
