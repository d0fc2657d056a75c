#pragma once
// The dispatcher of the program: queued calls run on the Qt event loop of the user-interface thread.

#include "platform/core/dispatcher.h"

#include <QObject>

namespace vendrel {

class QtDispatcher : public IDispatcher {
public:
    // Target: the object in whose thread the calls run (the application object by default).
    explicit QtDispatcher(QObject* Target = nullptr);

    // Queued as a Qt queued call; an exception it raises goes to the crash handler.
    void Queue(std::function<void()> fn) override;
    // The program's one way to process pending messages from inside a handler: runs the pending calls
    // and the other events that are not user input, so the windows repaint and stay answered; user
    // input waits. Nothing is freed meanwhile: an object whose delete is posted (a menu closed by its
    // own click, a panel row removed by its own button) is freed once the handler that called this
    // has returned to the event loop, and files dragged onto a window are refused. A call made while
    // it runs (from a queued call) returns at once, so no second pass nests inside the first.
    void ProcessMessages() override;
    bool IsUIThread() const override;

    // True while a dispatcher of this thread processes pending messages: work that must not nest
    // inside a handler (a dropped file's open) waits until it is false.
    static bool Processing();

    // Held while a modal box runs its own event loop. A box shows only over a whole state, so a box
    // that a pending call shows while messages are processed stands above that processing: for its
    // life nothing counts as processing (what its own loop processes counts again), and work waiting
    // for the handler to return (the end of the session) need not wait for the box to be answered.
    class TModalLoop {
    public:
        TModalLoop();
        ~TModalLoop();
        TModalLoop(const TModalLoop&) = delete;
        TModalLoop& operator=(const TModalLoop&) = delete;

    private:
        int saved_;
    };

private:
    QObject* target_;
    bool busy_ = false;
};

} // namespace vendrel
