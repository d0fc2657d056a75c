// The program on the screen it first starts on in a small office: 1000 x 700, the main window as large
// as the screen. These tests run on an X server of that size of their own (the suite's name asks for
// it: cmake/Vendrel.cmake), never on the other window tests' 1280 x 1024.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../editor/every_kind_project.h"
#include "../files/library_fixture.h"
#include "acoustics/line_array.h"
#include "acoustics/project.h"
#include "app/options_form.h"
#include "editor/base/object_panels.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/mechanics/mechanical_dialog.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/distribution_panel.h"
#include "editor/qt/dsp_process_form.h"
#include "files/library_header.h"
#include "files/project_file.h"
#include "panels/array_wizard_dialog.h"
#include "panels/dsp_process_panel.h"
#include "panels/line_array_panel.h"
#include "panels/mechanical_form.h"
#include "platform/core/camera.h"
#include "platform/core/shapes3d.h"
#include "platform/qt/gl_view.h"
#include "window_fixture.h"
#include "window_manager.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

class FirstStartScreenWindow : public testing::ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1000, 700))
            << "run on a screen of 1000 x 700: VENDREL_XVFB_SCREEN=1000x700 tools/with_xvfb.sh ...";
    }

    template <typename T> T* child(const char* Name) const {
        T* w = main()->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    void clickPage(const char* Name) {
        QTabWidget* tabs = main()->MainTabControl();
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->tabRect(tabs->indexOf(child<QWidget>(Name))).center());
        QCoreApplication::processEvents();
    }
    // Chooses the main window's menu command of the action named Name by clicks.
    void clickCommand(const char* Name) {
        auto* action = child<QAction>(Name);
        ASSERT_NE(action, nullptr);
        for (QAction* title : main()->menuBar()->actions()) {
            if (title->menu() != nullptr && title->menu()->actions().contains(action)) {
                clickMainMenu(title->text(), {action->text()});
                return;
            }
        }
        FAIL() << Name << " is in no menu";
    }
    // A flown array of Quantity cabinets of the model named Model, from the array wizard.
    TCabArray* addArrayWithTheWizard(int Quantity, const QString& Model) {
        bool driven = false;
        whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
            Wizard.FlownButton()->click();
            Wizard.NextB0()->click();
            Wizard.QuantityBox()->setValue(Quantity);
            emit Wizard.QuantityBox()->editingFinished();
            QListWidget* list = Wizard.ArrayListView();
            QListWidgetItem* item = nullptr;
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->text().section(QLatin1Char('\n'), 0, 0).startsWith(Model)) {
                    item = list->item(i);
                }
            }
            ASSERT_NE(item, nullptr) << Model.toStdString();
            emit list->itemClicked(item);
            Wizard.NextB1()->click();
            driven = true;
            Wizard.NoButton()->click();
        });
        QTest::mouseClick(child<QToolButton>("NewArrayB"), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(driven);
        const auto& arrays = main()->AcousticProject()->CabArrays();
        return arrays.empty() ? nullptr : arrays.back().get();
    }
    // The preferences' unit system switched to feet by a click on it.
    void switchToFeet() {
        QTest::mouseClick(child<QToolButton>("OptionsButton"), Qt::LeftButton);
        TOptionsForm* options = main()->OptionsForm();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(options, testing::WaitMs(5000)));
        auto* imperial = options->findChild<QRadioButton*>(QStringLiteral("ImperialRadioButton"));
        ASSERT_NE(imperial, nullptr);
        QTabBar* tabs = options->OptionsTabControl()->tabBar();
        for (int k = 0; k < tabs->count() && !imperial->isVisible(); ++k) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(k).center());
        }
        QTest::mouseClick(imperial, Qt::LeftButton);
        options->close();
        ASSERT_EQ(main()->Editor()->State.Units.LengthUnitText, "ft");
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    }
};

// The mechanical data of an array of a model named as long as a model file holds: its report is wider
// than the screen leaves the dialog, which opens as wide as the screen. At its first opening and at the
// next, in metres and in feet, the X server shows in the dialog's view what the view draws: the light
// ground, the cabinets' grey and the plumb line's blue (never black, never the dialog's own dark
// colours), and the extent values beside the array stand whole inside the view.
TEST_F(FirstStartScreenWindow, TheMechanicalViewDrawsTheArrayAndItsExtentsAtEveryOpening) {
    installSamples({"Cabinets", "Riggings"}, "W");
    const std::string longName = 'L' + std::string(kModelNameLength - 1, 'W');
    testing::WriteRenamedModel(sampleLibrary() / "Cabinets" / "WA8.cabinet",
                               appData() / "Cabinets" / "WA8 longest.cabinet", longName,
                               std::string(kVariantNameLength, 'W'));
    ASSERT_TRUE(start());
    TCabArray* array = addArrayWithTheWizard(4, QString::fromStdString(longName));
    ASSERT_NE(array, nullptr);
    auto* panel = PanelOf<TLineArrayConfigFr>(*array);
    ASSERT_NE(panel, nullptr);
    TMechanicalForm& form = *main()->MechanicalForm();
    TMechanicalDialog& dialog = main()->Editor()->Mechanical;

    const auto isGround = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; };
    const auto isCabinet = [](QRgb c) {
        return qRed(c) > 120 && qRed(c) < 200 && std::abs(qRed(c) - qBlue(c)) < 12 &&
               std::abs(qRed(c) - qGreen(c)) < 12;
    };
    const auto isBlue = [](QRgb c) { return qBlue(c) > 180 && qRed(c) < 80 && qGreen(c) < 80; };
    const auto isInk = [](QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60; };
    // Mostly ground, a cabinet's share, the plumb line, little black.
    const auto drawsTheArray = [&](const QImage& Image) {
        int ground = 0, cabinet = 0, blue = 0, ink = 0;
        for (int y = 0; y < Image.height(); ++y) {
            for (int x = 0; x < Image.width(); ++x) {
                const QRgb c = Image.pixel(x, y);
                ground += isGround(c) ? 1 : 0;
                cabinet += isCabinet(c) ? 1 : 0;
                blue += isBlue(c) ? 1 : 0;
                ink += isInk(c) ? 1 : 0;
            }
        }
        const int all = std::max(1, Image.width() * Image.height());
        return ground > all / 4 && cabinet > all / 20 && blue > 0 && ink < all / 10;
    };

    for (const bool feet : {false, true}) {
        SCOPED_TRACE(feet ? "in feet, opened again" : "in metres, the first opening");
        if (feet) {
            switchToFeet();
        }
        bool inspected = false;
        std::function<void()> inspect = [&] {
            if (!form.isVisible() || !form.View()->IsReady()) {
                QTimer::singleShot(10, main(), inspect);
                return;
            }
            struct Closer {
                TMechanicalForm& f;
                ~Closer() { f.close(); }
            } closer{form};
            inspected = true;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, testing::WaitMs(5000)));
            EXPECT_EQ(form.frameGeometry().width(), 1000) << "the report's lines fit a narrower window";
            TGLView* view = form.View();
            const QRect area(view->mapTo(&form, QPoint(0, 0)), view->size());
            // The pixels of the view's left, right and bottom edges that are a text's strokes: a value cut
            // there (the motor line leaves by the top).
            const auto cutAtTheEdges = [&](const QImage& Shown) {
                int cut = 0;
                for (int y = 0; y < Shown.height(); ++y) {
                    cut += isInk(Shown.pixel(0, y)) || isInk(Shown.pixel(Shown.width() - 1, y)) ? 1 : 0;
                }
                for (int x = 0; x < Shown.width(); ++x) {
                    cut += isInk(Shown.pixel(x, Shown.height() - 1)) ? 1 : 0;
                }
                return cut;
            };
            QImage shown;
            testing::ProcessEventsUntil(
                [&] {
                    shown = testing::ShownInWindow(form, area);
                    return drawsTheArray(shown) && cutAtTheEdges(shown) == 0;
                },
                5000);
            EXPECT_TRUE(drawsTheArray(shown))
                << "the X server shows no array in the view " << view->width() << " x " << view->height();
            EXPECT_EQ(cutAtTheEdges(shown), 0) << "a text is cut at the view's edge";
            // The values of the top and bottom points, whole in the view: each corner of their planes on
            // the view.
            for (const TText3D* label : {dialog.TopPointLabel(), dialog.BottomPointLabel()}) {
                ASSERT_NE(label, nullptr);
                EXPECT_NE(label->Text().find(feet ? " ft" : " m"), std::string::npos) << label->Text();
                const float w = label->Width() / 2, h = label->Height() / 2;
                for (const TPoint3D& corner :
                     {TPoint3D{-w, -h, 0}, TPoint3D{w, -h, 0}, TPoint3D{w, h, 0}, TPoint3D{-w, h, 0}}) {
                    TPoint3D at;
                    ASSERT_TRUE(dialog.Camera()->WorldToScreen(label->LocalToAbsolute3D(corner),
                                                               view->width(), view->height(), at));
                    EXPECT_TRUE(QRectF(view->rect()).contains(QPointF(at.X, at.Y)))
                        << label->Text() << " reaches " << at.X << ", " << at.Y;
                }
            }
        };
        QTimer::singleShot(0, main(), inspect);
        QTest::mouseClick(panel->MechanicalViewB, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(inspected);
        EXPECT_FALSE(form.isVisible());
    }
}

// The process editor of a new process, its ten bands: as wide as the screen, it shows every band row
// whole side by side, each of its controls inside the strip's view, with no scroll bar.
TEST_F(FirstStartScreenWindow, TheProcessEditorShowsEveryBandWithoutScrolling) {
    ASSERT_TRUE(start());
    clickPage("DSPTabItem");
    QTest::mouseClick(child<QToolButton>("AddProcessB"), Qt::LeftButton);
    auto* row = child<QWidget>("DSPTabItem")->findChild<TDSPFr*>();
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->NProcessLabel, Qt::LeftButton);
    auto* editor = child<TDSPProcessForm>("DSPProcessForm");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor, testing::WaitMs(5000)));
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->BandRows().size(), 10u);
    auto* strip = editor->findChild<QScrollArea*>(QStringLiteral("PEQSScrollBox"));
    ASSERT_NE(strip, nullptr);
    QWidget* view = strip->viewport();
    // What the window shows of its bands that is not whole in the strip's view, once laid out.
    const auto notWhole = [&] {
        std::vector<std::string> out;
        if (!QGuiApplication::primaryScreen()->availableGeometry().contains(editor->frameGeometry())) {
            out.push_back("the window runs past the screen");
        }
        for (const QScrollBar* bar : {strip->horizontalScrollBar(), strip->verticalScrollBar()}) {
            if (bar->isVisible()) {
                out.push_back(bar->orientation() == Qt::Horizontal ? "a sideways scroll bar"
                                                                   : "a scroll bar");
            }
        }
        for (TOnePeqFr* band : editor->BandRows()) {
            for (QWidget* control : band->findChildren<QWidget*>()) {
                const QRect box(control->mapTo(view, QPoint(0, 0)), control->size());
                if (control->isVisible() && !view->rect().contains(box)) {
                    out.push_back("band " + std::to_string(band->Tag + 1) + ": " +
                                  control->metaObject()->className() + " \"" +
                                  control->property("text").toString().toStdString() + "\" at " +
                                  std::to_string(box.x()) + ", " + std::to_string(box.y()) + " of a view " +
                                  std::to_string(view->width()) + " x " + std::to_string(view->height()));
                }
            }
        }
        return out;
    };
    testing::ProcessEventsUntil([&] { return notWhole().empty(); }, 5000);
    for (const std::string& f : notWhole()) {
        ADD_FAILURE() << f;
    }
}

// The distribution page's detach icon, after the responses were detached into their window and put
// back by closing it, and a render: whole in the chart's corner, and what the screen shows there.
TEST_F(FirstStartScreenWindow, TheDistributionsDetachIconStaysInViewAfterTheResponsesCameBack) {
    installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    ASSERT_TRUE(start());
    main()->Editor()->Render.VeryLowItem.Click();
    renderOnDemand();
    const fs::path hall = root / "Hall.V3DPrj";
    SaveProjectRecord(hall, testing::EveryKind());
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(hall.string()));
    clickPage("FreqRespTabItem");
    QTest::mouseClick(
        child<QWidget>("MicResponseFrame")->findChild<QToolButton*>(QStringLiteral("ExpandPath")),
        Qt::LeftButton);
    QWidget* responses = main()->ResponseWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(responses, testing::WaitMs(5000)));
    testing::CloseByTheWindowSystem(responses);
    ASSERT_TRUE(testing::ProcessEventsUntil([responses] { return !responses->isVisible(); }, 5000));
    ASSERT_TRUE(renderAndWait());
    clickPage("DistributionTabItem");
    TDistributionPanel* panel = main()->DistributionPanel();
    QToolButton* icon = panel->ExpandPath();
    ASSERT_TRUE(testing::ProcessEventsUntil([icon] { return icon->isVisible(); }, 5000));
    QWidget* corner = icon->parentWidget();
    const auto shownWhole = [icon, corner] {
        return corner->rect().contains(icon->geometry()) &&
               QApplication::widgetAt(icon->mapToGlobal(icon->rect().center())) == icon;
    };
    EXPECT_TRUE(testing::ProcessEventsUntil(shownWhole, 5000))
        << "the icon at " << icon->x() << " in a chart " << corner->width() << " wide";
}

// Under a window manager, a floating window the user put partly off the screen, its title bar on it,
// stays there through a box and through the About window, each of which steps the floating windows
// back from staying on top: the process editor, as wide as the screen, moved right, and the
// preferences, their bottom 20 and then 70 pixels below the screen.
TEST_F(FirstStartScreenWindow, AFloatingWindowPutPartlyOffTheScreenKeepsItsPlaceThroughABox) {
    testing::TWindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    ASSERT_TRUE(start());
    clickPage("DSPTabItem");
    QTest::mouseClick(child<QToolButton>("AddProcessB"), Qt::LeftButton);
    QTest::mouseClick(child<QWidget>("DSPTabItem")->findChild<TDSPFr*>()->NProcessLabel, Qt::LeftButton);
    auto* editor = child<TDSPProcessForm>("DSPProcessForm");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor, testing::WaitMs(5000)));
    QTest::mouseClick(child<QToolButton>("OptionsButton"), Qt::LeftButton);
    TOptionsForm* preferences = main()->OptionsForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences, testing::WaitMs(5000)));
    ASSERT_TRUE(windowManager.Settle());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    const std::vector<std::pair<const char*, std::function<void()>>> boxes = {
        {"Delete's question answered No",
         [this] {
             QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
             bool asked = false;
             whenShownModally<QMessageBox>([&asked](QMessageBox& Box) {
                 asked = true;
                 QTest::mouseClick(Box.button(QMessageBox::No), Qt::LeftButton);
             });
             ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
             QTest::keyClick(main(), Qt::Key_Delete);
             EXPECT_TRUE(asked);
         }},
        {"the About window clicked away",
         [this] {
             clickCommand("AboutItem");
             QWidget* about = program->About();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(about, testing::WaitMs(5000)));
             QTest::mouseClick(about, Qt::LeftButton);
             ASSERT_FALSE(about->isVisible());
         }},
    };
    for (const int below : {20, 70}) {
        const std::vector<std::pair<QWidget*, QRect>> places = {
            {editor, QRect(QPoint(152, 30), editor->size())},
            {preferences, QRect(QPoint(40, screen.bottom() + 1 + below - preferences->height() -
                                               testing::FrameOf(preferences).value_or(QMargins()).bottom()),
                                preferences->size())},
        };
        for (const auto& [window, place] : places) {
            ASSERT_TRUE(testing::MoveByTheWindowManager(window, place)) << window->objectName().toStdString();
        }
        for (const auto& [box, showAndClose] : boxes) {
            SCOPED_TRACE(std::string(box) + ", the preferences " + std::to_string(below) + " px below");
            showAndClose();
            ASSERT_TRUE(windowManager.Settle());
            for (const auto& [window, place] : places) {
                ASSERT_TRUE(window->isVisible());
                EXPECT_TRUE(testing::ProcessEventsUntil(
                    [window = window, place = place] { return testing::ShownOnScreen(window) == place; },
                    5000))
                    << window->objectName().toStdString() << " shown at "
                    << testing::ShownOnScreen(window).x() << ", " << testing::ShownOnScreen(window).y()
                    << ", put at " << place.x() << ", " << place.y();
            }
        }
    }
}

// About from the Help menu, the main window maximised: the About window opens in the middle of the
// screen and takes the keys, so Esc where the keys go closes it.
TEST_F(FirstStartScreenWindow, TheAboutWindowOpensInTheMiddleWithTheKeys) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(testing::MaximiseByTheWindowSystem(main()));
    clickCommand("AboutItem");
    QWidget* about = program->About();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about, testing::WaitMs(5000)));
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((about->frameGeometry().center() - middle).manhattanLength(), 1)
        << "opened at " << about->x() << ", " << about->y();
    // The window system sends the keys to it, with no click on it.
    EXPECT_TRUE(testing::ProcessEventsUntil(
        [about] { return QGuiApplication::focusWindow() == about->windowHandle(); }, 5000))
        << "the About window opened without the keys";
    ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    EXPECT_TRUE(testing::ProcessEventsUntil([about] { return !about->isVisible(); }, 5000))
        << "Esc left the About window open";
}

// Under a window manager, every floating window opens wholly on the screen at its first opening, the
// frame the window manager draws around it included: the process editor, as wide as the screen allows,
// the response window, wider than the screen as it is made, the distribution window and the preferences;
// beside the main window as it opens, and beside the main window maximised (which has no borders).
class FirstStartScreenFrames : public FirstStartScreenWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstStartScreenFrames, EveryFloatingWindowOpensWithItsFrameOnTheScreen) {
    testing::TWindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    ASSERT_TRUE(start());
    if (GetParam()) {
        ASSERT_TRUE(testing::MaximiseByTheWindowManager(main()));
    }
    ASSERT_TRUE(windowManager.Settle());
    const auto detach = [this](const char* Page, const char* Frame) {
        clickPage(Page);
        QTest::mouseClick(child<QWidget>(Frame)->findChild<QToolButton*>(QStringLiteral("ExpandPath")),
                          Qt::LeftButton);
    };
    struct Opening {
        const char* Name;
        std::function<void()> Open; // as the user opens it
        std::function<QWidget*()> Window;
    };
    const std::vector<Opening> openings = {
        {"the process editor",
         [this] {
             clickPage("DSPTabItem");
             QTest::mouseClick(child<QToolButton>("AddProcessB"), Qt::LeftButton);
             QTest::mouseClick(child<QWidget>("DSPTabItem")->findChild<TDSPFr*>()->NProcessLabel,
                               Qt::LeftButton);
         },
         [this] { return child<QWidget>("DSPProcessForm"); }},
        {"the response window", [&detach] { detach("FreqRespTabItem", "MicResponseFrame"); },
         [this] { return main()->ResponseWindow(); }},
        {"the distribution window", [&detach] { detach("DistributionTabItem", "DistributionFrame"); },
         [this] { return main()->DistributionWindow(); }},
        {"the preferences",
         [this] { QTest::mouseClick(child<QToolButton>("OptionsButton"), Qt::LeftButton); },
         [this] { return main()->OptionsForm(); }},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.Name);
        o.Open();
        QWidget* window = o.Window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, testing::WaitMs(5000)));
        ASSERT_TRUE(windowManager.Settle());
        // The window with the frame around it, once the window manager has framed it.
        const auto framed = [window]() -> std::optional<QRect> {
            const std::optional<QMargins> frame = testing::FrameOf(window);
            if (!frame) {
                return std::nullopt;
            }
            return testing::ShownOnScreen(window).marginsAdded(*frame);
        };
        ASSERT_TRUE(testing::ProcessEventsUntil([&] { return framed().has_value(); }, 5000));
        EXPECT_TRUE(testing::ProcessEventsUntil([&] { return screen.contains(*framed()); }, 5000))
            << "framed at " << framed()->x() << ", " << framed()->y() << ", " << framed()->width() << " x "
            << framed()->height() << " on a screen of " << screen.width() << " x " << screen.height();
    }
}

INSTANTIATE_TEST_SUITE_P(FirstStartScreen, FirstStartScreenFrames, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                             return Info.param ? "MainWindowMaximised" : "MainWindowAsItOpens";
                         });

} // namespace
} // namespace vendrel
