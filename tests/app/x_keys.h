#pragma once
// Where the X server of a window test sends the keys, and whether the program has heard of it: asked of
// the server itself, whose answer follows every request the program made before (a window shown,
// hidden or activated).

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace vendrel::testing {

inline xcb_connection_t* XConnection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The window the X server sends the keys to now.
inline xcb_window_t KeysWindow() {
    xcb_connection_t* c = XConnection();
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply != nullptr ? reply->focus : static_cast<xcb_window_t>(XCB_NONE);
    std::free(reply);
    return focus;
}

// Whether Window is the native window of one of the program's top-level windows.
inline bool IsProgramWindow(xcb_window_t Window) {
    for (const QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->handle() != nullptr && w->winId() == Window) {
            return true;
        }
    }
    return false;
}

// Whether the program has heard where the keys go: the window it counts focused is the one Keys names,
// or none of its windows when the keys go elsewhere.
inline bool KeysHeard(xcb_window_t Keys) {
    const QWindow* w = QGuiApplication::focusWindow();
    return w != nullptr ? w->handle() != nullptr && w->winId() == Keys : !IsProgramWindow(Keys);
}

} // namespace vendrel::testing
