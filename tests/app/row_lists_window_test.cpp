// The lists of rows on a wide office screen, the window maximised. A command that selects the cabinets
// while another page is in front, or that brings another page to the front after it showed theirs,
// leaves their rows whole for when the user opens the cabinets page, with a scroll bar that reaches
// those below the list's window; and Ctrl+A on any page leaves every list of every page whole.

#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../editor/every_kind_project.h"
#include "acoustics/cabinet.h"
#include "acoustics/project.h"
#include "editor/base/object_panels.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/objects/duplication.h"
#include "editor/qt/viewport_panel.h"
#include "editor/views/editor_scene.h"
#include "panels/cabinet_panel.h"
#include "panels/row_list.h"
#include "platform/core/camera.h"
#include "platform/core/edit_helpers.h"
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

// A list of hundreds of rows on the first start's screen: the rows' controls are made as the rows come
// near the list's window, and the keyboard goes through them in the order the rows stand.
class LateRows : public testing::ProgramWindow {
protected:
    TAcousticProject& project() const { return *main()->AcousticProject(); }

    // A project of Count loose cabinets in a row, cabinet i at X = i m.
    void openCabinetRow(int Count) {
        rProjectFile r = testing::EveryKind();
        rPRJCabinet cab = r.Cabinets.front();
        r.Cabinets.clear();
        for (int i = 0; i < Count; ++i) {
            cab.Position = {static_cast<float>(i), -2, 1};
            r.Cabinets.push_back(cab);
        }
        rPRJStaticDataFile& s = r.GlobalStaticData;
        s.NCabsInProject += Count - s.NCabinets;
        s.NCabinets = Count;
        const std::filesystem::path file = root / "Row.V3DPrj";
        SaveProjectRecord(file, r);
        ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
        ASSERT_EQ(project().NCabinets(), Count);
    }

    void openPage(const char* Name) {
        QTabWidget* pages = main()->MainTabControl();
        QTabBar* bar = pages->tabBar();
        const int tab = pages->indexOf(main()->findChild<QWidget*>(QString::fromLatin1(Name)));
        ASSERT_GE(tab, 0) << Name;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        ASSERT_EQ(pages->currentIndex(), tab);
        QCoreApplication::processEvents();
    }

    // The scroll bar's handle dragged down to the bar's end with the mouse.
    static void dragToTheEnd(QScrollBar* Bar) {
        QStyleOptionSlider opt;
        opt.initFrom(Bar);
        opt.orientation = Bar->orientation();
        opt.minimum = Bar->minimum();
        opt.maximum = Bar->maximum();
        opt.sliderPosition = Bar->sliderPosition();
        opt.sliderValue = Bar->value();
        opt.singleStep = Bar->singleStep();
        opt.pageStep = Bar->pageStep();
        const QRect handle =
            Bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, Bar);
        QTest::mousePress(Bar, Qt::LeftButton, Qt::NoModifier, handle.center());
        for (int y = handle.center().y(); y < Bar->height() + 20; y += 20) {
            QTest::mouseMove(Bar, QPoint(handle.center().x(), y));
        }
        QTest::mouseRelease(Bar, Qt::LeftButton, Qt::NoModifier,
                            QPoint(handle.center().x(), Bar->height() + 20));
        QCoreApplication::processEvents();
    }

    // The place in the project of the cabinet whose row holds W; -1 for a widget of no cabinet's row.
    int rowOf(const QWidget* W) const {
        for (const QWidget* p = W; p != nullptr; p = p->parentWidget()) {
            if (const auto* row = qobject_cast<const TCabinetsFr*>(p)) {
                const auto& cabinets = project().Cabinets();
                for (size_t i = 0; i < cabinets.size(); ++i) {
                    if (cabinets[i].get() == row->AsignedCabinet) {
                        return static_cast<int>(i);
                    }
                }
            }
        }
        return -1;
    }
    TCabinetsFr* rowAt(int Place) const {
        return dynamic_cast<TCabinetsFr*>(
            PanelOf<IObjectPanel>(*project().Cabinets().at(static_cast<size_t>(Place))));
    }
};

// Scrolled to the end and wheeled back up, the rows made on the way take their places in the keyboard's
// order: Tab from a row's last field goes to the next row's first, Backtab comes back the same way.
TEST_F(LateRows, TabAndBacktabFollowTheRowsPlaces) {
    installSamples({"Cabinets"});
    ASSERT_TRUE(start());
    ASSERT_NO_FATAL_FAILURE(openCabinetRow(512));
    // Every cabinet selected shows its row.
    QTest::keyClick(main()->ViewportPanel()->GLView(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(main()->Editor()->Kinds.Get<TCabinetKind>()->State.NSelected, 512);
    ASSERT_NO_FATAL_FAILURE(openPage("CabinetsTabItem"));
    auto* scroll = main()->findChild<QScrollArea*>(QStringLiteral("CabinetScroll"));
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(testing::ProcessEventsUntil(
        [&] { return bar->isVisible() && bar->height() >= scroll->viewport()->height(); }, 5000));
    dragToTheEnd(bar);
    ASSERT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
    for (int notch = 0; notch < 10; ++notch) {
        testing::TurnWheel(scroll->viewport(), scroll->viewport()->rect().center(), 1);
    }
    // A row in the middle of the list's window (the row of X = 53 m in the stadium where it was met):
    // its Rot Z field is clicked into.
    TCabinetsFr* row = nullptr;
    const QPoint middle = scroll->viewport()->rect().center();
    for (int i = 0; i < project().NCabinets() && row == nullptr; ++i) {
        TCabinetsFr* r = rowAt(i);
        if (r->isVisible() && QRect(r->mapTo(scroll->viewport(), QPoint(0, 0)), r->size()).contains(middle)) {
            row = r;
        }
    }
    ASSERT_NE(row, nullptr) << "no row in the middle of the list's window";
    ASSERT_NE(row->RotYCabBox, nullptr) << "the row in the window is not made";
    const int first = rowOf(row);
    QLineEdit* rotZ = row->RotYCabBox;
    ASSERT_TRUE(rotZ->visibleRegion().contains(rotZ->rect().center()));
    QTest::mouseClick(rotZ, Qt::LeftButton, Qt::NoModifier, rotZ->rect().center());
    ASSERT_TRUE(testing::ProcessEventsUntil([rotZ] { return rotZ->hasFocus(); }, 5000));
    const auto press = [](Qt::Key Key) {
        QTest::keyClick(QApplication::focusWidget(), Key);
        QCoreApplication::processEvents();
    };
    for (int k = 0; k < 5; ++k) {
        press(Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), rowAt(first + 1)->ActiveCabCheckBox)
        << "five Tabs from Rot Z landed in the row of the cabinet at X = "
        << project()
               .Cabinets()
               .at(static_cast<size_t>(std::max(rowOf(QApplication::focusWidget()), 0)))
               ->Position()
               .X
        << " m";
    // On through the next rows and back: each key goes to the same row or the next one over.
    std::vector<QWidget*> visited{QApplication::focusWidget()};
    for (int k = 0; k < 60; ++k) {
        press(Qt::Key_Tab);
        const int was = rowOf(visited.back());
        const int now = rowOf(QApplication::focusWidget());
        ASSERT_TRUE(now == was || now == was + 1) << "Tab " << k << " from row " << was << " to " << now;
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_GE(rowOf(visited.back()), first + 4);
    for (size_t k = visited.size() - 1; k > 0; --k) {
        press(Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), visited[k - 1]) << "Backtab " << visited.size() - k;
    }
}

// Rows made late show what their cabinets hold after every change of them: an Alt-drag of a row of
// cabinets copies them all, and every row, the copies' and the sources', scrolled into the list's
// window, shows its cabinet's place in the user's notation.
class LateRowsValues : public LateRows, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        LateRows::SetUp();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    }
    void TearDown() override {
        LateRows::TearDown();
        QLocale::setDefault(QLocale::system());
    }
    QWidget* gl() const { return main()->ViewportPanel()->GLView(); }
    QPoint screenOf(const TPoint3D& P) const {
        TPoint3D s;
        main()->Editor()->Scene.Viewport3D1->Camera()->WorldToScreen(P, gl()->width(), gl()->height(), s);
        return {static_cast<int>(std::lround(s.X)), static_cast<int>(std::lround(s.Y))};
    }
    void moveOver(const QPoint& P, Qt::MouseButtons Held, Qt::KeyboardModifiers Keys) const {
        QMouseEvent move(QEvent::MouseMove, P, gl()->mapToGlobal(P), Qt::NoButton, Held, Keys);
        QCoreApplication::sendEvent(gl(), &move);
        QCoreApplication::processEvents();
    }
    // Where each row shown in the list's window differs from its cabinet: scrolled through the whole list.
    std::string rowsApart() {
        std::string faults;
        auto* scroll = main()->findChild<QScrollArea*>(QStringLiteral("CabinetScroll"));
        QScrollBar* bar = scroll->verticalScrollBar();
        const TFormatSettings& fs = main()->Editor()->State.FormatSettings;
        const auto shown = [&fs](double V) {
            return QString::fromStdString(FormatFloatPattern("0.000", V, fs));
        };
        std::set<int> checked;
        for (int at = 0;; at = std::min(at + bar->pageStep() / 2, bar->maximum())) {
            bar->setValue(at);
            QCoreApplication::processEvents();
            for (int i = 0; i < project().NCabinets(); ++i) {
                const TCabinetsFr* row = rowAt(i);
                if (row->XCabBox == nullptr || !row->isVisible() ||
                    !scroll->viewport()->rect().intersects(
                        QRect(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size()))) {
                    continue;
                }
                checked.insert(i);
                const TPoint3D p = project().Cabinets()[static_cast<size_t>(i)]->Position();
                const std::pair<const QLineEdit*, double> fields[] = {
                    {row->XCabBox, p.X}, {row->ZCabBox, p.Z}, {row->YCabBox, -p.Y}};
                for (const auto& [field, value] : fields) {
                    if (field->text() != shown(value)) {
                        faults += " cabinet " + std::to_string(i) + " " + field->objectName().toStdString() +
                                  " shows " + field->text().toStdString() + " for " +
                                  shown(value).toStdString() + ";";
                    }
                }
            }
            if (at == bar->maximum()) {
                break;
            }
        }
        const int selected = main()->Editor()->Kinds.Get<TCabinetKind>()->State.NSelected;
        if (static_cast<int>(checked.size()) != selected) {
            faults += " " + std::to_string(checked.size()) + " rows seen of " + std::to_string(selected);
        }
        return faults;
    }
};

TEST_P(LateRowsValues, EveryRowShowsItsCabinetAfterAnAltDrag) {
    installSamples({"Cabinets"});
    ASSERT_TRUE(start());
    ASSERT_NO_FATAL_FAILURE(renderOnDemand());
    // More than the list makes at once, and the list's window holds a few of them.
    constexpr int kRow = 24;
    ASSERT_NO_FATAL_FAILURE(openCabinetRow(kRow));
    TEditor& ed = *main()->Editor();
    ed.Views.ZoomSpinBox.SetValue(-60);
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    clickMainMenu(QStringLiteral("&Edit"),
                  {QStringLiteral("Select Sound Sources"), QStringLiteral("Select Single Cabinets")});
    ASSERT_EQ(ed.Kinds.Get<TCabinetKind>()->State.NSelected, kRow);
    ASSERT_NO_FATAL_FAILURE(openPage("CabinetsTabItem"));
    EXPECT_EQ(rowsApart(), "") << "before";
    auto* scroll = main()->findChild<QScrollArea*>(QStringLiteral("CabinetScroll"));
    const std::pair<const char*, void (TViewsCameras::*)()> views[] = {
        {"top", &TViewsCameras::TopViewActionExecute},
        {"front", &TViewsCameras::FrontViewActionExecute},
        {"3D", &TViewsCameras::ThreeDviewActionExecute}};
    for (const auto& [name, view] : views) {
        SCOPED_TRACE(name);
        (ed.Views.*view)();
        ed.Views.ZoomSpinBox.SetValue(-60);
        QCoreApplication::processEvents();
        // The copies' rows come at the list's end, out of its window: made only when scrolled to.
        scroll->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        const int before = project().NCabinets();
        TCabinet* pressed = nullptr;
        for (const auto& c : project().Cabinets()) {
            pressed = pressed == nullptr && c->IsObjectSelected() ? c.get() : pressed;
        }
        ASSERT_NE(pressed, nullptr);
        const QPoint from = screenOf(pressed->Position());
        const QPoint to = from + QPoint(37, 23);
        QTest::mousePress(gl(), Qt::LeftButton, Qt::AltModifier, from);
        moveOver(from + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton, Qt::AltModifier);
        moveOver(to, Qt::LeftButton, Qt::AltModifier);
        ASSERT_TRUE(ed.Duplication.AltDragUnderWay());
        QTest::mouseRelease(gl(), Qt::LeftButton, Qt::AltModifier, to);
        QCoreApplication::processEvents();
        ASSERT_EQ(project().NCabinets(), before + kRow);
        ASSERT_NO_FATAL_FAILURE(openPage("CabinetsTabItem"));
        EXPECT_EQ(rowsApart(), "") << "after the Alt-drag";
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, LateRowsValues, ::testing::Values("de_DE", "fr_FR", "de_CH", "C"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             return std::string(Info.param);
                         });

} // namespace
} // namespace vendrel
