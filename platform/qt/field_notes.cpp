#include "platform/qt/field_notes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace vendrel {

namespace {

// A note laid over a window; it goes when the window is hidden, so a window shown again shows its
// controls, not words said while it was open before. It goes too when the control it speaks of is
// hidden or freed (a wizard's page turned, a panel closed), or the user goes on to another control of
// the window (the focus leaving the field as it says why does not count): it never stands over the
// control the user goes on with.
class TNoteLabel : public QLabel {
public:
    explicit TNoteLabel(QWidget* Window) : QLabel(Window) {
        Window->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) { focusMoved(Now); });
    }
    ~TNoteLabel() override { QObject::disconnect(freed_); }

    void speaksOf(QWidget* Holder) {
        if (holder_ == Holder) {
            return;
        }
        if (holder_ != nullptr && holder_ != parent()) {
            holder_->removeEventFilter(this);
        }
        QObject::disconnect(freed_);
        holder_ = Holder;
        if (Holder != parent()) {
            Holder->installEventFilter(this);
        }
        freed_ = connect(Holder, &QObject::destroyed, this, &QWidget::hide);
    }
    QWidget* holder() const { return holder_; }
    // Laid now: a focus change under way (a field left by Tab or Enter says why as it goes) leaves it.
    void laid() {
        fresh_ = true;
        QTimer::singleShot(0, this, [this] { fresh_ = false; });
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if ((Watched == parent() || Watched == holder_) && Event->type() == QEvent::Hide) {
            hide();
        }
        return QLabel::eventFilter(Watched, Event);
    }

private:
    // The user went on to another control of the window: the note no longer speaks of where they are.
    void focusMoved(QWidget* Now) {
        QWidget* window = parentWidget();
        if (!isVisible() || Now == nullptr || Now->window() != window) {
            return;
        }
        if (fresh_) {
            fresh_ = false;
            return;
        }
        if (Now != window && Now != holder_ && (holder_ == nullptr || !holder_->isAncestorOf(Now))) {
            hide();
        }
    }

    QPointer<QWidget> holder_;
    bool fresh_ = false;
    QMetaObject::Connection freed_;
};

TNoteLabel* noteOf(const QWidget* Window, const char* Name) {
    return dynamic_cast<TNoteLabel*>(
        Window->findChild<QLabel*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly));
}

} // namespace

QLabel* LayNoteOver(QWidget* Holder, const QString& Text, const char* Name) {
    QWidget* window = Holder->window();
    TNoteLabel* note = noteOf(window, Name);
    if (note == nullptr) {
        note = new TNoteLabel(window);
        note->setObjectName(QString::fromLatin1(Name));
        note->setWordWrap(true);
        note->setMargin(4);
        note->setFrameShape(QFrame::Box);
        note->setAutoFillBackground(true);
        note->setForegroundRole(QPalette::ToolTipText);
        note->setBackgroundRole(QPalette::ToolTipBase);
        // The controls under it still take their clicks.
        note->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    note->speaksOf(Holder);
    note->laid();
    note->setText(Text);
    const int margin = 4;
    const int room = std::max(1, window->width() - 2 * margin);
    const int words =
        note->fontMetrics().horizontalAdvance(note->text()) + 2 * (note->margin() + note->frameWidth()) + 2;
    const int width = std::min(room, words);
    const int height = note->heightForWidth(width);
    note->resize(width, height > 0 ? height : note->sizeHint().height());
    QPoint at = Holder->mapTo(window, QPoint(0, Holder->height()));
    if (at.y() + note->height() > window->height() - margin) {
        at.setY(Holder->mapTo(window, QPoint(0, 0)).y() - note->height());
    }
    at.setX(std::clamp(at.x(), margin, std::max(margin, window->width() - note->width() - margin)));
    at.setY(std::clamp(at.y(), margin, std::max(margin, window->height() - note->height() - margin)));
    note->move(at);
    note->raise();
    note->show();
    return note;
}

TFieldNotes::TFieldNotes(QWidget* Keeper, TSay Say)
    : QObject(Keeper), keeper_(Keeper), say_(std::move(Say)) {}

void TFieldNotes::Tell(QWidget* Field, const std::string& Words) const {
    if (say_) {
        say_(Words);
    }
    if (Field->window() != keeper_->window()) {
        LayNoteOver(Field, QString::fromStdString(Words), kFieldNoteName);
    }
}

void SayAboutField(QWidget* Field, const std::string& Words) {
    if (Field == nullptr || QCoreApplication::closingDown()) {
        return;
    }
    if (Words.empty()) {
        // The field took what was typed: what it said before no longer holds over it.
        if (TNoteLabel* note = noteOf(Field->window(), kFieldNoteName);
            note != nullptr && note->holder() == Field) {
            note->hide();
        }
        return;
    }
    for (QWidget* w = Field; w != nullptr; w = w->parentWidget()) {
        if (const auto* notes = w->findChild<TFieldNotes*>(QString(), Qt::FindDirectChildrenOnly)) {
            notes->Tell(Field, Words);
            return;
        }
    }
    LayNoteOver(Field, QString::fromStdString(Words), kFieldNoteName);
}

} // namespace vendrel
