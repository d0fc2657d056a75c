#include "editor/objects/moving.h"

#include "acoustics/project.h"
#include "editor/base/object_panels.h"
#include "editor/base/scopes.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/offsets_dialog.h"
#include "editor/objects/removal.h"
#include "editor/objects/selection.h"
#include "editor/views/editor_scene.h"
#include "editor/views/input_planes.h"
#include "editor/views/view_cursor.h"
#include "editor/views/views_cameras.h"
#include "platform/core/camera.h"
#include "platform/core/cursor_service.h"
#include "platform/core/message_box.h"
#include "scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace vendrel {

namespace {

// A zone's drawn object lies in the zones' frame: scene (x, y, z) is (x, -z, y) there, and a position
// read from it as (x, z, y) is in scene order up to the sign of its height.
TPoint3D fromZoneFrame(const TPoint3D& p) {
    return {p.X, p.Z, p.Y};
}

} // namespace

TMoving::TMoving(const TMovingDeps& Deps) : d_(Deps) {
    MagneticMenuItem.Checkable = true;
    MagneticMenuItem.AutoCheck = true;
    MagneticMenuItem.SetChecked(true);
    MagneticMenuItem.OnExecute = [this] { MagneticMenuItemClick(); };
    MagneticObjectsB.Hint = "MAGNETIC objects MOVEMENT. When moving they will be stuck on the surface/object "
                            "with which they intersect.";
    MagneticObjectsB.Checkable = true;
    MagneticObjectsB.AutoCheck = true;
    MagneticObjectsB.SetChecked(true);
    MagneticObjectsB.OnExecute = [this] { MagneticObjectsBClick(); };
    offsetsAccepted_ = d_.Events.OffsetsAccepted.Subscribe([this](TOffsetsMode Mode) {
        if (Mode == TOffsetsMode::MoveAndRotate) {
            MoveAndRotate(std::vector<TObject*>(d_.Selection.Selected().Raw()),
                          d_.OffsetsDialog.PositionOffset(), d_.OffsetsDialog.RotationOffset());
        }
    });
    cameraMoved_ = d_.Events.CameraMoved.Subscribe([this] { BeginDragFromCamera(); });
    removing_ = d_.Events.ObjectRemoving.Subscribe(
        TRemovingOrder::DragOffsets, [this](const TObjectKind*, TObject& Obj) { Forget(&Obj); });
}

// ---------------------------------------------------------------------------------------------------
// Magnetic switches

void TMoving::MagneticMenuItemClick() {
    magnetic_ = MagneticMenuItem.Checked();
    MagneticObjectsB.SetChecked(magnetic_);
    // Its key M can come during a drag: the drag continues under the new rule at once.
    RepeatLastDrag();
}

void TMoving::MagneticObjectsBClick() {
    magnetic_ = MagneticObjectsB.Checked();
    MagneticMenuItem.SetChecked(magnetic_);
}

void TMoving::ShowMagnetic() {
    MagneticMenuItem.SetChecked(magnetic_);
    MagneticObjectsB.SetChecked(magnetic_);
}

// ---------------------------------------------------------------------------------------------------
// The drag

std::optional<TPoint3D> TMoving::heldCentre() const {
    // The pressed object when it is dragged (selected), else the whole selection.
    const TObject* pressed = d_.ObjectMouse.Clicked();
    const bool byPressed = pressed != nullptr && d_.Selection.Selected().Contains(pressed);
    if (!byPressed && d_.Selection.Selected().IsEmpty()) {
        return std::nullopt;
    }
    return (byPressed ? d_.Selection.BoundsOf(pressed) : d_.Selection.Bounds()).Center();
}

const TQzControl3D* TMoving::grabLead() const {
    const TObject* pressed = d_.ObjectMouse.Clicked();
    const TQzControl3D* first = nullptr;
    for (TObject* o : d_.Selection.Selected()) {
        auto* obj = dynamic_cast<const TQzControl3D*>(o);
        const TObjectKind* kind = d_.Kinds.KindOf(o);
        if (obj == nullptr || kind == nullptr || kind->DrawnObject(*obj) == nullptr) {
            continue;
        }
        if (o == pressed) {
            return obj;
        }
        if (first == nullptr) {
            first = obj;
        }
    }
    return first;
}

std::optional<TPoint3D> TMoving::GrabbedPoint() const {
    if (grabLead_ == nullptr || !d_.Selection.Selected().Contains(grabLead_)) {
        return std::nullopt;
    }
    const TObjectKind* kind = d_.Kinds.KindOf(grabLead_);
    const TControl3D* drawn = kind != nullptr ? kind->DrawnObject(*grabLead_) : nullptr;
    if (drawn == nullptr) {
        return std::nullopt;
    }
    return drawn->AbsolutePosition() + grabFromDrawn_;
}

std::optional<TPoint3D> TMoving::HoldGrabbed(const TPoint3D& RayPos, const TPoint3D& RayDir,
                                             const TPoint3D& Target, const TPoint3D& AnchorStep,
                                             bool OntoSurface) const {
    const std::optional<TPoint3D> grabbed = GrabbedPoint();
    if (!grabbed) {
        return AnchorStep;
    }
    const TPoint3D& g = *grabbed;
    const double dd = double(RayDir.X) * RayDir.X + double(RayDir.Y) * RayDir.Y + double(RayDir.Z) * RayDir.Z;
    if (d_.Project.ViewType() != TViewType::qzaThreeDView) {
        // Every point of a plan's ray lies under the pointer: the grabbed point goes to the ray's point
        // nearest it, which differs from it only over the plan's axes.
        if (!(dd > 0)) {
            return AnchorStep;
        }
        const TPoint3D w = g - RayPos;
        const double t = (double(w.X) * RayDir.X + double(w.Y) * RayDir.Y + double(w.Z) * RayDir.Z) / dd;
        const TPoint3D onRay = RayPos + RayDir * static_cast<float>(t);
        const TViewBasis& basis = d_.Views.Basis();
        return AnchorStep.Scale(basis.InvMoveMask) + (onRay - g).Scale(basis.MoveMask);
    }
    // The 3D view: the anchor takes the height of the target, and the grabbed point, that much higher or
    // lower with it, lies on the ray there. Along a ray that grazes that height the point runs off far
    // from the target: then the grabbed point goes onto a surface met itself, and no step lands on the
    // floor.
    const TPoint3D grab = g - (Target - AnchorStep); // from the anchor to the grabbed point
    const double level = double(Target.Y) + grab.Y;
    if (std::fabs(RayDir.Y) >= 1e-6f) {
        const double t = (level - RayPos.Y) / RayDir.Y;
        const TPoint3D p(static_cast<float>(RayPos.X + t * RayDir.X), static_cast<float>(level),
                         static_cast<float>(RayPos.Z + t * RayDir.Z));
        const double reach = std::max<double>(grab.Length(), 0.1 * Target.Distance(RayPos));
        if (t > 0 && std::isfinite(t) && p.Distance(Target) <= reach) {
            return p - g;
        }
    }
    if (OntoSurface) {
        return Target - g;
    }
    return std::nullopt;
}

TPoint3D TMoving::dragPoint(const TVector3D& RayPos, const TVector3D& RayDir, bool ZoneFrame) const {
    // The ray's direction scaled by the distance the drag holds the selection at, restricted to the
    // axes the view may move: only differences of drag points matter, so the pressed object follows
    // the mouse over the sphere about the camera it lies on. Without a held distance, the distance of
    // the ray's origin from the scene's origin.
    const TPoint3D& m = d_.Views.Basis().MoveMask;
    const double l = heldDistance_ > 0 ? heldDistance_
                                       : std::sqrt(double(RayPos.X) * RayPos.X + double(RayPos.Y) * RayPos.Y +
                                                   double(RayPos.Z) * RayPos.Z + double(RayPos.W) * RayPos.W);
    const double dz = ZoneFrame ? -RayDir.Z : RayDir.Z;
    double gx = RayDir.X * l * m.X;
    double gy = RayDir.Y * l * m.Y;
    double gz = dz * l * m.Z;
    const double gw = RayDir.W * l;
    if (std::fabs(gw) >= 0.0001) {
        gx /= gw;
        gy /= gw;
        gz /= gw;
    }
    return {static_cast<float>(gx), static_cast<float>(gy), static_cast<float>(gz)};
}

void TMoving::StartDragGesture() {
    d_.Project.SetInteractiveEdit(true);
}

void TMoving::BeginDragSelection(const TVector3D& RayPos, const TVector3D& RayDir,
                                 std::optional<TPoint3D> Grabbed) {
    offsets_.clear();
    heldDistance_ = 0;
    grabLead_ = nullptr;
    const TPoint3D origin = RayPos.W != 0 ? RayPos.ToPoint3D() / RayPos.W : RayPos.ToPoint3D();
    const TPoint3D towards = RayDir.ToPoint3D();
    if (!Grabbed && RayPos.W != 0) {
        // The point of the ray nearest the centre of what is held.
        const double dd =
            double(towards.X) * towards.X + double(towards.Y) * towards.Y + double(towards.Z) * towards.Z;
        if (const std::optional<TPoint3D> centre = heldCentre(); centre && dd > 0) {
            const TPoint3D w = *centre - origin;
            const double t =
                (double(w.X) * towards.X + double(w.Y) * towards.Y + double(w.Z) * towards.Z) / dd;
            if (t > 0) {
                Grabbed = origin + towards * static_cast<float>(t);
            } else {
                // Nothing held ahead of the ray: the selection's distance all the same.
                heldDistance_ = std::isfinite(w.Length()) ? w.Length() : 0;
            }
        }
    }
    // The plane moves go from the ray towards the grabbed point, at its distance: they keep that point on
    // the ray under the pointer. (A camera that tracks the selection may have moved since the press met
    // the object: the point pressed no longer lies on the ray under the still pointer.)
    TVector3D held = RayDir;
    if (Grabbed && std::isfinite(Grabbed->X) && std::isfinite(Grabbed->Y) && std::isfinite(Grabbed->Z)) {
        if (const TQzControl3D* lead = grabLead()) {
            grabLead_ = lead;
            grabFromDrawn_ = *Grabbed - d_.Kinds.KindOf(lead)->DrawnObject(*lead)->AbsolutePosition();
        }
        const TPoint3D to = *Grabbed - origin;
        const double d = to.Length();
        if (RayPos.W != 0 && d > 0 && std::isfinite(d)) {
            heldDistance_ = d;
            held = {to / static_cast<float>(d), 0};
        }
    }
    for (TObject* o : d_.Selection.Selected()) {
        auto* obj = dynamic_cast<TQzControl3D*>(o);
        TObjectKind* kind = d_.Kinds.KindOf(o);
        TControl3D* drawn = kind != nullptr && obj != nullptr ? kind->DrawnObject(*obj) : nullptr;
        if (drawn == nullptr) {
            continue;
        }
        const bool zone = kind->Frame == TDrawnFrame::ZoneFrame;
        const TPoint3D p = zone ? fromZoneFrame(drawn->Position()) : drawn->Position();
        offsets_[obj] = p - dragPoint(RayPos, held, zone);
    }
}

void TMoving::BeginDragFromCamera() {
    {
        // The selection as it is drawn now: the moves since its bounds were taken (a drag's, a paste's
        // or an Alt-drag's) went to the drawings alone. A camera that tracks the selection keeps still,
        // or the point under the pointer would go with it.
        const TFlagScope still = d_.Views.HoldRotationCenter();
        d_.Selection.RecomputeBounds();
    }
    const TCamera* camera = d_.Views.ActiveCamera();
    const TPoint3D eye = camera->AbsolutePosition();
    // The point the drag holds stays the one it holds; a gesture that holds none yet holds the centre
    // of the selection.
    const TPoint3D held = GrabbedPoint().value_or(d_.Selection.Bounds().Center());
    TPoint3D towards = held - eye;
    const float length = std::sqrt(towards.X * towards.X + towards.Y * towards.Y + towards.Z * towards.Z);
    if (length > 0) {
        towards = towards / length;
    }
    // A point and a direction, as a press's ray is: the plane moves that follow take the same form.
    pressPos_ = {eye, 1};
    pressDir_ = {towards, 0};
    BeginDragSelection(pressPos_, pressDir_, held);
}

void TMoving::MoveSelectionOnPlane(const TVector3D& RayPos, const TVector3D& RayDir) {
    for (TObject* o : d_.Selection.Selected()) {
        auto* obj = dynamic_cast<TQzControl3D*>(o);
        TObjectKind* kind = d_.Kinds.KindOf(o);
        TControl3D* drawn = kind != nullptr && obj != nullptr ? kind->DrawnObject(*obj) : nullptr;
        const auto offset = offsets_.find(obj);
        if (drawn == nullptr || offset == offsets_.end() || TRemoval::IsProtected(*obj)) {
            continue;
        }
        const bool zone = kind->Frame == TDrawnFrame::ZoneFrame;
        const TPoint3D a = offset->second + dragPoint(RayPos, RayDir, zone);
        drawn->SetPosition(zone ? fromZoneFrame(a) : a);
        hold(*obj);
    }
}

void TMoving::MoveSelectionByDelta(const TPoint3D& D) {
    for (TObject* o : d_.Selection.Selected()) {
        auto* obj = dynamic_cast<TQzControl3D*>(o);
        if (const TObjectKind* kind = d_.Kinds.KindOf(o); kind != nullptr && obj != nullptr) {
            MoveObjectByDelta(*obj, *kind, D);
        }
    }
}

bool TMoving::MoveObjectByDelta(TQzControl3D& Obj, const TObjectKind& Kind, const TPoint3D& D) {
    TControl3D* drawn = Kind.DrawnObject(Obj);
    if (drawn == nullptr || (Kind.Mouse.DragTestsLock && TRemoval::IsProtected(Obj))) {
        return false;
    }
    // No rounding and no step: the drawing follows the mouse exactly.
    const TPoint3D d = Kind.Frame == TDrawnFrame::ZoneFrame ? TPoint3D(D.X, -D.Z, D.Y) : D;
    drawn->SetPosition(drawn->Position() + d);
    hold(Obj);
    return true;
}

void TMoving::hold(TQzControl3D& Obj) {
    held_.insert(&Obj);
    if (auto* panel = PanelOf<IObjectPanel>(Obj)) {
        panel->ShowPlace();
    }
}

std::optional<TPoint3D> TMoving::HeldPlace(const TQzControl3D& Obj) const {
    if (!held_.contains(&Obj)) {
        return std::nullopt;
    }
    const TObjectKind* kind = d_.Kinds.KindOf(&Obj);
    return kind != nullptr ? kind->DropPlace(Obj) : std::nullopt;
}

void TMoving::UpdateFramesAfterMove(bool Moved) {
    // The drag is over: the maps of the placed objects are computed on every core.
    d_.Project.SetInteractiveEdit(false);
    // Let go, the objects are what the model holds: written back below (their panels filled with what
    // the write-back shows), or left as they are. The panel of one not written back shows its object's
    // own place again.
    std::unordered_set<const TQzControl3D*> held = std::exchange(held_, {});
    const auto showOwnPlaces = [&held] {
        for (const TQzControl3D* obj : held) {
            if (auto* panel = PanelOf<IObjectPanel>(*obj)) {
                panel->ShowPlace();
            }
        }
    };
    if (!Moved) {
        showOwnPlaces();
        return;
    }
    std::vector<TQzControl3D*> placed;
    {
        // One pause for the whole selection: each write-back would otherwise stop every worker and
        // start them again, once per object.
        const TWorkersPause pause(&d_.Project);
        for (TObject* o : std::vector<TObject*>(d_.Selection.Selected().Raw())) {
            auto* obj = dynamic_cast<TQzControl3D*>(o);
            TObjectKind* kind = d_.Kinds.KindOf(o);
            if (obj != nullptr && kind != nullptr && kind->DrawnObject(*obj) != nullptr) {
                kind->WriteBack(*obj);
                placed.push_back(obj);
                held.erase(obj);
            }
        }
        // An object whose drawing a step moved and that left the selection before the release (its
        // layer hidden meanwhile) is written back too: no drawing is left apart from its object.
        for (const TQzControl3D* left : held) {
            auto* obj = const_cast<TQzControl3D*>(left);
            TObjectKind* kind = d_.Kinds.KindOf(obj);
            if (kind != nullptr && kind->DrawnObject(*obj) != nullptr) {
                kind->WriteBack(*obj);
                placed.push_back(obj);
            }
        }
        held.clear();
    }
    d_.Project.RecalcHitPoints();
    showOwnPlaces();
    d_.Events.PlacementChanged.Raise(placed);
}

void TMoving::DragSelection(TObject* Pressed, TShiftState Shift, const TPoint3D& P, const TPoint3D& D) {
    lastDrag_.Valid = false;
    if (!Shift.Left || !Shift.Shift || Shift.Ctrl) {
        return;
    }
    auto* o = dynamic_cast<TQzControl3D*>(Pressed);
    TObjectKind* kind = d_.Kinds.KindOf(o);
    if (o == nullptr || kind == nullptr || !o->IsObjectSelected() || kind->DrawnObject(*o) == nullptr) {
        return;
    }
    lastDrag_ = {true, Shift, P, D};
    StartDragGesture();
    if (kind->Mouse.DragTestsLock && TRemoval::IsProtected(*o)) {
        d_.Cursor.Set(crNo);
        TSmartCursor::Forbidden();
        return;
    }
    const std::optional<TDragStep> step = StepAfterRay(*o, *kind, P, D);
    if (!step) {
        return;
    }
    if (kind->Mouse.MovingFlagBeforeMove) {
        kind->SetMoving(*o, true);
    }
    MoveSelection(*step);
    if (!kind->Mouse.MovingFlagBeforeMove) {
        kind->SetMoving(*o, true);
    }
    kind->AfterDragMove(*o);
    d_.Scene.Repaint();
}

std::optional<TDragStep> TMoving::StepAfterRay(const TQzControl3D& Pressed, const TObjectKind& Kind,
                                               const TPoint3D& RayPos, const TPoint3D& RayDir) const {
    const bool threeD = d_.Project.ViewType() == TViewType::qzaThreeDView;
    const TDragStep overSphere{.OnPlane = true, .RayPos = {RayPos, 1}, .RayDir = {RayDir, 0}};
    // The step that brings the object's anchor to Target made into the one that keeps the point grabbed
    // under the pointer; in the 3D view, where that lands on nothing, the step over the sphere about the
    // camera.
    const auto holding = [&](const TPoint3D& Target, const TPoint3D& AnchorStep,
                             bool OntoSurface) -> TDragStep {
        const std::optional<TPoint3D> step = HoldGrabbed(RayPos, RayDir, Target, AnchorStep, OntoSurface);
        if (!step || !std::isfinite(step->X) || !std::isfinite(step->Y) || !std::isfinite(step->Z)) {
            return threeD ? overSphere : TDragStep{.Delta = AnchorStep};
        }
        return TDragStep{.Delta = *step};
    };
    TMagneticHit hit;
    if (MagneticSnap(RayPos, RayDir, hit)) {
        return holding(hit.Point, Kind.DragDisplacement(Pressed, hit.Point, Kind.DragAnchor(Pressed)), true);
    }
    const TPoint3D none(NAN, NAN, NAN);
    const TPoint3D plane = d_.InputPlanes.AbsoluteRayToInputPlane({RayPos, 1}, {RayDir, 0}, none);
    // The 3D view moves over the sphere about the camera, which needs no point of the input plane: a
    // ray above the horizon moves too. Magnetic snapping puts the object on the floor under the
    // pointer only where the view draws the floor (its grid): towards the horizon the floor's point
    // runs off to a kilometre, out of sight, and there the object follows the pointer as it does
    // without magnetic snapping.
    if (threeD && (!magnetic_ || std::isnan(plane.X) || !d_.InputPlanes.OnFloorShown(plane))) {
        return overSphere;
    }
    // In a plan, a ray that meets no input plane moves nothing.
    if (std::isnan(plane.X)) {
        return std::nullopt;
    }
    TPoint3D anchor = Kind.DragAnchor(Pressed);
    if (Kind.MasksAnchor()) {
        anchor = anchor.Scale(d_.Views.Basis().MoveMask);
    }
    return holding(plane, Kind.DragDisplacement(Pressed, Kind.DragTarget(Pressed, plane), anchor), false);
}

void TMoving::MoveSelection(const TDragStep& Step) {
    if (Step.OnPlane) {
        MoveSelectionOnPlane(Step.RayPos, Step.RayDir);
    } else {
        MoveSelectionByDelta(Step.Delta);
    }
}

bool TMoving::RepeatLastDrag() {
    // A copy: the step writes the last drag anew.
    const TDragRay last = lastDrag_;
    return DragAlong(last.Pos, last.Dir);
}

bool TMoving::DragAlong(const TPoint3D& RayPos, const TPoint3D& RayDir) {
    if (!lastDrag_.Valid) {
        return false;
    }
    DragSelection(d_.ObjectMouse.Clicked(), lastDrag_.Shift, RayPos, RayDir);
    return true;
}

void TMoving::EndDrag() {
    lastDrag_.Valid = false;
    grabLead_ = nullptr;
    d_.Project.SetInteractiveEdit(false);
}

void TMoving::Forget(const TObject* Obj) {
    if (grabLead_ == Obj) {
        grabLead_ = nullptr;
    }
    offsets_.erase(dynamic_cast<const TQzControl3D*>(Obj));
    held_.erase(dynamic_cast<const TQzControl3D*>(Obj));
}

// ---------------------------------------------------------------------------------------------------
// The arrow keys

TPoint3D TMoving::ArrowDisplacement(TArrowKey Key) const {
    // "Pos" names its steps in the shown unit: a step of 1 with feet shown is a foot.
    const auto s = static_cast<float>(posStep_ / d_.State.Units.LengthUnits);
    switch (d_.Project.ViewType()) {
    case TViewType::qzaSideView:
        switch (Key) {
        case TArrowKey::Left:
            return {-s, 0, 0};
        case TArrowKey::Up:
            return {0, -s, 0};
        case TArrowKey::Right:
            return {s, 0, 0};
        case TArrowKey::Down:
            return {0, s, 0};
        }
        break;
    case TViewType::qzaTopView:
        switch (Key) {
        case TArrowKey::Left:
            return {-s, 0, 0};
        case TArrowKey::Up:
            return {0, 0, s};
        case TArrowKey::Right:
            return {s, 0, 0};
        case TArrowKey::Down:
            return {0, 0, -s};
        }
        break;
    case TViewType::qzaFrontView:
        switch (Key) {
        case TArrowKey::Left:
            return {0, 0, -s};
        case TArrowKey::Up:
            return {0, -s, 0};
        case TArrowKey::Right:
            return {0, 0, s};
        case TArrowKey::Down:
            return {0, s, 0};
        }
        break;
    case TViewType::qzaThreeDView:
        break;
    }
    return {0, 0, 0};
}

void TMoving::ArrowKeyMove(TArrowKey Key) {
    const std::vector<TObject*> selection = d_.Selection.Selected().Raw();
    int locked = 0;
    for (TObject* o : selection) {
        if (const auto* obj = dynamic_cast<const TQzControl3D*>(o); obj != nullptr && obj->IsLocked()) {
            ++locked;
        }
    }
    if (locked > 0) {
        MessageBoxService().ShowMessage("There are " + std::to_string(locked) +
                                        " objects Locked.  Cannot be moved");
        return;
    }
    const TPoint3D d = ArrowDisplacement(Key);
    std::vector<TQzControl3D*> placed;
    {
        // One pause for the whole selection: each object's new place would otherwise stop every
        // worker and start them again, once per object.
        const TWorkersPause pause(d_.Project);
        const THitPointsHeld held(d_.Project);
        for (TObject* o : selection) {
            auto* obj = dynamic_cast<TQzControl3D*>(o);
            if (TObjectKind* kind = d_.Kinds.KindOf(o); kind != nullptr && obj != nullptr) {
                kind->MoveBy(*obj, d);
                placed.push_back(obj);
            }
        }
    }
    d_.Project.RecalcHitPoints();
    d_.Events.PlacementChanged.Raise(placed);
    d_.Scene.Repaint();
}

// ---------------------------------------------------------------------------------------------------
// Typed offsets

void TMoving::MoveAndRotate(const std::vector<TObject*>& Objects, const TPoint3D& Offset,
                            const TPoint3D& Rotation) {
    const auto small = [](const TPoint3D& p) {
        return std::fabs(p.X) <= 0.0001f && std::fabs(p.Y) <= 0.0001f && std::fabs(p.Z) <= 0.0001f;
    };
    if (small(Offset) && small(Rotation)) {
        return;
    }
    // The centre of the objects' positions, taken once before anything moves.
    bool first = true;
    TBoundingBox box;
    for (TObject* o : Objects) {
        const auto* obj = dynamic_cast<const TQzControl3D*>(o);
        if (obj == nullptr || d_.Kinds.KindOf(o) == nullptr) {
            continue;
        }
        box =
            first ? TBoundingBox::FromPoints(obj->Position(), obj->Position()) : box.Include(obj->Position());
        first = false;
    }
    if (first) {
        return;
    }
    const TMoveAndRotate m{Offset, Rotation, box.Center()};
    std::vector<TQzControl3D*> placed;
    {
        // One pause for all of them, as for a move by the arrow keys.
        const TWorkersPause pause(d_.Project);
        for (TObject* o : Objects) {
            auto* obj = dynamic_cast<TQzControl3D*>(o);
            TObjectKind* kind = d_.Kinds.KindOf(o);
            if (obj == nullptr || kind == nullptr || obj->IsLocked()) {
                continue;
            }
            kind->MoveAndRotate(*obj, m);
            placed.push_back(obj);
        }
    }
    d_.Project.RecalcHitPoints();
    d_.Events.PlacementChanged.Raise(placed);
    d_.Scene.Repaint();
}

void TMoving::ApplyOfssetActionExecute() {
    d_.OffsetsDialog.Show(TOffsetsMode::MoveAndRotate);
}

// ---------------------------------------------------------------------------------------------------
// Magnetic snapping

void TMoving::forEachSnapCandidate(const std::function<void(TControl3D*)>& Visit) const {
    bool ended = false;
    const auto tryCandidate = [&](TControl3D* drawn, TControl3D* candidate) {
        if (drawn == nullptr || !drawn->AbsoluteVisible()) {
            return true;
        }
        if (candidate == nullptr) {
            // A visible object without its drawn model ends the search with what was found.
            ended = true;
            return false;
        }
        Visit(candidate);
        return true;
    };
    for (TObjectKind* kind : d_.Kinds.InOrder(TKindOrder::Snap)) {
        kind->ForEachSnapCandidate(tryCandidate);
        if (ended) {
            break;
        }
    }
}

std::vector<TMoving::TSnapCandidate> TMoving::SnapCandidates() const {
    std::vector<TSnapCandidate> candidates;
    forEachSnapCandidate([&](TControl3D* Candidate) {
        candidates.push_back({Candidate, Candidate->GlobalBounds()});
    });
    return candidates;
}

std::optional<TMoving::TSnapCandidate> TMoving::FirstAlong(const std::vector<TSnapCandidate>& Candidates,
                                                           const TPoint3D& P, const TPoint3D& Dir,
                                                           TPoint3D& Met) {
    // Beyond the scene's farthest reach (the input planes reach 1000 m), near enough for single precision.
    constexpr float kFarBack = 2000.0f;
    const TPoint3D from = P - Dir * kFarBack;
    // Whether the line crosses a box (the slabs of its three axes overlap along the line), a little grown.
    const auto crosses = [&](const TBoundingBox& B) {
        constexpr float kMargin = 0.001f;
        float low = -1e30f;
        float high = 1e30f;
        const float p[3] = {from.X, from.Y, from.Z};
        const float d[3] = {Dir.X, Dir.Y, Dir.Z};
        const float lo[3] = {B.Min.X - kMargin, B.Min.Y - kMargin, B.Min.Z - kMargin};
        const float hi[3] = {B.Max.X + kMargin, B.Max.Y + kMargin, B.Max.Z + kMargin};
        for (int a = 0; a < 3; ++a) {
            if (std::fabs(d[a]) < 1e-9f) {
                if (p[a] < lo[a] || p[a] > hi[a]) {
                    return false;
                }
                continue;
            }
            const float t1 = (lo[a] - p[a]) / d[a];
            const float t2 = (hi[a] - p[a]) / d[a];
            low = std::max(low, std::min(t1, t2));
            high = std::min(high, std::max(t1, t2));
        }
        return low <= high;
    };
    std::optional<TSnapCandidate> first;
    float nearest = 1e30f;
    for (const TSnapCandidate& c : Candidates) {
        if (!crosses(c.Bounds)) {
            continue;
        }
        TPoint3D hit;
        if (!c.Object->RayCastIntersect(c.Object->AbsoluteToLocal3D(from),
                                        c.Object->AbsoluteToLocalDirection(Dir), hit)) {
            continue;
        }
        if (const float along = (hit - from).DotProduct(Dir); along < nearest) {
            nearest = along;
            first = c;
            Met = hit;
        }
    }
    return first;
}

bool TMoving::MagneticSnap(const TPoint3D& RayPos, const TPoint3D& RayDir, TMagneticHit& Hit) const {
    if (!magnetic_) {
        return false;
    }
    // The nearest hit to the camera wins; the first of equal hits stays.
    const TPoint3D eye = d_.Views.ActiveCamera()->AbsolutePosition();
    double best = 9999999999.0;
    bool any = false;
    forEachSnapCandidate([&](TControl3D* Candidate) {
        const TPoint3D pos = Candidate->AbsoluteToLocal3D(RayPos);
        const TPoint3D dir = Candidate->AbsoluteToLocalDirection(RayDir);
        TPoint3D hit;
        if (!Candidate->RayCastIntersect(pos, dir, hit)) {
            return;
        }
        any = true;
        if (const double distance = hit.Distance(eye); distance < best) {
            best = distance;
            Hit = {hit, Candidate, pos, dir};
        }
    });
    return any;
}

} // namespace vendrel
