/*
 * Keeps the project's layers and moves objects between them. A layer lists its objects and each
 * object points back to its layer; enterLayer changes both sides together, then lets the object's
 * kind apply the layer's switches. The base layer must be created first: it takes number 0, can be
 * neither renamed nor removed, and receives what a removed layer leaves behind. A layer's number
 * is its position in LayerList, so a removal renumbers the rest. Edits mark the project modified,
 * and the commands are enabled from the number of layers and the selection.
 */
#include "editor/objects/layers.h"

#include "acoustics/project.h"
#include "editor/base/object_panels.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/locking.h"
#include "editor/objects/removal.h"
#include "editor/objects/selection.h"
#include "editor/views/editor_scene.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vendrel {

// Spreads Qty hues evenly round the colour circle. The step comes from Qty, not from the array's
// size, so a shorter array gets only the first part of the circle. Entry 3 is duller and darker:
// with Qty 10 and Luminance 0.5 it has hue 0.3, saturation 0.5 and luminance 0.4, where entry 2
// has 0.2, 1.0 and 0.5.
void CreateColors(int32_t Qty, float Luminance, TColorArray& ArrayOfColors) {
    const int32_t n = std::min<int32_t>(Qty, static_cast<int32_t>(ArrayOfColors.size()));
    if (n <= 0) {
        return;
    }
    const float step = 1.0f / static_cast<float>(Qty);
    for (int32_t i = 0; i < n; ++i) {
        const float hue = static_cast<float>(i) * step;
        ArrayOfColors[static_cast<size_t>(i)] =
            i == 3 ? HSLtoRGB(hue, 0.5f, Luminance - 0.1f) : HSLtoRGB(hue, 1.0f, Luminance);
    }
}

TLayers::TLayers(const TLayersDeps& Deps) : ed_(Deps) {
    CreateColors(10, 0.5f, DefaultLayerColors);
    for (TUIAction* a :
         {&CreateAndAssignLayerAction, &MoveToLayerAction, &DeleteLayerAction, &ChangeLayerNameAction,
          &MainMenuChangeLayerName, &MoveToLayerMenuItem, &MoveToLayerMenuMain}) {
        a->SetEnabled(false);
    }
    ChangeLayerNameAction.SetVisible(false);
    selection_ =
        ed_.Events.SelectionChanged.Subscribe(TSelectionOrder::Layers, [this](const TSelectionChange&) {
            // The command makes the layer it moves the selection into: it needs a selection, not layers.
            CreateAndAssignLayerAction.SetEnabled(!ed_.Selection.Selected().IsEmpty());
            SelectionChanged();
        });
}

TLayers::~TLayers() {
    for (TQzLayer* layer : LayerList) {
        layer->FreeClass();
    }
}

TQzLayer* TLayers::AddLayer() {
    auto* layer = new TQzLayer();
    // Taken before the layer is appended, so the number equals its place in the list: the third
    // layer gets number 2 and the name "Layer 2".
    const auto number = static_cast<int>(LayerList.size());
    layer->SetNumID(number);
    layer->SetName("Layer " + std::to_string(number));
    layer->Color = DefaultLayerColors[NewLayerColorID];
    NewLayerColorID = static_cast<uint8_t>(NewLayerColorID >= 9 ? 0 : NewLayerColorID + 1);
    LayerList.push_back(layer);
    LayerListNotify();
    layer->MyLayerList = &LayerList;
    return layer;
}

// Needs an empty list: the number is set to 0 whatever the layer's position, and 0 is what bars
// renaming and removal. AddLayer has already moved the palette index on, so the next layer takes
// the next colour although this one's is replaced.
void TLayers::CreateBaseLayer() {
    GlobalLayer = AddLayer();
    GlobalLayer->SetName("Layer 0 (Global)");
    GlobalLayer->SetNumID(0);
    GlobalLayer->Color = 0xFFFF00FF;
    SelectedLayer = GlobalLayer;
    LastEditedLayer = GlobalLayer;
}

void TLayers::LayerListNotify() {
    ed_.Project.SetIsProjectModified(true);
    const bool several = LayerList.size() >= 2;
    const bool selection = !ed_.Selection.Selected().IsEmpty();
    DeleteLayerAction.SetEnabled(several);
    ChangeLayerNameAction.SetEnabled(several);
    MainMenuChangeLayerName.SetEnabled(several);
    CreateAndAssignLayerAction.SetEnabled(selection);
    MoveToLayerMenuItem.SetEnabled(several && selection);
    MoveToLayerMenuMain.SetEnabled(MoveToLayerMenuItem.Enabled());
}

void TLayers::SelectionChanged() {
    const bool enabled = LayerList.size() >= 2 && !ed_.Selection.Selected().IsEmpty();
    MoveToLayerAction.SetEnabled(enabled);
    MoveToLayerMenuItem.SetEnabled(enabled);
    MoveToLayerMenuMain.SetEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------------
// The layer lists

void TLayers::UpdateLayersItems() {
    // The rows are rebuilt whole, each labelled with its position, as in "2: Stage", so this has
    // to follow a change of name, colour or order.
    LayerItems.clear();
    for (size_t i = 0; i < LayerList.size(); ++i) {
        LayerItems.push_back({std::to_string(i) + ": " + LayerList[i]->Name(), LayerList[i]->Color});
    }
    LayersChanged();
}

void TLayers::LayersChanged() {
    View->LayersChanged();
}

// ---------------------------------------------------------------------------------------------------
// Moving objects between layers

namespace {

// Puts an object into a layer from wherever it was. It leaves the old list before joining the new
// one, so it stands in one list at a time, and entering the layer it is already in only moves it
// to the end. A locked target locks the object first; the kind then applies the layer's switches,
// which may change that lock again.
void enterLayer(TLayers& Layers, TLocking& Locking, TQzControl3D& Obj, TQzLayer& Target) {
    if (TQzLayer* from = Obj.MyLayer()) {
        std::erase(from->ObjListInLayer, &Obj);
    }
    Obj.SetMyLayer(&Target);
    Target.ObjListInLayer.push_back(&Obj);
    if (Target.IsLocked()) {
        Locking.Lock(&Obj);
    }
    Layers.ApplyLayerToObject(Obj);
    // The layer's switches replaced the object's own lock: an unlocked object is no longer listed.
    if (!Obj.IsLocked()) {
        while (Locking.Unlock(&Obj)) {
        }
    }
}

bool inLockedLayer(const TObject* Obj) {
    const auto* obj = dynamic_cast<const TQzControl3D*>(Obj);
    return obj != nullptr && obj->MyLayer() != nullptr && obj->MyLayer()->IsLocked();
}

} // namespace

void TLayers::BindActions() {
    NewLayerAction.Hint = "Create New Layer";
    CreateAndAssignLayerAction.Hint = "Create Layer and Assign it on selection";
    MoveToLayerAction.Hint = "Change Layer on selection";
    DeleteLayerAction.Hint = "Delete current Layer";
    ChangeLayerNameAction.Hint = "Change Layer Name";
    NewLayerAction.OnExecute = [this] { NewLayerActionExecute(); };
    CreateAndAssignLayerAction.OnExecute = [this] { CreateAndAssignLayerActionExecute(); };
    DeleteLayerAction.OnExecute = [this] { DeleteLayerActionExecute(); };
    ChangeLayerNameAction.OnExecute = [this] { ChangeLayerName(nullptr); };
    MainMenuChangeLayerName.OnExecute = [this] { ChangeLayerName(nullptr); };
}

TQzLayer* TLayers::NewLayerActionExecute() {
    TQzLayer* layer = AddLayer();
    UpdateLayersItems();
    SelectedLayer = layer;
    LayersChanged();
    return layer;
}

void TLayers::MoveSelectionToLayer(TQzLayer* Layer) {
    if (Layer == nullptr) {
        return;
    }
    ed_.Project.SetIsProjectModified(true);
    const std::vector<TObject*> selection = ed_.Selection.Selected().Raw();
    const auto blocked = std::count_if(selection.begin(), selection.end(), inLockedLayer);
    // Blocked objects are only reported; the others still move. With five objects selected and two
    // of them in locked layers, the message says 2 and three change layer.
    if (blocked > 0) {
        MessageBoxService().ShowMessage(std::to_string(blocked) +
                                        " objects are found in a locked layer and cannot be moved");
    }
    for (TObject* entry : selection) {
        auto* obj = dynamic_cast<TQzControl3D*>(entry);
        if (obj != nullptr && !inLockedLayer(obj)) {
            enterLayer(*this, ed_.Locking, *obj, *Layer);
        }
    }
    ed_.Scene.Repaint();
}

void TLayers::MoveToLayerActionExecute(int Index) {
    if (Index >= 0 && static_cast<size_t>(Index) < LayerList.size()) {
        MoveSelectionToLayer(LayerList[static_cast<size_t>(Index)]);
    }
}

void TLayers::CreateAndAssignLayerActionExecute() {
    const std::vector<TObject*>& selection = ed_.Selection.Selected().Raw();
    // all_of is true for an empty range, so without this return an empty selection would bring up
    // the locked-layer message.
    if (selection.empty()) {
        return;
    }
    if (std::all_of(selection.begin(), selection.end(), inLockedLayer)) {
        MessageBoxService().ShowMessage(
            "All selected objects are found in a locked layer and cannot be moved");
        return;
    }
    // The layer is made only after the checks, so a refused command leaves no empty layer behind.
    // A partly blocked selection gets here, and MoveSelectionToLayer reports the part that stays.
    MoveSelectionToLayer(NewLayerActionExecute());
}

void TLayers::ChangeToLayer(TQzControl3D* Obj, int Index) {
    if (Obj == nullptr || Index < 0 || static_cast<size_t>(Index) >= LayerList.size()) {
        return;
    }
    enterLayer(*this, ed_.Locking, *Obj, *LayerList[static_cast<size_t>(Index)]);
    ed_.Scene.Repaint();
    ed_.Project.SetIsProjectModified(true);
}

void TLayers::ApplyLayerToObject(TQzControl3D& Obj) {
    if (TObjectKind* kind = ed_.Kinds.KindOf(&Obj)) {
        kind->ApplyLayer(Obj);
    }
}

// ---------------------------------------------------------------------------------------------------
// Renaming, removing, selecting

void TLayers::ChangeLayerName(TQzLayer* Layer) {
    TQzLayer* layer = Layer != nullptr ? Layer : SelectedLayer;
    if (layer == nullptr || layer->NumID() == 0) {
        return;
    }
    std::string name;
    if (View->AskLayerName(name) && name != layer->Name()) {
        layer->SetName(name);
        // A question cancelled, or answered with the name the layer has, changed nothing.
        ed_.Project.SetIsProjectModified(true);
    }
    UpdateLayersItems();
    UpdateLayerFrame(layer);
}

void TLayers::DeleteLayerActionExecute() {
    RemoveLayer(SelectedLayer);
    ed_.Scene.Repaint();
}

// Removes a layer once the user agrees. Members without a lock of their own are removed with it;
// locked ones move to the base layer. The members leave first, then the list drops the layer, then
// it is freed and the rest are renumbered, so the refresh at the end reads only layers that still
// exist.
void TLayers::RemoveLayer(TQzLayer* Layer) {
    if (Layer == nullptr || Layer == GlobalLayer || Layer->NumID() == 0) {
        return;
    }
    if (Layer->IsLocked()) {
        MessageBoxService().MessageDlg("Layer is Locked. Cannot be Deleted", TMsgDlgType::mtInformation,
                                       {TMsgDlgBtn::mbOK});
        return;
    }
    // A copy is needed: moving and removing members changes ObjListInLayer while the loops below
    // run.
    const std::vector<TQzControl3D*> members = Layer->ObjListInLayer;
    const bool anyLocked =
        std::any_of(members.begin(), members.end(), [](const TQzControl3D* m) { return m->IsLocked(); });
    const std::string title = std::to_string(Layer->NumID()) + " (" + Layer->Name() + ")";
    const std::string question =
        anyLocked ? "Layer " + title + " contains Locked objects.\r\nDelete Layer Anyway?"
                  : "Delete Layer " + title + "?\r\n(The contained objects will be removed)";
    if (MessageBoxService().MessageDlg(question, TMsgDlgType::mtWarning,
                                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TModalResult::mrYes) {
        return;
    }
    std::vector<TObject*> removed;
    // The selection and the copied objects let go of the members before the removal, so that
    // neither is left holding a removed one.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        ed_.Selection.Deselect(*it);
        ed_.Duplication.ForgetCopied(*it);
    }
    for (TQzControl3D* member : members) {
        if (member->IsLocked()) {
            // A locked object outlives its layer: it goes to the base layer, unselected, still locked.
            if (TObjectKind* kind = ed_.Kinds.KindOf(member)) {
                kind->SetSelected(*member, false);
            }
            // Applying the base layer's switches can clear the object's lock and take it off the
            // locked list, so both are set again afterwards.
            enterLayer(*this, ed_.Locking, *member, *GlobalLayer);
            // Its own lock is what kept it: it stays locked and listed.
            member->SetIsLocked(true);
            ed_.Locking.Lock(member);
            ed_.Locking.UpdateLockViews();
        } else {
            removed.push_back(member);
        }
    }
    ed_.Removal.RemoveObjectByClass(removed);
    // Whatever the removal left behind no longer points to the layer.
    for (TQzControl3D* member : std::vector<TQzControl3D*>(Layer->ObjListInLayer)) {
        enterLayer(*this, ed_.Locking, *member, *GlobalLayer);
    }
    std::erase(LayerList, Layer);
    LayerListNotify();
    if (LastEditedLayer == Layer) {
        LastEditedLayer = GlobalLayer;
    }
    Layer->FreeClass();
    // The selected layer may be the one just freed, so the pointer is replaced before the view is
    // refreshed below.
    SelectedLayer = GlobalLayer;
    for (size_t i = 0; i < LayerList.size(); ++i) {
        // Closes the gap so that number and position agree again: when layer 1 of 0, 1, 2, 3 goes,
        // the old 2 becomes 1 and the old 3 becomes 2. Names are not touched, so "Layer 2" then
        // has number 1.
        LayerList[i]->SetNumID(static_cast<int>(i));
    }
    ed_.Selection.UpdateAllSelection();
    UpdateLayersItems();
}

void TLayers::SelectLayer(TQzLayer* Layer) {
    if (Layer == nullptr || Layer->ObjListInLayer.empty()) {
        return;
    }
    ed_.Selection.UnSelectAllObjects();
    for (TQzControl3D* member : Layer->ObjListInLayer) {
        if (TObjectKind* kind = ed_.Kinds.KindOf(member); kind != nullptr && !kind->IsHidden(*member)) {
            kind->SetSelected(*member, true);
            ed_.Selection.Select(member);
        }
    }
    ed_.Selection.UpdateAllSelection();
}

void TLayers::SetLayerVisible() {
    // Only shows: a visible layer is left alone, since the toggle would hide it.
    if (SelectedLayer != nullptr && !SelectedLayer->Visible()) {
        ToggleLayerVisible(*SelectedLayer);
    }
}

void TLayers::UpdateLayerFrame(TQzLayer* Layer) {
    if (Layer == nullptr) {
        return;
    }
    for (TQzControl3D* member : Layer->ObjListInLayer) {
        if (auto* panel = PanelOf<IObjectPanel>(*member)) {
            panel->UpdateValues();
        }
    }
}

void TLayers::UpdateAllLayerFrames() {
    for (TQzLayer* layer : LayerList) {
        UpdateLayerFrame(layer);
    }
}

// ---------------------------------------------------------------------------------------------------
// A layer's row

void TLayers::ToggleLayerVisible(TQzLayer& Layer) {
    const bool visible = !Layer.Visible();
    Layer.SetVisible(visible);
    ed_.Project.SetIsProjectModified(true);
    for (TQzControl3D* member : Layer.ObjListInLayer) {
        // Members are deselected in both directions, so a hidden object does not stay selected and
        // a shown one comes back unselected.
        ed_.Selection.Deselect(member);
        if (TObjectKind* kind = ed_.Kinds.KindOf(member)) {
            kind->LayerShown(*member, visible);
        }
    }
    ed_.Selection.UpdateAllSelection();
    ed_.Scene.Repaint();
    LayersChanged();
}

void TLayers::ToggleLayerLock(TQzLayer& Layer) {
    const bool lock = !Layer.IsLocked();
    Layer.SetIsLocked(lock);
    ed_.Project.SetIsProjectModified(true);
    LastEditedLayer = &Layer;
    // Raised once the layer holds its new state, so a subscriber that reads the layer finds the
    // same lock as in the argument.
    ed_.Events.LayerLockChanged.Raise(Layer, lock);
    // The members' protection changed with the layer, listed or not.
    ed_.Removal.UpdateRemoveTicked();
    LayersChanged();
}

void TLayers::ToggleLayerSources(TQzLayer& Layer) {
    Layer.Active = !Layer.Active;
    ed_.Project.SetIsProjectModified(true);
    bool sources = false;
    for (TQzControl3D* member : Layer.ObjListInLayer) {
        if (TObjectKind* kind = ed_.Kinds.KindOf(member);
            kind != nullptr && kind->SwitchSource(*member, Layer.Active)) {
            sources = true;
        }
    }
    // The maps are cleared only if SwitchSource returned true for at least one member; toggling a
    // layer without sources keeps the maps.
    if (sources) {
        ed_.Project.ClearAllMaps();
        ed_.Events.MapsOutOfDate.Raise();
    }
    ed_.Scene.Repaint();
    LayersChanged();
}

void TLayers::SetLayerColor(TQzLayer& Layer, TAlphaColor Color) {
    // Set before the comparison, so choosing the colour the layer already has still makes it the
    // last edited one, without marking the project modified.
    LastEditedLayer = &Layer;
    if (Layer.Color == Color) {
        return;
    }
    Layer.Color = Color;
    ed_.Project.SetIsProjectModified(true);
    UpdateLayersItems();
    UpdateLayerFrame(&Layer);
    ed_.Scene.Repaint();
}

void TLayers::ActivateLayer(TQzLayer& Layer) {
    SelectedLayer = &Layer;
    LastEditedLayer = &Layer;
    LayersChanged();
}

} // namespace vendrel
