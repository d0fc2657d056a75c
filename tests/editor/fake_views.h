#pragma once
// The fakes of the views the editor's facets reach their widgets through, one per view interface,
// recording what the facet asked of its widget. Each room's fakes stand in the section of that room;
// a new fake goes at the end of its room's section.

#include <functional>
#include <optional>
#include <vector>

#include "editor/base/editor_view.h"
#include "editor/kinds/line_array_kind.h"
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
