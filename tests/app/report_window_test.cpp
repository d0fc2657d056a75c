#include <QAction>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "../editor/every_kind_project.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/prediction_waits.h"
#include "acoustics/project.h"
#include "app/options_form.h"
#include "app/window_report.h"
#include "editor/documents/documents.h"
#include "editor/dsp/dsp_processes.h"
#include "editor/editor.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/mechanics/mechanical_dialog.h"
#include "editor/objects/scene_objects.h"
#include "editor/qt/dsp_process_form.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/viewport_panel.h"
#include "editor/views/editor_scene.h"
#include "platform/core/camera.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/file_dialog.h"
#include "platform/core/node3d.h"
#include "platform/core/shapes3d.h"
#include "platform/qt/chart_view.h"
#include "scene/extruded_shape.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

using testing::CommandOutput;

// The file dialog of the report, which can look at the windows while the user chooses the file.
class ReportWindowDialog : public RecordingFileDialog {
public:
    std::optional<std::string> Execute(const TFileDialogRequest& Request) override {
        if (onExecute) {
            onExecute();
        }
        return RecordingFileDialog::Execute(Request);
    }
    std::function<void()> onExecute;
};

// The pictures of a report's file of one size.
std::vector<std::string> ReportWindowPicturesOf(const std::string& list, int width, int height) {
    std::vector<std::string> found;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string page, num, type;
        int w = 0, h = 0;
        if (fields >> page >> num >> type >> w >> h && type == "image" && w == width && h == height) {
            found.push_back(num);
        }
    }
    return found;
}

// A word of the report as `pdftotext -bbox` reads it, with its page (from 1).
struct ReportWord {
    std::string text;
    double xMin, yMin, xMax, yMax;
    int page;
};

std::vector<ReportWord> ReportWordsOf(const fs::path& File) {
    std::vector<ReportWord> words;
    std::istringstream in(CommandOutput("pdftotext -bbox '" + File.string() + "' -"));
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re");
    // pdftotext writes its figures with a point: read them so in every locale the program runs in.
    const auto number = [](const std::string& s) {
        double v = 0.0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return v;
    };
    int page = 0;
    for (std::string line; std::getline(in, line);) {
        page += line.find("<page ") != std::string::npos ? 1 : 0;
        std::smatch m;
        if (std::regex_search(line, m, word)) {
            words.push_back({m[5], number(m[1]), number(m[2]), number(m[3]), number(m[4]), page});
        }
    }
    return words;
}

// The program with the sample library, the every-kind project open in the side view.
class ReportWindow : public testing::ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    }

    bool openHall() {
        rProjectFile r = testing::EveryKind();
        r.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
        r.GlobalStaticData.ViewType = TViewType::qzaSideView;
        const fs::path file = root / "Hall.V3DPrj";
        SaveProjectRecord(file, r);
        return main()->Documents()->LoadProjectFile(file.string());
    }
    void saveReport(const fs::path& typed) {
        dialogs.answers = {typed.string()};
        QAction* action = main()->findChild<QAction*>(QStringLiteral("SaveReportAction"));
        ASSERT_NE(action, nullptr);
        action->trigger();
    }
    // What a user sees of the views: the view shown and where each standard camera's pivot stands.
    std::vector<float> viewState() const {
        const TEditorScene& sc = main()->Editor()->Scene;
        return {static_cast<float>(main()->AcousticProject()->ViewType()), sc.CamSideDummy->RotationAngle().Y,
                sc.CamTopDummy->RotationAngle().X, sc.CamFrontDummy->RotationAngle().Y};
    }

    TDSPProcessForm* processForm() const {
        return main()->findChild<TDSPProcessForm*>(QStringLiteral("DSPProcessForm"));
    }
    // What the report's pictures change besides the views: the array in edition and the mechanical
    // view, the array's drawing, the process editor's style and zoom.
    struct Changed {
        TQzControl3D* arrayInEdition = nullptr;
        bool mechanicalView = false;
        bool arrayInMainScene = false;
        bool mechanicalShown = false;
        bool white = false;
        TChartRange bottom, left;
        bool operator==(const Changed& o) const {
            return arrayInEdition == o.arrayInEdition && mechanicalView == o.mechanicalView &&
                   arrayInMainScene == o.arrayInMainScene && mechanicalShown == o.mechanicalShown &&
                   white == o.white && bottom.Min == o.bottom.Min && bottom.Max == o.bottom.Max &&
                   left.Min == o.left.Min && left.Max == o.left.Max;
        }
    };
    Changed changed() const {
        Changed c;
        TEditor& ed = *main()->Editor();
        c.arrayInEdition = ed.Kinds.Get<TLineArrayKind>()->State.Current;
        c.mechanicalView = ed.State.MechanicalView;
        c.arrayInMainScene = main()->AcousticProject()->CabArrays().at(0)->GraphicalObject->Parent() ==
                             ed.Scene.Viewport3D1.get();
        c.mechanicalShown = ed.Mechanical.ViewContainer() != nullptr;
        const TDSPProcessForm& f = *processForm();
        c.white = f.WhiteStyleShown();
        c.bottom = f.ResponseChart->BottomRange();
        c.left = f.ResponseChart->AxisRange(TChartAxis::Left);
        return c;
    }
    // The process editor shown on the first process, zoomed in.
    void showZoomedProcessEditor() {
        TEditor& ed = *main()->Editor();
        ed.Processes.ShowProcessEditor(*main()->AcousticProject()->DSPProcessList().at(0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(processForm(), testing::WaitMs(5000)));
        processForm()->ResponseChart->SetBottomRange(100.0, 1000.0);
        processForm()->ResponseChart->SetAxisRange(TChartAxis::Left, -6.0, 6.0);
    }

    ReportWindowDialog dialogs;
    TScopedFileDialogService dialogService{&dialogs};
};

TEST_F(ReportWindow, SaveReportWritesTheViewsAndGivesTheWindowBackAsItWas) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    // The first process's second and third bands made peaking and the third boosted at 2 kHz over
    // the second: the sum stands over the third band's handle, which the chart draws over the sum.
    TDSPProcesses& processes = main()->Editor()->Processes;
    processes.CreateProcessForm(*main()->AcousticProject()->DSPProcessList().at(0));
    ASSERT_TRUE(processes.Editor.SetSectionType(1, 0));
    ASSERT_TRUE(processes.Editor.SetSectionType(2, 0));
    processes.Editor.SetSectionActive(2, true);
    processes.Editor.SetSectionFrequency(2, 2000);
    processes.Editor.SetSectionGain(2, 12.0);
    const TDSPHandle boosted = processes.Editor.Handles().at(2);
    ASSERT_NE(processes.Editor.AsignedProcess()->CurrentPeqNumber(), 2);
    // The process editor never shown (its chart has no size of its own), zoomed in.
    processForm()->ResponseChart->SetBottomRange(100.0, 1000.0);
    processForm()->ResponseChart->SetAxisRange(TChartAxis::Left, -6.0, 6.0);
    // The window at 1280 x 800 with the response page in front (shown for the first time) and
    // everything shown selected (the point whose marker is hidden is not): the status line sums the
    // selection up.
    main()->resize(1280, 800);
    QTabWidget* tabs = main()->MainTabControl();
    const int responses = tabs->indexOf(main()->findChild<QWidget*>(QStringLiteral("FreqRespTabItem")));
    ASSERT_GE(responses, 0);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                      tabs->tabBar()->tabRect(responses).center());
    QTest::keyClick(main()->ViewportPanel()->GLView(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(testing::ProcessEventsUntil(
        [this] { return main()->StatusLabel()->text().startsWith(QStringLiteral("8 Objects Selected")); },
        10000));
    // The points' responses drawn.
    ASSERT_TRUE(testing::ProcessEventsUntil(
        [this] {
            const auto& mics = main()->AcousticProject()->Mics();
            return std::all_of(mics.begin(), mics.end(),
                               [](const auto& m) { return m->ResponseReceived() && !m->MicThreadActive(); });
        },
        30000));
    // The pointer rests on the status line, where nothing shows a hover: the menu the report is asked
    // from leaves it over the left panel, whose button under it would show its hover frame only in the
    // picture taken after the report.
    const QPoint rest = main()->StatusLabel()->mapTo(main(), main()->StatusLabel()->rect().center());
    const auto restThePointer = [&] {
        QCursor::setPos(main()->mapToGlobal(rest));
        QTest::mouseMove(main(), rest);
        QCoreApplication::processEvents();
    };
    restThePointer();
    const QImage window = main()->grab().toImage();
    const QString status = main()->StatusLabel()->text();
    boxes.shown.clear();
    const std::vector<float> before = viewState();
    const Changed before2 = changed();
    QSize viewSize;
    main()->Report().SetPictureHook([&](const std::string& kind) {
        if (kind == "view") {
            viewSize = main()->ViewportPanel()->GLView()->size();
        }
    });
    dialogs.answers = {(root / "Hall report").string()};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save Report")});
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    const fs::path file = root / "Hall report.pdf";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(viewState(), before);
    // The window as it was, its layout and the status line too.
    restThePointer();
    const bool same = testing::ProcessEventsUntil([&] { return main()->grab().toImage() == window; }, 10000);
    if (!same) {
        const QImage after = main()->grab().toImage();
        QRect changed;
        for (int y = 0; y < std::min(after.height(), window.height()); ++y) {
            for (int x = 0; x < std::min(after.width(), window.width()); ++x) {
                if (after.pixel(x, y) != window.pixel(x, y)) {
                    changed |= QRect(x, y, 1, 1);
                }
            }
        }
        QWidget* at = main()->childAt(changed.center());
        ADD_FAILURE() << "the window changed in " << changed.x() << "," << changed.y() << " "
                      << changed.width() << "x" << changed.height() << " ("
                      << (at != nullptr ? at->objectName().toStdString() : "") << "), size " << after.width()
                      << "x" << after.height() << " was " << window.width() << "x" << window.height();
    }
    EXPECT_EQ(main()->StatusLabel()->text().toStdString(), status.toStdString());

    // The four views drawn off screen at the size of the 3D view, the level scale beside it and the
    // 20-pixel caption band under both.
    const std::string images = CommandOutput("pdfimages -list '" + file.string() + "'");
    size_t views = 0;
    std::istringstream lines(images);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string page, num, type;
        int width = 0, height = 0;
        if (fields >> page >> num >> type >> width >> height && type == "image" &&
            width == viewSize.width() + main()->PanelMapBar()->width() && height == viewSize.height() + 20) {
            ++views;
        }
    }
    EXPECT_EQ(views, 4u) << images;
    // The line array's mechanical view at its one size, the charts of both processes and of the points.
    EXPECT_EQ(ReportWindowPicturesOf(images, 742, 1110).size(), 1u) << images;
    const std::vector<std::string> charts = ReportWindowPicturesOf(images, 1200, 500);
    ASSERT_EQ(charts.size(), 3u) << images;
    // The processes' charts in the print style: a white plot.
    const fs::path extracted = root / "pictures";
    fs::create_directories(extracted);
    CommandOutput("pdfimages -png '" + file.string() + "' '" + (extracted / "p").string() + "'");
    for (size_t i = 0; i < 2; ++i) {
        const QImage chart(QString::fromStdString(
            (extracted / ("p-" + std::string(3 - charts[i].size(), '0') + charts[i] + ".png")).string()));
        ASSERT_EQ(chart.size(), QSize(1200, 500)) << charts[i];
        // On white, with the axes' numbers and the sum's curve dark.
        int white = 0, dark = 0;
        for (int y = 0; y < chart.height(); ++y) {
            for (int x = 0; x < chart.width(); ++x) {
                const QRgb c = chart.pixel(x, y);
                white += c == 0xFFFFFFFFu ? 1 : 0;
                dark += qRed(c) < 96 && qGreen(c) < 96 && qBlue(c) < 96 ? 1 : 0;
            }
        }
        EXPECT_GT(white, chart.width() * chart.height() / 2) << "process chart " << i + 1;
        EXPECT_GT(dark, 2000) << "process chart " << i + 1;
        if (i == 0) {
            // The boosted band's handle in its own colour on white, not darkened by the sum over it.
            const QColor want = testing::ColourOver(QColor::fromRgba(boosted.Color),
                                                    1.0 - boosted.Transparency / 100.0, Qt::white);
            int handle = 0;
            for (int y = 0; y < chart.height(); ++y) {
                for (int x = 0; x < chart.width(); ++x) {
                    handle += testing::ColourDistance(chart.pixelColor(x, y), want) <= 3 ? 1 : 0;
                }
            }
            EXPECT_GT(handle, 30) << "the boosted band's handle in " << want.name().toStdString();
        }
    }
    // The array's drawing back in the main scene, the editor's style and zoom as they were.
    EXPECT_EQ(changed(), before2);
    EXPECT_TRUE(changed().arrayInMainScene);
    EXPECT_FALSE(changed().mechanicalView);
    EXPECT_FALSE(processForm()->isVisible());
    const std::string text = CommandOutput("pdftotext -layout '" + file.string() + "' -");
    for (const char* t :
         {"3D view", "Top view", "Side view", "Front view", "Line Array 1 : Main L", "Zones List"}) {
        EXPECT_NE(text.find(t), std::string::npos) << t;
    }
    // The temperature as the preferences show it, in whole degrees with their unit.
    const auto shown = [this](const char* name) {
        auto* w = main()->OptionsForm()->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            return edit->text().toStdString();
        }
        auto* label = qobject_cast<QLabel*>(w);
        return label != nullptr ? label->text().toStdString() : std::string();
    };
    const std::string temperature = shown("TempBox") + shown("TempUnitLabel");
    ASSERT_FALSE(shown("TempBox").empty());
    const size_t at = text.find("Temperature:");
    ASSERT_NE(at, std::string::npos);
    std::istringstream line(text.substr(at + 12, text.find('\n', at) - at - 12));
    std::string value;
    line >> value;
    EXPECT_EQ(value, temperature);
}

// The view pages show each view as the window shows it at its largest: the configuration panel hidden
// and the window maximised while they are taken, each view drawn at the 3D view's size then, the level
// scale beside it without the panel's controls, every zone inside the picture. The window is given back
// as it was.
TEST_F(ReportWindow, TheViewPagesShowEveryZoneAsTheLargestViewShowsIt) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    TEditor& ed = *main()->Editor();
    TEditorGLView* gl = main()->ViewportPanel()->GLView();
    const QRect geometry = main()->geometry();
    ASSERT_TRUE(main()->PanelControls()->isVisible());
    struct Seen {
        QSize view;
        bool controlsShown = true;
        QRect window;
        std::vector<QPoint> zones; // where the middle of each zone is drawn
    };
    std::vector<Seen> seen;
    main()->Report().SetPictureHook([&](const std::string& kind) {
        if (kind != "view") {
            return;
        }
        Seen s{gl->size(), main()->PanelControls()->isVisible(), main()->geometry(), {}};
        for (const auto& zone : main()->AcousticProject()->MappingZones()) {
            // The middle of the zone's drawn surface (its outline is convex).
            const TQzExtrudedShape3D& solid = *TZoneKind::ZoneSolid(*zone);
            TPoint3D middle(0, 0, 0);
            for (const auto& v : solid.Data.VertexBuffer) {
                middle = middle + v.Position * (1.0f / static_cast<float>(solid.Data.VertexBuffer.size()));
            }
            TPoint3D at;
            EXPECT_TRUE(ed.Scene.Viewport3D1->Camera()->WorldToScreen(solid.LocalToAbsolute3D(middle),
                                                                      gl->width(), gl->height(), at));
            s.zones.emplace_back(static_cast<int>(at.X), static_cast<int>(at.Y));
        }
        seen.push_back(s);
    });
    boxes.shown.clear();
    saveReport(root / "Hall report");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    const fs::path file = root / "Hall report.pdf";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(main()->PanelControls()->isVisible());
    EXPECT_EQ(main()->geometry(), geometry);

    ASSERT_EQ(seen.size(), 4u);
    const fs::path extracted = root / "views";
    fs::create_directories(extracted);
    CommandOutput("pdfimages -png '" + file.string() + "' '" + (extracted / "v").string() + "'");
    const QColor background = QColor::fromRgba(ed.Scene.Viewport3D1->Color);
    const int barWidth = main()->PanelMapBar()->width();
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        const Seen& s = seen[i];
        EXPECT_FALSE(s.controlsShown);
        EXPECT_EQ(s.window, main()->screen()->availableGeometry());
        const QImage picture(
            QString::fromStdString((extracted / ("v-00" + std::to_string(i) + ".png")).string()));
        ASSERT_EQ(picture.size(), QSize(s.view.width() + barWidth, s.view.height() + 20));
        // Every zone the view shows is drawn in the view's part, not under the level scale: something
        // other than the empty background stands within a few pixels of its middle. The 3D view (the
        // first) shows every zone; the 2D views keep their zoom and may show some only.
        for (const QPoint& zone : s.zones) {
            if (i > 0 && !QRect(QPoint(0, 0), s.view).contains(zone)) {
                continue;
            }
            ASSERT_TRUE(QRect(QPoint(0, 0), s.view).contains(zone)) << zone.x() << "," << zone.y();
            int most = 0;
            for (int dy = -6; dy <= 6; ++dy) {
                for (int dx = -6; dx <= 6; ++dx) {
                    const QPoint at = zone + QPoint(dx, dy);
                    if (QRect(QPoint(0, 0), s.view).contains(at)) {
                        const QColor c = picture.pixelColor(at);
                        most = std::max(most, std::abs(c.red() - background.red()) +
                                                  std::abs(c.green() - background.green()) +
                                                  std::abs(c.blue() - background.blue()));
                    }
                }
            }
            EXPECT_GT(most, 30) << zone.x() << "," << zone.y();
        }
        // Beside the view the level scale only: its top rows hold no button or box of the panel, only
        // the panel's background and the scale's colours and marks, none of them the Render button's.
        const QImage button = main()->MapBar()->RenderB()->grab().toImage();
        const QColor face = button.pixelColor(button.width() / 4, button.height() / 2);
        int likeButton = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = s.view.width(); x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                likeButton += std::abs(c.red() - face.red()) + std::abs(c.green() - face.green()) +
                                          std::abs(c.blue() - face.blue()) <
                                      24
                                  ? 1
                                  : 0;
            }
        }
        EXPECT_LT(likeButton, 20);
    }
}

TEST_F(ReportWindow, AFailedPictureIsNamedAndTheOlderFileTheViewAndTheStatusStay) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    boxes.shown.clear();
    const fs::path file = root / "Plan.pdf";
    std::ofstream(file) << "old";
    const std::vector<float> before = viewState();
    int views = 0;
    main()->Report().SetPictureHook([&views](const std::string& kind) {
        if (kind == "view" && ++views == 2) {
            throw std::runtime_error("no picture today");
        }
    });
    saveReport(file);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "The PDF report could not be written.\nFailed at: Top View\nno picture today");
    EXPECT_EQ(testing::BytesOf(file), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(viewState(), before);
    EXPECT_TRUE(main()->PanelControls()->isVisible());
    EXPECT_EQ(main()->StatusLabel()->text(), QString());
    // No temporary file is left beside it.
    for (const auto& e : fs::directory_iterator(root)) {
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    }
}

// A picture that fails inside the mechanical view, the process editor or the points' chart: the
// message names the step, and everything the pictures change is as before.
TEST_F(ReportWindow, AFailedArrayOrChartPictureGivesTheWindowBackAsItWas) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    showZoomedProcessEditor();
    std::vector<bool> onTopWhileAsked;
    dialogs.onExecute = [&] {
        onTopWhileAsked.push_back(processForm()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    };
    const fs::path file = root / "Plan.pdf";
    std::ofstream(file) << "old";
    const std::pair<const char*, const char*> cases[] = {
        {"array", "Arrays"}, {"dsp", "DSPs"}, {"chart", "Mics"}};
    for (const auto& [kind, step] : cases) {
        SCOPED_TRACE(kind);
        boxes.shown.clear();
        const std::vector<float> before = viewState();
        const Changed before2 = changed();
        // The hook throws with the window set up for the picture: the mechanical view built, the
        // editor in its print style.
        main()->Report().SetPictureHook([kind = std::string(kind)](const std::string& k) {
            if (k == kind) {
                throw std::runtime_error("no picture today");
            }
        });
        saveReport(file);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, std::string("The PDF report could not be written.\nFailed at: ") +
                                           step + "\nno picture today");
        EXPECT_EQ(testing::BytesOf(file), (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(viewState(), before);
        EXPECT_EQ(changed(), before2);
        EXPECT_EQ(main()->StatusLabel()->text(), QString());
        for (const auto& e : fs::directory_iterator(root)) {
            EXPECT_NE(e.path().extension(), ".tmp") << e.path();
        }
    }
    EXPECT_TRUE(changed().arrayInMainScene);
    // The editor holds the last process drawn, and its caption and fields show that one.
    EXPECT_EQ(processForm()->windowTitle(), QStringLiteral("DSP Configuration   -   Process 2: Delay"));
    // The editor gave way to the file dialog only, and stays on top again.
    EXPECT_EQ(onTopWhileAsked, std::vector<bool>(3, false));
    EXPECT_TRUE(processForm()->isVisible());
    EXPECT_TRUE(processForm()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// A view the card cannot draw gives no picture: the report stops there and says so.
TEST_F(ReportWindow, AViewTheCardCannotDrawIsNamed) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    boxes.shown.clear();
    const fs::path file = root / "Plan.pdf";
    std::ofstream(file) << "old";
    const std::vector<float> before = viewState();
    main()->Report().SetSceneSize(QSize(1 << 20, 16));
    saveReport(file);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "The PDF report could not be written.\nFailed at: 3D View\nThe 3D view could not be "
              "drawn off screen (OpenGL 3.3 is needed).");
    EXPECT_EQ(testing::BytesOf(file), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(viewState(), before);
    EXPECT_EQ(main()->StatusLabel()->text(), QString());
}

// Each line array's picture shows its most top and most bottom values whole, with their unit, inside the
// picture and clear of the other labels: the values read off beside the array's right side, past the
// view's framing of a wide array.
TEST_F(ReportWindow, TheArrayPicturesShowTheTopAndBottomValuesWhole) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    // Where each array picture draws the two values: their labels' boxes as the camera sees them.
    struct Value {
        std::string Text;
        QRectF Box;
    };
    std::vector<std::vector<Value>> seen;
    TMechanicalDialog& dialog = main()->Editor()->Mechanical;
    // A label's box in the picture.
    const auto boxOf = [&dialog](const TText3D& label) {
        const float w = label.Width() / 2, h = label.Height() / 2;
        std::array<TPoint3D, 2> at;
        EXPECT_TRUE(dialog.Camera()->WorldToScreen(label.LocalToAbsolute3D({-w, -h, 0}), 742, 1110, at[0]));
        EXPECT_TRUE(dialog.Camera()->WorldToScreen(label.LocalToAbsolute3D({w, h, 0}), 742, 1110, at[1]));
        return QRectF(QPointF(at[0].X, at[0].Y), QPointF(at[1].X, at[1].Y)).normalized();
    };
    main()->Report().SetPictureHook([&](const std::string& kind) {
        if (kind != "array") {
            return;
        }
        seen.emplace_back();
        for (const TText3D* label : {dialog.TopPointLabel(), dialog.BottomPointLabel()}) {
            ASSERT_NE(label, nullptr);
            seen.back().push_back({label->Text(), boxOf(*label)});
        }
        // Clear of the other labels: the cabinet numbers and the pick-point numbers.
        std::vector<const TText3D*> others(dialog.CabinetNumberLabels().begin(),
                                           dialog.CabinetNumberLabels().end());
        others.insert(others.end(), {dialog.FlyPointLabel(), dialog.FrontPointLabel()});
        for (const TText3D* other : others) {
            if (other == nullptr || !other->Visible() || other->Text().empty()) {
                continue;
            }
            for (const Value& v : seen.back()) {
                EXPECT_FALSE(v.Box.intersects(boxOf(*other))) << v.Text << " over " << other->Text();
            }
        }
    });
    boxes.shown.clear();
    dialogs.answers = {(root / "Hall report").string()};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save Report")});
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    const fs::path file = root / "Hall report.pdf";
    const std::vector<std::string> pictures =
        ReportWindowPicturesOf(CommandOutput("pdfimages -list '" + file.string() + "'"), 742, 1110);
    ASSERT_EQ(pictures.size(), seen.size());
    ASSERT_FALSE(seen.empty());
    const fs::path extracted = root / "arrays";
    fs::create_directories(extracted);
    CommandOutput("pdfimages -png '" + file.string() + "' '" + (extracted / "a").string() + "'");
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QImage picture(QString::fromStdString(
            (extracted / ("a-" + std::string(3 - pictures[i].size(), '0') + pictures[i] + ".png")).string()));
        ASSERT_EQ(picture.size(), QSize(742, 1110));
        for (const Value& v : seen[i]) {
            SCOPED_TRACE("array " + std::to_string(i + 1) + ", " + v.Text);
            EXPECT_TRUE(v.Text.size() > 2 && v.Text.ends_with(" m"));
            EXPECT_TRUE(QRectF(0, 0, 742, 1110).contains(v.Box))
                << v.Box.left() << ".." << v.Box.right() << " x " << v.Box.top() << ".." << v.Box.bottom();
            // The text's black strokes reach from the box's middle well into its right half (where the
            // unit stands): right of the array, nothing else is drawn in black.
            const QRect box = v.Box.toAlignedRect().intersected(picture.rect());
            int right = -1;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.center().x(); x <= box.right(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    right = c.red() < 80 && c.green() < 80 && c.blue() < 80 ? std::max(right, x) : right;
                }
            }
            EXPECT_GT(right, box.center().x() + box.width() / 4) << box.center().x() << " " << box.width();
        }
    }
}

// A report of many line arrays shows its progress while it draws them: the status line is painted again
// between one array's picture and the next. Each picture here takes as long as a slow card's (longer
// than the progress's pace): the progress is due at each array.
TEST_F(ReportWindow, TheStatusLineIsPaintedBetweenOneArraysPictureAndTheNext) {
    ASSERT_TRUE(start());
    rProjectFile r = testing::EveryKind();
    for (int i = 2; i <= 5; ++i) {
        rPRJCabArray array = r.CabArrays[0];
        array.ClusterName = "Main " + std::to_string(i);
        array.Position.X += 3.0f * static_cast<float>(i);
        r.CabArrays.push_back(array);
    }
    r.GlobalStaticData.NCabArrays = static_cast<int>(r.CabArrays.size());
    const fs::path hall = root / "Arrays.V3DPrj";
    SaveProjectRecord(hall, r);
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(hall.string()));
    ASSERT_EQ(main()->AcousticProject()->NCabArrays(), 5);
    const testing::PaintCount painted(*main()->statusBar());
    std::vector<int> paintedAtPicture;
    main()->Report().SetPictureHook([&](const std::string& kind) {
        if (kind == "array") {
            paintedAtPicture.push_back(painted.Count());
            QThread::msleep(150);
        }
    });
    boxes.shown.clear();
    dialogs.answers = {(root / "Arrays report").string()};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save Report")});
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    ASSERT_EQ(paintedAtPicture.size(), 5u);
    for (size_t i = 1; i < paintedAtPicture.size(); ++i) {
        EXPECT_GT(paintedAtPicture[i], paintedAtPicture[i - 1]) << "before array " << i + 1;
    }
}

// The report draws each process's chart from the process as its edits left it: a render under way goes
// on, no worker is stopped for the chart, and the chart shows the process's sum and its sections.
TEST_F(ReportWindow, TheProcessChartsStopNoRenderUnderWayAndShowTheProcess) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    renderOnDemand();
    // The first process's third band boosted at 2 kHz by an edit, as the process editor makes it.
    TDSPProcesses& processes = main()->Editor()->Processes;
    processes.CreateProcessForm(*main()->AcousticProject()->DSPProcessList().at(0));
    ASSERT_TRUE(processes.Editor.SetSectionType(2, 0));
    processes.Editor.SetSectionActive(2, true);
    processes.Editor.SetSectionFrequency(2, 2000);
    processes.Editor.SetSectionGain(2, 12.0);
    const TDSPHandle boosted = processes.Editor.Handles().at(2);

    // The workers' pauses counted from before the render to after it, and read before each picture.
    TPredictionWaitTotals waits;
    const TScopedPredictionWaitHook hook(&waits);
    // The program ends before the hook goes: its workers may report to it to the last.
    struct AtEnd {
        std::function<void()> Run;
        ~AtEnd() { Run(); }
    } const stopFirst{[this] {
        main()->Documents()->KeepAsSaved();
        stop();
    }};
    // Before each picture: the workers' pauses so far, and whether the map bar still shows the render
    // under way.
    struct Picture {
        std::string Kind;
        uint64_t Pauses;
        bool Rendering;
    };
    std::vector<Picture> pictures;
    TMapBarPanel& bar = *main()->MapBar();
    const auto rendered = [&bar] {
        return bar.RenderB()->property("imageIndex").toInt() == 41 && !bar.RenderingIndicator()->isVisible();
    };
    // The report's views wait for the maps; a render at the highest resolution started once they are
    // drawn lasts beyond the process charts.
    main()->Report().SetPictureHook([&](const std::string& kind) {
        pictures.push_back({kind, waits.Count(TPredictionWait::WorkersStopped), !rendered()});
        if (kind == "model" && rendered()) {
            main()->Editor()->Render.VeryHighItem.Click();
            QTest::mouseClick(bar.RenderB(), Qt::LeftButton);
        }
    });
    QTest::mouseClick(bar.RenderB(), Qt::LeftButton);
    ASSERT_FALSE(rendered());
    boxes.shown.clear();
    dialogs.answers = {(root / "Hall report").string()};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save Report")});
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    const fs::path file = root / "Hall report.pdf";
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(testing::ProcessEventsUntil(rendered, 30000));

    // From the picture before to each process's chart, no pause, and the render still under way.
    size_t charts = 0;
    for (size_t i = 1; i < pictures.size(); ++i) {
        if (pictures[i].Kind == "dsp") {
            ++charts;
            EXPECT_EQ(pictures[i].Pauses, pictures[i - 1].Pauses) << "process chart " << charts;
            EXPECT_TRUE(pictures[i].Rendering) << "process chart " << charts;
        }
    }
    EXPECT_EQ(charts, 2u);
    // The first process's chart: the boosted band's handle in its own colour, the sum's dark curve.
    const std::vector<std::string> chartImages =
        ReportWindowPicturesOf(CommandOutput("pdfimages -list '" + file.string() + "'"), 1200, 500);
    ASSERT_EQ(chartImages.size(), 3u);
    const fs::path extracted = root / "charts";
    fs::create_directories(extracted);
    CommandOutput("pdfimages -png '" + file.string() + "' '" + (extracted / "c").string() + "'");
    const QImage chart(QString::fromStdString(
        (extracted / ("c-" + std::string(3 - chartImages[0].size(), '0') + chartImages[0] + ".png"))
            .string()));
    ASSERT_EQ(chart.size(), QSize(1200, 500));
    const QColor handle =
        testing::ColourOver(QColor::fromRgba(boosted.Color), 1.0 - boosted.Transparency / 100.0, Qt::white);
    int handlePixels = 0, dark = 0;
    for (int y = 0; y < chart.height(); ++y) {
        for (int x = 0; x < chart.width(); ++x) {
            const QColor c = chart.pixelColor(x, y);
            handlePixels += testing::ColourDistance(c, handle) <= 3 ? 1 : 0;
            dark += c.red() < 96 && c.green() < 96 && c.blue() < 96 ? 1 : 0;
        }
    }
    EXPECT_GT(handlePixels, 30) << handle.name().toStdString();
    EXPECT_GT(dark, 2000);
}

// The first page's text after Label, to the end of its line.
std::string FirstPageLine(const fs::path& file, const std::string& label) {
    const std::string text = CommandOutput("pdftotext -f 1 -l 1 -layout '" + file.string() + "' -");
    const size_t at = text.find(label);
    if (at == std::string::npos) {
        return "(no " + label + ")";
    }
    const size_t from = text.find_first_not_of(' ', at + label.size());
    if (from == std::string::npos || text[from] == '\n') {
        return "";
    }
    return text.substr(from, text.find('\n', from) - from);
}

// The report names the project and its author, place and description as the preferences show them: a
// new project as "New Project", and what the user typed into the preferences while their window is still
// open and after it was left, as the project keeps it (25 characters of a name).
TEST_F(ReportWindow, TheReportTakesTheProjectInformationThePreferencesShow) {
    ASSERT_TRUE(start());
    const auto report = [&](const std::string& name) {
        dialogs.answers = {(root / name).string()};
        clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save Report")});
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
        return root / (name + ".pdf");
    };

    const fs::path fresh = report("fresh");
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].FileName, "Report New Project");
    EXPECT_EQ(FirstPageLine(fresh, "Project Name:"), "New Project");

    clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Project Info")});
    TOptionsForm* form = main()->OptionsForm();
    const std::string name = "Concert Hall of the Northern Lights";
    for (const auto& [field, typed] : std::vector<std::pair<const char*, std::string>>{
             {"InstallNameEdit", name}, {"CreatedEdit", "Ann Smith"}, {"CoordinatesEdit", "48.1 N 11.5 E"}}) {
        auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        ASSERT_TRUE(testing::GiveFocus(edit));
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(typed));
    }
    auto* memo = form->findChild<QWidget*>(QStringLiteral("DescriptionMemo"));
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(testing::GiveFocus(memo));
    QTest::keyClicks(memo, QStringLiteral("Two balconies"));

    // While the preferences are open, then once they were left by a click on the main window.
    const bool open = form->isActiveWindow();
    const fs::path typed = report("typed");
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main())) << "the preferences left";
    ASSERT_EQ(main()->AcousticProject()->InstallationName(), name.substr(0, 25));
    const fs::path left = report("left");
    ASSERT_EQ(dialogs.requests.size(), 3u);
    for (const auto& [file, request] : {std::pair{typed, 1}, std::pair{left, 2}}) {
        SCOPED_TRACE(file.filename().string() + (file == typed && open ? " (preferences open)" : ""));
        EXPECT_EQ(dialogs.requests[static_cast<size_t>(request)].FileName, "Report " + name.substr(0, 25));
        EXPECT_EQ(FirstPageLine(file, "Project Name:"), name.substr(0, 25));
        EXPECT_EQ(FirstPageLine(file, "Created by:"), "Ann Smith");
        EXPECT_EQ(FirstPageLine(file, "Description:"), "Two balconies");
        EXPECT_EQ(FirstPageLine(file, "Location Coordinates:"), "48.1 N 11.5 E");
    }
}

// A project the user never named is "New Project" from the start to its report, whether it was saved
// (Save As, without a look at the preferences), started anew and opened again or not: the report's
// proposed file, its "Project Name:" and the preferences name it alike.
TEST_F(ReportWindow, AProjectNeverNamedIsReportedAlikeBeforeAndAfterASaveAndAnOpen) {
    ASSERT_TRUE(start());
    const auto report = [&](const std::string& name) {
        dialogs.answers = {(root / name).string()};
        clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save Report")});
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
        return root / (name + ".pdf");
    };
    const auto shownName = [&] {
        clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Project Info")});
        TOptionsForm* form = main()->OptionsForm();
        auto* edit = form->findChild<QLineEdit*>(QStringLiteral("InstallNameEdit"));
        const std::string shown = edit != nullptr ? edit->text().toStdString() : "(no field)";
        EXPECT_TRUE(testing::ActivateAsAClickDoes(main())) << "the preferences left";
        return shown;
    };

    const fs::path before = report("before");
    const fs::path saved = root / "Unnamed.V3DPrj";
    dialogs.answers = {saved.string()};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save as")});
    ASSERT_TRUE(fs::exists(saved));
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("New Project")});
    clickMainMenu(QStringLiteral("&File"),
                  {QStringLiteral("Open Recent"), QString::fromStdString(saved.string())});
    ASSERT_EQ(main()->Documents()->ActiveProjectFileName, saved.string());
    EXPECT_EQ(shownName(), "New Project");
    const fs::path after = report("after");

    ASSERT_EQ(dialogs.requests.size(), 3u);
    for (const auto& [file, request] : {std::pair{before, 0}, std::pair{after, 2}}) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(dialogs.requests[static_cast<size_t>(request)].FileName, "Report New Project");
        EXPECT_EQ(FirstPageLine(file, "Project Name:"), "New Project");
    }
}

// File > New after a project with an author, place and description: the preferences show none of them,
// and neither does the report.
TEST_F(ReportWindow, ANewProjectShowsAndReportsNoneOfThePreviousProjectsInformation) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    ASSERT_EQ(main()->AcousticProject()->PRJCreatedBy(), "Engineer");
    main()->Documents()->KeepAsSaved();
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("New Project")});
    ASSERT_TRUE(main()->AcousticProject()->PRJCreatedBy().empty());

    clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Project Info")});
    TOptionsForm* form = main()->OptionsForm();
    for (const auto& [field, shown] : std::vector<std::pair<const char*, const char*>>{
             {"InstallNameEdit", "New Project"}, {"CreatedEdit", ""}, {"CoordinatesEdit", ""}}) {
        auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        EXPECT_EQ(edit->text().toStdString(), shown) << field;
    }
    auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("DescriptionMemo"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText().toStdString(), "");
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main())) << "the preferences left";

    dialogs.answers = {(root / "new").string()};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save Report")});
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    const fs::path file = root / "new.pdf";
    EXPECT_EQ(FirstPageLine(file, "Project Name:"), "New Project");
    for (const char* label : {"Created by:", "Description:", "Location Coordinates:"}) {
        EXPECT_EQ(FirstPageLine(file, label), "") << label;
    }
}

// The report's file dialog opens beside the project, and in the projects folder for a project never
// saved, not in the program's working folder.
TEST_F(ReportWindow, SaveReportAsksInTheProjectsFolder) {
    ASSERT_TRUE(start());
    dialogs.answers = {std::nullopt};
    QAction* action = main()->findChild<QAction*>(QStringLiteral("SaveReportAction"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const fs::path projects = root / "home" / "Documents" / "Vendrel Projects";
    EXPECT_EQ(fs::path(dialogs.requests[0].InitialDir), projects);

    ASSERT_TRUE(openHall());
    dialogs.answers = {std::nullopt};
    action->trigger();
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(fs::path(dialogs.requests[1].InitialDir), root);
}

// The report's small print stays readable: a zone's name of 40 wide letters and a process's name of
// 22 characters print in the zones list and the sources table at 6 points or more, going on over
// further lines of their rows where their columns are too narrow, and no word of a page prints over
// another.
TEST_F(ReportWindow, ALongNameInATableCellPrintsReadableOverFurtherLinesOfItsRow) {
    const std::string zoneName(40, 'W');
    const std::string processName = "Under balcony delays L";
    rProjectFile r = testing::EveryKind();
    r.MappingZones[0].ZoneName = zoneName;
    r.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
    r.DSPProcess[0] = testing::ProcessBlob(processName, 3.0, 48, {});
    const fs::path hall = root / "Names.V3DPrj";
    SaveProjectRecord(hall, r);
    ASSERT_TRUE(start());
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(hall.string()));
    ASSERT_EQ(main()->AcousticProject()->MappingZones().at(0)->Name(), zoneName);
    dialogs.answers = {(root / "Names report").string()};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save Report")});
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    const fs::path file = root / "Names report.pdf";
    ASSERT_TRUE(fs::exists(file));

    using Word = ReportWord;
    const std::vector<Word> words = ReportWordsOf(file);
    ASSERT_FALSE(words.empty());
    // A word's box is as high as its font's line: 6 points of the report's fonts make 6.5 or more.
    const auto readable = [](const Word& w) { return w.yMax - w.yMin >= 6.5; };
    // The zone's name whole over the lines of its cell (no other text of the report is all W).
    const auto zoneRow =
        std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text.rfind("1:W", 0) == 0; });
    ASSERT_NE(zoneRow, words.end());
    std::string zoneRead;
    for (auto w = zoneRow; w != words.end() && w->page == zoneRow->page; ++w) {
        if (w->text.find_first_not_of('W', w == zoneRow ? 2 : 0) == std::string::npos) {
            zoneRead += w->text;
        }
    }
    EXPECT_EQ(zoneRead, "1:" + zoneName);
    // The process's name in the sources table, each of its words on the table's page.
    const auto processRow =
        std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "Under"; });
    ASSERT_NE(processRow, words.end());
    for (const char* part : {"balcony", "delays", "L"}) {
        EXPECT_TRUE(std::any_of(processRow, words.end(), [&](const Word& w) {
            return w.text == part && w.page == processRow->page;
        })) << part;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_TRUE(readable(words[i])) << words[i].text << " on page " << words[i].page;
        for (size_t k = i + 1; k < words.size(); ++k) {
            const Word& a = words[i];
            const Word& b = words[k];
            const double wide = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
            const double high = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
            EXPECT_FALSE(a.page == b.page && wide > 0.5 && high > 0.5)
                << "\"" << a.text << "\" and \"" << b.text << "\" on page " << a.page;
        }
    }
}

// The coordinates of a cluster's and an array's place keep to one line after their label wherever the
// room after the label holds them, in metres and in feet, in every notation: "X: 80,00 m  Y: 0,00 m
// Z: 5,30 m", within the page's margin.
class ReportPositions : public ReportWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ReportWindow::SetUp();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    }
    void TearDown() override {
        ReportWindow::TearDown();
        QLocale::setDefault(QLocale::system());
    }
    // The words on the line of each word Label of the report, after it.
    static std::vector<std::string> linesAfter(const std::vector<ReportWord>& Words,
                                               const std::string& Label) {
        std::vector<std::string> lines;
        for (size_t i = 0; i < Words.size(); ++i) {
            if (Words[i].text != Label) {
                continue;
            }
            std::string line;
            for (const ReportWord& w : Words) {
                if (w.page == Words[i].page && std::abs(w.yMin - Words[i].yMin) < 1.0 &&
                    w.xMin > Words[i].xMax) {
                    line += (line.empty() ? "" : " ") + w.text;
                }
            }
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_P(ReportPositions, TheCoordinatesOfAClusterAndAnArrayKeepToOneLine) {
    // An array and a cluster: no other kind's pages.
    rProjectFile r = testing::EveryKind();
    r.Cabinets.clear();
    r.Beams.clear();
    r.MappingZones.clear();
    r.Ornaments.clear();
    r.Measures.clear();
    rPRJStaticDataFile& s = r.GlobalStaticData;
    s.NCabsInProject = 3 + 2;
    s.NCabinets = s.NBeams = s.NMappingZones = s.NOrnaments = s.NMics = 0;
    r.Clusters[0].Position = {80, -5.3f, 0};
    const fs::path hall = root / "Positions.V3DPrj";
    SaveProjectRecord(hall, r);
    ASSERT_TRUE(start());
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(hall.string()));
    const TFormatSettings& fs = main()->Editor()->State.FormatSettings;
    for (const bool feet : {false, true}) {
        SCOPED_TRACE(feet ? "feet" : "metres");
        if (feet) {
            ASSERT_NO_FATAL_FAILURE(chooseLengthUnit(true));
        }
        const std::string unit = feet ? " ft" : " m";
        const double k = feet ? 3.2808398950131235 : 1.0;
        const auto len = [&](double Metres) { return FormatFloatPattern("0.00", Metres * k, fs) + unit; };
        const std::string name = feet ? "Feet" : "Metres";
        dialogs.answers = {(root / name).string()};
        clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save Report")});
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
        const std::vector<ReportWord> words = ReportWordsOf(root / (name + ".pdf"));
        ASSERT_FALSE(words.empty());
        const std::vector<std::string> positions = linesAfter(words, "Position:");
        const std::string cluster = "X: " + len(80) + " Y: " + len(0) + " Z: " + len(5.3);
        EXPECT_TRUE(std::find(positions.begin(), positions.end(), cluster) != positions.end())
            << "the cluster's \"" << cluster << "\" not on one line";
        if (!feet) {
            const std::string array = "X: " + len(-6) + " Y: " + len(2) + " Z: " + len(9);
            EXPECT_TRUE(std::find(positions.begin(), positions.end(), array) != positions.end())
                << "the array's \"" << array << "\" not on one line";
            const std::vector<std::string> gravity = linesAfter(words, "Gravity:");
            ASSERT_EQ(gravity.size(), 1u);
            EXPECT_EQ(std::count(gravity[0].begin(), gravity[0].end(), ':'), 3) << gravity[0];
        }
        for (const ReportWord& w : words) {
            if (w.yMax <= 800) {
                EXPECT_LE(w.xMax, 545.5) << w.text << " on page " << w.page;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, ReportPositions, ::testing::Values("de_DE", "fr_FR", "de_CH", "C"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             return std::string(Info.param);
                         });

} // namespace
} // namespace vendrel
