#pragma once
// One commit of a typed field at a time. A commit may show a message box, which takes the focus from
// the field it commits, and the field then reports the end of its editing from inside the box: that
// report must not commit a second time (nor may another field's). Every place that commits a field's
// text holds a scope for the commit and does nothing when the scope says another commit runs.

namespace vendrel {

class TFieldCommit {
public:
    TFieldCommit() : runs_(depth_ == 0) { ++depth_; }
    ~TFieldCommit() { --depth_; }
    TFieldCommit(const TFieldCommit&) = delete;
    TFieldCommit& operator=(const TFieldCommit&) = delete;

    // False when this commit came while another one runs: it commits nothing.
    bool Runs() const { return runs_; }
    // A commit is under way (user-interface thread).
    static bool Running() { return depth_ > 0; }

private:
    bool runs_;
    static inline int depth_ = 0;
};

} // namespace vendrel
