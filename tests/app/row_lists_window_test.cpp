// The lists of rows on a wide office screen, the window maximised. A command that selects the cabinets
// while another page is in front, or that brings another page to the front after it showed theirs,
// leaves their rows whole for when the user opens the cabinets page, with a scroll bar that reaches
// those below the list's window; and Ctrl+A on any page leaves every list of every page whole.

#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../editor/every_kind_project.h"
#include "acoustics/cabinet.h"
#include "acoustics/project.h"
#include "editor/base/object_panels.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "panels/cabinet_panel.h"
#include "panels/row_list.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

class WideScreenRowLists : public testing::ProgramWindow {
protected:
    static constexpr int kCabinets = 16;

    TAcousticProject& project() const { return *main()->AcousticProject(); }
    QWidget* page(const char* Name) const { return main()->findChild<QWidget*>(QString::fromLatin1(Name)); }
    QScrollArea* cabinetScroll() const {
        return main()->findChild<QScrollArea*>(QStringLiteral("CabinetScroll"));
    }

    // The project of every kind with sixteen loose cabinets in a row over its two zones: as many as the
    // list makes at once (no row waits to be made), more than the list's window shows.
    void openCabinetsAndZones() {
        rProjectFile r = testing::EveryKind();
        rPRJCabinet cab = r.Cabinets.front();
        cab.LayerID = 0;
        r.Cabinets.clear();
        for (int i = 0; i < kCabinets; ++i) {
            cab.Position = {-8.0f + static_cast<float>(i), 2, 1};
            r.Cabinets.push_back(cab);
        }
        for (rPRJMappingZone& zone : r.MappingZones) {
            zone.LayerID = 0;
        }
        r.Beams.front().Main.LayerID = 0;
        rPRJStaticDataFile& s = r.GlobalStaticData;
        s.NCabsInProject += kCabinets - s.NCabinets;
        s.NCabinets = kCabinets;
        const std::filesystem::path file = root / "Rows.V3DPrj";
        SaveProjectRecord(file, r);
        ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
        ASSERT_EQ(project().NCabinets(), kCabinets);
    }

    void clickPageTab(const char* Name) {
        QTabWidget* pages = main()->MainTabControl();
        QTabBar* bar = pages->tabBar();
        const int tab = pages->indexOf(page(Name));
        ASSERT_GE(tab, 0) << Name;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        ASSERT_EQ(pages->currentWidget(), page(Name));
        QCoreApplication::processEvents();
    }

    // The first zone picked in the venue page's list of objects: it becomes the selection alone.
    void selectTheFirstZone() {
        ASSERT_NO_FATAL_FAILURE(clickPageTab("VenueAndZonesTabItem"));
        clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("List All Venue Objects")});
        auto* list = main()->findChild<QListWidget*>(QStringLiteral("ZonesListBox"));
        ASSERT_TRUE(list != nullptr && list->count() > 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(0)).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(main()->Editor()->Selection.Selected().Count(), 1);
    }

    // Every list of rows the window shows (the cabinets', an array's elements, the points', the
    // processes', a zone's corners ...): the rows' widget as tall as its rows, each row as tall as
    // its fields.
    std::string listsAsShown() const {
        std::string faults;
        for (const TRowList* list : main()->findChildren<TRowList*>()) {
            if (!list->isVisible()) {
                continue;
            }
            const QWidget* rows = list->Rows();
            const std::string name = rows->objectName().toStdString();
            if (rows->height() < rows->minimumSizeHint().height()) {
                faults += " " + name + " " + std::to_string(rows->height()) + " px high for rows of " +
                          std::to_string(rows->minimumSizeHint().height()) + ";";
            }
            for (const QObject* child : rows->children()) {
                const auto* row = qobject_cast<const QWidget*>(child);
                if (row == nullptr || !row->isVisible()) {
                    continue;
                }
                const int need = row->hasHeightForWidth() ? row->heightForWidth(row->width())
                                                          : row->minimumSizeHint().height();
                if (row->height() < need) {
                    faults += " a row of " + name + " " + std::to_string(row->height()) + " px high for " +
                              std::to_string(need) + ";";
                }
            }
        }
        return faults;
    }

    // What the cabinets page shows of the rows: each row as tall as its fields, one under the other,
    // and, as they reach below the list's window, a scroll bar that brings the last one whole into it.
    std::string rowsAsShown() const {
        std::string faults;
        QScrollArea* scroll = cabinetScroll();
        int shown = 0;
        int bottom = 0;
        for (const auto& cabinet : project().Cabinets()) {
            auto* row = dynamic_cast<TCabinetsFr*>(PanelOf<IObjectPanel>(*cabinet));
            if (row == nullptr || !row->isVisible()) {
                continue;
            }
            ++shown;
            const int need = row->XCabBox->sizeHint().height();
            if (row->XCabBox->height() < need || row->height() < need) {
                faults += " a row " + std::to_string(row->height()) + " px high, its X field " +
                          std::to_string(row->XCabBox->height()) + " of " + std::to_string(need) + ";";
            }
            if (row->y() < bottom) {
                faults += " a row over the one above it;";
            }
            bottom = row->geometry().bottom();
        }
        if (shown != kCabinets) {
            faults += " " + std::to_string(shown) + " rows shown;";
        }
        const QScrollBar* bar = scroll->verticalScrollBar();
        if (bottom >= scroll->viewport()->height() &&
            (!bar->isVisible() || bar->maximum() < bottom + 1 - scroll->viewport()->height())) {
            faults += " rows " + std::to_string(bottom + 1) + " px high in a window of " +
                      std::to_string(scroll->viewport()->height()) + " px, the scroll bar " +
                      (bar->isVisible() ? "reaching " + std::to_string(bar->maximum()) : "hidden") + ";";
        }
        return faults;
    }
};

struct SelectionCase {
    const char* Name;
    const char* Page;              // the page in front when the user gives the command
    std::function<void()> Command; // selects every cabinet (among other objects)
};

TEST_F(WideScreenRowLists, RowsSelectedWhileAnotherPageIsInFrontShowWholeWhenTheirPageOpens) {
    installSamples({"Cabinets"});
    ASSERT_TRUE(start());
    ASSERT_TRUE(testing::MaximiseByTheWindowSystem(main()));
    ASSERT_NO_FATAL_FAILURE(openCabinetsAndZones());
    const auto press = [this](Qt::Key Key, Qt::KeyboardModifiers Modifiers) {
        QTest::keyClick(main()->windowHandle(), Key, Modifiers);
        QCoreApplication::processEvents();
    };
    const std::vector<SelectionCase> cases = {
        // The list in front all along (and laid out with its rows once, as the user has met it). In the
        // cases after it the steered column's page, the last of the selection's, comes to the front.
        {"Edit > Select Sound Sources > Select Single Cabinets on the cabinets page", "CabinetsTabItem",
         [this] {
             clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select Sound Sources"),
                                                     QStringLiteral("Select Single Cabinets")});
         }},
        {"Ctrl+A on the venue page", "VenueAndZonesTabItem", [&] { press(Qt::Key_A, Qt::ControlModifier); }},
        {"Edit > Select All on the venue page", "VenueAndZonesTabItem",
         [this] { clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select All")}); }},
        {"Ctrl+A on the cabinets page", "CabinetsTabItem", [&] { press(Qt::Key_A, Qt::ControlModifier); }},
        {"Edit > Select Sound Sources > Select All Cabinets on the processes page", "DSPTabItem",
         [this] {
             clickMainMenu(QStringLiteral("&Edit"),
                           {QStringLiteral("Select Sound Sources"), QStringLiteral("Select All Cabinets")});
         }},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The list laid out with no row shown, then the page the command is given on.
        ASSERT_NO_FATAL_FAILURE(selectTheFirstZone());
        ASSERT_NO_FATAL_FAILURE(clickPageTab("CabinetsTabItem"));
        ASSERT_NO_FATAL_FAILURE(clickPageTab(c.Page));
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        c.Command();
        ASSERT_EQ(main()->Editor()->Kinds.Get<TCabinetKind>()->State.NSelected, kCabinets);
        ASSERT_NO_FATAL_FAILURE(clickPageTab("CabinetsTabItem"));
        testing::ProcessEventsUntil([this] { return rowsAsShown().empty(); }, 5000);
        EXPECT_EQ(rowsAsShown(), "");
        // The last row scrolled to shows whole in the list's window.
        QScrollArea* scroll = cabinetScroll();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        const auto* last = dynamic_cast<TCabinetsFr*>(PanelOf<IObjectPanel>(*project().Cabinets().back()));
        ASSERT_NE(last, nullptr);
        const QRect inWindow(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inWindow))
            << "the last row at " << inWindow.y() << ".." << inWindow.bottom() << " in a window of "
            << scroll->viewport()->height() << " px";
    }
    // Ctrl+A on each page, then the page it brings to the front and each page opened in turn: every
    // list of rows shown is whole.
    QTabWidget* pages = main()->MainTabControl();
    for (int from = 0; from < pages->count(); ++from) {
        if (!pages->isTabVisible(from)) {
            continue;
        }
        const std::string fromName = pages->widget(from)->objectName().toStdString();
        SCOPED_TRACE("Ctrl+A on " + fromName);
        ASSERT_NO_FATAL_FAILURE(selectTheFirstZone());
        ASSERT_NO_FATAL_FAILURE(clickPageTab(fromName.c_str()));
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        press(Qt::Key_A, Qt::ControlModifier);
        testing::ProcessEventsUntil([this] { return listsAsShown().empty(); }, 5000);
        EXPECT_EQ(listsAsShown(), "") << "on the page Ctrl+A brought to the front";
        for (int to = 0; to < pages->count(); ++to) {
            if (!pages->isTabVisible(to)) {
                continue;
            }
            const std::string toName = pages->widget(to)->objectName().toStdString();
            ASSERT_NO_FATAL_FAILURE(clickPageTab(toName.c_str()));
            testing::ProcessEventsUntil([this] { return listsAsShown().empty(); }, 5000);
            EXPECT_EQ(listsAsShown(), "") << "on " << toName;
        }
    }
}

} // namespace
} // namespace vendrel
