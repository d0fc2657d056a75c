// The result widgets on their own: the response chart mirroring the editor's chart, the distribution
// panel, the window a panel is detached into, and the picture of the view that screenshots save.

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "acoustics/mapping_zone.h"
#include "acoustics/overlay.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/zone_data.h"
#include "editor/base/editor_state.h"
#include "editor/prediction/level_distribution.h"
#include "editor/prediction/measure_responses.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/distribution_panel.h"
#include "editor/qt/response_chart_widget.h"
#include "editor/qt/scene_picture.h"
#include "platform/core/atomic_file.h"
#include "platform/core/dispatcher.h"
#include "platform/core/message_box.h"
#include "platform/qt/chart_view.h"
#include "tests/platform/qt/qt_wait.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

// Each test gets its own instance. The declaration order matters: boxes precedes boxService, which
// holds its address, and the project comes after the ui and medium it is built on.
struct ResultWidgets : ::testing::Test {
    void SetUp() override {
        testing::EnsureGuardedApplication();
        project = std::make_unique<TAcousticProject>(&medium, &ui);
        project->SetContinuousRender(false);
    }
    // The project goes first, while the dispatcher and the medium whose addresses it was given
    // still exist.
    void TearDown() override { project.reset(); }
    RecordingMessageBox boxes;
    TScopedMessageBoxService boxService{&boxes};
    ManualDispatcher ui;
    TPhysicalSpace medium;
    std::unique_ptr<TAcousticProject> project;
};

TEST_F(ResultWidgets, TheResponseChartMirrorsTheCurvesZoomsWithoutPhaseAndReadsOut) {
    TResponseChart chart;
    uint8_t color = 5;
    // The chart, the responses and the widget are built in this order because each refers to the
    // ones before it; locals are destroyed in reverse, so the widget goes before what it draws.
    TMeasureResponses responses(*project, chart, color);
    TResponseChartWidget widget(chart, responses, *project);
    widget.resize(800, 300);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, testing::WaitMs(5000)));

    // One value per frequency point of the project, which is why the view's point count can be
    // compared with the project's number below.
    std::vector<double> curve(static_cast<size_t>(project->NFreqPointsMicGraph()), 70.0);
    // The colour is packed as alpha, red, green, blue, so 0xFFFF0000 is opaque red. In the view
    // this overlay takes two series: 1 for its level and 2 for its phase.
    TOverlay* overlay =
        responses.AddOverlay({.MagSource = curve, .PhaseSource = curve, .MyColor = 0xFFFF0000, .Name = "A"});
    responses.ShowOverlay(overlay);
    // A response of 70 dB puts the top of the level axis at 80. The axis is assigned directly, so
    // Changed has to be called by hand before the view is checked.
    chart.LeftAxis = LevelAxisAfterResponse(70.0);
    chart.Changed(nullptr);
    TChartView& view = *widget.Chart();
    view.Replot();
    EXPECT_EQ(view.PointCount(1), project->NFreqPointsMicGraph());
    EXPECT_EQ(view.Color(1), QColor(0xFF, 0, 0));
    EXPECT_TRUE(view.IsVisible(1));
    EXPECT_DOUBLE_EQ(view.AxisRange(TChartAxis::Left).Max, 80.0);

    // A right-button zoom changes frequency and level, not the phase axis.
    QWidget* plot = view.Plot();
    // The drag runs from the upper left (100 Hz, 60 dB) to the lower right (2000 Hz, 20 dB), so
    // these corners become the new limits. Cutting the positions to whole pixels shifts them
    // slightly, hence the tolerances below.
    const QPoint a(int(view.BottomToPixel(100)), int(view.ValueToPixel(TChartAxis::Left, 60)));
    const QPoint b(int(view.BottomToPixel(2000)), int(view.ValueToPixel(TChartAxis::Left, 20)));
    QTest::mousePress(plot, Qt::RightButton, {}, a);
    QTest::mouseMove(plot, b);
    QTest::mouseRelease(plot, Qt::RightButton, {}, b);
    EXPECT_NEAR(view.BottomRange().Max, 2000, 50);
    EXPECT_NEAR(view.AxisRange(TChartAxis::Left).Max, 60, 0.5);
    // The phase axis is compared exactly, since a zoom that touched it at all would move it off
    // -181 to 181.
    EXPECT_EQ(view.AxisRange(TChartAxis::Right).Min, -181);
    EXPECT_EQ(view.AxisRange(TChartAxis::Right).Max, 181);

    // The read-out follows the mouse and empties beyond the axes.
    const QPoint inside(int(view.BottomToPixel(1000)), int(view.ValueToPixel(TChartAxis::Left, 40)));
    QTest::mouseMove(plot, inside);
    // The label is polled rather than read once, because the mouse move may reach it only after
    // the event loop has run.
    QTRY_VERIFY(widget.CoordLabel()->text().split("  |  ").size() == 2);
    const QStringList parts = widget.CoordLabel()->text().split("  |  ");
    ASSERT_EQ(parts.size(), 2) << widget.CoordLabel()->text().toStdString();
    EXPECT_NEAR(parts[0].chopped(3).toDouble(), 1000, 10);
    EXPECT_NEAR(parts[1].chopped(3).toDouble(), 40, 0.3);
    EXPECT_TRUE(parts[1].endsWith(" dB"));
    // After the zoom the axis ends near 2000 Hz, so 40 pixels to the right of 1999 Hz lies outside
    // it, while the height stays within the level range.
    QTest::mouseMove(plot, QPoint(int(view.BottomToPixel(1999)) + 40, inside.y()));
    QTRY_VERIFY(widget.CoordLabel()->text().isEmpty());

    // Show Phase off hides the overlay's phase curve; removal takes both series out of the chart.
    widget.ShowPhaseCheckBox()->click();
    EXPECT_FALSE(view.IsVisible(2));
    responses.RemoveOverlay(overlay);
    EXPECT_FALSE(view.HasSeries(1));
    EXPECT_FALSE(view.HasSeries(2));
}

// Pixels whose red stands out by more than 120 over green and blue.
int redPixels(const QImage& Image) {
    int n = 0;
    for (int y = 0; y < Image.height(); ++y) {
        for (int x = 0; x < Image.width(); ++x) {
            const QColor c = Image.pixelColor(x, y);
            // Pure red gives 255 - 0 = 255 and counts; white gives 255 - 255 = 0 and does not, nor
            // does a pale edge pixel such as (255, 150, 150) with 105.
            n += c.red() - std::max(c.green(), c.blue()) > 120 ? 1 : 0;
        }
    }
    return n;
}

// The mouse hint under the response chart reads whole at every width the chart takes: its parts break
// onto lines, none cut short to an ellipsis (a line measured in whole pixels fitted where the label, which
// measures in fractions of one, cut it).
TEST_F(ResultWidgets, TheResponseChartsMouseHintReadsWholeAtEveryWidth) {
    TResponseChart chart;
    uint8_t color = 5;
    TMeasureResponses responses(*project, chart, color);
    TResponseChartWidget widget(chart, responses, *project);
    widget.resize(600, 300);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, testing::WaitMs(5000)));
    QLabel* hint = nullptr;
    // The hint has no accessor here, so it is found by how its text begins.
    for (QLabel* label : widget.findChildren<QLabel*>()) {
        hint = label->text().startsWith(QStringLiteral("Zoom In")) ? label : hint;
    }
    ASSERT_NE(hint, nullptr);
    // The width grows one pixel at a time because a rounding error in the line breaking may show
    // at a single width only. U+2026 is the ellipsis character.
    for (int width = widget.minimumSizeHint().width(); width <= 800; ++width) {
        widget.resize(width, 300);
        EXPECT_FALSE(hint->text().contains(QChar(0x2026)))
            << width << " wide: " << hint->text().toStdString();
    }
}

TEST_F(ResultWidgets, TheReportsChartPictureLeavesTheOverlaysOutAndTheScreenAsItWas) {
    TResponseChart chart;
    uint8_t color = 5;
    TMeasureResponses responses(*project, chart, color);
    TResponseChartWidget widget(chart, responses, *project);
    widget.resize(600, 300);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, testing::WaitMs(5000)));
    std::vector<double> curve(static_cast<size_t>(project->NFreqPointsMicGraph()), 70.0);
    TOverlay* overlay =
        responses.AddOverlay({.MagSource = curve, .PhaseSource = curve, .MyColor = 0xFFFF0000, .Name = "A"});
    responses.ShowOverlay(overlay);
    chart.LeftAxis = LevelAxisAfterResponse(70.0);
    chart.Changed(nullptr);
    TChartView& view = *widget.Chart();
    // This proves that the overlay does show up as red in an ordinary picture of the same size;
    // without it, finding no red below would mean nothing.
    ASSERT_GT(redPixels(view.ToImage(1200, 500)), 500);

    const QImage picture = widget.PointsPicture(1200, 500);
    EXPECT_EQ(picture.size(), QSize(1200, 500));
    EXPECT_EQ(redPixels(picture), 0);
    // Taking the picture must leave both overlay series switched on and the widget at its own
    // size, not at 1200 by 500.
    EXPECT_TRUE(view.IsVisible(1));
    EXPECT_TRUE(view.IsVisible(2));
    EXPECT_EQ(widget.size(), QSize(600, 300));
}

TEST_F(ResultWidgets, TheDistributionPanelDrawsTheBandsAndHidesWithoutData) {
    project->SetEventsEnabled(false);
    TMappingZone* zone = project->AddMappingZone("Z", TPoint3D(), TPoint3D(), 4, 2, 0.1, false,
                                                 TSurfaceType::qzaRectangle, true);
    TObjectList selection;
    TFormatSettings format;
    TDistributionChart chart(*project, selection, format);
    // The step lives here, and the panel reads and writes it through the two callbacks. They
    // capture it by reference, so it is declared before the panel.
    int32_t steps = 1;
    TDistributionPanel panel(
        chart, [&] { return steps; }, [&](int32_t w) { steps = w; });
    panel.resize(900, 250);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, testing::WaitMs(5000)));
    // No levels have been stored in the zone yet, so the notice stands in for the chart.
    chart.ShowDistribution(steps);
    EXPECT_TRUE(panel.NoDataLabel()->isVisible());
    EXPECT_FALSE(panel.Chart()->isVisible());

    // Every point gets the same level, so the average is exactly 90.0 and a single band holds all
    // of them. The map is then marked as summed, both on itself and in the zone's state.
    zone->MapSum()->MapRealFreq().Resize(1, zone->WidthPixels(), zone->DepthPixels());
    zone->MapSum()->MapRealFreq().Fill(90.0f);
    zone->MapSum()->SetLevelsSummed(true);
    zone->StoreMapState(TCalcState::qzaIsSumed);
    project->SetMaxdBSPL(100);
    chart.ShowDistribution(steps);
    EXPECT_FALSE(panel.NoDataLabel()->isVisible());
    EXPECT_EQ(panel.AvLabel()->text(), "Average: 90.0 dB");
    EXPECT_EQ(panel.Chart()->BarCount(), 36);
    // With the maximum at 100, bar 10 reaches from 89 up to and including 90. The level sits right
    // on that edge, so it must count here and not in bar 9, which covers the band above.
    EXPECT_EQ(panel.Chart()->BarLabel(10), "100 %"); // (89, 90]
    EXPECT_EQ(panel.Chart()->BarLabel(9), "0 %");
    EXPECT_FALSE(panel.Chart()->BarLabelVisible(9)); // 1 dB bands under 1000 pixels: every second label
    EXPECT_EQ(panel.DistributionComboBox()->currentText(), "1 dB");

    // The key moves the closed box to its next entry, and the panel hands the new step back
    // through the setter. Bands of 3 dB cover the same 36 dB with 36 / 3 = 12 bars, few enough for
    // the odd ones to keep their labels.
    QTest::keyClick(panel.DistributionComboBox(), Qt::Key_Down);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(panel.Chart()->BarCount(), 12);
    EXPECT_TRUE(panel.Chart()->BarLabelVisible(1));
}

TEST_F(ResultWidgets, ADetachedPanelGoesBackToItsTabWhenTheWindowCloses) {
    QWidget tab;
    auto* layout = new QVBoxLayout(&tab);
    auto* panel = new QLabel("panel", &tab);
    layout->addWidget(panel);
    TDetachedWindow window("Frequency Meassurements", QSize(1124, 250), QSize(800, 250));
    int detached = 0, returned = 0;
    std::vector<int> keys;
    window.OnDetached = [&] { ++detached; };
    window.OnReturned = [&] { ++returned; };
    // The key code is copied out because the event is only valid during the call.
    window.OnKey = [&](QKeyEvent* e) { keys.push_back(e->key()); };
    window.Detach(panel, &tab);
    EXPECT_EQ(panel->window(), &window);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(detached, 1);
    QTest::keyClick(&window, Qt::Key_R);
    EXPECT_EQ(keys, std::vector<int>{Qt::Key_R});
    // Closing hands the panel back to the tab it came from. Had it stayed a child of the window,
    // it would be destroyed together with it.
    window.close();
    EXPECT_EQ(panel->parentWidget(), &tab);
    EXPECT_EQ(returned, 1);
    EXPECT_FALSE(window.IsDetached());
}

TEST_F(ResultWidgets, TheScenePictureAddsTheBarTheCaptionBandAndSavesOnlyWhereItCan) {
    QImage view(300, 200, QImage::Format_ARGB32);
    view.fill(QColor(10, 200, 10));
    QImage bar(40, 100, QImage::Format_ARGB32);
    bar.fill(QColor(200, 10, 10));
    const QImage picture = ComposeScenePicture(view, bar, QImage(), QImage(), "View: 3D    ");
    // The width is 300 + 40 for the bar, the height 200 + 20 for the caption band; the two empty
    // images add nothing.
    ASSERT_EQ(picture.size(), QSize(340, 220));
    EXPECT_EQ(QColor(picture.pixel(150, 100)), QColor(10, 200, 10));
    // The bar is only 100 high by itself, so its colour at height 190 shows the stretching.
    EXPECT_EQ(QColor(picture.pixel(320, 190)), QColor(200, 10, 10)); // the bar stretched to the view's height
    EXPECT_EQ(QColor(picture.pixel(335, 210)), QColor(0x80, 0x80, 0x80));

    // The process id keeps test runs at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("vendrel_shot_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // This is the name that would result if everything after the first dot of "Hall 2.0 @ ..."
    // were taken for the extension. Its three bytes must survive the save.
    const fs::path existing = dir / "Hall 2.jpeg";
    WriteFileAtomically(existing, std::vector<uint8_t>{1, 2, 3});
    // An empty string means success; otherwise the result is not empty, as for the missing
    // directory below, which is not created.
    EXPECT_EQ(SaveScenePicture(picture, dir / "Hall 2.0 @ 1000 Hz FullBand 3D.jpeg"), "");
    EXPECT_EQ(ReadWholeFile(existing), (std::vector<uint8_t>{1, 2, 3}));
    QImage back;
    ASSERT_TRUE(back.load(QString::fromStdString((dir / "Hall 2.0 @ 1000 Hz FullBand 3D.jpeg").string())));
    // Only the size is compared, since JPEG does not keep pixel values exactly.
    EXPECT_EQ(back.size(), picture.size());
    EXPECT_NE(SaveScenePicture(picture, dir / "missing" / "shot.jpeg"), "");
    fs::remove_all(dir);
}

} // namespace
} // namespace vendrel
