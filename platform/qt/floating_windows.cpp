#include "platform/qt/floating_windows.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QMoveEvent>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace vendrel {

namespace {

// The frame the window manager draws around a shown window (none without one).
QMargins frameOf(const QWidget& Window) {
    const QRect frame = Window.frameGeometry();
    const QRect area = Window.geometry();
    return {area.left() - frame.left(), area.top() - frame.top(), frame.right() - area.right(),
            frame.bottom() - area.bottom()};
}

// Whether the title bar of a window whose frame is Frame stands on a screen: the frame's top edge, as
// high as the bar (a line without a window manager's frame), wholly within a screen's free area from
// top to bottom, some of its width on it. The user can take such a window by its bar and move it.
bool titleBarOnScreen(const QRect& Frame) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        if (Frame.top() >= area.top() && Frame.top() <= area.bottom() && Frame.left() <= area.right() &&
            Frame.right() >= area.left()) {
            return true;
        }
    }
    return false;
}

// A window manager places a window it maps anew by its own rules: openbox, for one, pulls a dialog
// wholly onto the screen, wherever the program asked for it. The program asks for the place again
// once the window is mapped, and a window manager grants a window's own move as long as the window
// stays within reach (its title bar on the screen). The place is asked for by way of a pixel beside
// it: the program holds the window there already and would not ask again.
void keepPlaceOnMapping(QWidget& Window, const QRect& Place) {
    Window.setGeometry(Place.translated(0, Place.top() > 0 ? -1 : 1));
    Window.setGeometry(Place);
}

// Asks for a shown window's place again once its native window is exposed: mapped, and framed by the
// window manager. Asked for before, the two steps could meet the window manager halfway through framing
// the window, which then kept it where the first step put it; and the window manager still moving the
// window to the first step as the second comes may leave it there too: the window system's word that
// the window stands on the first step's pixel asks for the place once more. Word of the place itself
// may come before that (a move the window manager made earlier, told late), so the watch goes on until
// the first step's pixel has been told and answered. Lives no longer than the native window, and ends
// once the window went elsewhere (the user moved it), after the answered step, or when it is hidden.
class TPlaceOnceMapped : public QObject {
public:
    TPlaceOnceMapped(QWidget& Window, const QRect& Place)
        : QObject(Window.windowHandle()), window_(&Window), place_(Place) {
        parent()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const QEvent::Type type = Event->type();
        const bool exposed = type == QEvent::Expose && static_cast<QWindow*>(Watched)->isExposed();
        if (type == QEvent::Move && asked_) {
            // The window system tells where the window went. Left on the first step's pixel (the window
            // manager still moving the window there as the place was asked for), the place is asked for
            // again once Qt has taken the move (a few times at most: a window manager that holds the
            // window there is not asked for ever).
            const QPoint at = static_cast<QMoveEvent*>(Event)->pos();
            if (at == place_.topLeft()) {
                if (answered_) {
                    end();
                }
            } else if (at == place_.translated(0, step()).topLeft() && answers_ < 3) {
                ++answers_;
                QTimer::singleShot(0, this, [this] {
                    if (window_ != nullptr && window_->isVisible() && window_->geometry() != place_) {
                        window_->setGeometry(place_);
                    }
                    answered_ = true;
                });
            } else {
                end();
            }
            return false;
        }
        if (type == QEvent::Hide) {
            end();
        } else if (exposed && !asked_) {
            if (window_ != nullptr && window_->isVisible() && window_->windowHandle() == Watched) {
                asked_ = true;
                keepPlaceOnMapping(*window_, place_);
            } else {
                end();
            }
        }
        return false;
    }

private:
    int step() const { return place_.top() > 0 ? -1 : 1; }
    void end() {
        if (parent() != nullptr) {
            parent()->removeEventFilter(this);
        }
        deleteLater();
    }

    QPointer<QWidget> window_;
    QRect place_;
    bool asked_ = false;
    int answers_ = 0;       // the place asked for again after word of the first step's pixel
    bool answered_ = false; // and Qt took that word before asking
};

// The style is changed on the hidden window, so the window system takes it with the window's next
// mapping (a shown window is told it only through the window manager); a shown window is shown again.
// Shown again, it does not take the keys: a window manager focuses each window it maps unless the
// window asks it not to. Qt makes that request part of the native window the change of style makes,
// and leaves it there: it is withdrawn afterwards, so that the window takes the keys again the next
// time the user opens it.
//
// The change of style gives the window a new native window, shown or hidden, and it is given Place, the
// place and size of the window's area: Qt passes a place on to a new native window only when the
// program itself placed the window, so a window the user moved would be placed anew by the window
// manager (and a dialog centred on its parent again), and the place Qt keeps itself for a window whose
// native window is gone is its frame's corner, which a new native window without a frame yet takes as
// its area's (each box would move a closed window up by its title bar). A shown window keeps whether
// the program placed it; a hidden one holds Place as the program's until its next showing passes it on.
// A window that has the style already (it showed itself with it meanwhile) is left as it is; one never
// shown has no place yet (none given).
void setOnTop(QWidget& Window, bool OnTop, const std::optional<QRect>& Place) {
    if (Window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == OnTop) {
        return;
    }
    const bool visible = Window.isVisible();
    const bool placed = Window.testAttribute(Qt::WA_Moved);
    const QMargins frame = frameOf(Window);
    Window.hide();
    const bool asked = Window.testAttribute(Qt::WA_ShowWithoutActivating);
    Window.setAttribute(Qt::WA_ShowWithoutActivating, true);
    Window.setWindowFlag(Qt::WindowStaysOnTopHint, OnTop);
    if (Place) {
        Window.setGeometry(*Place);
    }
    if (visible) {
        Window.show();
        if (Place && titleBarOnScreen(Place->marginsAdded(frame)) && Window.windowHandle() != nullptr) {
            new TPlaceOnceMapped(Window, *Place);
        }
    }
    if (!Place || Window.testAttribute(Qt::WA_WState_Created)) {
        Window.setAttribute(Qt::WA_Moved, placed);
    }
    Window.setAttribute(Qt::WA_ShowWithoutActivating, asked);
    if (!asked && Window.windowHandle() != nullptr) {
        Window.windowHandle()->setProperty("_q_showWithoutActivating", QVariant());
    }
}

// The place of a window's area, when it has one: it has a native window, or it had one (a window closed
// by its title bar loses its native window, one stepped back keeps its place as the program's) or the
// program placed it.
std::optional<QRect> placeOf(const QWidget& Window) {
    if (!Window.testAttribute(Qt::WA_WState_Created) && !Window.testAttribute(Qt::WA_Moved)) {
        return std::nullopt;
    }
    return Window.geometry();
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
        switched_.emplace_back(w);
        setOnTop(*w, false, placeOf(*w));
    }
}

TFloatingWindowsNormal::~TFloatingWindowsNormal() {
    // The keys go back to the window that had them: a window manager that finds no window with the
    // keys gives them to the window it maps next, so they are asked for before the floating windows
    // are mapped again, or once shown again by the floating window that had them.
    const bool floatingHadKeys = std::any_of(switched_.begin(), switched_.end(),
                                             [this](const QPointer<QWidget>& w) { return w == hadKeys_; });
    if (!floatingHadKeys) {
        giveKeysBack();
    }
    // Each as it is now: a window the user closed meanwhile (the About window leaves them within
    // reach) stays closed, one opened meanwhile stays open, one moved meanwhile stays where it went.
    for (const QPointer<QWidget>& w : switched_) {
        if (w != nullptr) {
            setOnTop(*w, true, placeOf(*w));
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
