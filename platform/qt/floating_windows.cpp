#include "platform/qt/floating_windows.h"

#include <QApplication>
#include <QWindow>

#include <algorithm>

namespace vendrel {

namespace {

// The style is changed on the hidden window, so the window system takes it with the window's next
// mapping (a shown window is told it only through the window manager); a shown window is shown again.
// Shown again, it does not take the keys: a window manager focuses each window it maps unless the
// window asks it not to. Qt makes that request part of the native window the change of style makes,
// and leaves it there: it is withdrawn afterwards, so that the window takes the keys again the next
// time the user opens it.
//
// The new native window is given the place and size the shown one had: Qt passes a place on to a new
// native window only when the program itself placed the window, so a window the user moved would be
// placed anew by the window manager (and a dialog centred on its parent again). Whether the program
// placed the window stays as it was.
void setOnTop(QWidget& Window, bool OnTop, bool Visible) {
    const QRect shown = Window.geometry();
    const bool placed = Window.testAttribute(Qt::WA_Moved);
    Window.hide();
    const bool asked = Window.testAttribute(Qt::WA_ShowWithoutActivating);
    Window.setAttribute(Qt::WA_ShowWithoutActivating, true);
    Window.setWindowFlag(Qt::WindowStaysOnTopHint, OnTop);
    if (Visible) {
        Window.setGeometry(shown);
        Window.show();
        Window.setAttribute(Qt::WA_Moved, placed);
    }
    Window.setAttribute(Qt::WA_ShowWithoutActivating, asked);
    if (!asked && Window.windowHandle() != nullptr) {
        Window.windowHandle()->setProperty("_q_showWithoutActivating", QVariant());
    }
}

} // namespace

TFloatingWindowsNormal::TFloatingWindowsNormal(const QWidget* Modal)
    : hadKeys_(QApplication::activeWindow()) {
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
    // The keys go back to the window that had them: a window manager that finds no window with the
    // keys gives them to the window it maps next, so they are asked for before the floating windows
    // are mapped again, or once shown again by the floating window that had them.
    const bool floatingHadKeys = std::any_of(switched_.begin(), switched_.end(),
                                             [this](const TSwitched& s) { return s.Window == hadKeys_; });
    if (!floatingHadKeys) {
        giveKeysBack();
    }
    for (const TSwitched& s : switched_) {
        if (s.Window != nullptr) {
            setOnTop(*s.Window, true, s.Visible);
        }
    }
    if (floatingHadKeys) {
        giveKeysBack();
    }
}

// Only when windows were hidden and shown again: they alone moved the keys (a window manager gives
// them to another window when the one that has them is hidden).
void TFloatingWindowsNormal::giveKeysBack() {
    if (!switched_.empty() && hadKeys_ != nullptr && hadKeys_->isVisible()) {
        hadKeys_->activateWindow();
    }
}

} // namespace vendrel
