#pragma once
// What the program's spin boxes share in reading a typed number: the one reading of typed numbers
// (platform/core/typed_number.h) on the text between the box's prefix and suffix, and the words said
// when the text typed is entered (Enter, the box left, a step) and refused, limited or rounded. Esc
// leaves the text typed unread.

#include "platform/core/typed_number.h"
#include "platform/qt/edit_helpers.h"
#include "platform/qt/field_notes.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

namespace vendrel {

// The text between Prefix and Suffix, blanks of every kind around it left out.
QString SpinBoxNumberText(const QString& Prefix, const QString& Suffix, const QString& Text);

template <typename TBox> class TTypedSpinBox : public TBox {
public:
    explicit TTypedSpinBox(QWidget* Parent) : TBox(Parent) {
        // A typed number goes to the program when it is entered, not with every key: its first digits are
        // never taken half-way, and a text refused when entered leaves the value it had before.
        this->setKeyboardTracking(false);
        QObject::connect(this->lineEdit(), &QLineEdit::textEdited, this, [this] { typed_ = true; });
        // A value taken by any way (a step by the keys, the wheel or the arrows, another control that
        // sets it): words the box said about a number typed before go where they named another value. A
        // value set under a signal blocker is told by whoever set it.
        QObject::connect(this, &TBox::valueChanged, this, [this] { FieldShowsAnew(this); });
    }

    void stepBy(int Steps) override {
        // A step goes from the number typed: the value it gives is not the one typed.
        std::optional<TEntered> words = entered();
        if (words) {
            words->Taken.reset();
        }
        TBox::stepBy(Steps);
        say(words);
    }

protected:
    // The field the box is: its kind, range and decimals.
    virtual TNumberField Field() const = 0;

    // The box's text read as a typed number of its field.
    TTypedNumber Read(const QString& Text) const {
        return ReadTypedNumber(SpinBoxNumberText(this->prefix(), this->suffix(), Text).toStdString(), Field(),
                               FormatSettingsOf(this->locale()));
    }

    void keyPressEvent(QKeyEvent* Event) override {
        if (Event->key() == Qt::Key_Escape && typed_) {
            // The text typed goes unread: the box shows its value again, and the key goes on (it closes a
            // dialog, ends what the window has under way).
            typed_ = false;
            this->setValue(this->value());
        }
        const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
        const std::optional<TEntered> words = enter ? entered() : std::nullopt;
        // A key that stands in no number is not typed, and the box says so.
        if (const std::string refusal = TypedKeyRefusal(*Event); !refusal.empty()) {
            SayAboutField(this, refusal);
            Event->accept();
            return;
        }
        TBox::keyPressEvent(Event);
        say(words);
    }
    void focusOutEvent(QFocusEvent* Event) override {
        const std::optional<TEntered> words = entered();
        TBox::focusOutEvent(Event);
        say(words);
    }

private:
    // A text entered: why the box refuses, limits or rounds it (empty when it takes it as typed), and the
    // value the box takes from it (none: refused).
    struct TEntered {
        std::string Typed;
        std::string Words;
        std::optional<double> Taken;
        QString Before; // the value shown before, in the box's notation
    };
    // The text typed since it was last entered is entered now, read before the box takes it; nothing
    // when no text was typed.
    std::optional<TEntered> entered() {
        if (!typed_) {
            return std::nullopt;
        }
        typed_ = false;
        const QString typed = SpinBoxNumberText(this->prefix(), this->suffix(), this->text());
        const TTypedNumber read = Read(this->text());
        TEntered e{typed.toStdString(), read.Reason, std::nullopt, this->textFromValue(this->value())};
        if (read.Taking != TNumberTaking::Refused) {
            e.Taken = read.Value;
        }
        return e;
    }
    // Said once the box has taken the value: what that value changes (a recoloured map clears the
    // status line) never hides the words. Where what the box took was changed by what it sets (a limit
    // another value gives), the box shows the value held and the words name it.
    void say(const std::optional<TEntered>& Entered) {
        if (!Entered) {
            return;
        }
        std::string words = Entered->Words;
        if (Entered->Taken) {
            const QString held = this->textFromValue(this->value());
            if (held != this->textFromValue(static_cast<decltype(this->value())>(*Entered->Taken))) {
                words = HeldReason(Entered->Typed, held.toStdString(), held == Entered->Before);
            }
        }
        SayAboutField(this, words);
    }

    bool typed_ = false;
};

} // namespace vendrel
