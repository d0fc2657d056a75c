#pragma once
// One commit of a typed field at a time. A commit may show a message box, which takes the focus from
// the field it commits, and the field then reports the end of its editing from inside the box: that
// report must not commit a second time (nor may another field's). Every place that commits a field's
// text holds a scope for the commit and does nothing when the scope says another commit runs.
//
// A click on another control ends a field's editing with the click's press: the press moves the focus,
// the field commits, and only then does the press reach the control. A box the commit shows takes the
// click's release, which the control then never gets: a button would stay pressed without acting, a
// list would highlight an entry without choosing it. Such a commit gives the release back to the
// control, once the press has reached it, so the control does what the click on it does.

namespace vendrel {

class TFieldCommit {
public:
    TFieldCommit();
    ~TFieldCommit();
    TFieldCommit(const TFieldCommit&) = delete;
    TFieldCommit& operator=(const TFieldCommit&) = delete;

    // False when this commit came while another one runs: it commits nothing.
    bool Runs() const { return runs_; }
    // A commit is under way (user-interface thread).
    static bool Running() { return depth_ > 0; }

private:
    bool runs_;
    // A mouse button was held as the commit began: a click's press ended the field's editing.
    bool pressed_ = false;
    static inline int depth_ = 0;
};

} // namespace vendrel
