#include "editor/objects/duplication.h"

#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/base/scopes.h"
#include "editor/objects/adding.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/layers.h"
#include "editor/objects/locking.h"
#include "editor/objects/moving.h"
#include "editor/objects/offsets_dialog.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "editor/views/editor_scene.h"
#include "editor/views/hit_tests.h"
#include "editor/views/input_planes.h"
#include "editor/views/view_cursor.h"
#include "editor/views/views_cameras.h"
#include "platform/core/camera.h"
#include "platform/core/cursor_service.h"
#include "platform/core/viewport3d.h"
#include "scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_set>

namespace vendrel {

namespace {

// Copies made in place, or taken back, are no edit of the project: until a drop puts them down they take
// no part in it. The modified flag (the caption's "*") and the state of the summed maps (what the Render
// button shows whenever it is shown again, by a view or a palette change) come back as they were. Held
// inside a pause of the workers: no summation changes that state meanwhile.
class TCopiesUnseen {
public:
    explicit TCopiesUnseen(TAcousticProject& Project)
        : project_(Project), modified_(Project.IsProjectModified()), sums_(Project.AllMapsState()) {}
    ~TCopiesUnseen() {
        project_.SetAllMapsState(sums_);
        project_.SetIsProjectModified(modified_);
    }
    TCopiesUnseen(const TCopiesUnseen&) = delete;
    TCopiesUnseen& operator=(const TCopiesUnseen&) = delete;

private:
    TAcousticProject& project_;
    bool modified_;
    TCalcState sums_;
};

} // namespace

TDuplication::TDuplication(const TDuplicationDeps& Deps) : d_(Deps) {
    CopyAction.Hint = "Copy All Selected objects";
    PasteAction.Hint = "Paste objects copied";
    CopyAction.SetEnabled(false);
    PasteAction.SetEnabled(false);
    CopyAction.OnExecute = [this] { CopyActionExecute(); };
    PasteAction.OnExecute = [this] { PasteActionExecute(); };
    // A kind's mirrored duplicate copies the selected objects of every kind that names it.
    kindRegistered_ = d_.Events.KindRegistered.Subscribe([this](TObjectKind& Kind) {
        if (TUIAction* action = Kind.Commands.MirrorY) {
            action->OnExecute = [this, action] {
                DuplicateSelectedOfKinds(
                    [action](const TObjectKind& k) { return k.Commands.MirrorY == action; },
                    TDuplicationType::qzaDupYsym);
                d_.Events.MemoryChanged.Raise();
            };
        }
    });

    TSelection& sel = d_.Selection;
    sel.DuplicateOffsetAction.ShortCut = "Ctrl+D";
    sel.DuplicateOffsetAction.Hint = "Duplicate all selected object with an offset";
    sel.DuplicateOffsetAction.OnExecute = [this] { DuplicateOffsetActionExecute(); };
    sel.DuplicateSymXAction.ShortCut = "Ctrl+Alt+X";
    sel.DuplicateSymXAction.Hint = "Duplicate all selected objects with Symetry on X axis";
    sel.DuplicateSymXAction.OnExecute = [this] { DuplicateSymXActionExecute(); };
    sel.DuplicateSymYAction.ShortCut = "Ctrl+Alt+Y";
    sel.DuplicateSymYAction.Hint = "Duplicate all selected objects with Symetry on Y axis";
    sel.DuplicateSymYAction.OnExecute = [this] { DuplicateSymYActionExecute(); };

    offsetsAccepted_ = d_.Events.OffsetsAccepted.Subscribe([this](TOffsetsMode Mode) {
        if (Mode != TOffsetsMode::Duplicate) {
            return;
        }
        // Ctrl+D offered a hidden active layer before it opened the dialog; the dialog is not modal,
        // so the layer may have been hidden, or a hidden one made active, while it was open. The offer
        // comes again unless the user already chose to keep this very layer hidden.
        const TQzLayer* layer = d_.Layers.SelectedLayer;
        const bool offer = layer != nullptr && !layer->Visible() && layer != keptHiddenAtKey_ &&
                           !d_.Selection.Selected().IsEmpty();
        duplicateSelected(TDuplicationType::qzaDupOffset, offer);
    });
    selection_ = d_.Events.SelectionChanged.Subscribe(TSelectionOrder::Copy, [this](const TSelectionChange&) {
        const bool any = !d_.Selection.Selected().IsEmpty();
        CopyAction.SetEnabled(any);
        // An emptied selection: the next Ctrl+D asks for its offsets again.
        if (!any) {
            DuplicateOffsetTag = 1;
        }
    });
    // A paste, an Alt-drag and a drag go on in the view the user switches to, and at the zoom the user
    // chooses (the wheel, the zoom keys, the zoom box): what follows the pointer stays under it.
    viewChanged_ = d_.Events.ViewChanged.Subscribe([this](TViewType) { underPointerAgain(); });
    cameraMoved_ = d_.Events.CameraMoved.Subscribe([this] { underPointerAgain(); });
    // Every entry of the copy and duplication lists.
    removing_ =
        d_.Events.ObjectRemoving.Subscribe(TRemovingOrder::Copies, [this](const TObjectKind*, TObject& Obj) {
            while (clipboard_.Remove(&Obj)) {
            }
            while (lastSources_.Remove(&Obj)) {
            }
            // The copies of the gesture under way hold only those that exist.
            std::erase(created_, &Obj);
            lastCopies_.erase(&Obj);
            std::erase_if(madeAt_, [&Obj](const TMadeCopy& m) { return m.Copy == &Obj; });
        });
}

// ---------------------------------------------------------------------------------------------------
// Calculations held and released

void TDuplication::holdCalculations() {
    TAcousticProject& project = d_.Project;
    project.SetDontSumAllMaps(true);
    project.SetCalcHitPointEnabled(false);
    project.SetDontCalcMICS(true);
}

void TDuplication::releaseCalculations(bool Recalculate) {
    TAcousticProject& project = d_.Project;
    project.SetDontSumAllMaps(false);
    project.SetCalcHitPointEnabled(true);
    project.SetAllowRendering(true);
    if (Recalculate) {
        project.RecalcHitPoints();
        // With continuous render off, the copies that take part in the maps marked the Render button
        // as their kinds made them; copies of scenery and points leave it as it is.
        if (project.ContinuousRender()) {
            project.ExecuteAllMapsThread();
        }
    }
    project.SetDontCalcMICS(false);
    if (Recalculate) {
        project.ReCalculateAllMics();
    }
    d_.Events.MemoryChanged.Raise();
}

// ---------------------------------------------------------------------------------------------------
// Duplication

void TDuplication::DuplicateOffsetActionExecute() {
    if (d_.Insertion.IsInsertigInViewPort3D()) {
        d_.Insertion.EndInsertionInViewPort3D();
    }
    // One offer of a hidden active layer for the key: the duplication now does not ask again, nor the
    // dialog's OK for a layer this answer kept hidden.
    d_.Insertion.CheckIfAddingOnInvisibleLayer();
    // The offsets are repeated only while the dialog still holds those of the last duplication (a Move /
    // Rotate or a change of units since rewrote its fields, so it asks again), and only on its copies:
    // repeated on their sources as well, or on other objects, they would put copies onto the copies.
    if (DuplicateOffsetTag == 1 || d_.OffsetsDialog.PositionOffset() != repeatedOffset_ ||
        !selectionIsLastCopies()) {
        const TQzLayer* layer = d_.Layers.SelectedLayer;
        keptHiddenAtKey_ = layer != nullptr && !layer->Visible() ? layer : nullptr;
        d_.OffsetsDialog.Show(TOffsetsMode::Duplicate);
    } else {
        duplicateSelected(TDuplicationType::qzaDupOffset, false);
    }
    d_.Events.MemoryChanged.Raise();
}

bool TDuplication::selectionIsLastCopies() const {
    const TObjectList& selected = d_.Selection.Selected();
    if (lastCopies_.empty() || static_cast<size_t>(selected.Count()) < lastCopies_.size()) {
        return false;
    }
    std::unordered_set<const TObject*> met;
    for (const TObject* o : selected) {
        if (!lastCopies_.contains(o)) {
            return false;
        }
        met.insert(o);
    }
    return met.size() == lastCopies_.size();
}

void TDuplication::DuplicateSymXActionExecute() {
    DuplicateSelected(TDuplicationType::qzaDupXsym);
}

void TDuplication::DuplicateSymYActionExecute() {
    DuplicateSelected(TDuplicationType::qzaDupYsym);
}

TDuplication::TCopies TDuplication::copyList(const std::vector<TObject*>& Sources, TDuplicationType DupType,
                                             bool InPlace) {
    TCopies copies;
    // Each copy joins the selection as it is made, its row at the end of its list; the selection is
    // announced once and the rows stacked once, at the end.
    const TSceneObjects::THold rows(d_.Objects, &d_.Project, Sources.size());
    const TSelection::THold hold(d_.Selection);
    TCopyPlacement how;
    how.Type = DupType;
    how.InPlace = InPlace;
    if (!InPlace) {
        // The position fields as typed: X, the height (positive up) and the depth. Ctrl+D's dialog shows
        // no rotation, so the copies take none: the rotation fields hold the last Move / Rotate's turn.
        const TPoint3D p = d_.OffsetsDialog.PositionOffset();
        how.Offset = {p.X, -p.Y, p.Z};
    }
    const auto copyOne = [&](TObjectKind& kind, TObject* source) {
        auto* object = dynamic_cast<TQzControl3D*>(source);
        if (object == nullptr) {
            return;
        }
        TQzControl3D* copy = kind.Duplicate(*object, how);
        if (copy == nullptr) {
            return;
        }
        kind.SetSelected(*copy, true);
        d_.Selection.Select(copy);
        d_.Selection.UpdateLastSelection();
        const auto of =
            std::find_if(copies.begin(), copies.end(), [&](const auto& c) { return c.first == &kind; });
        (of != copies.end() ? of->second : copies.emplace_back(&kind, std::vector<TQzControl3D*>{}).second)
            .push_back(copy);
    };
    if (InPlace) {
        // In the list's order: the pressed object's copy takes its source's place in the selection.
        for (TObject* source : Sources) {
            if (TObjectKind* kind = d_.Kinds.KindOf(source)) {
                copyOne(*kind, source);
            }
        }
        return copies;
    }
    for (TObjectKind* kind : d_.Kinds.InOrder(TKindOrder::Duplicate)) {
        for (TObject* source : Sources) {
            if (kind->IsKindOf(source)) {
                copyOne(*kind, source);
            }
        }
    }
    return copies;
}

void TDuplication::raiseAdded(const TCopies& Copies) {
    for (const auto& [kind, objects] : Copies) {
        if (!objects.empty()) {
            d_.Events.ObjectsAdded.Raise(*kind, objects);
        }
    }
}

void TDuplication::DuplicateSelected(TDuplicationType DupType) {
    duplicateSelected(DupType, true);
}

void TDuplication::duplicateSelected(TDuplicationType DupType, bool OfferHiddenLayer) {
    TEditorState& st = d_.State;
    if (d_.Insertion.IsInsertigInViewPort3D()) {
        d_.Insertion.EndInsertionInViewPort3D();
    }
    if (OfferHiddenLayer) {
        d_.Insertion.CheckIfAddingOnInvisibleLayer();
    }
    // One pause of the workers for every copy: each copy's registration would otherwise stop every
    // worker and start them again; the calculations asked for meanwhile start when it ends.
    const TWorkersPause pause(d_.Project);
    holdCalculations();
    std::vector<TObject*> sources;
    TCopies copies;
    {
        const TFlagScope inert(st.DisableOnChange);
        // The copies become the selection, announced once.
        const TSelection::THold hold(d_.Selection);
        const TObjectList& from =
            DupType == TDuplicationType::qzaPaste ? clipboard_ : d_.Selection.Selected();
        sources = from.Raw();
        lastSources_.Clear();
        for (TObject* o : sources) {
            lastSources_.Add(o);
        }
        if (!sources.empty()) {
            d_.Selection.UnSelectAllObjects();
            copies = copyList(sources, DupType, false);
            d_.Selection.UpdateAllSelection();
        }
    }
    if (sources.empty()) {
        releaseCalculations(false);
        return;
    }
    // An offset duplication is repeated by the next Ctrl+D; a mirror asks again.
    DuplicateOffsetTag = DupType == TDuplicationType::qzaDupOffset ? 2 : 1;
    repeatedOffset_ = d_.OffsetsDialog.PositionOffset();
    lastCopies_.clear();
    if (DupType == TDuplicationType::qzaDupOffset) {
        for (const auto& [kind, objects] : copies) {
            lastCopies_.insert(objects.begin(), objects.end());
        }
    }
    releaseCalculations(true);
    raiseAdded(copies);
}

void TDuplication::DuplicateSelectedOfKinds(const std::function<bool(const TObjectKind&)>& Pick,
                                            TDuplicationType DupType) {
    std::vector<TObject*> sources;
    for (TObject* o : d_.Selection.Selected()) {
        if (const TObjectKind* kind = d_.Kinds.KindOf(o); kind != nullptr && Pick(*kind)) {
            sources.push_back(o);
        }
    }
    if (sources.empty()) {
        return;
    }
    // The copies go into the active layer, as every other duplication's: a hidden one is offered first.
    d_.Insertion.CheckIfAddingOnInvisibleLayer();
    raiseAdded(copyList(sources, DupType, false));
}

void TDuplication::CreateDuplicationObjects(const std::vector<TObject*>& Objects) {
    d_.Project.SetCalcHitPointEnabled(false);
    d_.Project.SetAllowRendering(false);
    creating_ = true;
    const std::vector<TObject*> sources = Objects;
    lastSources_.Clear();
    for (TObject* o : sources) {
        lastSources_.Add(o);
    }
    const TSelection::THold hold(d_.Selection);
    d_.Selection.UnSelectAllObjects();
    {
        const TWorkersPause pause(d_.Project);
        // The copies take no part in the project until they are dropped (the drop marks them).
        const TCopiesUnseen unseen(d_.Project);
        const TMapsKept kept(d_.Project);
        copyList(sources, TDuplicationType::qzaDupOffset, true);
    }
    created_ = d_.Selection.Selected().Raw();
    madeAt_.clear();
    for (TObject* copy : created_) {
        auto* object = dynamic_cast<TQzControl3D*>(copy);
        TObjectKind* kind = d_.Kinds.KindOf(copy);
        if (const TControl3D* drawn =
                kind != nullptr && object != nullptr ? kind->DrawnObject(*object) : nullptr) {
            madeAt_.push_back({copy, drawn->Position(),
                               -kind->DragDisplacement(*object, {0, 0, 0}, kind->DragAnchor(*object))});
        }
    }
    d_.Selection.UpdateAllSelection();
    creating_ = false;
    altCopiesMade_ = true;
}

// ---------------------------------------------------------------------------------------------------
// Copy and paste

void TDuplication::CopyActionExecute() {
    clipboard_.Clear();
    for (TObject* o : d_.Selection.Selected()) {
        clipboard_.Add(o);
    }
    d_.Selection.ShowSelectionOptionsMenu(0);
    d_.Selection.CalcSelectionBounding(0);
    PasteAction.SetEnabled(!clipboard_.IsEmpty());
    copied_ = true;
    if (!clipboard_.IsEmpty()) {
        d_.PanelSwitching.StatusLabel.SetText(std::to_string(clipboard_.Count()) + " Objects Copied.");
    }
}

void TDuplication::PasteActionExecute() {
    // A pending insertion ends first: one gesture at a time, and the copies, not its preview, follow the
    // pointer.
    if (d_.Insertion.IsInsertigInViewPort3D()) {
        d_.Insertion.EndInsertionInViewPort3D();
    }
    d_.State.IsPasting = true;
    pastePlaneValid_ = false;
    d_.Insertion.CheckIfAddingOnInvisibleLayer();
    placeCopiesOf(clipboard_.Raw());
}

void TDuplication::placeCopiesOf(const std::vector<TObject*>& Sources) {
    TEditorState& st = d_.State;
    st.IsPasting = true;
    pastePlaneValid_ = false;
    d_.HitTests.SetInputPlanesHitTest(true);
    TAcousticProject& project = d_.Project;
    project.SetDontSumAllMaps(true);
    project.SetDontCalcMICS(true);
    st.DisableOnChange = true;
    CreateDuplicationObjects(Sources);
    if (d_.Selection.Selected().IsEmpty()) {
        // Every copied object is gone: nothing to move (the release ends the paste).
        return;
    }
    d_.Moving.StartDragGesture();
    jumpUnderPointer();
}

void TDuplication::underPointerAgain() {
    if (d_.State.IsPasting) {
        if (!d_.Selection.Selected().IsEmpty()) {
            jumpUnderPointer();
        }
        return;
    }
    // An Alt-drag's copies and the objects of a drag with Shift take the step a move to the still
    // pointer would, from the camera as it now stands: a release before the next move drops them under
    // the pointer. A pointer out of the view (the button held, the view keeps the mouse) is over nothing
    // the view shows: they stay where the view last drew them, as they do at a move out there.
    const bool altDragging = altDrag_ && altCopiesMade_;
    TViewport3D* view = d_.Scene.Viewport3D1.get();
    const TPointF at = d_.Views.LastMouse();
    if ((!altDragging && !d_.Moving.DragUnderWay()) || view == nullptr || !view->ShowsPoint(at.X, at.Y)) {
        return;
    }
    d_.Moving.BeginDragFromCamera();
    TPoint3D pos;
    TPoint3D towards;
    if (!rayThrough(at, pos, towards)) {
        return;
    }
    // In the order a move takes them.
    if (altDragging) {
        altDragStep(pos, towards);
    }
    d_.Moving.DragAlong(pos, towards);
}

void TDuplication::jumpUnderPointer() {
    unsettlePasted();
    pastePlaneValid_ = false;
    // From the camera as it stands now, towards the centre of the copies as they are drawn (the
    // selection's bounds are taken again, the camera kept still): the point a paste holds under the
    // pointer in every view.
    d_.Moving.ForgetGrabbedPoint();
    d_.Moving.BeginDragFromCamera();
    // The ray under the mouse, origin and direction both: a plan's rays all share one direction and
    // differ only in where they start.
    TPoint3D pos;
    TPoint3D towards;
    if (!rayThrough(d_.Views.LastMouse(), pos, towards)) {
        return;
    }
    moveRayPos_ = {pos, 1};
    moveRayDir_ = {towards, 0};
    if (d_.Project.ViewType() == TViewType::qzaThreeDView) {
        // The copies jump under the mouse and land as a drag of them would there.
        placePasted(pos, towards);
        return;
    }
    // In a 2D view the copies jump under the mouse: the centre of the selection onto the point of the
    // view's input plane under it, on the plane's own axes.
    const TPoint3D none(NAN, NAN, NAN);
    const TPoint3D q = d_.InputPlanes.AbsoluteRayToInputPlane(moveRayPos_, moveRayDir_, none);
    if (std::isnan(q.X)) {
        return;
    }
    pastePlanePoint_ = q;
    pastePlaneValid_ = true;
    movePasted(q - d_.Moving.GrabbedPoint().value_or(d_.Selection.Bounds().Center()));
    settlePasted();
}

void TDuplication::movePasted(const TPoint3D& D) {
    const TPoint3D d = D.Scale(d_.Views.Basis().MoveMask);
    if (!std::isfinite(d.X) || !std::isfinite(d.Y) || !std::isfinite(d.Z)) {
        return;
    }
    d_.Moving.MoveSelectionByDelta(d);
    d_.Scene.Repaint();
}

void TDuplication::PasteOnMouseMove(TControl3D* Sender, TShiftState, float X, float Y, const TPoint3D& RayPos,
                                    const TPoint3D& RayDir) {
    // A pointer out of the view (a button held since before the paste) is over nothing the view shows:
    // the copies stay where the view last drew them.
    if (creating_ || Sender == nullptr || !d_.Scene.Viewport3D1->ShowsPoint(X, Y)) {
        return;
    }
    followPointer(Sender->LocalToAbsolute3D(RayPos), Sender->LocalToAbsoluteDirection(RayDir));
}

void TDuplication::PasteOnViewportMouseMove(float X, float Y) {
    if (creating_ || d_.Scene.Viewport3D1 == nullptr || !d_.Scene.Viewport3D1->ShowsPoint(X, Y)) {
        return;
    }
    TPoint3D pos;
    TPoint3D towards;
    if (rayThrough({X, Y}, pos, towards)) {
        followPointer(pos, towards);
    }
}

bool TDuplication::rayThrough(const TPointF& At, TPoint3D& Pos, TPoint3D& Dir) const {
    TVector3D pickPos;
    TVector3D pickDir;
    d_.Scene.Viewport3D1->Pick(At.X, At.Y, pickPos, pickDir);
    const TPoint3D towards = pickDir.ToPoint3D();
    const float length = std::sqrt(towards.X * towards.X + towards.Y * towards.Y + towards.Z * towards.Z);
    if (!(length > 0) || !std::isfinite(length)) {
        return false;
    }
    Pos = pickPos.ToPoint3D();
    Dir = towards / length;
    return true;
}

void TDuplication::followPointer(const TPoint3D& RayPos, const TPoint3D& RayDir) {
    TEditorState& st = d_.State;
    // Recorded once something was copied, and whenever copies are placed (an Alt-drag's, shown into a
    // hidden active layer, follow the pointer with nothing copied).
    if (copied_ || st.IsPasting) {
        moveRayDir_ = {RayDir, 0};
        moveRayPos_ = {RayPos, 1};
    }
    if (!st.IsPasting || d_.Selection.Selected().IsEmpty()) {
        return;
    }
    d_.Project.SetDontSumAllMaps(true);
    st.DisableOnChange = true;
    d_.Cursor.Set(crMultiDrag);
    if (d_.Project.ViewType() == TViewType::qzaThreeDView) {
        placePasted(RayPos, RayDir);
        return;
    }
    // In a 2D view the copies follow the mouse's point on the view's input plane.
    const TPoint3D none(NAN, NAN, NAN);
    const TPoint3D q = d_.InputPlanes.AbsoluteRayToInputPlane(moveRayPos_, moveRayDir_, none);
    if (std::isnan(q.X)) {
        return;
    }
    // The copies move over the view's plane from where the pointer put them, their depth kept.
    unsettlePasted();
    if (pastePlaneValid_) {
        movePasted(q - pastePlanePoint_);
    }
    pastePlanePoint_ = q;
    pastePlaneValid_ = true;
    settlePasted();
}

TQzControl3D* TDuplication::pasteLead(TObjectKind*& Kind) const {
    // The first copy still selected that a drag could move: it leads the others, as the pressed object
    // leads a drag.
    for (TObject* o : d_.Selection.Selected()) {
        auto* object = dynamic_cast<TQzControl3D*>(o);
        TObjectKind* kind = d_.Kinds.KindOf(o);
        if (object != nullptr && kind != nullptr && kind->DrawnObject(*object) != nullptr) {
            Kind = kind;
            return object;
        }
    }
    return nullptr;
}

void TDuplication::placePasted(const TPoint3D& RayPos, const TPoint3D& RayDir) {
    TObjectKind* kind = nullptr;
    const TQzControl3D* lead = pasteLead(kind);
    if (lead == nullptr) {
        return;
    }
    unsettlePasted();
    // As a drag of the lead copy: onto what magnetic snapping meets under the pointer, onto the floor
    // where the view draws it, else over the sphere about the camera at the copies' distance.
    const std::optional<TDragStep> step = d_.Moving.StepAfterRay(*lead, *kind, RayPos, RayDir);
    if (!step) {
        return;
    }
    d_.Moving.MoveSelection(*step);
    if (step->OnPlane) {
        // The copies came from their sources' distance, not from where the user points: where the
        // pointer is over the floor the view draws, the lead copy never lands below that floor.
        const TPoint3D none(NAN, NAN, NAN);
        const TPoint3D floor = d_.InputPlanes.AbsoluteRayToInputPlane({RayPos, 1}, {RayDir, 0}, none);
        if (!std::isnan(floor.X) && d_.InputPlanes.OnFloorShown(floor)) {
            const TPoint3D up = kind->DragDisplacement(*lead, floor, kind->DragAnchor(*lead));
            // The scene's Y points down: a displacement up to the floor is one of negative Y. The copies
            // rise along the ray, their centre kept under the pointer; along a ray that grazes the floor
            // they go onto the floor's point under it.
            const TPoint3D step =
                d_.Moving.HoldGrabbed(RayPos, RayDir, floor, up, /*OntoSurface=*/false).value_or(up);
            if (up.Y < -0.0005f && std::isfinite(step.X) && std::isfinite(step.Y) && std::isfinite(step.Z)) {
                d_.Moving.MoveSelectionByDelta(step);
            }
        }
    }
    settlePasted();
    d_.Scene.Repaint();
}

void TDuplication::settlePasted() {
    if (!d_.Moving.Magnetic()) {
        return;
    }
    // Half a millimetre: what the panels' millimetres show as one place.
    constexpr float kTolerance = 0.0005f;
    // A plan's copies land along the view's depth, which the pointer leaves to them (onto what the view
    // shows in front of them); the 3D view's, which follow their lead, straight down, onto the top of
    // what stands under them. The scene's Y points down.
    const bool threeD = d_.Project.ViewType() == TViewType::qzaThreeDView;
    const TPoint3D along =
        threeD ? TPoint3D(0, 1, 0) : d_.Views.ActiveCamera()->LocalToAbsoluteDirection({0, 0, 1}).Normalize();
    TObjectKind* leadKind = nullptr;
    const TQzControl3D* lead = pasteLead(leadKind);
    // What the copies may stand inside, taken once for all of them.
    const std::vector<TMoving::TSnapCandidate> candidates = d_.Moving.SnapCandidates();
    for (TMadeCopy& made : madeAt_) {
        auto* copy = dynamic_cast<TQzControl3D*>(made.Copy);
        const TObjectKind* kind = d_.Kinds.KindOf(made.Copy);
        // The 3D view's lead goes where the pointer puts it.
        if (copy == nullptr || kind == nullptr || !copy->IsObjectSelected() || (threeD && copy == lead)) {
            continue;
        }
        // The anchor in scene coordinates: the point a drag puts onto Target is Target less the
        // displacement that takes it there.
        const TPoint3D anchor = -kind->DragDisplacement(*copy, {0, 0, 0}, kind->DragAnchor(*copy));
        TPoint3D lift(0, 0, 0);
        TPoint3D met;
        if (const auto first = kind->Mouse.LandsOnSurfaces
                                   ? TMoving::FirstAlong(candidates, anchor, along, met)
                                   : std::nullopt) {
            // Where the line meets the object, and how far the object reaches, from the anchor along the
            // line: the anchor lies inside it when the object begins before it and ends after it.
            const TBoundingBox& b = first->Bounds;
            float reach = -1e30f;
            for (int k = 0; k < 8; ++k) {
                const TPoint3D corner((k & 1) != 0 ? b.Max.X : b.Min.X, (k & 2) != 0 ? b.Max.Y : b.Min.Y,
                                      (k & 4) != 0 ? b.Max.Z : b.Min.Z);
                reach = std::max(reach, (corner - anchor).DotProduct(along));
            }
            if (const float inFront = (met - anchor).DotProduct(along);
                inFront < -kTolerance && reach > kTolerance) {
                lift = along * inFront;
            }
        }
        // None of the 3D view's copies is left below the ground, unless its source's anchor stood lower.
        const float ground = std::max(0.0f, made.Anchor.Y);
        if (threeD && anchor.Y + lift.Y > ground + kTolerance) {
            lift.Y = ground - anchor.Y;
        }
        if (lift != TPoint3D(0, 0, 0) && std::isfinite(lift.X) && std::isfinite(lift.Y) &&
            std::isfinite(lift.Z) && d_.Moving.MoveObjectByDelta(*copy, *kind, lift)) {
            made.Lift = lift;
        }
    }
}

void TDuplication::unsettlePasted() {
    for (TMadeCopy& made : madeAt_) {
        if (made.Lift == TPoint3D(0, 0, 0)) {
            continue;
        }
        // Every copy listed still exists (a removal takes it out of the list).
        auto* copy = dynamic_cast<TQzControl3D*>(made.Copy);
        if (const TObjectKind* kind = d_.Kinds.KindOf(made.Copy); copy != nullptr && kind != nullptr) {
            d_.Moving.MoveObjectByDelta(*copy, *kind, -made.Lift);
        }
        made.Lift = {0, 0, 0};
    }
}

bool TDuplication::CancelPaste() {
    if (!d_.State.IsPasting) {
        return false;
    }
    takeBack(std::vector<TObject*>(created_));
    created_.clear();
    endGesture();
    return true;
}

bool TDuplication::CancelAltDrag() {
    if (!altDrag_) {
        return false;
    }
    takeBack(std::vector<TObject*>(created_));
    const std::vector<TObject*> sources = lastSources_.Raw();
    created_.clear();
    d_.Moving.EndDrag();
    endGesture();
    // The sources are the selection again, as before the gesture.
    selectAgain(sources);
    return true;
}

void TDuplication::selectAgain(const std::vector<TObject*>& Sources) {
    for (TObject* o : Sources) {
        auto* object = dynamic_cast<TQzControl3D*>(o);
        if (TObjectKind* kind = d_.Kinds.KindOf(o); kind != nullptr && object != nullptr) {
            kind->SetSelected(*object, true);
            d_.Selection.Select(object);
        }
    }
    d_.Selection.UpdateAllSelection();
}

void TDuplication::takeBack(const std::vector<TObject*>& Copies) {
    if (Copies.empty()) {
        return;
    }
    const TFlagScope removing(d_.State.DisableOnChange);
    const TWorkersPause pause(d_.Project);
    // They never took part in the project: the maps on screen, their state and the modified flag stay
    // as they are.
    const TCopiesUnseen unseen(d_.Project);
    const TMapsKept kept(d_.Project);
    for (auto it = Copies.rbegin(); it != Copies.rend(); ++it) {
        // A copy that went with another one taken back before it is no longer among them.
        if (std::find(created_.begin(), created_.end(), *it) == created_.end()) {
            continue;
        }
        auto* object = dynamic_cast<TQzControl3D*>(*it);
        if (TObjectKind* kind = d_.Kinds.KindOf(*it); kind != nullptr && object != nullptr) {
            kind->TakeBack(*object);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Alt-drag

void TDuplication::AltDragDuplicate(TControl3D* Sender, TShiftState Shift, float X, float Y,
                                    const TPoint3D& RayPos, const TPoint3D& RayDir) {
    TEditorState& st = d_.State;
    if (creating_ || st.IsPasting || !Shift.Left || !Shift.Alt || Sender == nullptr) {
        return;
    }
    // Only a press with Alt on a selected object arms the gesture (a press elsewhere clears the object).
    if (!altCopiesMade_ && (d_.ObjectMouse.Clicked() == nullptr ||
                            !d_.Selection.Selected().Contains(d_.ObjectMouse.Clicked()))) {
        return;
    }
    if (!altDrag_ && ((X == altPress_.X && Y == altPress_.Y) || d_.Selection.Selected().IsEmpty())) {
        return;
    }
    if (!altDrag_ && d_.Insertion.IsInsertigInViewPort3D()) {
        // A pending insertion ends first: one gesture at a time, and no preview stays beside the copies.
        d_.Insertion.EndInsertionInViewPort3D();
    }
    if (!altDrag_ && d_.Layers.SelectedLayer != nullptr && !d_.Layers.SelectedLayer->Visible()) {
        altDragOntoHiddenLayer();
        return;
    }
    altDrag_ = true;
    TAcousticProject& project = d_.Project;
    project.SetDontSumAllMaps(true);
    st.DisableOnChange = true;
    project.SetDontCalcMICS(true);
    d_.Cursor.Set(crMultiDrag);

    if (!altCopiesMade_) {
        const std::vector<TObject*>& list = d_.Selection.Selected().Raw();
        const auto last = std::find(list.rbegin(), list.rend(), d_.ObjectMouse.Clicked());
        const int k = last == list.rend() ? -1 : static_cast<int>(list.rend() - last) - 1;
        {
            // The copies take the sources' place in the selection under the mouse: a camera that
            // tracks the selection keeps still, so the drag starts from the camera every later move
            // comes with.
            const TFlagScope still = d_.Views.HoldRotationCenter();
            CreateDuplicationObjects(list);
        }
        // The pressed object's copy leads the drag, held where the pressed object is. The drag starts
        // from the press point's ray (this move comes once the pointer has gone the drag distance), and
        // this move already takes the copies along: they follow the pointer from where it pressed.
        d_.ObjectMouse.SetClicked(k >= 0 && k < d_.Selection.Selected().Count()
                                      ? d_.Selection.Selected().Items(k)
                                      : d_.Selection.Selected().Last());
        TVector3D pressPos;
        TVector3D pressDir;
        d_.Scene.Viewport3D1->Pick(altPress_.X, altPress_.Y, pressPos, pressDir);
        d_.Moving.StartDragGesture();
        d_.Moving.BeginDragSelection(pressPos, pressDir, altGrabbed_);
    }
    altDragStep(Sender->LocalToAbsolute3D(RayPos), Sender->LocalToAbsoluteDirection(RayDir));
}

void TDuplication::altDragOntoHiddenLayer() {
    // The question every copying command asks comes first. Its box takes the pointer, and with it the
    // button's release (or the button is let go to answer it): the drag cannot carry copies any more.
    d_.ObjectMouse.SetClicked(nullptr);
    d_.Insertion.CheckIfAddingOnInvisibleLayer();
    TUIText& status = d_.PanelSwitching.StatusLabel;
    const TQzLayer* layer = d_.Layers.SelectedLayer;
    if (layer != nullptr && !layer->Visible()) {
        // Copies into a layer kept hidden would not be seen: none are made, and the next Alt-drag asks
        // again.
        status.SetText("Not copied: the active layer stays hidden.");
        return;
    }
    // Shown, the layer takes the copies as a paste places them: they follow the pointer from where it is
    // now, a click (or the release of a button still held) drops them, Esc takes them back. Showing the
    // layer took its own members out of the selection: the rest is copied.
    if (d_.Selection.Selected().IsEmpty()) {
        return;
    }
    placeCopiesOf(d_.Selection.Selected().Raw());
    if (d_.State.IsPasting) {
        placingNote_ = "Active layer shown: click drops the copies, Esc takes them back.";
        status.SetText(placingNote_);
    }
}

void TDuplication::altDragStep(const TPoint3D& RayPos, const TPoint3D& RayDir) {
    auto* o = dynamic_cast<TQzControl3D*>(d_.ObjectMouse.Clicked());
    TObjectKind* kind = d_.Kinds.KindOf(o);
    if (o == nullptr || kind == nullptr || kind->DrawnObject(*o) == nullptr) {
        return;
    }
    const std::optional<TDragStep> step = d_.Moving.StepAfterRay(*o, *kind, RayPos, RayDir);
    if (!step) {
        return;
    }
    d_.Moving.MoveSelection(*step);
    kind->SetMoving(*o, true);
    d_.Scene.Repaint();
}

void TDuplication::EndAltDragDuplicate() {
    const TEditorState& st = d_.State;
    if (!altDrag_ && !st.IsPasting) {
        return;
    }
    // A paste's copies made into a locked active layer cannot follow the pointer either; a paste's
    // free copy dropped by the user onto its source's place stays, as the user put it there.
    const std::string takenBack = takeBackUnmovedCopies(/*LockedOnly=*/!altDrag_);
    // Taking every copy back leaves none selected: the sources, left as they are by the end of the
    // gesture (nothing is written back into them), are the selection again, as before the gesture.
    const bool reselect = !takenBack.empty() && d_.Selection.Selected().IsEmpty();
    const std::vector<TObject*> sources = lastSources_.Raw();
    endGesture();
    if (reselect) {
        selectAgain(sources);
    }
    if (!takenBack.empty()) {
        d_.PanelSwitching.StatusLabel.SetText(takenBack);
    }
}

std::string TDuplication::takeBackUnmovedCopies(bool LockedOnly) {
    // Closer than half a millimetre to where it was made: the panels' millimetres would put the copy
    // back onto its source.
    constexpr float kUnmoved = 0.0005f;
    std::vector<TObject*> unmoved;
    int locked = 0;
    for (TObject* o : created_) {
        const auto made =
            std::find_if(madeAt_.begin(), madeAt_.end(), [o](const TMadeCopy& m) { return m.Copy == o; });
        auto* object = dynamic_cast<TQzControl3D*>(o);
        TObjectKind* kind = d_.Kinds.KindOf(o);
        const TControl3D* drawn = kind != nullptr && object != nullptr ? kind->DrawnObject(*object) : nullptr;
        if (made != madeAt_.end() && drawn != nullptr && (!LockedOnly || object->IsLocked()) &&
            drawn->Position().Distance(made->Drawn) < kUnmoved) {
            unmoved.push_back(o);
            locked += object->IsLocked() ? 1 : 0;
        }
    }
    if (unmoved.empty()) {
        return {};
    }
    takeBack(unmoved);
    // A copy in a locked layer could not follow the pointer, however far it went: the lock is named.
    const int count = static_cast<int>(unmoved.size());
    return std::to_string(count) + " Copies taken back: " +
           (locked == count ? "the active layer is locked." : "not moved off their originals.");
}

void TDuplication::endGesture() {
    TEditorState& st = d_.State;
    TAcousticProject& project = d_.Project;
    // One pause for the whole end: the write-back, the zones marked, the hit points and the requests;
    // the summation and the points' calculations asked for start when it ends.
    std::optional<TWorkersPause> pause(std::in_place, project);
    st.DisableOnChange = false;
    const bool modifiedBefore = project.IsProjectModified();
    // What the gesture placed: the selection and every copy it made that is still there, also one that
    // left the selection meanwhile (its drawing was moved all the same).
    std::vector<TObject*> objects = d_.Selection.Selected().Raw();
    for (TObject* copy : created_) {
        if (std::find(objects.begin(), objects.end(), copy) == objects.end()) {
            objects.push_back(copy);
        }
    }
    // The positions are written back while the summation and the points stay held: the release starts
    // one of each, not one per copy.
    d_.Moving.UpdateFramesAfterMove(true);
    for (TObject* o : objects) {
        auto* object = dynamic_cast<TQzControl3D*>(o);
        TObjectKind* kind = d_.Kinds.KindOf(o);
        if (object == nullptr || kind == nullptr) {
            continue;
        }
        kind->SetMoving(*object, false);
        kind->CopyPutDown(*object);
    }
    project.SetCalcHitPointEnabled(true);
    project.RecalcHitPoints();
    // The copies this gesture made and that are still there, per kind.
    TCopies copies;
    std::vector<TQzControl3D*> placed;
    for (TObject* o : objects) {
        auto* object = dynamic_cast<TQzControl3D*>(o);
        const TObjectKind* kind = d_.Kinds.KindOf(o);
        if (object == nullptr || kind == nullptr) {
            continue;
        }
        placed.push_back(object);
        if (std::find(created_.begin(), created_.end(), o) == created_.end()) {
            continue;
        }
        const auto of =
            std::find_if(copies.begin(), copies.end(), [&](const auto& c) { return c.first == kind; });
        (of != copies.end() ? of->second : copies.emplace_back(kind, std::vector<TQzControl3D*>{}).second)
            .push_back(object);
    }
    d_.Events.PlacementChanged.Raise(placed);
    // Copies made in place changed nothing until now (TCopiesUnseen): put down, they are an edit, and
    // those that take part in the maps make the summed maps out of date. Copies all taken back leave
    // both as they were.
    const bool changesMaps =
        std::any_of(copies.begin(), copies.end(), [](const auto& c) { return c.first->ChangesMaps; });
    if (changesMaps) {
        project.SetAllMapsState(TCalcState::qzaNeedsCalculate);
    }
    project.SetAllowRendering(true);
    d_.Selection.UpdateAllSelection();
    project.SetDontSumAllMaps(false);
    project.SetDontCalcMICS(false);
    if (project.ContinuousRender()) {
        project.ExecuteAllMapsThread();
    } else if (changesMaps) {
        // Copies in place mark nothing as they are made: the ones that take part in the maps mark the
        // Render button now; a paste or an Alt-drag of scenery or points leaves it as it is.
        d_.Events.MapsOutOfDate.Raise();
    }
    // The points' calculations held by the gesture are asked for again, which marks the project
    // modified: only copies put down are an edit.
    project.ReCalculateAllMics();
    project.SetIsProjectModified(modifiedBefore || !copies.empty());
    pause.reset();
    d_.Events.MemoryChanged.Raise();
    raiseAdded(copies);
    altDrag_ = false;
    altCopiesMade_ = false;
    created_.clear();
    madeAt_.clear();
    pastePlaneValid_ = false;
    if (st.IsPasting) {
        st.IsPasting = false;
        d_.HitTests.SetInputPlanesHitTest(false);
    }
    d_.Cursor.Set(crDefault);
    // What the status line said of the copies being placed no longer holds once they are down or gone.
    TUIText& status = d_.PanelSwitching.StatusLabel;
    if (!placingNote_.empty() && status.Text() == placingNote_) {
        status.SetText(d_.PanelSwitching.SelectionSummary());
    }
    placingNote_.clear();
    d_.Events.GestureEnded.Raise();
}

// ---------------------------------------------------------------------------------------------------
// Helpers of the kinds' copies

void EnterActiveLayer(TLayers& Layers, TLocking& Locking, TSceneObjects& Objects, TQzControl3D& Copy) {
    TQzLayer* layer = Layers.SelectedLayer;
    Copy.SetMyLayer(layer);
    Copy.SetIsLocked(false);
    if (layer != nullptr) {
        layer->ObjListInLayer.push_back(&Copy);
        if (layer->IsLocked()) {
            Copy.SetIsLocked(true);
            Locking.Lock(&Copy);
        }
        if (Copy.GraphicalObject != nullptr) {
            Copy.GraphicalObject->SetVisible(layer->Visible());
        }
    }
    Objects.RefreshPanel(Copy);
}

} // namespace vendrel
