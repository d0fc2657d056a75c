#pragma once
// Every command of the main window's menus, as one table: each menu item is a command of the editor,
// the documents or the window (TUIAction), shown by one QAction (TActionTable) that every menu and
// button shares. The window builds its menu bar and its scene menu from the table (TWindowMenus). The
// plain letter keys are the rows of the editor's key table (PlainKeyTable in editor/key_table.h),
// each with its command, so that a letter does what that command's menu item does.

#include "editor/base/ui_values.h"

#include <string>
#include <vector>

class QMenu;
class QMenuBar;

namespace vendrel {

class TEditor;
class TDocuments;
class TActionTable;

// The window's own commands. What shows parts of the window or tells about the program goes on beside
// a gesture; the report and the dialogs that change the project wait for copies being placed; Exit
// takes a paste back first, as Esc does.
struct TWindowCommands {
    TWindowCommands();
    TUIAction SaveReportAction{"Save Report"};
    TUIAction ExitAction{"Exit", {}, TDuringGesture::EndsIt};
    TUIAction LeftToolPanelItem{"View Tools", {}, TDuringGesture::GoesOn};
    TUIAction SPLBarPanelItem{"Level Colour Bar", {}, TDuringGesture::GoesOn};
    TUIAction ConfigPanelItem{"Configuration Panel", {}, TDuringGesture::GoesOn};
    TUIAction ShortCutsItem{"Show Short Cuts", {}, TDuringGesture::GoesOn};
    TUIAction DumpLogMenuItem{"Show DumpLog", {}, TDuringGesture::GoesOn};
    TUIAction AboutItem{"About", {}, TDuringGesture::GoesOn};
    // The preferences dialog on its tabs.
    TUIAction PreferMenuItem{"Preferences"};
    TUIAction ProjectInfoItem{"Project Info"};
    TUIAction EnvironmentItem{"Environment Data"};
    TUIAction LibraryReportItem{"Manage Library"};
    // "Show Panel": the pages of the main tab control.
    TUIAction ShowVenuePage{"Venue and Zones", {}, TDuringGesture::GoesOn};
    TUIAction ShowArraysPage{"Line Arrays", {}, TDuringGesture::GoesOn};
    TUIAction ShowCabinetsPage{"Cabinets", {}, TDuringGesture::GoesOn};
    TUIAction ShowResponsePage{"Frequency Response", {}, TDuringGesture::GoesOn};
};

// One row of the table: the menu ("&File") and submenu it stands in, its command (null: a separator,
// or with a submenu and a name, an empty submenu the window fills itself) and the QAction's name.
struct TMenuItem {
    const char* Menu;
    const char* SubMenu;
    TUIAction* Action;
    const char* Name;
};

std::vector<TMenuItem> MainMenuTable(TEditor& Editor, TDocuments& Documents, TWindowCommands& Window);
// The scene's context menu.
std::vector<TMenuItem> SceneMenuTable(TEditor& Editor, TDocuments& Documents);

// Builds the menus of the table into the menu bar (or one menu); returns the submenus by name.
void BuildMenus(QMenuBar* Bar, QMenu* Single, const std::vector<TMenuItem>& Table, TActionTable& Actions,
                std::vector<std::pair<std::string, QMenu*>>* Named = nullptr);

} // namespace vendrel
