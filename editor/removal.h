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

#include "editor/ui_values.h"

#include <vector>

namespace vendrel {

class TEditor;
class TObject;
class TObjectKind;
class TQzControl3D;
struct TKindCommands;

class TRemoval {
public:
    explicit TRemoval(TEditor& Editor);

    // Asks "Delete all selected (and not locked) objects? (n)" and removes every unprotected selected
    // object on Yes, recalculating once for all.
    void DeleteActionExecute();
    // The same without the question.
    void RemoveSelectedObjects();

    // "Delete Cabinets": asks "Delete selected Cabinets?" and removes the loose cabinets whose rows are
    // ticked (a row's box shows its cabinet selected, or the list's header box ticked it), sparing
    // protected ones; the maps are summed and the points recalculated once, also when no row was
    // ticked.
    TUIAction DeleteCabsAction{"Delete Cabinets"};
    void DeleteCabsActionExecute();
    // "Delete Cabinets" is enabled while it can take a cabinet: a loose cabinet's row is ticked and the
    // cabinet is not protected. Run when the selection, the rows' boxes or the locks change.
    void UpdateDeleteCabsAction();
    // "Clear Venue": asks "Do you want to remove all Zones?" and removes every zone, locks or not;
    // ornaments and their tabs stay.
    TUIAction DeleteVenueAction{"Clear Venue"};
    void DeleteVenueActionExecute();
    void ClearVenue();
    // Removes every unprotected object of the list by its kind, the last first.
    void RemoveObjectByClass(const std::vector<TObject*>& Objects);

    // Every reference of the editor and its window to Obj is dropped: the object last pressed, the
    // highlighted one, the selection, the copy, lock and duplication lists, the objects in edition and
    // the target of the menus.
    void ForgetObject(TObject* Obj);

    static bool IsProtected(const TQzControl3D& Obj);

private:
    // The kinds that name Action as their command of that sort.
    std::vector<TObjectKind*> kindsOf(TUIAction* TKindCommands::*Command, const TUIAction& Action) const;

    TEditor& ed_;
};

} // namespace vendrel
