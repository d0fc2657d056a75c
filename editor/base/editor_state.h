#pragma once
// What several rooms of the editor read: the guards that hold back reactions while the program itself
// changes values, the modes (a project opening, a paste under way, the mechanical view, the developer
// tab), and the units and number format the panels show; and the ordered object list the facets keep
// their lists in (TObjectList). Each field names its writers.
//
// What a facet keeps for itself lives in that facet: the selected and locked objects and the
// selection's bounds (objects/selection.h, locking.h), the copies, their sources and the rays of a paste
// or an Alt-drag (objects/duplication.h), the object pressed last (objects/object_mouse.h), the drag's
// rays and offsets and the steps (objects/moving.h), the view basis, zoom and mouse tool
// (views/views_cameras.h), the grid's figures and the ruler's points (views/grid_axes.h). What differs
// per kind of object (clicked flags, selection counters, the object in edition) is the kinds' state
// (objects/object_kind.h); a pending insertion by mouse is the insertion tool's (objects/adding.h).

#include "editor/base/units.h"
#include "platform/core/component.h"
#include "platform/core/cursor_service.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/geometry3d.h"
#include "platform/core/planar.h"
#include "scene/selection_box.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vendrel {

class TQzControl3D;

// An ordered list of objects (not owned) with a change notification after every addition or removal.
class TObjectList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    // The entry at index i; an index outside the list raises ERangeError.
    TObject* Items(int i) const;
    int IndexOf(const TObject* Obj) const;
    bool Contains(const TObject* Obj) const { return IndexOf(Obj) >= 0; }
    TObject* Last() const { return FItems.empty() ? nullptr : FItems.back(); }

    void Add(TObject* Obj);
    // Removes the first occurrence; false when absent.
    bool Remove(const TObject* Obj);
    void Clear();

    const std::vector<TObject*>& Raw() const { return FItems; }
    std::vector<TObject*>::const_iterator begin() const { return FItems.begin(); }
    std::vector<TObject*>::const_iterator end() const { return FItems.end(); }

    std::function<void()> OnNotify;

private:
    void notify() const;
    std::vector<TObject*> FItems;
};

struct TEditorState {
    // ---- Guards and modes read across rooms (each names its writers) ----
    // While set the program itself changes objects (the window's creation, removals, duplications):
    // no panel commits anything. Set it for a block with TFlagScope (removal, duplication, the mechanical
    // dialog, the automatic splay, the render control, the clusters, the editor, the window).
    bool DisableOnChange = true;
    // Set while the window closes (the window): guarded panel fields commit nothing.
    bool ClosingApplication = false;
    // A project file is being opened (the documents).
    bool IsOpeningProject = false;
    // A paste follows the mouse (duplication).
    bool IsPasting = false;
    // The drawn arrays show their mechanics (the mechanical dialog, the report).
    bool MechanicalView = false;
    // The developer tab is shown (the window's settings): the panels offer the developers' reports.
    bool DeveloperMode = false;
    // The units and the user's decimal separator for numbers shown in panels (the window).
    TUnits Units;
    TFormatSettings FormatSettings;
    // Objects a dialog is making (the array the wizard builds, a picture zone waiting for its picture;
    // marked by TMaking): the project holds them so that the dialog can show them, but a save, a
    // backup and the judgement whether the project is modified leave them out until they are made, and
    // the dialog's Cancel takes them away.
    std::vector<const TObject*> InTheMaking;
    bool IsInTheMaking(const TObject* Obj) const;
};

// Marks an object in the making (TEditorState::InTheMaking) until it is made or the scope ends.
class TMaking {
public:
    TMaking(TEditorState& State, const TObject* Obj);
    ~TMaking() { Made(); }
    TMaking(const TMaking&) = delete;
    TMaking& operator=(const TMaking&) = delete;
    // The object is made (or gone): part of the project from now on.
    void Made();

private:
    TEditorState& state_;
    const TObject* obj_;
};

} // namespace vendrel
