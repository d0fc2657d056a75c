/*
 * Keeps the ordered list of selected objects and tells the rest of the editor when it changes. A
 * change to the list sets a mark; update then recounts the objects by kind, switches the commands
 * and raises SelectionChanged, or only notes that an update is due while a THold is open. The
 * bounds follow that event through a subscription made in the constructor. The rubber band runs
 * from IfSelectingArea through SelectAreaOnMouseMove to EndSelectingArea, under one hold from
 * press to release. List and selected flags are separate, so code that changes one has to change
 * the other.
 */
#include "editor/objects/selection.h"

#include "acoustics/project.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/scene_objects.h"
#include "editor/views/editor_scene.h"
#include "editor/views/grid_axes.h"
#include "editor/views/input_planes.h"
#include "editor/views/views_cameras.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>
#include <utility>

namespace vendrel {

namespace {

constexpr float kEmptyExtent = 0.0001f;

// All three extents must be tiny: a flat zone 5 wide and 0 high still counts as a box, while a
// single point counts as empty and adds nothing to a union.
bool isEmpty(const TBoundingBox& b) {
    return b.Width() < kEmptyExtent && b.Height() < kEmptyExtent && b.Depth() < kEmptyExtent;
}

} // namespace

bool IsPointInBox(const TBoundingBox& Box, const TPoint3D& P) {
    return Box.Min.X <= P.X && P.X < Box.Max.X && Box.Min.Y <= P.Y && P.Y < Box.Max.Y && Box.Min.Z <= P.Z &&
           P.Z < Box.Max.Z;
}

TBoundingBox UnionBoxes(const TBoundingBox& A, const TBoundingBox& B) {
    if (isEmpty(A)) {
        return B;
    }
    if (isEmpty(B)) {
        return A;
    }
    // Including two opposite corners is enough for boxes aligned to the axes. The empty cases are
    // handled first because an empty box at the origin would otherwise stretch the union to the
    // origin.
    return A.Include(B.Min).Include(B.Max);
}

TSelection::TSelection(const TSelectionDeps& Deps) : ed_(Deps) {
    for (TUIAction* a : {&DeleteAction, &DuplicateOffsetAction, &DuplicateSymXAction, &DuplicateSymYAction,
                         &ApplyOfssetAction, &OnCabinetsAction, &OffCabinetsAction}) {
        a->SetEnabled(false);
    }
    selected_.OnNotify = [this] { changed_ = true; };
    // An update also frames the selection: the camera's rotation centre follows its bounds.
    bounds_ = ed_.Events.SelectionChanged.Subscribe(TSelectionOrder::Bounds,
                                                    [this](const TSelectionChange& Change) {
                                                        if (Change.Full) {
                                                            CalcSelectionBounding(Change.StartIndex);
                                                        }
                                                    });
    // The highlighted object and every entry of the list.
    removing_ = ed_.Events.ObjectRemoving.Subscribe(
        TRemovingOrder::Selection, [this](const TObjectKind*, TObject& Obj) {
            // The pointer is dropped without clearing the object's highlight flag, since the
            // object is on its way out.
            if (highLight_ != nullptr && static_cast<TObject*>(highLight_) == &Obj) {
                highLight_ = nullptr;
            }
            // Remove takes out one entry per call, so the loop runs until none is left, even if
            // the object was listed twice. No update is made here; whoever removes the object asks
            // for it afterwards.
            while (selected_.Remove(&Obj)) {
            }
        });
}

void TSelection::UnSelectAllObjects() {
    selected_.Clear();
    for (TObjectKind* kind : ed_.Kinds.All()) {
        // The flag is cleared on every object of each kind, not just the listed ones, so a flag
        // left behind by ClearList is cleared too.
        kind->ForEachObject([kind](TQzControl3D& obj) { kind->SetSelected(obj, false); });
    }
    UpdateAllSelection();
    // Raised at once, even under a hold that puts off the update above, and even when the list was
    // already empty.
    ed_.Events.SelectionCleared.Raise();
}

void TSelection::SelectAlone(TObject* Obj) {
    UnSelectAllObjects();
    auto* object = dynamic_cast<TQzControl3D*>(Obj);
    if (TObjectKind* kind = ed_.Kinds.KindOf(Obj); kind != nullptr && object != nullptr) {
        kind->SetSelected(*object, true);
    } else if (object != nullptr) {
        object->SetIsObjectSelected(true);
    }
    // The list now holds one object, so UpdateLastSelection passes index 0 and the bounds start
    // anew from this object.
    Select(Obj);
    UpdateLastSelection();
}

// The number of exceptions in flight is kept so that the destructor can tell whether its own scope
// is being left by a throw. Comparing counts, not testing for zero, lets a hold opened during
// another unwinding still make its update.
TSelection::THold::THold(TSelection& Selection)
    : selection_(Selection), unwinding_(std::uncaught_exceptions()) {
    ++selection_.held_;
}

TSelection::THold::~THold() {
    TSelection& s = selection_;
    if (--s.held_ > 0 || !s.due_) {
        return;
    }
    s.due_ = false;
    // The list changed under the hold, whatever told the followers of a recount meanwhile. A command
    // that fails half-way leaves the update to the next one (the selection stays marked changed).
    s.changed_ = true;
    if (std::uncaught_exceptions() == unwinding_) {
        s.update(0);
    }
}

// A start index asked for under a hold is not kept; the hold's end updates from 0 instead. The
// changed mark is not cleared here but by MarkShown, so until that is called, further updates
// still go through.
void TSelection::update(int StartIndex) {
    if (!changed_) {
        return;
    }
    if (held_ > 0) {
        due_ = true;
        return;
    }
    recount(StartIndex, true);
}

void TSelection::recount(int StartIndex, bool Full) {
    // The counters come first because the kinds, the mirror commands and the event's followers may
    // read them in the steps below.
    CountSelectedByKind(StartIndex);
    for (TObjectKind* kind : ed_.Kinds.All()) {
        kind->SelectionCounted();
    }
    EnableSelectionActions(!selected_.IsEmpty());
    ed_.Events.SelectionChanged.Raise({.StartIndex = StartIndex, .Full = Full});
}

void TSelection::UpdateAllSelection() {
    update(0);
}

void TSelection::UpdateLastSelection() {
    // With 5 objects this passes 4, so the bounds grow by the last one alone. An empty list gives
    // -1, which empties the bounds.
    update(selected_.Count() - 1);
}

void TSelection::ShowSelectionOptionsMenu(int StartID) {
    // Goes straight to recount, so neither an unchanged list nor an open hold stops it.
    recount(StartID, false);
}

void TSelection::FollowRemoval() {
    // Set by hand because the object removed may not have been listed, and update would then do
    // nothing.
    changed_ = true;
    update(0);
}

void TSelection::CountSelectedByKind(int StartIndex) {
    // The status line and the commands read these counters: they are counted over the whole list, so
    // that an entry that left or moved since the last count (a band, a removal) is not counted twice.
    for (TObjectKind* kind : ed_.Kinds.All()) {
        kind->State.NSelected = 0;
    }
    std::vector<TObjectKind*> met;
    for (int i = 0; i < selected_.Count(); ++i) {
        if (TObjectKind* kind = ed_.Kinds.KindOf(selected_.Items(i))) {
            ++kind->State.NSelected;
            // For a zone followed by two loose cabinets and a start index of 1, the counters
            // become 1 and 2, but only the cabinets' kind is noted, and only once.
            if (StartIndex >= 0 && i >= StartIndex && std::find(met.begin(), met.end(), kind) == met.end()) {
                met.push_back(kind);
            }
        }
    }
    // Kinds are told after the whole list is counted, so each sees final counters, and in the
    // registry's order, not the selection's.
    for (TObjectKind* kind : ed_.Kinds.All()) {
        if (std::find(met.begin(), met.end(), kind) != met.end()) {
            kind->MetInSelectionCount();
        }
    }
}

void TSelection::EnableSelectionActions(bool Enabled) {
    for (TUIAction* a : {&DeleteAction, &DuplicateOffsetAction, &DuplicateSymXAction, &DuplicateSymYAction}) {
        a->SetEnabled(Enabled);
    }
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        if (kind->Commands.MirrorY != nullptr) {
            // Reads NSelected, so the counters must be up to date before this is called.
            kind->Commands.MirrorY->SetEnabled(Enabled && kind->State.NSelected > 0);
        }
    }
    for (TUIAction* a : {&ApplyOfssetAction, &OnCabinetsAction, &OffCabinetsAction}) {
        a->SetEnabled(Enabled);
    }
}

TBoundingBox TSelection::BoundsOf(const TObject* Obj) const {
    const auto* obj = dynamic_cast<const TQzControl3D*>(Obj);
    const TObjectKind* kind = ed_.Kinds.KindOf(Obj);
    return obj != nullptr && kind != nullptr ? kind->Bounds(*obj) : TBoundingBox{};
}

void TSelection::CalcSelectionBounding(int StartID) {
    const int count = selected_.Count();
    // Returns before the camera is touched, so its rotation centre stays where it was when nothing
    // is selected.
    if (count == 0 && StartID == -1) {
        boundsBox_ = {};
        return;
    }
    if (count > 0 && StartID == 0) {
        boundsBox_ = {};
    }
    // For a start above 0 the old box is kept and only grows, which is right only if the earlier
    // entries have neither moved nor left.
    for (int i = std::max(StartID, 0); i < count; ++i) {
        boundsBox_ = UnionBoxes(boundsBox_, BoundsOf(selected_.Items(i)));
    }
    ed_.Views.SetRotationCenter();
}

void TSelection::SetHighLight(TQzControl3D* Obj) {
    if (highLight_ != nullptr) {
        // Highlighting the same object again costs no repaint. Otherwise the old object loses its
        // flag before the new one gets it, and null just ends the highlight.
        if (highLight_ == Obj) {
            return;
        }
        highLight_->SetIsHighLight(false);
    }
    highLight_ = Obj;
    if (Obj != nullptr) {
        Obj->SetIsHighLight(true);
    }
    ed_.Scene.Repaint();
}

void TSelection::HighLightOFF() {
    if (highLight_ != nullptr) {
        highLight_->SetIsHighLight(false);
        highLight_ = nullptr;
    }
}

TCabinet* TSelection::FindCabinetOfObject3D(const TObject* Obj) const {
    if (Obj == nullptr) {
        return nullptr;
    }
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        if (TCabinet* cabinet = kind->CabinetOf3D(Obj)) {
            return cabinet;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Area selection

bool TSelection::WouldSelectArea(TShiftState Shift) const {
    return Shift.Left && Shift.Ctrl && Shift.Shift && !ed_.Insertion.InsertionPending() &&
           ed_.Project.ViewType() != TViewType::qzaThreeDView;
}

bool TSelection::IfSelectingArea(TObject*, TShiftState Shift, float, float) {
    if (!WouldSelectArea(Shift)) {
        return false;
    }
    ed_.Views.SetLeftMouseMode(TLeftMouseMode::lmmSelectArea);
    bandFrom_ = ed_.Views.PressPoint();
    bandDrawn_ = false;
    // Updates asked for while the band is drawn wait for this hold, which EndSelectingArea
    // releases.
    bandHold_.emplace(*this);
    // This corner is shifted by -900 along the view's turned Z axis, and the moving corner by
    // +900. The box between them thus has depth, and can take objects in front of and behind the
    // input plane.
    const TPoint3D p = ed_.InputPlanes.GetPosition3DFromMouse(bandFrom_.X, bandFrom_.Y) +
                       TPoint3D(0, 0, -900) * ed_.Views.Basis().RotationView_Matrix;
    ed_.Grid.Band().SetFirstPoint(p);
    ed_.Grid.Band().SetSecondPoint(ed_.Grid.Band().FirstPoint());
    return true;
}

void TSelection::SelectAreaOnMouseMove(TObject*, TShiftState Shift, float X, float Y) {
    if (ed_.Views.LeftMouseMode() != TLeftMouseMode::lmmSelectArea ||
        !(Shift.Left && Shift.Ctrl && Shift.Shift)) {
        return;
    }
    // Until the pointer has gone the drag distance the press is a click.
    if (!bandDrawn_) {
        // The two distances are added, not measured diagonally: with a drag distance of 4, moving
        // 3 across and 1 down is enough. Once reached, the band stays drawn even if the pointer
        // comes back to its start.
        bandDrawn_ = std::fabs(X - bandFrom_.X) + std::fabs(Y - bandFrom_.Y) >= ed_.Views.DragDistance();
        if (!bandDrawn_) {
            return;
        }
    }
    if (ed_.Project.ViewType() != TViewType::qzaThreeDView) {
        ed_.Grid.Band().SetSecondPoint(ed_.InputPlanes.GetPosition3DFromMouse(X, Y) +
                                       TPoint3D(0, 0, 900) * ed_.Views.Basis().RotationView_Matrix);
    }
    SelectObjectsInArea(ed_.Grid.Band().Bounding);
    ed_.Scene.LayoutDraw3D->Repaint();
}

void TSelection::SelectObjectsInArea(const TBoundingBox& Box) {
    for (TObjectKind* kind : ed_.Kinds.InOrder(TKindOrder::Area)) {
        kind->ForEachObject([&](TQzControl3D& obj) {
            // Hidden objects keep whatever selection state they had; the band neither takes nor
            // drops them.
            if (!obj.Visible()) {
                return;
            }
            const bool inside = IsPointInBox(Box, kind->AreaPoint(obj));
            // Read before the list changes, since it decides below whether the object is new to
            // the band and whether its drawing must be repainted.
            const bool listed = selected_.Contains(&obj);
            if (inside) {
                if (!listed) {
                    selected_.Add(&obj);
                }
                kind->SetSelected(obj, true);
                if (!listed) {
                    kind->AreaSelected(obj);
                }
            } else {
                // The band replaces the selection: a visible object outside it is dropped even if
                // it was selected before the press. Objects still inside keep their place in the
                // list.
                selected_.Remove(&obj);
                kind->SetSelected(obj, false);
            }
            if (inside != listed && obj.GraphicalObject != nullptr) {
                obj.GraphicalObject->Repaint();
            }
        });
    }
    ed_.Scene.Repaint();
}

bool TSelection::EndSelectingArea() {
    if (ed_.Views.LeftMouseMode() != TLeftMouseMode::lmmSelectArea) {
        return false;
    }
    // Read and reset together, so the next press starts as a click again.
    const bool drawn = std::exchange(bandDrawn_, false);
    if (drawn) {
        SelectObjectsInArea(ed_.Grid.Band().Bounding);
    }
    ed_.Grid.Band().Bounding = {};
    ed_.Scene.LayoutDraw3D->Repaint();
    // The default mode is back before the hold goes, so an update made by the hold's end runs with
    // the band already over.
    ed_.Views.SetLeftMouseMode(TLeftMouseMode::lmmDefault);
    // The followers are told what the band took.
    bandHold_.reset();
    return drawn;
}

} // namespace vendrel
