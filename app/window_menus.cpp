/*
 * Builds the menu bar and the scene's context menu from command tables, then keeps the lists
 * inside them in step with the layers, the processes and the recent files. Build runs the steps in
 * order: the tables hand back submenus by name, and the later steps fill the ones kept in fields.
 * The filling methods empty a list and make it again, and they pass over a menu not built yet.
 * Choices in these lists ask Gesture.Admit before they reach the editor or the documents. A popup
 * returns before the user chooses, so the object it acts on waits in a field until then.
 */
#include "app/window_menus.h"

#include "app/main_menus.h"
#include "app/window_layout.h"
#include "editor/documents/documents.h"
#include "editor/documents/sound_systems.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/tool_controls.h"
#include "editor/qt/ui_bindings.h"
#include "files/library_scan.h"
#include "files/record_elements.h"
#include "panels/layer_list.h"
#include "platform/qt/stored_text.h"

#include <QAction>
#include <QCursor>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>

namespace vendrel {

// The layers' and the removal's views are connected from here on, before Build has made a menu.
// LayersChanged can therefore come early, which is why the filling code accepts null menus.
TWindowMenus::TWindowMenus(const TParts& Parts)
    : window_(Parts.Window), ed_(Parts.Editor), docs_(Parts.Documents), actions_(Parts.Actions),
      layout_(Parts.Layout), commands_(Parts.Commands), layersView_(Parts.Editor.Layers.View, *this),
      removalView_(Parts.Editor.Removal.View, *this) {}

void TWindowMenus::Build() {
    buildMenuBar();
    // The band and centre-frequency lists sit in the menu bar, before the logo.
    layout_.BuildMenuCorner();
    // Comes before bindLayerMenus, whose first filling of the layer lists covers the scene menu's
    // list only if that menu is already known.
    buildSceneMenu();
    bindLayerMenus();
}

void TWindowMenus::buildMenuBar() {
    QMenuBar* bar = window_.menuBar();
    std::vector<std::pair<std::string, QMenu*>> named;
    BuildMenus(bar, nullptr, MainMenuTable(ed_, docs_, commands_), actions_, &named);
    // The table gives back its named submenus as pairs of name and menu. A name that matches
    // neither test leaves its field null, and the methods using that field then do nothing.
    for (const auto& [name, menu] : named) {
        if (name == "ReOpenItem") {
            reOpenItem_ = menu;
        } else if (name == "MoveToLayerMenuMain") {
            moveToLayerMain_ = menu;
        }
    }
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        // The title is compared with its mnemonic mark, so "Options" without the ampersand would
        // not match and the menu would get no object name.
        if (menu->title() == QStringLiteral("&Options")) {
            menu->setObjectName(QStringLiteral("OptionsMenu"));
        }
    }
}

void TWindowMenus::buildSceneMenu() {
    popupGlobalMenu_ = new QMenu(&window_);
    popupGlobalMenu_->setObjectName(QStringLiteral("PopupGlobalMenu"));
    std::vector<std::pair<std::string, QMenu*>> named;
    BuildMenus(nullptr, popupGlobalMenu_, SceneMenuTable(ed_, docs_), actions_, &named);
    for (const auto& [name, menu] : named) {
        if (name == "AssignDSPProcessMenuItem") {
            assignMenu_ = menu;
        } else if (name == "MoveToLayerMenuItem") {
            moveToLayerScene_ = menu;
        }
    }
    // Connected only once assignMenu_ is known. The rebuild that follows gives the menu its first
    // items without waiting for a change of the processes.
    assignMenuView_ = TViewConnection<IAssignMenuView>(ed_.Processes.AssignMenuView, *this);
    RebuildAssignMenu();
    placeSoundSystemCommand();
    // The two submenus take their enabled state each time the menu is about to open, so changes
    // made while it is closed need no mirroring here.
    QObject::connect(popupGlobalMenu_, &QMenu::aboutToShow, &window_, [this] {
        if (assignMenu_ != nullptr) {
            assignMenu_->setEnabled(ed_.Processes.AssignDSPProcessAction.Enabled());
        }
        if (moveToLayerScene_ != nullptr) {
            moveToLayerScene_->setEnabled(ed_.Layers.MoveToLayerMenuItem.Enabled());
        }
    });
}

void TWindowMenus::placeSoundSystemCommand() {
    TUIAction& openSystem = docs_.Systems->OpenLibSoundSystemAction;
    QAction* addSystem = actions_.Of(openSystem);
    // The object pages must exist before Build runs, because the button goes straight into the
    // line-array page's commands.
    TPageParts& arrays = layout_.ObjectPages()->Parts(TMainPage::LineArrayTabItem);
    auto* b = new QToolButton(arrays.Commands);
    b->setObjectName(QStringLiteral("InsertSoundSystemB"));
    // setDefaultAction copies the action's own tooltip to the button, so the hint is set after it;
    // in the other order it would be overwritten.
    b->setDefaultAction(addSystem);
    b->setToolTip(QString::fromStdString(openSystem.Hint));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    arrays.AddCommand(b);
}

void TWindowMenus::bindLayerMenus() {
    TLayers& layers = ed_.Layers;
    if (moveToLayerMain_ != nullptr) {
        // The menu is the window's: the mirror stops with it. The item shows the command's state from
        // the start (the layers disabled it before the menu existed) and follows it; a disabled item
        // opens no list.
        const QPointer<QMenu> menu = moveToLayerMain_;
        layers.MoveToLayerMenuMain.OnMirror = [menu, &layers] {
            if (menu) {
                menu->menuAction()->setEnabled(layers.MoveToLayerMenuMain.Enabled());
            }
        };
        layers.MoveToLayerMenuMain.OnMirror();
    }
    // The first filling of the layer lists, now that both menus are known.
    LayersChanged();
}

// The menu items carry a layer's position, not its identity, so they must be refilled whenever
// layers are added, removed or reordered; an old item would name another layer.
void TWindowMenus::LayersChanged() {
    if (TLayerList* list = layout_.LayerList()) {
        list->Refresh();
    }
    FillLayerMenus();
}

// Name is only written: the dialog does not start from its old value, and cancelling leaves it
// empty. An empty text that is accepted still returns true.
bool TWindowMenus::AskLayerName(std::string& Name) {
    // Owned here, unless the window goes while the dialog runs.
    const QPointer<QInputDialog> ask = new QInputDialog(&window_);
    ask->setWindowTitle(QStringLiteral("Change Layer Name"));
    ask->setLabelText(QStringLiteral("New Name:"));
    ask->setInputMode(QInputDialog::TextInput);
    // The field takes no more than the files keep of a layer's name, and shows it as they keep it.
    if (auto* field = ask->findChild<QLineEdit*>()) {
        field->setMaxLength(static_cast<int>(kLayerNameCapacity));
        ShowAsStored(field);
    }
    // exec runs its own event loop, in which the window can be deleted and the dialog with it. The
    // pointer is tested after exec returns, before the text is read; deleting a null pointer at
    // the end does nothing.
    const bool ok = ask->exec() == QDialog::Accepted && ask != nullptr;
    Name = ok ? ask->textValue().toStdString() : std::string();
    delete ask.data();
    return ok;
}

void TWindowMenus::FillLayerMenus() {
    // Named: each item is named after its list, numbered from 1.
    const auto fill = [this](QMenu* menu, bool Named) {
        if (menu == nullptr) {
            return;
        }
        // Clearing deletes the items the menu owns, and their connections go with them, so
        // refilling does not make one click run twice.
        menu->clear();
        const auto& items = ed_.Layers.LayerItems;
        for (size_t i = 0; i < items.size(); ++i) {
            QPixmap swatch(15, 10);
            // fromRgba keeps the alpha held in Color; QColor's constructor from a QRgb would drop
            // it.
            swatch.fill(QColor::fromRgba(items[i].Color));
            QAction* a = menu->addAction(QIcon(swatch), QString::fromStdString(items[i].Text));
            if (Named) {
                // The second layer (i = 1) of a menu named "Layers" is named "Layers2", while its
                // click passes index 1.
                a->setObjectName(menu->objectName() + QString::number(i + 1));
            }
            const int index = static_cast<int>(i);
            new TGatedCommand(a, ed_.Layers.MoveToLayerAction, ed_.Gesture);
            QObject::connect(a, &QAction::triggered, &window_, [this, index] {
                if (ed_.Gesture.Admit(ed_.Layers.MoveToLayerAction)) {
                    ed_.Layers.MoveToLayerActionExecute(index);
                }
            });
        }
    };
    fill(moveToLayerMain_, false);
    fill(moveToLayerScene_, false);
    // The pages' own menus: the cabinets' list.
    if (TObjectPages* pages = layout_.ObjectPages()) {
        for (QMenu* menu : pages->LayerMenus()) {
            fill(menu, true);
        }
    }
}

void TWindowMenus::PopupChangeLayer(TObject* Target) {
    // popup does not wait for a choice, so the target is kept in the field and read at the click.
    // It must not be captured in the lambda: ObjectRemoved could not clear it there.
    changeLayerTarget_ = Target;
    auto* menu = new QMenu(&window_);
    menu->setObjectName(QStringLiteral("PopupChangeLayer"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QMenu* items = menu->addMenu(QStringLiteral("Change to Layer"));
    items->setObjectName(QStringLiteral("ChangeLayerMenuItem"));
    const auto& list = ed_.Layers.LayerItems;
    for (size_t i = 0; i < list.size(); ++i) {
        QPixmap swatch(15, 10);
        swatch.fill(QColor::fromRgba(list[i].Color));
        QAction* a = items->addAction(QIcon(swatch), QString::fromStdString(list[i].Text));
        a->setObjectName(QStringLiteral("ChangeLayersPopUp%1").arg(i + 1));
        const int index = static_cast<int>(i);
        new TGatedCommand(a, ed_.Layers.MoveToLayerAction, ed_.Gesture);
        QObject::connect(a, &QAction::triggered, &window_, [this, index] {
            if (ed_.Gesture.Admit(ed_.Layers.MoveToLayerAction)) {
                // A target removed while the menu was open, or one that is no TQzControl3D,
                // arrives here as null.
                ed_.Layers.ChangeToLayer(dynamic_cast<TQzControl3D*>(changeLayerTarget_), index);
            }
        });
    }
    menu->popup(QCursor::pos());
}

void TWindowMenus::PopupGlobalMenu(TObject* Target) {
    popupGlobalTarget_ = Target;
    // Target is recorded even when no menu opens, which is the case before Build or when the table
    // gave no items.
    if (popupGlobalMenu_ != nullptr && !popupGlobalMenu_->isEmpty()) {
        popupGlobalMenu_->popup(QCursor::pos());
    }
}

void TWindowMenus::PopupModels(const TModelLibrary& Library) {
    auto* menu = new QMenu(&window_);
    menu->setObjectName(QStringLiteral("PopupModels"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    FillModelMenu(menu, Library.PopupModels, [this](int tag) {
        // A model chosen adds cabinets, as "Add Cabinet" does.
        if (ed_.Gesture.Admit(ed_.Kinds.Get<TCabinetKind>()->AddCabinetItem)) {
            ed_.Adding.ModelMenuItemClick(tag);
        }
    });
    // Each model's item is "Add Cabinet" for its model, through the same gate.
    for (QAction* item : menu->findChildren<QAction*>()) {
        if (item->menu() == nullptr && !item->isSeparator()) {
            new TGatedCommand(item, ed_.Kinds.Get<TCabinetKind>()->AddCabinetItem, ed_.Gesture);
        }
    }
    menu->popup(QCursor::pos());
}

void TWindowMenus::ObjectRemoved(TObject* Obj) {
    if (popupGlobalTarget_ == Obj) {
        popupGlobalTarget_ = nullptr;
    }
    // Only the addresses are compared, so Obj is not read here. Without this, a click in a menu
    // still open would use a pointer to a deleted object.
    if (changeLayerTarget_ == Obj) {
        changeLayerTarget_ = nullptr;
    }
}

void TWindowMenus::RebuildAssignMenu() {
    if (assignMenu_ == nullptr) {
        return;
    }
    assignMenu_->clear();
    for (const TProcessMenuItem& item : ed_.Processes.AssignMenuItems()) {
        QAction* a = assignMenu_->addAction(QString::fromStdString(item.Text));
        if (item.Tag == 0) {
            a->setObjectName(QStringLiteral("ProcessPopUp0"));
        }
        // Copied out of the item, because the lambda outlives the loop's list.
        const int32_t tag = item.Tag;
        new TGatedCommand(a, ed_.Processes.AssignDSPProcessAction, ed_.Gesture);
        QObject::connect(a, &QAction::triggered, &window_, [this, tag] {
            if (ed_.Gesture.Admit(ed_.Processes.AssignDSPProcessAction)) {
                ed_.Processes.AssignDSPProcessItem(tag);
            }
        });
    }
}

void TWindowMenus::CreateMRUItems() {
    if (reOpenItem_ == nullptr) {
        return;
    }
    reOpenItem_->clear();
    for (size_t i = 0; i < docs_.MRU.size(); ++i) {
        const std::string& path = docs_.MRU[i];
        // An empty entry is skipped but keeps its number: a list of "a", "", "b" gives the items
        // MRU0 and MRU2.
        if (path.empty()) {
            continue;
        }
        QAction* item = reOpenItem_->addAction(QString::fromStdString(path));
        item->setObjectName(QStringLiteral("MRU%1").arg(i));
        item->setToolTip(QString::fromStdString(path));
        TDocuments& docs = docs_;
        TGesture& gesture = ed_.Gesture;
        new TGatedCommand(item, docs.OpenAction, gesture);
        // The path is captured by value, so the click opens the file the item shows even if the
        // list has changed since.
        QObject::connect(item, &QAction::triggered, &window_, [&docs, &gesture, path] {
            // A recent file opens as "Open Project" does.
            if (gesture.Admit(docs.OpenAction)) {
                docs.ReOpenItemClick(path);
            }
        });
    }
}

} // namespace vendrel
