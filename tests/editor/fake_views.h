#pragma once
// The fakes of the views the editor's facets reach their widgets through, one per view interface,
// recording what the facet asked of its widget. Each room's fakes stand in the section of that room;
// a new fake goes at the end of its room's section.

#include <functional>
#include <string>
#include <vector>

#include "editor/base/editor_view.h"
#include "editor/objects/layers.h"
#include "editor/objects/removal.h"
#include "editor/views/view_cursor.h"

namespace vendrel::testing {

// ---- base: the window as a whole ----

struct RecordingView : IEditorView {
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

// ---- dsp ----

// ---- prediction ----

// ---- library ----

// ---- documents ----

// ---- preferences ----

// ---- input ----

// ---- kinds ----

} // namespace vendrel::testing
