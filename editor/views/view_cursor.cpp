#include "editor/views/view_cursor.h"

#include "editor/base/editor_view.h"

namespace vendrel {

void TViewCursor::Set(TCursor Cursor) {
    if (Cursor == cursor_) {
        return;
    }
    cursor_ = Cursor;
    if (view_ != nullptr) {
        view_->ViewCursorChanged(Cursor);
    }
}

} // namespace vendrel
