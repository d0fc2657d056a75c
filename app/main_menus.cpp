/*
 * Builds the main menu bar and a single flat menu from tables of rows, so menu content is kept as
 * data and one routine turns it into Qt objects. Small helpers each return the rows for one or two
 * top-level menus; MainMenuTable joins them, while SceneMenuTable lists its own. BuildMenus then
 * walks a table in order, creating menus and submenus at their first mention. A row holds a
 * top-level title, an optional submenu title, a pointer to an action and an optional name, and the
 * null pattern decides what it becomes. Rows point into the editor, document and window command
 * objects, so those must exist before a table is made and outlive it.
 */
#include "app/main_menus.h"

#include "editor/documents/documents.h"
#include "editor/documents/dropped_files.h"
#include "editor/documents/sound_systems.h"
#include "editor/documents/venue_files.h"
#include "editor/editor.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/qt/ui_bindings.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <map>

namespace vendrel {

// Puts the toggle commands into their starting state. It has to run before viewMenu's rows are
// turned into menu entries if those entries are to appear as check items from the start.
TWindowCommands::TWindowCommands() {
    // These three items start checked, so whatever they switch is taken as on at startup.
    for (TUIAction* a : {&LeftToolPanelItem, &SPLBarPanelItem, &ConfigPanelItem}) {
        a->Checkable = true;
        a->AutoCheck = true;
        a->SetChecked(true);
    }
    // Checkable like the three above, but with no SetChecked call here, so it keeps the initial
    // state a TUIAction has by default.
    ShortCutsItem.Checkable = true;
    ShortCutsItem.AutoCheck = true;
}

namespace {

// Row order is display order. A row with a title and three nulls is a separator; the "Open Recent"
// row has a submenu title and a name but no action, so it yields an empty submenu that is later
// found as "ReOpenItem". Docs.Venues, Docs.Drops and Docs.Systems are dereferenced while the list
// is built, so all three must already be set.
std::vector<TMenuItem> fileMenu(TEditor& Ed, TDocuments& Docs, TWindowCommands& Win) {
    return {
        {"&File", nullptr, &Docs.NewAction, "NewAction"},
        {"&File", nullptr, &Docs.OpenAction, "OpenAction"},
        {"&File", nullptr, &Docs.OpenTemplateItem, "OpenTemplateItem"},
        {"&File", "Open Recent", nullptr, "ReOpenItem"},
        {"&File", nullptr, nullptr, nullptr},
        {"&File", nullptr, &Docs.SaveAction, "SaveAction"},
        {"&File", nullptr, &Docs.SaveAsAction, "SaveAsAction"},
        {"&File", nullptr, &Win.SaveReportAction, "SaveReportAction"},
        {"&File", nullptr, nullptr, nullptr},
        {"&File", nullptr, &Ed.Points.ImportOverlayAction, "ImportOverlayAction"},
        {"&File", nullptr, &Ed.Points.SaveOverlayAction, "SaveOverlayAction"},
        {"&File", nullptr, nullptr, nullptr},
        {"&File", nullptr, &Docs.Venues->VenueImportAction, "VenueImportAction"},
        {"&File", nullptr, &Docs.Venues->VenueExportAction, "VenueExportAction"},
        {"&File", nullptr, nullptr, nullptr},
        {"&File", nullptr, &Docs.Drops->ImportToLibAction, "ImportToLibAction"},
        {"&File", nullptr, nullptr, nullptr},
        {"&File", nullptr, &Docs.Systems->OpenFileSoundSystemAction, "OpenFileSoundSystemAction"},
        {"&File", nullptr, &Docs.Systems->SaveSoundSystemAction, "SaveSoundSystemAction"},
        {"&File", nullptr, nullptr, nullptr},
        {"&File", nullptr, &Win.ExitAction, "ExitAction"},
    };
}

// Rows sharing a submenu title land in one submenu even when their actions come from different
// objects: the three "Select Sound Sources" rows draw on the line array kind, the cabinet kind and
// Ed.Locking. Each Ed.Kinds.Get result is dereferenced at once, so the kinds must be registered
// before this is called. The last column is independent of the field's identifier, as with
// CopyAction and "CopyMenuItem".
std::vector<TMenuItem> editMenu(TEditor& Ed) {
    TLocking& k = Ed.Locking;
    return {
        {"&Edit", nullptr, &Ed.Duplication.CopyAction, "CopyMenuItem"},
        {"&Edit", nullptr, &Ed.Duplication.PasteAction, "PasteMenuItem"},
        {"&Edit", nullptr, &Ed.Selection.DuplicateOffsetAction, "DuplicateMenuItem"},
        {"&Edit", nullptr, &Ed.Selection.DuplicateSymXAction, "DuplicateXMenuItem"},
        {"&Edit", nullptr, &Ed.Selection.DuplicateSymYAction, "DuplicateYMenuItem"},
        {"&Edit", nullptr, nullptr, nullptr},
        {"&Edit", nullptr, &Ed.Selection.DeleteAction, "DeleteAction"},
        {"&Edit", nullptr, &Ed.Selection.ApplyOfssetAction, "ApplyOfssetAction"},
        {"&Edit", nullptr, &Ed.PanelSwitching.ListAllZonesAction, "ListAllZonesAction"},
        {"&Edit", nullptr, nullptr, nullptr},
        {"&Edit", nullptr, &k.SelectAllAction, "SelectAllAction"},
        {"&Edit", "Select Sound Sources", &Ed.Kinds.Get<TLineArrayKind>()->SelectLineArrayAction,
         "SelectLineArrayAction"},
        {"&Edit", "Select Sound Sources", &Ed.Kinds.Get<TCabinetKind>()->SelectSingleCabsAction,
         "SelectSingleCabsAction"},
        {"&Edit", "Select Sound Sources", &k.SelectAllCabsAction, "SelectAllCabsAction"},
        {"&Edit", "Select Venue Objects", &Ed.Kinds.Get<TZoneKind>()->SelectZonesAction, "SelectZonesAction"},
        {"&Edit", "Select Venue Objects", &Ed.Kinds.Get<TOrnamentKind>()->SelectOrnasAction,
         "SelectOrnasAction"},
        {"&Edit", "Select Venue Objects", &k.SelectVenueAction, "SelectVenueAction"},
        {"&Edit", nullptr, &k.SelectAllHiddenAction, "SelectAllHiddenAction"},
        {"&Edit", nullptr, &k.SelectAllLockedAction, "SelectAllLockedAction"},
        {"&Edit", nullptr, &k.SelectCurrentLayerAction, "SelectCurrentLayerAction"},
        {"&Edit", nullptr, nullptr, nullptr},
        {"&Edit", nullptr, &k.LockSelAction, "LockSelAction"},
        {"&Edit", nullptr, &k.UnlockSelAction, "UnlockSelAction"},
        {"&Edit", nullptr, &k.UnlockAllAction, "UnlockAllAction"},
        {"&Edit", nullptr, &Ed.Kinds.Get<TZoneKind>()->LockAllZonesAction, "LockAllZonesAction"},
    };
}

// Mixes actions owned by the object kinds, the sound systems and the DSP processes, so it needs
// both the registered kinds and a non-null Docs.Systems. Only the order of the rows here groups
// them on screen.
std::vector<TMenuItem> projectMenu(TEditor& Ed, TDocuments& Docs) {
    return {
        {"&Project", nullptr, &Ed.Kinds.Get<TCabinetKind>()->AddCabinetItem, "AddCabinetItem"},
        {"&Project", nullptr, &Ed.Kinds.Get<TLineArrayKind>()->AddLineArrayAction, "AddLineArrayAction"},
        {"&Project", nullptr, &Ed.Kinds.Get<TLineArrayKind>()->ArrayAutoSplayAction, "ArrayAutoSplayAction"},
        {"&Project", nullptr, &Ed.Kinds.Get<TClusterKind>()->MenuItemCluster, "MenuItemCluster"},
        {"&Project", nullptr, &Ed.Kinds.Get<TClusterKind>()->ExplodeClusterAction, "ExplodeClusterAction"},
        {"&Project", nullptr, &Ed.Kinds.Get<TBeamSteeringKind>()->AddBeamSteeringAction,
         "AddBeamSteeringAction"},
        {"&Project", nullptr, &Docs.Systems->OpenLibSoundSystemAction, "OpenLibSoundSystemAction"},
        {"&Project", nullptr, &Ed.Kinds.Get<TZoneKind>()->AddSurfaceButton, "AddSurfaceItem"},
        {"&Project", nullptr, &Ed.Kinds.Get<TZoneKind>()->AddTrapeziumButton, "AddTrapeziumItem"},
        {"&Project", nullptr, &Ed.Kinds.Get<TZoneKind>()->DrawSurfaceAction, "DrawSurfaceItem"},
        {"&Project", nullptr, nullptr, nullptr},
        {"&Project", nullptr, &Ed.Processes.NewDSPProcessAction, "NewDSPProcessAction"},
        {"&Project", nullptr, &Ed.Processes.CreateAndAssigNewDSPProcessAction,
         "CreateAndAssigNewDSPProcessAction"},
        {"&Project", nullptr, &Ed.Processes.ShowExtDSPItem, "ShowExtDSPItem"},
        {"&Project", nullptr, nullptr, nullptr},
        {"&Project", nullptr, &Ed.Selection.OnCabinetsAction, "OnCabinetsAction"},
        {"&Project", nullptr, &Ed.Selection.OffCabinetsAction, "OffCabinetsAction"},
    };
}

// The "Change Selection to Layer" row has no action, so it only reserves an empty submenu under
// the name "MoveToLayerMenuMain". The last row reuses the action already listed in editMenu and
// passes no name for this second use.
std::vector<TMenuItem> layersMenu(TEditor& Ed) {
    TLocking& k = Ed.Locking;
    TLayers& l = Ed.Layers;
    return {
        {"&Layers", nullptr, &l.NewLayerAction, "NewLayerAction"},
        {"&Layers", nullptr, &l.CreateAndAssignLayerAction, "CreateAndAssignLayerAction"},
        {"&Layers", "Change Selection to Layer", nullptr, "MoveToLayerMenuMain"},
        {"&Layers", nullptr, &l.MainMenuChangeLayerName, "MainMenuChangeLayerName"},
        {"&Layers", nullptr, &l.DeleteLayerAction, "DeleteLayerAction"},
        {"&Layers", nullptr, &k.SelectCurrentLayerAction, nullptr},
    };
}

// Holds the panel switches whose checked state the TWindowCommands constructor sets. A submenu
// sits where its first row appears: "Camera Target" comes right after ZoomToObjectB, and "Show
// Panel" right after ConfigPanelItem.
std::vector<TMenuItem> viewMenu(TEditor& Ed, TWindowCommands& Win) {
    TViewsCameras& v = Ed.Views;
    TGridAxes& g = Ed.Grid;
    return {
        {"&View", nullptr, &v.ThreeDviewAction, "ThreeDviewAction"},
        {"&View", nullptr, &v.SideViewAction, "SideViewAction"},
        {"&View", nullptr, &v.TopViewAction, "TopViewAction"},
        {"&View", nullptr, &v.FrontViewAction, "FrontViewAction"},
        {"&View", nullptr, nullptr, nullptr},
        {"&View", nullptr, &v.ZoomItemIn, "ZoomItemIn"},
        {"&View", nullptr, &v.ZoomItemOut, "ZoomItemOut"},
        {"&View", nullptr, &v.ZoomToObjectB, "ZoomToObjectB"},
        {"&View", "Camera Target", &v.ResetCenterItem, "ResetCenterItem"},
        {"&View", "Camera Target", &v.CenterSelItem, "CenterSelItem"},
        {"&View", nullptr, nullptr, nullptr},
        {"&View", nullptr, &g.ShowThrowItem, "ShowThrowItem"},
        {"&View", nullptr, &g.ShowCoverageItem, "ShowCoverageItem"},
        {"&View", nullptr, &g.ShowFloorItem, "ShowFloorItem"},
        {"&View", nullptr, &g.ShowZoneEdgesItem, "ShowZoneEdgesItem"},
        {"&View", nullptr, &g.ShowAxisNumbersItem, "ShowAxisNumbersItem"},
        {"&View", nullptr, nullptr, nullptr},
        {"&View", nullptr, &Win.LeftToolPanelItem, "LeftToolPanelItem"},
        {"&View", nullptr, &Win.SPLBarPanelItem, "SPLBarPanelItem"},
        {"&View", nullptr, &Win.ConfigPanelItem, "ConfigPanelItem"},
        {"&View", "Show Panel", &Win.ShowVenuePage, "ShowVenuePage"},
        {"&View", "Show Panel", &Win.ShowArraysPage, "ShowArraysPage"},
        {"&View", "Show Panel", &Win.ShowCabinetsPage, "ShowCabinetsPage"},
        {"&View", "Show Panel", &Win.ShowResponsePage, "ShowResponsePage"},
        {"&View", nullptr, &Win.ShortCutsItem, "ShortCutsItem"},
        {"&View", nullptr, &Ed.Mechanical.ShowMechanicalItem, "ShowMechanicalItem"},
    };
}

// Produces two top-level menus from one table. It is built in steps rather than as one list
// because two of its submenus take their rows from lists obtained at run time.
std::vector<TMenuItem> optionsAndHelpMenus(TEditor& Ed, TWindowCommands& Win) {
    TRenderControl& r = Ed.Render;
    TColorMapping& c = Ed.Colors;
    std::vector<TMenuItem> t = {
        {"&Options", nullptr, &Win.PreferMenuItem, "PreferMenuItem"},
        {"&Options", nullptr, &Win.ProjectInfoItem, "ProjectInfoItem"},
        {"&Options", nullptr, &Win.EnvironmentItem, "EnvironmentItem"},
        {"&Options", nullptr, &r.RenderConfigItem, "RenderConfigItem"},
        {"&Options", nullptr, &Win.LibraryReportItem, "LibraryReportItem"},
        {"&Options", nullptr, nullptr, nullptr},
        {"&Options", nullptr, &r.ContinuousRenderItem, "ContinuousRenderItem"},
    };
    // One row per item, all with the same submenu title, so they gather under "Render Resolution".
    // An empty list would leave no row naming that submenu, and it would then not be created.
    for (TUIAction* item : r.RenderQualityItems()) {
        t.push_back({"&Options", "Render Resolution", item, nullptr});
    }
    // Appended after the loop because position in the vector is position in the menu: these
    // entries must follow the resolution submenu.
    t.push_back({"&Options", nullptr, &r.AirAbsoptionItem, "AirAbsoptionItem"});
    t.push_back({"&Options", nullptr, &r.UseListeningPlaneFoRaysMenuItem, "UseListeningPlaneFoRaysMenuItem"});
    t.push_back({"&Options", nullptr, &Ed.Moving.MagneticMenuItem, "MagneticMenuItem"});
    t.push_back({"&Options", nullptr, nullptr, nullptr});
    // Same pattern as the resolution items. The clear action added afterwards has no submenu
    // title, so it sits directly in Options, below the "Mapping Colors" submenu.
    for (TUIAction* item : c.PaletteItems()) {
        t.push_back({"&Options", "Mapping Colors", item, nullptr});
    }
    t.push_back({"&Options", nullptr, &c.ClearMappingColorsAction, "ClearMappingColorsAction"});
    // The first row with a new title starts a new top-level menu, so Help becomes the last one on
    // the bar.
    t.push_back({"&Help", nullptr, &Win.DumpLogMenuItem, "DumpLogMenuItem"});
    t.push_back({"&Help", nullptr, &Win.AboutItem, "AboutItem"});
    return t;
}

} // namespace

// Joins the partial tables into the one BuildMenus expects for a menu bar. The top-level menus
// appear in the order their titles first occur: File, Edit, Project, Layers, View, Options, Help.
std::vector<TMenuItem> MainMenuTable(TEditor& Ed, TDocuments& Docs, TWindowCommands& Win) {
    std::vector<TMenuItem> t;
    // The braced list keeps the temporary vectors alive for the whole loop. Rows are copied into
    // the result, but the action pointers inside them still refer to the original objects.
    for (const std::vector<TMenuItem>& menu :
         {fileMenu(Ed, Docs, Win), editMenu(Ed), projectMenu(Ed, Docs), layersMenu(Ed), viewMenu(Ed, Win),
          optionsAndHelpMenus(Ed, Win)}) {
        t.insert(t.end(), menu.begin(), menu.end());
    }
    return t;
}

// Rows for a menu without top-level titles, meant for BuildMenus with its Single argument set.
// Many rows share their action object with the main menu, so a change to such an action concerns
// both places; others, such as AddCabinetAction beside the Project menu's AddCabinetItem, are
// separate objects. Two rows without an action reserve named empty submenus, "MoveToLayerMenuItem"
// and "AssignDSPProcessMenuItem".
std::vector<TMenuItem> SceneMenuTable(TEditor& Ed, TDocuments& Docs) {
    return {
        {"", nullptr, &Ed.Kinds.Get<TCabinetKind>()->AddCabinetAction, nullptr},
        {"", nullptr, &Ed.Kinds.Get<TLineArrayKind>()->AddLineArrayAction, nullptr},
        {"", nullptr, &Ed.Kinds.Get<TClusterKind>()->NewClusterAction, nullptr},
        {"", nullptr, &Docs.Systems->OpenLibSoundSystemAction, nullptr},
        {"", nullptr, &Ed.Kinds.Get<TZoneKind>()->AddZoneAction, "AddZoneMenuItem"},
        {"", nullptr, nullptr, nullptr},
        {"", nullptr, &Ed.Kinds.Get<TLineArrayKind>()->AutoSplashMenuItem, "AutoSplashMenuItem"},
        {"", nullptr, &Ed.Kinds.Get<TClusterKind>()->ExplodeClusterAction, nullptr},
        {"", nullptr, nullptr, nullptr},
        {"", nullptr, &Ed.Duplication.CopyAction, nullptr},
        {"", nullptr, &Ed.Duplication.PasteAction, nullptr},
        {"", nullptr, &Ed.Selection.DuplicateOffsetAction, "DupOffsetMenuItem"},
        {"", nullptr, &Ed.Selection.DuplicateSymXAction, "DupSymmetryXMenuItem"},
        {"", nullptr, &Ed.Selection.DuplicateSymYAction, "DupSymmetryZMenuItem"},
        {"", nullptr, &Ed.Selection.DeleteAction, nullptr},
        {"", nullptr, &Ed.Selection.ApplyOfssetAction, nullptr},
        {"", nullptr, &Ed.PanelSwitching.ListAllZonesAction, nullptr},
        {"", nullptr, nullptr, nullptr},
        {"", nullptr, &Ed.Locking.SelectAllAction, nullptr},
        {"", nullptr, &Ed.Locking.SelectAllHiddenAction, nullptr},
        {"", nullptr, &Ed.Locking.SelectAllLockedAction, nullptr},
        {"", nullptr, &Ed.Locking.SelectCurrentLayerAction, nullptr},
        {"", "Change selection to Layer", nullptr, "MoveToLayerMenuItem"},
        {"", nullptr, nullptr, nullptr},
        {"", nullptr, &Ed.Processes.NewDSPProcessAction, "NewDSPProcessMenuItem"},
        {"", "Assign DSP Process", nullptr, "AssignDSPProcessMenuItem"},
        {"", nullptr, &Ed.Processes.CreateAndAssigNewDSPProcessAction, "CreateAndAssignNewProcessMenuItem"},
        {"", "Array Processing : Create DSP Process", &Ed.Processes.ArrayPerCabinetItem, nullptr},
        {"", "Array Processing : Create DSP Process", &Ed.Processes.ArrayGroup2Item, nullptr},
        {"", "Array Processing : Create DSP Process", &Ed.Processes.ArrayGroup3Item, nullptr},
        {"", "Array Processing : Create DSP Process", &Ed.Processes.ArrayGroup4Item, nullptr},
    };
}

// With Single null, menus are created on Bar, which must then be valid; with Single given,
// everything goes into that menu and Bar is not touched. Named may be null; otherwise placeholder
// submenus are appended to it without clearing earlier entries. The QMenu pointers stored there
// belong to their parent menu and are valid only as long as it lives.
void BuildMenus(QMenuBar* Bar, QMenu* Single, const std::vector<TMenuItem>& Table, TActionTable& Actions,
                std::vector<std::pair<std::string, QMenu*>>* Named) {
    // Both maps live for one call, so a second call on the same bar adds a fresh set of menus
    // instead of extending the existing ones.
    std::map<std::string, QMenu*> menus;
    std::map<std::string, QMenu*> submenus;
    for (const TMenuItem& item : Table) {
        QMenu* menu = Single;
        if (menu == nullptr) {
            // Indexing inserts a null pointer for an unseen title, and the reference lets the new
            // menu be stored straight into the map. The first "&File" row therefore creates the
            // menu and the later ones reuse it.
            QMenu*& m = menus[item.Menu];
            if (m == nullptr) {
                m = Bar->addMenu(QString::fromUtf8(item.Menu));
            }
            menu = m;
        }
        if (item.SubMenu != nullptr) {
            // The key joins both titles, for example "&Edit/Select Venue Objects", so equal
            // submenu titles under different top-level menus stay apart.
            QMenu*& sub = submenus[std::string(item.Menu) + "/" + item.SubMenu];
            if (sub == nullptr) {
                sub = menu->addMenu(QString::fromUtf8(item.SubMenu));
                // Tested only when the submenu is created, so a placeholder row must be the first
                // to mention its submenu for the name to take effect. In a row that has an action,
                // the name belongs to that action instead.
                if (item.Action == nullptr && item.Name != nullptr) {
                    sub->setObjectName(QString::fromLatin1(item.Name));
                    if (Named != nullptr) {
                        Named->push_back({item.Name, sub});
                    }
                }
            }
            // From here on, the row's action goes into the submenu rather than its parent.
            menu = sub;
        }
        if (item.Action != nullptr) {
            // The action table supplies the Qt action for the row's TUIAction, and the row's name
            // is passed along even when null.
            menu->addAction(Actions.Of(*item.Action, item.Name));
        } else if (item.SubMenu == nullptr) {
            // Reached only with neither action nor submenu title, so separators can be placed in
            // top-level menus or in Single, but not inside a submenu. A placeholder row matches
            // neither branch and adds nothing more.
            menu->addSeparator();
        }
    }
}

} // namespace vendrel
