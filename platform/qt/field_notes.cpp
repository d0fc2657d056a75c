#include "platform/qt/field_notes.h"

#include "platform/core/typed_number.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace vendrel {

namespace {

// The text a field shows: its number with a spin box's unit.
QString shownText(const QWidget* Field) {
    if (const auto* box = qobject_cast<const QAbstractSpinBox*>(Field)) {
        return box->text();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(Field)) {
        return edit->text();
    }
    return {};
}

// A note laid over a window; it goes when the window is hidden, so a window shown again shows its
// controls, not words said while it was open before. It goes too when the control it stands under is
// hidden (a tab or a step of the window left) or freed, or the user goes on to another control of the
// window (the focus leaving the control as it says why does not count): it never stands over controls
// it does not speak of, nor over the one the user goes on with.
class TNoteLabel : public QLabel {
public:
    explicit TNoteLabel(QWidget* Window) : QLabel(Window) {
        Window->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) { focusMoved(Now); });
    }
    ~TNoteLabel() override { QObject::disconnect(freed_); }

    void StandUnder(QWidget* Holder) {
        spoken_ = shownText(Holder);
        // Laid now: a focus change under way (a field left by Tab or Enter says why as it goes) leaves it.
        fresh_ = true;
        QTimer::singleShot(0, this, [this] { fresh_ = false; });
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
    // Holder shows Shown now: where the note speaks of another value, it goes.
    void HolderShows(const QWidget* Holder, const QString& Shown) {
        if (isVisible() && Holder == holder_ && Shown != spoken_) {
            hide();
        }
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if ((Watched == parent() || Watched == holder_.data()) && Event->type() == QEvent::Hide) {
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
    QString spoken_; // what the holder showed as the note was laid
    QMetaObject::Connection freed_;
    bool fresh_ = false;
};

} // namespace

QLabel* LayNoteOver(QWidget* Holder, const QString& Text, const char* Name) {
    QWidget* window = Holder->window();
    auto* note = window->findChild<QLabel*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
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
    if (auto* laid = dynamic_cast<TNoteLabel*>(note)) {
        laid->StandUnder(Holder);
    }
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

TFieldNotes::TFieldNotes(QWidget* Keeper, TSay Say, TShown Shown)
    : QObject(Keeper), keeper_(Keeper), say_(std::move(Say)), shown_(std::move(Shown)) {}

void TFieldNotes::Tell(QWidget* Field, const std::string& Words) const {
    // The words are kept first: saying them may change what Words refers to.
    const std::string words = Words;
    if (say_) {
        say_(words);
        said_ = words;
        speaker_ = Field;
        spoken_ = shownText(Field);
    }
    // A note laid over a closed window would stand there when it shows again.
    if (Field->window() != keeper_->window() && Field->window()->isVisible()) {
        LayNoteOver(Field, QString::fromStdString(words), kFieldNoteName);
        if (away_ != Field->window()) {
            if (away_ != nullptr) {
                away_->removeEventFilter(const_cast<TFieldNotes*>(this));
            }
            away_ = Field->window();
            away_->installEventFilter(const_cast<TFieldNotes*>(this));
        }
    }
}

bool TFieldNotes::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == away_.data() && Event->type() == QEvent::Hide) {
        away_->removeEventFilter(this);
        away_.clear();
        // Words that name a value taken speak of what the project holds: they stay.
        if (RefusesTheText(said_)) {
            Withdraw();
        }
    }
    return QObject::eventFilter(Watched, Event);
}

void TFieldNotes::Withdraw() const {
    // Only the note itself goes: a message said since stays.
    if (say_ && shown_ && !said_.empty() && shown_() == said_) {
        say_({});
    }
    said_.clear();
    speaker_.clear();
}

void TFieldNotes::Shows(const QWidget* Field, const QString& Shown) const {
    if (!said_.empty() && speaker_ == Field && Shown != spoken_) {
        Withdraw();
    }
}

namespace {

// The last few fields that said words: a refill of any other field (the rows of a stadium, field by
// field) looks no further.
std::vector<QPointer<QWidget>>& speakers() {
    static std::vector<QPointer<QWidget>> fields;
    return fields;
}

void spoke(QWidget* Field) {
    std::vector<QPointer<QWidget>>& fields = speakers();
    std::erase_if(fields, [Field](const QPointer<QWidget>& f) { return f.isNull() || f == Field; });
    constexpr size_t kKept = 8;
    if (fields.size() >= kKept) {
        fields.erase(fields.begin());
    }
    fields.emplace_back(Field);
}

// The keeper of Field's notes, if one keeps them.
const TFieldNotes* notesOf(QWidget* Field) {
    for (QWidget* w = Field; w != nullptr; w = w->parentWidget()) {
        if (const auto* notes = w->findChild<TFieldNotes*>(QString(), Qt::FindDirectChildrenOnly)) {
            return notes;
        }
    }
    return nullptr;
}

} // namespace

void SayAboutField(QWidget* Field, const std::string& Words) {
    if (Field == nullptr || QCoreApplication::closingDown()) {
        return;
    }
    if (Words.empty()) {
        // A number taken as typed: what the window said about an earlier one no longer holds.
        if (auto* note = Field->window()->findChild<QLabel*>(QString::fromLatin1(kFieldNoteName),
                                                             Qt::FindDirectChildrenOnly)) {
            note->hide();
        }
        if (const TFieldNotes* notes = notesOf(Field)) {
            notes->Withdraw();
        }
        return;
    }
    spoke(Field);
    if (const TFieldNotes* notes = notesOf(Field)) {
        notes->Tell(Field, Words);
        return;
    }
    LayNoteOver(Field, QString::fromStdString(Words), kFieldNoteName);
}

bool FieldSpoke(const QWidget* Field) {
    const std::vector<QPointer<QWidget>>& fields = speakers();
    return Field != nullptr && std::find(fields.begin(), fields.end(), Field) != fields.end();
}

void FieldShowsAnew(QWidget* Field) {
    std::vector<QPointer<QWidget>>& fields = speakers();
    const auto spoken = std::find(fields.begin(), fields.end(), Field);
    if (Field == nullptr || spoken == fields.end() || QCoreApplication::closingDown()) {
        return;
    }
    const QString shown = shownText(Field);
    if (auto* note = dynamic_cast<TNoteLabel*>(Field->window()->findChild<QLabel*>(
            QString::fromLatin1(kFieldNoteName), Qt::FindDirectChildrenOnly))) {
        note->HolderShows(Field, shown);
    }
    if (const TFieldNotes* notes = notesOf(Field)) {
        notes->Shows(Field, shown);
    }
}

} // namespace vendrel
