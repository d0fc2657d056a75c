#include "platform/qt/chart_view.h"

#include "qt_app.h"
#include "tests/platform/core/wait_until.h"

#include <QSignalSpy>
#include <QTest>
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vendrel {
namespace {

struct ChartFixture : ::testing::Test {
    void SetUp() override {
        testing::EnsureQApplication();
        chart = std::make_unique<TChartView>();
        chart->resize(600, 300);
        chart->SetFrequencyAxis();
        chart->SetAxisRange(TChartAxis::Left, 20, 100);
        chart->SetAxisRange(TChartAxis::Right, -181, 181);
        chart->show();
        chart->Replot();
    }
    std::unique_ptr<TChartView> chart;
};

TEST_F(ChartFixture, TheFrequencyAxisIsLogarithmicWithItsTwentyNineMarks) {
    const std::vector<TChartMark>& marks = TChartView::FrequencyMarks();
    ASSERT_EQ(marks.size(), 29u);
    EXPECT_EQ(marks.front().Value, 20.0);
    EXPECT_EQ(marks.back().Value, 20000.0);
    QStringList labelled;
    for (const TChartMark& m : marks) {
        if (!m.Label.isEmpty()) {
            labelled << m.Label;
        }
    }
    EXPECT_EQ(labelled.join(' '), "20 30 40 60 80 100 200 300 400 600 1k 2k 3k 4k 6k 10k 15k 20k");
    QCPAxis* x = chart->Plot()->xAxis;
    EXPECT_EQ(x->scaleType(), QCPAxis::stLogarithmic);
    const auto ticker = qSharedPointerDynamicCast<QCPAxisTickerText>(x->ticker());
    ASSERT_TRUE(ticker);
    EXPECT_EQ(ticker->subTickCount(), 0);
    EXPECT_EQ(ticker->ticks().size(), 29);
    EXPECT_EQ(ticker->ticks().value(1000), "1k");
    EXPECT_FALSE(x->grid()->subGridVisible());

    // Equal ratios are equal distances; a pixel maps back to its value.
    const double p20 = chart->BottomToPixel(20), p200 = chart->BottomToPixel(200);
    const double p2k = chart->BottomToPixel(2000);
    EXPECT_NEAR(p200 - p20, p2k - p200, 1e-6);
    EXPECT_NEAR(chart->PixelToBottom(chart->BottomToPixel(1234.5)), 1234.5, 1e-6);
    EXPECT_NEAR(chart->PixelToValue(TChartAxis::Left, chart->ValueToPixel(TChartAxis::Left, 63.2)), 63.2,
                1e-9);
    EXPECT_TRUE(
        chart->PlotArea().contains(QPoint(int(p200), int(chart->ValueToPixel(TChartAxis::Left, 60)))));
}

TEST_F(ChartFixture, AnAreaIsFilledDownToZeroOfItsAxis) {
    chart->SetAxisRange(TChartAxis::Left, -20, 20);
    const auto id = chart->AddArea(TChartAxis::Left, Qt::yellow, 1, QColor(0, 0, 255));
    const std::vector<double> x{20, 20000}, y{10, 10};
    chart->SetData(id, x, y);
    chart->SetPlotBackground(Qt::black, Qt::black);
    chart->Replot();
    const QImage image = chart->grab().toImage();
    const int px = int(chart->BottomToPixel(1000));
    const auto at = [&](double v) {
        return QColor(image.pixel(px, int(chart->ValueToPixel(TChartAxis::Left, v))));
    };
    EXPECT_EQ(at(5), QColor(0, 0, 255));  // between the line and 0
    EXPECT_EQ(at(15), QColor(Qt::black)); // above the line
    EXPECT_EQ(at(-5), QColor(Qt::black)); // below 0

    // A translucent line is drawn laid over the background, opaque; its colour reads back as set.
    const auto line = chart->AddLine(TChartAxis::Left, QColor(255, 0, 0, 128), 3);
    const std::vector<double> low{-10, -10};
    chart->SetData(line, x, low);
    chart->Replot();
    const QImage second = chart->grab().toImage();
    EXPECT_EQ(QColor(second.pixel(px, int(chart->ValueToPixel(TChartAxis::Left, -10)))), QColor(128, 0, 0));
    EXPECT_EQ(chart->Color(line), QColor(255, 0, 0, 128));
}

TEST_F(ChartFixture, LabelledPointsAreFoundUnderTheMouse) {
    const auto id = chart->AddLabelledPoints(TChartAxis::Left, Qt::white, 8);
    const std::vector<double> x{100, 1000, 10000}, y{40, 60, 80};
    chart->SetLabelledData(id, x, y, {"1", "2", "3"});
    const QPointF second(chart->BottomToPixel(1000), chart->ValueToPixel(TChartAxis::Left, 60));
    EXPECT_EQ(chart->HitTest(id, second + QPointF(3, -2), 6), 1);
    EXPECT_EQ(chart->HitTest(id, second + QPointF(10, 0), 6), -1);
    chart->SetVisible(id, false);
    EXPECT_EQ(chart->HitTest(id, second, 6), -1);
    EXPECT_EQ(chart->PointCount(id), 3);
    chart->RemoveSeries(id);
    EXPECT_FALSE(chart->HasSeries(id));
}

TEST_F(ChartFixture, TheRightButtonZoomsInDownRightAndBackOtherwiseWithoutThePhaseAxis) {
    chart->SetRightButtonZoom(true);
    chart->SetLeftButtonPan(Qt::Vertical);
    QSignalSpy changed(chart.get(), &TChartView::RangesChangedByUser);
    QWidget* plot = chart->Plot();
    const QPoint a(int(chart->BottomToPixel(100)), int(chart->ValueToPixel(TChartAxis::Left, 90)));
    const QPoint b(int(chart->BottomToPixel(1000)), int(chart->ValueToPixel(TChartAxis::Left, 50)));
    QTest::mousePress(plot, Qt::RightButton, {}, a);
    QTest::mouseMove(plot, b);
    QTest::mouseRelease(plot, Qt::RightButton, {}, b);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NEAR(chart->BottomRange().Min, 100, 2);
    EXPECT_NEAR(chart->BottomRange().Max, 1000, 20);
    EXPECT_NEAR(chart->AxisRange(TChartAxis::Left).Min, 50, 0.5);
    EXPECT_NEAR(chart->AxisRange(TChartAxis::Left).Max, 90, 0.5);
    EXPECT_EQ(chart->AxisRange(TChartAxis::Right).Min, -181);
    EXPECT_EQ(chart->AxisRange(TChartAxis::Right).Max, 181);

    // Up and to the left: back to the ranges the program set.
    QTest::mousePress(plot, Qt::RightButton, {}, b);
    QTest::mouseMove(plot, a);
    QTest::mouseRelease(plot, Qt::RightButton, {}, a);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_DOUBLE_EQ(chart->BottomRange().Min, 20);
    EXPECT_DOUBLE_EQ(chart->BottomRange().Max, 20000);
    EXPECT_DOUBLE_EQ(chart->AxisRange(TChartAxis::Left).Max, 100);

    // A left drag pans the level only.
    QTest::mousePress(plot, Qt::LeftButton, {}, a);
    QTest::mouseMove(plot, a + QPoint(40, 30));
    QTest::mouseRelease(plot, Qt::LeftButton, {}, a + QPoint(40, 30));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_DOUBLE_EQ(chart->BottomRange().Min, 20);
    EXPECT_GT(chart->AxisRange(TChartAxis::Left).Max, 100);
    EXPECT_EQ(chart->AxisRange(TChartAxis::Right).Max, 181);
}

TEST_F(ChartFixture, BarsHaveTheirOwnColoursAndEveryStepthLabel) {
    chart->SetBottomMarks({{68, "68"}, {71, "71"}, {74, "74"}});
    chart->SetBottomRange(68, 77);
    chart->SetAxisRange(TChartAxis::Left, 0, 10);
    const std::vector<double> x{69.5, 72.5, 75.5}, h{4, 8, 6};
    chart->SetBars(x, h, {Qt::red, Qt::green, Qt::blue}, {"22.2 %", "44.4 %", "33.3 %"}, 3 * 0.99);
    chart->SetBarLabelStep(2);
    ASSERT_EQ(chart->BarCount(), 3);
    EXPECT_EQ(chart->BarLabel(1), "44.4 %");
    EXPECT_TRUE(chart->BarLabelVisible(0));
    EXPECT_FALSE(chart->BarLabelVisible(1));
    EXPECT_TRUE(chart->BarLabelVisible(2));
    chart->SetPlotBackground(Qt::black, Qt::black);
    chart->Replot();
    const QImage image = chart->grab().toImage();
    const auto at = [&](double x, double v) {
        return QColor(
            image.pixel(int(chart->BottomToPixel(x)), int(chart->ValueToPixel(TChartAxis::Left, v))));
    };
    EXPECT_EQ(at(70.5, 1), QColor(Qt::red));
    EXPECT_EQ(at(73.5, 7), QColor(Qt::green));
    EXPECT_EQ(at(76.5, 1), QColor(Qt::blue));
    EXPECT_EQ(at(73.5, 9), QColor(Qt::black));
}

// Every text the chart draws reads on what it is drawn on: the bars' labels on their bars, the points'
// labels on a dark plot and on a white one; a colour that reads already is kept as it was set.
TEST_F(ChartFixture, EveryTextItDrawsReadsOnWhatItIsDrawnOn) {
    for (QCPAxis* a : {chart->Plot()->xAxis, chart->Plot()->yAxis, chart->Plot()->yAxis2}) {
        a->setTickLabelColor(QColor(0xDD, 0xDD, 0xDD));
        a->setLabelColor(QColor(0xDD, 0xDD, 0xDD));
    }
    chart->SetAxisTitle(TChartAxis::Left, QStringLiteral("dB"));
    chart->SetPlotBackground(QColor(0x20, 0x20, 0x20), QColor(0x33, 0x33, 0x33));
    const std::vector<double> x{100, 1000, 10000}, h{40, 60, 80};
    const QColor darkBlue(0, 0, 0xC0);
    chart->SetBars(x, h, {darkBlue, Qt::yellow, Qt::white}, {"10 %", "20 %", "70 %"}, 50);
    const QColor blue(0x33, 0x66, 0xFF), gold(0xFF, 0xCC, 0x00);
    const std::vector<double> px{200, 2000}, py{30, 30};
    for (const QColor& c : {blue, gold}) {
        chart->SetLabelledData(chart->AddLabelledPoints(TChartAxis::Left, c, 8), px, py, {"1", "2"});
    }
    for (const QColor& plot : {QColor(0x20, 0x20, 0x20), QColor(Qt::white)}) {
        chart->SetPlotBackground(plot, QColor(0x33, 0x33, 0x33));
        chart->Replot();
        const std::vector<TChartText> texts = chart->Texts();
        int inPlot = 0;
        for (const TChartText& t : texts) {
            EXPECT_GE(ContrastRatio(t.Color, t.Background), 4.5)
                << t.Color.name().toStdString() << " on " << t.Background.name().toStdString();
            inPlot += chart->PlotArea().contains(t.Box.center()) ? 1 : 0;
            if (t.Background == darkBlue) {
                EXPECT_EQ(t.Color, QColor(Qt::white));
            }
            if (plot != Qt::white && t.Background == plot && t.Color.red() == 0xFF) {
                EXPECT_EQ(t.Color, gold);
            }
        }
        // The bars at 1 and 10 kHz, 50 Hz wide, are a pixel or two on this axis: no room for a label.
        EXPECT_EQ(inPlot, 5) << "one bar label, four point labels on " << plot.name().toStdString();
        EXPECT_GT(texts.size(), 7u) << "and the axes' labels and title";
    }
}

// Every bar's label stands in its bar's column where it reads: lying on a bar that holds it, turned a
// quarter (reading upwards) where the column is too narrow for it lying, above a bar too short for it
// (on the plot, never under the axis); drawn in a colour that reads on what it stands on, which is the
// colour drawn around it.
TEST_F(ChartFixture, BarLabelsStandInTheirColumnOnTheirBarOrAboveItAndReadThere) {
    chart->SetBottomMarks({});
    chart->SetBottomRange(0, 5);
    chart->SetAxisRange(TChartAxis::Left, 0, 100);
    chart->SetAxisVisible(TChartAxis::Right, false);
    chart->SetPlotBackground(QColor(0x21, 0x21, 0x21), QColor(0x5F, 0x5F, 0x5F));
    for (QCPAxis* a : {chart->Plot()->xAxis, chart->Plot()->yAxis}) {
        a->grid()->setVisible(false);
    }
    const std::vector<double> x{0.5, 1.5, 2.5, 3.5, 4.5}, h{0, 3, 90, 60, 100};
    const QColor lightGreen(0x9C, 0xF0, 0x7A), darkBlue(0, 0, 0xC0);
    chart->SetBars(x, h, {Qt::yellow, lightGreen, Qt::white, darkBlue, Qt::yellow},
                   {"0 %", "1.2 %", "35.7 %", "23.8 %", "39.3 %"}, 0.99);
    for (const int width : {600, 170}) {
        chart->resize(width, 300);
        chart->Replot();
        const QImage shown = chart->grab().toImage();
        const QRect plot = chart->PlotArea();
        int labels = 0;
        for (const TChartText& t : chart->Texts()) {
            if (!plot.contains(t.Box.center())) {
                continue; // the axes' numbers
            }
            ++labels;
            const double middle = chart->PixelToBottom(t.Box.center().x());
            const double bar = std::floor(middle) + 0.5;
            const std::string at =
                std::to_string(width) + " px wide, the label of the bar at " + std::to_string(bar);
            EXPECT_GE(chart->PixelToBottom(t.Box.left()), bar - 0.5) << at;
            EXPECT_LE(chart->PixelToBottom(t.Box.right()), bar + 0.5) << at;
            EXPECT_TRUE(plot.contains(t.Box)) << at;
            EXPECT_GE(ContrastRatio(t.Color, t.Background), 4.5) << at;
            for (const QPoint corner :
                 {t.Box.topLeft(), t.Box.topRight(), t.Box.bottomLeft(), t.Box.bottomRight()}) {
                EXPECT_EQ(shown.pixelColor(corner).name().toStdString(), t.Background.name().toStdString())
                    << at;
            }
            // Lying where the column holds it, standing where it does not.
            const bool lying = t.Box.width() > t.Box.height();
            EXPECT_EQ(lying, width == 600) << at;
        }
        EXPECT_EQ(labels, 5) << width;
    }
}

// Narrow bands of a distribution: many empty bands ("0 %", short) beside a few full ones (longer
// labels). At every width the labels shown all read one way, each stays inside its column, and two
// lying neighbours stand further apart than the blank inside a label, so that they never read as one.
TEST_F(ChartFixture, BarLabelsAllReadOneWayAndStandApartFromTheirNeighbours) {
    chart->SetBottomMarks({});
    chart->SetBottomRange(0, 24);
    chart->SetAxisRange(TChartAxis::Left, 0, 100);
    chart->SetAxisVisible(TChartAxis::Right, false);
    std::vector<double> x, h;
    std::vector<QColor> colours;
    std::vector<QString> labels;
    for (int k = 0; k < 24; ++k) {
        const bool full = k >= 10 && k < 14;
        x.push_back(k + 0.5);
        h.push_back(full ? 90 - 10 * (k - 10) : 0);
        colours.push_back(Qt::yellow);
        labels.push_back(full ? QStringLiteral("23.8 %") : QStringLiteral("0 %"));
    }
    chart->SetBars(x, h, colours, labels, 0.99);
    QFont bold = chart->font();
    bold.setBold(true);
    const int blank = QFontMetrics(bold).horizontalAdvance(QLatin1Char(' '));
    for (const int width : {1400, 1000, 800, 700, 600, 400}) {
        chart->resize(width, 300);
        chart->Replot();
        const QRect plot = chart->PlotArea();
        std::vector<QRect> boxes;
        for (const TChartText& t : chart->Texts()) {
            if (plot.contains(t.Box.center())) {
                boxes.push_back(t.Box);
            }
        }
        std::sort(boxes.begin(), boxes.end(),
                  [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        // Columns of 15 pixels hold no label; wider ones hold at least the full bands' labels.
        EXPECT_EQ(boxes.empty(), width == 400) << width;
        if (boxes.empty()) {
            continue;
        }
        const bool lying = boxes.front().width() > boxes.front().height();
        for (size_t i = 0; i < boxes.size(); ++i) {
            const std::string at = std::to_string(width) + " px wide, label " + std::to_string(i);
            EXPECT_EQ(boxes[i].width() > boxes[i].height(), lying) << at;
            const double bar = std::floor(chart->PixelToBottom(boxes[i].center().x())) + 0.5;
            EXPECT_GE(chart->PixelToBottom(boxes[i].left()), bar - 0.495) << at;
            EXPECT_LE(chart->PixelToBottom(boxes[i].right() + 1), bar + 0.495) << at;
            // Lying labels read along one line: two of them clearly apart; standing ones not touching.
            if (i > 0) {
                EXPECT_GT(boxes[i].left() - (boxes[i - 1].right() + 1), lying ? 2 * blank : 1) << at;
            }
        }
    }
}

TEST_F(ChartFixture, TriangleMarkersAreTheirSizeAndPointTheirWay) {
    chart->SetPlotBackground(Qt::black, Qt::black);
    const std::vector<double> x{1250}, y{63}; // off the grid lines
    for (const TChartView::TMarker marker :
         {TChartView::TMarker::TriangleLeft, TChartView::TMarker::TriangleRight}) {
        const auto id = chart->AddLabelledPoints(TChartAxis::Left, Qt::white, 9);
        chart->SetMarker(id, marker, 12);
        chart->SetData(id, x, y);
        chart->Replot();
        const QImage image = chart->grab().toImage();
        const QPoint at(int(std::lround(chart->BottomToPixel(x[0]))),
                        int(std::lround(chart->ValueToPixel(TChartAxis::Left, y[0]))));
        int left = 0, right = 0, beyond = 0;
        for (int dy = -9; dy <= 9; ++dy) {
            for (int dx = -9; dx <= 9; ++dx) {
                const bool lit = QColor(image.pixel(at + QPoint(dx, dy))).lightness() > 128;
                const bool inside = std::abs(dx) <= 7 && std::abs(dy) <= 7;
                left += lit && inside && dx < 0 ? 1 : 0;
                right += lit && inside && dx > 0 ? 1 : 0;
                beyond += lit && !inside ? 1 : 0;
            }
        }
        // About 72 pixels for a 12-pixel triangle, its base on the side it points away from.
        const bool pointsLeft = marker == TChartView::TMarker::TriangleLeft;
        EXPECT_GT(left + right, 50) << pointsLeft;
        EXPECT_GT(pointsLeft ? right : left, 2 * (pointsLeft ? left : right)) << pointsLeft;
        EXPECT_EQ(beyond, 0) << pointsLeft;
        chart->RemoveSeries(id);
    }
}

// A point on the top or the bottom edge of the range (a band at the end of its gain range) shows its
// marker whole, over the edge, and its label whole inside the plot: on its own side of the point where
// the plot holds it, else on the other side.
TEST_F(ChartFixture, PointsAtTheEdgesOfTheRangeShowWholeMarkersAndLabels) {
    chart->SetPlotBackground(Qt::black, QColor(0x33, 0x33, 0x33));
    struct Case {
        double Value;
        double LabelDistance;
        bool LabelAbove;
    };
    const Case cases[] = {
        {100, 12, false}, {60, 12, true}, {20, -30, true}, {23, -30, true}, {60, -30, false}};
    const std::vector<QRect> axisTexts = chart->TextBoxes();
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.Value) + " at " + std::to_string(c.LabelDistance);
        const auto id = chart->AddLabelledPoints(TChartAxis::Left, Qt::white, 10);
        chart->SetLabelDistance(id, c.LabelDistance);
        const std::vector<double> x{1250}, y{c.Value}; // off the grid lines
        chart->SetLabelledData(id, x, y, {QStringLiteral("7")});
        chart->Replot();
        const QPoint point(int(std::lround(chart->BottomToPixel(x[0]))),
                           int(std::lround(chart->ValueToPixel(TChartAxis::Left, c.Value))));
        std::vector<QRect> labels;
        for (const TChartText& t : chart->Texts()) {
            if (std::find(axisTexts.begin(), axisTexts.end(), t.Box) == axisTexts.end()) {
                labels.push_back(t.Box);
            }
        }
        ASSERT_EQ(labels.size(), 1u) << at;
        EXPECT_TRUE(chart->PlotArea().contains(labels[0])) << at;
        EXPECT_EQ(labels[0].bottom() < point.y(), c.LabelAbove) << at;
        // The marker's lit pixels above its centre row and below it, in its middle columns.
        const QImage image = chart->grab().toImage();
        int above = 0, below = 0;
        for (int dy = 1; dy <= 6; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                above += QColor(image.pixel(point + QPoint(dx, -dy))).lightness() > 128 ? 1 : 0;
                below += QColor(image.pixel(point + QPoint(dx, dy))).lightness() > 128 ? 1 : 0;
            }
        }
        EXPECT_GT(above, 20) << at;
        EXPECT_GT(below, 20) << at;
        EXPECT_LE(std::abs(above - below), 7) << at;
        chart->RemoveSeries(id);
    }
}

// Qt's warnings while a chart is drawn, collected instead of printed.
QStringList chartViewWarnings;
void chartViewCollectWarning(QtMsgType Type, const QMessageLogContext&, const QString& Text) {
    if (Type == QtWarningMsg) {
        chartViewWarnings << Text;
    }
}

// Labels that would stand on each other are thinned by the room they need, whatever the chart's size:
// the frequency labels keep their decades first, the phase labels keep whole multiples of their step,
// and a wide and tall chart shows every label it names (of a value axis, those that stand within the
// axis's length: -180 and 180 of the phase axis reach past its ends at -181 and 181).
TEST_F(ChartFixture, TickLabelsAreThinnedByTheRoomTheyNeed) {
    chart->SetAxisTickStep(TChartAxis::Right, 10);
    const auto shown = [&](const QCPAxis* Axis) {
        QStringList out;
        const QVector<QString> labels = Axis->tickVectorLabels();
        for (const QString& l : labels) {
            if (!l.isEmpty()) {
                out << l;
            }
        }
        return out;
    };
    struct Case {
        QSize Size;
        bool EveryFrequency; // all 18 named frequency labels shown
        bool EveryPhase;     // all 35 phase labels, -170 .. 170 by 10
    };
    for (const Case c :
         {Case{{1800, 900}, true, true}, Case{{500, 240}, false, false}, Case{{260, 140}, false, false}}) {
        chart->resize(c.Size);
        chart->Replot();
        const std::string at = std::to_string(c.Size.width()) + " x " + std::to_string(c.Size.height());
        const std::vector<QRect> boxes = chart->TextBoxes();
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t k = i + 1; k < boxes.size(); ++k) {
                EXPECT_FALSE(boxes[i].intersects(boxes[k])) << at << ": text " << i << " on text " << k;
            }
        }
        const QStringList frequencies = shown(chart->Plot()->xAxis);
        EXPECT_EQ(frequencies.size() == 18, c.EveryFrequency)
            << at << ": " << frequencies.join(' ').toStdString();
        for (const char* decade : {"100", "1k", "10k"}) {
            EXPECT_TRUE(frequencies.contains(QLatin1String(decade))) << at << ": " << decade;
        }
        const QStringList phases = shown(chart->Plot()->yAxis2);
        EXPECT_EQ(phases.size() == 35, c.EveryPhase) << at << ": " << phases.join(' ').toStdString();
        EXPECT_TRUE(phases.contains(QStringLiteral("0"))) << at;
        for (const QString& p : phases) {
            EXPECT_EQ(p.toInt() % 10, 0) << at << ": " << p.toStdString();
        }
    }
}

TEST(ChartView, APlotLaidOutWithoutSizeIsDrawnOnceItHasOne) {
    testing::EnsureQApplication();
    QWidget host;
    host.resize(600, 300);
    auto* chart = new TChartView(&host);
    chart->setGeometry(0, 0, 600, 0);
    chart->SetFrequencyAxis();
    chart->SetAxisRange(TChartAxis::Left, -20, 20);
    chart->SetPlotBackground(Qt::black, Qt::black);
    const auto area = chart->AddArea(TChartAxis::Left, Qt::yellow, 1, QColor(0, 0, 255));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, testing::WaitMs(5000)));

    chartViewWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(chartViewCollectWarning);
    chart->SetData(area, std::vector<double>{20, 20000}, std::vector<double>{10, 10});
    chart->Replot();
    QCoreApplication::processEvents();
    (void)host.grab();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(chartViewWarnings.isEmpty()) << chartViewWarnings.join('\n').toStdString();

    // The resize that gives it a size draws what it was given meanwhile.
    chart->setGeometry(0, 0, 600, 300);
    QCoreApplication::processEvents();
    const QImage image = chart->grab().toImage();
    EXPECT_EQ(
        QColor(image.pixel(int(chart->BottomToPixel(1000)), int(chart->ValueToPixel(TChartAxis::Left, 5)))),
        QColor(0, 0, 255));
}

} // namespace
} // namespace vendrel
