#pragma once
// The fakes of the views the editor's facets reach their widgets through, one per view interface,
// recording what the facet asked of its widget. Each room's fakes stand in the section of that room;
// a new fake goes at the end of its room's section.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/base/editor_view.h"
#include "editor/documents/documents.h"
#include "editor/documents/dropped_files.h"
#include "editor/documents/sound_systems.h"
#include "editor/preferences/preferences.h"

namespace vendrel::testing {

// ---- base: the window as a whole ----

struct RecordingView : IEditorView {
    void ViewCursorChanged(TCursor Cursor) override { cursors.push_back(Cursor); }
    void PopupGlobalMenu(TObject* Target) override {
        ++popups;
        popupTarget = Target;
    }
    std::vector<TCursor> cursors;
    int popups = 0;
    TObject* popupTarget = nullptr; // what the last scene menu acts on
};

// ---- views ----

// ---- objects ----

// ---- mechanics ----

// ---- dsp ----

// ---- prediction ----

// ---- library ----

// ---- documents ----

struct FakeDocumentsView : IDocumentsView {
    void DrawCaption() override { ++captions; }
    void SetStatusText(const std::string& Text) override { statusTexts.push_back(Text); }
    void CreateMRUItems() override { ++menus; }
    void CloseSecondaryWindows() override { ++secondaryClosed; }
    std::optional<TSystemInfo> AskSystemInfo(const TSystemInfo& Initial) override {
        return askSystemInfo ? askSystemInfo(Initial) : std::nullopt;
    }
    int captions = 0;
    std::vector<std::string> statusTexts;
    int menus = 0; // the recent-files menu rebuilt
    int secondaryClosed = 0;
    // The sound-system input dialog's answer; unset: cancelled.
    std::function<std::optional<TSystemInfo>(const TSystemInfo&)> askSystemInfo;
};

struct FakeDropsView : IDropsView {
    void ImportFilesToLibrary(const std::vector<std::string>& Files) override { imported.push_back(Files); }
    void ClosePreferences() override { ++preferencesClosed; }
    std::vector<std::vector<std::string>> imported;
    int preferencesClosed = 0;
};

// ---- preferences ----

struct FakePreferencesView : IPreferencesView {
    std::optional<TAlphaColor> PickColor(TAlphaColor Current) override {
        offeredColors.push_back(Current);
        return pickedColor;
    }
    void UpdateSystemUnits() override {
        if (onUnits) {
            onUnits();
        }
    }
    void RedrawOverlays() override { ++overlaysRedrawn; }
    void CheckForUpdates() override { ++updateChecks; }
    void LibraryChanged() override { ++libraryChanged; }
    std::vector<TAlphaColor> offeredColors;
    std::optional<TAlphaColor> pickedColor; // none: the picker was cancelled
    std::function<void()> onUnits;          // the window's unit switch
    int overlaysRedrawn = 0;
    int updateChecks = 0;
    int libraryChanged = 0;
};

// ---- input ----

// ---- kinds ----

} // namespace vendrel::testing
