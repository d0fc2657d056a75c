#pragma once
// The project's progress reports as the main window shows them: the progress bar of the status bar
// and the status line.

#include "acoustics/project.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class QProgressBar;
class QWidget;

namespace vendrel {

class TUIText;

// The project's progress: a maximum and a value held within 0..maximum. A maximum of 0 is an empty
// bar, never Qt's busy animation (a range of 0..0), which would run on for as long as nothing
// happens. The bar is drawn with the window's next paint; only while the user-interface thread has
// been working for TStatusPacer::kPaceMs without returning to the event loop is the status line painted
// at once, at most once every kPaceMs, so that long work shows its progress (see
// TStatusPacer::PaintProgress: the status line alone, the 3D view keeping its frame).
class TProgressBarLink : public IProgressBar {
public:
    explicit TProgressBarLink(QProgressBar* Bar);
    void SetMax(double v) override;
    void SetValue(double v) override;
    double Value() const override { return value_; }
    void ShowAgain() override;
    // The solid look is the bar's own; the program's look draws its chunk as a gradient in a dark
    // groove (a style sheet with only the chunk would paint the groove white).
    void SetStyleLookup(const std::string& style) override;

private:
    void show();
    // Paints the status line at once once the user-interface thread has worked kPaceMs without
    // returning to the event loop.
    void paintWhileBusy();

    QPointer<QProgressBar> bar_;
    double max_ = 0;
    double value_ = 0;
    QElapsedTimer busy_; // since the first report the event loop has not seen yet
    QObject turns_;      // the context of the call that ends a busy stretch
};

// The status bar painted at most once every kPaceMs while what it shows changes faster: a render reports
// every cabinet's map, and with the OpenGL view in the window each paint of the bar composes the whole
// window again (in software several milliseconds each, a tenth of a second for a sound system's insert).
// What the bar's widgets hold changes at once; only their painting waits, and the last change shows
// within kPaceMs. Long work outside the event loop paints the bar through PaintProgress.
class TStatusPacer : public QObject {
public:
    explicit TStatusPacer(QWidget* Bar);
    // For work that does not return to the event loop (a command over hundreds of objects, the report):
    // paints the status bar of Widget (the bar itself or one of its widgets) at once when it was last
    // painted kPaceMs ago or more; a call within the pace paints nothing (the work's next report after it
    // does). Only the status line is painted: the widgets held (HoldDuringLongWork) keep what they show
    // until the event loop turns again, and are drawn once then. (Qt would draw every part of the window
    // waiting to be drawn with the bar: the 3D view's whole scene at each report.)
    static void PaintProgress(QWidget* Widget);
    // Widget (the 3D view) keeps its last frame while long work paints its progress.
    void HoldDuringLongWork(QWidget* Widget);

    static constexpr int kPaceMs = 100;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void paintProgress();
    void resume();
    void release();

    QPointer<QWidget> bar_;
    QElapsedTimer painted_; // since the bar was last painted
    QTimer resume_;
    bool paused_ = false;
    std::vector<QPointer<QWidget>> held_;    // held during long work
    std::vector<QPointer<QWidget>> holding_; // of those, the ones whose updates this pacer turned off
};

// The status line has one value, the editor's: every writer goes through it, so that the line never
// keeps a text its value no longer holds. The project's progress (a render's counts) passes over the
// words a field said about the number typed into it: when the progress ends by clearing the line, and
// no message was written there meanwhile, the words the field still stands by come back. A line cleared
// otherwise shows what it shows at rest (Resting: the selection's summary).
class TStatusLabelLink : public IStatusLabel {
public:
    using TStanding = std::function<std::string()>;
    explicit TStatusLabelLink(TUIText& Status, TStanding Standing = {}, TStanding Resting = {})
        : status_(Status), standing_(std::move(Standing)), resting_(std::move(Resting)) {}
    void SetText(const std::string& text) override;
    void SetProgressText(const std::string& text) override;

private:
    TUIText& status_;
    TStanding standing_;
    TStanding resting_;
    std::string written_;     // the last text this link wrote
    bool passedOver_ = false; // a field's words stood on the line when the progress wrote over them
};

} // namespace vendrel
