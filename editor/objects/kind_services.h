#pragma once
// What every kind of placed object reaches of the editor: the model, the scene and the generic object
// facets, all of the rooms below the kinds. A kind that needs a facet of a higher room (the measurement
// points, the processes, the mechanical dialog, the picker, the zones' own facets) or a facet few kinds
// use takes it by name in its own constructor (its TExtras); the editor fills both where it registers
// the kind.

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
    TViewsCameras& Views;            // the view basis
    TViewCursor& Cursor;             // the view's cursor; its view: FocusViewport
    TKindRegistry& Kinds;            // SetInEdition, KindOf
    TSceneObjects& Objects;          // panels, materials, RefreshPanel, row numbers
    TObjectMouse& ObjectMouse;       // Bind, the object pressed last
    TSelection& Selection;           // the selected objects
    TLayers& Layers;                 // the active layer
    TPanelSwitching& PanelSwitching; // tabs, the venue list, pages
    TAddObjects& Adding;             // the insertion tool: Arm, PointUnderMouse, SelectAlone ...
    TRemoval& Removal;
    const TViewSlot<IWindowView>&
        Window; // whether the main window is the active one               // ForgetObject
};

} // namespace vendrel
