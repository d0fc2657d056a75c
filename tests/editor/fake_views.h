#pragma once
// The fakes of the views the editor's facets reach their widgets through, one per view interface,
// recording what the facet asked of its widget. Each room's fakes stand in the section of that room;
// a new fake goes at the end of its room's section.

#include <functional>
#include <optional>
#include <vector>

#include "editor/base/editor_view.h"
#include "editor/kinds/zone_picture_flow.h"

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

// ---- preferences ----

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

} // namespace vendrel::testing
