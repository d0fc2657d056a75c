#pragma once
// The main window's menus: the menu bar and the scene's context menu built from the command table
// (app/main_menus.h), the window's own commands bound to the window's handlers, and the menus whose
// items follow the model: the recent files, the processes a selection can be assigned to, the layers
// a selection can move to, and the popups of the models and of "Change to Layer".

#include "editor/base/view_connection.h"
#include "editor/dsp/dsp_processes.h"
#include "editor/objects/layers.h"
#include "editor/objects/removal.h"

#include <string>
#include <utility>
#include <vector>

class QMainWindow;
class QMenu;

namespace vendrel {

class TActionTable;
class TDocuments;
class TEditor;
class TModelLibrary;
class TObject;
class TWindowLayout;
struct TWindowCommands;

class TWindowMenus : public IAssignMenuView, private ILayersView, private IRemovalView {
public:
    // What the menus build on: Window, the window whose menu bar and menus these are; the editor's,
    // the documents' and the window's own commands (Commands) the menus show; the commands' QActions;
    // the layout, whose layer list and menu-bar corner follow the menus. None of the references is
    // owned; all of them outlive this object.
    struct TParts {
        QMainWindow& Window;
        TEditor& Editor;
        TDocuments& Documents;
        TActionTable& Actions;
        TWindowLayout& Layout;
        TWindowCommands& Commands;
    };
    explicit TWindowMenus(const TParts& Parts);
    TWindowMenus(const TWindowMenus&) = delete;
    TWindowMenus& operator=(const TWindowMenus&) = delete;

    // The menu bar (with the band lists in its corner) and the scene menu, once.
    void Build();

    // The recent-files menu from the documents' list.
    void CreateMRUItems();
    // The assign menu's items: the bypass process, then every user process.
    void RebuildAssignMenu();
    void AssignMenuChanged() override { RebuildAssignMenu(); }
    // The items of the menus that move the selection into a layer.
    void FillLayerMenus();
    // The scene menu at the mouse, for Target (not owned).
    void PopupGlobalMenu(TObject* Target);
    // "Change to Layer" at the mouse, for Target (not owned).
    void PopupChangeLayer(TObject* Target) override;
    // The layer rows and the layer menus follow the layers.
    void LayersChanged() override;
    // "New Name:" for a renamed layer; false when cancelled.
    bool AskLayerName(std::string& Name) override;
    // The library's models at the mouse; a choice arms the insertion of a cabinet.
    void PopupModels(const TModelLibrary& Library);
    // An object removed is no longer the target of a menu.
    void ObjectRemoved(TObject* Obj) override;

    QMenu* ReOpenItem() const { return reOpenItem_; }
    QMenu* PopupGlobalMenuWidget() const { return popupGlobalMenu_; }

private:
    void buildMenuBar();
    void buildSceneMenu();
    // Sound systems from the library on the line-array page (the scene menu's table places them after
    // the new cluster).
    void placeSoundSystemCommand();
    void bindLayerMenus();

    QMainWindow& window_;
    TEditor& ed_;
    TDocuments& docs_;
    TActionTable& actions_;
    TWindowLayout& layout_;
    TWindowCommands& commands_;

    QMenu* reOpenItem_ = nullptr;
    QMenu* popupGlobalMenu_ = nullptr;
    QMenu* assignMenu_ = nullptr;
    QMenu* moveToLayerMain_ = nullptr;     // "Change Selection to Layer" of the "Layers" menu
    QMenu* moveToLayerScene_ = nullptr;    // "Change selection to Layer" of the scene menu
    TObject* changeLayerTarget_ = nullptr; // the object "Change to Layer" moves; not owned
    TObject* popupGlobalTarget_ = nullptr; // the object the scene menu acts on; not owned
    // The processes' assign menu, from the scene menu's building on.
    TViewConnection<IAssignMenuView> assignMenuView_;
    TViewConnection<ILayersView> layersView_;
    TViewConnection<IRemovalView> removalView_;
};

} // namespace vendrel
