#pragma once
// A medium, a project and the editor on them, set up as the main window sets them up, with recording
// views (fake_views.h) and message boxes a test controls.

#include <memory>
#include <vector>

#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/editor.h"
#include "fake_views.h"
#include "platform/core/dispatcher.h"
#include "platform/core/message_box.h"

namespace vendrel::testing {

struct EditorFixture {
    // The venue the settings give a first start: 300 x 50 x 150 m, 3D view current, view 1000 x 700.
    explicit EditorFixture(int length = 300, int height = 50, int width = 150) {
        project = std::make_unique<TAcousticProject>(&medium, &ui);
        editor = std::make_unique<TEditor>(*project, medium);
        scenePopup = TViewConnection<IScenePopupView>(editor->ObjectMouse.Popup, view);
        viewportConnection = TViewConnection<IViewportView>(editor->Cursor.View, viewportView);
        editor->Initialize();
        editor->Views.Viewport3D1Resized(1000, 700);
        editor->Grid.UpdateGridSpacing();
        editor->Grid.RecalculateVenueLength(length);
        editor->Grid.RecalculateVenueHeight(height);
        editor->Grid.RecalculateVenueWidth(width);
    }
    ~EditorFixture() {
        editor.reset();
        project.reset();
    }
    EditorFixture(const EditorFixture&) = delete;
    EditorFixture& operator=(const EditorFixture&) = delete;

    TEditorState& state() { return editor->State; }
    TEditorScene& scene() { return editor->Scene; }
    TViewsCameras& views() { return editor->Views; }
    TGridAxes& grid() { return editor->Grid; }
    TViewport3D& viewport() { return *editor->Scene.Viewport3D1; }
    // The selection count of a kind, by its class name ("TCabinet").
    int32_t& selected(const char* Kind) { return editor->Kinds.Find(Kind)->State.NSelected; }

    // A machine of 16 GB with half of it free, whatever machine runs the test.
    static bool HalfFreeMemory(double& installed, double& available, double& used) {
        installed = 16384.0;
        available = 8192.0;
        used = installed - available;
        return true;
    }

    RecordingMessageBox boxes;
    // The services the editor reaches, installed before the project exists and put back after it is gone.
    TScopedMessageBoxService boxService{&boxes};
    TScopedMemoryFiguresSource memoryFigures{HalfFreeMemory};
    ManualDispatcher ui;
    RecordingView view;
    RecordingViewportView viewportView; // the 3D view's widget
    TViewConnection<IViewportView> viewportConnection;
    TPhysicalSpace medium;
    std::unique_ptr<TAcousticProject> project;
    std::unique_ptr<TEditor> editor;
    TViewConnection<IScenePopupView> scenePopup;
};

} // namespace vendrel::testing
