#include "app/modified_watch.h"

#include "acoustics/project.h"
#include "platform/qt/qt_dispatcher.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace vendrel {

TModifiedWatch::TModifiedWatch(TAcousticProject& Project) : project_(Project) {
    next_.setSingleShot(true);
    next_.setInterval(0);
    connect(&next_, &QTimer::timeout, this, [this] { judge(); });
    project_.SetOnModifiedCheckWanted([this] {
        if (!next_.isActive()) {
            next_.start();
        }
    });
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
        if (Watched->isWidgetType() && static_cast<QWidget*>(Watched)->isWindow()) {
            project_.RequestModifiedCheck();
        }
        break;
    default:
        break;
    }
    return false;
}

void TModifiedWatch::judge() {
    if (QApplication::activeModalWidget() != nullptr) {
        return;
    }
    if (QtDispatcher::Processing()) {
        next_.start();
        return;
    }
    project_.IsProjectModified();
}

} // namespace vendrel
