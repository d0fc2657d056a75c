// The row of a panel's parts that breaks onto further lines: no part beyond the right edge while it
// fits at its least width, the room a line leaves to the table, and the height each width takes.

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

#include "panels/wrap_layout.h"

namespace vendrel {
namespace {

void ensureWrapApplication() {
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "test_panels";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // never destroyed, as the other panel tests' application
    }
}

// A part that asks for Hint, takes no less than Least and, where Grows, asks for the room a line leaves.
QWidget* wrapPart(QWidget& Panel, QSize Hint, int Least, bool Grows = false) {
    class Part : public QWidget {
    public:
        Part(QWidget* Parent, QSize Hint) : QWidget(Parent), hint_(Hint) {}
        QSize sizeHint() const override { return hint_; }

    private:
        QSize hint_;
    };
    auto* w = new Part(&Panel, Hint);
    w->setMinimumWidth(Least);
    w->setSizePolicy(Grows ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
    Panel.layout()->addWidget(w);
    return w;
}

TEST(WrapLayout, PartsBreakOntoLinesAndTheTableTakesWhatALineLeaves) {
    ensureWrapApplication();
    QWidget panel;
    auto* row = new TWrapLayout(&panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QWidget* header = wrapPart(panel, {200, 100}, 150);
    QWidget* group = wrapPart(panel, {300, 80}, 250);
    QWidget* table = wrapPart(panel, {500, 60}, 400, true);
    const struct {
        int width;
        std::vector<QRect> places; // header, group, table
        int height;
    } cases[] = {
        // Room for every part as it asks, the table taking the rest.
        {1200, {{0, 0, 200, 100}, {210, 0, 300, 100}, {520, 0, 680, 100}}, 100},
        // Every part at least at its least width, brought halfway to the width it asks for.
        {920, {{0, 0, 175, 100}, {185, 0, 275, 100}, {470, 0, 450, 100}}, 100},
        // The table on a line of its own, as wide as the panel, under the others at their widths.
        {700, {{0, 0, 200, 100}, {210, 0, 300, 100}, {0, 110, 700, 60}}, 170},
        // Two parts that fit only at their least widths share what is left beyond those.
        {420, {{0, 0, 155, 100}, {165, 0, 255, 100}, {0, 110, 420, 60}}, 170},
        // Each part on a line of its own, no line wider than the panel.
        {405, {{0, 0, 200, 100}, {0, 110, 300, 80}, {0, 200, 405, 60}}, 260},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const int height = row->heightForWidth(c.width);
        EXPECT_EQ(height, c.height);
        row->setGeometry(QRect(0, 0, c.width, height));
        EXPECT_EQ(header->geometry(), c.places[0]);
        EXPECT_EQ(group->geometry(), c.places[1]);
        EXPECT_EQ(table->geometry(), c.places[2]);
    }
    // The least a panel takes is its widest part's least width; a hidden part takes no room.
    EXPECT_EQ(row->minimumSize().width(), 400);
    group->hide();
    row->setGeometry(QRect(0, 0, 800, row->heightForWidth(800)));
    EXPECT_EQ(table->geometry(), QRect(210, 0, 590, 100));
}

// Parts that are layouts of their own (a row's groups of fields) are laid out as parts, and go with the
// panel.
TEST(WrapLayout, PartsThatAreLayoutsBreakOntoLinesAndGoWithThePanel) {
    ensureWrapApplication();
    auto* panel = new QWidget;
    auto* row = new TWrapLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    std::vector<QWidget*> fields;
    for (int part = 0; part < 3; ++part) {
        auto* group = new QHBoxLayout;
        group->setContentsMargins(0, 0, 0, 0);
        group->setSpacing(0);
        for (int k = 0; k < 2; ++k) {
            auto* field = new QWidget(panel);
            field->setFixedSize(100, 20);
            group->addWidget(field);
            fields.push_back(field);
        }
        row->addLayout(group);
    }
    // Two parts side by side and the third under them; then each on a line of its own.
    row->setGeometry(QRect(0, 0, 420, row->heightForWidth(420)));
    EXPECT_EQ(row->heightForWidth(420), 50);
    EXPECT_EQ(fields[3]->geometry(), QRect(310, 0, 100, 20));
    EXPECT_EQ(fields[5]->geometry(), QRect(100, 30, 100, 20));
    row->setGeometry(QRect(0, 0, 300, row->heightForWidth(300)));
    EXPECT_EQ(row->heightForWidth(300), 80);
    EXPECT_EQ(fields[5]->geometry(), QRect(100, 60, 100, 20));
    delete panel;
}

} // namespace
} // namespace vendrel
