/*
 * Carries out the editor's commands for locking, unlocking and selecting objects, and for
 * switching sources on or off. A lock is kept twice, as a flag on the object and as an entry in
 * the shared LockedList, and the methods here change both. Views are redrawn from LockedList, so
 * an object has to be in the list when its view is updated. Changes of the list, the selection and
 * the mapping zones come back through the notify methods, which enable or disable the actions.
 */
#include "editor/locking.h"

#include "acoustics/mapping_zone.h"
#include "acoustics/project.h"
#include "editor/editor.h"
#include "platform/core/cursor_service.h"
#include "scene/scene_object.h"

namespace vendrel {

TLocking::TLocking(TEditor& Editor) : ed_(Editor) {
    LockSelAction.Hint = "Lock selected objects (disabled edition)";
    LockAllZonesAction.Hint = "Lock all surfaces (disabled edition)";
    UnlockSelAction.Hint = "Unlock selected objects (enabled edition)";
    UnlockAllAction.Hint = "Unlock all  objects (enabled edition)";
    SelectAllHiddenAction.Hint = "Select Hidden Objects";
    for (TUIAction* a :
         {&LockSelAction, &LockAllZonesAction, &UnlockSelAction, &UnlockAllAction, &SelectAllLockedAction}) {
        // These start disabled; SelectionChanged, LockedListNotify and MappingZonesNotify enable
        // them once there is something to act on.
        a->SetEnabled(false);
    }
    LockSelAction.OnExecute = [this] { LockSelected(); };
    LockAllZonesAction.OnExecute = [this] { LockAllZones(); };
    UnlockSelAction.OnExecute = [this] { UnLockSelected(); };
    UnlockAllAction.OnExecute = [this] { UnLockAll(); };
    SelectAllLockedAction.OnExecute = [this] { SelectAllLockedActionExecute(); };
    SelectAllHiddenAction.OnExecute = [this] { SelectAllHiddenActionExecute(); };
    SelectCurrentLayerAction.OnExecute = [this] { SelectCurrentLayerActionExecute(); };
    SelectAllAction.OnExecute = [this] { SelectAllActionExecute(); };
    // The commands that select one kind take the kinds that name them as their own.
    for (TUIAction* action :
         {&SelectLineArrayAction, &SelectSingleCabsAction, &SelectZonesAction, &SelectOrnasAction}) {
        // The pointer is captured by value because the loop variable is gone when the handler
        // runs. Kinds are matched by the action's address, so a new kind joins a command by naming
        // that action in its Commands.
        action->OnExecute = [this, action] {
            SelectKinds([action](const TObjectKind& k) { return k.Commands.Select == action; });
        };
    }
    SelectAllCabsAction.OnExecute = [this] {
        SelectKinds([](const TObjectKind& k) { return k.Family == TKindFamily::Source; });
    };
    SelectVenueAction.OnExecute = [this] {
        SelectKinds([](const TObjectKind& k) { return k.Family == TKindFamily::Venue; });
    };
    // These callbacks hold this, so the object must stay in place for as long as the editor may
    // call them.
    ed_.State.LockedList.OnNotify = [this] { LockedListNotify(); };
    ed_.Project.SetOnMappingZonesChanged([this] { MappingZonesNotify(); });
    // Called once by hand, as zones may exist already and the callback reports only changes.
    MappingZonesNotify();
}

// ---------------------------------------------------------------------------------------------------
// Locks

void TLocking::LockSelected() {
    // An entry without a kind gets no lock flag but still enters LockedList. The Contains test
    // keeps an object that is locked twice from being listed twice.
    TEditorState& st = ed_.State;
    for (TObject* entry : st.SelectedObjList.Raw()) {
        auto* obj = dynamic_cast<TQzControl3D*>(entry);
        if (obj != nullptr && ed_.Kinds.KindOf(obj) != nullptr) {
            obj->SetIsLocked(true);
        }
        if (!st.LockedList.Contains(entry)) {
            st.LockedList.Add(entry);
        }
    }
    // Comes after the loop because it redraws what LockedList holds, including the entries just
    // added.
    UpdateLockViews();
}

void TLocking::LockAllZones() {
    TEditorState& st = ed_.State;
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        // Which kinds count as surfaces is decided by their LockAll command pointing at this very
        // action, the same test as in MappingZonesNotify.
        if (kind->Commands.LockAll != &LockAllZonesAction) {
            continue;
        }
        kind->ForEachObject([&st](TQzControl3D& obj) {
            obj.SetIsLocked(true);
            if (!st.LockedList.Contains(&obj)) {
                st.LockedList.Add(&obj);
            }
        });
    }
    UpdateLockViews();
}

void TLocking::UnLockSelected() {
    TEditorState& st = ed_.State;
    // Works on a copy, so both loops see the same objects whatever the calls between them do to
    // the selection.
    const std::vector<TObject*> selection = st.SelectedObjList.Raw();
    for (TObject* entry : selection) {
        auto* obj = dynamic_cast<TQzControl3D*>(entry);
        if (obj != nullptr && ed_.Kinds.KindOf(obj) != nullptr) {
            obj->SetIsLocked(false);
        }
    }
    // Must run before the entries leave LockedList: it draws only listed objects, so objects
    // removed first would keep their locked look.
    UpdateLockViews();
    for (TObject* entry : selection) {
        st.LockedList.Remove(entry);
    }
}

void TLocking::UnLockAll() {
    TEditorState& st = ed_.State;
    // Members of locked layers are gathered before the layer's flag is cleared, since afterwards
    // nothing tells which layers were locked. They may be missing from LockedList and so need a
    // redraw of their own.
    std::vector<TQzControl3D*> layered;
    for (TQzLayer* layer : ed_.Layers.LayerList) {
        if (layer->IsLocked()) {
            layered.insert(layered.end(), layer->ObjListInLayer.begin(), layer->ObjListInLayer.end());
        }
        layer->SetIsLocked(false);
    }
    for (TObject* entry : st.LockedList.Raw()) {
        if (auto* obj = dynamic_cast<TQzControl3D*>(entry)) {
            obj->SetIsLocked(false);
        }
    }
    UpdateLockViews();
    // Needs LockedList still filled, because it skips members found there as already drawn by
    // UpdateLockViews. That is why the list is cleared only afterwards.
    UpdateUnlistedLockViews(layered);
    st.LockedList.Clear();
    ed_.Layers.LayersChanged();
}

void TLocking::UpdateLockViews() {
    for (TObject* entry : ed_.State.LockedList.Raw()) {
        // Entries that are no 3D control or have no kind are passed over, as there is no view to
        // draw for them.
        auto* obj = dynamic_cast<TQzControl3D*>(entry);
        if (TObjectKind* kind = ed_.Kinds.KindOf(entry); kind != nullptr && obj != nullptr) {
            kind->ShowLock(*obj);
        }
    }
}

void TLocking::UpdateUnlistedLockViews(const std::vector<TQzControl3D*>& Members) {
    for (TQzControl3D* member : Members) {
        if (TObjectKind* kind = ed_.Kinds.KindOf(member);
            kind != nullptr && !ed_.State.LockedList.Contains(member)) {
            kind->ShowLock(*member);
        }
    }
}

void TLocking::LockedListNotify() {
    const bool any = !ed_.State.LockedList.IsEmpty();
    UnlockAllAction.SetEnabled(any);
    UnlockSelAction.SetEnabled(any);
    SelectAllLockedAction.SetEnabled(any);
    ed_.Removal.UpdateDeleteCabsAction();
}

void TLocking::SelectionChanged() {
    const bool any = !ed_.State.SelectedObjList.IsEmpty();
    LockSelAction.SetEnabled(any);
    // Unlocking needs a selection and at least one locked object somewhere; whether the selected
    // objects are the locked ones is not checked.
    UnlockSelAction.SetEnabled(any && !ed_.State.LockedList.IsEmpty());
}

void TLocking::MappingZonesNotify() {
    // Enables the action exactly when LockAllZones would find an object to lock. A kind without
    // objects never runs the callback, so any stays false.
    bool any = false;
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        if (kind->Commands.LockAll == &LockAllZonesAction) {
            kind->ForEachObject([&any](TQzControl3D&) { any = true; });
        }
    }
    LockAllZonesAction.SetEnabled(any);
}

// ---------------------------------------------------------------------------------------------------
// Selecting

void TLocking::SelectKinds(const std::function<bool(const TObjectKind&)>& Pick) {
    const auto cursor = TSmartCursor::HourGlass();
    TEditorState& st = ed_.State;
    // The list is emptied first, then kinds not picked are deselected, and only then are the
    // picked ones selected and listed. Objects of a picked kind are not deselected in between.
    st.SelectedObjList.Clear();
    const std::vector<TObjectKind*> kinds = ed_.Kinds.InOrder(TKindOrder::Select);
    for (TObjectKind* kind : kinds) {
        if (!Pick(*kind)) {
            kind->ForEachObject([kind](TQzControl3D& obj) { kind->SetSelected(obj, false); });
        }
    }
    for (TObjectKind* kind : kinds) {
        if (Pick(*kind)) {
            kind->ForEachObject([this, kind, &st](TQzControl3D& obj) {
                kind->SetSelected(obj, true);
                st.SelectedObjList.Add(&obj);
                // Runs after each Add so that it sees the object just listed; the update of the
                // whole selection follows once at the end. Three zones give three calls here and
                // one there.
                ed_.Selection.UpdateLastSelection();
            });
        }
    }
    ed_.Selection.UpdateAllSelection();
}

void TLocking::SelectAllActionExecute() {
    SelectKinds([](const TObjectKind&) { return true; });
}

// Starts from an empty selection and marks hidden objects through SelectHidden instead of
// SetSelected. Objects that are not hidden stay unselected.
void TLocking::SelectAllHiddenActionExecute() {
    TEditorState& st = ed_.State;
    ed_.Selection.UnSelectAllObjects();
    for (TObjectKind* kind : ed_.Kinds.InOrder(TKindOrder::Select)) {
        kind->ForEachObject([kind, &st](TQzControl3D& obj) {
            if (kind->IsHidden(obj)) {
                kind->SelectHidden(obj);
                st.SelectedObjList.Add(&obj);
            }
        });
    }
    ed_.Selection.UpdateAllSelection();
}

void TLocking::SelectAllLockedActionExecute() {
    TEditorState& st = ed_.State;
    // Comes before the empty test, so the command drops the old selection even when nothing is
    // locked.
    ed_.Selection.UnSelectAllObjects();
    if (st.LockedList.IsEmpty()) {
        return;
    }
    for (TObject* entry : st.LockedList.Raw()) {
        auto* obj = dynamic_cast<TQzControl3D*>(entry);
        if (TObjectKind* kind = ed_.Kinds.KindOf(entry); kind != nullptr && obj != nullptr) {
            kind->SetSelected(*obj, true);
        }
    }
    // Takes over every entry of LockedList, including those without a kind that the loop above
    // could not mark as selected.
    for (TObject* entry : st.LockedList.Raw()) {
        st.SelectedObjList.Add(entry);
    }
    ed_.Selection.UpdateAllSelection();
}

void TLocking::SelectCurrentLayerActionExecute() {
    ed_.Layers.SelectLayer(ed_.Layers.SelectedLayer);
}

// ---------------------------------------------------------------------------------------------------
// Switching sources

void TLocking::SwitchSelectedSources(bool On) {
    bool switched = false;
    // A copy, so a switch that alters the selection cannot disturb the loop.
    const std::vector<TObject*> selection = ed_.State.SelectedObjList.Raw();
    for (TObject* entry : selection) {
        auto* obj = dynamic_cast<TQzControl3D*>(entry);
        TObjectKind* kind = ed_.Kinds.KindOf(entry);
        if (obj != nullptr && kind != nullptr && kind->SwitchSource(*obj, On)) {
            switched = true;
        }
    }
    // Repaint and the request for a new calculation come once, and only if some object reported a
    // switch: two sources among five selected objects cause one repaint, and a selection without
    // sources causes none.
    if (switched) {
        ed_.Repaint();
        ed_.RenderButtonNeedsCalc();
    }
}

} // namespace vendrel
