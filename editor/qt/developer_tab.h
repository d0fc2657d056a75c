#pragma once
// The developer tab of the main tab control (shown in developer mode only): camera, light and axis
// label knobs, the render knobs and the state of the input planes.

#include <QWidget>

#include <functional>

class QLabel;

namespace vendrel {

class TEditor;
class TDeveloperTools;

class TDeveloperTab : public QWidget {
    Q_OBJECT
public:
    TDeveloperTab(TEditor& Editor, QWidget* Parent);
    // Shows whether the top input plane takes the mouse.
    void ShowInputHitTest();
    // Adds the tools' buttons, their report and the language selector; CalcMemUsed runs "Calc Mem
    // Used" with the figures of the moment.
    void AddTools(TDeveloperTools& Tools, std::function<void()> CalcMemUsed);

private:
    QWidget* buildRenderKnobs(QWidget* Parent);

    TEditor& ed_;
    QLabel* label_ = nullptr;
};

} // namespace vendrel
