// The response page's whole-number offset boxes, typed into as a user does: a decimal number with either
// separator is taken as the whole number nearest to it, and the chart's level axis stands as it does for
// that whole number typed.

#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "editor/qt/response_chart_widget.h"
#include "platform/qt/chart_view.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

class WholeSpinBoxesWindow : public testing::ProgramWindow {
protected:
    TResponseChartWidget* responsePage() {
        QTabWidget* pages = main()->MainTabControl();
        QTabBar* bar = pages->tabBar();
        const int page = pages->indexOf(main()->findChild<QWidget*>(QStringLiteral("FreqRespTabItem")));
        EXPECT_GE(page, 0);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
        auto* chart = main()->findChild<TResponseChartWidget*>();
        EXPECT_NE(chart, nullptr);
        EXPECT_TRUE(chart != nullptr &&
                    testing::ProcessEventsUntil([chart] { return chart->isVisible(); }, 5000));
        return chart;
    }
    // The box clicked, its text typed over, then Enter.
    static void typeInBox(QSpinBox* Box, const QString& Text) {
        QTest::mouseClick(Box, Qt::LeftButton);
        ASSERT_TRUE(testing::ProcessEventsUntil([Box] { return Box->hasFocus(); }, 10000));
        QTest::keyClick(Box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Box, Text);
        QTest::keyClick(Box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

TEST_F(WholeSpinBoxesWindow, ADecimalTypedIntoAResponseOffsetIsTakenAsTheNearestWholeNumber) {
    ASSERT_TRUE(start());
    TResponseChartWidget* chart = responsePage();
    ASSERT_NE(chart, nullptr);
    // The level axis as it stands with Text typed into the box.
    const auto axisWith = [&](QSpinBox* Box, const QString& Text) {
        typeInBox(Box, Text);
        return chart->Chart()->AxisRange(TChartAxis::Left);
    };
    const struct {
        bool top;
        const char* typed;
        const char* shown;
    } cases[] = {{true, "1.5", "2"}, {true, "2,4", "2"}, {false, "-1,5", "-2"}, {false, "3.5", "4"}};
    for (const auto& c : cases) {
        QSpinBox* box = c.top ? chart->MaxLeftSpinBox() : chart->MinLeftSpinBox();
        const TChartRange whole = axisWith(box, QString::fromLatin1(c.shown));
        ASSERT_NO_FATAL_FAILURE(typeInBox(box, QStringLiteral("0")));
        const TChartRange typed = axisWith(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text().toStdString(), c.shown) << c.typed;
        EXPECT_DOUBLE_EQ(typed.Min, whole.Min) << c.typed;
        EXPECT_DOUBLE_EQ(typed.Max, whole.Max) << c.typed;
        ASSERT_NO_FATAL_FAILURE(typeInBox(box, QStringLiteral("0")));
    }
    stop();
}

} // namespace
} // namespace vendrel
