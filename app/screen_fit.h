#pragma once
// The main window fitted into the screen it opens on: a size stored on a larger screen is made to fit
// the available area, frame included, and the window moved wholly into it, so that no control lies out
// of reach. The window manager draws its frame some time after the window shows: the window is fitted
// again with it, once for each new frame, so a window the user moves partly off the screen stays where
// it was put.

#include <QSize>

class QWidget;

namespace vendrel {

class TScreenFit {
public:
    explicit TScreenFit(QWidget& Window) : window_(Window) {}

    void Fit();
    // Fits the window again when its frame is not the one of the last fit.
    void FitWhenTheFrameChanged();
    // While a fit runs: the sizes it gives are the program's, never one the user chose.
    bool Fitting() const { return fitting_; }

private:
    QWidget& window_;
    // The frame (title bar and borders) the window was last fitted with.
    QSize fittedFrame_{0, 0};
    bool fitting_ = false;
};

} // namespace vendrel
