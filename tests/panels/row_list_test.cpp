// A list of hundreds of rows makes the controls of the rows in and beside its window only: after a
// first filling, after the rows are taken out and hundreds come again (an open), and as it scrolls. A
// list put out of sight while its rows wait to be laid out lays them out as it shows again.

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "panels/row_list.h"

namespace vendrel {
namespace {

void ensureRowsApplication() {
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "test_panels";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // never destroyed, as the other panel tests' application
    }
}

void settle() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }
}

struct Rows {
    TRowList* list = nullptr;
    std::vector<QWidget*> rows;
    std::vector<bool> made;

    // Count rows whose controls (a name and two numbers) are made when the list asks.
    void add(int Count) {
        rows.clear();
        made.assign(static_cast<size_t>(Count), false);
        for (int i = 0; i < Count; ++i) {
            auto* row = new QWidget();
            rows.push_back(row);
            list->AddLazyRow(row, [this, row, i] {
                made[static_cast<size_t>(i)] = true;
                auto* line = new QHBoxLayout(row);
                line->setContentsMargins(2, 2, 2, 2);
                std::vector<QWidget*> columns;
                for (const char* text : {"Cabinet", "1.00", "2.00"}) {
                    auto* field = new QLineEdit(QString::fromUtf8(text), row);
                    line->addWidget(field);
                    columns.push_back(field);
                }
                return columns;
            });
        }
    }
    void removeAll() {
        for (QWidget* row : rows) {
            list->RemoveRow(row);
        }
        rows.clear();
        made.clear();
    }
    int madeCount() const { return static_cast<int>(std::count(made.begin(), made.end(), true)); }
};

TEST(RowList, HundredsOfRowsMakeOnlyTheRowsInAndBesideTheWindowFilledAgainOrScrolled) {
    ensureRowsApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    Rows r;
    r.list = new TRowList({"Name", "X", "Y"}, &window);
    layout->addWidget(r.list);
    window.resize(700, 400);
    window.show();
    settle();
    // A window of about a dozen rows: those, two beside it each way, and the first few made at once.
    const int most = 40;

    r.add(512);
    settle();
    EXPECT_TRUE(r.made.front());
    EXPECT_LE(r.madeCount(), most) << "first filling";
    EXPECT_FALSE(r.made.back());

    // Taken out and filled again while shown, as an open of the project does.
    for (int pass = 0; pass < 2; ++pass) {
        r.removeAll();
        settle();
        r.add(512);
        settle();
        EXPECT_TRUE(r.made.front());
        EXPECT_LE(r.madeCount(), most) << "filled again, pass " << pass;
    }

    // Scrolled to the end: the last rows made, those between still not.
    QScrollBar* bar = r.list->Scroll()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    EXPECT_TRUE(r.made.back());
    EXPECT_FALSE(r.made[256]);
    EXPECT_LE(r.madeCount(), 2 * most);
}

// Rows shown to a shown list wait for the event loop to be laid out; a list put out of sight before
// then (a command showed its page for a moment, then brought another page to the front) shows them
// whole once it shows again, under a scroll bar that reaches the last of them.
TEST(RowList, RowsShownToAListPutOutOfSightRightAfterShowWholeWhenItShowsAgain) {
    ensureRowsApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* page = new QWidget(&window);
    auto* pageLayout = new QVBoxLayout(page);
    layout->addWidget(page);
    Rows r;
    r.list = new TRowList({"Name", "X", "Y"}, page);
    pageLayout->addWidget(r.list);
    window.resize(700, 200);
    window.show();
    // As many rows as the list makes at once, none shown.
    r.add(TRowList::kRowsMadeAtOnce);
    settle();
    for (QWidget* row : r.rows) {
        r.list->SetRowVisible(row, false);
    }
    settle();

    for (QWidget* row : r.rows) {
        r.list->SetRowVisible(row, true);
    }
    page->hide();
    settle();
    page->show();
    settle();
    const QWidget* rows = r.list->Rows();
    EXPECT_GE(rows->height(), rows->minimumSizeHint().height());
    const auto squeezed = std::count_if(r.rows.begin(), r.rows.end(), [](const QWidget* row) {
        return row->height() < row->sizeHint().height();
    });
    EXPECT_EQ(squeezed, 0) << "rows lower than their fields";
    const QScrollBar* bar = r.list->Scroll()->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), rows->height() - r.list->Scroll()->viewport()->height());
    EXPECT_GT(bar->maximum(), 0);
}

// The keyboard goes through the rows in the order they stand, whatever order their controls were made
// in (a row made as it is scrolled to, rows stacked in another order): Tab from a row's last field
// goes to the next row's first, Backtab back.
TEST(RowList, TabGoesThroughTheRowsInTheOrderTheyStand) {
    ensureRowsApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    Rows r;
    r.list = new TRowList({"Name", "X", "Y"}, &window);
    layout->addWidget(r.list);
    window.resize(700, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    r.add(512);
    settle();
    const auto rowOf = [&r](const QWidget* W) {
        const auto it = std::find(r.rows.begin(), r.rows.end(), W->parentWidget());
        return it != r.rows.end() ? static_cast<int>(it - r.rows.begin()) : -1;
    };
    // Tab from the field before the list goes through the rows in order; a pass as far as the window's
    // edge and past it makes rows later than the first ones.
    const auto through = [&](QWidget* From, int Keys) {
        std::vector<QWidget*> visited{From};
        From->setFocus();
        for (int k = 0; k < Keys; ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
            visited.push_back(QApplication::focusWidget());
        }
        for (size_t k = 1; k < visited.size(); ++k) {
            const int was = rowOf(visited[k - 1]);
            const int now = rowOf(visited[k]);
            EXPECT_TRUE(now == was || now == was + 1 || (was == -1 && now == 0))
                << "Tab " << k << " from row " << was << " to row " << now;
        }
        for (size_t k = visited.size() - 1; k > 0; --k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            settle();
            EXPECT_EQ(QApplication::focusWidget(), visited[k - 1]) << "Backtab " << visited.size() - k;
        }
    };
    // Rows made near the end before those in the middle.
    QScrollBar* bar = r.list->Scroll()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    bar->setValue(bar->maximum() / 2);
    settle();
    {
        SCOPED_TRACE("made late");
        through(before, 3 * 30);
        QWidget* middle = nullptr;
        for (size_t i = 0; i < r.rows.size() && middle == nullptr; ++i) {
            if (r.made[i] && i > 100 && i < 400) {
                middle = r.rows[i]->findChild<QLineEdit*>();
            }
        }
        ASSERT_NE(middle, nullptr);
        through(middle, 3 * 30);
    }
    // Stacked in the reverse order: the keys follow the new order.
    {
        SCOPED_TRACE("sorted");
        std::vector<QWidget*> reversed(r.rows.rbegin(), r.rows.rend());
        r.list->SortRows(reversed);
        r.rows = reversed;
        std::reverse(r.made.begin(), r.made.end());
        settle();
        bar->setValue(0);
        settle();
        through(before, 3 * 30);
    }
}

} // namespace
} // namespace vendrel
