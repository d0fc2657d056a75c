// Where the keys go after a box or a dialog closes, under a window manager as on a desktop: the
// preferences stay open beside the main window, and every box steps them back from staying on top
// while it shows (they are hidden and shown again). A window manager focuses each window it maps, so
// a window shown again must not take the keys from the window that had them.

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "acoustics/project.h"
#include "app/options_form.h"
#include "editor/preferences/preferences.h"
#include "editor/qt/detached_window.h"
#include "panels/array_wizard_dialog.h"
#include "platform/core/file_dialog.h"
#include "platform/qt/color_pick_form.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_message_box.h"
#include "window_fixture.h"
#include "window_manager.h"

namespace vendrel {
namespace {

// Counts the times the window system makes a window the active one.
class WindowActivations : public QObject {
public:
    explicit WindowActivations(QWidget* Window) : window_(Window) { Window->installEventFilter(this); }
    ~WindowActivations() override {
        if (window_ != nullptr) {
            window_->removeEventFilter(this);
        }
    }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        Count += Event->type() == QEvent::WindowActivate ? 1 : 0;
        return false;
    }

private:
    QPointer<QWidget> window_;
};

// Where the X server shows a top-level window: its area's top left corner on the screen and its size,
// read from the window that Window now has there.
QRect shownOnScreen(QWidget* Window) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto window = static_cast<xcb_window_t>(Window->windowHandle()->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    QRect shown;
    if (at != nullptr && size != nullptr) {
        shown = QRect(at->dst_x, at->dst_y, size->width, size->height);
    }
    std::free(at);
    std::free(size);
    return shown;
}

// Moves (and, with a size, resizes) a shown top-level window as the window manager does when the user
// drags its title bar or border: the request goes to the window manager as a user's (a pager's) and
// the window manager places the frame. Waits until the program sees the window's area at Area.
bool moveByTheWindowManager(QWidget* Window, const QRect& Area) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_client_message_event_t move{};
    move.response_type = XCB_CLIENT_MESSAGE;
    move.format = 32;
    move.window = static_cast<xcb_window_t>(Window->windowHandle()->winId());
    move.type = testing::XAtom("_NET_MOVERESIZE_WINDOW");
    // Static gravity (the area's own corner), x, y, width and height given, asked for by the user.
    constexpr uint32_t kStatic = 10;
    move.data.data32[0] = kStatic | (0xFu << 8) | (2u << 12);
    move.data.data32[1] = static_cast<uint32_t>(Area.x());
    move.data.data32[2] = static_cast<uint32_t>(Area.y());
    move.data.data32[3] = static_cast<uint32_t>(Area.width());
    move.data.data32[4] = static_cast<uint32_t>(Area.height());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&move));
    xcb_flush(c);
    return testing::ProcessEventsUntil(
        [Window, Area] { return Window->geometry() == Area && shownOnScreen(Window) == Area; }, 10000);
}

class KeysAfterABox : public testing::ProgramWindow {
protected:
    // The program under openbox with the detached response window and the preferences open on
    // "Project Info" beside the main window, their keys at the end of the project's name. Each window
    // takes the keys as it opens.
    bool startWithThePreferences() {
        if (!windowManager.Start()) {
            ADD_FAILURE() << "openbox does not run on the test's X server";
            return false;
        }
        if (!start()) {
            return false;
        }
        openTheResponseWindow();
        clickCommand("ProjectInfoItem");
        EXPECT_TRUE(QTest::qWaitForWindowExposed(prefs(), testing::WaitMs(5000)));
        EXPECT_EQ(keysWindow(), prefs()) << "the preferences opened without the keys";
        QTest::mouseClick(projectName(), Qt::LeftButton);
        QTest::keyClick(projectName(), Qt::Key_End);
        return !::testing::Test::HasFailure();
    }

    void openTheResponseWindow() {
        auto* expand = main()
                           ->findChild<QWidget*>(QStringLiteral("MicResponseFrame"))
                           ->findChild<QToolButton*>(QStringLiteral("ExpandPath"));
        ASSERT_NE(expand, nullptr);
        QTest::mouseClick(expand, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main()->ResponseWindow(), testing::WaitMs(5000)));
        EXPECT_EQ(keysWindow(), main()->ResponseWindow()) << "the response window opened without the keys";
    }

    TOptionsForm* prefs() const { return main()->OptionsForm(); }
    QLineEdit* projectName() const {
        return prefs()->findChild<QLineEdit*>(QStringLiteral("InstallNameEdit"));
    }
    QToolButton* magnetic() const {
        return main()->findChild<QToolButton*>(QStringLiteral("MagneticObjectsB"));
    }

    // The program's window that the X server sends the keys to, once the window manager has done
    // what it was asked.
    QWidget* keysWindow() {
        EXPECT_TRUE(windowManager.Settle()) << "the window manager did not settle";
        const QWindow* w = QGuiApplication::focusWindow();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (w != nullptr && top->windowHandle() == w) {
                return top;
            }
        }
        return nullptr;
    }

    // A click on Window: the window manager gives it the keys.
    void giveTheKeysTo(QWidget* Window) {
        ASSERT_TRUE(testing::ActivateAsAClickDoes(Window));
        ASSERT_EQ(keysWindow(), Window);
    }

    // The key M where the window system sends it: in the main window it switches Magnetic, in a
    // field it types the letter.
    void typeM() {
        ASSERT_TRUE(windowManager.Settle());
        QWindow* w = QGuiApplication::focusWindow();
        ASSERT_NE(w, nullptr) << "no window of the program has the keys";
        QTest::keyClick(w, Qt::Key_M);
        QCoreApplication::processEvents();
    }

    // Chooses the main window's menu command of the action named Name by clicks.
    void clickCommand(const char* Name) {
        auto* action = main()->findChild<QAction*>(QString::fromLatin1(Name));
        ASSERT_NE(action, nullptr) << Name;
        for (QAction* title : main()->menuBar()->actions()) {
            if (title->menu() != nullptr && title->menu()->actions().contains(action)) {
                clickMainMenu(title->text(), {action->text()});
                return;
            }
        }
        FAIL() << Name << " is in no menu";
    }

    testing::TWindowManager windowManager;
};

// The main window has the keys, the preferences and the response window are open beside it: after
// Ctrl+N's question, Save As, the array wizard of an add and the About window, the next key is the
// main window's, and the preferences never took the keys on the way. A box the preferences open gives
// the keys back to them. A window shown again by the boxes takes the keys when the user opens it.
TEST_F(KeysAfterABox, TheKeysGoBackToTheWindowThatHadThemWhenABoxCloses) {
    installSamples({"Cabinets", "Riggings"}, "W");
    ASSERT_TRUE(startWithThePreferences());
    QtMessageBox questions(main());
    const TScopedMessageBoxService questionService(&questions);
    QtFileDialog files(main());
    const TScopedFileDialogService fileService(&files);

    struct Case {
        const char* Box;
        std::function<void()> ShowAndClose;
    };
    const std::vector<Case> cases = {
        {"Save As cancelled",
         [this] {
             bool shown = false;
             whenShownModally<QFileDialog>([&shown](QFileDialog& dialog) {
                 shown = true;
                 auto* buttons = dialog.findChild<QDialogButtonBox*>();
                 ASSERT_NE(buttons, nullptr);
                 QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
             });
             clickCommand("SaveAsAction");
             EXPECT_TRUE(shown);
         }},
        {"the line array wizard left by Escape",
         [this] {
             bool shown = false;
             whenShownModally<TArrayWizardDialog>([&shown](TArrayWizardDialog& wizard) {
                 shown = true;
                 QTest::keyClick(&wizard, Qt::Key_Escape);
             });
             clickCommand("AddLineArrayAction");
             EXPECT_TRUE(shown);
         }},
        {"the About window clicked away",
         [this] {
             clickCommand("AboutItem");
             QWidget* about = program->About();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(about, testing::WaitMs(5000)));
             QTest::mouseClick(about, Qt::LeftButton);
             ASSERT_FALSE(about->isVisible());
         }},
        {"the About window left by Escape",
         [this] {
             clickCommand("AboutItem");
             QWidget* about = program->About();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(about, testing::WaitMs(5000)));
             ASSERT_EQ(keysWindow(), about) << "the About window opened without the keys";
             QTest::keyClick(about->windowHandle(), Qt::Key_Escape);
             ASSERT_TRUE(testing::ProcessEventsUntil([about] { return !about->isVisible(); }, 5000));
         }},
        {"Ctrl+N's question answered No",
         [this] {
             QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton")),
                               Qt::LeftButton);
             ASSERT_TRUE(main()->AcousticProject()->IsProjectModified());
             bool asked = false;
             whenShownModally<QMessageBox>([&asked](QMessageBox& box) {
                 asked = true;
                 QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
             });
             QTest::keyClick(main(), Qt::Key_N, Qt::ControlModifier);
             EXPECT_TRUE(asked);
             EXPECT_EQ(main()->AcousticProject()->NMappingZones(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Box);
        giveTheKeysTo(main());
        const bool wasMagnetic = magnetic()->isChecked();
        const WindowActivations preferences(prefs());
        c.ShowAndClose();
        ASSERT_TRUE(prefs()->isVisible());
        EXPECT_EQ(keysWindow(), main());
        typeM();
        EXPECT_EQ(preferences.Count, 0) << "the preferences, shown again, took the keys on the way";
        EXPECT_EQ(projectName()->text(), QStringLiteral("New Project"));
        EXPECT_NE(magnetic()->isChecked(), wasMagnetic) << "the key never reached the main window";
    }

    // The colour picker of the preferences, left by Escape: the keys are the preferences' again.
    QTabBar* tabs = prefs()->OptionsTabControl()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(static_cast<int>(TOptionsTab::Preferences)).center());
    giveTheKeysTo(prefs());
    bool picked = false;
    whenShownModally<TColorPickForm>([&picked](TColorPickForm& picker) {
        picked = true;
        QTest::keyClick(&picker, Qt::Key_Escape);
    });
    QTest::mouseClick(prefs()->SceneBackgroundColorB(), Qt::LeftButton);
    EXPECT_TRUE(picked);
    EXPECT_EQ(keysWindow(), prefs());
    const bool wasMagnetic = magnetic()->isChecked();
    typeM();
    EXPECT_EQ(magnetic()->isChecked(), wasMagnetic) << "the preferences' key reached the main window";

    // New Project put the response window back into its tab; opened again, it takes the keys as it did
    // at first.
    ASSERT_FALSE(main()->ResponseWindow()->isVisible());
    openTheResponseWindow();
}

// The preferences and the response window, moved and resized by the user through the window manager,
// stay where they were put and at their size through every box and dialog, each of which steps them
// back from staying on top while it shows.
TEST_F(KeysAfterABox, AWindowTheUserMovedKeepsItsPlaceAndSizeThroughEveryBox) {
    ASSERT_TRUE(startWithThePreferences());
    QtMessageBox questions(main());
    const TScopedMessageBoxService questionService(&questions);
    QtFileDialog files(main());
    const TScopedFileDialogService fileService(&files);
    QWidget* response = main()->ResponseWindow();
    // Both wholly on the 1280 x 1024 screen, clear of where the window manager or the program would
    // place them.
    const QRect prefsAt(QPoint(345, 141), prefs()->size());
    const QRect responseAt(357, 651, 903, 291);
    ASSERT_TRUE(moveByTheWindowManager(prefs(), prefsAt)) << shownOnScreen(prefs()).x();
    ASSERT_TRUE(moveByTheWindowManager(response, responseAt))
        << shownOnScreen(response).x() << " " << shownOnScreen(response).width() << "x"
        << shownOnScreen(response).height();

    struct Case {
        const char* Box;
        std::function<void()> ShowAndClose;
    };
    const std::vector<Case> cases = {
        {"Save As cancelled",
         [this] {
             bool shown = false;
             whenShownModally<QFileDialog>([&shown](QFileDialog& dialog) {
                 shown = true;
                 auto* buttons = dialog.findChild<QDialogButtonBox*>();
                 ASSERT_NE(buttons, nullptr);
                 QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
             });
             clickCommand("SaveAsAction");
             EXPECT_TRUE(shown);
         }},
        {"Delete's question answered No",
         [this] {
             QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton")),
                               Qt::LeftButton);
             bool asked = false;
             whenShownModally<QMessageBox>([&asked](QMessageBox& box) {
                 asked = true;
                 QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
             });
             giveTheKeysTo(main());
             QTest::keyClick(main(), Qt::Key_Delete);
             EXPECT_TRUE(asked);
             EXPECT_EQ(main()->AcousticProject()->NMappingZones(), 1);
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Box);
        c.ShowAndClose();
        ASSERT_TRUE(windowManager.Settle());
        ASSERT_TRUE(prefs()->isVisible());
        ASSERT_TRUE(response->isVisible());
        for (const auto& [window, at] : {std::pair<QWidget*, QRect>{prefs(), prefsAt},
                                         std::pair<QWidget*, QRect>{response, responseAt}}) {
            EXPECT_TRUE(testing::ProcessEventsUntil([&] { return shownOnScreen(window) == at; }, 5000))
                << window->objectName().toStdString() << " shown at " << shownOnScreen(window).x() << ","
                << shownOnScreen(window).y() << " " << shownOnScreen(window).width() << "x"
                << shownOnScreen(window).height();
        }
    }
}

} // namespace
} // namespace vendrel
