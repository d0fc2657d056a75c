#include "app/status_links.h"

#include "editor/ui_values.h"

#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace vendrel {

TProgressBarLink::TProgressBarLink(QProgressBar* Bar) : bar_(Bar) {
    show();
}

void TProgressBarLink::SetMax(double v) {
    max_ = std::isfinite(v) ? std::clamp(v, 0.0, 2e9) : 0.0;
    value_ = std::min(value_, max_);
    show();
}

void TProgressBarLink::SetValue(double v) {
    value_ = std::isfinite(v) ? std::clamp(v, 0.0, max_) : 0.0;
    show();
}

void TProgressBarLink::SetStyleLookup(const std::string& style) {
    if (bar_) {
        bar_->setStyleSheet(
            style == "progressbarvendrelstyle"
                ? QStringLiteral("QProgressBar { background: #26282C; border: 1px solid #4A4E55; "
                                 "border-radius: 2px; } "
                                 "QProgressBar::chunk { background: qlineargradient(x1:0, "
                                 "y1:0, x2:1, y2:0, stop:0 #2060C0, stop:1 #40C0E0); }")
                : QString());
    }
}

void TProgressBarLink::show() {
    if (!bar_) {
        return;
    }
    const int max = static_cast<int>(max_);
    bar_->setRange(0, std::max(max, 1));
    bar_->setValue(max > 0 ? static_cast<int>(value_) : 0);
}

void TStatusLabelLink::SetText(const std::string& text) {
    status_.SetText(text);
}

} // namespace vendrel
