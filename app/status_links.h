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

class QProgressBar;
class QWidget;

namespace vendrel {

class TUIText;

// The project's progress: a maximum and a value held within 0..maximum. A maximum of 0 is an empty
// bar, never Qt's busy animation (a range of 0..0), which would run on for as long as nothing
// happens. The bar is drawn with the window's next paint; only while the user-interface thread has
// been working for kRepaintMs without returning to the event loop is it drawn at once, at most every
// kRepaintMs, so that long work shows its progress. (A bar drawn at once draws every part of the window
// waiting to be drawn, the 3D view too: a command of a few hundred reports would draw the window as
// often.)
class TProgressBarLink : public IProgressBar {
public:
    explicit TProgressBarLink(QProgressBar* Bar);
    void SetMax(double v) override;
    void SetValue(double v) override;
    double Value() const override { return value_; }
    // The solid look is the bar's own; the program's look draws its chunk as a gradient in a dark
    // groove (a style sheet with only the chunk would paint the groove white).
    void SetStyleLookup(const std::string& style) override;

    static constexpr int kRepaintMs = 500;

private:
    void show();

    QPointer<QProgressBar> bar_;
    double max_ = 0;
    double value_ = 0;
    QElapsedTimer busy_;  // since the first report the event loop has not seen yet
    QElapsedTimer drawn_; // since the bar was last drawn at once
    QObject turns_;       // the context of the call that ends a busy stretch
};

// The status bar painted at most once every kPaceMs while what it shows changes faster: a render reports
// every cabinet's map, and with the OpenGL view in the window each paint of the bar composes the whole
// window again (in software several milliseconds each, a tenth of a second for a sound system's insert).
// What the bar's widgets hold changes at once; only their painting waits, and the last change shows
// within kPaceMs. Long work outside the event loop paints the bar at once through PaintNow.
class TStatusPacer : public QObject {
public:
    explicit TStatusPacer(QWidget* Bar);
    // Paints the bar of Widget (the bar itself or one of its widgets) now, paced or not.
    static void PaintNow(QWidget* Widget);

    static constexpr int kPaceMs = 100;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void resume();

    QPointer<QWidget> bar_;
    QElapsedTimer painted_; // since the bar was last painted
    QTimer resume_;
    bool paused_ = false;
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
