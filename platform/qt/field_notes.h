#pragma once
// Where the words a field says about a typed number (why it was refused or limited) reach the user, the
// same for every field: the window that keeps the notes (the main window, through its status line)
// says them, and a note laid over the field's own window shows them there when that is another window
// than the keeper's. A field with no keeper above it (a window made alone) shows the note over its
// window.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

class QLabel;
class QWidget;

namespace vendrel {

// Lays a note over Holder's window under Holder (above it where there is no room below), as wide as its
// words and the window allow, and shows it; the window's note of the same Name is reused. The note
// goes when its window or Holder is hidden, Holder freed, or the user goes on to another control.
QLabel* LayNoteOver(QWidget* Holder, const QString& Text, const char* Name);

class TFieldNotes : public QObject {
    Q_OBJECT
public:
    using TSay = std::function<void(const std::string& Words)>;
    using TShown = std::function<std::string()>;
    // Keeps the notes of the fields within Keeper (and within the windows it owns); Say tells them and
    // Shown gives what Say's place shows now.
    TFieldNotes(QWidget* Keeper, TSay Say, TShown Shown = {});

    void Tell(QWidget* Field, const std::string& Words) const;
    // A text taken as typed: the last note goes where it still stands.
    void Withdraw() const;
    // Field shows Shown now: the words it said go where they named another value than it shows.
    void Shows(const QWidget* Field, const QString& Shown) const;
    // The words last told and not withdrawn since (empty when none stand).
    const std::string& Standing() const { return said_; }

protected:
    // The window of a field that spoke closed (a dialog cancelled, or left with its number taken): words
    // that refused a text no longer speak of anything on the screen and go; words that name a value
    // taken (a limit, a value the object holds otherwise) stay.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* keeper_;
    TSay say_;
    TShown shown_;
    mutable std::string said_;
    mutable QPointer<QWidget> away_;
    // The field that said the words standing, and what it showed as it said them.
    mutable QPointer<const QWidget> speaker_;
    mutable QString spoken_;
};

// The name of the note laid over a window that is not the keeper's.
inline constexpr const char* kFieldNoteName = "FieldNote";

// A field says Words about the number typed into it; with no words (a number taken as typed) the note
// its window showed about an earlier one goes.
void SayAboutField(QWidget* Field, const std::string& Words);

// Field shows a value that no text typed into it gave (a step by its keys, the wheel or its arrows, a fill
// after another control or a move of its object changed it): words it said about a number typed before
// go, from the keeper's place and from over its window, where they named another value than it shows
// now. A field speaks once it shows the value its words name: what it shows then is what they name.
void FieldShowsAnew(QWidget* Field);

// Field is among the last few fields that said words (FieldShowsAnew would look at it).
bool FieldSpoke(const QWidget* Field);

} // namespace vendrel
