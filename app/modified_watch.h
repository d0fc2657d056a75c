#pragma once
// Keeps the caption's "*" on the project's modified state within a turn of the event loop of any edit.
//
// The state is judged by the documents (TSavedBytes: what a save would write against what the last save
// or open wrote). A judgement is asked for by every path that marks the project and, here, in one place
// for every window of the program, by every input that can change the project without a mark of its
// own: a button or a key released, a drop, a window or dialog closed. Requests coalesce into one
// judgement per turn of the event loop, made once the input's handler has returned. None is made while
// pending messages are processed in the middle of an edit, nor while a modal box runs its loop (the
// box's closing asks again).

#include <QObject>

namespace vendrel {

class TAcousticProject;

class TModifiedWatch : public QObject {
public:
    // Project outlives the watch; its modified event redraws the caption.
    explicit TModifiedWatch(TAcousticProject& Project);
    ~TModifiedWatch() override;
    TModifiedWatch(const TModifiedWatch&) = delete;
    TModifiedWatch& operator=(const TModifiedWatch&) = delete;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Posts the judgement, once, after what the event loop is delivering now.
    void post();
    void judge();

    TAcousticProject& project_;
    bool posted_ = false;
};

} // namespace vendrel
