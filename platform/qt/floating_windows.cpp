#include "platform/qt/floating_windows.h"

#include <QApplication>

namespace vendrel {

namespace {

// The style is changed on the hidden window, so the window system takes it with the window's next
// mapping (a shown window is told it only through the window manager); a shown window is shown again.
void setOnTop(QWidget& Window, bool OnTop, bool Visible) {
    Window.hide();
    Window.setWindowFlag(Qt::WindowStaysOnTopHint, OnTop);
    if (Visible) {
        Window.show();
    }
}

} // namespace

TFloatingWindowsNormal::TFloatingWindowsNormal(const QWidget* Modal) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A modal window under Modal is left alone: changing its style would hide it, and hiding a modal
        // dialog ends it.
        if (w == Modal || w->isModal() || !w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            continue;
        }
        const bool visible = w->isVisible();
        switched_.push_back({w, visible});
        setOnTop(*w, false, visible);
    }
}

TFloatingWindowsNormal::~TFloatingWindowsNormal() {
    for (const TSwitched& s : switched_) {
        if (s.Window != nullptr) {
            setOnTop(*s.Window, true, s.Visible);
        }
    }
}

} // namespace vendrel
