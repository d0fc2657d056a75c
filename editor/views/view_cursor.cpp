/*
 * Remembers the current cursor and tells the view only of changes.
 */
#include "editor/views/view_cursor.h"

namespace vendrel {

void TViewCursor::Set(TCursor Cursor) {
    if (Cursor == cursor_) {
        return;
    }
    cursor_ = Cursor;
    View->ViewCursorChanged(Cursor);
}

} // namespace vendrel
