#include "platform/qt/qt_dispatcher.h"

#include "platform/core/worker_thread.h"
#include "platform/qt/unhandled_exception.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QPointer>
#include <QThread>

#include <vector>

namespace vendrel {

namespace {

thread_local int processingDepth = 0;

// Frees what it holds when it is freed itself. Its own delete is posted by the handler that processed
// pending messages, and Qt delivers a delete only to an event loop that runs below the level where it
// was posted: after that handler has returned.
class DeleteWhenHandlerReturns : public QObject {
public:
    explicit DeleteWhenHandlerReturns(std::vector<QPointer<QObject>> Objects)
        : objects_(std::move(Objects)) {}
    ~DeleteWhenHandlerReturns() override {
        for (const QPointer<QObject>& o : objects_) {
            delete o.data(); // null once freed with an earlier parent of the list
        }
    }

private:
    std::vector<QPointer<QObject>> objects_;
};

// On the application while pending messages are processed. A posted delete is taken out of the
// delivery and kept: Qt delivers one from a nested processEvents or sendPostedEvents when it was
// posted deeper than where they run (QWidget::close() of a window posts it one level down, under
// QWindow's close event), which freed a menu under its own click. Drags are user input that Qt's
// ExcludeUserInputEvents lets through.
class HoldWhileProcessing : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        switch (Event->type()) {
        case QEvent::DeferredDelete:
            held_.emplace_back(Watched);
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            static_cast<QDropEvent*>(Event)->setDropAction(Qt::IgnoreAction);
            Event->ignore();
            return true;
        default:
            return false;
        }
    }

    // Posts the delete of what was held, to be delivered after the running handler has returned (a
    // later processing inside the same handler holds it again).
    void release() {
        if (held_.empty()) {
            return;
        }
        auto* deleter = new DeleteWhenHandlerReturns(std::move(held_));
        held_.clear();
        deleter->deleteLater();
    }

private:
    std::vector<QPointer<QObject>> held_;
};

} // namespace

QtDispatcher::QtDispatcher(QObject* Target)
    : target_(Target != nullptr ? Target : QCoreApplication::instance()) {}

void QtDispatcher::Queue(std::function<void()> fn) {
    // A worker's lowered pass posts at the normal priority: the post holds the receiving thread's
    // queue, which that thread takes to deliver, and a holder the scheduler starves on a busy machine
    // would freeze the window until it ran again.
    const TNormalPriorityScope normal;
    QObject* target = target_;
    QMetaObject::invokeMethod(
        target,
        [fn = std::move(fn), target]() {
            try {
                fn();
            } catch (...) {
                ReportUnhandledException(target);
            }
        },
        Qt::QueuedConnection);
}

void QtDispatcher::ProcessMessages() {
    if (busy_) {
        return;
    }
    struct Scope {
        bool& busy;
        HoldWhileProcessing hold;
        explicit Scope(bool& Busy) : busy(Busy) {
            busy = true;
            ++processingDepth;
            QCoreApplication::instance()->installEventFilter(&hold);
        }
        ~Scope() {
            QCoreApplication::instance()->removeEventFilter(&hold);
            hold.release();
            --processingDepth;
            busy = false;
        }
    } scope(busy_);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool QtDispatcher::IsUIThread() const {
    return QThread::currentThread() == target_->thread();
}

bool QtDispatcher::Processing() {
    return processingDepth > 0;
}

QtDispatcher::TModalLoop::TModalLoop() : saved_(processingDepth) {
    processingDepth = 0;
}

QtDispatcher::TModalLoop::~TModalLoop() {
    processingDepth = saved_;
}

} // namespace vendrel
