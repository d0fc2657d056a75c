/*
 * Keeps the editor's side of line arrays in step with the project: drawing, tab, panel, selection
 * and maps. The project owns the arrays. A new or copied one enters through InsertNewArray, which
 * gives it a tab, a container of element models and a panel, and leaves through RemoveArray, which
 * takes these down before the project drops it. Edits run in one order: change the elements, find
 * the hanging point, place the drawing, apply the splay rules, refresh the panel, since the
 * panel's rows only read. State.Current holds the array in edition, and a press on a drawn element
 * finds its array through TagObject.
 */
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/zone_kind.h"

#include "acoustics/cabinet.h"
#include "acoustics/line_array.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/object_panels.h"
#include "editor/base/units.h"
#include "editor/dsp/dsp_processes.h"
#include "editor/kinds/cabinet_lines.h"
#include "editor/mechanics/line_array_edits.h"
#include "editor/mechanics/mechanical_dialog.h"
#include "editor/mechanics/rigging_marks.h"
#include "editor/objects/adding.h"
#include "editor/objects/duplication.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/layers.h"
#include "editor/objects/locking.h"
#include "editor/objects/object_mouse.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/removal.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "editor/views/array_drawing.h"
#include "editor/views/editor_scene.h"
#include "editor/views/view_cursor.h"
#include "platform/core/atomic_file.h"
#include "platform/core/context3d.h"
#include "platform/core/cursor_service.h"
#include "platform/core/file_dialog.h"
#include "platform/core/message_box.h"

#include <filesystem>
#include <memory>

namespace vendrel {

// The automatic splay gets this kind as its owner and calls back through IAutoSplayOwner. The
// handlers set below capture this, and the process items they are set on live in another object,
// so the kind must still exist whenever one of them can run.
TLineArrayKind::TLineArrayKind(const TKindServices& Services, const TExtras& Extras)
    : TKindOf<TCabArray>(Services, "TCabArray", " Arrays"),
      AutoSplayer(Services.Project, Services.State, Services.Selection, this), x_(Extras) {
    Placement.Page = TMainPage::LineArrayTabItem;
    Placement.Tabs = &Services.PanelSwitching.LineArrayTabControl;
    // The assignment of the whole struct comes before the ranks set by name; placed after them it
    // would overwrite Open, Insert and Clear.
    Ranks = {2, 1, 3, 1, 0};
    Family = TKindFamily::Source;
    Ranks.Open = 10;
    Ranks.Insert = 20;
    Ranks.Clear = 40;
    Travels.SoundSystem = true;
    Commands.Select = &SelectLineArrayAction;
    DuplicateArraySymYB.Hint = "Duplicate all selected Line Arrays with Symetry on Y axis";
    DuplicateArraySymYB.SetEnabled(false);
    Commands.MirrorY = &DuplicateArraySymYB;
    SceneMenuActsOnCurrent = true;
    Mouse.Insertion = TInsertionStep::None;
    Mouse.InsertionOnMove = false;
    AddLineArrayAction.Hint = "Add Line Array";
    AddLineArrayAction.OnExecute = [this] { AddLineArrayWithWizard(); };
    for (TUIAction* action : {&ArrayAutoSplayAction, &AutoSplashMenuItem}) {
        // Both actions share one handler and differ only by this flag, copied into the lambda
        // because the loop variable is gone when the action runs.
        const bool fromSelection = action == &AutoSplashMenuItem;
        action->Hint = "AutoSplay Array over selected zones";
        action->OnExecute = [this, fromSelection] {
            // The page's action works on the tab in front, so that array goes in edition first.
            // The scene menu's item leaves the edition as it is, and so does the page's action
            // when no array is shown.
            if (TCabArray* shown = ArrayShown(); shown != nullptr && !fromSelection) {
                svc_.Kinds.SetInEdition(shown);
            }
            AutoSplayer.ArrayAutoSplayActionExecute(fromSelection);
            svc_.Scene.Repaint();
        };
        action->SetEnabled(false);
    }
    // The group size is captured by value, so the four items keep 1, 2, 3 and 4 although the
    // counter moves on. The order of the list therefore decides which item makes which groups.
    int32_t group = 1;
    for (TUIAction* item : {&Extras.Processes.ArrayPerCabinetItem, &Extras.Processes.ArrayGroup2Item,
                            &Extras.Processes.ArrayGroup3Item, &Extras.Processes.ArrayGroup4Item}) {
        item->OnExecute = [this, group] { CreateProcessesInSelection(group); };
        ++group;
    }
}

TLineArrayKind::~TLineArrayKind() = default;

TCabArray* TLineArrayKind::ArrayShown() const {
    return ArrayOfShownTab(svc_.PanelSwitching.LineArrayTabControl);
}

void TLineArrayKind::ArrayAimed(TCabArray& Array) {
    ArrayGeometryChanged(Array);
}

TQzExtrudedShape3D* TLineArrayKind::ZoneSolid(const TMappingZone& Zone) const {
    return TZoneKind::ZoneSolid(Zone);
}

TCabArray* TLineArrayKind::ArrayInEdition() const {
    return TKindOf<TCabArray>::Cast(State.Current);
}

void TLineArrayKind::ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const {
    for (const auto& a : svc_.Project.CabArrays()) {
        Visit(*a);
    }
}

TQzControl3D* TLineArrayKind::ObjectOf3D(const TObject* Drawn) const {
    // Null for a null pointer and for a drawn object that is no component; otherwise the answer
    // rests on the TagObject that InsertNewArray and DrawArrayObjects set.
    const auto* component = dynamic_cast<const TComponent*>(Drawn);
    return component != nullptr ? TKindOf<TCabArray>::Cast(component->TagObject) : nullptr;
}

void TLineArrayKind::ForEachCabinet(const TQzControl3D& Obj,
                                    const std::function<void(TCabinet&)>& Visit) const {
    for (TCabinet* cabinet : Of(Obj).CabinetList()) {
        Visit(*cabinet);
    }
}

TCabinet* TLineArrayKind::CabinetOf3D(const TObject* Drawn) const {
    // Among the cabinets of the array the drawn model names, not of every array.
    TQzControl3D* array = ObjectOf3D(Drawn);
    if (array == nullptr) {
        return nullptr;
    }
    for (TCabinet* cabinet : Of(*array).CabinetList()) {
        if (cabinet->GraphicalObject == Drawn) {
            return cabinet;
        }
    }
    return nullptr;
}

TBoundingBox TLineArrayKind::Bounds(const TQzControl3D& Obj) const {
    return TElementContainers::DrawnBounds(Obj, Of(Obj).GlobalBounds());
}

std::string TLineArrayKind::TabText(const TQzControl3D& Obj) const {
    return "Array " + std::to_string(Of(Obj).NumberID());
}

// ---------------------------------------------------------------------------------------------------
// Building, following, removing

void TLineArrayKind::InsertNewArray(TCabArray* theArray, TQzLayer* theLayer, bool EnableCalc, bool ShowTab) {
    // The array must already belong to the project and carry its number, because the tab's text
    // and the panel's name are built from it.
    if (theArray == nullptr) {
        return;
    }
    const auto cursor = TSmartCursor::HourGlass();
    TCabArray& array = *theArray;
    array.SetMyLayer(theLayer);
    for (TCabinet* cab : array.CabinetList()) {
        cab->SetMyLayer(theLayer);
    }
    // The list is not searched for the array first, so a second insertion of the same array would
    // enter it twice.
    if (theLayer != nullptr) {
        theLayer->ObjListInLayer.push_back(&array);
    }
    if (array.IsLocked()) {
        x_.Locking.Lock(&array);
    }
    TUITabs& tabs = svc_.PanelSwitching.LineArrayTabControl;
    // The tab carries the array itself as its object, which lets RemoveArray find it again by
    // pointer after other tabs have come or gone.
    const int tab = tabs.Add(TabText(array), &array);
    if (ShowTab) {
        tabs.SetTabIndex(tab);
    }
    // A tab that is not shown still exists: it keeps its index and its panel is attached to it all
    // the same.
    tabs.SetVisible(tab, ShowTab);
    array.Tag = tab;
    // While a project opens, the cabinets keep the switches they were stored with; switching them
    // on here would lose them.
    if (!svc_.State.IsOpeningProject && EnableCalc) {
        for (TCabinet* cab : array.CabinetList()) {
            cab->SetActive(true);
        }
    }
    // The maximum is the count over the whole project, so it is set again whenever cabinets come
    // or go.
    if (svc_.Project.ProgressBar() != nullptr) {
        svc_.Project.ProgressBar()->SetMax(svc_.Project.TotalCabinets());
    }
    // The chain is placed again from the first cabinet down, direction joints included: an array read
    // from a file comes with its elements' turns only.
    if (!array.CabinetList().empty()) {
        UpdateDirections(array, *array.CabinetList().front());
    }
    TViewport3D* view = svc_.Scene.Viewport3D1.get();
    auto* container = new TDummy(view);
    container->SetParent(view);
    // The container takes no presses itself; they go to the element models inside it, which
    // DrawArrayObjects binds to the mouse.
    container->HitTest = false;
    container->TagObject = &array;
    // This must be set before the call below, since DrawArrayObjects returns at once for an array
    // without a container.
    array.GraphicalObject = container;
    // A switched-off array read from a file is still pressed and edited; only a copy drawn without
    // a tab (the mechanical view's) takes no presses.
    DrawArrayObjects(array, EnableCalc || ShowTab);
    // An array without a layer counts as visible.
    container->SetVisible(theLayer == nullptr || theLayer->Visible());
    svc_.Objects.AttachPanel(*this, array, "LineArrayConfigFr" + std::to_string(array.NumberID()), tab);
    svc_.ObjectMouse.SetClicked(&array);
    enableAutoSplay();
    svc_.Scene.Repaint();
}

void TLineArrayKind::DrawArrayObjects(TCabArray& Array, bool HitTest) {
    TControl3D* container = Array.GraphicalObject;
    if (container == nullptr) {
        return;
    }
    // The count is read again on each pass because a deleted child leaves its parent. Taking the
    // last one first keeps the remaining indexes valid.
    while (container->ChildrenCount() > 0) {
        delete container->Children(container->ChildrenCount() - 1);
    }
    const auto& elements = Array.ArrayList();
    // The first entry of the element list gets no drawn model. With 5 entries, those at 1 to 4 are
    // drawn.
    for (size_t i = 1; i < elements.size(); ++i) {
        TControl3D* element = elements[i];
        // Only a cabinet can look switched off. An element of another type fails the cast and
        // keeps the normal box material, even when the array's cabinets are off.
        const auto* cab = dynamic_cast<const TCabinet*>(element);
        TMaterialSource* material = cab != nullptr && !cab->Active() ? svc_.Objects.UnactiveMaterial.get()
                                                                     : svc_.Objects.BoxMaterial.get();
        TArrayElementModel3D* drawn = DrawArrayElement(*container, Array, *element, &Array, material);
        // ObjectOf3D reads this tag, so without it a press on the element or a rendering call
        // could not be traced to its array.
        drawn->TagObject = &Array;
        if (HitTest) {
            drawn->HitTest = true;
            drawn->AutoCapture = true;
            svc_.ObjectMouse.Bind(*drawn, *this);
        }
    }
    // The models have just been made, so they are placed here; callers need no placing of their
    // own unless the array's origin changes afterwards.
    Place(Array);
}

void TLineArrayKind::Place(TQzControl3D& Obj) {
    TElementContainers::Place(Obj);
}

void TLineArrayKind::Appearance(TQzControl3D& Obj) {
    containers_.Appearance(Obj);
}

void TLineArrayKind::SetSelected(TQzControl3D& Obj, bool Selected) const {
    Of(Obj).SetIsObjectSelected(Selected); // its cabinets with it
}

void TLineArrayKind::ApplyLayer(TQzControl3D& Obj) {
    TCabArray& array = Of(Obj);
    // The cabinets hold their own layer pointer, so they are brought to the array's layer before
    // the general step runs.
    for (TCabinet* cabinet : array.CabinetList()) {
        cabinet->SetMyLayer(array.MyLayer());
    }
    TObjectKind::ApplyLayer(Obj);
}

bool TLineArrayKind::SwitchSource(TQzControl3D& Obj, bool On) {
    TCabArray& array = Of(Obj);
    // The panel's On/Off: the array takes the other state, then every cabinet the array's.
    array.SetActive(!On);
    ToggleArrayActive(array);
    Appearance(array);
    svc_.Project.ClearAllMaps();
    svc_.Events.MapsOutOfDate.Raise();
    // An array may have no panel, for example in a project read with no window; the switch still
    // takes effect.
    if (auto* panel = PanelOf<IObjectPanel>(Obj)) {
        panel->UpdateValues();
    }
    return true;
}

void TLineArrayKind::RemoveArray(TCabArray* theArray, TMapSums Sums) {
    if (theArray == nullptr) {
        return;
    }
    const auto cursor = TSmartCursor::HourGlass();
    TAcousticProject& p = svc_.Project;
    // The editor's references go first, while the array is still alive. After the project's
    // RemoveArray the pointer must not be used again.
    svc_.Removal.ForgetObject(theArray);
    State.Current = nullptr;
    delete theArray->GraphicalObject;
    // The pointer is cleared together with the deletion, so nothing called between here and the
    // project's removal can reach the freed drawing.
    theArray->GraphicalObject = nullptr;
    svc_.Objects.FreePanel(*theArray);
    TUITabs& tabs = svc_.PanelSwitching.LineArrayTabControl;
    if (const int tab = tabs.IndexOfObject(theArray); tab >= 0) {
        tabs.Delete(tab);
    }
    p.RemoveArray(theArray, Sums);
    // Numbers stay equal to the place in the project's list plus one: when array 2 of 3 goes, the
    // former 3 becomes 2. The tabs are sorted only after this.
    for (size_t i = 0; i < p.CabArrays().size(); ++i) {
        p.CabArrays()[i]->SetNumberID(static_cast<int32_t>(i) + 1);
    }
    svc_.PanelSwitching.SortArrayTabs();
    // The edition passes to the array of the tab now in front, which can be known only once the
    // old tab is gone and the rest are sorted.
    State.Current = ArrayOfActiveTab(svc_.PanelSwitching.LineArrayTabControl);
    if (p.ProgressBar() != nullptr) {
        p.ProgressBar()->SetMax(p.TotalCabinets());
    }
    // With TMapSums::Kept the maps stay and no recalculation is announced, as the removed copy
    // never took part in them.
    if (Sums == TMapSums::Resummed) {
        p.ClearAllMaps();
    }
    enableAutoSplay();
    if (Sums == TMapSums::Resummed) {
        svc_.Events.MapsOutOfDate.Raise();
    }
    svc_.Scene.Repaint();
}

void TLineArrayKind::Remove(TQzControl3D& Obj) {
    RemoveArray(&Of(Obj));
}

void TLineArrayKind::TakeBack(TQzControl3D& Obj) {
    RemoveArray(&Of(Obj), TMapSums::Kept);
}

void TLineArrayKind::enableAutoSplay() {
    // Has to run after each change in the number of arrays, as the panel's AutoSplay also tests
    // this state.
    ArrayAutoSplayAction.SetEnabled(svc_.Project.NCabArrays() > 0);
}

bool TLineArrayKind::ArrayReportShown() const {
    return svc_.State.DeveloperMode;
}

void TLineArrayKind::SelectionCounted() {
    AutoSplashMenuItem.SetEnabled(State.NSelected > 0);
    x_.Mechanical.ShowMechanicalItem.SetEnabled(State.NSelected > 0);
    // The process items look at the selection itself for an array, while the two items above go by
    // the kind's own count.
    bool any = false;
    for (TObject* obj : svc_.Selection.Selected()) {
        any = any || IsKindOf(obj);
    }
    TDSPProcesses& dsp = x_.Processes;
    for (TUIAction* item : {&dsp.ArrayProcessingMenuItem, &dsp.ArrayPerCabinetItem, &dsp.ArrayGroup2Item,
                            &dsp.ArrayGroup3Item, &dsp.ArrayGroup4Item}) {
        item->SetEnabled(any);
    }
}

void TLineArrayKind::CreateProcessesInSelection(int32_t GroupSize) {
    // The loop walks a copy, so a change of the selection during the calls cannot upset it.
    // Selected objects of other kinds fail the cast and are passed over.
    const std::vector<TObject*> selection = svc_.Selection.Selected().Raw();
    for (TObject* obj : selection) {
        if (TCabArray* array = Cast(obj)) {
            // The process names start from the array's number, such as "A3" for array 3.
            x_.Processes.CreateGroupProcesses("A" + std::to_string(array->NumberID()), array->CabinetList(),
                                              GroupSize);
        }
    }
}

void TLineArrayKind::AddLineArrayWithWizard() {
    if (!View.Connected()) {
        return;
    }
    TAcousticProject& p = svc_.Project;
    p.SetLastLogString("opening Array Setup Wizard");
    svc_.Adding.EndInsertionInViewPort3D();
    svc_.Adding.CheckIfAddingOnInvisibleLayer();
    auto owned = std::make_unique<TCabArray>(&svc_.PhysicalSpace, &p);
    // The raw pointer is taken before ownership moves to the project, because the unique_ptr is
    // empty afterwards.
    TCabArray* array = owned.get();
    p.AddArray(std::move(owned));
    // The array was just appended, so the count is its number: the third array gets 3.
    array->SetNumberID(p.NCabArrays());
    State.Current = array;
    array->SetMyLayer(svc_.Layers.SelectedLayer);
    // Until the wizard closes with OK the array is no part of the project: a backup written meanwhile
    // (the session's end, an error) leaves it out, and Cancel removes it.
    TMaking making(svc_.State, array);
    const bool confirmed = View->RunWizard(*array);
    // The making ends here for both outcomes, before the array is either inserted or removed.
    making.Made();
    p.SetLastLogString(confirmed ? "Closing Array Setup Wizard with OK"
                                 : "Closing Array Setup Wizard with Cancel");
    // OK on an array left without cabinets is treated like Cancel.
    const bool added = confirmed && array->NCabinets() > 0;
    if (added) {
        svc_.Events.MapsOutOfDate.Raise();
        const TPoint3D at = array->Position();
        // X is the array's number, so new arrays do not start on top of one another: array 3
        // stands at X = 3 with the wizard's Y and Z = 0. It is set before the insertion, so the
        // drawing is built at that place.
        array->SetPosition({static_cast<float>(array->NumberID()), at.Y, 0.0f});
        InsertNewArray(array, svc_.Layers.SelectedLayer, true);
        // The origin may shift once the array is inserted; the drawing placed a moment ago then
        // has to follow.
        if (array->SetArrayOrigin()) {
            Place(*array);
        }
        svc_.Selection.UnSelectAllObjects();
        SetSelected(*array, true);
        svc_.Selection.Select(array);
        svc_.Selection.UpdateLastSelection();
    } else {
        State.Current = nullptr;
        // The project removes the array directly, without this kind's RemoveArray, because it has
        // no tab, drawing or panel yet.
        p.RemoveArray(array);
    }
    enableAutoSplay();
    svc_.Events.MemoryChanged.Raise();
    if (added) {
        // Raised last, when the array is drawn, selected and has its panel, so listeners find it
        // complete.
        svc_.Events.ObjectsAdded.Raise(*this, {array});
    }
}

// ---------------------------------------------------------------------------------------------------
// Press, drag, overlays

void TLineArrayKind::BeforeButtonStep(TQzControl3D& Obj) {
    svc_.Kinds.SetInEdition(&Obj);
    svc_.Cursor.View->FocusViewport();
}

bool TLineArrayKind::IsMoving(const TQzControl3D& Obj) const {
    return Of(Obj).IsMovingArrayOBJ3D();
}

void TLineArrayKind::SetMoving(TQzControl3D& Obj, bool Moving) {
    Of(Obj).SetIsMovingArrayOBJ3D(Moving);
}

void TLineArrayKind::Render(TControl3D* Sender, TContext3D& Context) {
    // The mechanical view shows no selection boxes and draws the pick points its own way.
    if (svc_.State.MechanicalView) {
        return;
    }
    containers_.Render(Sender, Context, CabinetLinesShown(x_.Grid, svc_.ObjectMouse.CoverageLinesLength));
    renderRiggingMarks(Sender, Context);
}

void TLineArrayKind::ForEachSnapCandidate(const std::function<bool(TControl3D*, TControl3D*)>& Visit) const {
    containers_.ForEachSnapCandidate(Visit);
}

void TLineArrayKind::renderRiggingMarks(TControl3D* Sender, TContext3D& Context) const {
    const auto* drawn = dynamic_cast<const TArrayElementModel3D*>(Sender);
    const TCabArray* array = Cast(ObjectOf3D(Sender));
    // The marks belong to one element, the rigging frame, so only the call for that frame's model
    // goes on. Otherwise they would be drawn again for each element of the array.
    if (drawn == nullptr || array == nullptr || !array->IsObjectSelected() ||
        &drawn->Element() != array->MechanicalData().RigFrame) {
        return;
    }
    const TRiggingMarks marks = RiggingMarks(*array);
    if (marks.Lines.empty() && marks.Cubes.empty()) {
        return;
    }
    // The marks are drawn in the frame's own coordinates. The context is shared with the drawing
    // that follows, so its matrix is put back at the end; the early returns all come before it is
    // changed.
    const TMatrix3D saved = Context.CurrentMatrix();
    Context.SetMatrix(drawn->DrawMatrix());
    const TAlphaColor color = LayerColor(*array);
    for (const TRiggingMarks::TLine& line : marks.Lines) {
        Context.DrawLine(line.From, line.To, 0.8f, color);
    }
    for (const TPoint3D& cube : marks.Cubes) {
        Context.FillCube(cube, svc_.ObjectMouse.RotationPointSize, 0.8f, TAlphaColors::White);
    }
    Context.SetMatrix(saved);
}

// ---------------------------------------------------------------------------------------------------
// Moves

void TLineArrayKind::WriteBack(TQzControl3D& Obj) {
    containers_.WriteBack(Of(Obj));
}

std::optional<TPoint3D> TLineArrayKind::DropPlace(const TQzControl3D& Obj) const {
    return containers_.DropPlace(Obj);
}

void TLineArrayKind::MoveBy(TQzControl3D& Obj, const TPoint3D& D) {
    containers_.MoveBy(Of(Obj), D);
}

void TLineArrayKind::MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) {
    TCabArray& array = Of(Obj);
    containers_.MoveAndRotate(array, M);
    // A turn about a level axis moves the centre of gravity under the frame: the array hangs again from
    // the pick point its mechanics choose, the one its memo and the report name.
    if (M.Rotation.X != 0.0f || M.Rotation.Z != 0.0f) {
        hangFromItsPickPoint(array);
        Place(array);
    }
}

// ---------------------------------------------------------------------------------------------------
// The panel's commands

void TLineArrayKind::AddAnotherCabinet(TCabArray& Array) {
    if (Array.NCabinets() == 0) {
        return;
    }
    svc_.Kinds.SetInEdition(&Array);
    // Null means that no cabinet was added, so there is nothing to announce or redraw.
    if (ArrayAddAnotherCabinet(svc_.Project, Array) == nullptr) {
        return;
    }
    // The memory check may have coarsened the maps: the render controls show their quality.
    svc_.Events.MemoryChanged.Raise();
    svc_.Events.MapsOutOfDate.Raise();
    hangFromItsPickPoint(Array);
    // The element list has grown, so the models are made again; placing the existing ones would
    // leave the new cabinet undrawn.
    DrawArrayObjects(Array);
    ApplyModelRules(Array);
    svc_.Objects.RefreshPanel(Array);
    svc_.Scene.Repaint();
}

void TLineArrayKind::hangFromItsPickPoint(TCabArray& Array) {
    // The pick point comes from the mechanics: those of the array as it is now.
    Array.RecalcMechanics();
    Array.SetArrayOrigin();
}

void TLineArrayKind::RemoveLastCabinet(TCabArray& Array) {
    svc_.Kinds.SetInEdition(&Array);
    // An array keeps at least one cabinet here; removing the last one is left to the removal of
    // the whole array.
    if (Array.NCabinets() <= 1) {
        return;
    }
    svc_.Events.MapsOutOfDate.Raise();
    // The drawn models go before the elements they follow.
    if (TControl3D* container = Array.GraphicalObject) {
        while (container->ChildrenCount() > 0) {
            delete container->Children(container->ChildrenCount() - 1);
        }
    }
    RemoveLastArrayCabinet(svc_.Project, Array);
    if (svc_.Project.ProgressBar() != nullptr) {
        svc_.Project.ProgressBar()->SetMax(svc_.Project.TotalCabinets());
    }
    // The mechanics still describe the longer array, so they are computed again before the drawing
    // is rebuilt around the new origin.
    hangFromItsPickPoint(Array);
    DrawArrayObjects(Array);
    ApplyModelRules(Array);
    svc_.Objects.RefreshPanel(Array);
    svc_.Scene.Repaint();
}

void TLineArrayKind::ArrayGeometryChanged(TCabArray& Array) {
    // For changes that keep the same elements: the models are moved, not rebuilt, and the
    // mechanics are not recalculated here. After a cabinet comes or goes, use hangFromItsPickPoint
    // and DrawArrayObjects instead.
    Array.SetArrayOrigin();
    Place(Array);
    ApplyModelRules(Array);
    svc_.Objects.RefreshPanel(Array);
    svc_.Scene.Repaint();
}

void TLineArrayKind::ApplyModelRules(TQzControl3D& Obj) {
    // The rule keeps each row's choice among those it offers, so it holds where the array has rows: an
    // array without a panel (a project read with no window) keeps the splays it was given.
    if (PanelOf<IObjectPanel>(Obj) == nullptr) {
        return;
    }
    TCabArray& array = Of(Obj);
    // Runs before the panel is refreshed, because the rows only read the splays and would
    // otherwise show values from before the rule.
    for (TCabinet* cabinet : array.CabinetList()) {
        ShowCabinetSplay(*cabinet, array.MountingType());
    }
}

void TLineArrayKind::AutoSplay(TCabArray& Array) {
    // The panel's own array, whichever tab is in front.
    if (!ArrayAutoSplayAction.Enabled()) {
        return;
    }
    svc_.Kinds.SetInEdition(&Array);
    AutoSplayer.ArrayAutoSplay(Array);
    svc_.Scene.Repaint();
}

void TLineArrayKind::RemoveArrayAsked(TCabArray& Array) {
    svc_.Kinds.SetInEdition(&Array);
    // The question is built while the array exists and still has its number; a removal renumbers
    // the ones that remain.
    const std::string text = "Remove Line Array " + std::to_string(Array.NumberID()) + "?";
    if (MessageBoxService().MessageDlg(text, TMsgDlgType::mtConfirmation,
                                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == TModalResult::mrYes) {
        RemoveArray(&Array);
        svc_.Selection.FollowRemoval();
        svc_.Events.MapsOutOfDate.Raise();
    }
}

std::string TLineArrayKind::NextRowName() {
    // Each call uses up a number, so ask once per row and keep the result.
    return "CabArrayFrame" + std::to_string(svc_.Objects.NextRowNumber());
}

void TLineArrayKind::ShowMechanicalData(TCabArray& Array) {
    if (!View.Connected()) {
        return;
    }
    svc_.Kinds.SetInEdition(&Array);
    View->ShowMechanicalData(Array);
}

void TLineArrayKind::SaveArrayReport(TCabArray& Array) {
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdSave;
    request.Filter = "txt |*.txt";
    request.FileName = "Array " + std::to_string(Array.NumberID()) + " report.txt";
    const std::optional<std::string> chosen = AskSaveFileName(request, [](const std::string& Chosen) {
        // The extension is forced whatever the user types: "hall.doc" becomes "hall.txt", and a
        // bare "hall" gets ".txt" added.
        return std::filesystem::path(Chosen).replace_extension(".txt").string();
    });
    if (!chosen) {
        return;
    }
    const std::filesystem::path file(*chosen);
    // The whole report is put together in memory first, as the write takes it in one piece; the
    // span only points into this string, which must live until the call returns.
    std::string text;
    for (const std::string& line : ArrayReportLines(Array)) {
        text += line;
        text += '\n';
    }
    try {
        WriteFileAtomically(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    } catch (const std::exception& e) {
        MessageBoxService().MessageDlg("The array report could not be saved as \"" + file.string() +
                                           "\".\n\n" + e.what(),
                                       TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    }
}

// ---------------------------------------------------------------------------------------------------
// Copies

TQzControl3D* TLineArrayKind::Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) {
    const TCabArray& source = Of(Obj);
    // The shift is worked out from the source's position and rotation centre, so a mirrored copy
    // can land on the other side and not just beside the source.
    const TPoint3D offset = How.Move(source.Position(), source.RotationCenter(), How.Offset);
    TCabArray* copy = svc_.Project.DuplicateArray(source, offset, {0, 0, 0});
    if (!How.InPlace) {
        const TPoint3D r = copy->RotationAngle();
        // The mirror turns the heading only, and X and Z stay. For a heading of 30, the X symmetry
        // gives -30 and the Y symmetry 180 - 30 = 150. A copy made in place keeps its angles and
        // leaves the maps valid.
        if (How.Type == TDuplicationType::qzaDupXsym) {
            copy->SetRotationAngle({r.X, -source.RotationAngle().Y, r.Z});
        } else if (How.Type == TDuplicationType::qzaDupYsym) {
            copy->SetRotationAngle({r.X, 180 - r.Y, r.Z});
        }
        svc_.Events.MapsOutOfDate.Raise();
    }
    // The copy must not point at the source's drawing; InsertNewArray gives it a container of its
    // own.
    copy->GraphicalObject = nullptr;
    InsertNewArray(copy, svc_.Layers.SelectedLayer, true);
    // InsertNewArray locks an array only if it is already marked as locked, so a copy of an
    // unlocked array put in a locked layer is marked and locked here.
    if (TQzLayer* layer = svc_.Layers.SelectedLayer; layer != nullptr && layer->IsLocked()) {
        copy->SetIsLocked(true);
        x_.Locking.Lock(copy);
    }
    return copy;
}

} // namespace vendrel
