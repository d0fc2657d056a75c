/*
 * Keeps the list of locked objects in step with the locks of single objects and of layers, and
 * builds selections by kind, by lock or by hidden state. The constructor ties it together:
 * commands run the methods below, and a change of locked_ goes out as LockedListChanged, which
 * comes back to LockedListNotify to set the unlock commands. An object's own lock flag and its
 * place in locked_ are separate, so the lock and unlock routines handle both. Selecting likewise
 * has two halves, the flags set through an object's kind and the entries of the selection.
 */
#include "editor/objects/locking.h"

#include "acoustics/project.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/selection.h"
#include "editor/views/editor_scene.h"
#include "platform/core/cursor_service.h"
#include "scene/scene_object.h"

namespace vendrel {

TLocking::TLocking(const TLockingDeps& Deps) : ed_(Deps) {
    LockSelAction.Hint = "Lock selected objects (disabled edition)";
    UnlockSelAction.Hint = "Unlock selected objects (enabled edition)";
    UnlockAllAction.Hint = "Unlock all  objects (enabled edition)";
    SelectAllHiddenAction.Hint = "Select Hidden Objects";
    // Nothing is listed as locked yet, so these start disabled; the handlers for the selection and
    // the locked list turn them on later.
    for (TUIAction* a : {&LockSelAction, &UnlockSelAction, &UnlockAllAction, &SelectAllLockedAction}) {
        a->SetEnabled(false);
    }
    LockSelAction.OnExecute = [this] { LockSelected(); };
    UnlockSelAction.OnExecute = [this] { UnLockSelected(); };
    UnlockAllAction.OnExecute = [this] { UnLockAll(); };
    SelectAllLockedAction.OnExecute = [this] { SelectAllLockedActionExecute(); };
    SelectAllHiddenAction.OnExecute = [this] { SelectAllHiddenActionExecute(); };
    SelectCurrentLayerAction.OnExecute = [this] { SelectCurrentLayerActionExecute(); };
    SelectAllAction.OnExecute = [this] { SelectAllActionExecute(); };
    SelectAllCabsAction.OnExecute = [this] {
        SelectKinds([](const TObjectKind& k) { return k.Family == TKindFamily::Source; });
    };
    SelectVenueAction.OnExecute = [this] {
        SelectKinds([](const TObjectKind& k) { return k.Family == TKindFamily::Venue; });
    };
    locked_.OnNotify = [this] { ed_.Events.LockedListChanged.Raise(); };
    // The handlers capture this, so each subscription is kept in a field and lasts as long as the
    // object they call.
    lockedList_ =
        ed_.Events.LockedListChanged.Subscribe(TLockedListOrder::Locking, [this] { LockedListNotify(); });
    layerLock_ = ed_.Events.LayerLockChanged.Subscribe(
        [this](TQzLayer& Layer, bool Locked) { LayerLockChanged(Layer, Locked); });
    selection_ = ed_.Events.SelectionChanged.Subscribe(
        TSelectionOrder::Locking, [this](const TSelectionChange&) { SelectionChanged(); });
    removing_ =
        ed_.Events.ObjectRemoving.Subscribe(TRemovingOrder::Locks, [this](const TObjectKind*, TObject& Obj) {
            // Remove takes out one entry per call, so the loop runs until none is left and no
            // pointer to the removed object stays in the list.
            while (locked_.Remove(&Obj)) {
            }
        });
    kindRegistered_ =
        ed_.Events.KindRegistered.Subscribe([this](TObjectKind& Kind) { BindKindCommands(Kind); });
    ed_.Project.SetOnMappingZonesChanged([this] { MappingZonesNotify(); });
    // The callback above reports later changes only; this call sets the lock-all commands for the
    // objects that exist already.
    MappingZonesNotify();
}

// ---------------------------------------------------------------------------------------------------
// Locks

void TLocking::Lock(TObject* Obj) {
    // Keeping entries unique lets UnLockSelected get by with a single Remove per object, and a
    // repeated lock leaves the list untouched.
    if (!locked_.Contains(Obj)) {
        locked_.Add(Obj);
    }
}

void TLocking::LockSelected() {
    for (TObject* entry : ed_.Selection.Selected().Raw()) {
        auto* obj = dynamic_cast<TQzControl3D*>(entry);
        if (obj != nullptr && ed_.Kinds.KindOf(obj) != nullptr) {
            obj->SetIsLocked(true);
        }
        Lock(entry);
    }
    UpdateLockViews();
}

void TLocking::BindKindCommands(TObjectKind& Kind) {
    // A select command takes every kind that names it as its own; so does a lock-all command.
    if (TUIAction* action = Kind.Commands.Select) {
        // Kinds are matched by the command's address when it runs, not when it is bound. Two kinds
        // sharing one command each bind an equivalent handler, and a kind registered later is
        // included too.
        action->OnExecute = [this, action] {
            SelectKinds([action](const TObjectKind& k) { return k.Commands.Select == action; });
        };
    }
    if (TUIAction* action = Kind.Commands.LockAll) {
        // Disabled first, so the command stays off unless the recount below finds an object of a
        // kind that names it.
        action->SetEnabled(false);
        action->OnExecute = [this, action] { LockAllOfKinds(action); };
        MappingZonesNotify();
    }
}

void TLocking::LockAllOfKinds(const TUIAction* Action) {
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        if (kind->Commands.LockAll != Action) {
            continue;
        }
        kind->ForEachObject([this](TQzControl3D& obj) {
            obj.SetIsLocked(true);
            Lock(&obj);
        });
    }
    UpdateLockViews();
}

void TLocking::UnLockSelected() {
    const std::vector<TObject*> selection = ed_.Selection.Selected().Raw();
    for (TObject* entry : selection) {
        auto* obj = dynamic_cast<TQzControl3D*>(entry);
        if (obj != nullptr && ed_.Kinds.KindOf(obj) != nullptr) {
            obj->SetIsLocked(false);
        }
    }
    // Must come before the removal below, since UpdateLockViews reaches only objects still in
    // locked_.
    UpdateLockViews();
    for (TObject* entry : selection) {
        locked_.Remove(entry);
    }
}

void TLocking::UnLockAll() {
    std::vector<TQzControl3D*> layered;
    for (TQzLayer* layer : ed_.Layers.Layers()) {
        // Members are gathered before the layer's lock is cleared, because afterwards nothing here
        // tells which layers were locked.
        if (layer->IsLocked()) {
            layered.insert(layered.end(), layer->ObjListInLayer.begin(), layer->ObjListInLayer.end());
        }
        layer->SetIsLocked(false);
    }
    for (TObject* entry : locked_.Raw()) {
        if (auto* obj = dynamic_cast<TQzControl3D*>(entry)) {
            obj->SetIsLocked(false);
        }
    }
    UpdateLockViews();
    // A member unlocked on its own while its layer was locked has left locked_, so the call above
    // misses it. With 5 members of which 2 were unlocked that way, this call refreshes those 2.
    UpdateUnlistedLockViews(layered);
    locked_.Clear();
    ed_.Layers.LayersChanged();
}

void TLocking::UpdateLockViews() {
    for (TObject* entry : locked_.Raw()) {
        auto* obj = dynamic_cast<TQzControl3D*>(entry);
        if (TObjectKind* kind = ed_.Kinds.KindOf(entry); kind != nullptr && obj != nullptr) {
            kind->ShowLock(*obj);
        }
    }
}

void TLocking::UpdateUnlistedLockViews(const std::vector<TQzControl3D*>& Members) {
    for (TQzControl3D* member : Members) {
        // Skipping listed members makes this the complement of UpdateLockViews: called one after
        // the other, they do not refresh the same member twice.
        if (TObjectKind* kind = ed_.Kinds.KindOf(member); kind != nullptr && !locked_.Contains(member)) {
            kind->ShowLock(*member);
        }
    }
}

void TLocking::LockedListNotify() {
    const bool any = !locked_.IsEmpty();
    UnlockAllAction.SetEnabled(any);
    UnlockSelAction.SetEnabled(any);
    SelectAllLockedAction.SetEnabled(any);
}

void TLocking::LayerLockChanged(TQzLayer& Layer, bool Locked) {
    if (Locked) {
        for (TQzControl3D* member : Layer.ObjListInLayer) {
            Lock(member);
        }
    }
    UpdateLockViews();
    // After locking, every member is listed and this finds nothing to do. It matters on unlocking,
    // for members that left the list earlier.
    UpdateUnlistedLockViews(Layer.ObjListInLayer);
    if (!Locked) {
        for (TQzControl3D* member : Layer.ObjListInLayer) {
            while (locked_.Remove(member)) {
            }
        }
    }
}

void TLocking::SelectionChanged() {
    const bool any = !ed_.Selection.Selected().IsEmpty();
    LockSelAction.SetEnabled(any);
    UnlockSelAction.SetEnabled(any && !locked_.IsEmpty());
}

void TLocking::MappingZonesNotify() {
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        if (TUIAction* action = kind->Commands.LockAll) {
            bool any = false;
            // The visit only notes that an object exists; a kind without objects never runs it, so
            // its command is disabled.
            kind->ForEachObject([&any](TQzControl3D&) { any = true; });
            action->SetEnabled(any);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Selecting

void TLocking::SelectKinds(const std::function<bool(const TObjectKind&)>& Pick) {
    const auto cursor = TSmartCursor::HourGlass();
    const TSelection::THold hold(ed_.Selection);
    // Emptying the list is only half of it: the passes below also clear the selected flag on
    // objects that are not taken. With 3 cabinets, 1 of them hidden, and 2 venue objects, Select
    // All Cabinets clears the flag on the venue objects and the hidden cabinet and selects 2
    // objects.
    ed_.Selection.ClearList();
    const std::vector<TObjectKind*> kinds = ed_.Kinds.InOrder(TKindOrder::Select);
    for (TObjectKind* kind : kinds) {
        if (!Pick(*kind)) {
            kind->ForEachObject([kind](TQzControl3D& obj) { kind->SetSelected(obj, false); });
        }
    }
    // The objects the view shows: what a hidden layer holds (and a point whose marker is hidden) stays
    // out, so that the commands on the selection (Delete, switching sources, moving) never act on what
    // the user cannot see. Select Hidden Objects takes those.
    for (TObjectKind* kind : kinds) {
        if (Pick(*kind)) {
            kind->ForEachObject([this, kind](TQzControl3D& obj) {
                if (kind->IsHidden(obj)) {
                    kind->SetSelected(obj, false);
                    return;
                }
                kind->SetSelected(obj, true);
                ed_.Selection.Select(&obj);
                ed_.Selection.UpdateLastSelection();
            });
        }
    }
    // Runs even when nothing was picked, so an empty result is brought up to date as well.
    ed_.Selection.UpdateAllSelection();
}

void TLocking::SelectAllActionExecute() {
    SelectKinds([](const TObjectKind&) { return true; });
}

void TLocking::SelectAllHiddenActionExecute() {
    // The old selection goes first, so the result holds hidden objects only, and is empty when
    // nothing is hidden.
    ed_.Selection.UnSelectAllObjects();
    for (TObjectKind* kind : ed_.Kinds.InOrder(TKindOrder::Select)) {
        kind->ForEachObject([this, kind](TQzControl3D& obj) {
            if (kind->IsHidden(obj)) {
                kind->SelectFound(obj);
                ed_.Selection.Select(&obj);
            }
        });
    }
    ed_.Selection.UpdateAllSelection();
}

void TLocking::SelectAllLockedActionExecute() {
    ed_.Selection.UnSelectAllObjects();
    // Checked after the old selection is dropped: with nothing locked, the command still leaves an
    // empty selection.
    if (locked_.IsEmpty()) {
        return;
    }
    // The locked objects the view shows, as Select All takes them.
    std::vector<TObject*> shown;
    // The locked list is walked to its end before anything is added to the selection. Of 4 locked
    // objects with 1 hidden, 3 are kept. An entry without a registered kind cannot be asked
    // whether it is hidden and is kept without SelectFound.
    for (TObject* entry : locked_.Raw()) {
        auto* obj = dynamic_cast<TQzControl3D*>(entry);
        if (TObjectKind* kind = ed_.Kinds.KindOf(entry); kind != nullptr && obj != nullptr) {
            if (kind->IsHidden(*obj)) {
                continue;
            }
            kind->SelectFound(*obj);
        }
        shown.push_back(entry);
    }
    for (TObject* entry : shown) {
        ed_.Selection.Select(entry);
    }
    ed_.Selection.UpdateAllSelection();
}

void TLocking::SelectCurrentLayerActionExecute() {
    ed_.Layers.SelectLayer(ed_.Layers.ActiveLayer());
}

// ---------------------------------------------------------------------------------------------------
// Switching sources

void TLocking::SwitchSelectedSources(bool On) {
    bool switched = false;
    const std::vector<TObject*> selection = ed_.Selection.Selected().Raw();
    for (TObject* entry : selection) {
        auto* obj = dynamic_cast<TQzControl3D*>(entry);
        TObjectKind* kind = ed_.Kinds.KindOf(entry);
        // SwitchSource does the switching as well as reporting it, so it stands last, after the
        // null checks it depends on.
        if (obj != nullptr && kind != nullptr && kind->SwitchSource(*obj, On)) {
            switched = true;
        }
    }
    // Repaint and MapsOutOfDate come once for the whole selection, not per source: 2 sources
    // switched among 5 objects give one of each, and none switched gives neither.
    if (switched) {
        ed_.Scene.Repaint();
        ed_.Events.MapsOutOfDate.Raise();
    }
}

} // namespace vendrel
