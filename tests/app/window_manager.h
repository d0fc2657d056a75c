#pragma once
// A window manager on the test's X server, as a desktop runs one: openbox frames the program's
// windows, focuses each window it maps (unless the window asks it not to), gives the focus to the
// window focused before when the focused one goes, and grants a window of the program that asks for
// the activation. The bare X server of the other window tests does none of it: there a window takes
// the keys only when the program gives them.
//
// The window manager answers the program's requests in its own time. Settle() awaits it by order, never
// by time: a request the window manager answers, sent after everything the program has asked so far,
// comes back only when all of that is handled.

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "tests/app/x_keys.h"
#include "tests/platform/qt/qt_wait.h"

extern char** environ;

namespace vendrel::testing {

class TWindowManager {
public:
    TWindowManager() = default;
    ~TWindowManager() { Stop(); }
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    // Starts openbox on the program's display (with the settings of $HOME, a fresh folder in the
    // tests: openbox's own) and waits until it manages the screen. False when it cannot run.
    bool Start() {
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char name[] = "openbox";
        char noSession[] = "--sm-disable";
        char* argv[] = {name, noSession, nullptr};
        const int spawned = posix_spawnp(&pid_, name, &quiet, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0) {
            pid_ = -1;
            return false;
        }
        return ProcessEventsUntil([this] { return !running() || managing(); }, 20000) && running();
    }

    // Ends the window manager this object started (by its process id) and waits for it.
    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    // Waits until the window manager has handled everything the program asked of it so far (a
    // window shown or hidden, an activation asked for) and the program has heard where the X server
    // now sends the keys. What the window manager does in turn can make the program ask again (an
    // activation waits for its window's mapping): the rounds go on until one changes nothing.
    bool Settle() {
        xcb_window_t before = XCB_NONE;
        for (int round = 0; round < 10; ++round) {
            if (!handledSoFar()) {
                return false;
            }
            xcb_window_t keys = XCB_NONE;
            const bool heard = ProcessEventsUntil(
                [&keys] {
                    keys = KeysWindow();
                    return KeysHeard(keys);
                },
                10000);
            if (!heard) {
                return false;
            }
            if (round > 0 && keys == before) {
                return true;
            }
            before = keys;
        }
        return false;
    }

private:
    static xcb_connection_t* connection() {
        return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    }
    static xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root; }
    static xcb_atom_t atom(const char* Name) {
        xcb_connection_t* c = connection();
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
        const xcb_atom_t found = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }
    // The first window a window property names (none when the window or the property is missing).
    static xcb_window_t windowProperty(xcb_window_t Window, xcb_atom_t Property) {
        xcb_connection_t* c = connection();
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, Window, Property, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t found = XCB_NONE;
        if (reply != nullptr && xcb_get_property_value_length(reply) >= 4) {
            found = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        }
        std::free(reply);
        return found;
    }
    bool running() {
        if (pid_ <= 0) {
            return false;
        }
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }
    // A window manager that runs names its own check window on the root window, and the check window
    // names itself (a window manager that has ended leaves at most a name of a window that is gone).
    static bool managing() {
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
        const xcb_window_t own = windowProperty(root(), check);
        return own != XCB_NONE && windowProperty(own, check) == own;
    }

    // The window manager's answer to a request of the test, seen where the program sees the X
    // server's events, in their order: once it arrives, the program has met every event the window
    // manager caused before it.
    class Answer : public QAbstractNativeEventFilter {
    public:
        Answer(xcb_window_t Window, xcb_atom_t Property) : window_(Window), property_(Property) {
            qApp->installNativeEventFilter(this);
        }
        ~Answer() override { qApp->removeNativeEventFilter(this); }
        bool nativeEventFilter(const QByteArray&, void* Message, qintptr*) override {
            const auto* e = static_cast<const xcb_generic_event_t*>(Message);
            if ((e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                const auto* p = static_cast<const xcb_property_notify_event_t*>(Message);
                Arrived = Arrived || (p->window == window_ && p->atom == property_);
            }
            return false;
        }
        bool Arrived = false;

    private:
        xcb_window_t window_;
        xcb_atom_t property_;
    };

    // A window of the test's own, never mapped, whose frame sizes the window manager is asked for:
    // it answers once it has handled what came before.
    static bool handledSoFar() {
        xcb_connection_t* c = connection();
        const xcb_window_t probe = xcb_generate_id(c);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        const Answer answer(probe, atom("_NET_FRAME_EXTENTS"));
        xcb_client_message_event_t ask{};
        ask.response_type = XCB_CLIENT_MESSAGE;
        ask.format = 32;
        ask.window = probe;
        ask.type = atom("_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(c, 0, root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ask));
        xcb_flush(c);
        const bool answered = ProcessEventsUntil([&answer] { return answer.Arrived; }, 10000);
        xcb_destroy_window(c, probe);
        xcb_flush(c);
        return answered;
    }

    pid_t pid_ = -1;
};

// The frame the window manager draws around a shown top-level window, as it tells the window
// (_NET_FRAME_EXTENTS); none until it has framed the window.
inline std::optional<QMargins> FrameOf(QWidget* Window) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const char name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(name) - 1, name), nullptr);
    if (atom == nullptr) {
        return std::nullopt;
    }
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, static_cast<xcb_window_t>(Window->windowHandle()->winId()), atom->atom,
                         XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    std::free(atom);
    std::optional<QMargins> frame;
    if (reply != nullptr && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        frame = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                         static_cast<int>(v[3]));
    }
    std::free(reply);
    return frame;
}

// Where the X server shows a top-level window: its area's top left corner on the screen and its size,
// read from the window that Window now has there.
inline QRect ShownOnScreen(QWidget* Window) {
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
inline bool MoveByTheWindowManager(QWidget* Window, const QRect& Area) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const char name[] = "_NET_MOVERESIZE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(name) - 1, name), nullptr);
    if (atom == nullptr) {
        return false;
    }
    xcb_client_message_event_t move{};
    move.response_type = XCB_CLIENT_MESSAGE;
    move.format = 32;
    move.window = static_cast<xcb_window_t>(Window->windowHandle()->winId());
    move.type = atom->atom;
    std::free(atom);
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
    return ProcessEventsUntil(
        [Window, Area] { return Window->geometry() == Area && ShownOnScreen(Window) == Area; }, 10000);
}

// Maximises a shown top-level window as the window manager does when the user clicks the title bar's
// button: the request goes to the window manager as a user's (a pager's). Waits until the program sees
// the window maximised.
inline bool MaximiseByTheWindowManager(QWidget* Window) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto atom = [c](const char* Name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
        const xcb_atom_t found = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    xcb_client_message_event_t maximise{};
    maximise.response_type = XCB_CLIENT_MESSAGE;
    maximise.format = 32;
    maximise.window = static_cast<xcb_window_t>(Window->windowHandle()->winId());
    maximise.type = atom("_NET_WM_STATE");
    constexpr uint32_t kAdd = 1;
    constexpr uint32_t kUser = 2;
    maximise.data.data32[0] = kAdd;
    maximise.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    maximise.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    maximise.data.data32[3] = kUser;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&maximise));
    xcb_flush(c);
    return ProcessEventsUntil([Window] { return Window->isMaximized(); }, 10000);
}

} // namespace vendrel::testing
