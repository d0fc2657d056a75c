#pragma once
// The user's settings file Pref.ini as the program uses it: read at start into a settings value and
// applied to the editor, the project, the documents, the preferences and the window's own commands;
// collected again when the window closes and written back. No widget is touched here: what only the
// window's widgets show (its size, the page, the developer tab, the recent-files menu, the response
// chart) is asked of the window through ISettingsWindow, so the whole reading runs without a window.

#include "app/settings.h"

#include <cstdint>
#include <string>

namespace vendrel {

class TDeveloperTools;
class TDocuments;
class TEditor;
class TMemIniFile;
class TPhysicalSpace;
class TPreferences;
struct TWindowCommands;

// What applying the settings asks of the window's widgets.
class ISettingsWindow {
public:
    virtual ~ISettingsWindow() = default;
    // The number of pages of the main tab control (the stored page is limited to them).
    virtual int32_t TabCount() const = 0;
    // The window maximised or at the stored size, and the stored page shown where it is visible.
    virtual void ShowWindowState(const TAppSettings& Settings) = 0;
    virtual void ShowDeveloperTab(bool Shown) = 0;
    // The recent-files menu from the documents' list.
    virtual void ShowRecentFiles() = 0;
    // The response chart drawn again (its smoothing changed).
    virtual void RefreshResponseChart() = 0;
};

class TWindowSettings {
public:
    // What the settings are applied to and collected from; none of it is owned, all of it outlives
    // this object. Values: the settings as read (those no control shows are kept there).
    struct TTargets {
        TAppSettings& Values;
        TEditor& Editor;
        TPhysicalSpace& Space;
        TDocuments& Documents;
        TPreferences& Preferences;
        TDeveloperTools& DeveloperTools;
        TWindowCommands& Commands;
        ISettingsWindow& Window;
    };
    explicit TWindowSettings(TTargets Targets);

    // The file of a first start: fixed defaults and the values the window and project have now.
    void CreateFile(TMemIniFile& Ini, int32_t WindowState, const std::string& ProjectFolder,
                    const std::string& Language);
    // Reads the file into Values (every value limited to its range) and applies them.
    void Read(TMemIniFile& Ini, const std::string& ProjectFolder, const std::string& Language);
    // The values the window closes with, taken from the editor, the project and the preferences, written
    // back into the file with the folder last used. WindowState: 0 normal, 1 minimised, 2 maximised.
    void Write(TMemIniFile& Ini, int32_t WindowState);

private:
    // The steps of applying Values, in this order.
    void applyWindow();
    void applyRendering();
    void applyViewItems();
    void applyVenueAndFrequencies();
    void applyPreferences();
    // The values the closing writes, taken from where they are shown.
    void collectShown(int32_t WindowState);
    void collectPreferences();

    TTargets t_;
};

} // namespace vendrel
