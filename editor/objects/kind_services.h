#pragma once
// What every kind of placed object reaches of the editor: the model, the links to the window's library,
// the events, the shared state, the scene and the views (base/ and views/), and the generic object
// facets (objects/). A kind that needs a facet of another room (the measurement points, the processes,
// the mechanical dialog, the picker, the colour mapping) or a facet few kinds use (the locks, the copies,
// the drag engine, the grid) takes it by name in its own constructor (its TExtras); a facet that belongs
// to the kind alone (the zones' look, outline editing and picture flow) is the kind's own member. The
// root fills both services and extras where it registers the kind (editor/builtin_kinds.cpp), and a test that
// registers a kind of its own takes the services from TEditor::KindServices().

#include "editor/base/view_connection.h"
#include "editor/base/window_view.h"

namespace vendrel {

class TAcousticProject;
class TPhysicalSpace;
class TEditorScene;
class TViewsCameras;
class TViewCursor;
class TKindRegistry;
class TSceneObjects;
class TObjectMouse;
class TSelection;
class TLayers;
class TPanelSwitching;
class TAddObjects;
class TRemoval;
struct TEditorLinks;
struct TEditorEvents;
struct TEditorState;

struct TKindServices {
    TAcousticProject& Project;
    TPhysicalSpace& PhysicalSpace;
    const TEditorLinks& Links;       // the model library
    TEditorEvents& Events;           // MapsOutOfDate, MemoryChanged, ObjectsAdded
    TEditorState& State;             // units, formats, the guards and modes
    TEditorScene& Scene;             // the viewport the drawn objects hang in; Repaint
    TViewsCameras& Views;            // the view basis; the default mouse tool again
    TViewCursor& Cursor;             // the view's cursor; its view: FocusViewport
    TKindRegistry& Kinds;            // SetInEdition, KindOf
    TSceneObjects& Objects;          // panels, materials, RefreshPanel, row numbers
    TObjectMouse& ObjectMouse;       // Bind, the object pressed last
    TSelection& Selection;           // the selected objects
    TLayers& Layers;                 // the active layer
    TPanelSwitching& PanelSwitching; // the tab controls, the venue list, the pages, the status line
    TAddObjects& Adding;             // the insertion tool: Arm, PointUnderMouse, SelectAlone ...
    TRemoval& Removal;               // ForgetObject: an object leaves the facets' lists
    // Whether the main window is the active one (new objects are switched on only then).
    const TViewSlot<IWindowView>& Window;
};

} // namespace vendrel
