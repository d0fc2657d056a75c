#pragma once
// The real program started under an X server as main() starts it: a fresh application data folder and
// home, the data files of the build's program folder, its message boxes shown, answered and recorded.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "acoustics/project.h"
#include "app/about_form.h"
#include "app/main_form.h"
#include "app/options_form.h"
#include "app/program.h"
#include "editor/editor.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/viewport_panel.h"
#include "platform/core/message_box.h"
#include "platform/core/system_helpers.h"
#include "platform/qt/unhandled_exception.h"
#include "tests/app/shown_message_box.h"
#include "tests/platform/qt/qt_focus.h"
#include "tests/platform/qt/qt_wait.h"

// The window system's entry for a turned mouse wheel, which QtTest does not offer for widgets (Qt's
// own input tests feed it the same way).
class QWindowSystemInterface {
public:
    static bool handleWheelEvent(QWindow* Window, const QPointF& Local, const QPointF& Global,
                                 QPoint PixelDelta, QPoint AngleDelta, Qt::KeyboardModifiers Modifiers,
                                 Qt::ScrollPhase Phase, Qt::MouseEventSource Source);
};

namespace vendrel::testing {

// What a shell command prints on its standard output (its errors dropped); empty when it cannot run.
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), n);
    }
    ::pclose(pipe);
    return out;
}

// The bytes of a file (empty when it cannot be read).
inline std::vector<uint8_t> BytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether the widget as drawn shows Colour (each channel within Tolerance) in some pixel: the colour of
// a text, a stroke or a fill read from the screen.
inline bool ShowsColour(QWidget& W, const QColor& Colour, int Tolerance = 24) {
    const QImage shown = W.grab().toImage();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (std::abs(c.red() - Colour.red()) <= Tolerance &&
                std::abs(c.green() - Colour.green()) <= Tolerance &&
                std::abs(c.blue() - Colour.blue()) <= Tolerance) {
                return true;
            }
        }
    }
    return false;
}

// A colour laid over another at an opacity (0: Under alone, 1: Top alone), as a chart fills an area or
// draws a point at a transparency.
inline QColor ColourOver(const QColor& Top, double Opacity, const QColor& Under) {
    const auto mix = [Opacity](int t, int u) {
        return static_cast<int>(std::lround(t * Opacity + u * (1.0 - Opacity)));
    };
    return {mix(Top.red(), Under.red()), mix(Top.green(), Under.green()), mix(Top.blue(), Under.blue())};
}

// The largest difference of two colours in one channel.
inline int ColourDistance(const QColor& A, const QColor& B) {
    return std::max(
        {std::abs(A.red() - B.red()), std::abs(A.green() - B.green()), std::abs(A.blue() - B.blue())});
}

// Resizes a shown top-level window as the window system does when the user drags its border: the X
// server changes the native window, and the program hears of it as of any resize by the user. Waits
// until the widget has the size.
inline bool ResizeByTheWindowSystem(QWidget* Window, const QSize& Size) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || Window->windowHandle() == nullptr) {
        return false;
    }
    xcb_connection_t* c = x11->connection();
    const uint32_t values[] = {static_cast<uint32_t>(Size.width()), static_cast<uint32_t>(Size.height())};
    xcb_configure_window(c, static_cast<xcb_window_t>(Window->windowHandle()->winId()),
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(c);
    return ProcessEventsUntil([&] { return Window->size() == Size; }, 5000);
}

// What the X server shows of a shown top-level window's area (window coordinates), read from the
// window as `xwd -id` reads it: the pixels the window system holds for it, whatever drew them (an
// OpenGL view too). Null when the server gives no image of 24-bit colour in 32-bit pixels.
inline QImage ShownInWindow(QWidget& Window, const QRect& Area) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || Window.windowHandle() == nullptr || Area.isEmpty()) {
        return {};
    }
    xcb_connection_t* c = x11->connection();
    const qreal ratio = Window.devicePixelRatioF();
    const QRect pixels(QPoint(qRound(Area.x() * ratio), qRound(Area.y() * ratio)),
                       QSize(qRound(Area.width() * ratio), qRound(Area.height() * ratio)));
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(Window.windowHandle()->winId()),
                      static_cast<int16_t>(pixels.x()), static_cast<int16_t>(pixels.y()),
                      static_cast<uint16_t>(pixels.width()), static_cast<uint16_t>(pixels.height()), ~0u),
        nullptr);
    QImage image;
    if (reply != nullptr && reply->depth == 24 &&
        xcb_get_image_data_length(reply) >= pixels.width() * pixels.height() * 4) {
        image = QImage(xcb_get_image_data(reply), pixels.width(), pixels.height(), pixels.width() * 4,
                       QImage::Format_RGB32)
                    .copy();
    }
    std::free(reply);
    return image;
}

// An atom of the X server the program is shown on.
inline xcb_atom_t XAtom(const char* Name) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// Maximises a shown top-level window as a window manager does when the user asks for it (the title
// bar's button or a double click on the bar): it marks the window maximised (_NET_WM_STATE), then gives
// it the screen's free area. Waits until the program sees the window maximised at that size.
inline bool MaximiseByTheWindowSystem(QWidget* Window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || Window->windowHandle() == nullptr || Window->screen() == nullptr) {
        return false;
    }
    xcb_connection_t* c = x11->connection();
    const auto window = static_cast<xcb_window_t>(Window->windowHandle()->winId());
    const xcb_atom_t states[] = {XAtom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                 XAtom("_NET_WM_STATE_MAXIMIZED_HORZ")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XAtom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2,
                        states);
    const QRect area = Window->screen()->availableGeometry();
    const uint32_t geometry[] = {static_cast<uint32_t>(area.x()), static_cast<uint32_t>(area.y()),
                                 static_cast<uint32_t>(area.width()), static_cast<uint32_t>(area.height())};
    xcb_configure_window(c, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         geometry);
    xcb_flush(c);
    return ProcessEventsUntil([&] { return Window->isMaximized() && Window->size() == area.size(); }, 5000);
}

// Asks a shown top-level window to close as the window manager does when the user clicks the title
// bar's close button (WM_DELETE_WINDOW): the program decides. Returns at once.
inline void CloseByTheWindowSystem(QWidget* Window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || Window->windowHandle() == nullptr) {
        return;
    }
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = static_cast<xcb_window_t>(Window->windowHandle()->winId());
    close.type = XAtom("WM_PROTOCOLS");
    close.data.data32[0] = XAtom("WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x11->connection(), 0, close.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&close));
    xcb_flush(x11->connection());
}

// Turns the mouse wheel by Notches (positive: away from the user) with the pointer over W at At, as the
// window system reports a real wheel: the application picks the widget under the pointer, gives the
// focus as that widget's policy asks and passes the wheel on to its parents while nobody takes it.
inline void TurnWheel(QWidget* W, QPoint At, int Notches) {
    QWidget* top = W->window();
    const QPointF local(W->mapTo(top, At));
    QWindowSystemInterface::handleWheelEvent(top->windowHandle(), local, QPointF(W->mapToGlobal(At)),
                                             QPoint(), QPoint(0, 120 * Notches), Qt::NoModifier,
                                             Qt::NoScrollPhase, Qt::MouseEventNotSynthesized);
    QCoreApplication::processEvents();
}

// Chooses an item of a drop-down list as a user does: a click opens the list, a click on the item
// chooses it (also the item already chosen). The pointer comes to the item across the list: a release
// where the list opened under the pointer would count as the opening click's. The box's window holds
// the activation first, as the click on it gives: a list opened over a window that the window system
// then deactivates closes unchosen.
inline void ChooseComboItem(QComboBox* Box, const QString& Text) {
    const int row = Box->findText(Text);
    ASSERT_GE(row, 0) << Text.toStdString();
    ASSERT_TRUE(ActivateAsAClickDoes(Box));
    QTest::mouseClick(Box, Qt::LeftButton);
    QAbstractItemView* view = Box->view();
    ASSERT_TRUE(ProcessEventsUntil([view] { return view->isVisible(); }, 5000));
    const QPoint item = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseMove(view->viewport(), item - QPoint(20, 0));
    QTest::mouseMove(view->viewport(), item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item);
    ASSERT_TRUE(ProcessEventsUntil([view] { return !view->isVisible(); }, 5000));
    QCoreApplication::processEvents();
}

// The window's locale, the notation its numbers are shown and read in, for as long as the scope stands;
// the one before it afterwards. A test of a notation holds one from before its program starts.
class ScopedWindowLocale {
public:
    explicit ScopedWindowLocale(const char* Name) : previous_(QLocale()) {
        QLocale::setDefault(QLocale(QString::fromLatin1(Name)));
    }
    ~ScopedWindowLocale() { QLocale::setDefault(previous_); }
    ScopedWindowLocale(const ScopedWindowLocale&) = delete;
    ScopedWindowLocale& operator=(const ScopedWindowLocale&) = delete;

private:
    QLocale previous_;
};

// A test's locale parameter as its name shows it ("de_CH").
inline std::string LocaleName(const ::testing::TestParamInfo<const char*>& Info) {
    return Info.param;
}

inline void EnsureGuardedApplication() {
    if (QCoreApplication::instance() == nullptr) {
        // The OpenGL view needs a real X server: never Qt's offscreen platform.
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        // Never destroyed: at exit Qt's own thread storage is gone before a static application would be.
        new TGuardedApplication(argc, argv);
    }
}

// A button a test before pressed and never released (a right press that opened a menu) stays held in
// the application's state, whatever QtTest is told, and every later click would carry it (Esc in a
// window that waits for the buttons would do nothing): it is released over Window, outside every widget.
inline void ReleaseHeldButtons(QWidget* Window) {
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (QGuiApplication::mouseButtons().testFlag(button)) {
            QTestPrivate::qtestMouseButtons = QGuiApplication::mouseButtons();
            QTest::mouseRelease(Window->windowHandle(), button, {}, QPoint(-1, -1));
        }
    }
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
}

// The paints that reach a widget or any widget in it (the status bar: its line and its progress bar)
// while the counter lives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget& Watched) {
        watched_.push_back(&Watched);
        for (QWidget* w : Watched.findChildren<QWidget*>()) {
            watched_.push_back(w);
        }
        for (const QPointer<QWidget>& w : watched_) {
            w->installEventFilter(this);
        }
    }
    ~PaintCount() override {
        for (const QPointer<QWidget>& w : watched_) {
            if (w) {
                w->removeEventFilter(this);
            }
        }
    }
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        count_ += Event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::vector<QPointer<QWidget>> watched_;
    int count_ = 0;
};

class ProgramWindow : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureGuardedApplication();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X server, platform is "
                         << QGuiApplication::platformName().toStdString();
        }
        // A parameterised test's name holds '/': the folder is one level, so the tear-down leaves nothing.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        root = std::filesystem::temp_directory_path() /
               ("vendrel_window_" + std::to_string(getpid()) + "_" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "home");
        qputenv("HOME", QByteArray::fromStdString((root / "home").string()));
        qputenv("APPDATA", QByteArray::fromStdString((root / "appdata").string()));
        SetProgramFileVersion(3, 1, 0, 123);
        // QtTest remembers a button pressed and never released (a right-click that opened a menu) for
        // the rest of the run and would send it as held with every later click: each test starts with
        // no button down, whatever ran before it.
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
    }
    void TearDown() override {
        program.reset();
        std::filesystem::remove_all(root);
    }

    // Starts the program; false when it ended for a missing data file.
    bool start(const std::string& programFolder = VENDREL_PROGRAM_DIR) {
        TStartOptions options;
        options.ProgramFolder = programFolder;
        options.QtMessageBoxes = false;
        options.UpdateHttps = updateHttps;
        program = std::make_unique<TProgram>(options);
        if (!program->Create()) {
            return false;
        }
        program->Start();
        main()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main(), WaitMs(5000)));
        ReleaseHeldButtons(main());
        // Shortcuts (F1 to F4 for the views, ...) reach only the active window: on a loaded machine the
        // activation can come after the first key a test sends, and that key would be lost. A message
        // the start shows takes the activation; once it is answered and no window is active, the
        // main window takes it back, as a window manager gives it.
        EXPECT_TRUE(ProcessEventsUntil(
            [this] {
                if (QApplication::activeWindow() == nullptr && QApplication::activeModalWidget() == nullptr) {
                    main()->activateWindow();
                }
                return HoldsTheActivation(main());
            },
            5000));
        return true;
    }
    // Closes the main window as the title bar does and ends the program.
    void stop() {
        if (program && main() != nullptr && main()->isVisible()) {
            main()->close();
        }
        program.reset();
    }

    TMainForm* main() const { return program->Main(); }
    std::filesystem::path appData() const { return root / "appdata" / "Vendrel"; }

    // The sample library our generator writes (tools/sample_library).
    static std::filesystem::path sampleLibrary() {
        return std::filesystem::path(TEST_DATA_DIR) / ".." / ".." / "tools" / "sample_library" / "library";
    }
    // Copies into the user's library every sample file of each kind (folder) whose name starts with
    // Prefix.
    void installSamples(std::initializer_list<const char*> kinds, const std::string& Prefix = "") {
        for (const char* kind : kinds) {
            std::filesystem::create_directories(appData() / kind);
            for (const auto& e : std::filesystem::directory_iterator(sampleLibrary() / kind)) {
                if (e.path().filename().string().rfind(Prefix, 0) == 0) {
                    std::filesystem::copy_file(e.path(), appData() / kind / e.path().filename());
                }
            }
        }
    }
    // Copies one sample file ("Cabinets/SP12.cabinet") into the user's library.
    void installSample(const std::string& kindAndFile) {
        const std::filesystem::path to = appData() / kindAndFile;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(sampleLibrary() / kindAndFile, to);
    }

    // Work since the last save: an edit of what the project file keeps (its description), the caption
    // showing it once the program has judged it.
    void editProject() {
        TAcousticProject& p = *main()->AcousticProject();
        p.SetPRJDescription(p.PRJDescription() + "+");
        ASSERT_TRUE(ProcessEventsUntil([&p] { return !p.ModifiedCheckPending(); }, 10000));
        ASSERT_TRUE(p.IsProjectModified());
    }

    // Drops Files on the 3D view as a file manager does.
    void dropOnTheView(const std::vector<std::filesystem::path>& Files) {
        QWidget* view = main()->ViewportPanel()->GLView();
        QMimeData data;
        QList<QUrl> urls;
        for (const std::filesystem::path& f : Files) {
            urls << QUrl::fromLocalFile(QString::fromStdString(f.string()));
        }
        data.setUrls(urls);
        const QPoint at(view->width() / 2, view->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &drop);
    }

    // Types Text into a field and presses Enter, as a user does.
    static void typeInto(QLineEdit* Edit, const QString& Text) {
        ASSERT_TRUE(GiveFocus(Edit));
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Chooses feet or metres as a user does: the preferences opened with their button, a click on the
    // unit's radio button (on whichever tab holds it), the preferences closed and the main window active.
    void chooseLengthUnit(bool Feet) {
        QTest::mouseClick(main()->OptionsButton(), Qt::LeftButton);
        TOptionsForm* options = main()->OptionsForm();
        ASSERT_TRUE(ProcessEventsUntil([options] { return options->isVisible(); }, 10000));
        auto* unit = options->findChild<QRadioButton*>(Feet ? QStringLiteral("ImperialRadioButton")
                                                            : QStringLiteral("MetricRadioButton"));
        ASSERT_NE(unit, nullptr);
        QTabBar* tabs = options->OptionsTabControl()->tabBar();
        for (int k = 0; k < tabs->count() && !unit->isVisible(); ++k) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(k).center());
        }
        QTest::mouseClick(unit, Qt::LeftButton, Qt::NoModifier, QPoint(6, unit->height() / 2));
        options->close();
        ASSERT_TRUE(ActivateAsAClickDoes(main()));
        ASSERT_EQ(main()->Editor()->State.Units.LengthUnitText, Feet ? "ft" : "m");
    }

    // Switches continuous rendering off by Options > Continuous Render when it is on: the maps are
    // then computed when Render is pressed, and the button stays out of date until then.
    void renderOnDemand() {
        QAction* continuous = main()->findChild<QAction*>(QStringLiteral("ContinuousRenderItem"));
        ASSERT_NE(continuous, nullptr);
        if (continuous->isChecked()) {
            clickMainMenu(QStringLiteral("&Options"), {continuous->text()});
        }
        ASSERT_FALSE(continuous->isChecked());
    }

    // Starts the program in the top view, zoomed to a few metres a hundred pixels, at the lowest render
    // resolution with continuous rendering off, and adds a zone with the venue page's Add button.
    bool startOnDemandWithAZone() {
        if (!start()) {
            return false;
        }
        QTest::keyClick(main(), Qt::Key_F3);
        main()->Editor()->Views.ZoomSpinBox.SetValue(-20);
        main()->Editor()->Render.VeryLowItem.Click();
        renderOnDemand();
        QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton")),
                          Qt::LeftButton);
        return main()->AcousticProject()->NMappingZones() == 1;
    }

    // Presses Render and waits until the button shows the maps calculated (green): from then on the
    // program processes pending messages from inside the handlers that mark the maps out of date.
    bool renderAndWait() {
        TMapBarPanel& bar = *main()->MapBar();
        QTest::mouseClick(bar.RenderB(), Qt::LeftButton);
        return ProcessEventsUntil(
            [&bar] {
                return bar.RenderB()->property("imageIndex").toInt() == 41 &&
                       !bar.RenderingIndicator()->isVisible();
            },
            30000);
    }

    // Puts the window system's pointer where the next synthetic mouse events go, and waits until the
    // server reports it there. A menu that opens hears the server's own enter and motion at its pointer:
    // left elsewhere, such an event arriving late on a busy machine made another item current and
    // cancelled the submenu the click had opened.
    static void pointerTo(const QPoint& Global) {
        QCursor::setPos(Global);
        // The X server keeps the pointer on its screen: a point past the screen's edge (a menu of a
        // window pushed partly off it) is never reached, and waiting for it only spends the deadline.
        if (QGuiApplication::screenAt(Global) != nullptr) {
            ProcessEventsUntil([Global] { return QCursor::pos() == Global; }, 5000);
        }
    }

    // Chooses an item of a pop-up menu as a user does: each caption in turn is clicked on the menu that
    // shows (an item with a submenu opens it), the last one chooses. Mouse presses and releases on the
    // menus themselves, never QAction::trigger(): the menu closes and may be freed by its own click.
    // The menus are gone afterwards.
    static void clickMenuPath(QMenu* Menu, const std::vector<QString>& Captions) {
        ASSERT_NE(Menu, nullptr);
        QPointer<QMenu> menu(Menu);
        std::vector<QPointer<QMenu>> opened;
        for (size_t i = 0; i < Captions.size(); ++i) {
            ASSERT_FALSE(menu.isNull()) << "no menu for " << Captions[i].toStdString();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.data(), WaitMs(5000))) << Captions[i].toStdString();
            opened.emplace_back(menu);
            QAction* item = nullptr;
            QStringList shown;
            for (QAction* a : menu->actions()) {
                shown << a->text();
                if (a->text() == Captions[i]) {
                    item = a;
                }
            }
            ASSERT_NE(item, nullptr) << Captions[i].toStdString() << " not in "
                                     << shown.join(", ").toStdString();
            const QPoint at = menu->actionGeometry(item).center();
            pointerTo(menu->mapToGlobal(at));
            QTest::mouseMove(menu.data(), at);
            QPointer<QMenu> sub(item->menu());
            QTest::mouseClick(menu.data(), Qt::LeftButton, Qt::NoModifier, at);
            if (i + 1 < Captions.size()) {
                ASSERT_FALSE(sub.isNull()) << Captions[i].toStdString() << " opens no submenu";
                ASSERT_TRUE(ProcessEventsUntil([&sub] { return sub.isNull() || sub->isVisible(); }, 10000))
                    << Captions[i].toStdString();
                menu = sub;
            }
        }
        for (const QPointer<QMenu>& m : opened) {
            ASSERT_TRUE(ProcessEventsUntil([&m] { return m.isNull() || !m->isVisible(); }, 10000));
        }
    }

    // Chooses a command of the main window's menu bar by clicks: the menu's title, then the captions
    // of clickMenuPath.
    void clickMainMenu(const QString& Title, const std::vector<QString>& Captions) {
        QMenuBar* bar = main()->menuBar();
        QAction* title = nullptr;
        for (QAction* a : bar->actions()) {
            title = a->text() == Title ? a : title;
        }
        ASSERT_NE(title, nullptr) << Title.toStdString();
        pointerTo(bar->mapToGlobal(bar->actionGeometry(title).center()));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
        ASSERT_TRUE(ProcessEventsUntil([title] { return title->menu()->isVisible(); }, 10000))
            << Title.toStdString();
        clickMenuPath(title->menu(), Captions);
    }

    // Runs Act on the first dialog of class W that shows modally (awaited, not timed); a dialog Act
    // leaves open is rejected, so a failed step ends the test instead of holding it.
    template <typename W> void whenShownModally(std::function<void(W&)> Act) {
        auto* timer = new QTimer(main());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, Act] {
            auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
            if (window == nullptr || !window->isVisible()) {
                return;
            }
            timer->stop();
            timer->deleteLater();
            Act(*window);
            if (window->isVisible()) {
                window->reject();
            }
        });
        timer->start();
    }

    std::filesystem::path root;
    // Every message the program shows comes up in its real box over the main window.
    ShownMessageBox boxes{[this]() -> QWidget* { return program ? program->Main() : nullptr; }};
    TScopedMessageBoxService boxService{&boxes};
    THttpsSettings updateHttps; // the update service's certificates and time-outs for the next start
    std::unique_ptr<TProgram> program;
};

} // namespace vendrel::testing
