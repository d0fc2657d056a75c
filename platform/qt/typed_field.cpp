#include "platform/qt/typed_field.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <utility>

namespace vendrel {

bool TakesTypedText(const QWidget* Control) {
    if (const auto* list = qobject_cast<const QComboBox*>(Control)) {
        return list->isEditable();
    }
    return qobject_cast<const QLineEdit*>(Control) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(Control) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(Control) != nullptr ||
           qobject_cast<const QTextEdit*>(Control) != nullptr;
}

void TakeTypedText() {
    // Only the active window's control holds the focus: a window that lost the activation ended the
    // editing of its field then.
    const QPointer<QWidget> field = QApplication::focusWidget();
    if (field == nullptr || !TakesTypedText(field)) {
        return;
    }
    QWidget* window = field->window();
    // The focus leaves the field for its window, as it leaves a field for a control that takes none: the
    // field hears it go and ends its editing there and then.
    window->setFocus(Qt::OtherFocusReason);
    // A field that is gone (its panel rebuilt by the commit), or a focus that went elsewhere meanwhile (a
    // box the commit showed), stays as it is.
    if (field != nullptr && field->isVisible() && field->isEnabled() &&
        QApplication::focusWidget() == window) {
        field->setFocus(Qt::OtherFocusReason);
    }
}

namespace {

class TEscapeGivesBack : public QObject {
public:
    TEscapeGivesBack(QLineEdit* Field, std::function<QString()> Held)
        : QObject(Field), field_(Field), held_(std::move(Held)) {
        Field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // isModified: typed into since the program last set the text.
        if (Watched == field_ && Event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape && field_->isModified()) {
            field_->setText(held_());
        }
        return false;
    }

private:
    QLineEdit* field_;
    std::function<QString()> held_;
};

} // namespace

void GiveBackOnEscape(QLineEdit* Field, std::function<QString()> Held) {
    new TEscapeGivesBack(Field, std::move(Held));
}

} // namespace vendrel
