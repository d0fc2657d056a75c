#pragma once
// The Save Report command, the pictures the report takes from the window, and the pictures of the 3D
// view (the scene picture and the screenshot). The view pages show the views as the window shows them
// at its largest: for their time the configuration panel is hidden and the window maximised, and each
// view is drawn off screen at the size of the 3D view then, with the level scale beside it and the
// caption band under both. The other pictures have fixed sizes (arrays 742 x 1110, charts 1200 x 500).

#include "report/report_pictures.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>
#include <string>

class QMainWindow;

namespace vendrel {

class IDispatcher;
class IProgressBar;
class IStatusLabel;
class TAboutForm;
class TAcousticProject;
class TDocuments;
class TEditor;
class TModelLibrary;
class TPhysicalSpace;
class TPreferences;
class TWindowLayout;

class TWindowReport : public IReportPictures {
public:
    // What the report and the pictures read and set up; none of it is owned, all of it outlives this
    // object. Window: the main window, maximised for the view pages; Progress and Status: its progress
    // bar and status line; Dispatcher: runs the pending calls once the window changed its size (may be
    // null); PreCaption: the program's name and version, as the title bar starts.
    struct TParts {
        QMainWindow& Window;
        TWindowLayout& Layout;
        TAboutForm& About;
        TEditor& Editor;
        TAcousticProject& Project;
        TPhysicalSpace& Space;
        TDocuments& Documents;
        TPreferences& Preferences;
        TModelLibrary& Library;
        IProgressBar& Progress;
        IStatusLabel& Status;
        IDispatcher* Dispatcher;
        std::string PreCaption;
    };
    explicit TWindowReport(TParts Parts);

    // File > Save Report: the project's PDF report beside its project file.
    void SaveReport();
    // Tests: Hook runs right before each report picture is drawn, its window set up for it, with the
    // picture's kind ("view", "model", "array", "dsp", "chart"); it may throw.
    void SetPictureHook(std::function<void(const std::string& Kind)> Hook) { pictureHook_ = std::move(Hook); }
    // The size the view pages draw the scene at; empty (the default): the 3D view's own size (tests
    // choose one the card cannot draw).
    void SetSceneSize(QSize Size) { sceneSize_ = Size; }
    QSize SceneSize() const { return sceneSize_; }

    // The picture of the current view with the scene drawn off screen at ViewSize (device pixels), the
    // colour bar beside it, the logos, the frame and the caption band. A null image when the scene
    // cannot be drawn.
    QImage ScenePicture(QSize ViewSize);
    // The screenshot's picture: the scene drawn at the size of the view's framebuffer.
    QImage ScreenShotPicture();
    // The screenshot button: the screenshot saved as a JPEG file under a name the user confirms
    // (AskSaveFileName with the screenshot's extension rule).
    void SaveScreenShot();

    // IReportPictures
    void BeginViewPages() override;
    void EndViewPages() noexcept override;
    TBitmap SceneView(TViewType View) override;
    TBitmap ModelPicture(const TCabModel& Model) override;
    TBitmap ArrayPicture(TCabArray& Array) override;
    TBitmap DspProcessChart(TGenericDSPProcess& Process) override;
    TBitmap ResponseChart() override;

private:
    // The small logo of the scene's picture: the window's logo fitted into a 44 x 44 square.
    QImage smallLogo() const;
    // The window's hook for tests, run before each picture is drawn with the picture's kind.
    void beforePicture(const char* Kind);
    // The size of the 3D view's framebuffer (device pixels).
    QSize viewSize() const;

    // The report's progress painted again while a picture is made (between its steps, and while the
    // card draws it), when a report runs.
    void keepProgressShown();
    const std::function<void()>& whileDrawing() const { return keepShown_; }

    TParts p_;
    std::function<void(const std::string& Kind)> pictureHook_;
    std::function<void()> keepShown_; // set while a report runs
    QSize sceneSize_;
    // What the view pages change in the window, kept from their beginning to their end.
    struct TViewPagesWindow {
        bool ControlsShown = true;
        Qt::WindowStates State;
        QRect Geometry;
    };
    std::optional<TViewPagesWindow> viewPagesWindow_;
};

} // namespace vendrel
