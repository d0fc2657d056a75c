/*
 * Keeps a tab strip's input on its visible tabs. The wheel and the arrow keys pick their target
 * with NextShown, while a click on a scroll arrow measures the overhang of a tab and has Qt's own
 * wheel handling scroll by it. Changes of layout or size, a show, and Qt's own switching of the
 * arrows lead to one queued fitArrows, which sets the arrows from the visible tabs' positions. The
 * tab widget handles Ctrl+Tab by itself, since that goes round where NextShown stops at the ends.
 */
#include "platform/qt/shown_tabs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointingDevice>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

namespace vendrel {

namespace {

// The device of the wheel turns that scroll the strip by pixels (a touchpad's): the strip moves by the
// turn's pixels without choosing a tab.
const QPointingDevice* pixelScrolling() {
    // Made at the first scroll and kept for the rest of the run, so events can point to it at any
    // time.
    static const auto* device =
        new QPointingDevice(QStringLiteral("tab strip scrolling"), 0, QInputDevice::DeviceType::TouchPad,
                            QPointingDevice::PointerType::Finger,
                            QInputDevice::Capability::Position | QInputDevice::Capability::Scroll |
                                QInputDevice::Capability::PixelScroll,
                            1, 0);
    return device;
}

} // namespace

TShownTabBar::TShownTabBar(QWidget* Parent) : QTabBar(Parent) {
    // Qt's scroll arrows, its own children: they bring the next tab into view, hidden or not (a hidden
    // one stands nowhere, so the arrow does nothing). Their clicks come here instead.
    const QList<QToolButton*> arrows = findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
    for (QToolButton* arrow : arrows) {
        // The object name decides; an arrow with neither name counts as the right one only when it
        // is the last child found.
        const bool right =
            arrow->objectName() == QLatin1String("ScrollRightButton") ||
            (arrow->objectName() != QLatin1String("ScrollLeftButton") && arrow == arrows.back());
        (right ? right_ : left_) = arrow;
        // This must come before the connect: it drops all connections from clicked to this strip,
        // and the lambda's would be among them.
        QObject::disconnect(arrow, SIGNAL(clicked()), this, nullptr);
        connect(arrow, &QToolButton::clicked, this, [this, right] { scrollToNext(right); });
        arrow->installEventFilter(this);
    }
}

// From itself is not tested and the search does not wrap. With tabs 1 and 2 of 0 to 3 hidden, From
// 0 and Step 1 give 3. From may be -1 (no current tab), but Step must not be 0, or a hidden From
// would be tested without end.
int TShownTabBar::NextShown(int From, int Step) const {
    for (int i = From + Step; i >= 0 && i < count(); i += Step) {
        if (isTabVisible(i) && isTabEnabled(i)) {
            return i;
        }
    }
    return -1;
}

void TShownTabBar::wheelEvent(QWheelEvent* Event) {
    const QPointingDevice* device = Event->pointingDevice();
    const bool pixels = device != nullptr &&
                        device->capabilities().testFlag(QInputDevice::Capability::PixelScroll) &&
                        !Event->pixelDelta().isNull();
    if (pixels || !style()->styleHint(QStyle::SH_TabBar_AllowWheelScrolling, nullptr, this)) {
        QTabBar::wheelEvent(Event);
        return;
    }
    // A notch of the wheel steps to the next shown tab (up or left: the one before).
    wheelAngle_ += Event->angleDelta();
    // A step is 120 units and the division drops the fraction: a first turn of -60 gives 0 and is
    // kept, a second makes -120 and so -1, which chooses the tab after.
    const int xSteps = wheelAngle_.x() / QWheelEvent::DefaultDeltasPerStep;
    const int ySteps = wheelAngle_.y() / QWheelEvent::DefaultDeltasPerStep;
    int step = 0;
    if (xSteps > 0 || ySteps > 0) {
        step = -1;
    } else if (xSteps < 0 || ySteps < 0) {
        step = 1;
    }
    if (step != 0) {
        // The whole sum is cleared, so a turn of 240 in one event still moves one tab.
        wheelAngle_ = QPoint();
    }
    const int next = step != 0 ? NextShown(currentIndex(), step) : -1;
    // Either the turn is not yet a full step or no shown tab is left that way; the ignored event
    // may go on to the parent.
    if (next < 0) {
        Event->ignore();
        return;
    }
    setCurrentIndex(next);
    Event->accept();
}

void TShownTabBar::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() != Qt::Key_Left && Event->key() != Qt::Key_Right) {
        Event->ignore();
        return;
    }
    // In a right-to-left strip the tabs run the other way, so there the Right key goes to the
    // lower index.
    const int step = Event->key() == (isRightToLeft() ? Qt::Key_Right : Qt::Key_Left) ? -1 : 1;
    if (const int next = NextShown(currentIndex(), step); next >= 0) {
        setCurrentIndex(next);
    }
}

QRect TShownTabBar::tabsArea() const {
    QRect area = rect();
    for (const QToolButton* arrow : {left_.data(), right_.data()}) {
        if (arrow == nullptr || !arrow->isVisible()) {
            continue;
        }
        const QRect at = arrow->geometry();
        // The side is taken from where the arrow stands, as both may stand at one end: in a strip
        // 300 wide with arrows at 260 to 279 and 280 to 299, the area ends at 259.
        if (at.center().x() < width() / 2) {
            area.setLeft(std::max(area.left(), at.right() + 1));
        } else {
            area.setRight(std::min(area.right(), at.left() - 1));
        }
    }
    return area;
}

void TShownTabBar::scrollToNext(bool Right) {
    const QRect area = tabsArea();
    if (Right) {
        for (int i = 0; i < count(); ++i) {
            // The tab moves by just its overhang: with the area ending at 259 and the tab at 310,
            // by 51 pixels. The loop then stops, so a click brings in one tab.
            if (isTabVisible(i) && tabRect(i).right() > area.right()) {
                scrollBy(tabRect(i).right() - area.right());
                break;
            }
        }
    } else {
        for (int i = count() - 1; i >= 0; --i) {
            if (isTabVisible(i) && tabRect(i).left() < area.left()) {
                scrollBy(tabRect(i).left() - area.left());
                break;
            }
        }
    }
    fitArrows();
}

void TShownTabBar::scrollBy(int Pixels) {
    // Qt keeps the strip's scroll to itself; a touchpad's turn moves it by pixels, within the shown tabs.
    const QPointF at = QRectF(tabsArea()).center();
    // The sign turns round because a positive wheel delta moves the tabs right: Pixels 51 is sent
    // as -51.
    QWheelEvent turn(at, mapToGlobal(at), QPoint(-Pixels, 0), QPoint(-Pixels, 0), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized,
                     pixelScrolling());
    // Called on the base class directly, so the turn passes neither the override above nor the
    // application's event filters.
    QTabBar::wheelEvent(&turn);
}

void TShownTabBar::fitArrows() {
    if (left_ == nullptr || right_ == nullptr) {
        return;
    }
    const QRect area = tabsArea();
    bool before = false;
    bool beyond = false;
    for (int i = 0; i < count(); ++i) {
        if (isTabVisible(i)) {
            before |= tabRect(i).left() < area.left();
            beyond |= tabRect(i).right() > area.right();
        }
    }
    // setEnabled delivers its EnabledChange to eventFilter before it returns; the flag keeps that
    // from asking for another fit.
    fitting_ = true;
    left_->setEnabled(before);
    right_->setEnabled(beyond);
    fitting_ = false;
}

void TShownTabBar::requestArrows() {
    if (fitRequested_) {
        return;
    }
    // Several requests before the event loop runs share one queued call. The flag is cleared
    // before fitting, so a request made meanwhile queues anew, and Qt drops the call if the strip
    // is destroyed first.
    fitRequested_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            fitRequested_ = false;
            fitArrows();
        },
        Qt::QueuedConnection);
}

void TShownTabBar::tabLayoutChange() {
    QTabBar::tabLayoutChange();
    requestArrows();
}

void TShownTabBar::resizeEvent(QResizeEvent* Event) {
    QTabBar::resizeEvent(Event);
    requestArrows();
}

void TShownTabBar::showEvent(QShowEvent* Event) {
    QTabBar::showEvent(Event);
    requestArrows();
}

bool TShownTabBar::eventFilter(QObject* Watched, QEvent* Event) {
    // Qt sets the arrows from the strip's last tab, a hidden one too: each of its settings is followed
    // by the shown tabs' own.
    if (Event->type() == QEvent::EnabledChange && !fitting_ && (Watched == left_ || Watched == right_)) {
        requestArrows();
    }
    return QTabBar::eventFilter(Watched, Event);
}

TShownTabWidget::TShownTabWidget(QWidget* Parent, TShownTabBar* Bar) : QTabWidget(Parent) {
    // Qt wants the strip set before any page is added, hence here; the tab widget takes ownership
    // of it.
    setTabBar(Bar != nullptr ? Bar : new TShownTabBar(this));
}

void TShownTabWidget::keyPressEvent(QKeyEvent* Event) {
    const bool ctrlTab = (Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab) &&
                         Event->modifiers().testFlag(Qt::ControlModifier);
    if (!ctrlTab || count() < 2) {
        QTabWidget::keyPressEvent(Event);
        return;
    }
    // Round the shown tabs, from the last back to the first.
    const int step =
        Event->key() == Qt::Key_Backtab || Event->modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1;
    const QTabBar* bar = tabBar();
    for (int pass = 1; pass < count(); ++pass) {
        // Adding count() keeps the index from going negative: with 4 tabs, tab 0 current and step
        // -1, -1 becomes 3. The passes end before coming round to the current tab.
        const int i = ((currentIndex() + step * pass) % count() + count()) % count();
        if (bar->isTabVisible(i) && bar->isTabEnabled(i)) {
            setCurrentIndex(i);
            break;
        }
    }
    // When the change of page leaves no widget with the focus, the strip takes it, so further keys
    // still arrive here.
    if (QApplication::focusWidget() == nullptr) {
        tabBar()->setFocus();
    }
}

} // namespace vendrel
