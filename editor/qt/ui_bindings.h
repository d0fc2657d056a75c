#pragma once
// Widgets that mirror the editor's values (editor/base/ui_values.h) and forward the user's changes.
//
// A widget is refreshed from its value under a QSignalBlocker, so only a user's action reaches the
// editor: a click or a shortcut runs the command, a moved scroll bar or spin box sets the value (which
// runs its change event). Bindings hold the widget weakly: a widget freed before the editor is simply
// no longer refreshed.

#include "editor/base/command_gate.h"
#include "editor/base/ui_values.h"

#include <QObject>

#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

class QAction;
class QObject;
class QAbstractButton;
class QAbstractSlider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace vendrel {

class TDecimalSpinBox;

// The hooks a widget set on the editor's values, emptied when the holder goes: a widget whose hooks
// capture raw pointers holds one as its last member, so nothing reaches it while its parts go.
class THookRelease {
public:
    THookRelease() = default;
    THookRelease(const THookRelease&) = delete;
    THookRelease& operator=(const THookRelease&) = delete;
    ~THookRelease() {
        for (const std::function<void()>& release : releases_) {
            release();
        }
    }
    template <typename TSignature> void Add(std::function<TSignature>& Hook) {
        releases_.push_back([&Hook] { Hook = nullptr; });
    }

private:
    std::vector<std::function<void()>> releases_;
};

// The command a menu item, shortcut or button runs through the gate: a child of its QAction or button,
// which the window's input boundary asks what a click on it does while copies are being placed.
class TGatedCommand : public QObject {
    Q_OBJECT
public:
    TGatedCommand(QObject* Control, TUIAction& Command, ICommandGate& CommandGate);

    TUIAction& Action;
    ICommandGate& Gate;
};

// The gated command of a QAction or a button (a tool button's default action's), or null.
TGatedCommand* GatedCommandOf(const QObject* Control);

// One QAction per command of the editor, shared by every menu item and button that shows it (a
// command's state is mirrored by one widget only). Every trigger passes the gate (not owned; null: none).
class TActionTable {
public:
    explicit TActionTable(QObject* Parent, ICommandGate* Gate = nullptr) : parent_(Parent), gate_(Gate) {}
    // The command's QAction, made on first use; Name, when given, becomes its object name.
    QAction* Of(TUIAction& Action, const char* Name = nullptr);
    ICommandGate* Gate() const { return gate_; }

private:
    QObject* parent_;
    ICommandGate* gate_;
    std::map<const TUIAction*, QAction*> actions_;
};

// The menu item, shortcut and stay-pressed button of a command: text, shortcut, hint, check mark,
// enabled and visible state mirror the action; a trigger runs TUIAction::Click through the gate (the
// gesture under way decides first; null: no gate).
QAction* MakeAction(QObject* Parent, TUIAction& Action, ICommandGate* Gate = nullptr);
void BindAction(QAction* Widget, TUIAction& Action, ICommandGate* Gate = nullptr);
// A check box or stay-pressed button: check state, enabled and visible state and hint mirror the
// action; a click runs TUIAction::Click through the gate.
void BindAction(QAbstractButton* Widget, TUIAction& Action, ICommandGate* Gate = nullptr);
// A combo box: its list, choice, hint, enabled and visible state mirror the choice; the user's choice
// (activated) runs TUIChoice::UserSelect.
void BindChoice(QComboBox* Widget, TUIChoice& Choice);

// Slider or scroll bar: integer positions of UnitsPerValue per unit of the value.
void BindRange(QAbstractSlider* Widget, TUIRange& Range, double UnitsPerValue);
// A number box: the number the user enters (never one half-typed) sets the value.
void BindRange(TDecimalSpinBox* Widget, TUIRange& Range, int Decimals);

void BindText(QLabel* Widget, TUIText& Text);
void BindText(QPlainTextEdit* Widget, TUIText& Text);
// An editable field: the user's finished edit becomes the text and OnEdited runs.
void BindText(QLineEdit* Widget, TUIText& Text, std::function<void()> OnEdited);
// Widgets shown exactly while the text is visible.
void BindVisible(QWidget* Widget, TUIText& Text);
void BindVisible(std::initializer_list<QWidget*> Widgets, TUIText& Text);

} // namespace vendrel
