#pragma once
// While a modal window of the program runs, the floating windows that stay on top (the detached
// response window, the process editor ...) would cover it: for its lifetime they are windows of
// normal style, and afterwards they stay on top again (shown again where they were shown).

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
    struct TSwitched {
        QPointer<QWidget> Window;
        bool Visible = false;
    };
    std::vector<TSwitched> switched_;
};

} // namespace vendrel
