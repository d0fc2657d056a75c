/*
 * Limits the window's size first and its position second, touching each only where it differs, and
 * remembers the frame used so that FitWhenTheFrameChanged can tell a new one.
 */
#include "app/screen_fit.h"

#include <QScopedValueRollback>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vendrel {

void TScreenFit::Fit() {
    const QScreen* shownOn = window_.screen();
    if (shownOn == nullptr || (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) {
        return;
    }
    const QRect area = shownOn->availableGeometry();
    const QSize frame = window_.frameGeometry().size() - window_.geometry().size();
    fittedFrame_ = frame;
    const QScopedValueRollback<bool> fitting(fitting_, true);
    const QSize fitted = window_.size().boundedTo(area.size() - frame).expandedTo(window_.minimumSize());
    if (fitted != window_.size()) {
        window_.resize(fitted);
    }
    const QRect outer(window_.frameGeometry().topLeft(), fitted + frame);
    // In an area 1920 wide from 0, a 1000 wide frame starts at 920 at most. The minimum size may
    // exceed the area; the inner max then keeps the bounds in the order std::clamp requires, and
    // the left edge stays reachable.
    const int x =
        std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y =
        std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != outer.topLeft()) {
        window_.move(x, y);
    }
}

void TScreenFit::FitWhenTheFrameChanged() {
    if (window_.isVisible() && window_.frameGeometry().size() - window_.geometry().size() != fittedFrame_) {
        Fit();
    }
}

} // namespace vendrel
