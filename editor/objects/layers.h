#pragma once
// The layer model: the ordered list of layers (position i holds the layer numbered i), the base layer
// "Layer 0 (Global)", the active layer, the colours of new layers and the states of the layer commands.
// The base layer always exists and is never renamed or removed.

#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/ui_values.h"
#include "editor/base/view_connection.h"
#include "editor/objects/locking.h"
#include "platform/core/bitmap.h"
#include "scene/color_helpers.h" // HSLtoRGB

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vendrel {

class TAcousticProject;
class TEditorScene;
class TKindRegistry;
class TObject;
class TQzLayer;
class TQzControl3D;
class TRemoval;
class TSelection;

using TColorArray = std::array<TAlphaColor, 10>;

// Fills Qty colours (at most 10) of hue i / Qty, saturation 1 and the given luminance; entry 3 instead
// gets saturation 0.5 and luminance - 0.1.
void CreateColors(int32_t Qty, float Luminance, TColorArray& ArrayOfColors);

// What the layer list's rows ask of the window's layers (TLayers answers; tests of the rows use a fake).
class ILayerHost {
public:
    virtual ~ILayerHost() = default;
    // The layers in list order, and the active one.
    virtual const std::vector<TQzLayer*>& Layers() const = 0;
    virtual TQzLayer* ActiveLayer() const = 0;
    virtual void ToggleLayerVisible(TQzLayer& Layer) = 0;
    virtual void ToggleLayerLock(TQzLayer& Layer) = 0;
    virtual void ToggleLayerSources(TQzLayer& Layer) = 0;
    virtual void SelectLayer(TQzLayer* Layer) = 0;
    virtual void SetLayerColor(TQzLayer& Layer, TAlphaColor Color) = 0;
    virtual void ActivateLayer(TQzLayer& Layer) = 0;
    virtual void RemoveLayer(TQzLayer* Layer) = 0;
    virtual void ChangeLayerName(TQzLayer* Layer) = 0;
    virtual void NewLayer() = 0;
};

// What the layers ask of the window: its layer rows and menus, the name of a renamed layer.
class ILayersView {
public:
    virtual ~ILayersView() = default;
    // The window brings its layer rows, heading and menus up to date.
    virtual void LayersChanged() {}
    // Asks "New Name:"; false when cancelled (a window without the question cancels).
    virtual bool AskLayerName(std::string&) { return false; }
    // Opens the menu that moves an object to another layer.
    virtual void PopupChangeLayer(TObject*) {}
};

// What a layer's removal asks of the copies (TDuplication answers): an object it takes out of its
// layer is no longer among the copied objects.
class ICopiedObjects {
public:
    virtual ~ICopiedObjects() = default;
    virtual void ForgetCopied(const TObject* Obj) = 0;
};

struct TLayersDeps {
    TAcousticProject& Project;
    TEditorEvents& Events; // raises LayerLockChanged and MapsOutOfDate; follows SelectionChanged
    TEditorState& State;
    TKindRegistry& Kinds;
    TEditorScene& Scene;
    TSelection& Selection;
    TLocking& Locking;           // members entering a locked layer are listed, leaving one unlisted
    TRemoval& Removal;           // a removed layer's objects; Delete Cabinets after a layer's lock
    ICopiedObjects& Duplication; // the copied objects
};

class TLayers : public ILayerHost, public ILockedLayers {
public:
    explicit TLayers(const TLayersDeps& Deps);

    // The window's layer rows and menus.
    TViewSlot<ILayersView> View;
    ~TLayers() override;
    TLayers(const TLayers&) = delete;
    TLayers& operator=(const TLayers&) = delete;

    std::vector<TQzLayer*> LayerList; // owned; freed with the editor
    TQzLayer* GlobalLayer = nullptr;
    TQzLayer* SelectedLayer = nullptr;
    TQzLayer* LastEditedLayer = nullptr;
    TColorArray DefaultLayerColors{};
    uint8_t NewLayerColorID = 0;

    TUIAction NewLayerAction{"Add New Layer", "Ctrl+L"};
    TUIAction CreateAndAssignLayerAction{"Add New Layer and Change on Selection", "Ctrl+K"};
    TUIAction MoveToLayerAction{"Change Selection to Layer"};
    TUIAction DeleteLayerAction{"Delete Active Layer"};
    TUIAction ChangeLayerNameAction{"Change Layer Name"};
    TUIAction MoveToLayerMenuItem{"Change selection to Layer"};
    TUIAction MoveToLayerMenuMain{"Change Selection to Layer"};
    // The "Layers" menu's rename of the active layer (the context menu's item renames its row's layer).
    TUIAction MainMenuChangeLayerName{"Change Layer Name"};

    // A new layer numbered and named after its position, with the next default colour, appended.
    TQzLayer* AddLayer();
    // The base layer: "Layer 0 (Global)", number 0, colour $FFFF00FF, made the active layer.
    void CreateBaseLayer();
    // Change notification of the layer list: project modified, command states.
    void LayerListNotify();
    // The selection changed: the commands that move the selection into a layer follow.
    void SelectionChanged();

    // ---- The layer lists ----
    // One item per layer in list order: "i: name" in the layer's colour. The four menus that move
    // objects into a layer show them; the item's index is the layer's number.
    struct TLayerItem {
        std::string Text;
        TAlphaColor Color = 0;
    };
    std::vector<TLayerItem> LayerItems;
    // Rebuilds LayerItems, then LayersChanged.
    void UpdateLayersItems();
    // The window brings its layer rows, heading and menus up to date (a layer added, removed, renamed,
    // shown, locked, recoloured or made active).
    void LayersChanged() override;

    // ---- Commands ----
    // The commands run their routines.
    void BindActions();
    // "Add New Layer": appended, made active.
    TQzLayer* NewLayerActionExecute();
    void NewLayer() override { NewLayerAction.Execute(); }
    const std::vector<TQzLayer*>& Layers() const override { return LayerList; }
    TQzLayer* ActiveLayer() const override { return SelectedLayer; }
    // Moves the selection into the layer; objects on locked layers stay where they are (with a message).
    void MoveSelectionToLayer(TQzLayer* Layer);
    // The layer of a list item (its number).
    void MoveToLayerActionExecute(int Index);
    // A new layer holding the selection.
    void CreateAndAssignLayerActionExecute();
    // Moves one object (the one whose panel opened the menu) into the layer numbered Index.
    void ChangeToLayer(TQzControl3D* Obj, int Index);
    // The object takes its layer's switches, by its kind.
    void ApplyLayerToObject(TQzControl3D& Obj);
    // "Change Layer Name" for a layer (null: the active one); the base layer is never renamed.
    void ChangeLayerName(TQzLayer* Layer) override;
    // The window asks for the new name (ILayersView::AskLayerName); without a window a rename is
    // cancelled.
    // "Delete Active Layer".
    void DeleteLayerActionExecute();
    // Removes a layer with its objects after the user's confirmation; refused for the base layer
    // (silently) and for a locked one.
    void RemoveLayer(TQzLayer* Layer) override;
    // Exactly the layer's objects the view shows become selected, as every select command takes them:
    // a hidden layer's members (and a point whose marker is hidden) stay out, so Delete, switching
    // sources and moving never act on what the user cannot see. Nothing changes for a layer without
    // members.
    void SelectLayer(TQzLayer* Layer) override;
    // The active layer becomes visible (something is added to it while hidden).
    void SetLayerVisible();
    // The panels of the layer's objects are filled again.
    void UpdateLayerFrame(TQzLayer* Layer);
    // The same for every layer, in list order.
    void UpdateAllLayerFrames();

    // ---- What a layer's row does ----
    // Shows a hidden layer or hides a shown one; shown zones are to be calculated again.
    void ToggleLayerVisible(TQzLayer& Layer) override;
    // Locks an unlocked layer or unlocks a locked one; LockedList follows.
    void ToggleLayerLock(TQzLayer& Layer) override;
    // Switches every sound source of the layer on or off (the layer's Active flips).
    void ToggleLayerSources(TQzLayer& Layer) override;
    // The layer's colour.
    void SetLayerColor(TQzLayer& Layer, TAlphaColor Color) override;
    // The layer becomes the active layer.
    void ActivateLayer(TQzLayer& Layer) override;

private:
    TLayersDeps ed_;
    TSubscription selection_;
};

} // namespace vendrel
