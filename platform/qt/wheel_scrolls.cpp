#include "platform/qt/wheel_scrolls.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace vendrel {

namespace {

// One filter on the application sees the wheel before any field does; it lives as long as the
// application.
class TWheelScrolls : public QObject {
public:
    explicit TWheelScrolls(QObject* Parent) : QObject(Parent) {}

    void Add(QWidget* Container) {
        std::erase_if(containers_, [](const QPointer<QWidget>& c) { return c.isNull(); });
        containers_.emplace_back(Container);
        for (QWidget* w : Container->findChildren<QWidget*>()) {
            keepWheelFocus(w);
        }
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (!Watched->isWidgetType()) {
            return false;
        }
        if (Event->type() == QEvent::Polish) {
            keepWheelFocus(static_cast<QWidget*>(Watched));
            return false;
        }
        if (Event->type() != QEvent::Wheel) {
            return false;
        }
        QWidget* field = valueField(static_cast<QWidget*>(Watched));
        if (field == nullptr || field->hasFocus() || !inContainer(field)) {
            return false;
        }
        // The panel scrolls instead: the nearest scroll area around the field, if any.
        for (QWidget* w = field->parentWidget(); w != nullptr; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
                QCoreApplication::sendEvent(area->viewport(), Event);
                break;
            }
        }
        return true;
    }

private:
    // The wheel gives no field the focus: the application would do it before any filter sees the
    // wheel, and the field would then take it.
    void keepWheelFocus(QWidget* W) const {
        if (valueField(W) == W && (W->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus && inContainer(W)) {
            W->setFocusPolicy(Qt::StrongFocus);
        }
    }
    // The spin box or drop-down list the wheel turns over (the receiver may be its inner line edit).
    static QWidget* valueField(QWidget* Receiver) {
        for (QWidget* w = Receiver; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
            if (qobject_cast<QAbstractSpinBox*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr) {
                return w;
            }
        }
        return nullptr;
    }
    bool inContainer(const QWidget* Field) const {
        for (const QPointer<QWidget>& c : containers_) {
            if (c && c->isAncestorOf(Field)) {
                return true;
            }
        }
        return false;
    }

    std::vector<QPointer<QWidget>> containers_;
};

} // namespace

void WheelScrollsOver(QWidget* Container) {
    static QPointer<TWheelScrolls> filter;
    if (filter.isNull()) {
        filter = new TWheelScrolls(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
    filter->Add(Container);
}

} // namespace vendrel
