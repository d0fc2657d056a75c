#pragma once
// While a modal window of the program runs, the floating windows that stay on top (the detached
// response window, the process editor ...) would cover it: for its lifetime they are windows of
// normal style, and afterwards they stay on top again, each where it was, shown or closed as it is
// then. Shown again, they never take the keys: afterwards the keys are the window's that had them
// before.

#include <QPointer>
#include <QWidget>

#include <vector>

namespace vendrel {

class TFloatingWindowsNormal {
public:
    // Every top-level window that stays on top except Modal itself and the modal windows under it.
    explicit TFloatingWindowsNormal(const QWidget* Modal);
    ~TFloatingWindowsNormal();
    TFloatingWindowsNormal(const TFloatingWindowsNormal&) = delete;
    TFloatingWindowsNormal& operator=(const TFloatingWindowsNormal&) = delete;

private:
    void giveKeysBack();

    std::vector<QPointer<QWidget>> switched_;
    // The window that had the keys when the floating windows stepped back.
    QPointer<QWidget> hadKeys_;
};

} // namespace vendrel
