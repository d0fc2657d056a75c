// The program's tab strips with hidden tabs (the main window's pages, the preferences' tabs): every input
// a user has on a strip, its scroll arrows, the wheel over it, the arrow keys and Ctrl+Tab, steps over
// the hidden tabs, and none shows a hidden page. In a narrow window the arrows bring every shown tab into
// view.

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/options_form.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/distribution_panel.h"
#include "editor/qt/response_chart_widget.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

class TabStrips : public testing::ProgramWindow {
protected:
    static QToolButton* arrow(QTabBar* Bar, const char* Name) {
        return Bar->findChild<QToolButton*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
    }
    // Whether the tab stands whole in the strip's view: inside the strip, clear of its arrows.
    static bool inView(QTabBar* Bar, int Tab) {
        const QRect tab = Bar->tabRect(Tab);
        bool whole = Bar->rect().contains(tab);
        for (const QToolButton* a : Bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            whole &= !a->isVisible() || !a->geometry().intersects(tab);
        }
        return whole;
    }
    static std::vector<int> shownTabs(const QTabWidget* Tabs) {
        std::vector<int> shown;
        for (int i = 0; i < Tabs->count(); ++i) {
            if (Tabs->isTabVisible(i)) {
                shown.push_back(i);
            }
        }
        return shown;
    }
    static std::string names(const QTabWidget* Tabs, const std::vector<int>& Indexes) {
        std::string out;
        for (const int i : Indexes) {
            out += (out.empty() ? "" : ", ") + Tabs->tabText(i).toStdString();
        }
        return out;
    }

    // The pages a wheel turned over the strip, notch by notch, shows from the first shown tab to the last
    // and back; every page it shows is a shown tab's.
    void wheelThrough(QTabWidget* Tabs) {
        QTabBar* bar = Tabs->tabBar();
        const std::vector<int> shown = shownTabs(Tabs);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(shown.front()).center());
        ASSERT_EQ(Tabs->currentIndex(), shown.front());
        std::vector<int> down{Tabs->currentIndex()};
        for (size_t k = 0; k < shown.size() + 2; ++k) {
            testing::TurnWheel(bar, bar->rect().center(), -1);
            if (Tabs->currentIndex() != down.back()) {
                down.push_back(Tabs->currentIndex());
            }
        }
        EXPECT_EQ(names(Tabs, down), names(Tabs, shown)) << "the wheel turned down";
        std::vector<int> up{Tabs->currentIndex()};
        for (size_t k = 0; k < shown.size() + 2; ++k) {
            testing::TurnWheel(bar, bar->rect().center(), 1);
            if (Tabs->currentIndex() != up.back()) {
                up.push_back(Tabs->currentIndex());
            }
        }
        EXPECT_EQ(names(Tabs, up), names(Tabs, std::vector<int>(shown.rbegin(), shown.rend())))
            << "the wheel turned up";
    }

    // With the strip holding the focus (Tab brings it there), Ctrl+Tab goes round the shown tabs,
    // Ctrl+Shift+Tab the other way, and the arrow keys step over the hidden tabs.
    void keysThrough(QTabWidget* Tabs) {
        QTabBar* bar = Tabs->tabBar();
        const std::vector<int> shown = shownTabs(Tabs);
        const auto n = static_cast<std::ptrdiff_t>(shown.size());
        for (const bool back : {false, true}) {
            SCOPED_TRACE(back ? "Ctrl+Shift+Tab" : "Ctrl+Tab");
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(shown.front()).center());
            ASSERT_TRUE(testing::GiveFocus(bar));
            std::vector<int> seen{Tabs->currentIndex()};
            std::vector<int> expected{shown.front()};
            for (std::ptrdiff_t k = 1; k <= n; ++k) {
                if (back) {
                    QTest::keyClick(bar, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
                } else {
                    QTest::keyClick(bar, Qt::Key_Tab, Qt::ControlModifier);
                }
                QCoreApplication::processEvents();
                seen.push_back(Tabs->currentIndex());
                expected.push_back(shown[static_cast<size_t>(((back ? -k : k) % n + n) % n)]);
            }
            EXPECT_EQ(names(Tabs, seen), names(Tabs, expected));
        }
        SCOPED_TRACE("the arrow keys");
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(shown.front()).center());
        ASSERT_TRUE(testing::GiveFocus(bar));
        std::vector<int> seen{Tabs->currentIndex()};
        for (size_t k = 0; k < shown.size() + 1; ++k) {
            QTest::keyClick(bar, Qt::Key_Right);
            if (Tabs->currentIndex() != seen.back()) {
                seen.push_back(Tabs->currentIndex());
            }
        }
        EXPECT_EQ(names(Tabs, seen), names(Tabs, shown));
        for (size_t k = 0; k < shown.size() + 1; ++k) {
            QTest::keyClick(bar, Qt::Key_Left);
        }
        EXPECT_EQ(Tabs->currentIndex(), shown.front());
    }
};

// In a window narrower than the page tabs, the strip's right arrow brings each shown tab beyond its end
// into view in turn, up to the last one (Distribution), and the left arrow back to the first; clicked,
// each of them shows its page. The wheel over the strip and the keys step over the hidden tabs (the
// steered columns', the sound system's, the developer's), and over a page moved into its own window.
TEST_F(TabStrips, ThePageTabsArrowsWheelAndKeysStepOverHiddenTabs) {
    ASSERT_TRUE(start());
    main()->resize(900, 700);
    QTabWidget* pages = main()->MainTabControl();
    QTabBar* bar = pages->tabBar();
    ASSERT_TRUE(testing::ProcessEventsUntil([bar] { return bar->width() > 0 && bar->isVisible(); }, 5000));
    QCoreApplication::processEvents();
    QToolButton* right = arrow(bar, "ScrollRightButton");
    QToolButton* left = arrow(bar, "ScrollLeftButton");
    ASSERT_TRUE(right != nullptr && left != nullptr);
    const std::vector<int> shown = shownTabs(pages);
    ASSERT_FALSE(inView(bar, shown.back())) << "the window shows every page tab at 900 px";
    ASSERT_TRUE(right->isVisible());
    EXPECT_TRUE(right->isEnabled()) << "tabs wait beyond the strip's end";

    // Right: each click brings tabs into view, until the last one stands whole; no tab is left unseen.
    std::vector<bool> seen(static_cast<size_t>(pages->count()), false);
    const auto look = [&] {
        for (const int i : shown) {
            seen[static_cast<size_t>(i)] = seen[static_cast<size_t>(i)] || inView(bar, i);
        }
    };
    look();
    int clicks = 0;
    while (right->isEnabled() && clicks < 20) {
        const QRect lastBefore = bar->tabRect(shown.back());
        QTest::mouseClick(right, Qt::LeftButton);
        QCoreApplication::processEvents();
        ++clicks;
        EXPECT_NE(bar->tabRect(shown.back()), lastBefore) << "click " << clicks << " moved nothing";
        look();
        EXPECT_TRUE(pages->isTabVisible(pages->currentIndex()));
    }
    EXPECT_TRUE(inView(bar, shown.back())) << "after " << clicks << " clicks of the right arrow";
    for (const int i : shown) {
        EXPECT_TRUE(seen[static_cast<size_t>(i)])
            << pages->tabText(i).toStdString() << " never came into view";
    }
    // The last tab, reached by the arrow, clicked.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(shown.back()).center());
    EXPECT_EQ(pages->currentIndex(), shown.back());
    // Left: back to the first tab.
    clicks = 0;
    while (left->isEnabled() && clicks < 20) {
        const QRect firstBefore = bar->tabRect(shown.front());
        QTest::mouseClick(left, Qt::LeftButton);
        QCoreApplication::processEvents();
        ++clicks;
        EXPECT_NE(bar->tabRect(shown.front()), firstBefore) << "click " << clicks << " moved nothing";
    }
    EXPECT_TRUE(inView(bar, shown.front())) << "after " << clicks << " clicks of the left arrow";
    EXPECT_TRUE(right->isEnabled());

    ASSERT_NO_FATAL_FAILURE(wheelThrough(pages));
    ASSERT_NO_FATAL_FAILURE(keysThrough(pages));
}

// The preferences' hidden tabs (visual options, metric units) are never shown by the wheel or the keys.
TEST_F(TabStrips, ThePreferencesHiddenTabsStayHidden) {
    ASSERT_TRUE(start());
    QTest::mouseClick(main()->OptionsButton(), Qt::LeftButton);
    TOptionsForm* options = main()->OptionsForm();
    ASSERT_TRUE(testing::ProcessEventsUntil([options] { return options->isVisible(); }, 10000));
    QTabWidget* tabs = options->OptionsTabControl();
    ASSERT_EQ(shownTabs(tabs).size(), static_cast<size_t>(tabs->count() - 2));
    ASSERT_NO_FATAL_FAILURE(wheelThrough(tabs));
    ASSERT_NO_FATAL_FAILURE(keysThrough(tabs));
    options->close();
}

// The frequency response and the distribution moved into windows of their own: their tabs hidden, the
// strip steps over them, and View > Show Panel > Frequency Response brings the response's window to
// the front rather than its empty page.
TEST_F(TabStrips, APageMovedIntoItsOwnWindowIsNotShownByItsCommandOrTheStrip) {
    ASSERT_TRUE(start());
    QTabWidget* pages = main()->MainTabControl();
    QTabBar* bar = pages->tabBar();
    const auto openPage = [&](const char* Name) {
        const int tab = pages->indexOf(main()->findChild<QWidget*>(QString::fromLatin1(Name)));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        QCoreApplication::processEvents();
    };
    openPage("FreqRespTabItem");
    QTest::mouseClick(main()->findChild<TResponseChartWidget*>()->ExpandPath(), Qt::LeftButton);
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return main()->ResponseWindow()->isVisible(); }, 5000));
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    openPage("DistributionTabItem");
    QTest::mouseClick(main()->DistributionPanel()->ExpandPath(), Qt::LeftButton);
    ASSERT_TRUE(
        testing::ProcessEventsUntil([this] { return main()->DistributionWindow()->isVisible(); }, 5000));
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    ASSERT_FALSE(
        pages->isTabVisible(pages->indexOf(main()->findChild<QWidget*>(QStringLiteral("FreqRespTabItem")))));
    ASSERT_TRUE(pages->isTabVisible(pages->currentIndex()));

    ASSERT_NO_FATAL_FAILURE(wheelThrough(pages));
    ASSERT_NO_FATAL_FAILURE(keysThrough(pages));

    clickMainMenu(QStringLiteral("&View"),
                  {QStringLiteral("Show Panel"), QStringLiteral("Frequency Response")});
    EXPECT_TRUE(pages->isTabVisible(pages->currentIndex()))
        << pages->currentWidget()->objectName().toStdString() << " shown, its tab hidden";
    EXPECT_TRUE(testing::ProcessEventsUntil(
        [this] { return QApplication::activeWindow() == main()->ResponseWindow(); }, 5000))
        << "the response's window is not in front";
}

} // namespace
} // namespace vendrel
