#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

#include <qcustomplot.h>

#include "acoustics/dsp_process.h"
#include "acoustics/project.h"
#include "dsp/biquad.h"
#include "dsp/peqs.h"
#include "editor/editor.h"
#include "editor/qt/dsp_process_form.h"
#include "panels/dsp_process_panel.h"
#include "platform/qt/chart_view.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

using testing::ProgramWindow;

class DSPWindow : public ProgramWindow {
protected:
    TEditor& editor() const { return *main()->Editor; }
    TAcousticProject& project() const { return *main()->AcousticProject; }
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
    void chartMouse(QEvent::Type Type, QPointF At, Qt::MouseButtons Buttons) {
        QWidget* plot = form()->ResponseChart->Plot();
        const QPointF p = At - QPointF(plot->pos());
        const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent ev(Type, p, plot->mapToGlobal(p), button, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(plot, &ev);
        QCoreApplication::processEvents();
    }
};

TEST_F(DSPWindow, ABandHandleDraggedOnTheChartMovesItsSectionAndRecomputesOnceAtTheRelease) {
    ASSERT_TRUE(start());
    QToolButton* add = child<QToolButton>("AddProcessB");
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(add, Qt::LeftButton);
    }
    ASSERT_EQ(project().NDSPProcess(), 3);
    EXPECT_EQ(editor().ExtDSPProcessNames.back(), "3 : No Name 3");
    TDSPFr* row = rowOf(process(2));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->NProcessLabel->text(), QStringLiteral("2"));

    QTest::mouseClick(row->NProcessLabel, Qt::LeftButton);
    TDSPProcessForm* f = form();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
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
    EXPECT_EQ(editor().ExtDSPProcessNames,
              (std::vector<std::string>{"0 : Bypass", "1 : No Name 1", "2 : No Name 3"}));
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(project().IsProjectModified());
    stop();
}

} // namespace
} // namespace vendrel
