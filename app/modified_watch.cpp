/*
 * Watches the application's events for releases, drops and closing windows, asks the project for a
 * check of its modified state, and answers the project's requests with one queued call of
 * IsProjectModified().
 */
#include "app/modified_watch.h"

#include "acoustics/project.h"
#include "platform/qt/qt_dispatcher.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace vendrel {

TModifiedWatch::TModifiedWatch(TAcousticProject& Project) : project_(Project) {
    project_.SetOnModifiedCheckWanted([this] { post(); });
    qApp->installEventFilter(this);
}

TModifiedWatch::~TModifiedWatch() {
    qApp->removeEventFilter(this);
    project_.SetOnModifiedCheckWanted(nullptr);
}

bool TModifiedWatch::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Drop:
        project_.RequestModifiedCheck();
        break;
    case QEvent::Hide:
        // Child widgets get Hide too, for example when a tab changes its page, so just top-level
        // windows count.
        if (Watched->isWidgetType() && static_cast<QWidget*>(Watched)->isWindow()) {
            project_.RequestModifiedCheck();
        }
        break;
    default:
        break;
    }
    return false;
}

void TModifiedWatch::post() {
    if (posted_) {
        return;
    }
    posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before judge(), which may call post() again; with the flag still set, that
            // new request would be dropped.
            posted_ = false;
            judge();
        },
        Qt::QueuedConnection);
}

void TModifiedWatch::judge() {
    if (QApplication::activeModalWidget() != nullptr) {
        return;
    }
    // Pending messages processed in the middle of an edit: the judgement comes once the edit is whole.
    if (QtDispatcher::Processing()) {
        post();
        return;
    }
    project_.IsProjectModified();
}

} // namespace vendrel
