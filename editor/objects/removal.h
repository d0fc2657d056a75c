#pragma once
// Removal: the Delete command and the removal of the whole selection; each object goes through its
// kind's removal (TObjectKind::Remove).
//
// A kind's removal undoes what building the object made (its drawn objects, its panel, its tab, its
// place in the selection) and then hands the object to the project, which frees it. Before anything is freed,
// ForgetObject takes the object out of every list and field of the editor that may point at it, so no
// later click, menu or key reaches a freed object.
//
// An object is protected when its own lock or its layer's lock is set; Delete spares protected objects
// (they leave the selection, and their selected flag with it). The per-kind routines do not look at
// locks.

#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/ui_values.h"
#include "editor/base/view_connection.h"

#include <vector>

namespace vendrel {

class TAcousticProject;
class TKindRegistry;
class TObject;
class TObjectKind;
class TQzControl3D;
class TDuplication;
class TSceneObjects;
class TSelection;
struct TKindCommands;

// What the window drops when an object goes: the targets of its menus.
class IRemovalView {
public:
    virtual ~IRemovalView() = default;
    // An object is about to be freed: the window drops every pointer to it.
    virtual void ObjectRemoved(TObject*) {}
};

struct TRemovalDeps {
    TAcousticProject& Project;
    TEditorEvents& Events; // raises ObjectRemoving, MemoryChanged and CalculatedMapsResummed
    TEditorState& State;   // the guard held while objects go
    TKindRegistry& Kinds;
    TSelection& Selection;
    TDuplication& Duplication; // the copied objects
    TSceneObjects& Objects;    // the rows are stacked once per command
};

class TRemoval {
public:
    explicit TRemoval(const TRemovalDeps& Deps);

    // The window's side of a removal.
    TViewSlot<IRemovalView> View;

    // Asks "Delete all selected (and not locked) objects? (n)" and removes every unprotected selected
    // object on Yes, recalculating once for all: the maps left are summed again, and while they were
    // current (no source went) they stay on screen and the Render button as it is.
    void DeleteActionExecute();
    // The same without the question.
    void RemoveSelectedObjects();

    // A kind's command that removes the ticked rows (TKindCommands::RemoveTicked, the loose cabinets'
    // "Delete Cabinets"), once its kind has asked: every object of the kinds that name Command whose row
    // is ticked (a row's box shows its object selected, or the list's header box ticked it) goes,
    // protected ones spared; the maps the objects left have computed are summed again and the points
    // recalculated once. No map is computed anew, so the Render button is left as it is
    // (CalculatedMapsResummed). With no row ticked nothing happens.
    void RemoveTicked(const TUIAction& Command);
    // Each kind's remove-ticked command is enabled while it can take an object: a row of the kinds that
    // name it is ticked and its object is not protected. Run when the selection, the rows' boxes or the
    // locks change.
    void UpdateRemoveTicked();
    // A kind's command that removes all (TKindCommands::RemoveAll, the zones' "Clear Venue"), once its
    // kind has asked: every object of the kinds that name Command goes, locks or not.
    void RemoveAllOfKinds(const TUIAction& Command);
    // Removes every unprotected object of the list by its kind, the last first.
    void RemoveObjectByClass(const std::vector<TObject*>& Objects);

    // Every reference of the editor and its window to Obj is dropped: the facets that keep one follow
    // ObjectRemoving (the object last pressed, the highlighted one, the selection, the objects in
    // edition, the drag offsets, the copy, lock and duplication lists, the model menu's target), then
    // the window drops the target of its menus.
    void ForgetObject(TObject* Obj);

    static bool IsProtected(const TQzControl3D& Obj);

private:
    // The kinds that name Action as their command of that sort.
    std::vector<TObjectKind*> kindsOf(TUIAction* TKindCommands::*Command, const TUIAction* Action) const;

    TRemovalDeps ed_;
    TSubscription selection_;
    TSubscription lockedList_;
};

} // namespace vendrel
