#pragma once
// Every dialog, message box, file or colour dialog and pop-up of the program passes here when it shows:
// one watch over the whole application, so a new dialog cannot forget what they all owe the user.
// - While a modal window shows (or a window marked with StepBackWhileShown, such as the start window
//   the About command shows), the floating windows that stay on top become windows of normal style, so
//   they never cover it; once it is hidden, whichever button closed it, they stay on top again, and
//   the keys go back to the window that had them before it showed.
// - A dialog or secondary window opens wholly on the screen that holds the main window: where the
//   program placed it for this showing (the library picker beside the main window), else where the user
//   last put it, else with its frame centred on the window it belongs to (its parent's, else the main
//   window), at every showing, wherever that window stands then. One that runs past the screen's free
//   area is moved, and shrunk when it is larger, into it. A pop-up stays on the screen it opens on.

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <map>
#include <memory>

class QWidget;

namespace vendrel {

class TFloatingWindowsNormal;

class TDialogWindows : public QObject {
public:
    // Watches every window of the application from now on; Main is the window whose screen dialogs
    // open on (not owned).
    explicit TDialogWindows(QWidget* Main);
    ~TDialogWindows() override;
    TDialogWindows(const TDialogWindows&) = delete;
    TDialogWindows& operator=(const TDialogWindows&) = delete;

    // The floating windows step back while Window shows, as they do for a modal one.
    static void StepBackWhileShown(QWidget* Window);

    // The program moves a shown window's frame to FrameTopLeft (a window grown past the screen's edge
    // moved back onto it): where the user has not moved the window since it showed, the new place is the
    // program's, and the window opens where it belongs again next time.
    static void MoveShown(QWidget& Window, const QPoint& FrameTopLeft);

    // Where a window of frame rectangle Frame goes to lie wholly inside Area: moved the least, and cut
    // to the area's size (never below Minimum, the smallest frame it allows) when larger.
    static QRect FitInto(const QRect& Frame, const QRect& Area, const QSize& Minimum);

    // The frame the window manager draws around Window: its own once the window has been framed; before
    // its first showing (when the window manager frames it, some time after it shows), the frame of Main,
    // which the window manager frames alike. None for a window without a frame.
    static QMargins FrameAround(const QWidget& Window, const QWidget* Main);

    // The width Window's caption needs in a title bar: the caption in bold beside the window's icon and
    // its buttons, each about as wide as the bar is tall (0 without a caption).
    static int CaptionWidth(const QWidget& Window);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void shown(QWidget& Window);
    void hidden(QWidget& Window);
    void holdWhileSwitched(QWidget& Window, bool Shown);
    void keepPlace(QWidget& Window);
    void keepPopupOnScreen(QWidget& Window);
    void place(QWidget& Window);
    struct TFraming;
    void framed(QWidget& Window, const TFraming& Framing);
    void fit(QWidget& Window, const QRect& Wanted, const QMargins& Margins);
    void widenForCaption(QWidget& Window);

    QPointer<QWidget> main_;
    // The windows shown now for which the floating windows stepped back, with what gives them back.
    std::map<QObject*, std::unique_ptr<TFloatingWindowsNormal>> steps_;
    // The native windows of the dialogs and secondary windows shown, to be placed once they show (before
    // the window system maps them).
    std::map<QObject*, QPointer<QWidget>> unplaced_;
    // A window placed as it shows, until its native window is exposed: meanwhile the window manager
    // frames it, and the places Qt hears for it then are the frame's on its way, not the window's.
    struct TFraming {
        QPointer<QWidget> Window;
        // The native window placed (none once gone: a new one may take its address).
        QPointer<QObject> Native;
        // The place the window's area was given.
        QRect Given;
        // Placed with a frame taken from the main window: fitted again with its own.
        bool Refit = false;
    };
    // The native windows of the windows placed, until exposed (framed).
    std::map<QObject*, TFraming> unframed_;
    // Set while floating windows are shown again with their new style: those shows are no dialog's.
    bool switching_ = false;
};

} // namespace vendrel
