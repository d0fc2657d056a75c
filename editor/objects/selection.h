#pragma once
// Editor state and selection: the operations that keep the selection consistent.
//
// An object is selected exactly when it is in the selected list and its selected flag is set; objects
// are appended at the end, so the list's order is the order of selection. Every change of the list
// marks it changed, and the followers are told only when it is: completely
// (UpdateAllSelection) or for the last appended object (UpdateLastSelection). The selection counts
// its objects by kind and switches its own commands, then raises SelectionChanged; the commands of
// the other facets, the status line, the bounds and the panels follow it. Emptied by
// UnSelectAllObjects, it raises SelectionCleared after the update.
//
// Kinds are told apart by exact class, so a beam-steering array never counts as a cluster: loose
// cabinets, line arrays, zones, ornaments, clusters and beam-steering arrays. Measurement points join
// the per-kind code when they become scene objects.

#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/ui_values.h"
#include "editor/views/views_cameras.h"
#include "platform/core/geometry3d.h"
#include "platform/core/input.h"

#include <optional>

namespace vendrel {

class TAcousticProject;
class IPendingInsertion;
class TEditorScene;
class TGridAxes;
class TInputPlanes;
class TKindRegistry;
class TViewsCameras;
class TObject;
class TQzControl3D;
class TCabinet;

struct TSelectionDeps {
    TAcousticProject& Project;
    TEditorEvents& Events; // raises SelectionChanged and SelectionCleared; follows ObjectRemoving
    TEditorState& State;   // the selection's changed flag, bounds and highlight; the mouse tool
    TKindRegistry& Kinds;
    TEditorScene& Scene;
    TViewsCameras& Views;               // the rotation centre, the view basis
    TGridAxes& Grid;                    // the area band
    TInputPlanes& InputPlanes;          // the band's corners
    const IPendingInsertion& Insertion; // no band while an insertion is pending
};

class TSelection : public IFramedSelection {
public:
    explicit TSelection(const TSelectionDeps& Deps);

    // Holds the followers' updates while a command changes the selection object by object (copies
    // made, a select command, a sound system inserted): the updates asked for meanwhile become one,
    // for the whole list, made when the outermost hold ends. A command on N objects then announces
    // its selection once, not once per object to followers that each walk every object.
    class THold {
    public:
        explicit THold(TSelection& Selection);
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        TSelection& selection_;
        int unwinding_;
    };
    // Whether a hold is open.
    bool Held() const { return held_ > 0; }

    // The selected objects in the order of their selection. Every change of the list marks the
    // selection changed.
    const TObjectList& Selected() const { return selected_; }
    void Select(TObject* Obj) { selected_.Add(Obj); }
    // Removes the object's first entry; false when it was not listed.
    bool Deselect(const TObject* Obj) { return selected_.Remove(Obj); }
    // The list emptied (the objects' selected flags are left as they are).
    void ClearList() { selected_.Clear(); }
    // The next update tells the followers even when the list did not change (a project read anew).
    void MarkChanged() { changed_ = true; }
    // Whether the list changed since the followers were last told.
    bool Changed() const { return changed_; }
    // The followers were told (the status line and the panels show the list).
    void MarkShown() { changed_ = false; }

    // The actions that need a selection.
    TUIAction DeleteAction{"Delete"};
    TUIAction DuplicateOffsetAction{"Duplicate with Offset"};
    TUIAction DuplicateSymXAction{"Duplicate with Symmetry on X axis"};
    TUIAction DuplicateSymYAction{"Duplicate with Symmetry on Y axis"};
    TUIAction ApplyOfssetAction{"Move / Rotate"};
    TUIAction OnCabinetsAction{"Switch ON Selected Cabinets"};
    TUIAction OffCabinetsAction{"Switch OFF Selected Cabinets"};

    void UnSelectAllObjects();
    // The object becomes the selection alone (its kind's selected look with it) and the followers are
    // told.
    void SelectAlone(TObject* Obj);
    void UpdateAllSelection();
    void UpdateLastSelection();
    // The per-kind counters become the counts of the whole list, whatever changed it since the last
    // count; the kinds met from StartIndex on are told (-1: none).
    void CountSelectedByKind(int StartIndex);
    void EnableSelectionActions(bool Enabled);
    // Recomputes the bounds from StartID (0: anew; count - 1: grows by the last object), then
    // applies the camera target.
    void CalcSelectionBounding(int StartID);
    // For the views' framing commands.
    bool SelectionEmpty() const override { return selected_.IsEmpty(); }
    void RecomputeBounds() override { CalcSelectionBounding(0); }
    const TBoundingBox& Bounds() const override { return boundsBox_; }
    void SetBounds(const TBoundingBox& Box) { boundsBox_ = Box; }
    // Counts the selection again from a start index and raises a recount (SelectionChanged, not
    // Full): the commands and the status line follow; the bounds and the panels stay.
    void ShowSelectionOptionsMenu(int StartID);
    // After a removal outside Delete (a panel's remove button, an add given up): the commands, the
    // status line, the bounds and the panels show the selection as it now is, whether or not the object
    // removed was in it; a page whose tab in front went brings the selection's tab forward.
    void FollowRemoval();

    void SetHighLight(TQzControl3D* Obj);
    void HighLightOFF();
    // The highlighted object (null for none).
    TQzControl3D* HighLighted() const { return highLight_; }
    // The highlighted object is forgotten without being touched (its project is cleared).
    void ForgetHighLight() { highLight_ = nullptr; }

    // The cabinet a pressed 3D object shows, of whichever kind holds it, or null.
    TCabinet* FindCabinetOfObject3D(const TObject* Obj) const;

    // Area selection (rubber band): left, Ctrl and Shift held together, outside the 3D view. The band
    // takes what it covers as the pointer draws it, once the pointer has gone the platform's drag
    // distance (a shorter gesture is a click, which leaves the selection to what was pressed); the
    // followers (the panels, the status line's count, the tracking camera) are told at the release, so
    // that nothing moves the view under the band while it is drawn.
    // Whether a press with these keys starts a band.
    bool WouldSelectArea(TShiftState Shift) const;
    bool IfSelectingArea(TObject* Sender, TShiftState Shift, float X, float Y);
    void SelectAreaOnMouseMove(TObject* Sender, TShiftState Shift, float X, float Y);
    void SelectObjectsInArea(const TBoundingBox& Box);
    // The release: the band takes what it covers, when it was drawn. True when it was (false after a
    // click, or when no band was under way).
    bool EndSelectingArea();

    // The global bounds of an object by its kind (empty box for other kinds).
    TBoundingBox BoundsOf(const TObject* Obj) const;

private:
    void update(int StartIndex);
    // Counts, switches the selection's own commands and raises SelectionChanged.
    void recount(int StartIndex, bool Full);

    TSelectionDeps ed_;
    TObjectList selected_;
    bool changed_ = false; // set by every change of the list, cleared once the followers were told
    int held_ = 0;         // open holds
    bool due_ = false;     // an update was asked for under a hold
    TQzControl3D* highLight_ = nullptr;
    // The band under way: where it was pressed, whether the pointer has drawn it, and the followers held
    // until its release.
    TPointF bandFrom_;
    bool bandDrawn_ = false;
    std::optional<THold> bandHold_;
    TBoundingBox boundsBox_; // the selection's global bounds (CalcSelectionBounding)
    TSubscription removing_;
    TSubscription bounds_;
};

// Lower bounds inclusive, upper bounds exclusive, on each axis.
bool IsPointInBox(const TBoundingBox& Box, const TPoint3D& P);

// The union of two boxes; a box whose extent is below 0.0001 on every axis counts as empty.
TBoundingBox UnionBoxes(const TBoundingBox& A, const TBoundingBox& B);

} // namespace vendrel
