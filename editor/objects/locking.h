#pragma once
// Locks, hidden objects and selecting by kind: the lock commands and the list of locked objects, the
// commands that select every object of some kinds, the hidden or locked objects or the active layer's,
// and switching the selected sound sources on or off. What differs per kind (the flags a selection
// sets, the lock look, switching on and off) is asked of the object's kind.
//
// LockedList holds every object locked by its own lock or its layer's. The unlock commands refresh
// the lock views while the objects are still listed, then take them out, so that the panels of the
// unlocked objects show their unlocked look.

#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/ui_values.h"

#include <functional>
#include <vector>

namespace vendrel {

class TAcousticProject;
class TEditorScene;
class TKindRegistry;
class TObjectKind;
class TSelection;
class TQzControl3D;
class TQzLayer;

// What the locks ask of the layers (TLayers answers): the list, whose locks Unlock All clears, the
// window's layer rows brought up to date, and the active layer, whose objects a command selects.
class ILockedLayers {
public:
    virtual ~ILockedLayers() = default;
    virtual const std::vector<TQzLayer*>& Layers() const = 0;
    virtual TQzLayer* ActiveLayer() const = 0;
    virtual void SelectLayer(TQzLayer* Layer) = 0;
    virtual void LayersChanged() = 0;
};

struct TLockingDeps {
    TAcousticProject& Project; // the zone list's changes
    TEditorEvents& Events;     // raises LockedListChanged; follows the selection, removals, layer locks
    TKindRegistry& Kinds;
    TEditorScene& Scene;
    TSelection& Selection;
    ILockedLayers& Layers;
};

class TLocking {
public:
    explicit TLocking(const TLockingDeps& Deps);

    // Every object locked by its own lock or its layer's; the commands follow each change.
    const TObjectList& Locked() const { return locked_; }
    // Lists the object as locked; an object listed already stays listed once.
    void Lock(TObject* Obj);
    // Removes the object's first entry; false when it was not listed.
    bool Unlock(const TObject* Obj) { return locked_.Remove(Obj); }
    void ClearList() { locked_.Clear(); }

    TUIAction LockSelAction{"Lock"};
    TUIAction UnlockSelAction{"Unlock"};
    TUIAction UnlockAllAction{"Unlock All"};
    TUIAction SelectAllLockedAction{"Select Locked Objects"};
    TUIAction SelectAllHiddenAction{"Select Hidden Objects"};
    TUIAction SelectCurrentLayerAction{"Select Objects in current Layer"};
    TUIAction SelectAllAction{"Select All", "Ctrl+A"};
    TUIAction SelectAllCabsAction{"Select All Cabinets"};
    TUIAction SelectVenueAction{"Select All venue Objects"};
    // The kinds' own select and lock-all commands (TKindCommands::Select, LockAll) run here: bound when
    // the kind is registered.

    // The selection is locked (each object's own lock) and listed; it stays selected.
    void LockSelected();
    // Every object of the kinds whose lock-all command Action is (zones) is locked and listed.
    void LockAllOfKinds(const TUIAction* Action);
    // The own lock of every selected object is cleared and the selection leaves LockedList; an object
    // on a locked layer stays protected by its layer.
    void UnLockSelected();
    // Every layer and every listed object is unlocked; LockedList is emptied.
    void UnLockAll();
    // Every listed object's panel shows its lock look again.
    void UpdateLockViews();
    // The lock look of a layer's members that have left LockedList while the layer kept them locked
    // (an Unlock of a layer-locked object): the layer's change reaches their panels too.
    void UpdateUnlistedLockViews(const std::vector<TQzControl3D*>& Members);

    // The select commands: the selection becomes exactly the shown objects of the kinds Pick takes, kind
    // by kind in the select order. Locks are not consulted; hidden objects are Select Hidden Objects'.
    void SelectKinds(const std::function<bool(const TObjectKind&)>& Pick);
    void SelectAllActionExecute();
    void SelectAllHiddenActionExecute();
    void SelectAllLockedActionExecute();
    void SelectCurrentLayerActionExecute();

    // Switches the selected sound sources on or off; other kinds are left alone, locks not consulted.
    void SwitchSelectedSources(bool On);

    // The selection changed: Lock needs a selection, Unlock a selection and a locked object.
    void SelectionChanged();
    // A layer was locked or unlocked: its members join the list (locked) or leave it (unlocked), and
    // the lock views of the listed objects and of the layer's members follow in between.
    void LayerLockChanged(TQzLayer& Layer, bool Locked);
    // Changes of the locked list (LockedListChanged, which this raises) and of the project's zone
    // list: the commands follow (a kind's lock-all command is enabled while the kind has an object).
    void LockedListNotify();
    void MappingZonesNotify();
    // A kind registered: its select and lock-all commands run here.
    void BindKindCommands(TObjectKind& Kind);

private:
    TLockingDeps ed_;
    TObjectList locked_;
    TSubscription removing_;
    TSubscription selection_;
    TSubscription lockedList_;
    TSubscription layerLock_;
    TSubscription kindRegistered_;
};

} // namespace vendrel
