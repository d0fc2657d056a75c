#include "platform/qt/dialog_windows.h"

#include "platform/qt/floating_windows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vendrel {

namespace {

const char* const kStepsBack = "vendrelStepsBackFloatingWindows";
const char* const kPlaced = "vendrelPlacedOnce";

bool stepsBackFor(const QWidget& Window) {
    return Window.isModal() || Window.property(kStepsBack).toBool();
}

// The windows a user meets as dialogs or secondary windows (not pop-ups, tips or the splash kind).
bool isDialogLike(Qt::WindowType Type) {
    return Type == Qt::Window || Type == Qt::Dialog || Type == Qt::Sheet || Type == Qt::Tool;
}

QScreen* screenOf(const QWidget* Window) {
    QScreen* screen = Window != nullptr ? Window->screen() : nullptr;
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

} // namespace

TDialogWindows::TDialogWindows(QWidget* Main) : main_(Main) {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

TDialogWindows::~TDialogWindows() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

void TDialogWindows::StepBackWhileShown(QWidget* Window) {
    if (Window != nullptr) {
        Window->setProperty(kStepsBack, true);
    }
}

QRect TDialogWindows::FitInto(const QRect& Frame, const QRect& Area, const QSize& Minimum) {
    const QSize size = Frame.size().boundedTo(Area.size()).expandedTo(Minimum);
    // Too wide or too tall even at its smallest: its top left corner stays on the area.
    const int x = std::max(Area.left(), std::min(Frame.left(), Area.left() + Area.width() - size.width()));
    const int y = std::max(Area.top(), std::min(Frame.top(), Area.top() + Area.height() - size.height()));
    return {QPoint(x, y), size};
}

int TDialogWindows::CaptionWidth(const QWidget& Window) {
    const QString caption = Window.windowTitle();
    if (caption.isEmpty()) {
        return 0;
    }
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The icon, minimise, maximise and close, and the bar's margins on both sides.
    const int button = metrics.height() + 8;
    return metrics.horizontalAdvance(caption) + 4 * button + 24;
}

bool TDialogWindows::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type type = Event->type();
    if (type == QEvent::WindowTitleChange && Watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(Watched);
        if (window->isWindow() && window->isVisible() && window != main_ &&
            isDialogLike(window->windowType())) {
            widenForCaption(*window);
        }
        return false;
    }
    if ((type != QEvent::Show && type != QEvent::Hide) || switching_ || Event->spontaneous() ||
        !Watched->isWidgetType()) {
        return false;
    }
    auto* window = static_cast<QWidget*>(Watched);
    if (!window->isWindow() || window == main_) {
        return false;
    }
    if (type == QEvent::Show) {
        shown(*window);
    } else {
        hidden(*window);
    }
    return false;
}

void TDialogWindows::shown(QWidget& Window) {
    place(Window);
    if (!stepsBackFor(Window) || steps_.count(&Window) != 0) {
        return;
    }
    // A change of style gives the floating windows new native windows, which the window system stacks
    // over every older one: the dialog, about to be mapped, is raised over them.
    switching_ = true;
    steps_[&Window] = std::make_unique<TFloatingWindowsNormal>(&Window);
    switching_ = false;
    Window.raise();
    connect(&Window, &QObject::destroyed, this, [this](QObject* Gone) {
        switching_ = true;
        steps_.erase(Gone);
        switching_ = false;
    });
}

void TDialogWindows::hidden(QWidget& Window) {
    keepPlace(Window);
    const auto it = steps_.find(&Window);
    if (it == steps_.end()) {
        return;
    }
    disconnect(&Window, &QObject::destroyed, this, nullptr);
    switching_ = true;
    steps_.erase(it);
    switching_ = false;
}

// The place a floating window had when it was closed becomes the program's own, so that it opens there
// again: a place the user gave it through the window manager is none the program set, and Qt centres a
// dialog on its parent again at each showing unless the program placed it.
void TDialogWindows::keepPlace(QWidget& Window) {
    if (Window.isModal() || !Window.isWindow() || !isDialogLike(Window.windowType()) ||
        !Window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) ||
        !Window.testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    Window.setGeometry(Window.geometry());
}

void TDialogWindows::place(QWidget& Window) {
    const Qt::WindowType type = Window.windowType();
    if (type == Qt::Popup) {
        // A pop-up opens at the control it belongs to; it only keeps to that control's screen.
        QScreen* screen = QGuiApplication::screenAt(Window.geometry().center());
        const QRect area = (screen != nullptr ? screen : screenOf(main_))->availableGeometry();
        const QRect fitted = FitInto(Window.geometry(), area, Window.minimumSize());
        if (fitted != Window.geometry()) {
            Window.setGeometry(fitted);
        }
        return;
    }
    if (!isDialogLike(type) || main_ == nullptr) {
        return;
    }
    widenForCaption(Window);
    const QRect area = screenOf(main_)->availableGeometry();
    const QRect frame = Window.frameGeometry();
    const QMargins margins(Window.geometry().left() - frame.left(), Window.geometry().top() - frame.top(),
                           frame.right() - Window.geometry().right(),
                           frame.bottom() - Window.geometry().bottom());
    QRect wanted = frame;
    // A dialog is centred on its parent by Qt; any other window that was never placed opens over the
    // middle of the main window.
    if (!Window.property(kPlaced).toBool() && !Window.testAttribute(Qt::WA_Moved) &&
        qobject_cast<QDialog*>(&Window) == nullptr) {
        wanted.moveCenter(main_->frameGeometry().center());
    }
    Window.setProperty(kPlaced, true);
    const QSize minimum = Window.minimumSize().grownBy(margins);
    const QRect fitted = FitInto(wanted, area, minimum);
    if (fitted == frame) {
        return;
    }
    if (fitted.size() != frame.size()) {
        Window.resize(fitted.size().shrunkBy(margins));
    }
    // A window's position is its frame's.
    Window.move(fitted.topLeft());
}

void TDialogWindows::widenForCaption(QWidget& Window) {
    const int wanted =
        std::min(CaptionWidth(Window),
                 screenOf(main_ != nullptr ? main_.data() : &Window)->availableGeometry().width());
    if (Window.width() >= wanted) {
        return;
    }
    if (Window.minimumWidth() == Window.maximumWidth()) {
        // A window of fixed width keeps a fixed width, the caption's.
        Window.setFixedWidth(wanted);
    } else {
        Window.setMinimumWidth(std::min(std::max(Window.minimumWidth(), wanted), Window.maximumWidth()));
        Window.resize(std::min(wanted, Window.maximumWidth()), Window.height());
    }
}

} // namespace vendrel
