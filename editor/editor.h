#pragma once
// The scene editor of the main window: it assembles the rooms of editor/ (README.md): its events, its
// state, its 3D scene, the kinds of placed objects it knows (objects/kind_registry.h) and one object per
// family of behaviour (layers, selection, mouse routing, views and cameras, grid and axes, keyboard, colour
// mapping, render control, scene objects, the object mouse handler, moving, adding objects, removal, panel
// switching ...). It includes no Qt: the window mirrors its values, creates the object panels it asks for
// and forwards mouse, keys and commands to it, and tests drive it the same way without a window.

#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/object_panels.h"
#include "editor/base/panel_host.h"
#include "editor/base/view_connection.h"
#include "editor/base/window_view.h"
#include "editor/dsp/dsp_processes.h"
#include "editor/input/key_commands.h"
#include "editor/input/mouse_routing.h"
#include "editor/input/ruler.h"
#include "editor/key_table.h"
#include "editor/library/library_picker.h"
#include "editor/mechanics/mechanical_dialog.h"
#include "editor/objects/adding.h"
#include "editor/objects/duplication.h"
#include "editor/objects/gesture.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/kind_services.h"
#include "editor/objects/layers.h"
#include "editor/objects/locking.h"
#include "editor/objects/moving.h"
#include "editor/objects/object_mouse.h"
#include "editor/objects/offsets_dialog.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/removal.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "editor/prediction/color_mapping.h"
#include "editor/prediction/measure_points.h"
#include "editor/prediction/model_only_objects.h"
#include "editor/prediction/render_control.h"
#include "editor/views/dxf_outline.h"
#include "editor/views/editor_scene.h"
#include "editor/views/grid_axes.h"
#include "editor/views/hit_tests.h"
#include "editor/views/input_planes.h"
#include "editor/views/view_cursor.h"
#include "editor/views/views_cameras.h"

#include <functional>
#include <string>
#include <vector>

namespace vendrel {

class TAcousticProject;
class TPhysicalSpace;
class TEditor;
struct TDocumentsContext;
struct TPreferencesDeps;
struct TDeveloperToolsDeps;

// The editor's side of what the panels ask of the main window: shared values, and follow-ups dispatched
// by the object's kind.
class TEditorPanelHost : public IPanelHost {
public:
    explicit TEditorPanelHost(TEditor& Editor) : ed_(Editor) {}

    bool DisableOnChange() const override;
    bool ClosingApplication() const override;
    bool EventsEnabled() const override;
    const TUnits& Units() const override;
    float GlobalPosSteps() const override;
    float GlobalRotSteps() const override;
    TFormatSettings FormatSettings() const override;
    const std::vector<std::string>& ExtDSPProcessNames() const override;
    std::optional<TPoint3D> HeldPlace(const TQzControl3D& Obj) const override;
    bool AdmitEdit() override;
    void MarkProjectModified() override;
    void RenderButtonNeedsCalc() override;
    void PlacementChanged(TQzControl3D& Obj) override;
    void AppearanceChanged(TQzControl3D& Obj) override;
    void NameChanged(TQzControl3D& Obj) override;
    void MemoryChanged() override;
    void RemoveRequested(TQzControl3D& Obj) override;
    void SelectRequested(TQzControl3D& Obj, bool Selected) override;
    void RepaintView() override;
    void PopupModels(TObject* Target) override;
    void PopupChangeLayer(TObject* Target) override;

private:
    TEditor& ed_;
};

class TEditor {
public:
    // Project and medium are not owned and outlive the editor.
    TEditor(TAcousticProject& Project, TPhysicalSpace& PhysicalSpace);
    ~TEditor();
    TEditor(const TEditor&) = delete;
    TEditor& operator=(const TEditor&) = delete;

    // The editor's part of the main window's creation: input planes bound, base layer, axis labels of
    // the initial venue, the 3D view current with its zoom defaults and the angle-of-view rule applied,
    // the all-maps handler installed on the project and the Render button brought up to date.
    void Initialize();

    // What every kind of placed object reaches of the editor (a kind registered by a test takes it too).
    TKindServices KindServices();

    // The parts of the editor the documents, the preferences and the developer tools reach (they are
    // the window's: editor/documents/documents.h, editor/preferences/).
    TDocumentsContext DocumentsContext();
    TPreferencesDeps PreferencesDeps();
    TDeveloperToolsDeps DeveloperToolsDeps();

    // The members in the order they are made, one block per room and one line per facet. A facet gets
    // what it uses in its line's initialiser; a new facet goes at the end of its room's block, and the
    // order is not changed: later facets may rely on earlier ones.

    // ---- base ----
    // The events the facets raise and follow; first, so that every facet can take them.
    TEditorEvents Events;
    // The model library and the settings file (the window's, not owned).
    TEditorLinks Links;
    TAcousticProject& Project;
    TPhysicalSpace& PhysicalSpace;
    // The main window as a whole (whether the program is starting, whether the window is active).
    TViewSlot<IWindowView> Window;
    TEditorState State;
    // The kinds of placed objects the editor knows (its per-kind rows, hooks and state). Made before the
    // views: their hit tests reach every kind through it.
    TKindRegistry Kinds{Events};

    // ---- views ----
    TEditorScene Scene;
    TViewsCameras Views{{.Project = Project,
                         .PhysicalSpace = PhysicalSpace,
                         .Events = Events,
                         .State = State,
                         .Scene = Scene,
                         .Grid = Grid,
                         .HitTests = HitTests,
                         .Cursor = Cursor,
                         .Insertion = Adding,
                         .Selection = Selection}};
    TGridAxes Grid{
        {.Project = Project, .PhysicalSpace = PhysicalSpace, .State = State, .Scene = Scene, .Views = Views}};
    TInputPlanes InputPlanes{Project, Views, Scene};
    THitTests HitTests{Views, Scene, InputPlanes, Kinds};
    TViewCursor Cursor;
    TDxfOutline DxfOutline{*Scene.Viewport3D1};

    // ---- objects ----
    TSceneObjects Objects{Kinds};
    TLayers Layers{{.Project = Project,
                    .Events = Events,
                    .State = State,
                    .Kinds = Kinds,
                    .Scene = Scene,
                    .Selection = Selection,
                    .Locking = Locking,
                    .Removal = Removal,
                    .Duplication = Duplication}};
    TSelection Selection{{.Project = Project,
                          .Events = Events,
                          .State = State,
                          .Kinds = Kinds,
                          .Scene = Scene,
                          .Views = Views,
                          .Grid = Grid,
                          .InputPlanes = InputPlanes,
                          .Insertion = Adding}};
    TLocking Locking{{.Project = Project,
                      .Events = Events,
                      .Kinds = Kinds,
                      .Scene = Scene,
                      .Selection = Selection,
                      .Layers = Layers}};
    TObjectMouse ObjectMouse{{.Events = Events,
                              .State = State,
                              .Selection = Selection,
                              .Moving = Moving,
                              .Insertion = Adding,
                              .Duplication = Duplication,
                              .Views = Views,
                              .HitTests = HitTests,
                              .Cursor = Cursor,
                              .Scene = Scene}};
    TMoving Moving{{.Project = Project,
                    .Events = Events,
                    .State = State,
                    .Kinds = Kinds,
                    .Selection = Selection,
                    .Views = Views,
                    .InputPlanes = InputPlanes,
                    .Cursor = Cursor,
                    .Scene = Scene,
                    .OffsetsDialog = OffsetsDialog,
                    .ObjectMouse = ObjectMouse}};
    // The offsets dialog's texts and commands (the window shows them).
    TOffsetsDialog OffsetsDialog{{.Events = Events, .State = State}};
    TAddObjects Adding{{.Project = Project,
                        .Events = Events,
                        .Kinds = Kinds,
                        .Selection = Selection,
                        .Layers = Layers,
                        .Moving = Moving,
                        .Views = Views,
                        .InputPlanes = InputPlanes,
                        .HitTests = HitTests,
                        .Cursor = Cursor,
                        .Scene = Scene,
                        .Gate = Gesture}};
    TRemoval Removal{{.Project = Project,
                      .Events = Events,
                      .State = State,
                      .Kinds = Kinds,
                      .Selection = Selection,
                      .Duplication = Duplication,
                      .Objects = Objects}};
    TPanelSwitching PanelSwitching{{.Events = Events,
                                    .State = State,
                                    .Kinds = Kinds,
                                    .Selection = Selection,
                                    .Objects = Objects,
                                    .ObjectMouse = ObjectMouse}};
    // Duplication, mirror, copy and paste, the Alt-drag and the removals of many at once.
    TDuplication Duplication{{.Project = Project,
                              .Events = Events,
                              .State = State,
                              .Kinds = Kinds,
                              .Selection = Selection,
                              .Layers = Layers,
                              .Moving = Moving,
                              .Insertion = Adding,
                              .ObjectMouse = ObjectMouse,
                              .OffsetsDialog = OffsetsDialog,
                              .PanelSwitching = PanelSwitching,
                              .Views = Views,
                              .InputPlanes = InputPlanes,
                              .HitTests = HitTests,
                              .Cursor = Cursor,
                              .Scene = Scene,
                              .Objects = Objects}};
    // The gesture under way (a paste, an Alt-drag, an insertion) and the gate every command passes.
    TGesture Gesture{{.Events = Events,
                      .State = State,
                      .Duplication = Duplication,
                      .Insertion = Adding,
                      .PanelSwitching = PanelSwitching}};

    // ---- mechanics ----
    // The mechanical data dialog of a line array, with its "Mechanical Data" command.
    TMechanicalDialog Mechanical{{.Project = Project,
                                  .PhysicalSpace = PhysicalSpace,
                                  .State = State,
                                  .Kinds = Kinds,
                                  .Objects = Objects,
                                  .PanelSwitching = PanelSwitching,
                                  .Scene = Scene}};

    // ---- dsp ----
    TDSPProcesses Processes{
        {.Project = Project, .Events = Events, .Kinds = Kinds, .Selection = Selection, .Insertion = Adding}};

    // ---- prediction ----
    TColorMapping Colors{{.Project = Project,
                          .Events = Events,
                          .Links = Links,
                          .State = State,
                          .Render = Render,
                          .Window = Window}};
    TRenderControl Render{{.Project = Project,
                           .PhysicalSpace = PhysicalSpace,
                           .Links = Links,
                           .Events = Events,
                           .State = State,
                           .Colors = Colors,
                           .Cursor = Cursor,
                           .Window = Window}};
    TModelOnlyObjects ModelOnly{{.Project = Project, .Removal = Removal, .Scene = Scene}};
    TMeasurePoints Points{{.Project = Project,
                           .Events = Events,
                           .State = State,
                           .Scene = Scene,
                           .Kinds = Kinds,
                           .Objects = Objects,
                           .ObjectMouse = ObjectMouse,
                           .Selection = Selection,
                           .Moving = Moving,
                           .Locking = Locking,
                           .ModelOnly = ModelOnly}};

    // ---- library ----
    TLibraryPicker Picker{{.Links = Links, .Insertion = Adding, .Kinds = Kinds, .Views = Views}};

    // ---- input ----
    TMouseRouting Mouse{{.Project = Project,
                         .Kinds = Kinds,
                         .Selection = Selection,
                         .Insertion = Adding,
                         .ObjectMouse = ObjectMouse,
                         .Moving = Moving,
                         .Duplication = Duplication,
                         .Gesture = Gesture,
                         .Views = Views,
                         .Grid = Grid,
                         .Cursor = Cursor,
                         .Scene = Scene}};
    TKeyCommands Keys{{.Project = Project,
                       .Links = Links,
                       .Selection = Selection,
                       .Moving = Moving,
                       .Removal = Removal,
                       .Gesture = Gesture,
                       .Render = Render,
                       .Views = Views,
                       .Cursor = Cursor,
                       .Scene = Scene},
                      PlainKeyTable(*this)};
    TRuler Ruler{{.State = State,
                  .Kinds = Kinds,
                  .Insertion = Adding,
                  .Views = Views,
                  .Grid = Grid,
                  .HitTests = HitTests,
                  .Scene = Scene,
                  .ObjectMouse = ObjectMouse}};

    // ---- the editor's own ----
    TEditorPanelHost PanelHost{*this};
};

} // namespace vendrel
