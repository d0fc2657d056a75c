#pragma once
// The cursor of the 3D view (its viewport and input planes): the window shows it from the moment it
// changes. The viewport widget is the cursor's view: it also takes the keyboard focus and replays the
// mouse at its place when the editor asks.

#include "editor/base/view_connection.h"
#include "platform/core/cursor_service.h"

namespace vendrel {

// What the editor asks of the 3D view's widget; a window without one ignores it.
class IViewportView {
public:
    virtual ~IViewportView() = default;
    // The 3D view (its viewport and input planes) shows this cursor from now on.
    virtual void ViewCursorChanged(TCursor) {}
    // The 3D view takes the keyboard focus.
    virtual void FocusViewport() {}
    // The 3D view handles a mouse move at the pointer's present place, so that what lies under the
    // mouse is found again after a rule of the hit test changed.
    virtual void RefreshMousePosition() {}
};

class TViewCursor {
public:
    // The 3D view's widget (none: no window).
    TViewSlot<IViewportView> View;

    void Set(TCursor Cursor);
    TCursor Cursor() const { return cursor_; }

private:
    TCursor cursor_ = crDefault;
};

} // namespace vendrel
