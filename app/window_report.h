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

#include <optional>

namespace vendrel {

class IProgressBar;
class IStatusLabel;
class TAboutForm;
class TMainForm;
class TWindowLayout;

class TWindowReport : public IReportPictures {
public:
    // Window: the window whose project, editor, documents and widgets the report and the pictures read;
    // Progress and Status: the window's progress bar and status line. None is owned; all outlive this.
    TWindowReport(TMainForm& Window, TWindowLayout& Layout, TAboutForm& About, IProgressBar& Progress,
                  IStatusLabel& Status);

    // File > Save Report: the project's PDF report beside its project file.
    void SaveReport();
    // The picture of the current view with the scene drawn off screen at ViewSize (device pixels), the
    // colour bar beside it, the logos, the frame and the caption band. A null image when the scene
    // cannot be drawn.
    QImage ScenePicture(QSize ViewSize);
    // The screenshot's picture: the scene drawn at the size of the view's framebuffer.
    QImage ScreenShotPicture();
    // The screenshot button: the screenshot saved as a JPEG file under a name the user confirms.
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

    TMainForm& window_;
    TWindowLayout& layout_;
    TAboutForm& about_;
    IProgressBar& progress_;
    IStatusLabel& status_;
    // What the view pages change in the window, kept from their beginning to their end.
    struct TViewPagesWindow {
        bool ControlsShown = true;
        Qt::WindowStates State;
        QRect Geometry;
    };
    std::optional<TViewPagesWindow> viewPagesWindow_;
};

} // namespace vendrel
