#pragma once
// Copies of placed objects: duplication by the offsets dialog ("Duplicate with Offset", Ctrl+D), the
// two mirror duplications, copy and paste, and the Alt-drag that leaves its sources and drags copies.
// Each kind makes its copies (TObjectKind::Duplicate) as its add routine builds an object by hand;
// kinds are visited in their duplication order (line arrays, cabinets, zones, ornaments, clusters,
// steered columns, points), so a mixed selection's copies come selected in that order.
//
// Calculations are held from the first copy and released once at the end: one summation of the maps
// (with continuous render on; off, the Render button shows that a calculation is needed) and one
// recalculation of the measurement points. A paste and an Alt-drag hold them until the mouse release
// (or Esc, for a paste) ends the gesture through one routine that releases all of it. Their copies are
// made in place and take no part in the project until they are dropped: meanwhile the modified flag and
// the state of the maps stay as they were (a view or palette change shows the Render button as before),
// and copies taken back (by Esc, as left inside their sources, or as the project is cleared or backed
// up) go as if they had not been made, the maps on screen, the Render button and the caption's "*" as
// they were. A pending insertion ends as a paste or an Alt-drag begins. In the 3D view a paste's copies
// land as a drag of the first of them would (objects/moving.h), and never below the floor the pointer is
// on; in a plan they keep the height their view keeps. With magnetic snapping on, a copy left inside what
// stands under it lands on it, and in the 3D view no copy that comes with the first ends below the ground
// (settlePasted).
//
// Every copying command asks first whether to show a hidden active layer. An Alt-drag asks at its first
// move, and the box takes the button's release with the pointer: answered Yes, its copies are placed as
// a paste's (they follow the pointer, a click drops them, Esc takes them back); answered No, nothing is
// copied. The status line says which.

#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/ui_values.h"
#include "editor/objects/layers.h"
#include "platform/core/geometry3d.h"
#include "platform/core/input.h"
#include "platform/core/planar.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vendrel {

class TAcousticProject;
class TAddObjects;
class TEditorScene;
class THitTests;
class TInputPlanes;
class TKindRegistry;
class TLayers;
class TLocking;
class TMoving;
class TObject;
class TObjectKind;
class IPressedObject;
class TOffsetsDialog;
class TControl3D;
class TPanelSwitching;
class TQzControl3D;
class TQzLayer;
class TSceneObjects;
class TSelection;
class TViewCursor;
class TViewsCameras;
struct TEditorState;
enum class TDuplicationType : uint8_t;

struct TDuplicationDeps {
    TAcousticProject& Project;
    TEditorEvents& Events; // raises ObjectsAdded and PlacementChanged; follows OffsetsAccepted
    TEditorState& State;   // the guards, the copies and the gesture's points and rays
    TKindRegistry& Kinds;
    TSelection& Selection;
    TLayers& Layers; // the active layer the copies go into
    TMoving& Moving;
    TAddObjects& Insertion;
    IPressedObject& ObjectMouse; // the object pressed last
    TOffsetsDialog& OffsetsDialog;
    TPanelSwitching& PanelSwitching; // the status line
    TViewsCameras& Views;
    TInputPlanes& InputPlanes;
    THitTests& HitTests;
    TViewCursor& Cursor;
    TEditorScene& Scene;
    TSceneObjects& Objects; // the copies' rows are stacked once per command
};

class TDuplication : public ICopiedObjects {
public:
    explicit TDuplication(const TDuplicationDeps& Deps);

    // The copied objects (Copy; Paste makes their copies) and the sources of the last copies. The
    // removals and a new project take objects out of them.
    TObjectList& Copied() { return clipboard_; }
    const TObjectList& Copied() const { return clipboard_; }
    void ForgetCopied(const TObject* Obj) override { clipboard_.Remove(Obj); }
    TObjectList& LastSources() { return lastSources_; }

    TUIAction CopyAction{"Copy", "Ctrl+C"};
    TUIAction PasteAction{"Paste", "Ctrl+V"};
    // A kind's mirrored duplicate (TKindCommands::MirrorY, the line arrays') runs here: bound when the
    // registry announces the kind.

    // Ctrl+D: the first time (the action's tag is 1) the offsets dialog opens at the mouse; after an
    // offset duplication the next one repeats its offsets on the copies until the selection empties,
    // as long as the dialog's fields still hold them and the selection is still those copies, all of
    // them and nothing else. Any other selection (the sources with their copies, every cabinet, a
    // paste's or an Alt-drag's copies) is asked for its offsets: the last ones would put its copies
    // onto objects already there.
    void DuplicateOffsetActionExecute();
    void DuplicateSymXActionExecute();
    void DuplicateSymYActionExecute();
    // 1: the next Ctrl+D asks for the offsets; more: it repeats them.
    int64_t DuplicateOffsetTag = 1;

    // Every selected object (or, for a paste type, every copied one) copied by its kind, the copies
    // selected in the kinds' order; the sources leave the selection.
    void DuplicateSelected(TDuplicationType DupType);
    // Only the selected objects of the kinds Pick takes (a line array or loose cabinet button): the
    // copies are added to the selection, nothing else changes and nothing is recalculated.
    void DuplicateSelectedOfKinds(const std::function<bool(const TObjectKind&)>& Pick,
                                  TDuplicationType DupType);

    // The objects copied in place, in order; the copies become the selection; hit points and rendering
    // stay held until EndAltDragDuplicate.
    void CreateDuplicationObjects(const std::vector<TObject*>& Objects);

    // ---- Copy and paste ----
    void CopyActionExecute();
    void PasteActionExecute();
    // A mouse move over the scene (Sender under the mouse, its ray in Sender's own coordinates).
    void PasteOnMouseMove(TControl3D* Sender, TShiftState Shift, float X, float Y, const TPoint3D& RayPos,
                          const TPoint3D& RayDir);
    // A mouse move over the view where nothing is under the mouse (above the horizon of the 3D view):
    // the pasted objects follow the ray under it as well.
    void PasteOnViewportMouseMove(float X, float Y);
    // Esc: a paste under way ends with its copies taken back; false when no paste was under way.
    bool CancelPaste();

    // ---- Alt-drag ----
    // An Alt press on a selected object at this mouse point, meeting it at Grabbed (scene coordinates;
    // none: its centre): the first move elsewhere copies (the object handler passes on moves only once
    // the pointer has gone the drag distance), and the copies follow the pointer from this point, the
    // pressed point of the pressed object's copy held under it.
    void ArmAltDrag(const TPointF& Press, std::optional<TPoint3D> Grabbed = std::nullopt) {
        altPress_ = Press;
        altGrabbed_ = Grabbed;
    }
    // An Alt-drag moves its copies (they are made at its first move).
    bool AltDragUnderWay() const { return altDrag_; }
    bool AltDragCopiesMade() const { return altCopiesMade_; }
    void AltDragDuplicate(TControl3D* Sender, TShiftState Shift, float X, float Y, const TPoint3D& RayPos,
                          const TPoint3D& RayDir);
    // The mouse release: an Alt-drag or a paste ends, the copies take their panels' positions and the
    // calculations are released. Nothing when neither is under way. An Alt-drag's copies that are
    // still where they were made (no move gave them a place), and a paste's copies that a locked active
    // layer kept from following the pointer, are taken back, and the status line says so: unseen inside
    // their sources, they would count twice in the maps.
    void EndAltDragDuplicate();
    // An Alt-drag under way ends with its copies taken back, as if they had not been made; its release
    // then does nothing. False when none was under way.
    bool CancelAltDrag();

private:
    // The copies of one operation, per kind in the order they were made.
    using TCopies = std::vector<std::pair<const TObjectKind*, std::vector<TQzControl3D*>>>;

    void holdCalculations();
    void releaseCalculations(bool Recalculate);
    TCopies copyList(const std::vector<TObject*>& Sources, TDuplicationType DupType, bool InPlace);
    // ObjectsAdded, once per kind.
    void raiseAdded(const TCopies& Copies);
    // DuplicateSelected; OfferHiddenLayer false where the command that leads here asked already.
    void duplicateSelected(TDuplicationType DupType, bool OfferHiddenLayer);
    void endGesture();
    // The ray through a point of the view (scene coordinates, a unit direction); false for none.
    bool rayThrough(const TPointF& At, TPoint3D& Pos, TPoint3D& Dir) const;
    // The mouse's ray (scene coordinates) recorded and, during a paste, followed by the pasted objects.
    void followPointer(const TPoint3D& RayPos, const TPoint3D& RayDir);
    // The copies still where they were made (only the locked ones with LockedOnly) are taken back; what
    // the status line says of them, empty for none.
    std::string takeBackUnmovedCopies(bool LockedOnly);
    // Copies of this gesture go again as if they had not been made (TObjectKind::TakeBack), the last
    // made first.
    void takeBack(const std::vector<TObject*>& Copies);
    // Makes the given sources the selection again, as they were before a gesture copied them.
    void selectAgain(const std::vector<TObject*>& Sources);
    // A view command moved the scene under a still pointer (another view, a zoom): a paste's copies
    // jump under it, an Alt-drag's copies and a drag's objects take the step a move there would.
    void underPointerAgain();
    // The pasted copies put under the mouse in the current view, as the paste puts them first.
    void jumpUnderPointer();
    // Copies of Sources made in place and placed as a paste's: they follow the pointer until a click
    // drops them. The question about a hidden active layer has been asked.
    void placeCopiesOf(const std::vector<TObject*>& Sources);
    // An Alt-drag's first move while the active layer is hidden: the question asked, the copies placed
    // as a paste's into the layer shown, none into a layer kept hidden; the status line says which.
    void altDragOntoHiddenLayer();
    // The Alt-drag's copies moved as a drag of the copy that leads them along the ray (scene
    // coordinates).
    void altDragStep(const TPoint3D& RayPos, const TPoint3D& RayDir);
    // The pasted copies moved by D (scene axes), kept on the input plane of a 2D view.
    void movePasted(const TPoint3D& D);
    // In the 3D view the pasted copies land as a drag of their lead would along the ray (scene
    // coordinates); never below the floor the view draws under the pointer.
    void placePasted(const TPoint3D& RayPos, const TPoint3D& RayDir);
    // With magnetic snapping on, each pasted copy, as the pointer's step left it, is settled on its own:
    // one whose anchor (the point a drag puts onto surfaces) lies inside an object is put onto that
    // object's face. A plan lands its copies along its depth, which the pointer leaves to them (the top
    // view: straight down, onto the top of a riser or a cabinet), so every copy keeps the height or depth
    // its view keeps unless it would stand inside something. The 3D view's copies other than their lead
    // land straight down, and none of them ends below the ground (height 0), unless its source's anchor
    // stood lower.
    void settlePasted();
    // The lifts of the last settling taken back: the copies stand where the pointer's step put them.
    void unsettlePasted();
    // The copy that leads a paste's copies, and its kind; null for none.
    TQzControl3D* pasteLead(TObjectKind*& Kind) const;

    TDuplicationDeps d_;
    TObjectList clipboard_;
    TObjectList lastSources_;
    // The copies the paste or Alt-drag under way made, those that exist (a removal takes them out).
    std::vector<TObject*> created_;
    // Where the copies in place were made: their drawn positions and anchors then (the point a drag puts
    // onto surfaces, scene coordinates); and how far settling lifted them last (scene axes).
    struct TMadeCopy {
        TObject* Copy;
        TPoint3D Drawn;
        TPoint3D Anchor;
        TPoint3D Lift{0, 0, 0};
    };
    std::vector<TMadeCopy> madeAt_;
    // The mouse's last point on the view's input plane during a paste.
    TPoint3D pastePlanePoint_{0, 0, 0};
    bool pastePlaneValid_ = false;
    // The Alt press's mouse point, and the ray of the last move during a paste (scene coordinates).
    TPointF altPress_;
    std::optional<TPoint3D> altGrabbed_;
    TVector3D moveRayPos_;
    TVector3D moveRayDir_;
    bool copied_ = false;        // something was copied since the start
    bool creating_ = false;      // copies are being made
    bool altDrag_ = false;       // an Alt-drag moves its copies
    bool altCopiesMade_ = false; // its copies are made
    // What the status line was told of the copies being placed, taken back at the gesture's end.
    std::string placingNote_;
    // The position offset (scene axes, metres) of the last offset duplication, which Ctrl+D repeats.
    TPoint3D repeatedOffset_{0, 0, 0};
    // The copies the last offset duplication made, those that exist (a removal takes them out); empty
    // after any other duplication. Ctrl+D repeats the offsets only on a selection of exactly these.
    std::unordered_set<const TObject*> lastCopies_;
    bool selectionIsLastCopies() const;
    // The active layer that Ctrl+D, opening the offsets dialog, left hidden after its offer (compared,
    // never followed): the dialog's OK does not offer it again.
    const TQzLayer* keptHiddenAtKey_ = nullptr;
    TSubscription offsetsAccepted_;
    TSubscription viewChanged_;
    TSubscription cameraMoved_;
    TSubscription removing_;
    TSubscription selection_;
    TSubscription kindRegistered_;
};

// The copy's entry into the active layer, which the kinds' copies share (locked with it when the layer
// is locked). The copy's panel, built before, shows the layer and the lock afterwards.
void EnterActiveLayer(TLayers& Layers, TLocking& Locking, TSceneObjects& Objects, TQzControl3D& Copy);

} // namespace vendrel
