#pragma once
// What the program's spin boxes share in reading a typed number: the one reading of typed numbers
// (platform/core/typed_number.h) on the text between the box's prefix and suffix, and the words said
// when the text typed is entered (Enter, the box left, a step) and refused or limited.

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
    }

    void stepBy(int Steps) override {
        const std::optional<std::string> words = entered();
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
        const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
        const std::optional<std::string> words = enter ? entered() : std::nullopt;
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
        const std::optional<std::string> words = entered();
        TBox::focusOutEvent(Event);
        say(words);
    }

private:
    // The text typed since it was last entered is entered now: why the box refuses or limits it (empty
    // when it takes it), read before the box takes the text; nothing when no text was typed.
    std::optional<std::string> entered() {
        if (!typed_) {
            return std::nullopt;
        }
        typed_ = false;
        return Read(this->text()).Reason;
    }
    // Said once the box has taken the value: what that value changes (a recoloured map clears the
    // status line) never hides the words.
    void say(const std::optional<std::string>& Words) {
        if (Words) {
            SayAboutField(this, *Words);
        }
    }

    bool typed_ = false;
};

} // namespace vendrel
