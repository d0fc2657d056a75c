#pragma once
// The cursor of the 3D view (its viewport and input planes): the window shows it from the moment it
// changes.

#include "platform/core/cursor_service.h"

namespace vendrel {

class IEditorView;

class TViewCursor {
public:
    // View may be null (no window).
    explicit TViewCursor(IEditorView* View) : view_(View) {}

    void Set(TCursor Cursor);
    TCursor Cursor() const { return cursor_; }

private:
    IEditorView* view_;
    TCursor cursor_ = crDefault;
};

} // namespace vendrel
