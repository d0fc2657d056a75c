#include "app/window_report.h"

#include "acoustics/cab_model.h"
#include "acoustics/line_array.h"
#include "acoustics/model_registry.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "app/about_form.h"
#include "app/status_links.h"
#include "app/window_layout.h"
#include "editor/base/scopes.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/mechanics/mechanical_dialog.h"
#include "editor/preferences/preferences.h"
#include "editor/qt/dsp_process_form.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/response_chart_widget.h"
#include "editor/qt/scene_picture.h"
#include "editor/qt/viewport_panel.h"
#include "editor/views/screenshot_names.h"
#include "files/library_scan.h"
#include "platform/core/dispatcher.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/file_dialog.h"
#include "platform/core/message_box.h"
#include "platform/qt/chart_view.h"
#include "platform/qt/floating_windows.h"
#include "platform/qt/gl_renderer.h"
#include "platform/qt/gl_view.h"
#include "platform/qt/pdf_writer.h"
#include "report/report.h"

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vendrel {

namespace {

// An array's mechanical view has one size whatever its cabinets: the shape of the dialog's view
// (125 by 187), large enough for the half page it fills.
constexpr int kArrayPictureWidth = 742;
constexpr int kArrayPictureHeight = 1110;
// The process editor's chart and the measurement points' chart.
constexpr int kChartPictureWidth = 1200;
constexpr int kChartPictureHeight = 500;

TBitmap bitmapOf(const QImage& Image) {
    const QImage argb = Image.convertToFormat(QImage::Format_ARGB32);
    TBitmap bitmap(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::copy(row, row + argb.width(),
                  bitmap.Pixels().begin() + static_cast<std::ptrdiff_t>(y) * argb.width());
    }
    return bitmap;
}

// The window's progress bar and status line during the report, painted at once at most every
// TStatusPacer::kPaceMs: the report runs without handing control back to the event loop. It asks for
// them to be shown again at each page and while its file is made.
class PaintedProgress : public IProgressBar, public IStatusLabel {
public:
    PaintedProgress(IProgressBar* Bar, IStatusLabel* Status, QStatusBar* Widgets)
        : bar_(Bar), status_(Status), widgets_(Widgets) {}
    void SetMax(double v) override { bar_->SetMax(v); }
    void SetValue(double v) override {
        bar_->SetValue(v);
        paint();
    }
    double Value() const override { return bar_->Value(); }
    void SetStyleLookup(const std::string& s) override { bar_->SetStyleLookup(s); }
    void ShowAgain() override { paint(); }
    void SetText(const std::string& t) override {
        status_->SetText(t);
        paint();
    }

private:
    void paint() {
        if (widgets_ != nullptr && widgets_->isVisible()) {
            TStatusPacer::PaintProgress(widgets_);
        }
    }
    IProgressBar* bar_;
    IStatusLabel* status_;
    QStatusBar* widgets_;
};

// What the report's pictures change in the window, taken when the guard is made and given back when it
// goes, on every path: the mechanical view and the array drawn in it, the objects in edition, the
// view shown (its cameras kept as they stand meanwhile: the views come back as the user left them), and
// the process editor's chart style and axes. (The response chart gives its overlays
// back itself; the report's progress gives back the status line and the bar.) Only what differs is
// set again: choosing a 2D view again would turn it round.
class TReportRestore {
public:
    TReportRestore(TEditor& Ed, TAcousticProject& Project, TDSPProcessForm* Form)
        : ed_(Ed), project_(Project), form_(Form), cameras_(Ed.Views.KeepCameras()),
          view_(Project.ViewType()), inEdition_(inEdition(Ed)), mechanicalView_(Ed.State.MechanicalView),
          mechanicalShown_(Ed.Mechanical.IsShown()) {
        if (form_ != nullptr) {
            white_ = form_->WhiteStyleShown();
            const TChartView& chart = *form_->ResponseChart;
            bottom_ = chart.BottomRange();
            left_ = chart.AxisRange(TChartAxis::Left);
            right_ = chart.AxisRange(TChartAxis::Right);
        }
    }
    ~TReportRestore() {
        restoring([this] {
            if (!mechanicalShown_ && ed_.Mechanical.IsShown()) {
                ed_.Mechanical.CloseAndRestoreArray();
            }
        });
        ed_.State.MechanicalView = mechanicalView_;
        for (const auto& [kind, current] : inEdition_) {
            kind->State.Current = current;
        }
        restoring([this] {
            if (project_.ViewType() != view_) {
                ed_.Views.ShowView(view_);
            }
        });
        restoring([this] {
            if (form_ == nullptr) {
                return;
            }
            if (form_->WhiteStyleShown() != white_) {
                if (white_) {
                    form_->SetResponseChartWhiteStyle();
                } else {
                    form_->SetResponseChartGrayStyle();
                }
            }
            TChartView& chart = *form_->ResponseChart;
            chart.SetBottomRange(bottom_.Min, bottom_.Max);
            chart.SetAxisRange(TChartAxis::Left, left_.Min, left_.Max);
            chart.SetAxisRange(TChartAxis::Right, right_.Min, right_.Max);
            chart.Replot();
        });
    }
    TReportRestore(const TReportRestore&) = delete;
    TReportRestore& operator=(const TReportRestore&) = delete;

private:
    // Each kind's object in edition (the report's pictures put line arrays in edition).
    static std::vector<std::pair<TObjectKind*, TQzControl3D*>> inEdition(TEditor& Ed) {
        std::vector<std::pair<TObjectKind*, TQzControl3D*>> all;
        for (TObjectKind* kind : Ed.Kinds.All()) {
            all.emplace_back(kind, kind->State.Current);
        }
        return all;
    }
    // A step that fails gives way to the next one: the report's own outcome has been told already.
    template <typename F> static void restoring(F&& Step) noexcept {
        try {
            Step();
        } catch (...) {
        }
    }

    TEditor& ed_;
    TAcousticProject& project_;
    TDSPProcessForm* form_;
    // Held until the view is given back, in the destructor's body.
    const TFlagScope cameras_;
    TViewType view_;
    std::vector<std::pair<TObjectKind*, TQzControl3D*>> inEdition_;
    bool mechanicalView_;
    bool mechanicalShown_;
    bool white_ = false;
    TChartRange bottom_, left_, right_;
};

} // namespace

TWindowReport::TWindowReport(TParts Parts) : p_(std::move(Parts)) {}

void TWindowReport::keepProgressShown() {
    if (keepShown_) {
        keepShown_();
    }
}

void TWindowReport::beforePicture(const char* Kind) {
    if (pictureHook_) {
        pictureHook_(Kind);
    }
}

void TWindowReport::SaveReport() {
    TAcousticProject& project = p_.Project;
    TReportContext context;
    context.Project = &project;
    // The project information as the preferences show it, fitted as the project keeps it: the
    // project's own fields follow the preferences only once their window is left, and what the user
    // typed there belongs in the report already.
    TProjectInfo info = p_.Preferences.ProjectInfo();
    context.InstallName = std::move(info.InstallationName);
    context.CreatedBy = std::move(info.PRJCreatedBy);
    context.Description = std::move(info.PRJDescription);
    context.Coordinates = std::move(info.GPSCoordinates);
    const TFormatSettings& format = p_.Editor.State.FormatSettings;
    const TUnits& units = p_.Editor.State.Units;
    // The temperature as the preferences show it, in whole degrees of the unit system.
    context.Temperature = p_.Preferences.TempBox.Text();
    context.Humidity = std::to_string(p_.Space.RelHumid());
    context.TempUnitText = units.TempUnitText;
    context.HumidityUnitText = units.HumidityUnitText;
    context.PreCaption = p_.PreCaption;
    context.ActiveProjectFileName = p_.Documents.ActiveProjectFileName;
    // The report goes beside its project; a project never saved has no folder but the projects folder.
    const std::filesystem::path file(p_.Documents.ActiveProjectFileName);
    context.ReportFolder = file.is_absolute() && file.has_parent_path() ? file.parent_path().string()
                                                                        : p_.Documents.Info().ProjectFolder;
    context.LengthUnits = units.LengthUnits;
    context.LengthUnitText = units.LengthUnitText;
    context.MassUnits = units.MassUnits;
    context.MassUnitText = units.MassUnitText;
    context.Format = format;
    PaintedProgress progress(&p_.Progress, &p_.Status, p_.Window.statusBar());
    context.ProgressBar = &progress;
    context.StatusLabel = &progress;
    // The report's steps show in the status line, which then shows the selection's summary again.
    context.RestoredStatus = p_.Editor.PanelSwitching.StatusLabel.Text();

    // The floating windows give way to the file dialog and the messages, and the report's pictures give
    // back what they change, whatever happens.
    const TFloatingWindowsNormal normal(nullptr);
    const TReportRestore restore(p_.Editor, project,
                                 p_.Window.findChild<TDSPProcessForm*>(QStringLiteral("DSPProcessForm")));
    TPdfWriter writer;
    keepShown_ = [&progress] { progress.ShowAgain(); };
    struct TShowingEnd {
        std::function<void()>& KeepShown;
        ~TShowingEnd() { KeepShown = nullptr; }
    } const showingEnd{keepShown_};
    GeneratePdfReport(context, *this, writer);
}

QSize TWindowReport::viewSize() const {
    const TEditorGLView* view = p_.Layout.ViewportPanel()->GLView();
    const qreal ratio = view->devicePixelRatioF();
    return {static_cast<int>(std::lround(view->width() * ratio)),
            static_cast<int>(std::lround(view->height() * ratio))};
}

QImage TWindowReport::ScreenShotPicture() {
    return ScenePicture(viewSize());
}

void TWindowReport::BeginViewPages() {
    QWidget* controls = p_.Layout.PanelControls();
    viewPagesWindow_ = TViewPagesWindow{!controls->isHidden(), p_.Window.windowState(), p_.Window.geometry()};
    controls->hide();
    if (!p_.Window.isMaximized() && !p_.Window.isFullScreen()) {
        // A window manager maximises the window on request; without one the window takes the screen's
        // free area itself, so the views are as large either way.
        if (const QScreen* screen = p_.Window.screen()) {
            p_.Window.setGeometry(screen->availableGeometry());
        }
    }
    p_.Window.setWindowState((p_.Window.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    // The view takes the room the panel left before the first view is drawn.
    if (p_.Dispatcher != nullptr) {
        p_.Dispatcher->ProcessMessages();
    }
}

void TWindowReport::EndViewPages() noexcept {
    if (!viewPagesWindow_) {
        return;
    }
    const TViewPagesWindow was = *viewPagesWindow_;
    viewPagesWindow_.reset();
    try {
        p_.Layout.PanelControls()->setVisible(was.ControlsShown);
        p_.Window.setWindowState(was.State);
        if (!(was.State & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            p_.Window.setGeometry(was.Geometry);
        }
    } catch (...) {
        // The report's own outcome is told by the report.
    }
}

void TWindowReport::SaveScreenShot() {
    const TRenderControl& render = p_.Editor.Render;
    const TViewType view = p_.Project.ViewType();
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdSave;
    request.Filter = "JPEG |*.jpeg";
    request.InitialDir = p_.Documents.ActualFolder;
    request.FileName =
        ScreenshotProposedName(p_.Preferences.InstallNameEdit.Text(), render.FreqsCombo.Selected(),
                               render.FreqBandsCombo.Selected(), view);
    const std::optional<std::string> chosen = AskSaveFileName(
        request, [](const std::string& Chosen) { return ScreenshotFileName(Chosen).string(); });
    if (!chosen) {
        return;
    }
    const std::filesystem::path file(*chosen);
    const QImage picture = ScreenShotPicture();
    std::string failure;
    if (picture.isNull()) {
        failure = "The 3D view could not be drawn off screen (OpenGL 3.3 is needed).";
    } else {
        failure = SaveScenePicture(picture, file);
    }
    if (!failure.empty()) {
        MessageBoxService().ShowMessage("The screenshot was not saved to \"" + file.string() +
                                        "\": " + failure);
    }
}

QImage TWindowReport::smallLogo() const {
    // The window's own logo, fitted into the square the picture takes its small logo from.
    constexpr int kSquare = 44;
    const QPixmap source = p_.Layout.Logo() != nullptr ? p_.Layout.Logo()->pixmap() : QPixmap();
    if (source.isNull()) {
        return {};
    }
    QImage square(kSquare, kSquare, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    const QImage fitted =
        source.toImage().scaled(kSquare, kSquare, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&square);
    p.drawImage(QPoint((kSquare - fitted.width()) / 2, (kSquare - fitted.height()) / 2), fitted);
    return square;
}

QImage TWindowReport::ScenePicture(QSize ViewSize) {
    TEditorGLView* view = p_.Layout.ViewportPanel()->GLView();
    if (view->Viewport() == nullptr || ViewSize.isEmpty()) {
        return {};
    }
    const QImage scene = view->Renderer().RenderToImage(*view->Viewport(), ViewSize, whileDrawing());
    if (scene.isNull()) {
        return {};
    }
    keepProgressShown();
    // The level scale as its panel draws it (not a grab of the screen), without the panel's controls:
    // the scale where it stands across the panel's width, on the panel's background.
    QImage bar;
    QWidget* panel = p_.Layout.PanelMapBar();
    if (const TPaletteScale* scale =
            p_.Layout.MapBar() != nullptr ? p_.Layout.MapBar()->PaletteScale() : nullptr;
        panel != nullptr && scale != nullptr && panel->width() > 0 && scale->height() > 0) {
        bar = QImage(panel->width(), scale->height(), QImage::Format_ARGB32_Premultiplied);
        bar.fill(p_.Layout.MapBar()->palette().color(QPalette::Window));
        QPainter painter(&bar);
        painter.drawPixmap(scale->mapTo(panel, QPoint(0, 0)).x(), 0,
                           const_cast<TPaletteScale*>(scale)->grab());
    }
    QImage logo;
    if (const auto* label = p_.About.findChild<QLabel*>(QStringLiteral("LogoImage"))) {
        logo = label->pixmap().toImage();
    }
    const char* name = "View: 3D    ";
    switch (p_.Project.ViewType()) {
    case TViewType::qzaSideView:
        name = "View: Side  ";
        break;
    case TViewType::qzaTopView:
        name = "View: Top   ";
        break;
    case TViewType::qzaThreeDView:
        break;
    case TViewType::qzaFrontView:
        name = "View: Front ";
        break;
    }
    const TRenderControl& render = p_.Editor.Render;
    const std::string caption = std::string(name) + "  |  Bandwidth: " + render.FreqBandsCombo.Selected() +
                                "  |  Center Frequency: " + render.FreqsCombo.Selected();
    return ComposeScenePicture(scene, bar, logo, smallLogo(), QString::fromStdString(caption));
}

TBitmap TWindowReport::SceneView(TViewType View) {
    TEditor& ed = p_.Editor;
    const TReportRestore restore(ed, p_.Project, nullptr);
    // A view already shown is not chosen again: choosing a 2D view again turns it round.
    if (View != p_.Project.ViewType()) {
        ed.Views.ShowView(View);
        keepProgressShown();
    }
    beforePicture("view");
    const QImage image = ScenePicture(sceneSize_.isEmpty() ? viewSize() : sceneSize_);
    if (image.isNull()) {
        throw std::runtime_error("The 3D view could not be drawn off screen (OpenGL 3.3 is needed).");
    }
    keepProgressShown();
    return bitmapOf(image);
}

TBitmap TWindowReport::ModelPicture(const TCabModel& Model) {
    beforePicture("model");
    // The library's pictures follow its models; a model of an earlier reading has none any more.
    const TModelLibrary* library = &p_.Library;
    const auto& models = p_.Project.ModelsDetected()->CabModel();
    const int32_t id = Model.ModelID();
    if (library == nullptr || id < 0 || static_cast<size_t>(id) >= models.size() ||
        models[id].get() != &Model || static_cast<size_t>(id) >= library->FCabImagesImported.size() ||
        !library->FCabImagesImported[id]) {
        return {};
    }
    return *library->FCabImagesImported[id];
}

TBitmap TWindowReport::ArrayPicture(TCabArray& Array) {
    // The mechanical view of the array without its window: built for a report (no warning boxes) and
    // drawn off screen; the guard ends it on every path.
    TEditor& ed = p_.Editor;
    TMechanicalDialog& dialog = ed.Mechanical;
    const TReportRestore restore(ed, p_.Project, nullptr);
    ed.Kinds.SetInEdition(&Array);
    dialog.UpdateMechanicsForm();
    dialog.ShowArray({.ShowWarningMsg = false, .PrintForReport = true});
    dialog.FrameForPicture(kArrayPictureWidth, kArrayPictureHeight);
    ed.State.MechanicalView = true;
    keepProgressShown();
    beforePicture("array");
    const QImage image = p_.Layout.ViewportPanel()->GLView()->Renderer().RenderToImage(
        dialog.View(), QSize(kArrayPictureWidth, kArrayPictureHeight), whileDrawing());
    if (image.isNull()) {
        throw std::runtime_error(
            "The array's mechanical view could not be drawn off screen (OpenGL 3.3 is needed).");
    }
    keepProgressShown();
    return bitmapOf(image);
}

TBitmap TWindowReport::DspProcessChart(TGenericDSPProcess& Process) {
    auto* form = p_.Window.findChild<TDSPProcessForm*>(QStringLiteral("DSPProcessForm"));
    if (form == nullptr) {
        return {};
    }
    // The editor takes the process (and keeps it) and draws it in the print style; the guard gives
    // the chart its style and axes back. The chart is drawn from the process as its edits left it:
    // computing it again would stop the map workers that read it, and a render under way with them.
    TEditor& ed = p_.Editor;
    const TReportRestore restore(ed, p_.Project, form);
    ed.Processes.CreateProcessForm(Process);
    ed.Processes.Editor.Redraw();
    ed.Processes.Editor.View->Controls();
    form->SetResponseChartWhiteStyle();
    beforePicture("dsp");
    const QImage picture = form->ChartPicture(kChartPictureWidth, kChartPictureHeight);
    if (picture.isNull()) {
        throw std::runtime_error("The process's response chart could not be drawn.");
    }
    return bitmapOf(picture);
}

TBitmap TWindowReport::ResponseChart() {
    beforePicture("chart");
    auto* chart = p_.Window.findChild<TResponseChartWidget*>(QStringLiteral("ResponseChart"));
    if (chart == nullptr) {
        return {};
    }
    // The report's fixed size, whatever the panel's.
    const QImage image = chart->PointsPicture(kChartPictureWidth, kChartPictureHeight);
    if (image.isNull()) {
        throw std::runtime_error("The response chart could not be drawn.");
    }
    return bitmapOf(image);
}

} // namespace vendrel
