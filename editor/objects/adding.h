#pragma once
// Adding objects: what the kinds' add commands and placers share, the model menu, and the one insertion
// tool that places objects with the mouse.
//
// Each kind adds its own objects (its add routine builds the object in the project, its layer, drawn
// objects and panel; its commands choose what to add and where). What they share lives here: the
// insert offsets of objects placed by mouse, the hidden-layer question, the point under the mouse, the
// insertion cursor and selecting a new object alone. The model menu hands a chosen cabinet model to
// the kind that takes it (TObjectKind::ModelChosen).
//
// The insertion tool drives the placer of one kind at a time (placer.h): Arm makes it pending, a
// preview follows the mouse, each left click adds one object, and EndInsertionInViewPort3D, the one
// cancel, ends it (Esc, a right click in the view, and every command that changes the mode, the
// document or the selection call it first). A click whose ray meets no surface inserts nothing.

#include "editor/base/command_gate.h"
#include "editor/base/events.h"
#include "editor/base/ui_values.h"
#include "editor/base/view_connection.h"
#include "editor/objects/placer.h"
#include "editor/views/views_cameras.h"
#include "platform/core/geometry3d.h"
#include "platform/core/input.h"

#include <cstdint>
#include <optional>

namespace vendrel {

class TAcousticProject;
class TEditorScene;
class THitTests;
class TInputPlanes;
class TKindRegistry;
class TLayers;
class TMoving;
class TObject;
class TObjectKind;
class TControl3D;
class TContext3D;
class TSelection;
class TViewCursor;
class TViewsCameras;
struct TEditorEvents;

// The model menu, opened at the mouse (its choice comes back as TAddObjects::ModelMenuItemClick). A
// window without it ignores it.
class IInsertionView {
public:
    virtual ~IInsertionView() = default;
    virtual void PopupModels() {}
};

struct TAddObjectsDeps {
    TAcousticProject& Project;
    TEditorEvents& Events; // raises ObjectsAdded for what the insertion tool placed
    TKindRegistry& Kinds;
    TSelection& Selection;
    TLayers& Layers; // the active layer
    TMoving& Moving; // the magnetic rule
    TViewsCameras& Views;
    TInputPlanes& InputPlanes;
    THitTests& HitTests;
    TViewCursor& Cursor;
    TEditorScene& Scene;
    ICommandGate& Gate; // copies being placed are ended or waited for before anything is armed
};

class TAddObjects : public IPendingInsertion {
public:
    explicit TAddObjects(const TAddObjectsDeps& Deps);

    TViewSlot<IInsertionView> View;

    // Set by the measurement points' "Add Line Mics": the ruler's second point places in-line points.
    bool IsTwoPointInsertion = false;

    // ---- Insert offsets of objects placed by mouse ----
    TUIRange RotZNB{-360, 360, 0, 1}; // "Cabinet Rotation. Z axis"
    TUIRange RotYNB{-360, 360, 0, 1}; // "Cabinet Rotation. Y axis"
    // "Will apply same values for each Insertion" / "Will sum values for next Insertion": what the next
    // insertion does, beside any gesture.
    TUIAction AbsOffRB{"Absolute", {}, TDuringGesture::GoesOn};
    TUIAction AcumOffRB{"Incremental", {}, TDuringGesture::GoesOn};
    // The insertion count n of the incremental offsets (the Tag of AcumOffRB): 1 at start and whenever
    // "Absolute" is chosen, one more after each object added with "Incremental" checked.
    int32_t AcumOffTag = 1;
    void AbsOffRBChange();
    // The rotation of the next object from the offset controls: (0, -z n, -y n) degrees.
    TPoint3D InsertionRotation() const;
    // An object was placed by mouse: with "Incremental" the next one turns further.
    void CountIncrementalInsertion();

    // ---- The model menu ----
    // Opens the model menu at the mouse for Target: the kind of the target takes the choice (a loose
    // cabinet or a cluster changes its model, the cluster kind's NewClusterTarget makes a new cluster;
    // null inserts a cabinet by mouse: the loose cabinets' "Add New Cabinet").
    void PopupModelsFor(TObject* Target);
    // A model of the menu was chosen (ModelTag: its index in the project's detected models). Copies
    // being placed are ended first as Esc ends them, or waited for (an Alt-drag's): nothing is chosen.
    void ModelMenuItemClick(int32_t ModelTag);
    TObject* PopupModelsTarget = nullptr; // not owned; emptied by every choice

    // ---- The insertion tool ----
    // Ends the pending insertion, if any, and makes the placer of Kind pending. One gesture at a time:
    // a paste's copies are taken back first as Esc takes them; during an Alt-drag nothing is armed and
    // the status line says why. So whatever arms an insertion (an add command, a picker, the model menu)
    // never leaves it pending beside copies being placed.
    void Arm(TObjectKind& Kind);
    // The kind whose placer is pending (null: none).
    TObjectKind* Pending() const { return pending_; }
    // True while an object of kind K waits to be placed.
    template <typename K> bool IsPlacing() const { return dynamic_cast<const K*>(pending_) != nullptr; }
    bool IsInsertigInViewPort3D() const { return pending_ != nullptr; }
    bool InsertionPending() const override { return IsInsertigInViewPort3D(); }
    // The one cancel: the pending placer ends (its preview hidden, a drawn outline finished), the view's
    // cursor and input planes come back.
    void EndInsertionInViewPort3D();
    // A press or a move over an object or an input plane, with the drawn object under the mouse as
    // Sender, goes to the pending placer. OnSurface: the press is on a surface (an input plane, a zone,
    // an ornament); placers of surfaces only ignore the others.
    void InsertingOnMouseDown(TControl3D* Sender, TShiftState Shift, const TPoint3D& RayPos,
                              const TPoint3D& RayDir, bool OnSurface);
    void InsertingOnMouseMove(TControl3D* Sender, TShiftState Shift, const TPoint3D& RayPos,
                              const TPoint3D& RayDir);
    // The pending placer presses on an input plane after the view's own press.
    bool PressesAfterView() const;
    // Draws the pending placer's marks on an input plane.
    void RenderOnInputPlane(TContext3D& Context);

    // ---- What the placers share ----
    // Offers to make a hidden active layer visible before something is put into it.
    void CheckIfAddingOnInvisibleLayer();
    // The point under the mouse on the ray's object (magnetic snapping) or on the input plane of the
    // view; nothing when the ray meets neither.
    std::optional<TPoint3D> PointUnderMouse(const TPlacingRay& Ray) const;
    void SetInsertCursor();
    // The object becomes the only one selected.
    void SelectAlone(TObject* Obj);

private:
    TPlacer* pendingPlacer() const;
    // Runs a step of Kind's placer; what it added to Kind is raised as ObjectsAdded.
    template <typename Step> void placing(TObjectKind& Kind, Step&& Run);

    // A switch to another view or a zoom moves the scene under a still pointer: the pending placer
    // previews again where the pointer now is, as a move there would, so that its preview still shows
    // what a press there places.
    void previewAgain();

    TAddObjectsDeps d_;
    TObjectKind* pending_ = nullptr; // not owned
    bool placing_ = false;           // a placer's step runs
    bool previewed_ = false;         // a move over the view reached the pending placer since it was armed
    TSubscription removing_;
    TSubscription mouseTool_;
    TSubscription viewChanged_;
    TSubscription cameraMoved_;
};

} // namespace vendrel
