#pragma once
// The developer tab of the main tab control (shown in developer mode only): camera, light and axis
// label knobs, the render knobs and the state of the input planes.

#include <QWidget>

#include <functional>

class QLabel;

namespace vendrel {

class TDeveloperTools;
class TGridAxes;
class TColorMapping;
class TViewsCameras;
class TEditorScene;
class TRenderControl;

// What the tab's knobs reach of the editor (none is owned; all outlive the tab).
struct TDeveloperTabDeps {
    TGridAxes& Grid;
    TColorMapping& Colors;
    TViewsCameras& Views;
    TEditorScene& Scene;
    TRenderControl& Render;
};

class TDeveloperTab : public QWidget {
    Q_OBJECT
public:
    TDeveloperTab(const TDeveloperTabDeps& Deps, QWidget* Parent);
    // Shows whether the top input plane takes the mouse.
    void ShowInputHitTest();
    // Adds the tools' buttons, their report and the language selector; CalcMemUsed runs "Calc Mem
    // Used" with the figures of the moment.
    void AddTools(TDeveloperTools& Tools, std::function<void()> CalcMemUsed);

private:
    QWidget* buildRenderKnobs(QWidget* Parent);

    TDeveloperTabDeps ed_;
    QLabel* label_ = nullptr;
};

} // namespace vendrel
