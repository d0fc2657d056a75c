#pragma once
// The activation and the keyboard focus in the Qt tests, given as a user gives them and awaited. A
// field's commit on leaving, a key a window handles and a check of which control holds the focus all
// need the window to be active: QWidget::setFocus() in a window that is not active only marks the
// widget to get the focus later, and neither the widget nor the one it replaces hears of it. Which
// window is active depends on what ran before (a window the program asked to activate may take the
// focus late on a loaded machine), so a test never assumes it: it activates and waits.

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/qt/qt_wait.h"

namespace vendrel::testing {

// A window or widget as a failure names it: its object name, else its class.
inline std::string NameOf(const QWidget* W) {
    if (W == nullptr) {
        return "no window";
    }
    return W->objectName().isEmpty() ? W->metaObject()->className() : W->objectName().toStdString();
}

// Whether W's window holds the activation as the program and the window system both see it: its
// widgets get the keys, and the focus moving between them reaches them. QTest::qWaitForWindowActive
// cannot tell: it counts a dialog active while the window it belongs to has the focus.
inline bool HoldsTheActivation(const QWidget* W) {
    const QWidget* window = W->window();
    return QApplication::activeWindow() == window && window->windowHandle() != nullptr &&
           QGuiApplication::focusWindow() == window->windowHandle();
}

// Activates W's shown window as a window manager does when the user clicks it (the tests' X server
// runs none, and gives the focus to no window by itself): the window system is asked to focus it, and
// asked again while the program does not see it active, until it does. One request is not enough: the
// X server ignores a request stamped earlier than its last change of the focus (another client's, or
// the one it makes itself when a focused window goes), and a window mapped late may still take a focus
// it asked for earlier.
[[nodiscard]] inline ::testing::AssertionResult ActivateAsAClickDoes(QWidget* W) {
    QWidget* window = W->window();
    QElapsedTimer asked;
    const bool active = ProcessEventsUntil(
        [&] {
            if (HoldsTheActivation(window)) {
                return true;
            }
            if (!asked.isValid() || asked.elapsed() > 500) {
                window->activateWindow();
                asked.start();
            }
            return false;
        },
        10000);
    if (active) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << NameOf(window)
           << " never became the active window (active: " << NameOf(QApplication::activeWindow()) << ")";
}

// Gives W the keyboard focus: its window activated as above, then the focus moved to W (by the
// program's own means, without the press of a click, which would also act on W), awaited. The control
// that had the focus hears it go (a field commits) before this returns.
[[nodiscard]] inline ::testing::AssertionResult GiveFocus(QWidget* W) {
    if (::testing::AssertionResult active = ActivateAsAClickDoes(W); !active) {
        return active;
    }
    W->setFocus();
    if (ProcessEventsUntil([W] { return W->hasFocus() && HoldsTheActivation(W); }, 10000)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << NameOf(W) << " never took the focus (focus: " << NameOf(QApplication::focusWidget()) << " in "
           << NameOf(QApplication::activeWindow()) << ")";
}

} // namespace vendrel::testing
