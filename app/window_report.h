#pragma once
// The Save Report command, the pictures the report takes from the window, and the pictures of the 3D
// view (the scene picture and the screenshot). The pictures are drawn off screen at fixed sizes (views
// 1600 x 1000 with their colour bar and caption band, arrays 742 x 1110, charts 1200 x 500), whatever
// the window's size.

#include "report/report_pictures.h"

#include <QImage>
#include <QSize>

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

    TMainForm& window_;
    TWindowLayout& layout_;
    TAboutForm& about_;
    IProgressBar& progress_;
    IStatusLabel& status_;
};

} // namespace vendrel
