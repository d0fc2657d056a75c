#include "platform/qt/dialog_windows.h"

#include "platform/qt/floating_windows.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vendrel {

namespace {

const char* const kStepsBack = "vendrelStepsBackFloatingWindows";
// Set while a window shows that is to be centred on the window it belongs to.
const char* const kCentre = "vendrelCentre";
// The place (the area's rectangle) a window was given as it showed this time; none before it is placed.
const char* const kGivenAt = "vendrelGivenAt";
// The place of the area where the user last put a window, through the window manager; none while the user
// has never moved it.
const char* const kUserPut = "vendrelUserPut";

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

// The window Window belongs to: its parent's, or the main window for one without a parent shown.
const QWidget& ownerOf(const QWidget& Window, const QWidget& Main) {
    const QWidget* parent = Window.parentWidget();
    const QWidget* owner = parent != nullptr ? parent->window() : nullptr;
    return owner != nullptr && owner != &Window && owner->isVisible() ? *owner : Main;
}

// The window waiting in Waiting for its native window Native to show, taken out of it: none
// when no window waits for Native, or when the window has another native window by now.
QWidget* takeWaiting(std::map<QObject*, QPointer<QWidget>>& Waiting, QObject* Native) {
    const auto it = Waiting.find(Native);
    if (it == Waiting.end()) {
        return nullptr;
    }
    const QPointer<QWidget> window = it->second;
    Waiting.erase(it);
    return window != nullptr && window->windowHandle() == Native ? window.data() : nullptr;
}

// Centred and not moved or resized since, by the user or the program.
bool stillCentred(const QWidget& Window) {
    const QVariant at = Window.property(kGivenAt);
    return Window.property(kCentre).toBool() && at.isValid() && at.toRect() == Window.geometry();
}

// Placed as it showed, and since taken elsewhere by the user: the program moves a shown window only as
// it is framed (which sets the place given anew), so another corner is one the window manager gave it
// at the user's word. A size changed alone is no move. A place the program gave by the frame's corner
// before the window manager had framed the window (a move of the window), the window system takes as
// the frame's: once framed, the frame stands there and the window's area within it.
bool movedByTheUser(const QWidget& Window) {
    const QVariant at = Window.property(kGivenAt);
    if (!at.isValid()) {
        return false;
    }
    const QPoint given = at.toRect().topLeft();
    return given != Window.geometry().topLeft() && given != Window.frameGeometry().topLeft();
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

void TDialogWindows::MoveShown(QWidget& Window, const QPoint& FrameTopLeft) {
    const bool given = Window.property(kGivenAt).isValid() && !movedByTheUser(Window);
    Window.move(FrameTopLeft);
    if (given) {
        Window.setProperty(kGivenAt, Window.geometry());
    }
}

QRect TDialogWindows::FitInto(const QRect& Frame, const QRect& Area, const QSize& Minimum) {
    const QSize size = Frame.size().boundedTo(Area.size()).expandedTo(Minimum);
    // Too wide or too tall even at its smallest: its top left corner stays on the area.
    const int x = std::max(Area.left(), std::min(Frame.left(), Area.left() + Area.width() - size.width()));
    const int y = std::max(Area.top(), std::min(Frame.top(), Area.top() + Area.height() - size.height()));
    return {QPoint(x, y), size};
}

QMargins TDialogWindows::FrameAround(const QWidget& Window, const QWidget* Main) {
    const auto drawnAround = [](const QWidget& W) {
        const QRect frame = W.frameGeometry();
        const QRect inside = W.geometry();
        const QMargins around(inside.left() - frame.left(), inside.top() - frame.top(),
                              frame.right() - inside.right(), frame.bottom() - inside.bottom());
        // While the window manager frames a window anew, the window system may tell of a frame smaller
        // than the window itself (one pixel, at the window's corner): no frame is known then, and a
        // window centred with it would open with its corner at the middle of its owner.
        const bool inward =
            around.left() < 0 || around.top() < 0 || around.right() < 0 || around.bottom() < 0;
        return inward ? QMargins() : around;
    };
    const QMargins own = drawnAround(Window);
    if (!own.isNull() || Main == nullptr || Main == &Window ||
        Window.windowFlags().testFlag(Qt::FramelessWindowHint) ||
        Window.windowFlags().testFlag(Qt::X11BypassWindowManagerHint)) {
        return own;
    }
    return drawnAround(*Main);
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
    if (type == QEvent::Show && !Watched->isWidgetType()) {
        if (QWidget* window = takeWaiting(unplaced_, Watched)) {
            place(*window);
        }
        return false;
    }
    // Exposed, not the end of an exposure (a window hidden is no longer exposed).
    if (type == QEvent::Expose && Watched->isWindowType() && static_cast<QWindow*>(Watched)->isExposed()) {
        const auto it = unframed_.find(Watched);
        if (it != unframed_.end()) {
            const TFraming framing = it->second;
            unframed_.erase(it);
            if (framing.Window != nullptr && framing.Native == Watched &&
                framing.Window->windowHandle() == Watched) {
                framed(*framing.Window, framing);
            }
        }
        return false;
    }
    if ((type != QEvent::Show && type != QEvent::Hide) || Event->spontaneous() || !Watched->isWidgetType()) {
        return false;
    }
    auto* window = static_cast<QWidget*>(Watched);
    if (!window->isWindow() || window == main_) {
        return false;
    }
    if (switching_) {
        holdWhileSwitched(*window, type == QEvent::Show);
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
    if (Window.windowType() == Qt::Popup) {
        keepPopupOnScreen(Window);
    } else if (isDialogLike(Window.windowType()) && main_ != nullptr && Window.windowHandle() != nullptr) {
        // Placed when its native window shows: after its own showing has run (a message box takes its
        // size there) and before the window system maps it. One without a place of its own (neither the
        // user's nor one the program gave it for this showing) is centred then, in place of Qt's
        // centring of a dialog, which takes the frame only partly into account.
        Window.setProperty(kCentre, !Window.testAttribute(Qt::WA_Moved));
        Window.setProperty(kGivenAt, QVariant());
        unplaced_[Window.windowHandle()] = &Window;
    }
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

// A floating window shown again with its new style gets a new native window, framed anew by the window
// manager where the program put it: it is held there as a window placed as it shows.
void TDialogWindows::holdWhileSwitched(QWidget& Window, bool Shown) {
    QWindow* native = Window.windowHandle();
    if (native == nullptr || !isDialogLike(Window.windowType())) {
        return;
    }
    if (Shown) {
        unframed_[native] = {&Window, native, Window.geometry(), false};
    } else {
        unframed_.erase(native);
    }
}

void TDialogWindows::hidden(QWidget& Window) {
    if (Window.windowHandle() != nullptr) {
        const auto framing = unframed_.find(Window.windowHandle());
        // Hidden before it showed: the place it was given is where it was.
        if (framing != unframed_.end() && framing->second.Window == &Window &&
            framing->second.Native == Window.windowHandle() &&
            Window.geometry().topLeft() != framing->second.Given.topLeft()) {
            Window.setGeometry(QRect(framing->second.Given.topLeft(), Window.size()));
        }
        unframed_.erase(Window.windowHandle());
        unplaced_.erase(Window.windowHandle());
    }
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

// Where a window opens next, decided as it is hidden (a floating window stepped back and shown again by
// a box is not hidden here). One the user moved while it showed keeps that place as the program's own, so
// that it opens there again: a place the user gave it through the window manager is none the program set,
// and the window system would map it again where the program last put it. One the user left where it
// opened goes back to where the user last put it, if ever, and is otherwise centred again at its next
// showing, on wherever the window it belongs to is then: a place the program gave it for one showing
// (the library picker's beside the main window) is not kept for the next.
void TDialogWindows::keepPlace(QWidget& Window) {
    if (!Window.isWindow() || !isDialogLike(Window.windowType()) ||
        !Window.testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    // Hidden before it was placed: it keeps what it had.
    if (!Window.property(kGivenAt).isValid()) {
        return;
    }
    if (movedByTheUser(Window)) {
        Window.setProperty(kUserPut, Window.geometry());
    }
    Window.setProperty(kGivenAt, QVariant());
    const QVariant put = Window.property(kUserPut);
    if (put.isValid()) {
        Window.setGeometry(QRect(put.toRect().topLeft(), Window.size()));
    } else {
        Window.setAttribute(Qt::WA_Moved, false);
    }
}

void TDialogWindows::keepPopupOnScreen(QWidget& Window) {
    // A pop-up opens at the control it belongs to; it only keeps to that control's screen.
    QScreen* screen = QGuiApplication::screenAt(Window.geometry().center());
    const QRect area = (screen != nullptr ? screen : screenOf(main_))->availableGeometry();
    const QRect fitted = FitInto(Window.geometry(), area, Window.minimumSize());
    if (fitted != Window.geometry()) {
        Window.setGeometry(fitted);
    }
}

void TDialogWindows::place(QWidget& Window) {
    if (main_ == nullptr) {
        return;
    }
    widenForCaption(Window);
    const QMargins margins = FrameAround(Window, main_);
    QRect wanted = Window.geometry().marginsAdded(margins);
    // A window without a place of its own opens centred on the window it belongs to, with its frame, at
    // each showing.
    const bool centred = Window.property(kCentre).toBool();
    if (centred) {
        wanted.moveCenter(ownerOf(Window, *main_).frameGeometry().center());
    }
    fit(Window, wanted, margins);
    // The window system maps the window where its native window is: Qt moves that to a window's place
    // only when the program placed the window, not when Qt centred a dialog, so a dialog whose place
    // here is the one Qt gave it is moved there now.
    QWindow* native = Window.windowHandle();
    if (native != nullptr && native->geometry() != Window.geometry()) {
        native->setGeometry(Window.geometry());
    }
    Window.setProperty(kGivenAt, Window.geometry());
    // Held at this place until the window manager has framed the window. A frame taken from the main
    // window is the window manager's as it frames the main window now (a maximised window has no
    // borders): the window is then placed again with its own.
    if (native != nullptr) {
        unframed_[native] = {&Window, native, Window.geometry(), FrameAround(Window, nullptr) != margins};
    }
}

// While the window manager frames a window, Qt hears of the window's place as it stands at that moment,
// on the way into the frame (the frame's first corner, the screen's top left, or the window's place
// within the frame) and is told no more once the frame stands where the window was placed. Once exposed,
// the window is framed, and moved by no user before: Qt is told its place again.
void TDialogWindows::framed(QWidget& Window, const TFraming& Framing) {
    if (Window.isVisible() && Window.geometry().topLeft() != Framing.Given.topLeft()) {
        Window.setGeometry(QRect(Framing.Given.topLeft(), Window.size()));
    }
    if (!Framing.Refit) {
        return;
    }
    const QMargins margins = FrameAround(Window, nullptr);
    if (!Window.isVisible() || margins.isNull() || main_ == nullptr) {
        return;
    }
    QRect wanted = Window.geometry().marginsAdded(margins);
    if (stillCentred(Window)) {
        wanted.moveCenter(ownerOf(Window, *main_).frameGeometry().center());
    }
    // Fitted with its own frame: the place the program gives it, unless the user took it elsewhere.
    const bool given = !movedByTheUser(Window);
    fit(Window, wanted, margins);
    if (given) {
        Window.setProperty(kGivenAt, Window.geometry());
    }
}

void TDialogWindows::fit(QWidget& Window, const QRect& Wanted, const QMargins& Margins) {
    const QRect area = screenOf(main_)->availableGeometry();
    // On a screen too small for the smallest size the window allows, with its frame around it, that
    // size yields to the screen.
    const QSize room = area.size().shrunkBy(Margins);
    if (Window.minimumWidth() > room.width() || Window.minimumHeight() > room.height()) {
        Window.setMinimumSize(Window.minimumSize().boundedTo(room));
    }
    const QRect fitted = FitInto(Wanted, area, Window.minimumSize().grownBy(Margins));
    if (fitted != Window.geometry().marginsAdded(Margins)) {
        // The window's area within the frame: before the window manager has framed the window, the
        // program's move would put the area's corner where the frame's goes.
        Window.setGeometry(fitted.marginsRemoved(Margins));
    }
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
