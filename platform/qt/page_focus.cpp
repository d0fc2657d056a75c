#include "platform/qt/page_focus.h"

#include <QWidget>

namespace vendrel {

void GiveUpFocusOfPage(QWidget* Leaving) {
    if (Leaving == nullptr) {
        return;
    }
    QWidget* window = Leaving->window();
    // The window's focus control also while another window is active: the one it gets back.
    QWidget* focus = window->focusWidget();
    if (focus != nullptr && Leaving->isAncestorOf(focus)) {
        window->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace vendrel
