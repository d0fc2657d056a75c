#pragma once
// The fakes of the views the editor's facets reach their widgets through, one per view interface,
// recording what the facet asked of its widget. Each room's fakes stand in the section of that room;
// a new fake goes at the end of its room's section.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/base/view_connection.h"
#include "editor/documents/documents.h"
#include "editor/documents/dropped_files.h"
#include "editor/documents/sound_systems.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/zone_picture_flow.h"
#include "editor/library/library_picker.h"
#include "editor/library/library_updates.h"
#include "editor/mechanics/mechanical_dialog.h"
#include "editor/objects/layers.h"
#include "editor/objects/object_mouse.h"
#include "editor/objects/removal.h"
#include "editor/prediction/level_distribution.h"
#include "editor/prediction/measure_responses.h"
#include "editor/preferences/preferences.h"
#include "editor/views/view_cursor.h"

namespace vendrel::testing {

// ---- base: the window as a whole ----

// Also the scene menu (objects/object_mouse.h), which the fixture connects.
struct RecordingView : IScenePopupView {
    void PopupGlobalMenu(TObject* Target) override {
        ++popups;
        popupTarget = Target;
    }
    int popups = 0;
    TObject* popupTarget = nullptr; // what the last scene menu acts on
};

// ---- views ----

// The 3D view's widget: the cursors it was asked to show.
struct RecordingViewportView : IViewportView {
    void ViewCursorChanged(TCursor Cursor) override { cursors.push_back(Cursor); }
    std::vector<TCursor> cursors;
};

// ---- objects ----

struct RecordingLayersView : ILayersView {
    void LayersChanged() override { ++changes; }
    bool AskLayerName(std::string& Name) override { return ask ? ask(Name) : false; }
    void PopupChangeLayer(TObject* Target) override { changeLayerTargets.push_back(Target); }
    int changes = 0;
    std::function<bool(std::string&)> ask; // the user's answer; none: cancelled
    std::vector<TObject*> changeLayerTargets;
};

struct RecordingRemovalView : IRemovalView {
    void ObjectRemoved(TObject* Obj) override { removed.push_back(Obj); }
    std::vector<TObject*> removed;
};

// ---- mechanics ----

// The mechanical data dialog's window: records the arrays it was opened on and runs step at each
// building step (which may throw).
struct FakeMechanicalView : IMechanicalView {
    explicit FakeMechanicalView(TMechanicalDialog& Dialog) : connection(Dialog.Window, *this) {}
    void ShowModal(TCabArray& Array) override { opened.push_back(&Array); }
    void Step(int32_t S) override {
        if (step) {
            step(S);
        }
    }
    std::vector<TCabArray*> opened;
    std::function<void(int32_t)> step;
    TViewConnection<IMechanicalView> connection;
};

// ---- dsp ----

// ---- prediction ----

// The distribution's panel: counts the rebuilt distributions.
struct FakeDistributionView : IDistributionView {
    explicit FakeDistributionView(TDistributionChart& Chart) : connection(Chart.View, *this) {}
    void Changed() override { ++changes; }
    int changes = 0;
    TViewConnection<IDistributionView> connection;
};

// The points' markers: records the points whose colour changed.
struct FakeMicMarkers : IMicMarkers {
    explicit FakeMicMarkers(TMeasureResponses& Responses) : connection(Responses.Markers, *this) {}
    void ColorChanged(TMicPoint& Mic) override { coloured.push_back(&Mic); }
    std::vector<TMicPoint*> coloured;
    TViewConnection<IMicMarkers> connection;
};

// ---- library ----

// The picker's window: counts what it is asked, answers the modal picker with modal (false without
// one) and draws every ornament as picture.
struct FakePickerView : IPickerView {
    explicit FakePickerView(TLibraryPicker& Picker) : connection(Picker.View, *this) {}
    void ShowWindow() override { ++shown; }
    bool ShowModal() override { return modal ? modal() : false; }
    void BringToFront() override { ++broughtToFront; }
    std::optional<TBitmap> RenderOrnamentPicture(const TModel3D&, TMaterialSource*, float, float,
                                                 float) override {
        return picture;
    }
    std::function<bool()> modal;
    std::optional<TBitmap> picture;
    int shown = 0;
    int broughtToFront = 0;
    TViewConnection<IPickerView> connection;
};

// The window's side of the updates: each call runs what the test set for it (nothing, or not busy,
// when unset); the installer starts as without a window.
struct FakeUpdatesView : IUpdatesView {
    explicit FakeUpdatesView(TLibraryUpdates& Updates) : connection(Updates.View, *this) {}
    bool LibraryBusy() override { return libraryBusy ? libraryBusy() : false; }
    void ImportFiles(const std::vector<std::filesystem::path>& Files) override {
        if (importFiles) {
            importFiles(Files);
        }
    }
    void ShowInstallerProgress(uint64_t Bytes, uint64_t Total) override {
        if (showInstallerProgress) {
            showInstallerProgress(Bytes, Total);
        }
    }
    void HideInstallerProgress() override {
        if (hideInstallerProgress) {
            hideInstallerProgress();
        }
    }
    void EndProgram() override {
        if (endProgram) {
            endProgram();
        }
    }
    std::function<bool()> libraryBusy;
    std::function<void(const std::vector<std::filesystem::path>&)> importFiles;
    std::function<void(uint64_t, uint64_t)> showInstallerProgress;
    std::function<void()> hideInstallerProgress;
    std::function<void()> endProgram;
    TViewConnection<IUpdatesView> connection;
};

// ---- documents ----

struct FakeDocumentsView : IDocumentsView {
    void DrawCaption() override { ++captions; }
    void SetStatusText(const std::string& Text) override { statusTexts.push_back(Text); }
    void CreateMRUItems() override { ++menus; }
    void CloseSecondaryWindows() override { ++secondaryClosed; }
    void TakeTypedField() override {
        if (takeTyped) {
            takeTyped();
        }
    }
    std::optional<TSystemInfo> AskSystemInfo(const TSystemInfo& Initial) override {
        return askSystemInfo ? askSystemInfo(Initial) : std::nullopt;
    }
    // What the field being typed into commits when it is asked to take its text (unset: nothing).
    std::function<void()> takeTyped;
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
    void CheckForUpdates() override { ++updateChecks; }
    void LibraryChanged() override { ++libraryChanged; }
    std::vector<TAlphaColor> offeredColors;
    std::optional<TAlphaColor> pickedColor; // none: the picker was cancelled
    std::function<void()> onUnits;          // the window's unit switch
    int updateChecks = 0;
    int libraryChanged = 0;
};

// ---- input ----

// ---- kinds ----

// The zones' picture flow's dialogs, answered by the test's functions (unset: as no window).
struct FakePictureFlowView : IPictureFlowView {
    std::optional<TAlphaColor> PickColor(TAlphaColor Current) override {
        return color ? color(Current) : std::nullopt;
    }
    bool RunReferenceDialog(TPictureReference& Reference) override {
        return reference && reference(Reference);
    }
    std::function<std::optional<TAlphaColor>(TAlphaColor)> color;
    std::function<bool(TPictureReference&)> reference;
};

// The line arrays' dialogs, answered by the test's functions (unset: nothing shown, the wizard
// cancelled).
struct FakeLineArrayView : ILineArrayView {
    void ShowMechanicalData(TCabArray& Array) override {
        if (mechanical) {
            mechanical(Array);
        }
    }
    bool RunWizard(TCabArray& Array) override { return wizard && wizard(Array); }
    std::function<void(TCabArray&)> mechanical;
    std::function<bool(TCabArray&)> wizard;
};

} // namespace vendrel::testing
