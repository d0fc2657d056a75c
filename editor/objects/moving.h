#pragma once
// Moving the selection: the drag engine behind the object mouse handler, the arrow keys, typed offsets
// (move and rotate about the group's centre) and the magnetic switches.
//
// A drag moves drawn objects only: at drag start every selected object's drawn position is stored
// against the drag point of the mouse ray; each move puts it at its offset plus the new drag point
// (a plane move) or adds a displacement; the release writes the drawn positions back through the
// panels' formats (UpdateFramesAfterMove), so the objects end rounded to the shown decimals while the
// drawings keep theirs. Objects locked by their own lock or their layer's stay where they are. The
// arrow keys and typed offsets change the objects at once and look at the object's own lock only.
//
// Every selected object whose kind has a drawn object takes part; the kind says how its drawn object
// is read and written (a zone's lies in the zones' frame) and how it is written back.

#include "editor/base/events.h"
#include "editor/base/ui_values.h"
#include "platform/core/geometry3d.h"
#include "platform/core/input.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vendrel {

class TAcousticProject;
class TEditorScene;
class TKindRegistry;
class TControl3D;
class TInputPlanes;
class TObject;
class TObjectKind;
class TOffsetsDialog;
class TQzControl3D;
class TSelection;
class TViewCursor;
class TViewsCameras;
struct TEditorState;

// The object pressed last, which leads a drag (TObjectMouse answers): the drag engine and the copies
// ask for it and hand it on.
class IPressedObject {
public:
    virtual ~IPressedObject() = default;
    // Null for none.
    virtual TObject* Clicked() const = 0;
    virtual void SetClicked(TObject* Obj) = 0;
};

// What a magnetic ray search found.
struct TMagneticHit {
    TPoint3D Point;               // scene coordinates
    TControl3D* Object = nullptr; // the 3D object hit
    TPoint3D RayPos;              // the ray in the hit object's own coordinates
    TPoint3D RayDir;
};

// One step of a drag: the selection moves onto the input plane of the view along the ray (OnPlane), or
// by Delta (scene axes, metres).
struct TDragStep {
    bool OnPlane = false;
    TVector3D RayPos{};
    TVector3D RayDir{};
    TPoint3D Delta{0, 0, 0};
};

// Arrow keys as the window's key handler reports them.
enum class TArrowKey : uint8_t { Left, Up, Right, Down };

struct TMovingDeps {
    TAcousticProject& Project;
    TEditorEvents& Events; // follows OffsetsAccepted (Move / Rotate)
    TEditorState& State;   // units, the selection's bounds
    TKindRegistry& Kinds;
    TSelection& Selection;
    TViewsCameras& Views;      // the view basis, the active camera
    TInputPlanes& InputPlanes; // a drag's point on the plane of the view
    TViewCursor& Cursor;       // a locked object refuses the drag
    TEditorScene& Scene;
    TOffsetsDialog& OffsetsDialog;
    const IPressedObject& ObjectMouse; // the object pressed last, when a drag step runs again
};

class TMoving {
public:
    explicit TMoving(const TMovingDeps& Deps);

    // ---- Magnetic snapping: the menu item (M) and the button share one state ----
    // A drag, a paste or an Alt-drag under way goes on under the new rule.
    TUIAction MagneticMenuItem{"Magnetic Objects", "M", TDuringGesture::GoesOn};
    TUIAction MagneticObjectsB{"Magnetic", {}, TDuringGesture::GoesOn};
    // The menu item and its key M: a drag under way moves again under the new rule.
    void MagneticMenuItemClick();
    void MagneticObjectsBClick();
    // The three follow Magnetic() (after the settings were read).
    void ShowMagnetic();
    // Objects dragged stick to the surface or object they meet (the settings' "Magnetic" choice).
    bool Magnetic() const { return magnetic_; }
    void SetMagnetic(bool Value) { magnetic_ = Value; }

    // ---- Steps of the arrow-key moves and of Up and Down in the panels' fields (the "Pos" and "Rot"
    // step selectors): metres (added as shown, in the unit shown) and degrees ----
    float PosStep() const { return posStep_; }
    float RotStep() const { return rotStep_; }
    void SetPosStep(float Value) { posStep_ = Value; }
    void SetRotStep(float Value) { rotStep_ = Value; }

    // ---- The drag ----
    // A gesture that moves objects with the mouse begins (a drag's move, a paste, an Alt-drag): until
    // the release that ends it the prediction leaves cores to the window.
    void StartDragGesture();
    // Stores the point the drag holds under the pointer (the grabbed point): Grabbed (where a press met
    // the object; a camera that tracks the selection may have moved it off the ray since), else the
    // point of the ray nearest the centre of the pressed object when it is selected, else of the
    // selection; and the drag offset of every selected object against the drag point of the ray from the
    // ray's origin towards the grabbed point (scene coordinates). The grabbed point moves with the
    // selection until the drag ends. No gesture begins by it: a camera that moves takes the drag along
    // from its new place, dragging or not.
    void BeginDragSelection(const TVector3D& RayPos, const TVector3D& RayDir,
                            std::optional<TPoint3D> Grabbed = std::nullopt);
    // The point of the selection held under the pointer, as the selection is drawn now (scene
    // coordinates); none without a drag, a paste or an Alt-drag under way.
    std::optional<TPoint3D> GrabbedPoint() const;
    // No point is held any more: the next drag start from the camera holds the selection's centre.
    void ForgetGrabbedPoint() { grabLead_ = nullptr; }
    // The step that brings the anchor of the selection's lead where a drag would put it (AnchorStep:
    // onto Target, a point of the pointer's ray: a point snapped onto, OntoSurface, or of the plane of the
    // view, the floor) made into the step that keeps the grabbed point under the pointer (scene
    // coordinates). In a plan the grabbed point goes onto the ray over the plan's axes, and along the
    // view's depth as AnchorStep goes. In the 3D view the anchor takes Target's height and the grabbed
    // point lies on the ray; where the ray grazes that height, so that the point would run off far from
    // Target, the grabbed point goes onto the surface snapped onto, and onto the floor not at all
    // (none). AnchorStep itself without a grabbed point.
    std::optional<TPoint3D> HoldGrabbed(const TPoint3D& RayPos, const TPoint3D& RayDir,
                                        const TPoint3D& Target, const TPoint3D& AnchorStep,
                                        bool OntoSurface) const;
    // The ray of the press that starts a drag (scene coordinates).
    const TVector3D& PressRayPos() const { return pressPos_; }
    const TVector3D& PressRayDir() const { return pressDir_; }
    void SetPressRay(const TVector3D& Pos, const TVector3D& Dir) {
        pressPos_ = Pos;
        pressDir_ = Dir;
    }
    // The mouse-down ray from the active camera towards the grabbed point as the selection is drawn now,
    // or without one towards the centre of the selection (its bounds taken again), then a drag start
    // that holds that point: the next plane move continues from the camera's new place.
    void BeginDragFromCamera();
    // Every unlocked selected object at its offset plus the ray's drag point.
    void MoveSelectionOnPlane(const TVector3D& RayPos, const TVector3D& RayDir);
    // Every unlocked selected object's drawn position plus D (scene axes, metres).
    void MoveSelectionByDelta(const TPoint3D& D);
    // The same for one object (of Kind): false when it may not move (no drawn object, locked).
    bool MoveObjectByDelta(TQzControl3D& Obj, const TObjectKind& Kind, const TPoint3D& D);
    // The drag step of a move, on a ray in scene coordinates: while the left button and Shift are held
    // (Ctrl not) and Pressed (the object pressed last) is selected and may move, the selection follows
    // the ray: onto the object snapped onto, or onto the input plane of the view.
    void DragSelection(TObject* Pressed, TShiftState Shift, const TPoint3D& RayPos, const TPoint3D& RayDir);
    // The step that brings Pressed, the object that leads a drag (of Kind), after the ray (scene
    // coordinates): onto the object snapped onto, or onto the input plane of the view. In the 3D view the
    // input plane is the floor, taken only where the view draws it; elsewhere, and without magnetic
    // snapping, the selection follows the ray over the sphere about the camera. None when a plan's ray
    // meets no input plane and snaps onto nothing.
    std::optional<TDragStep> StepAfterRay(const TQzControl3D& Pressed, const TObjectKind& Kind,
                                          const TPoint3D& RayPos, const TPoint3D& RayDir) const;
    // The selection makes the step.
    void MoveSelection(const TDragStep& Step);
    // Runs the last drag step again with the object pressed last (a rule of the drag changed, as magnetic
    // snapping does); false when no drag is under way.
    bool RepeatLastDrag();
    // A drag step under way (DragSelection moved, or would have moved, the selection at the last move).
    bool DragUnderWay() const { return lastDrag_.Valid; }
    // The drag under way takes the step a move along another ray (scene coordinates) would, with the
    // keys of its last move; false when no drag is under way.
    bool DragAlong(const TPoint3D& RayPos, const TPoint3D& RayDir);
    // The release: no drag step is repeated any more, and the gesture is over.
    void EndDrag();
    // Casts a scene ray against the snap candidates of every kind (unselected, visible objects) while
    // magnetic snapping is on; true on any hit, with the hit nearest to the camera in Hit (untouched
    // otherwise; the first of equally near hits wins).
    bool MagneticSnap(const TPoint3D& RayPos, const TPoint3D& RayDir, TMagneticHit& Hit) const;
    // The snap candidates (unselected, visible objects) with their global bounds, taken once for many
    // lines (FirstAlong), whatever magnetic snapping is set to.
    struct TSnapCandidate {
        TControl3D* Object;
        TBoundingBox Bounds;
    };
    std::vector<TSnapCandidate> SnapCandidates() const;
    // The first point of the candidates that the line through P along Dir meets, coming from far back
    // along Dir (scene coordinates, Dir a unit vector), with the bounds of the object met there: along
    // the scene's Y (which points down) the top of what stands under or around P. None where the line
    // meets nothing. Only the candidates whose bounds the line crosses are cast against.
    static std::optional<TSnapCandidate> FirstAlong(const std::vector<TSnapCandidate>& Candidates,
                                                    const TPoint3D& P, const TPoint3D& Dir, TPoint3D& Met);
    // When Moved: every selected object, and every object a drag step held that left the selection
    // since, takes its drawn position as its panel shows it; then the cabinets' hit points are
    // recomputed. Nothing when not Moved. Either way no object is held any more.
    void UpdateFramesAfterMove(bool Moved);
    // Where an object whose drawn object a drag step moved since the last write-back is held: the place
    // its write-back would give it (TObjectKind::DropPlace). Its panel shows that place after every
    // step, so that a drag, a paste and an Alt-drag show where the object is drawn while the model,
    // which starts calculations as it changes, keeps its place until the drop. None for an object not
    // held.
    std::optional<TPoint3D> HeldPlace(const TQzControl3D& Obj) const;

    // ---- The arrow keys (2D views, a selection) ----
    // The selection moves by one "Pos" step along the view's axes. An object with its own lock stops
    // the whole move with a message (the lock of its layer does not count here). Steps follow the shown
    // unit: 1 ft moves a foot.
    void ArrowKeyMove(TArrowKey Key);
    // The displacement of one arrow key in the current view (metres).
    TPoint3D ArrowDisplacement(TArrowKey Key) const;

    // ---- Typed offsets ----
    // Moves the listed objects by Offset (scene axes, metres) and turns them as a group about the
    // centre of their positions by Rotation (degrees about X, Y, Z). Nothing when both lie within
    // 0.0001 of zero on every axis; objects with their own lock are left.
    void MoveAndRotate(const std::vector<TObject*>& Objects, const TPoint3D& Offset,
                       const TPoint3D& Rotation);
    // "Move / Rotate" (Ctrl+M): the offsets dialog at the mouse, in its move-and-rotate mode.
    void ApplyOfssetActionExecute();

    // The object goes away: its drag offset is dropped.
    void Forget(const TObject* Obj);

private:
    // The last drag step, in scene coordinates.
    struct TDragRay {
        bool Valid = false;
        TShiftState Shift;
        TPoint3D Pos;
        TPoint3D Dir;
    };

    TPoint3D dragPoint(const TVector3D& RayPos, const TVector3D& RayDir, bool ZoneFrame) const;
    // Every snap candidate (unselected, visible objects), in the kinds' snap order, until a visible object
    // without its drawn model ends the search.
    void forEachSnapCandidate(const std::function<void(TControl3D*)>& Visit) const;
    // The centre of what a drag holds: the pressed object when it is selected, else the selection; none
    // for an empty selection.
    std::optional<TPoint3D> heldCentre() const;
    // The selected object, with a drawn object, that the grabbed point moves with: the pressed one when
    // it is selected, else the first.
    const TQzControl3D* grabLead() const;

    TMovingDeps d_;
    bool magnetic_ = true;
    float posStep_ = 1.0f;
    float rotStep_ = 10.0f;
    TVector3D pressPos_;
    TVector3D pressDir_;
    double heldDistance_ = 0; // of the drag under way
    // The grabbed point, kept as its offset from the drawn object of a selected object it moves with.
    const TQzControl3D* grabLead_ = nullptr;
    TPoint3D grabFromDrawn_{0, 0, 0};
    TDragRay lastDrag_;
    std::unordered_map<const TQzControl3D*, TPoint3D> offsets_;
    // The objects held (HeldPlace); the panel of one shows its place again as it moves or is let go.
    std::unordered_set<const TQzControl3D*> held_;
    void hold(TQzControl3D& Obj);
    TSubscription offsetsAccepted_;
    TSubscription removing_;
    TSubscription cameraMoved_;
};

} // namespace vendrel
