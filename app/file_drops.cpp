/*
 * Turns files dragged from the desktop onto watched widgets into calls of two callbacks. Drag
 * events ask the first whether the local paths are usable and offer a copy or refuse. A drop is
 * accepted immediately, and its paths reach the second through a timer, which is set again for as
 * long as QtDispatcher is processing messages.
 */
#include "app/file_drops.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "platform/qt/qt_dispatcher.h"

namespace vendrel {

namespace {

std::vector<std::string> localFiles(const QMimeData* Data) {
    std::vector<std::string> files;
    if (Data == nullptr || !Data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : Data->urls()) {
        if (url.isLocalFile()) {
            files.push_back(url.toLocalFile().toStdString());
        }
    }
    return files;
}

} // namespace

TFileDropFilter::TFileDropFilter(std::function<bool(const std::vector<std::string>&)> Usable,
                                 std::function<void(const std::vector<std::string>&)> Drop, QObject* Parent)
    : QObject(Parent), usable_(std::move(Usable)), drop_(std::move(Drop)) {}

void TFileDropFilter::Watch(QWidget* Widget) {
    Widget->setAcceptDrops(true);
    Widget->installEventFilter(this);
    // A scroll area receives its drag events on the viewport, a separate child widget, so that
    // needs the filter as well.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Widget)) {
        area->viewport()->setAcceptDrops(true);
        area->viewport()->installEventFilter(this);
    }
}

// The lambda holds its own copy of Files, as the caller's vector is gone when the timer fires.
// With this as context, Qt drops the call if the filter is destroyed first.
void TFileDropFilter::dropWhenIdle(const std::vector<std::string>& Files, int DelayMs) {
    // An open or an import must not nest inside a handler that processes pending messages (a render's
    // result): the drop's work waits until none does.
    QTimer::singleShot(DelayMs, this, [this, Files] {
        // Tested at each firing: a drop made during processing is tried at 0 ms, then about every
        // 20 ms until processing has ended.
        if (QtDispatcher::Processing()) {
            dropWhenIdle(Files, 20);
            return;
        }
        drop_(Files);
    });
}

bool TFileDropFilter::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(Event);
        const std::vector<std::string> files = localFiles(drag->mimeData());
        if (!files.empty() && usable_(files)) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->setDropAction(Qt::IgnoreAction);
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(Event);
        const std::vector<std::string> files = localFiles(drop->mimeData());
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (!files.empty()) {
            dropWhenIdle(files, 0);
        }
        return true;
    }
    default:
        return QObject::eventFilter(Watched, Event);
    }
}

} // namespace vendrel
