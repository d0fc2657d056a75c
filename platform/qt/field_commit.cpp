#include "platform/qt/field_commit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vendrel {

namespace {

// Waits for the press that ended a field's editing to reach its control, then gives the control the
// release a box took from it. It watches only until the event loop runs again: the press reaches its
// control before that, straight after the commit, or it reached it already (the commit ran inside the
// control's own press) and there is nothing to give.
class ReleaseGiver : public QObject {
public:
    ReleaseGiver() {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(0, this, &QObject::deleteLater);
    }
    ~ReleaseGiver() override { QCoreApplication::instance()->removeEventFilter(this); }
    ReleaseGiver(const ReleaseGiver&) = delete;
    ReleaseGiver& operator=(const ReleaseGiver&) = delete;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::MouseButtonPress || !Watched->isWidgetType()) {
            return false;
        }
        QCoreApplication::instance()->removeEventFilter(this);
        const auto* press = static_cast<QMouseEvent*>(Event);
        const QPointer<QWidget> control = static_cast<QWidget*>(Watched);
        const QPointF at = press->position();
        const QPointF global = press->globalPosition();
        const Qt::MouseButton button = press->button();
        const Qt::KeyboardModifiers modifiers = press->modifiers();
        // After the press has done its part (a list chooses its entry on the release that follows the
        // press on it, a button clicks on it).
        QTimer::singleShot(0, control, [control, at, global, button, modifiers] {
            // A button held again is a new click, which brings its own release.
            if (control.isNull() || QGuiApplication::mouseButtons() != Qt::NoButton) {
                return;
            }
            QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, modifiers);
            QApplication::sendEvent(control, &release);
        });
        return false;
    }
};

} // namespace

TFieldCommit::TFieldCommit() : runs_(depth_ == 0) {
    ++depth_;
    pressed_ = runs_ && QGuiApplication::mouseButtons() != Qt::NoButton;
}

TFieldCommit::~TFieldCommit() {
    --depth_;
    // The button came up while the commit ran: a box the commit showed had it released over itself.
    if (pressed_ && QGuiApplication::mouseButtons() == Qt::NoButton &&
        QCoreApplication::instance() != nullptr) {
        new ReleaseGiver;
    }
}

} // namespace vendrel
