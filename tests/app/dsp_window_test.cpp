#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>

#include <qcustomplot.h>

#include "acoustics/dsp_process.h"
#include "acoustics/project.h"
#include "dsp/biquad.h"
#include "dsp/dsp_space.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "editor/editor.h"
#include "editor/qt/dsp_process_form.h"
#include "panels/dsp_process_panel.h"
#include "panels/row_list.h"
#include "platform/qt/chart_view.h"
#include "window_fixture.h"
#include "window_manager.h"

namespace vendrel {
namespace {

using testing::ProgramWindow;

class DSPWindow : public ProgramWindow {
protected:
    TEditor& editor() const { return *main()->Editor(); }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TGenericDSPProcess& process(int n) const {
        return *project().DSPProcessList()[static_cast<size_t>(n - 1)];
    }
    template <typename T> T* child(const char* name) const {
        T* w = main()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    TDSPFr* rowOf(const TGenericDSPProcess& p) const { return p.GraphicalInterface().ViewAs<TDSPFr>(); }
    TDSPProcessForm* form() const { return child<TDSPProcessForm>("DSPProcessForm"); }
    // Mouse events on the chart's plot at a point in the chart's coordinates.
    // Adds n processes with the page's Add button.
    void addProcesses(int n) {
        QToolButton* add = child<QToolButton>("AddProcessB");
        for (int i = 0; i < n; ++i) {
            QTest::mouseClick(add, Qt::LeftButton);
        }
    }
    // Opens the editor window on process n by its row's number.
    TDSPProcessForm* openEditor(int n) {
        QTest::mouseClick(rowOf(process(n))->NProcessLabel, Qt::LeftButton);
        TDSPProcessForm* f = form();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f, testing::WaitMs(5000)));
        f->ResponseChart->Replot();
        return f;
    }
    // Where the chart draws a section's handle.
    QPointF pixelOf(const TDSPHandle& Handle) const {
        const TChartView& chart = *form()->ResponseChart;
        return {chart.BottomToPixel(Handle.Frequency), chart.ValueToPixel(TChartAxis::Left, Handle.Gain)};
    }
    // The box of the label the chart draws nearest to the point At, among those centred on its X.
    QRect labelBeside(QPointF At) const {
        TChartView& chart = *form()->ResponseChart;
        chart.Replot();
        QRect nearest;
        for (const TChartText& t : chart.Texts()) {
            const double away = std::abs(t.Box.center().y() - At.y());
            if (std::abs((t.Box.left() + t.Box.right() + 1) / 2.0 - At.x()) <= 1.5 && away < 60 &&
                (nearest.isEmpty() || away < std::abs(nearest.center().y() - At.y()))) {
                nearest = t.Box;
            }
        }
        return nearest;
    }
    void chartMouse(QEvent::Type Type, QPointF At, Qt::MouseButtons Buttons) {
        QWidget* plot = form()->ResponseChart->Plot();
        const QPointF p = At - QPointF(plot->pos());
        const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent ev(Type, p, plot->mapToGlobal(p), button, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(plot, &ev);
        QCoreApplication::processEvents();
    }
    // Drags section Index's handle by the pointer as a user does: a press where the chart draws it (on
    // the pixel it falls in), moves in Steps even steps to By pixels away, the release there.
    void dragHandle(int Index, QPoint By, int Steps = 4) {
        TChartView& chart = *form()->ResponseChart;
        chart.Replot();
        QWidget* plot = chart.Plot();
        const QPointF at = pixelOf(editor().Processes.Editor.Handles().at(static_cast<size_t>(Index)));
        const QPoint from = (at - QPointF(plot->pos())).toPoint();
        QTest::mouseMove(plot, from);
        QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= Steps; ++i) {
            QTest::mouseMove(plot, from + By * i / Steps);
        }
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, from + By);
        QCoreApplication::processEvents();
    }
    // The read-out's frequency and level, and the sum curve's level there as the chart draws it.
    struct ReadOut {
        int hz = 0;
        double shown = 0.0;
        double curve = 0.0;
    };
    ReadOut readOut() const {
        const QString text = form()->CoordLabel->text();
        static const QRegularExpression pattern(
            QStringLiteral("^Sum Response: (\\d+) Hz  \\|  (-?\\d+\\.\\d) dB  \\|  "));
        const QRegularExpressionMatch m = pattern.match(text);
        EXPECT_TRUE(m.hasMatch()) << text.toStdString();
        ReadOut r;
        r.hz = m.captured(1).toInt();
        r.shown = m.captured(2).toDouble();
        const TDSPProcessEditor& ed = editor().Processes.Editor;
        const TDSPSpace& grid = *ed.AsignedProcess()->DSPSpace();
        r.curve = ed.SumY().at(static_cast<size_t>(grid.FreqToPoint(r.hz)));
        return r;
    }
    // The section handles the X server shows on the editor's chart, each in its colour at its place.
    int handlesShown() const {
        TDSPProcessForm* f = form();
        TChartView& chart = *f->ResponseChart;
        chart.Replot();
        const QImage shown = testing::ShownInWindow(*f, QRect(chart.mapTo(f, QPoint(0, 0)), chart.size()));
        int n = 0;
        for (const TDSPHandle& h : editor().Processes.Editor.Handles()) {
            const QPoint at = pixelOf(h).toPoint();
            const QColor want = testing::ColourOver(QColor::fromRgba(h.Color), 1.0 - h.Transparency / 100.0,
                                                    QColor(0x20, 0x20, 0x20));
            n += shown.valid(at) && testing::ColourDistance(shown.pixelColor(at), want) <= 6 ? 1 : 0;
        }
        return n;
    }
    // Awaits every handle of a new process's ten shown on the chart.
    void expectEveryHandleShown(const char* When) const {
        EXPECT_TRUE(testing::ProcessEventsUntil([this] { return handlesShown() == 10; }, 5000))
            << When << ": " << handlesShown() << " handles shown of 10";
    }
    // Records the name of the next pop-up menu shown, and whether the editor window showed meanwhile,
    // then closes the menu.
    void whenPopupShown(QString& Name, bool& EditorShown) {
        auto* timer = new QTimer(main());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, &Name, &EditorShown] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !menu->isVisible()) {
                return;
            }
            timer->stop();
            timer->deleteLater();
            Name = menu->objectName();
            EditorShown = form()->isVisible();
            menu->close();
        });
        timer->start();
    }
};

TEST_F(DSPWindow,
       ABandHandleDraggedOnTheChartMovesItsSectionLabelsItAboveABoostBelowACutAndRecomputesAtTheRelease) {
    ASSERT_TRUE(start());
    QToolButton* add = child<QToolButton>("AddProcessB");
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(add, Qt::LeftButton);
    }
    ASSERT_EQ(project().NDSPProcess(), 3);
    EXPECT_EQ(editor().Processes.ProcessNames().back(), "3 : No Name 3");
    TDSPFr* row = rowOf(process(2));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->NProcessLabel->text(), QStringLiteral("2"));

    QTest::mouseClick(row->NProcessLabel, Qt::LeftButton);
    TDSPProcessForm* f = form();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f, testing::WaitMs(5000)));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("DSP Configuration   -   Process 2: No Name 2"));
    ASSERT_EQ(f->BandRows().size(), 10u);
    f->ResponseChart->Replot();

    int maps = 0;
    editor().Processes.Editor.OnMapsRequested = [&maps] { ++maps; };
    TChartView& chart = *f->ResponseChart;
    const QPointF from(chart.BottomToPixel(1000.0), chart.ValueToPixel(TChartAxis::Left, 0.0));
    const QPointF to(chart.BottomToPixel(2000.0), chart.ValueToPixel(TChartAxis::Left, 6.0));
    chartMouse(QEvent::MouseMove, from, Qt::NoButton);
    chartMouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    EXPECT_EQ(process(2).CurrentPeqNumber(), 5);
    chartMouse(QEvent::MouseMove, to, Qt::LeftButton);
    const TSOS& s = *process(2).PEQS()->Peqs[5];
    EXPECT_NEAR(s.Frequency(), 2000, 30);
    EXPECT_NEAR(s.Gain(), 6.0, 0.11);
    const std::string label = editor().Processes.Editor.Handles()[5].Label;
    // The label reads the pixel's level; the section keeps it at its own precision.
    const double g = std::round(chart.PixelToValue(TChartAxis::Left, std::round(to.y())) * 100.0) / 100.0;
    EXPECT_EQ(label, std::to_string(s.Frequency()) + " Hz  |  " + QString::number(g).toStdString() + " dB");
    // A boost's label stands 12 pixels above its point, centred over it.
    const QPointF up = pixelOf(editor().Processes.Editor.Handles()[5]);
    const QRect boosted = labelBeside(up);
    ASSERT_FALSE(boosted.isEmpty()) << "no label beside the dragged handle";
    EXPECT_NEAR(boosted.top() + boosted.height(), up.y() - 12, 1.5);
    EXPECT_EQ(maps, 0);
    chartMouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(editor().Processes.Editor.Handles()[5].Label, "6");
    // The band row shows the section; the chart draws the handle there.
    EXPECT_EQ(f->BandRows()[5]->FreqNB->text(), QString::number(s.Frequency()));
    EXPECT_EQ(f->BandRows()[5]->GainNB->text(), QString::number(s.Gain(), 'f', 1));
    chart.Replot();
    const QImage shot = chart.grab().toImage();
    const QPoint handle = to.toPoint();
    int lit = 0;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QColor c = shot.pixelColor(handle + QPoint(dx, dy));
            lit += c.lightness() > 120 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 4) << "no handle drawn at the release point";

    // Dragged down into a cut, its label moves below the point, 30 pixels down, clear of the curve, and
    // stays centred under it.
    const QPointF cut(to.x(), chart.ValueToPixel(TChartAxis::Left, -6.0));
    chartMouse(QEvent::MouseMove, to, Qt::NoButton);
    chartMouse(QEvent::MouseButtonPress, to, Qt::LeftButton);
    chartMouse(QEvent::MouseMove, cut, Qt::LeftButton);
    EXPECT_NEAR(s.Gain(), -6.0, 0.11);
    const QPointF down = pixelOf(editor().Processes.Editor.Handles()[5]);
    const QRect below = labelBeside(down);
    ASSERT_FALSE(below.isEmpty()) << "no label beside the cut";
    EXPECT_GT(below.top(), down.y());
    EXPECT_NEAR(below.top() + below.height(), down.y() + 30, 1.5);
    const QImage drawn = chart.grab().toImage();
    int inked = 0;
    for (int y = below.top(); y <= below.bottom(); ++y) {
        for (int x = below.left(); x <= below.right(); ++x) {
            inked += drawn.pixelColor(x, y).lightness() > 150 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 20) << "no label drawn below the cut";
    chartMouse(QEvent::MouseButtonRelease, cut, Qt::NoButton);
    EXPECT_EQ(maps, 2);

    // "Show Phase" off survives a picture; closing renews the row's picture.
    f->ShowPhaseCheckBox->click();
    const QImage before = row->Thumbnail();
    f->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f->isVisible());
    EXPECT_NE(row->Thumbnail(), before);
    EXPECT_FALSE(f->ShowPhaseCheckBox->isChecked());
    stop();
}

TEST_F(DSPWindow, DeletingAskedProcessRenumbersRowsAndChoices) {
    ASSERT_TRUE(start());
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(child<QToolButton>("AddProcessB"), Qt::LeftButton);
    }
    rowOf(process(2))->SelCheckBox->click();
    QToolButton* remove = child<QToolButton>("RemoveProcessB");
    ASSERT_TRUE(remove->isEnabled());
    boxes.answers = {TModalResult::mrYes};
    QTest::mouseClick(remove, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(project().NDSPProcess(), 2);
    EXPECT_EQ(rowOf(process(2))->NProcessLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(rowOf(process(2))->NameProcessEdit->text(), QStringLiteral("No Name 3"));
    EXPECT_EQ(editor().Processes.ProcessNames(),
              (std::vector<std::string>{"0 : Bypass", "1 : No Name 1", "2 : No Name 3"}));
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(project().IsProjectModified());
    stop();
}

// Pixels of Image within Radius of At whose every channel is above 200.
int dspWindowWhitePixels(const QImage& Image, QPoint At, int Radius) {
    int n = 0;
    for (int dy = -Radius; dy <= Radius; ++dy) {
        for (int dx = -Radius; dx <= Radius; ++dx) {
            const QColor c = Image.pixelColor(At + QPoint(dx, dy));
            n += std::min({c.red(), c.green(), c.blue()}) > 200 ? 1 : 0;
        }
    }
    return n;
}

TEST_F(DSPWindow, TheHeaderSpacerStandsBesideNineProcessesAndGoesWithTheNinth) {
    ASSERT_TRUE(start());
    QWidget* spacer = child<QWidget>("LayoutScrollDSP");
    addProcesses(8);
    EXPECT_TRUE(spacer->isHidden());
    // Each column title's hint, as the pointer resting on it shows it on the DSP page.
    QTabWidget* tabs = main()->MainTabControl();
    const int page = tabs->indexOf(child<QWidget>("DSPTabItem"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(page).center());
    ASSERT_EQ(tabs->currentIndex(), page);
    auto* list = qobject_cast<TRowList*>(child<QWidget>("ListDSPScrollBox")->parentWidget());
    for (QWidget* w = child<QWidget>("ListDSPScrollBox"); list == nullptr && w != nullptr;
         w = w->parentWidget()) {
        list = qobject_cast<TRowList*>(w);
    }
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(testing::ProcessEventsUntil(
        [list] {
            const QList<QLabel*> titles = list->Header()->findChildren<QLabel*>();
            return std::any_of(titles.begin(), titles.end(), [](QLabel* t) { return t->isVisible(); });
        },
        5000));
    std::vector<QString> hints;
    for (QLabel* title : list->Header()->findChildren<QLabel*>()) {
        if (!title->isVisible() || title->text().isEmpty()) {
            continue;
        }
        const QPoint at = title->rect().center();
        QHelpEvent hover(QEvent::ToolTip, at, title->mapToGlobal(at));
        QCoreApplication::sendEvent(title, &hover);
        EXPECT_TRUE(testing::ProcessEventsUntil([] { return QToolTip::isVisible(); }, 5000))
            << title->text().toStdString();
        hints.push_back(QToolTip::text());
        QToolTip::hideText();
    }
    EXPECT_EQ(hints, (std::vector<QString>{QStringLiteral("Process number"), QStringLiteral("Process Name"),
                                           QStringLiteral("Gain"), QStringLiteral("Delay"),
                                           QStringLiteral("Frequency Response")}));
    addProcesses(1);
    EXPECT_FALSE(spacer->isHidden());
    rowOf(process(4))->SelCheckBox->click();
    boxes.answers = {TModalResult::mrYes};
    QTest::mouseClick(child<QToolButton>("RemoveProcessB"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(project().NDSPProcess(), 8);
    EXPECT_TRUE(spacer->isHidden());
    stop();
}

// With more processes than the list shows, the row of a process added by the Project menu, and the row
// of a duplicate, come into view whole.
TEST_F(DSPWindow, ANewOrDuplicatedProcessRowIsScrolledWhollyIntoView) {
    ASSERT_TRUE(start());
    QTabWidget* tabs = main()->MainTabControl();
    const int page = tabs->indexOf(child<QWidget>("DSPTabItem"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(page).center());
    ASSERT_EQ(tabs->currentIndex(), page);
    addProcesses(14);
    const auto wholeInView = [this](int n) {
        TDSPFr* row = rowOf(process(n));
        return row != nullptr && row->isVisible() && row->visibleRegion().boundingRect() == row->rect();
    };
    ASSERT_FALSE(wholeInView(1)) << "the list shows every row: no scrolling to check";

    clickMainMenu(QStringLiteral("&Project"), {QStringLiteral("Add New DSP Process")});
    ASSERT_EQ(project().NDSPProcess(), 15);
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return wholeInView(15); }, 5000));

    rowOf(process(3))->SelCheckBox->click();
    QTest::mouseClick(child<QToolButton>("DupProcessB"), Qt::LeftButton);
    ASSERT_EQ(project().NDSPProcess(), 16);
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return wholeInView(16); }, 5000));
    stop();
}

TEST_F(DSPWindow,
       QTrianglesAreDrawnBesideABoostedSectionDraggingOneWidensItsBandAndOnlyANewTypeMarksTheProject) {
    ASSERT_TRUE(start());
    addProcesses(1);
    TDSPProcessForm* f = openEditor(1);
    TDSPProcessEditor& ed = editor().Processes.Editor;
    TChartView& chart = *f->ResponseChart;
    // A flat peaking section shows none; boosted, both stand where its Q puts them.
    ed.SetSectionQ(5, 2.0);
    ASSERT_EQ(process(1).CurrentPeqNumber(), 5);
    chart.Replot();
    EXPECT_FALSE(ed.QLeft().Visible);
    ed.SetSectionGain(5, 3.0);
    ASSERT_TRUE(ed.QRight().Visible);
    const TQHandleSpan span = QHandleSpan(1000.0, 2.0, 1.0 / 24.0);
    EXPECT_NEAR(ed.QLeft().Frequency, span.Left, span.Left * 0.03);
    EXPECT_NEAR(ed.QRight().Frequency, span.Right, span.Right * 0.03);
    chart.Replot();
    const QImage shot = chart.grab().toImage();
    const QPoint left = pixelOf(ed.QLeft()).toPoint();
    const QPoint right = pixelOf(ed.QRight()).toPoint();
    EXPECT_GT(dspWindowWhitePixels(shot, left, 5), 8) << "no left triangle drawn";
    EXPECT_GT(dspWindowWhitePixels(shot, right, 5), 8) << "no right triangle drawn";

    // Ten pixels to the right on the right triangle: a band wider by 0.5 of Q, in the band row too.
    const QPointF from = pixelOf(ed.QRight());
    chartMouse(QEvent::MouseMove, from, Qt::NoButton);
    chartMouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    chartMouse(QEvent::MouseMove, from + QPointF(10, 0), Qt::LeftButton);
    chartMouse(QEvent::MouseButtonRelease, from + QPointF(10, 0), Qt::NoButton);
    const TSOS& s = *process(1).PEQS()->Peqs[5];
    EXPECT_NEAR(s.Q(), 1.5, 1e-9);
    EXPECT_EQ(s.Frequency(), 1000);
    EXPECT_EQ(f->BandRows()[5]->QNB->text(), QStringLiteral("1.5"));
    const TQHandleSpan wider = QHandleSpan(1000.0, 1.5, 1.0 / 24.0);
    EXPECT_NEAR(ed.QRight().Frequency, wider.Right, wider.Right * 0.03);

    // The type the band has already, chosen again, leaves the project as it was; another one marks it
    // and draws its icon.
    TOnePeqFr* band = f->BandRows()[5];
    main()->Documents()->KeepAsSaved();
    ASSERT_FALSE(main()->windowTitle().endsWith(QLatin1Char('*')));
    const QImage bell = band->Icon();
    testing::ChooseComboItem(band->FiltertypeCombo, QStringLiteral("PEQ adap"));
    EXPECT_FALSE(main()->windowTitle().endsWith(QLatin1Char('*'))) << main()->windowTitle().toStdString();
    EXPECT_EQ(band->FiltertypeCombo->currentText(), QStringLiteral("PEQ adap"));
    testing::ChooseComboItem(band->FiltertypeCombo, QStringLiteral("LP"));
    EXPECT_TRUE(main()->windowTitle().endsWith(QLatin1Char('*'))) << main()->windowTitle().toStdString();
    EXPECT_EQ(process(1).PEQS()->Peqs[5]->FilterType, TPeqType::FPASOBAJOQ);
    EXPECT_NE(band->Icon(), bell);
    stop();
}

// The colour a chart draws a handle in: its colour at its transparency laid over the plot's colour.
QColor dspWindowHandleColour(const TDSPHandle& Handle, QColor Plot) {
    return testing::ColourOver(QColor::fromRgba(Handle.Color), 1.0 - Handle.Transparency / 100.0, Plot);
}

TEST_F(DSPWindow, TheHandlesAndCurvesStayDrawnOverTheSumAfterTheRowsPictureIsTaken) {
    ASSERT_TRUE(start());
    addProcesses(1);
    TDSPProcessForm* f = openEditor(1);
    TDSPProcessEditor& ed = editor().Processes.Editor;
    TChartView& chart = *f->ResponseChart;
    // Two boosts at 1 kHz: the sum stands at 18 dB there, over both handles.
    for (const auto& [band, gain] : {std::pair{4, 12.0}, std::pair{6, 6.0}}) {
        ed.SetSectionActive(band, true);
        ed.SetSectionFrequency(band, 1000);
        ed.SetSectionGain(band, gain);
    }
    ed.MakeCurrent(5);
    const auto handlesShown = [&](const char* when) {
        chartMouse(QEvent::MouseMove, QPointF(chart.PlotArea().center()), Qt::NoButton);
        chart.Replot();
        const QImage shot = chart.grab().toImage();
        for (int band : {4, 6}) {
            const TDSPHandle& h = ed.Handles()[static_cast<size_t>(band)];
            ASSERT_TRUE(h.Visible);
            const QColor want = dspWindowHandleColour(h, QColor(0x20, 0x20, 0x20));
            const QColor seen = shot.pixelColor(pixelOf(h).toPoint());
            EXPECT_LE(testing::ColourDistance(seen, want), 3)
                << when << ": band " << band + 1 << " drawn " << seen.name().toStdString() << ", its colour "
                << want.name().toStdString();
        }
    };
    handlesShown("as opened");
    // Closing takes the row's picture; the editor opened again on the same process keeps its chart.
    f->close();
    QCoreApplication::processEvents();
    ASSERT_FALSE(f->isVisible());
    openEditor(1);
    handlesShown("after the row's picture");
    stop();
}

TEST_F(DSPWindow, EnterCommitsAFieldAndTheKeysThatFollowReachTheWindowNotTheField) {
    ASSERT_TRUE(start());
    addProcesses(1);
    TDSPFr* row = rowOf(process(1));
    // Enter, then keys: the field keeps the text it committed.
    const auto typeAndGoOn = [](QLineEdit* Field, const QString& Typed, const QString& Shown) {
        typeInto(Field, Typed);
        EXPECT_EQ(Field->text(), Shown);
        QTest::keyClick(Field->window()->windowHandle(), Qt::Key_7);
        QTest::keyClick(Field->window()->windowHandle(), Qt::Key_X);
        QCoreApplication::processEvents();
        EXPECT_EQ(Field->text(), Shown);
    };
    {
        SCOPED_TRACE("the list's row");
        typeAndGoOn(row->GainNB, QStringLiteral("4"), QStringLiteral("4.0"));
        typeAndGoOn(row->NameProcessEdit, QStringLiteral("Mains"), QStringLiteral("Mains"));
    }
    EXPECT_EQ(process(1).Gain()->dB(), 4.0);
    EXPECT_EQ(process(1).Name(), "Mains");
    TDSPProcessForm* f = openEditor(1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, testing::WaitMs(5000)));
    {
        SCOPED_TRACE("the editor window");
        typeAndGoOn(f->Fields->DelayNB, QStringLiteral("2"), QStringLiteral("2.00"));
        typeAndGoOn(f->Fields->NameProcessEdit, QStringLiteral("Fills"), QStringLiteral("Fills"));
        typeAndGoOn(f->BandRows().at(3)->QNB, QStringLiteral("3"), QStringLiteral("3.0"));
    }
    EXPECT_NEAR(process(1).Delay()->ms(), 2.0, 0.01);
    EXPECT_EQ(process(1).Name(), "Fills");
    EXPECT_EQ(f->windowTitle(), QStringLiteral("DSP Configuration   -   Process 1: Fills"));
    EXPECT_EQ(row->NameProcessEdit->text(), QStringLiteral("Fills"));
    EXPECT_EQ(process(1).PEQS()->Peqs[3]->Q(), 3.0);
    stop();
}

// A band's field that limits a number says why in a note laid under it, over the field below; when the
// user clicks that field to type on, the note goes and the field shows what it holds.
TEST_F(DSPWindow, ABandsNoteGoesWhenTheUserClicksTheFieldItLiesOver) {
    ASSERT_TRUE(start());
    addProcesses(1);
    TDSPProcessForm* f = openEditor(1);
    TOnePeqFr* band = f->BandRows().at(5);
    typeInto(band->QNB, QStringLiteral("-0.25"));
    const auto* note = f->findChild<QLabel*>(QStringLiteral("FieldNote"));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), "\"-0.25\" lies below the smallest value, 0.1: 0.1 was taken.");
    ASSERT_TRUE(
        note->geometry().intersects(QRect(band->GainNB->mapTo(f, QPoint(0, 0)), band->GainNB->size())))
        << "the note no longer lies over the gain field: this test shows nothing";

    QTest::mouseClick(band->GainNB, Qt::LeftButton);
    ASSERT_TRUE(testing::ProcessEventsUntil([band] { return band->GainNB->hasFocus(); }, 5000));
    EXPECT_FALSE(note->isVisible());
    stop();
}

// Esc closes the editor window as its close button does, from the window and from one of its fields; while a
// handle is held Esc leaves the window open.
TEST_F(DSPWindow, EscClosesTheEditorWindowButNotWhileAHandleIsHeld) {
    ASSERT_TRUE(start());
    addProcesses(1);
    for (const bool fromField : {false, true}) {
        SCOPED_TRACE(fromField ? "from a field" : "from the window");
        TDSPProcessForm* f = openEditor(1);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f, testing::WaitMs(5000)));
        if (fromField) {
            ASSERT_TRUE(testing::GiveFocus(f->Fields->NameProcessEdit));
        }
        QTest::keyClick(f->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!f->isVisible());
    }
    TDSPProcessForm* f = openEditor(1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, testing::WaitMs(5000)));
    TChartView& chart = *f->ResponseChart;
    chart.Replot();
    QWidget* plot = chart.Plot();
    const QPoint handle =
        (pixelOf(editor().Processes.Editor.Handles().at(1)) - QPointF(plot->pos())).toPoint();
    QTest::mouseMove(plot, handle);
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, handle);
    QTest::keyClick(f->windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->isVisible());
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, handle);
    QTest::keyClick(f->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!f->isVisible());
    stop();
}

TEST_F(DSPWindow, TheReportsPictureIsDrawnInPrintColoursAndTheWindowKeepsItsGrey) {
    ASSERT_TRUE(start());
    addProcesses(1);
    TDSPProcessForm* f = openEditor(1);
    TDSPProcessEditor& ed = editor().Processes.Editor;
    // Band 2 at 63 Hz boosted under its faint curve, band 6 at 1 kHz, the current one, under its own.
    ed.SetSectionGain(1, 12.0);
    ed.SetSectionGain(5, 12.0);
    ASSERT_EQ(process(1).CurrentPeqNumber(), 5);
    TChartView& chart = *f->ResponseChart;

    // As the report draws it: on white, the sum area dark grey (tinted where the current band's curve
    // lies over it), the axis numbers black.
    f->SetResponseChartWhiteStyle();
    const QImage print = f->ChartPicture(1100, 360);
    f->SetResponseChartGrayStyle();
    ASSERT_EQ(print.size(), QSize(1100, 360));
    const QColor sum = testing::ColourOver(Qt::black, 0.4, Qt::white);
    const QColor tint = testing::ColourOver(QColor::fromRgba(ed.PEQColor()[5]), 0.5, sum);
    int white = 0, grey = 0, tinted = 0, black = 0;
    for (int px = 0; px < print.width(); ++px) {
        for (int py = 0; py < print.height(); ++py) {
            const QColor c = print.pixelColor(px, py);
            white += c == QColor(Qt::white) ? 1 : 0;
            grey += c.lightness() > 100 && c.lightness() < 200 && c.hslSaturation() < 20 ? 1 : 0;
            tinted += testing::ColourDistance(c, tint) <= 4 ? 1 : 0;
            black += c.lightness() < 40 ? 1 : 0;
        }
    }
    EXPECT_GT(white, print.width() * print.height() / 2);
    EXPECT_GT(grey, 2000) << "no dark sum area";
    EXPECT_GT(tinted, 2000) << "no current band's curve over the sum in " << tint.name().toStdString();
    EXPECT_GT(black, 100) << "no black axis numbers";

    // The window's own chart is grey again.
    chart.Replot();
    const QImage screen = chart.grab().toImage();
    const QRect area = chart.PlotArea();
    EXPECT_EQ(screen.pixelColor(area.left() + 5, area.top() + 5), QColor(0x20, 0x20, 0x20));
    stop();
}

// Before the editor window was ever shown, a process row's picture is the editor's chart at the size the
// window gives it, as it is once the window was opened and closed; a right press on the picture or the
// number opens the list's cabinet menu, not the editor; the row ends in a dark line.
TEST_F(DSPWindow, AProcessRowsPictureIsTheEditorsChartFromTheStartARightPressOpensTheListsMenu) {
    ASSERT_TRUE(start());
    addProcesses(1);
    TDSPFr* row = rowOf(process(1));
    // A boost for the picture to show, set on the section itself: the editor is never shown here.
    process(1).PEQS()->Peqs[5]->SetGain(12.0);
    typeInto(row->GainNB, QStringLiteral("3"));
    ASSERT_FALSE(form()->isVisible());
    const QImage unseen = row->PEQImage->grab().toImage();

    for (QWidget* w : std::initializer_list<QWidget*>{row->PEQImage, row->NProcessLabel}) {
        SCOPED_TRACE(w->objectName().toStdString());
        QString menu;
        bool editorShown = true;
        whenPopupShown(menu, editorShown);
        QTest::mousePress(w, Qt::RightButton);
        ASSERT_TRUE(testing::ProcessEventsUntil([&menu] { return !menu.isEmpty(); }, 5000));
        QTest::mouseRelease(w, Qt::RightButton);
        EXPECT_EQ(menu, QStringLiteral("PopupCabinetMenu"));
        EXPECT_FALSE(editorShown);
        EXPECT_FALSE(form()->isVisible());
    }

    // The row's colour down to a line of #303030 along its bottom edge.
    const QImage drawn = row->grab().toImage();
    for (const int x : {1, drawn.width() / 2, drawn.width() - 2}) {
        EXPECT_EQ(drawn.pixelColor(x, drawn.height() - 1), QColor(0x30, 0x30, 0x30)) << x;
        EXPECT_EQ(drawn.pixelColor(x, 0), QColor(0x45, 0x4B, 0x55)) << x;
    }

    // The editor opened and closed, the same commit takes the same picture (the sum leaves the process
    // gain out).
    openEditor(1);
    form()->close();
    QCoreApplication::processEvents();
    typeInto(row->GainNB, QStringLiteral("4"));
    const QImage seen = row->PEQImage->grab().toImage();
    ASSERT_EQ(unseen.size(), seen.size());
    int differ = 0;
    int lit = 0;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            differ += testing::ColourDistance(seen.pixelColor(x, y), unseen.pixelColor(x, y)) > 32 ? 1 : 0;
            lit += unseen.pixelColor(x, y).lightness() > 60 ? 1 : 0;
        }
    }
    EXPECT_LT(differ, seen.width() * seen.height() / 50);
    EXPECT_GT(lit, 50) << "no boost drawn";
    stop();
}

// The current band's curve stands out among the faint ones; the areas show no outline; the handles and
// Q triangles take the hand; a row's commit leaves the handles drawn in the editor; zoomed in,
// the Q triangles stay on the chart, where they can be dragged.
TEST_F(DSPWindow, TheCurrentBandStandsOutItsHandlesTakeTheHandAndItsTrianglesStayInAZoom) {
    ASSERT_TRUE(start());
    addProcesses(1);
    TDSPProcessForm* f = openEditor(1);
    TDSPProcessEditor& ed = editor().Processes.Editor;
    TChartView& chart = *f->ResponseChart;
    QTest::mouseClick(f->ShowPhaseCheckBox, Qt::LeftButton);
    ASSERT_FALSE(f->ShowPhaseCheckBox->isChecked());
    TOnePeqFr* third = f->BandRows().at(2);
    TOnePeqFr* fifth = f->BandRows().at(4);
    typeInto(fifth->FreqNB, QStringLiteral("1500"));
    typeInto(fifth->GainNB, QStringLiteral("9"));
    typeInto(third->GainNB, QStringLiteral("9"));
    const TSOS& s3 = *process(1).PEQS()->Peqs[2];
    const TSOS& s5 = *process(1).PEQS()->Peqs[4];
    ASSERT_EQ(s5.Frequency(), 1500);
    ASSERT_EQ(s3.Gain(), 9.0);

    // A click into band 3's Q: its curve at half opacity, band 5's at 8 % (both over the sum's fill).
    QTest::mouseClick(third->QNB, Qt::LeftButton);
    ASSERT_EQ(process(1).CurrentPeqNumber(), 2);
    const QPointF empty(chart.BottomToPixel(25.0), chart.ValueToPixel(TChartAxis::Left, 15.0));
    chartMouse(QEvent::MouseMove, empty, Qt::NoButton);
    chart.Replot();
    const QImage shot = chart.grab().toImage();
    const QColor plot(0x20, 0x20, 0x20);
    const QColor sum = testing::ColourOver(Qt::white, 0.4, plot);
    for (const auto& [band, opacity] : {std::pair{2, 0.5}, std::pair{4, 0.08}}) {
        const TSOS& s = *process(1).PEQS()->Peqs[static_cast<size_t>(band)];
        const QPoint at(static_cast<int>(std::lround(chart.BottomToPixel(s.Frequency()))),
                        static_cast<int>(std::lround(chart.ValueToPixel(TChartAxis::Left, s.Gain() / 2))));
        const QColor want =
            testing::ColourOver(QColor::fromRgba(ed.PEQColor()[static_cast<size_t>(band)]), opacity, sum);
        const QColor seen = shot.pixelColor(at);
        EXPECT_LE(testing::ColourDistance(seen, want), 4)
            << "band " << band + 1 << " drawn " << seen.name().toStdString() << ", wanted "
            << want.name().toStdString();
    }
    // Across the edge of the sum and of band 5's curve on its upper skirt: their fills and the plot's
    // colour only, no white or green line.
    {
        const double skirt = s5.Frequency() * 1.25;
        const auto& fx = ed.FreqX();
        size_t k = 0;
        for (size_t i = 0; i < fx.size(); ++i) {
            k = std::abs(std::log(fx[i] / skirt)) < std::abs(std::log(fx[k] / skirt)) ? i : k;
        }
        const int x = static_cast<int>(std::lround(chart.BottomToPixel(fx[k])));
        const int edge = static_cast<int>(std::lround(chart.ValueToPixel(TChartAxis::Left, ed.SumY()[k])));
        int scanned = 0;
        for (int y = edge - 6; y <= edge + 6; ++y) {
            const double level = chart.PixelToValue(TChartAxis::Left, y);
            if (std::abs(chart.ValueToPixel(TChartAxis::Left, 6.0 * std::round(level / 6.0)) - y) < 2) {
                continue; // a level grid line
            }
            ++scanned;
            const QColor c = shot.pixelColor(x, y);
            EXPECT_LE(c.lightness(), 160) << "y " << y - edge << ": " << c.name().toStdString();
            EXPECT_LE(c.green() - c.red(), 60) << "y " << y - edge << ": " << c.name().toStdString();
        }
        EXPECT_GT(scanned, 8);
    }

    // The hand over a handle and a Q triangle, the arrow elsewhere.
    const auto cursorAt = [&](QPointF At) {
        chartMouse(QEvent::MouseMove, At, Qt::NoButton);
        return chart.Plot()->cursor().shape();
    };
    ASSERT_TRUE(ed.QRight().Visible);
    EXPECT_EQ(cursorAt(pixelOf(ed.Handles()[4])), Qt::PointingHandCursor);
    EXPECT_EQ(cursorAt(pixelOf(ed.QRight()) + QPointF(2, 1)), Qt::PointingHandCursor);
    EXPECT_EQ(cursorAt(empty), Qt::ArrowCursor);

    // A gain typed in the process's row leaves the handles drawn in the editor beside it (the row's
    // picture is taken of the sum alone); back in the editor, they show.
    const auto handleDrawn = [&] {
        chart.Replot();
        const TDSPHandle& h = ed.Handles()[4];
        const QColor seen = chart.grab().toImage().pixelColor(pixelOf(h).toPoint());
        return testing::ColourDistance(seen, dspWindowHandleColour(h, plot)) <= 3;
    };
    ASSERT_TRUE(handleDrawn());
    // Enter in the window's delay leaves no band control with the focus, whose return would show them.
    typeInto(f->Fields->DelayNB, QStringLiteral("1"));
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    typeInto(rowOf(process(1))->GainNB, QStringLiteral("2"));
    ASSERT_EQ(process(1).Gain()->dB(), 2.0);
    EXPECT_TRUE(handleDrawn());
    ASSERT_TRUE(testing::ActivateAsAClickDoes(f));
    EXPECT_TRUE(handleDrawn());

    // Zoomed in on band 3 (105 to 165 Hz), its triangles (70 and 223 Hz) stand at the chart's edges once
    // its handle is taken; the right one, dragged 10 pixels to the right, widens the band by 0.5 of Q.
    QWidget* plotWidget = chart.Plot();
    const QPoint from = (QPointF(chart.BottomToPixel(105.0), chart.ValueToPixel(TChartAxis::Left, 15.0)) -
                         QPointF(plotWidget->pos()))
                            .toPoint();
    const QPoint to = (QPointF(chart.BottomToPixel(165.0), chart.ValueToPixel(TChartAxis::Left, -3.0)) -
                       QPointF(plotWidget->pos()))
                          .toPoint();
    QTest::mousePress(plotWidget, Qt::RightButton, {}, from);
    QTest::mouseMove(plotWidget, to);
    QTest::mouseRelease(plotWidget, Qt::RightButton, {}, to);
    ASSERT_NEAR(chart.BottomRange().Min, 105.0, 3.0);
    ASSERT_NEAR(chart.BottomRange().Max, 165.0, 4.0);
    chart.Replot();
    const QPointF handle = pixelOf(ed.Handles()[2]);
    chartMouse(QEvent::MouseMove, handle, Qt::NoButton);
    chartMouse(QEvent::MouseButtonPress, handle, Qt::LeftButton);
    chartMouse(QEvent::MouseButtonRelease, handle, Qt::NoButton);
    EXPECT_DOUBLE_EQ(ed.QLeft().Frequency, chart.BottomRange().Min);
    EXPECT_DOUBLE_EQ(ed.QRight().Frequency, chart.BottomRange().Max);
    const QPointF right = pixelOf(ed.QRight());
    chartMouse(QEvent::MouseMove, right, Qt::NoButton);
    chartMouse(QEvent::MouseButtonPress, right, Qt::LeftButton);
    chartMouse(QEvent::MouseMove, right + QPointF(10, 0), Qt::LeftButton);
    chartMouse(QEvent::MouseButtonRelease, right + QPointF(10, 0), Qt::NoButton);
    EXPECT_EQ(third->QNB->text(), QStringLiteral("0.2"));
    stop();
}

// A handle dragged straight up keeps its frequency to the hertz and one dragged straight across keeps
// its gain, wherever between two pixels the chart draws it.
TEST_F(DSPWindow, AHandleDraggedAlongOneAxisKeepsItsValueOnTheOther) {
    ASSERT_TRUE(start());
    addProcesses(1);
    TDSPProcessForm* f = openEditor(1);
    TOnePeqFr* band = f->BandRows().at(4);
    typeInto(band->FreqNB, QStringLiteral("2000"));
    typeInto(band->GainNB, QStringLiteral("3"));
    const TSOS& s = *process(1).PEQS()->Peqs[4];
    ASSERT_EQ(s.Frequency(), 2000);
    ASSERT_EQ(s.Gain(), 3.0);
    ASSERT_TRUE(s.Active);

    dragHandle(4, {0, -40});
    EXPECT_EQ(s.Frequency(), 2000);
    EXPECT_GT(s.Gain(), 6.0);
    EXPECT_EQ(band->FreqNB->text(), QStringLiteral("2000"));
    const double gain = s.Gain();
    dragHandle(4, {60, 0});
    EXPECT_EQ(s.Gain(), gain);
    EXPECT_GT(s.Frequency(), 2300);
    EXPECT_EQ(band->FreqNB->text(), QString::number(s.Frequency()));
}

// The read-out under the chart names the level the sum curve has where the pointer was read: after a
// handle's release, after a gain typed in the band's row, and in the editor of another process opened
// next.
TEST_F(DSPWindow, TheReadOutMatchesTheCurveAfterAReleaseAndInAnotherProcessesEditor) {
    ASSERT_TRUE(start());
    addProcesses(2);
    // Process 2 lifts its 1000 Hz band by 9 dB.
    TDSPProcessForm* f = openEditor(2);
    typeInto(f->BandRows().at(5)->GainNB, QStringLiteral("9"));
    ASSERT_EQ(process(2).PEQS()->Peqs[5]->Frequency(), 1000);
    f = openEditor(1);
    ASSERT_EQ(editor().Processes.Editor.AsignedProcess(), &process(1));

    // Process 1's 1000 Hz band dragged down from 0 dB in steps.
    dragHandle(5, {0, 60});
    const double cut = process(1).PEQS()->Peqs[5]->Gain();
    ASSERT_LT(cut, -3.0);
    const ReadOut released = readOut();
    EXPECT_NEAR(released.hz, 1000, 30);
    EXPECT_NEAR(released.curve, cut, 0.3);
    EXPECT_NEAR(released.shown, released.curve, 0.051);
    // A gain typed in the band's row moves the curve where the pointer was read: the read-out follows.
    typeInto(f->BandRows().at(5)->GainNB, QStringLiteral("4"));
    const ReadOut typed = readOut();
    EXPECT_EQ(typed.hz, released.hz);
    EXPECT_GT(typed.curve, 3.0);
    EXPECT_NEAR(typed.shown, typed.curve, 0.051);

    f = openEditor(2);
    ASSERT_EQ(editor().Processes.Editor.AsignedProcess(), &process(2));
    const ReadOut other = readOut();
    EXPECT_EQ(other.hz, released.hz);
    EXPECT_GT(other.curve, 8.0);
    EXPECT_NEAR(other.shown, other.curve, 0.051);
}

// A handle dragged to the chart's left or right edge, or to its top: the read-out of its frequency and
// gain that its label shows stands whole on the plot, beside the handle.
TEST_F(DSPWindow, AHandlesReadOutStandsWholeOnThePlotAtItsEdges) {
    ASSERT_TRUE(start());
    addProcesses(1);
    TDSPProcessForm* f = openEditor(1);
    TChartView& chart = *f->ResponseChart;
    const QRect plot = chart.PlotArea();
    const struct {
        int band;
        QPointF to;
    } cases[] = {
        {0, QPointF(plot.left() + 1, chart.ValueToPixel(TChartAxis::Left, 6.0))},
        {9, QPointF(plot.right() - 1, chart.ValueToPixel(TChartAxis::Left, -6.0))},
        {9, QPointF(plot.right() - 1, plot.top() + 2)},
    };
    for (const auto& c : cases) {
        const TDSPHandle& h = editor().Processes.Editor.Handles().at(static_cast<size_t>(c.band));
        chartMouse(QEvent::MouseMove, pixelOf(h), Qt::NoButton);
        chartMouse(QEvent::MouseButtonPress, pixelOf(h), Qt::LeftButton);
        chartMouse(QEvent::MouseMove, c.to, Qt::LeftButton);
        const QString label = QString::fromStdString(h.Label);
        SCOPED_TRACE(label.toStdString());
        ASSERT_TRUE(label.contains(QStringLiteral(" Hz  |  ")));
        chart.Replot();
        int found = 0;
        for (const TChartText& t : chart.Texts()) {
            // The read-out among the labels on the plot (the others are the handles' numbers).
            if (t.Background != QColor(0x20, 0x20, 0x20) || t.Box.width() < 40) {
                continue;
            }
            ++found;
            EXPECT_TRUE(plot.contains(t.Box))
                << "drawn at " << t.Box.x() << ", " << t.Box.y() << ", " << t.Box.width() << " x "
                << t.Box.height() << " on a plot from " << plot.x() << " to " << plot.right();
        }
        EXPECT_EQ(found, 1);
        chartMouse(QEvent::MouseButtonRelease, c.to, Qt::NoButton);
    }
}

// A handle dragged on the editor's chart, then a click on the main window beside the editor: the chart
// the pointer left for the main window goes on showing every handle.
TEST_F(DSPWindow, AChartLeftForTheMainWindowAfterADragShowsEveryHandle) {
    ASSERT_TRUE(start());
    addProcesses(1);
    TDSPProcessForm* f = openEditor(1);
    TChartView& chart = *f->ResponseChart;
    pointerTo(chart.mapToGlobal(chart.rect().center()));
    expectEveryHandleShown("the pointer on the chart");
    dragHandle(5, QPoint(20, -30));
    ASSERT_GT(process(1).PEQS()->Peqs[5]->Gain(), 0.0);
    QWidget* status = main()->statusBar();
    const QPoint beside = status->mapToGlobal(status->rect().center());
    ASSERT_FALSE(f->frameGeometry().contains(beside)) << "the editor covers the main window's status line";
    pointerTo(beside);
    QTest::mouseClick(status, Qt::LeftButton, Qt::NoModifier, status->rect().center());
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    expectEveryHandleShown("the main window clicked");
    stop();
}

// On the first start's screen under a window manager: the editor maximised by its title bar's button,
// the pointer having crossed a band's field on its way there, shows every handle.
class FirstStartScreenDSPWindow : public DSPWindow {};

TEST_F(FirstStartScreenDSPWindow, TheEditorMaximisedByItsTitleBarShowsEveryHandle) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1000, 700))
        << "run on a screen of 1000 x 700: VENDREL_XVFB_SCREEN=1000x700 tools/with_xvfb.sh ...";
    testing::TWindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    ASSERT_TRUE(start());
    addProcesses(1);
    TDSPProcessForm* f = openEditor(1);
    ASSERT_TRUE(windowManager.Settle());
    expectEveryHandleShown("opened");
    TOnePeqFr* band = f->BandRows().at(2);
    pointerTo(band->GainNB->mapToGlobal(band->GainNB->rect().center()));
    const QMargins frame = testing::FrameOf(f).value_or(QMargins());
    pointerTo(QPoint(f->geometry().right() - 40, f->geometry().top() - frame.top() / 2));
    ASSERT_TRUE(testing::MaximiseByTheWindowManager(f));
    ASSERT_TRUE(windowManager.Settle());
    expectEveryHandleShown("maximised");
}

} // namespace
} // namespace vendrel
