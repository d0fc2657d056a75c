#pragma once
// One kind of placed object (loose cabinets, zones, line arrays, clusters, steered columns, ornaments,
// measurement points ...) as the editor sees it: how its objects are found, selected, pressed, dragged,
// moved by keys and by typed offsets, written back, drawn over, written into documents and read back,
// copied, switched and removed. The editor's routines are written once and ask the object's kind at
// each step where kinds differ; a kind is a table of such answers (data rows) and hooks (virtual
// functions), each with the common answer as its default. Generic code loops over the registry
// (kind_registry.h) and never names a kind.
//
// How a new kind plugs in (no edit to the editor's generic routines, the documents or the window):
//  1. editor/kinds/<kind>_kind.{h,cpp}: a class derived from TKindOf<T> (the exact-class test IsKindOf
//     and Cast). Its constructor fills the rows: Mouse (the steps of the generic press, move and
//     release), Frame, Placement (its page, the tab control its panels stand in or none for rows, the
//     venue list, shown on selection), Ranks (the order of the status line, band selection, snapping,
//     the select commands, duplication, and its place in the file when a project opens, a system is
//     inserted or the project is cleared), Family (the "Select All ..." commands), Travels (sound-system
//     and venue files), Commands (the facets' commands that are its own, such as "Select Line Arrays"),
//     RulerAtPosition, SceneMenuActsOnCurrent, the status word. Its own commands are TUIAction members
//     of the kind; Commands names those a generic facet runs for it. It overrides what differs from the
//     defaults:
//     - always: ForEachObject and ObjectOf3D;
//     - selection: SetSelected, SelectFound, Bounds, AreaPoint, AreaSelected, RowTicked,
//       SelectionCounted, MetInSelectionCount;
//     - its panel and tab: TabText, Renamed, and ApplyModelRules (what the object's model implies,
//       applied before a panel fills, so that filling only reads);
//     - the press, the drag and the release: BeforeButtonStep, SelectionStepBlocked, Reselected,
//       DragAnchor, MasksAnchor, DragTarget, DragDisplacement, IsMoving/SetMoving, AfterDragMove,
//       Released; the overlays it draws (Render); the mouse picking of its drawn objects
//       (SetObjectsHitTest, SetObjectsAutoCapture);
//     - the moves: DrawnObject, WriteBack after a drag, MoveBy for the arrow keys, MoveAndRotate for
//       typed offsets; snapping (ForEachSnapCandidate); what follows an edit (Place, Appearance);
//     - layers and switching: ApplyLayer, LayerShown, IsHidden, ShowLock, SwitchSource;
//     - the cabinets it holds: ForEachCabinet, CabinetOf3D (processes, the cabinet under the mouse);
//     - the air: SpeedOfSoundRefusal, SpeedOfSoundChanged;
//     - copies: Duplicate, CopyPutDown; its removal: Remove, RemoveAll;
//     - its records (below), with ProjectSaveFault;
//     - insertion: for a kind placed by mouse, its placer for the one insertion tool (Placer(), a
//       TPlacer of editor/kinds/<kind>_placer.{h,cpp}: Armed, Preview, Place, Ended, RenderOnInputPlane
//       and its rows, see placer.h); ModelChosen when the cabinet-model menu chooses for it,
//       FillPicker when the library picker lists its models and PickerItemClicked when a click there
//       arms or chooses one; and NewZoneBeside where a new
//       default zone goes beside one of its objects.
//     Its add routine (AddNewCabinet, AddNewMappingZone ...) takes a record of the new object filled by
//     name (TNewCabinet, TNewZone ...) and builds the object in the project, its layer, its drawn
//     objects and its panel; its add commands are TUIAction members of the kind. Its builder binds the
//     generic mouse handler to its drawn objects with TObjectMouse::Bind(Drawn, Kind) and asks the
//     window for a panel with TSceneObjects::AttachPanel (its removal frees it with
//     TSceneObjects::FreePanel). Design names of its per-kind state are accessors on the kind
//     (NCabinetsSelected(), IsZoneClicked() ...). It reaches the editor through svc_ (kind_services.h:
//     the model, the scene and the generic object facets) and, for any other facet, through the ones
//     its constructor names (its TExtras).
//     Its records, side by side in editor/kinds/<kind>_records.cpp (kind_records.h): SaveToProject and
//     OpenFromProject, SaveToSystem, FindSystemModels and InsertFromSystem, SaveToVenue and
//     ImportFromVenue, each writing the record lists of its objects and their counts and reading them
//     back. A kind whose objects need a record list the file formats do not have yet adds it to the
//     formats (files/).
//  2. editor/builtin_kinds.cpp: one line registers it with the editor's KindServices() and its extras.
//  3. panels/<kind>_panel.{h,cpp}: the panel as field declarations on TObjectPanel (and a TRowList for
//     its elements, if it has any), implementing IObjectPanel; its position and turns are the base's
//     axis fields (AxisFields or AxisBox on a TAxisConventions: ShownPosition, SourceTurns,
//     VenueTurns); tested against a fake IPanelHost.
//  4. editor/qt/<kind>_page.cpp: the page (TKindPage), made with the kind, that builds the panel in its
//     page and the page's commands (the kind's add commands among them), and Register<Kind>Page, which
//     registers it by the kind's type; one line of editor/qt/kind_pages.cpp runs that. The kind's own
//     commands in the window's menus are rows of app/main_menus.cpp.
//  5. Its tests: tests/editor (a kind without a window; kinds_test.cpp, insertion_tool_test.cpp and the
//     kind of crate_kind.h register kinds of their own), tests/panels, tests/app (the real window, where
//     the kind of crate_kind.h gets a page and a panel).

#include "editor/base/main_pages.h"
#include "editor/objects/kind_services.h"
#include "platform/core/component.h"
#include "platform/core/geometry3d.h"
#include "platform/core/input.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>

namespace vendrel {

class TObject;
class TQzControl3D;
class TControl3D;
class TContext3D;
class TUIAction;
class TUITabs;
class TCabinet;
class TModelLibrary;
struct TProjectOut;
struct TProjectIn;
struct TSystemOut;
struct TSystemIn;
struct TVenueOut;
struct TVenueIn;
struct rSystemFile;
class TPlacer;
class TLibraryPicker;
struct TLibraryPickerItem;

// The per-kind state of the editor. The window's design names these per kind (IsCabinetClicked,
// NZonesSelected, IsZoneMoved, ArrayInEdition, ClickedMic ...); each kind keeps its own.
struct TKindState {
    bool Clicked = false;            // a press on one of its objects is under way
    bool Moved = false;              // its dragged object moved (kinds whose objects carry no flag)
    int32_t NSelected = 0;           // its selected objects, as last counted
    TQzControl3D* Current = nullptr; // its object in edition or pressed last (not owned)
};

// Where a kind's press steps differ (the rows of the per-kind press, move and release tables).
enum class TPopupStep : uint8_t {
    InSelectionStep,     // a right press opens the scene menu at the end of the selection step
    BeforeInsertion,     // a right press always opens it, before the insertion handlers
    BeforeAreaSelection, // just before the area selection starts
    AfterAreaSelection,  // after it, only when no area selection started
};
enum class TInsertionStep : uint8_t {
    None,            // a press on the kind's objects never inserts
    InSelectionStep, // the insertion handlers run inside the selection step
    AfterPopup,      // after the popup, surface points too, then the memory figures
};

struct TMouseRows {
    bool ClickedOnEveryPress = false; // the clicked flag is set as soon as the object is found
    bool SetsRotationCenter = true;   // a press sets the camera's rotation centre
    TPopupStep Popup = TPopupStep::InSelectionStep;
    TInsertionStep Insertion = TInsertionStep::InSelectionStep;
    bool DragStartOnEveryButton = false; // the press ray and drag start come after the selection step
    bool InsertionOnMove = true;         // a move over the object runs the insertion move handlers
    bool DragTestsLock = true;           // a locked object, or one on a locked layer, is not dragged
    bool MovingFlagBeforeMove = false;   // the moving flag is set before the move, not after
    bool ReleaseNeedsObject = false;     // a release over no object of the kind does nothing at all
    bool ReleaseOnPressedObject = false; // the release works on the object pressed last
    bool RepaintAfterRelease = false;
    // A pasted copy left inside what stands under it is lifted onto it (a surface itself keeps its place).
    bool LandsOnSurfaces = true;
};

// The frame a kind's drawn object lies in. Zones hang in the zones' frame, whose axes are exchanged
// against the scene: a scene displacement (dx, dy, dz) is (dx, -dz, dy) there.
enum class TDrawnFrame : uint8_t { Scene, ZoneFrame };

// Where a kind's panel stands: a row in the row list of its page, or a tab of the tab control of its
// page (its tabs); zones and ornaments are also listed in the venue object list ("Objects:").
struct TPanelPlacement {
    std::optional<TMainPage> Page; // none: the selection brings no page to the front
    TUITabs* Tabs = nullptr;       // the tab control holding the kind's panels (not owned); null: rows
    bool Tabbed() const { return Tabs != nullptr; }
    bool InVenueList = false;
    // The selection shows the object's panel and brings its page to the front.
    bool ShownOnSelection = true;
};

// Operations that visit the kinds in an order of their own.
enum class TKindOrder : uint8_t { Status, Area, Snap, Select, Duplicate, Open, Insert, Clear };
struct TKindRanks {
    int Status = 100;    // the status line's per-kind counts
    int Area = 100;      // band selection appends in this order
    int Snap = 100;      // magnetic snapping: the first of equally near hits wins
    int Select = 100;    // the select commands (Select All, by kind, hidden) append in this order
    int Duplicate = 100; // a duplication copies the kinds in this order
    // The order in the file: where the kind's records are read among the document's own steps when a
    // project opens or a venue is imported (TOpenRank), and among the kinds when a sound system is
    // inserted.
    int Open = 100;
    int Insert = 100;
    // Where the kind's objects go among the document's own steps when the project is cleared
    // (TClearRank).
    int Clear = 100;
};

// The project open's own steps, among which the kinds' steps fall by their Open rank: the processes
// come before every kind, the shown settings (bands, view, phase) after the kinds ranked below 35,
// the response overlays at 55, then the presets and processes the kinds' cabinets name by number and
// the list of locked objects, once every object is in.
namespace TOpenRank {
inline constexpr int Processes = 0;
inline constexpr int ShownSettings = 35;
inline constexpr int Overlays = 55;
inline constexpr int Presets = 80;
inline constexpr int Locks = 90;
} // namespace TOpenRank

// The clearing's own steps among the kinds' Clear ranks: the response overlays at 10, the progress
// bar's range at 35 and the DSP processes at 65.
namespace TClearRank {
inline constexpr int Overlays = 10;
inline constexpr int ProgressBar = 35;
inline constexpr int Processes = 65;
} // namespace TClearRank

// The files a kind's objects travel in besides projects: sound-system files take the selected ones,
// venue files every one.
struct TKindTravel {
    bool SoundSystem = false;
    bool Venue = false;
};

enum class TDuplicationType : uint8_t;

// How a copy is placed. Offset types move the copy by Offset (metres: X, Y the height, positive up,
// Z the depth), each kind with its own signs, and leave it turned as its source is: the dialog that
// asks for the offsets shows no rotation. The mirror types reflect it about the plan's X axis (depth
// negated) or Y axis (X negated). InPlace: a copy exactly where its source is (paste, Alt-drag).
struct TCopyPlacement {
    TDuplicationType Type{};
    TPoint3D Offset{0, 0, 0};
    bool InPlace = false;

    // How far a copy of an object at Position turning about Centre (relative to Position) moves: not
    // at all in place; for the mirror types, the displacement that reflects Position + Centre about the
    // axis; for the offset types, Own, the offset with the kind's signs.
    TPoint3D Move(const TPoint3D& Position, const TPoint3D& Centre, const TPoint3D& Own) const;
};

// Which select-by-kind commands take a kind's objects: sound sources ("Select All Cabinets") or venue
// objects ("Select All venue Objects"); Select All takes every kind.
enum class TKindFamily : uint8_t { Other, Source, Venue };

// The commands that act on one kind alone: the kind's own TUIAction members, named here so that a
// generic facet runs each on the kinds that name it (null: the kind has none). The locks bind Select and
// LockAll and the copies MirrorY when the registry announces the kind; RemoveAll and RemoveTicked the
// kind binds itself, asking its question before the removals take the objects.
struct TKindCommands {
    TUIAction* Select = nullptr;    // the selection becomes the kind's objects ("Select Line Arrays")
    TUIAction* MirrorY = nullptr;   // the kind's selected objects duplicated mirrored on the Y axis;
                                    // enabled while one of them is selected
    TUIAction* RemoveAll = nullptr; // every object of the kind goes, locks or not ("Clear Venue")
    TUIAction* LockAll = nullptr;   // every object of the kind locked; enabled while there is one
    // Every object whose row is ticked goes (RowTicked); enabled while one is ticked and unprotected
    // ("Delete Cabinets").
    TUIAction* RemoveTicked = nullptr;
};

// Typed offsets applied to a group of objects: every object's point turns by Rotation about the
// group's centre C and moves by Offset (see TObjectKind::MoveAndRotate).
struct TMoveAndRotate {
    TPoint3D Offset;   // scene axes, metres
    TPoint3D Rotation; // degrees about X, Y, Z
    TPoint3D Centre;   // the centre of the objects' positions
    // A point given relative to the centre, turned by Rotation with the scene nodes' own convention.
    TPoint3D Turned(const TPoint3D& Relative) const;
};

class TObjectKind {
public:
    // Class: the exact class of the kind's objects (typeid(TCabinet)).
    TObjectKind(const TKindServices& Services, const std::type_info& Class, std::string ClassName,
                std::string StatusWord);
    virtual ~TObjectKind();
    TObjectKind(const TObjectKind&) = delete;
    TObjectKind& operator=(const TObjectKind&) = delete;

    // The exact class the kind stands for ("TCabinet") and its word in the status line (" Cabinets").
    const std::string& ClassName() const { return className_; }
    const std::string& StatusWord() const { return statusWord_; }

    TKindState State;
    TMouseRows Mouse;
    TDrawnFrame Frame = TDrawnFrame::Scene;
    TPanelPlacement Placement;
    TKindRanks Ranks;
    TKindFamily Family = TKindFamily::Other;
    TKindCommands Commands;
    TKindTravel Travels;
    // The distance ruler measures from the object's own position when pressed on its drawn object
    // (a measurement point's cone), not from the point hit on its surface.
    bool RulerAtPosition = false;
    // The kind's objects take part in the maps: removing one from its panel marks the Render button.
    // Scenery and measurement points change no map.
    bool ChangesMaps = true;
    // The scene menu that a right click on the view opens acts on the kind's object in edition (the
    // line array whose commands it holds), when the kind has one.
    bool SceneMenuActsOnCurrent = false;
    int Rank(TKindOrder Order) const;
    // The exact class of the kind's objects: the registry holds one kind per class.
    const std::type_info& Class() const { return class_; }

    // ---- Identity and lists ----
    // True for an object of exactly this kind's class (no derived class counts).
    virtual bool IsKindOf(const TObject* Obj) const;
    // The project's objects of the kind, in list order.
    virtual void ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const = 0;
    // The object a drawn object stands for (pressed, moved over, drawn), or null.
    virtual TQzControl3D* ObjectOf3D(const TObject* Drawn) const = 0;

    // ---- Selection ----
    // The selected flag and whatever shows it (a solid's look, a row's selection box).
    virtual void SetSelected(TQzControl3D& Obj, bool Selected) const;
    // Select Hidden Objects and Select Locked Objects select the object they found: as SetSelected, but a
    // kind may leave a row's box as it is.
    virtual void SelectFound(TQzControl3D& Obj) const { SetSelected(Obj, true); }
    // The object's bounds in the scene (the selection's bounds); empty for none.
    virtual TBoundingBox Bounds(const TQzControl3D& Obj) const;
    // The point band selection tests; the object's position.
    virtual TPoint3D AreaPoint(const TQzControl3D& Obj) const;
    // A band just selected the object.
    virtual void AreaSelected(TQzControl3D&) {}
    // The selection box of the object's row is ticked (the rows' commands take it); false for kinds
    // whose rows have none.
    virtual bool RowTicked(const TQzControl3D&) const { return false; }
    // The selection was counted (State.NSelected is current): commands that need a selected object
    // of the kind follow.
    virtual void SelectionCounted() {}
    // A count of the selection met objects of the kind (once per count, however many it met).
    virtual void MetInSelectionCount() {}

    // ---- Panels ----
    // The caption of the object's tab (tabbed kinds).
    virtual std::string TabText(const TQzControl3D&) const { return {}; }
    // The object's name changed: its tab and its item of the venue list follow.
    virtual void Renamed(TQzControl3D& Obj);
    // What the object's model and settings imply for its own values (its rotation centre from the
    // model's origin centres, no preset on a model without presets ...): run when it gets its panel and
    // after a change of model or mapping, so that filling the panel only reads.
    virtual void ApplyModelRules(TQzControl3D&) {}
    // The drawn objects follow the object's placement (position, turns, size, outline).
    virtual void Place(TQzControl3D&) {}
    // The drawn objects follow the object's look (materials, textures).
    virtual void Appearance(TQzControl3D&) {}

    // ---- Press, move, release (the generic handlers of TObjectMouse ask these) ----
    // Before the button test of a press (a row scrolled into view, the view focused, an object put in
    // edition).
    virtual void BeforeButtonStep(TQzControl3D&) {}
    // True when the selection step must not run now (a press during an insertion inserts instead).
    virtual bool SelectionStepBlocked() const { return false; }
    // A plain press on an object already selected: it left the list and its count was lowered.
    virtual void Reselected(TQzControl3D&) {}
    // The point of the object that follows the mouse during a drag, before the view's mask.
    virtual TPoint3D DragAnchor(const TQzControl3D& Obj) const;
    // The anchor is masked by the view's move mask when no object was snapped onto.
    virtual bool MasksAnchor() const { return true; }
    // Where the anchor goes when the ray snapped onto nothing: Plane is the ray's point on the input
    // plane of the view (scene coordinates); the default keeps the axes the view cannot move.
    virtual TPoint3D DragTarget(const TQzControl3D& Obj, const TPoint3D& Plane) const;
    // The displacement that brings the anchor A onto the target T.
    virtual TPoint3D DragDisplacement(const TQzControl3D& Obj, const TPoint3D& Target,
                                      const TPoint3D& Anchor) const;
    // The object's moving flag (an object being dragged draws no throw line).
    virtual bool IsMoving(const TQzControl3D&) const { return State.Moved; }
    virtual void SetMoving(TQzControl3D&, bool Moving) { State.Moved = Moving; }
    // After each drag move of the object pressed.
    virtual void AfterDragMove(TQzControl3D&) {}
    // At the release, before the write-back.
    virtual void Released(TQzControl3D*) {}
    // The overlays the kind draws on a drawn object (selection box, rotation point, guide lines).
    virtual void Render(TControl3D*, TContext3D&) {}
    // The kind's drawn objects take part in mouse picking (HitTest), and keep the mouse after a press
    // (AutoCapture: the ruler lets go of it so that its moves reach the object under the mouse). Kinds
    // whose drawn objects keep the switches they were built with leave these empty.
    virtual void SetObjectsHitTest(bool) {}
    virtual void SetObjectsAutoCapture(bool) {}

    // ---- Moves ----
    // The drawn object the drag engine moves (null: the object is not moved by drags).
    virtual TControl3D* DrawnObject(const TQzControl3D& Obj) const;
    // After a drag: the object takes its drawn object's position as its panel would show and read it
    // back (rounded to the shown decimals); the drawn object keeps its own.
    virtual void WriteBack(TQzControl3D&) {}
    // What WriteBack would write now, in the quantity the panel's position fields read (a zone's begin
    // corner, any other object's position); none for a kind that writes nothing back. Reads only: the
    // panel of an object that a drag, a paste or an Alt-drag holds shows it while the model keeps the
    // object's place.
    virtual std::optional<TPoint3D> DropPlace(const TQzControl3D&) const { return std::nullopt; }
    // The arrow keys: the object moves by D (scene axes, metres) at once, drawn object and panel with it.
    virtual void MoveBy(TQzControl3D&, const TPoint3D&) {}
    // Typed offsets: the object moves and turns about the group's centre.
    virtual void MoveAndRotate(TQzControl3D&, const TMoveAndRotate&) {}

    // ---- Magnetic snapping ----
    // Visits the drawn objects that may be snapped onto: Visit(drawn object, object cast against);
    // Visit returns false to end the whole search.
    virtual void ForEachSnapCandidate(const std::function<bool(TControl3D*, TControl3D*)>&) const {}

    // ---- Layers, locks, switching on and off ----
    // The object takes its layer's switches (the object moved into it): shown or hidden with its drawn
    // objects, locked or not; its panel is filled again.
    virtual void ApplyLayer(TQzControl3D& Obj);
    // The object's layer was shown or hidden: its drawn objects follow and it is no longer selected (it
    // has already left the selection list).
    virtual void LayerShown(TQzControl3D& Obj, bool Visible);
    // Hidden: its drawn object is not shown.
    virtual bool IsHidden(const TQzControl3D& Obj) const;
    // Its panel shows the lock of the object and of its layer again.
    virtual void ShowLock(TQzControl3D& Obj);
    // A sound source is switched on or off, its cabinets, look and panel with it; false for kinds that
    // are no sources (nothing changes).
    virtual bool SwitchSource(TQzControl3D&, bool) { return false; }
    // ---- The cabinets it holds ----
    // Visits the cabinets of the object (itself for a loose cabinet), in their list's order: what a
    // process assigned to the object reaches.
    virtual void ForEachCabinet(const TQzControl3D&, const std::function<void(TCabinet&)>&) const {}
    // The cabinet of the kind's objects that a drawn object shows, or null.
    virtual TCabinet* CabinetOf3D(const TObject*) const { return nullptr; }

    // ---- Copies ----
    // A copy of the object made and built as the kind's add routine builds one by hand (drawn objects,
    // panel, tab), in the active layer, placed as How says, not selected; null when the kind makes no
    // copies. Locked and hidden sources are copied too.
    virtual TQzControl3D* Duplicate(TQzControl3D&, const TCopyPlacement&) { return nullptr; }
    // A copy of a paste or an Alt-drag was put down, its moving flag cleared: what it implies for the
    // calculations besides the hit points the end recalculates (a zone's maps).
    virtual void CopyPutDown(TQzControl3D&) {}

    // ---- The air ----
    // What the kind's objects cannot follow at a speed of sound (m/s): the object and the reason
    // ("Beam Steering 2, beam 1: ...") and what the user can do first; nothing when they can.
    struct TAirRefusal {
        std::string What;
        std::string Remedy;
    };
    virtual std::optional<TAirRefusal> SpeedOfSoundRefusal(double) const { return std::nullopt; }
    // The speed of sound changed: the kind's objects follow it.
    virtual void SpeedOfSoundChanged() {}

    // ---- Documents (kind_records.h) ----
    // A project being saved: the kind's records of all its objects, and their counts.
    virtual void SaveToProject(TProjectOut&) const {}
    // What the kind cannot store in a project file (too many objects ...); empty when it can.
    virtual std::string ProjectSaveFault() const { return {}; }
    // A project being opened, at the kind's Open rank: its objects built from the file's records.
    virtual void OpenFromProject(TProjectIn&) {}
    // A sound system being saved: the records of one selected object (kinds that travel in systems).
    virtual void SaveToSystem(const TQzControl3D&, TSystemOut&) const {}
    // The models the kind's records of a system file name, looked up before anything is inserted;
    // those missing are listed by the library.
    virtual void FindSystemModels(const rSystemFile&, TModelLibrary&) const {}
    // A sound system being inserted, at the kind's Insert rank: its objects built from the records.
    virtual void InsertFromSystem(TSystemIn&) {}
    // A venue being exported or imported (kinds that travel in venues).
    virtual void SaveToVenue(TVenueOut&) const {}
    virtual void ImportFromVenue(TVenueIn&) {}

    // ---- Removal ----
    // Undoes what building the object made and has the project free it.
    virtual void Remove(TQzControl3D&) {}
    // A copy that a paste or an Alt-drag made in place goes again as if it had not been made (Esc, a
    // copy left inside its source, a gesture given up): undone as Remove undoes it, but the maps on
    // screen, the Render button and the measurement points stay as they were, as the copy, made while
    // the calculations were held, never took part in them.
    virtual void TakeBack(TQzControl3D& Obj) { Remove(Obj); }
    // The same for an object whose row was ticked, by the kind's remove-ticked command
    // (TKindCommands::RemoveTicked): the removal then sums the maps of the objects left.
    virtual void RemoveTickedRow(TQzControl3D& Obj) { Remove(Obj); }
    // Every object of the kind goes, the last of its list first, locks or not.
    virtual void RemoveAll();

    // ---- Insertion by mouse and the model menu ----
    // The kind's placer for the one insertion tool (see placer.h), or null: its objects are not placed
    // by mouse.
    virtual TPlacer* Placer() { return nullptr; }
    // A model of the cabinet-model menu was chosen (ModelTag: its index in the project's detected
    // models) for Target, the object or command the menu was opened for (null: "Add Cabinets"): true
    // when the kind took the choice.
    virtual bool ModelChosen(TObject* /*Target*/, int32_t /*ModelTag*/) { return false; }
    // The library picker is opened in a mode of the kind's (its Mode): the kind fills its items,
    // caption, button and switches; true when it did.
    virtual bool FillPicker(TLibraryPicker&) { return false; }
    // An item of the library picker was clicked while the picker lists the kind's items: true when the
    // kind took the click (an ornament model arms the insertion of ornaments).
    virtual bool PickerItemClicked(TLibraryPicker&, const TLibraryPickerItem&) { return false; }
    // Where a new default zone goes beside the object (zones' axes, the height positive up); nothing
    // for the common place: one metre past its rotation centre in X, at its height.
    virtual std::optional<TPoint3D> NewZoneBeside(const TQzControl3D&) const { return std::nullopt; }

protected:
    // What the kind reaches of the editor.
    TKindServices svc_;

private:
    const std::type_info& class_;
    std::string className_;
    std::string statusWord_;
};

// The exact-class test of a kind of class T and its casts.
template <typename T> class TKindOf : public TObjectKind {
public:
    TKindOf(const TKindServices& Services, std::string ClassName, std::string StatusWord)
        : TObjectKind(Services, typeid(T), std::move(ClassName), std::move(StatusWord)) {}
    // The object as the kind's class, or null for an object of another class.
    static T* Cast(TObject* Obj) {
        return Obj != nullptr && typeid(*Obj) == typeid(T) ? static_cast<T*>(Obj) : nullptr;
    }
    // The object as the kind's class, unchecked: for the kind's hooks, which the editor calls with
    // the kind's own objects only.
    static T& Of(TQzControl3D& Obj) { return static_cast<T&>(Obj); }
    static const T& Of(const TQzControl3D& Obj) { return static_cast<const T&>(Obj); }
};

} // namespace vendrel
