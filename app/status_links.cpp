#include "app/status_links.h"

#include "editor/base/ui_values.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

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

void TProgressBarLink::ShowAgain() {
    if (bar_) {
        paintWhileBusy();
    }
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
    const int max = std::max(static_cast<int>(max_), 1);
    const int value = max_ >= 1 ? static_cast<int>(value_) : 0;
    if (bar_->minimum() == 0 && bar_->maximum() == max && bar_->value() == value) {
        return;
    }
    // The bar would draw itself, and the whole window with it, at each change of its range or value.
    bar_->setUpdatesEnabled(false);
    bar_->setRange(0, max);
    bar_->setValue(value);
    bar_->setUpdatesEnabled(true);
    paintWhileBusy();
}

void TProgressBarLink::paintWhileBusy() {
    if (!busy_.isValid()) {
        // The event loop's next turn ends the stretch.
        busy_.start();
        QMetaObject::invokeMethod(
            &turns_, [this] { busy_.invalidate(); }, Qt::QueuedConnection);
    } else if (busy_.elapsed() >= TStatusPacer::kPaceMs) {
        TStatusPacer::PaintProgress(bar_);
    }
}

namespace {
const QString kPacerName = QStringLiteral("StatusPacer");
} // namespace

TStatusPacer::TStatusPacer(QWidget* Bar) : QObject(Bar), bar_(Bar) {
    // Found by its name: the class has no meta-object of its own for findChild to tell it by.
    setObjectName(kPacerName);
    resume_.setSingleShot(true);
    connect(&resume_, &QTimer::timeout, this, [this] { resume(); });
    Bar->installEventFilter(this);
}

void TStatusPacer::HoldDuringLongWork(QWidget* Widget) {
    held_.emplace_back(Widget);
}

void TStatusPacer::PaintProgress(QWidget* Widget) {
    for (QWidget* w = Widget; w != nullptr; w = w->parentWidget()) {
        if (auto* pacer =
                static_cast<TStatusPacer*>(w->findChild<QObject*>(kPacerName, Qt::FindDirectChildrenOnly))) {
            pacer->paintProgress();
            return;
        }
    }
    if (Widget != nullptr) {
        Widget->repaint();
    }
}

void TStatusPacer::paintProgress() {
    if (!bar_ || !bar_->isVisible() || (painted_.isValid() && painted_.elapsed() < kPaceMs)) {
        return;
    }
    // The widgets held keep their frame until the event loop turns again, and are drawn once then.
    const bool releaseDue = holding_.empty();
    for (const QPointer<QWidget>& w : held_) {
        if (w && w->updatesEnabled()) {
            w->setUpdatesEnabled(false);
            holding_.push_back(w);
        }
    }
    if (releaseDue && !holding_.empty()) {
        QMetaObject::invokeMethod(
            this, [this] { release(); }, Qt::QueuedConnection);
    }
    resume_.stop();
    resume();
    bar_->update();
    // The window's update request at once: Qt turns a repaint that comes within a frame of the window's
    // last composition into an update left to the event loop, which long work does not run.
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(bar_->window(), &request);
}

void TStatusPacer::release() {
    for (const QPointer<QWidget>& w : std::exchange(holding_, {})) {
        if (w) {
            w->setUpdatesEnabled(true);
        }
    }
}

bool TStatusPacer::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == bar_ && Event->type() == QEvent::Paint) {
        // A second paint within kPaceMs: changes come fast; the bar takes none until the pace's end,
        // when it is painted once with what it then holds. (Not from within this paint: its widgets are
        // being drawn.)
        if (painted_.isValid() && painted_.elapsed() < kPaceMs && !paused_) {
            paused_ = true;
            resume_.start(kPaceMs);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (paused_ && bar_) {
                        bar_->setUpdatesEnabled(false);
                    }
                },
                Qt::QueuedConnection);
        }
        painted_.start();
    }
    return false;
}

void TStatusPacer::resume() {
    if (paused_) {
        paused_ = false;
        if (bar_) {
            // (Painted again whether or not anything changed: at most once a pace.)
            bar_->setUpdatesEnabled(true);
        }
    }
}

void TStatusLabelLink::SetProgressText(const std::string& text) {
    if (!passedOver_) {
        const std::string standing = standing_ ? standing_() : std::string();
        passedOver_ = !standing.empty() && status_.Text() == standing;
    }
    written_ = text;
    status_.SetText(text);
}

void TStatusLabelLink::SetText(const std::string& text) {
    const bool blank = text.find_first_not_of(' ') == std::string::npos;
    // Words withdrawn meanwhile (a number taken as typed since) leave none standing; a message written
    // over the progress (the line no longer shows it) stays.
    const std::string standing = blank && passedOver_ && standing_ ? standing_() : std::string();
    const bool giveBack = !standing.empty() && status_.Text() == written_;
    passedOver_ = false;
    written_ = giveBack ? standing : blank && resting_ ? resting_() : text;
    status_.SetText(written_);
}

} // namespace vendrel
