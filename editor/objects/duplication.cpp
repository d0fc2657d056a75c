#include "editor/objects/duplication.h"

#include "acoustics/project.h"
#include "editor/base/scopes.h"
#include "editor/editor.h"
#include "platform/core/camera.h"
#include "platform/core/cursor_service.h"
#include "scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace vendrel {

TDuplication::TDuplication(TEditor& Editor) : ed_(Editor) {
    CopyAction.Hint = "Copy All Selected objects";
    PasteAction.Hint = "Paste objects copied";
    CopyAction.SetEnabled(false);
    PasteAction.SetEnabled(false);
    CopyAction.OnExecute = [this] { CopyActionExecute(); };
    PasteAction.OnExecute = [this] { PasteActionExecute(); };
    DuplicateArraySymYB.Hint = "Duplicate all selected Line Arrays with Symetry on Y axis";
    DuplicateArraySymYB.SetEnabled(false);
    DuplicateArraySymYB.OnExecute = [this] {
        DuplicateSelectedOfKinds(
            [this](const TObjectKind& k) { return k.Commands.MirrorY == &DuplicateArraySymYB; },
            TDuplicationType::qzaDupYsym);
        ed_.Events.MemoryChanged.Raise();
    };

    TSelection& sel = ed_.Selection;
    sel.DuplicateOffsetAction.ShortCut = "Ctrl+D";
    sel.DuplicateOffsetAction.Hint = "Duplicate all selected object with an offset";
    sel.DuplicateOffsetAction.OnExecute = [this] { DuplicateOffsetActionExecute(); };
    sel.DuplicateSymXAction.ShortCut = "Ctrl+Alt+X";
    sel.DuplicateSymXAction.Hint = "Duplicate all selected objects with Symetry on X axis";
    sel.DuplicateSymXAction.OnExecute = [this] { DuplicateSymXActionExecute(); };
    sel.DuplicateSymYAction.ShortCut = "Ctrl+Alt+Y";
    sel.DuplicateSymYAction.Hint = "Duplicate all selected objects with Symetry on Y axis";
    sel.DuplicateSymYAction.OnExecute = [this] { DuplicateSymYActionExecute(); };

    ed_.OffsetsDialog.OnDuplicate = [this] { DuplicateSelected(TDuplicationType::qzaDupOffset); };
    ed_.ObjectMouse.AltDragDuplicate = [this](TControl3D* s, TShiftState sh, float x, float y,
                                              const TPoint3D& p,
                                              const TPoint3D& d) { AltDragDuplicate(s, sh, x, y, p, d); };
    ed_.ObjectMouse.PasteOnMouseMove = [this](TControl3D* s, TShiftState sh, float x, float y,
                                              const TPoint3D& p,
                                              const TPoint3D& d) { PasteOnMouseMove(s, sh, x, y, p, d); };
    selection_ =
        ed_.Events.SelectionChanged.Subscribe(TSelectionOrder::Copy, [this](const TSelectionChange&) {
            const bool any = !ed_.Selection.Selected().IsEmpty();
            CopyAction.SetEnabled(any);
            // An emptied selection: the next Ctrl+D asks for its offsets again.
            if (!any) {
                DuplicateOffsetTag = 1;
            }
        });
    // Every entry of the copy and duplication lists.
    removing_ =
        ed_.Events.ObjectRemoving.Subscribe(TRemovingOrder::Copies, [this](const TObjectKind*, TObject& Obj) {
            while (ed_.State.CopyObjList.Remove(&Obj)) {
            }
            while (ed_.State.ListaPaDuplicar.Remove(&Obj)) {
            }
        });
}

// ---------------------------------------------------------------------------------------------------
// Calculations held and released

void TDuplication::holdCalculations() {
    TAcousticProject& project = ed_.Project;
    project.SetDontSumAllMaps(true);
    project.SetCalcHitPointEnabled(false);
    project.SetDontCalcMICS(true);
}

void TDuplication::releaseCalculations(bool Recalculate) {
    TAcousticProject& project = ed_.Project;
    project.SetDontSumAllMaps(false);
    project.SetCalcHitPointEnabled(true);
    project.SetAllowRendering(true);
    if (Recalculate) {
        project.RecalcHitPoints();
        if (project.ContinuousRender()) {
            project.ExecuteAllMapsThread();
        } else {
            ed_.Events.MapsOutOfDate.Raise();
        }
    }
    project.SetDontCalcMICS(false);
    if (Recalculate) {
        project.ReCalculateAllMics();
    }
    ed_.Events.MemoryChanged.Raise();
}

// ---------------------------------------------------------------------------------------------------
// Duplication

void TDuplication::DuplicateOffsetActionExecute() {
    if (ed_.Adding.IsInsertigInViewPort3D()) {
        ed_.Adding.EndInsertionInViewPort3D();
    }
    ed_.Adding.CheckIfAddingOnInvisibleLayer();
    if (DuplicateOffsetTag == 1) {
        ed_.OffsetsDialog.Open(TOffsetsMode::Duplicate);
        if (ed_.View != nullptr) {
            ed_.View->ShowOffsetsDialog(TOffsetsMode::Duplicate);
        }
    } else {
        DuplicateSelected(TDuplicationType::qzaDupOffset);
    }
    ed_.Events.MemoryChanged.Raise();
}

void TDuplication::DuplicateSymXActionExecute() {
    DuplicateSelected(TDuplicationType::qzaDupXsym);
}

void TDuplication::DuplicateSymYActionExecute() {
    DuplicateSelected(TDuplicationType::qzaDupYsym);
}

void TDuplication::copyList(const std::vector<TObject*>& Sources, TDuplicationType DupType, bool InPlace) {
    TCopyPlacement how;
    how.Type = DupType;
    how.InPlace = InPlace;
    if (!InPlace) {
        // The dialog's fields as typed: X, the height (positive up) and the depth; direction and tilt.
        const TPoint3D p = ed_.OffsetsDialog.PositionOffset();
        const TPoint3D r = ed_.OffsetsDialog.RotationOffset();
        how.Offset = {p.X, -p.Y, p.Z};
        how.Direction = -r.Y;
        how.Tilt = -r.Z;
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
        ed_.Selection.Select(copy);
        ed_.Selection.UpdateLastSelection();
    };
    if (InPlace) {
        // In the list's order: the pressed object's copy takes its source's place in the selection.
        for (TObject* source : Sources) {
            if (TObjectKind* kind = ed_.Kinds.KindOf(source)) {
                copyOne(*kind, source);
            }
        }
        return;
    }
    for (TObjectKind* kind : ed_.Kinds.InOrder(TKindOrder::Duplicate)) {
        for (TObject* source : Sources) {
            if (kind->IsKindOf(source)) {
                copyOne(*kind, source);
            }
        }
    }
}

void TDuplication::DuplicateSelected(TDuplicationType DupType) {
    TEditorState& st = ed_.State;
    if (ed_.Adding.IsInsertigInViewPort3D()) {
        ed_.Adding.EndInsertionInViewPort3D();
    }
    ed_.Adding.CheckIfAddingOnInvisibleLayer();
    // One pause of the workers for every copy: each copy's registration would otherwise stop every
    // worker and start them again; the calculations asked for meanwhile start when it ends.
    const TWorkersPause pause(ed_.Project);
    holdCalculations();
    std::vector<TObject*> sources;
    {
        const TFlagScope inert(st.DisableOnChange);
        const TObjectList& from =
            DupType == TDuplicationType::qzaPaste ? st.CopyObjList : ed_.Selection.Selected();
        sources = from.Raw();
        st.ListaPaDuplicar.Clear();
        for (TObject* o : sources) {
            st.ListaPaDuplicar.Add(o);
        }
        if (!sources.empty()) {
            ed_.Selection.UnSelectAllObjects();
            copyList(sources, DupType, false);
            ed_.Selection.UpdateAllSelection();
        }
    }
    if (sources.empty()) {
        releaseCalculations(false);
        return;
    }
    // An offset duplication is repeated by the next Ctrl+D; a mirror asks again.
    DuplicateOffsetTag = DupType == TDuplicationType::qzaDupOffset ? 2 : 1;
    releaseCalculations(true);
}

void TDuplication::DuplicateSelectedOfKinds(const std::function<bool(const TObjectKind&)>& Pick,
                                            TDuplicationType DupType) {
    std::vector<TObject*> sources;
    for (TObject* o : ed_.Selection.Selected()) {
        if (const TObjectKind* kind = ed_.Kinds.KindOf(o); kind != nullptr && Pick(*kind)) {
            sources.push_back(o);
        }
    }
    copyList(sources, DupType, false);
}

void TDuplication::CreateDuplicationObjects(const std::vector<TObject*>& Objects) {
    TEditorState& st = ed_.State;
    ed_.Project.SetCalcHitPointEnabled(false);
    ed_.Project.SetAllowRendering(false);
    st.CreatingDuplication = true;
    const std::vector<TObject*> sources = Objects;
    st.ListaPaDuplicar.Clear();
    for (TObject* o : sources) {
        st.ListaPaDuplicar.Add(o);
    }
    ed_.Selection.UnSelectAllObjects();
    {
        const TWorkersPause pause(ed_.Project);
        copyList(sources, TDuplicationType::qzaDupOffset, true);
    }
    created_ = ed_.Selection.Selected().Raw();
    ed_.Selection.UpdateAllSelection();
    st.CreatingDuplication = false;
    st.DuplicationCreated = true;
}

// ---------------------------------------------------------------------------------------------------
// Copy and paste

void TDuplication::CopyActionExecute() {
    TEditorState& st = ed_.State;
    st.CopyObjList.Clear();
    for (TObject* o : ed_.Selection.Selected()) {
        st.CopyObjList.Add(o);
    }
    ed_.Selection.ShowSelectionOptionsMenu(0);
    ed_.Selection.CalcSelectionBounding(0);
    PasteAction.SetEnabled(!st.CopyObjList.IsEmpty());
    st.IsCopied = true;
    if (!st.CopyObjList.IsEmpty()) {
        ed_.PanelSwitching.StatusLabel.SetText(std::to_string(st.CopyObjList.Count()) + " Objects Copied.");
    }
}

void TDuplication::PasteActionExecute() {
    TEditorState& st = ed_.State;
    if (st.IsPasting || st.isALT_Duplication) {
        return;
    }
    st.IsPasting = true;
    pastePlaneValid_ = false;
    ed_.Adding.CheckIfAddingOnInvisibleLayer();
    ed_.HitTests.SetInputPlanesHitTest(true);
    TAcousticProject& project = ed_.Project;
    project.SetDontSumAllMaps(true);
    project.SetDontCalcMICS(true);
    st.DisableOnChange = true;
    CreateDuplicationObjects(st.CopyObjList.Raw());
    if (ed_.Selection.Selected().IsEmpty()) {
        // Every copied object is gone: nothing to move (the release ends the paste).
        return;
    }
    ed_.Moving.BeginDragFromCamera();
    st.MouseMoveRayPosAbs = st.MouseDownRayPosAbs;
    const TPoint3D eye = ed_.Views.ActiveCamera()->AbsolutePosition();
    TPoint3D towards =
        ed_.InputPlanes.GetPosition3DFromMouse(ed_.Views.LastMouse().X, ed_.Views.LastMouse().Y) - eye;
    const float length = std::sqrt(towards.X * towards.X + towards.Y * towards.Y + towards.Z * towards.Z);
    if (!(length > 0) || !std::isfinite(length)) {
        return;
    }
    towards = towards / length;
    st.MouseMoveRayDirAbs = {towards.X, towards.Y, towards.Z, 0};
    // The copies jump under the mouse: the centre of the selection onto the point of the view's input
    // plane under it, on the plane's own axes.
    const TPoint3D none(NAN, NAN, NAN);
    const TPoint3D q = ed_.InputPlanes.AbsoluteRayToInputPlane({eye, 1}, {towards, 0}, none);
    if (std::isnan(q.X)) {
        return;
    }
    pastePlanePoint_ = q;
    pastePlaneValid_ = true;
    movePasted(q - st.SelectionBounding.Center());
}

void TDuplication::movePasted(const TPoint3D& D) {
    TPoint3D d = D.Scale(ed_.Views.Basis().MoveMask);
    if (ed_.Project.ViewType() == TViewType::qzaThreeDView) {
        // The 3D view moves on the floor's plane: heights stay.
        d.Y = 0;
    }
    if (!std::isfinite(d.X) || !std::isfinite(d.Y) || !std::isfinite(d.Z)) {
        return;
    }
    ed_.Moving.MoveSelectionByDelta(d);
    ed_.Repaint();
}

void TDuplication::PasteOnMouseMove(TControl3D* Sender, TShiftState, float, float, const TPoint3D& RayPos,
                                    const TPoint3D& RayDir) {
    TEditorState& st = ed_.State;
    if (st.CreatingDuplication || Sender == nullptr) {
        return;
    }
    if (st.IsCopied) {
        const TPoint3D d = Sender->LocalToAbsoluteDirection(RayDir);
        const TPoint3D p = Sender->LocalToAbsolute3D(RayPos);
        st.MouseMoveRayDirAbs = {d.X, d.Y, d.Z, 0};
        st.MouseMoveRayPosAbs = {p.X, p.Y, p.Z, 1};
    }
    if (!st.IsPasting || ed_.Selection.Selected().IsEmpty()) {
        return;
    }
    ed_.Project.SetDontSumAllMaps(true);
    st.DisableOnChange = true;
    ed_.SetViewCursor(crMultiDrag);
    // The copies follow the mouse's point on the view's input plane (any view, orthographic or not).
    const TPoint3D none(NAN, NAN, NAN);
    const TPoint3D q =
        ed_.InputPlanes.AbsoluteRayToInputPlane(st.MouseMoveRayPosAbs, st.MouseMoveRayDirAbs, none);
    if (std::isnan(q.X)) {
        return;
    }
    if (pastePlaneValid_) {
        movePasted(q - pastePlanePoint_);
    }
    pastePlanePoint_ = q;
    pastePlaneValid_ = true;
}

bool TDuplication::CancelPaste() {
    TEditorState& st = ed_.State;
    if (!st.IsPasting) {
        return false;
    }
    {
        const TFlagScope removing(st.DisableOnChange);
        const TWorkersPause pause(ed_.Project);
        // Only the copies of this paste that still exist (a removal took the others out of the list).
        const std::vector<TObject*> selected = ed_.Selection.Selected().Raw();
        for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
            if (std::find(created_.begin(), created_.end(), *it) == created_.end()) {
                continue;
            }
            auto* object = dynamic_cast<TQzControl3D*>(*it);
            if (TObjectKind* kind = ed_.Kinds.KindOf(*it); kind != nullptr && object != nullptr) {
                kind->Remove(*object);
            }
        }
    }
    created_.clear();
    endGesture();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Alt-drag

void TDuplication::AltDragDuplicate(TControl3D* Sender, TShiftState Shift, float X, float Y,
                                    const TPoint3D& RayPos, const TPoint3D& RayDir) {
    TEditorState& st = ed_.State;
    if (st.CreatingDuplication || st.IsPasting || !Shift.Left || !Shift.Alt || Sender == nullptr) {
        return;
    }
    // Only a press with Alt on a selected object arms the gesture (a press elsewhere clears the object).
    if (!st.DuplicationCreated && (ed_.ObjectMouse.Clicked() == nullptr ||
                                   !ed_.Selection.Selected().Contains(ed_.ObjectMouse.Clicked()))) {
        return;
    }
    if ((X != st.AltDupMouseDown.X || Y != st.AltDupMouseDown.Y) && !ed_.Selection.Selected().IsEmpty()) {
        st.isALT_Duplication = true;
    }
    if (!st.isALT_Duplication) {
        return;
    }
    TAcousticProject& project = ed_.Project;
    project.SetDontSumAllMaps(true);
    st.DisableOnChange = true;
    project.SetDontCalcMICS(true);
    ed_.SetViewCursor(crMultiDrag);
    const TPoint3D P = Sender->LocalToAbsolute3D(RayPos);
    const TPoint3D D = Sender->LocalToAbsoluteDirection(RayDir);

    if (!st.DuplicationCreated) {
        if (TQzLayer* layer = ed_.Layers.SelectedLayer; layer != nullptr && !layer->Visible()) {
            layer->SetVisible(true);
        }
        const std::vector<TObject*>& list = ed_.Selection.Selected().Raw();
        const auto last = std::find(list.rbegin(), list.rend(), ed_.ObjectMouse.Clicked());
        const int k = last == list.rend() ? -1 : static_cast<int>(list.rend() - last) - 1;
        CreateDuplicationObjects(list);
        ed_.Moving.BeginDragSelection({P, 1}, {D, 0});
        ed_.ObjectMouse.SetClicked(k >= 0 && k < ed_.Selection.Selected().Count()
                                       ? ed_.Selection.Selected().Items(k)
                                       : ed_.Selection.Selected().Last());
        return;
    }
    auto* o = dynamic_cast<TQzControl3D*>(ed_.ObjectMouse.Clicked());
    TObjectKind* kind = ed_.Kinds.KindOf(o);
    if (o == nullptr || kind == nullptr || kind->DrawnObject(*o) == nullptr) {
        return;
    }
    TMagneticHit hit;
    const bool snapped = ed_.ObjectMouse.MagneticSnap(P, D, hit);
    TPoint3D anchor = kind->DragAnchor(*o);
    TPoint3D target;
    if (snapped) {
        target = hit.Point;
    } else {
        const TPoint3D none(NAN, NAN, NAN);
        const TPoint3D plane = ed_.InputPlanes.AbsoluteRayToInputPlane({P, 1}, {D, 0}, none);
        if (std::isnan(plane.X)) {
            return;
        }
        target = kind->DragTarget(*o, plane);
        if (kind->MasksAnchor()) {
            anchor = anchor.Scale(ed_.Views.Basis().MoveMask);
        }
        if (project.ViewType() == TViewType::qzaThreeDView && !ed_.Moving.Magnetic()) {
            ed_.Moving.MoveSelectionOnPlane({P, 1}, {D, 0});
            kind->SetMoving(*o, true);
            ed_.Repaint();
            return;
        }
    }
    ed_.Moving.MoveSelectionByDelta(kind->DragDisplacement(*o, target, anchor));
    kind->SetMoving(*o, true);
    ed_.Repaint();
}

void TDuplication::EndAltDragDuplicate() {
    const TEditorState& st = ed_.State;
    if (!st.isALT_Duplication && !st.IsPasting) {
        return;
    }
    endGesture();
}

void TDuplication::endGesture() {
    TEditorState& st = ed_.State;
    TAcousticProject& project = ed_.Project;
    // One pause for the whole end: the write-back, the zones marked, the hit points and the requests;
    // the summation and the points' calculations asked for start when it ends.
    std::optional<TWorkersPause> pause(std::in_place, project);
    st.DisableOnChange = false;
    // The copies' positions are written back while the summation and the points stay held: the release
    // starts one of each, not one per copy.
    ed_.Moving.UpdateFramesAfterMove(true);
    for (TObject* o : ed_.Selection.Selected()) {
        auto* object = dynamic_cast<TQzControl3D*>(o);
        TObjectKind* kind = ed_.Kinds.KindOf(o);
        if (object == nullptr || kind == nullptr) {
            continue;
        }
        kind->SetMoving(*object, false);
        kind->CopyPutDown(*object);
    }
    project.SetCalcHitPointEnabled(true);
    project.RecalcHitPoints();
    project.SetAllowRendering(true);
    ed_.Selection.UpdateAllSelection();
    project.SetDontSumAllMaps(false);
    project.SetDontCalcMICS(false);
    if (project.ContinuousRender()) {
        project.ExecuteAllMapsThread();
    } else {
        ed_.Events.MapsOutOfDate.Raise();
    }
    project.ReCalculateAllMics();
    pause.reset();
    ed_.Events.MemoryChanged.Raise();
    st.isALT_Duplication = false;
    st.DuplicationCreated = false;
    created_.clear();
    pastePlaneValid_ = false;
    if (st.IsPasting) {
        st.IsPasting = false;
        ed_.HitTests.SetInputPlanesHitTest(false);
    }
    ed_.SetViewCursor(crDefault);
}

// ---------------------------------------------------------------------------------------------------
// Helpers of the kinds' copies

void EnterActiveLayer(TLayers& Layers, TLocking& Locking, TQzControl3D& Copy) {
    TQzLayer* layer = Layers.SelectedLayer;
    Copy.SetMyLayer(layer);
    Copy.SetIsLocked(false);
    if (layer == nullptr) {
        return;
    }
    layer->ObjListInLayer.push_back(&Copy);
    if (layer->IsLocked()) {
        Copy.SetIsLocked(true);
        if (!Locking.Locked().Contains(&Copy)) {
            Locking.Lock(&Copy);
        }
    }
    if (Copy.GraphicalObject != nullptr) {
        Copy.GraphicalObject->SetVisible(layer->Visible());
    }
}

} // namespace vendrel
