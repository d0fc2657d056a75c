#pragma once
// The project's progress reports as the main window shows them: the progress bar of the status bar
// and the status line.

#include "acoustics/project.h"

#include <QPointer>

#include <string>

class QProgressBar;

namespace vendrel {

class TUIText;

// The project's progress: a maximum and a value held within 0..maximum. A maximum of 0 is an empty
// bar, never Qt's busy animation (a range of 0..0), which would run on for as long as nothing
// happens.
class TProgressBarLink : public IProgressBar {
public:
    explicit TProgressBarLink(QProgressBar* Bar);
    void SetMax(double v) override;
    void SetValue(double v) override;
    double Value() const override { return value_; }
    // The solid look is the bar's own; the program's look draws its chunk as a gradient in a dark
    // groove (a style sheet with only the chunk would paint the groove white).
    void SetStyleLookup(const std::string& style) override;

private:
    void show();

    QPointer<QProgressBar> bar_;
    double max_ = 0;
    double value_ = 0;
};

// The status line has one value, the editor's: every writer goes through it, so that the line never
// keeps a text its value no longer holds.
class TStatusLabelLink : public IStatusLabel {
public:
    explicit TStatusLabelLink(TUIText& Status) : status_(Status) {}
    void SetText(const std::string& text) override;

private:
    TUIText& status_;
};

} // namespace vendrel
