#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "acoustics/model_registry.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "app/session_end.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/viewport_panel.h"
#include "files/library_scan.h"
#include "platform/core/camera.h"
#include "platform/core/mem_ini_file.h"
#include "platform/core/node3d.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;
using testing::ProgramWindow;

// Chooses an item of a choice as a user does: a click opens its list, a click on the item chooses it.
void chooseByClicks(QComboBox* Box, const QString& Item) {
    ASSERT_NE(Box, nullptr);
    const int index = Box->findText(Item);
    ASSERT_GE(index, 0) << Item.toStdString();
    QElapsedTimer opened;
    opened.start();
    QTest::mouseClick(Box, Qt::LeftButton);
    ASSERT_TRUE(
        testing::ProcessEventsUntil([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
    auto* view = QApplication::activePopupWidget()->findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window(), testing::WaitMs(5000)));
    const QRect item = view->visualRect(view->model()->index(index, 0));
    // The list takes a release within a double click's time of the press that opened it as the end of
    // that press and stays open: a hand that chooses takes longer.
    const qint64 early = QApplication::doubleClickInterval() + 50 - opened.elapsed();
    if (early > 0) {
        QTest::qWait(static_cast<int>(early));
    }
    QTest::mouseMove(view->viewport(), item.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    ASSERT_TRUE(
        testing::ProcessEventsUntil([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
}

TEST_F(ProgramWindow, FirstStartCreatesTheSettingsAndARestartLimitsTheStoredWidth) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_TRUE(fs::exists(appData() / "Pref.ini"));
    EXPECT_EQ(main()->width(), 1000);
    EXPECT_EQ(main()->height(), 700);
    for (const char* folder :
         {"Cabinets", "Riggings", "Textures", "SoundSystems", "Ornaments", "Templates"}) {
        EXPECT_TRUE(fs::is_directory(appData() / folder)) << folder;
    }
    EXPECT_TRUE(fs::is_directory(root / "home" / "Documents" / "Vendrel Projects"));
    EXPECT_EQ(main()->windowTitle().toStdString().rfind("Vendrel v3.1", 0), 0u);
    EXPECT_FALSE(program->About()->InitiatingSystem);
    EXPECT_FALSE(program->About()->isVisible());
    EXPECT_EQ(main()->MainTabControl()->currentIndex(), 1);
    // The venue of the first start, the project's memory share and continuous rendering switched off.
    EXPECT_EQ(main()->PhysicalSpace()->VenueLength(), 300);
    EXPECT_FLOAT_EQ(main()->AcousticProject()->MaxUsagePercent(), 0.999f);
    EXPECT_FALSE(main()->AcousticProject()->ContinuousRender());
    EXPECT_EQ(main()->MemoryStatusLabel()->text().left(5), QStringLiteral("RAM: "));
    // The About command shows the start window again with its labels.
    main()->AboutItemClick();
    EXPECT_TRUE(program->About()->isVisible());
    EXPECT_EQ(program->About()->VersionLabel()->text(), QStringLiteral("Version 3.1.0 Build 123"));
    EXPECT_EQ(program->About()->SoftNameLabel()->text(), QStringLiteral("Vendrel (64 bit)"));
    EXPECT_EQ(program->About()->CopyRightLabel()->text(), QString::fromUtf8("\u00A9 The Vendrel developers"));
    program->About()->SplashClick();
    EXPECT_FALSE(program->About()->isVisible());
    EXPECT_TRUE(main()->isVisible());
    stop();
    {
        TMemIniFile ini((appData() / "Pref.ini").string());
        EXPECT_FALSE(ini.ValueExists("Options", "GlobalMoveInc"));
        EXPECT_EQ(ini.ReadInteger("MainForm", "Width", 0), 1000);
        ini.WriteInteger("MainForm", "Width", 300);
        ini.WriteString("Options", "Mode", "Developer");
        ASSERT_TRUE(ini.UpdateFile());
    }
    ASSERT_TRUE(start());
    EXPECT_EQ(main()->width(), 550);
    EXPECT_TRUE(main()->MainTabControl()->isTabVisible(main()->DeveloperTabIndex()));
}

TEST_F(ProgramWindow, StartReadsTheModelLibraryOfTheApplicationDataFolder) {
    installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    ASSERT_TRUE(start());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(main()->AcousticProject()->ModelsDetected()->NModelsDetected(), 8);
    EXPECT_EQ(main()->AcousticProject()->FramesDetected()->NFramesDetected(), 5);
    EXPECT_EQ(main()->AcousticProject()->OrnasDetected()->NOrnasDetected(), 1);
    EXPECT_FALSE(main()->Library()->PopupModels.empty());
}

TEST_F(ProgramWindow, TitleBarCloseWritesTheSettingsAndACancelledSaveKeepsTheWindow) {
    ASSERT_TRUE(start());
    main()->Editor()->Grid.ShowThrowItem.Click();
    main()->ConfigPanelItem()->trigger(); // hides the configuration panel
    EXPECT_FALSE(main()->PanelControls()->isVisible());
    EXPECT_TRUE(main()->ShowHideControlsCB()->isChecked());
    // A modified project asks first; Cancel keeps the window open.
    editProject();
    boxes.answers = {TModalResult::mrCancel};
    EXPECT_FALSE(main()->close());
    EXPECT_TRUE(main()->isVisible());
    EXPECT_FALSE(main()->ClosingApplication());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Do you want to Save the current project?");
    boxes.answers = {TModalResult::mrNo};
    EXPECT_TRUE(main()->close());
    program.reset();
    TMemIniFile ini((appData() / "Pref.ini").string());
    EXPECT_FALSE(ini.ReadBool("Options", "ShowThrowLines", true));
    EXPECT_FALSE(ini.ReadBool("Panels", "ViewConfig", true));
    EXPECT_EQ(ini.ReadInteger("Options", "RenderQuality", -9), 1);
}

TEST_F(ProgramWindow, AMissingDataFileEndsTheStartBeforeAnyWindow) {
    const fs::path folder = root / "program";
    fs::create_directories(folder);
    for (const char* name : {"app.dat", "Splsh.dat", "LgMn.dat"}) {
        fs::copy_file(fs::path(VENDREL_PROGRAM_DIR) / name, folder / name);
    }
    EXPECT_FALSE(start(folder.string()));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Cannot find file: LgSplsh.dat  Re-Install the application to fix this.");
    EXPECT_EQ(program->Main(), nullptr);
}

TEST_F(ProgramWindow, FoldersAreCreatedWithTheirParentsAndAFailureIsReportedOnce) {
    qputenv("APPDATA", QByteArray::fromStdString((root / "deep" / "er").string()));
    ASSERT_TRUE(start());
    EXPECT_TRUE(fs::exists(root / "deep" / "er" / "Vendrel" / "Pref.ini"));
    EXPECT_TRUE(boxes.shown.empty());
    stop();
    // A file where the folder should be: one message, and the program still starts.
    std::ofstream(root / "blocked") << "x";
    qputenv("APPDATA", QByteArray::fromStdString((root / "blocked").string()));
    ASSERT_TRUE(start());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.rfind("Cannot create the folder", 0), 0u);
}

TEST_F(ProgramWindow, AnExceptionInAnEventIsLoggedReportedAndEndsTheProgram) {
    ASSERT_TRUE(start());
    int ended = 0;
    program->CrashHandler().Terminate = [&] { ++ended; };
    boxes.shown.clear();
    // An object of the window whose event handler raises (Qt knows it by its base class).
    struct Raising : QObject {
        using QObject::QObject;
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) {
                throw std::runtime_error("boom");
            }
            return QObject::event(e);
        }
    };
    Raising raising(main());
    raising.setObjectName(QStringLiteral("Raiser"));
    main()->AcousticProject()->SetLastLogString("MainForm.Test");
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&raising, &event);
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("Details: std::runtime_error: boom"), std::string::npos);
    std::ifstream in(appData() / "dump.log", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string project =
        (root / "home" / "Documents" / "Vendrel Projects" / "NewProject.V3DPrj").string();
    ASSERT_GT(log.size(), 19u);
    EXPECT_EQ(log.substr(19),
              " \r\nProject: " + project + "\r\nTMainForm.MainForm - QObject.Raiser | " +
                  "std::runtime_error: boom\r\n Last function entry -> MainForm.Test\r\n\r\n");
    // A queued call that raises goes the same way.
    program->Dispatcher().Queue([] { throw std::runtime_error("late"); });
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 2);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_NE(boxes.shown[1].text.find("Details: std::runtime_error: late"), std::string::npos);
    // So does a scene object that raises while the 3D view draws it.
    struct RaisingNode : TControl3D {
        using TControl3D::TControl3D;
        void Render(TContext3D&) override { throw std::runtime_error("paint"); }
    };
    auto* node = new RaisingNode(main()->Editor()->Scene.Viewport3D1.get());
    node->SetParent(main()->Editor()->Scene.Viewport3D1.get());
    main()->ViewportPanel()->GLView()->grabFramebuffer();
    EXPECT_EQ(ended, 3);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_NE(boxes.shown[2].text.find("Details: std::runtime_error: paint"), std::string::npos);
    delete node;
    // The Help menu's log item follows the file at the next activation.
    main()->FormActivate();
    EXPECT_TRUE(main()->DumpLogMenuItem()->isEnabled());
}

// The steps chosen in the view tools' selectors are the ones the next start shows, also on a first start
// (whose file holds neither step); so are the colour steps chosen on the colour bar, also after a project
// whose steps are none of the bar's was opened; and continuous rendering switched on.
TEST_F(ProgramWindow, TheStepsChosenByClicksAreThereAfterExitAndRestart) {
    ASSERT_TRUE(start());
    const fs::path twoDecibels = root / "two dB steps.V3DPrj";
    main()->Editor()->Colors.ColorMapStepsdB = 2;
    ASSERT_TRUE(main()->Documents()->SaveProjectFile(twoDecibels.string()));
    auto* pos = main()->findChild<QComboBox*>(QStringLiteral("GlobalPosStepsCB"));
    auto* rot = main()->findChild<QComboBox*>(QStringLiteral("GlobalRotStepsCB"));
    auto* colours = main()->MapBar()->findChild<QComboBox*>(QStringLiteral("ColorStepsComboBox"));
    ASSERT_NE(pos, nullptr);
    ASSERT_NE(rot, nullptr);
    ASSERT_NE(colours, nullptr);
    ASSERT_EQ(pos->currentText(), QStringLiteral("1 m"));
    chooseByClicks(pos, QStringLiteral("10 cm"));
    chooseByClicks(rot, QString::fromUtf8("45\u00BA"));
    chooseByClicks(colours, QStringLiteral("6 dB"));
    ASSERT_EQ(pos->currentText(), QStringLiteral("10 cm"));
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(twoDecibels.string()));
    ASSERT_EQ(colours->currentIndex(), -1);
    QAction* continuous = main()->findChild<QAction*>(QStringLiteral("ContinuousRenderItem"));
    ASSERT_NE(continuous, nullptr);
    ASSERT_FALSE(continuous->isChecked());
    clickMainMenu(QStringLiteral("&Options"), {continuous->text()});
    ASSERT_TRUE(main()->AcousticProject()->ContinuousRender());
    QAction* exit = main()->findChild<QAction*>(QStringLiteral("ExitAction"));
    ASSERT_NE(exit, nullptr);
    boxes.answers = {TModalResult::mrNo}; // a changed step marks the project: no save
    clickMainMenu(QStringLiteral("&File"), {exit->text()});
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !main()->isVisible(); }, 10000));
    program.reset();

    ASSERT_TRUE(start());
    pos = main()->findChild<QComboBox*>(QStringLiteral("GlobalPosStepsCB"));
    rot = main()->findChild<QComboBox*>(QStringLiteral("GlobalRotStepsCB"));
    EXPECT_EQ(pos->currentText().toStdString(), "10 cm");
    EXPECT_EQ(rot->currentText().toStdString(), "45\u00BA");
    colours = main()->MapBar()->findChild<QComboBox*>(QStringLiteral("ColorStepsComboBox"));
    EXPECT_EQ(colours->currentText().toStdString(), "6 dB");
    EXPECT_TRUE(main()->findChild<QAction*>(QStringLiteral("ContinuousRenderItem"))->isChecked());
    EXPECT_TRUE(main()->AcousticProject()->ContinuousRender());
}

// What a window manager does about frames, as far as the program can see it: it tells which frame
// properties it keeps (_NET_SUPPORTED on the root window), and some time after a window shows it draws a
// title bar above it (the window's _NET_FRAME_EXTENTS) and moves the window below the bar.
class TitleBarOfTheTest {
public:
    TitleBarOfTheTest() {
        const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 1,
                            &extents);
        xcb_flush(c_);
    }
    ~TitleBarOfTheTest() {
        xcb_delete_property(c_, root_, atom("_NET_SUPPORTED"));
        xcb_flush(c_);
    }
    TitleBarOfTheTest(const TitleBarOfTheTest&) = delete;
    TitleBarOfTheTest& operator=(const TitleBarOfTheTest&) = delete;

    void DrawAbove(QWidget* Window, uint32_t Height) {
        const auto window = static_cast<xcb_window_t>(Window->windowHandle()->winId());
        const uint32_t extents[] = {0, 0, Height, 0}; // left, right, top, bottom
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL,
                            32, 4, extents);
        const uint32_t below = static_cast<uint32_t>(Window->geometry().top()) + Height;
        xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_Y, &below);
        xcb_flush(c_);
    }

private:
    xcb_atom_t atom(const char* Name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(strlen(Name)), Name), nullptr);
        const xcb_atom_t found = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }
    xcb_connection_t* c_ = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_window_t root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
};

// A size stored on a larger screen, in the normal state: the window opens inside the screen it is shown
// on, also once the window manager's title bar is drawn above it, and the Render button, the colour bar
// and the status line lie on that screen. The size stored stays the one the user chose.
TEST_F(ProgramWindow, ASizeStoredOnALargerScreenOpensWithinTheScreen) {
    ASSERT_TRUE(start());
    const QRect area = main()->screen()->availableGeometry();
    stop();
    const QSize stored(area.width() + 320, area.height() + 175);
    {
        TMemIniFile ini((appData() / "Pref.ini").string());
        ini.WriteInteger("MainForm", "WindowState", 0);
        ini.WriteInteger("MainForm", "Width", stored.width());
        ini.WriteInteger("MainForm", "Height", stored.height());
        ASSERT_TRUE(ini.UpdateFile());
    }
    TitleBarOfTheTest bar;
    ASSERT_TRUE(start());
    EXPECT_TRUE(area.contains(main()->frameGeometry()))
        << main()->frameGeometry().width() << " x " << main()->frameGeometry().height();
    bar.DrawAbove(main(), 20);
    EXPECT_TRUE(testing::ProcessEventsUntil(
        [&] {
            return main()->frameGeometry().top() + 20 == main()->geometry().top() &&
                   area.contains(main()->frameGeometry());
        },
        5000))
        << "frame " << main()->frameGeometry().top() << " .. " << main()->frameGeometry().bottom();
    EXPECT_FALSE(main()->isMaximized());
    const auto onScreen = [&](QWidget* W) {
        return W->isVisible() && area.contains(QRect(W->mapToGlobal(QPoint(0, 0)), W->size()));
    };
    EXPECT_TRUE(onScreen(main()->MapBar()->RenderB()));
    EXPECT_TRUE(onScreen(main()->PanelMapBar()));
    EXPECT_TRUE(onScreen(main()->statusBar()));

    boxes.answers = {TModalResult::mrNo};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Exit")});
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !main()->isVisible(); }, 10000));
    program.reset();
    const auto storedSize = [this] {
        TMemIniFile ini((appData() / "Pref.ini").string());
        return QSize(ini.ReadInteger("MainForm", "Width", 0), ini.ReadInteger("MainForm", "Height", 0));
    };
    EXPECT_EQ(storedSize(), stored);

    // Nor does a maximised window's start (its first size is no size the user chose).
    {
        TMemIniFile ini((appData() / "Pref.ini").string());
        ini.WriteInteger("MainForm", "WindowState", 2);
        ASSERT_TRUE(ini.UpdateFile());
    }
    ASSERT_TRUE(start());
    EXPECT_TRUE(main()->isMaximized());
    stop();
    EXPECT_EQ(storedSize(), stored);
}

// A window that starts maximised and is restored by the user returns to the size stored, not to its
// minimum, where the layer bar would cover the page tabs.
TEST_F(ProgramWindow, AWindowStartedMaximisedRestoresToTheStoredSize) {
    ASSERT_TRUE(start());
    stop();
    {
        TMemIniFile ini((appData() / "Pref.ini").string());
        ini.WriteInteger("MainForm", "WindowState", 2);
        ini.WriteInteger("MainForm", "Width", 1000);
        ini.WriteInteger("MainForm", "Height", 700);
        ASSERT_TRUE(ini.UpdateFile());
    }
    ASSERT_TRUE(start());
    ASSERT_TRUE(main()->isMaximized());
    main()->showNormal();
    EXPECT_TRUE(testing::ProcessEventsUntil([this] { return main()->size() == QSize(1000, 700); }, 5000))
        << main()->width() << " x " << main()->height();
}

// A window the window system maximised and that was closed maximised, by File > Exit, the title bar or
// the end of the session, starts maximised and, restored, returns to the size the user gave it before it
// was maximised, not to the size of the screen.
TEST_F(ProgramWindow, AWindowClosedMaximisedRestoresToTheSizeItHadBeforeItWasMaximised) {
    bool sessionEnded = false;
    const struct {
        const char* how;
        std::function<void()> close;
    } ends[] = {
        {"File > Exit", [this] { clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Exit")}); }},
        {"the title bar", [this] { testing::CloseByTheWindowSystem(main()); }},
        {"the session's end",
         [&] {
             program->SessionEnd().End = [&sessionEnded](int) { sessionEnded = true; };
             ASSERT_EQ(kill(getpid(), SIGTERM), 0);
             QTRY_VERIFY(sessionEnded);
         }},
    };
    QSize chosen(900, 640);
    for (const auto& end : ends) {
        SCOPED_TRACE(end.how);
        ASSERT_TRUE(start());
        chosen += QSize(20, 10);
        ASSERT_TRUE(testing::ResizeByTheWindowSystem(main(), chosen));
        ASSERT_TRUE(testing::MaximiseByTheWindowSystem(main()));
        ASSERT_NE(main()->size(), chosen);
        sessionEnded = false;
        end.close();
        ASSERT_TRUE(testing::ProcessEventsUntil(
            [this, &sessionEnded] { return sessionEnded || !main()->isVisible(); }, 10000));
        program.reset();

        ASSERT_TRUE(start());
        EXPECT_TRUE(main()->isMaximized());
        main()->showNormal();
        EXPECT_TRUE(testing::ProcessEventsUntil([&] { return main()->size() == chosen; }, 5000))
            << main()->width() << " x " << main()->height();
        stop();
    }
}

// On a window narrowed towards its minimum width no page tab runs under the layer heading that stands
// at the right end of the tab row: the tabs that do not fit scroll.
TEST_F(ProgramWindow, NoPageTabLiesUnderTheLayerHeadingOnANarrowWindow) {
    ASSERT_TRUE(start());
    main()->showNormal();
    auto* tabs = main()->findChild<QTabWidget*>(QStringLiteral("MainTabControl"));
    auto* heading = main()->findChild<QWidget*>(QStringLiteral("PanelLayers"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(heading, nullptr);
    for (const int width : {1000, 800, 600}) {
        main()->resize(width, 700);
        ASSERT_TRUE(testing::ProcessEventsUntil([&] { return main()->width() == width; }, 5000)) << width;
        QCoreApplication::processEvents();
        const QRect under(heading->mapTo(main(), QPoint(0, 0)), heading->size());
        QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            const QRect shown = bar->tabRect(i).intersected(bar->rect());
            if (!bar->isTabVisible(i) || shown.isEmpty()) {
                continue;
            }
            EXPECT_FALSE(QRect(bar->mapTo(main(), shown.topLeft()), shown.size()).intersects(under))
                << bar->tabText(i).toStdString() << " at width " << width;
        }
    }
}

// On a wide window the zones' panels grow to 1600 pixels and the other pages' to 1400; the
// distribution window opens at 800 x 250 and is never made smaller.
TEST_F(ProgramWindow, TheZonesPanelsGrowWiderThanTheOthersAndTheDistributionWindowKeepsItsSize) {
    ASSERT_TRUE(start());
    main()->showNormal();
    main()->resize(2400, 900);
    QTRY_VERIFY(main()->centralWidget()->width() >= 2200);
    const auto areaOf = [&](const char* page) -> QWidget* {
        auto* p = main()->findChild<QWidget*>(QString::fromLatin1(page));
        for (QWidget* w :
             p != nullptr ? p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly) : QList<QWidget*>()) {
            if (w->property("widthLimit").isValid()) {
                return w;
            }
        }
        return nullptr;
    };
    QWidget* zones = areaOf("VenueAndZonesTabItem");
    QWidget* arrays = areaOf("LineArrayTabItem");
    ASSERT_NE(zones, nullptr);
    ASSERT_NE(arrays, nullptr);
    EXPECT_EQ(zones->maximumWidth(), 1600);
    EXPECT_EQ(arrays->maximumWidth(), 1400);

    auto* distribution = main()->findChild<QWidget*>(QStringLiteral("DistributionForm"));
    ASSERT_NE(distribution, nullptr);
    EXPECT_EQ(distribution->size(), QSize(800, 250));
    EXPECT_EQ(distribution->minimumSize(), QSize(800, 250));
}

} // namespace
} // namespace vendrel
