/*
 * Binds Qt widgets to the editor's actions, choices, ranges and texts. Most bindings work alike: a
 * mirror function copies the editor's state into the widget, is stored as the value's OnMirror
 * hook and runs once at binding, and a signal connection carries the user's input back. A value
 * has one such hook, so binding it a second time cuts off the first widget's refreshes. Commands
 * go through ClickThrough with their gate, and a TGatedCommand child left on the widget lets
 * others find that command again. Hooks and connections refer to the values by reference, so these
 * must outlive the widgets.
 */
#include "editor/qt/ui_bindings.h"

#include "platform/qt/decimal_spin_box.h"
#include "platform/qt/field_commit.h"
#include "platform/qt/field_notes.h"
#include "platform/qt/typed_field.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>
#include <vector>

namespace vendrel {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// Being a child of the control, it is deleted with it; the object name is what GatedCommandOf
// searches for.
TGatedCommand::TGatedCommand(QObject* Control, TUIAction& Command, ICommandGate& CommandGate)
    : QObject(Control), Action(Command), Gate(CommandGate) {
    setObjectName(QStringLiteral("GatedCommand"));
}

TGatedCommand* GatedCommandOf(const QObject* Control) {
    if (Control == nullptr) {
        return nullptr;
    }
    // A tool button showing a QAction carries no command of its own, so the search moves on to
    // that action. A control bound without a gate has no such child and gives null.
    if (const auto* button = qobject_cast<const QToolButton*>(Control);
        button != nullptr && button->defaultAction() != nullptr) {
        return GatedCommandOf(button->defaultAction());
    }
    return Control->findChild<TGatedCommand*>(QStringLiteral("GatedCommand"), Qt::FindDirectChildrenOnly);
}

void BindAction(QAction* Widget, TUIAction& Action, ICommandGate* Gate) {
    QPointer<QAction> w(Widget);
    const auto mirror = [w, &Action] {
        if (!w) {
            return;
        }
        // This mutes the action's signals only. Buttons and menus showing the action still learn
        // of the change, because Qt tells them by a QActionEvent.
        const QSignalBlocker block(w);
        w->setText(qs(Action.Caption()));
        // Checkable comes before checked, as Qt ignores a check mark on an action that isn't
        // checkable.
        w->setCheckable(Action.Checkable);
        w->setChecked(Action.Checked());
        w->setEnabled(Action.Enabled());
        w->setVisible(Action.Visible());
        w->setToolTip(qs(Action.Hint.empty() ? Action.Caption() : Action.Hint));
    };
    // The shortcut is set once, outside the mirror, so a later change of ShortCut doesn't reach
    // the widget.
    Widget->setShortcut(QKeySequence(qs(Action.ShortCut)));
    Widget->setShortcutContext(Qt::WindowShortcut);
    Action.OnMirror = mirror;
    mirror();
    if (Gate != nullptr) {
        new TGatedCommand(Widget, Action, *Gate);
    }
    QObject::connect(Widget, &QAction::triggered, Widget, [&Action, mirror, Gate] {
        ClickThrough(Gate, Action);
        // A checkable item toggles itself on a click; the action decides its mark.
        mirror();
    });
}

QAction* TActionTable::Of(TUIAction& Action, const char* Name) {
    // The key is the command's address, so a command must not move while the table is in use. A
    // second call finds the same QAction and doesn't bind again; a name given then replaces the
    // earlier one.
    auto it = actions_.find(&Action);
    if (it == actions_.end()) {
        it = actions_.emplace(&Action, MakeAction(parent_, Action, gate_)).first;
    }
    if (Name != nullptr) {
        it->second->setObjectName(QString::fromLatin1(Name));
    }
    return it->second;
}

QAction* MakeAction(QObject* Parent, TUIAction& Action, ICommandGate* Gate) {
    auto* a = new QAction(Parent);
    BindAction(a, Action, Gate);
    return a;
}

void BindAction(QAbstractButton* Widget, TUIAction& Action, ICommandGate* Gate) {
    QPointer<QAbstractButton> w(Widget);
    // Unlike a QAction, a button keeps its own text, and an empty hint isn't replaced by the
    // caption.
    const auto mirror = [w, &Action] {
        if (!w) {
            return;
        }
        const QSignalBlocker block(w);
        w->setCheckable(Action.Checkable);
        w->setChecked(Action.Checked());
        w->setEnabled(Action.Enabled());
        w->setVisible(Action.Visible());
        w->setToolTip(qs(Action.Hint));
    };
    Action.OnMirror = mirror;
    mirror();
    if (Gate != nullptr) {
        new TGatedCommand(Widget, Action, *Gate);
    }
    QObject::connect(Widget, &QAbstractButton::clicked, Widget, [&Action, mirror, Gate] {
        ClickThrough(Gate, Action);
        mirror();
    });
}

void BindChoice(QComboBox* Widget, TUIChoice& Choice) {
    QPointer<QComboBox> w(Widget);
    Choice.OnMirror = [w, &Choice] {
        if (!w) {
            return;
        }
        const QSignalBlocker block(w);
        QStringList items;
        for (const std::string& item : Choice.Items()) {
            items << qs(item);
        }
        // The list is rebuilt only when its length or a text differs: A, B against A, C does, a
        // mere change of choice doesn't. Rebuilding loses the current index, so that is set
        // afterwards in either case.
        bool same = w->count() == items.size();
        for (int i = 0; same && i < items.size(); ++i) {
            same = w->itemText(i) == items[i];
        }
        if (!same) {
            w->clear();
            w->addItems(items);
        }
        w->setCurrentIndex(Choice.ItemIndex());
        w->setToolTip(qs(Choice.Hint));
        w->setEnabled(Choice.Enabled());
        w->setVisible(Choice.Visible());
    };
    Choice.OnMirror();
    QObject::connect(Widget, &QComboBox::activated, Widget,
                     [&Choice](int index) { Choice.UserSelect(index); });
}

void BindRange(QAbstractSlider* Widget, TUIRange& Range, double UnitsPerValue) {
    QPointer<QAbstractSlider> w(Widget);
    // With 10 units per value, 2.34 is shown at position 23, and a move to 23 gives back 2.3. The
    // mirror runs with signals blocked, so this rounding doesn't alter the stored value.
    // UnitsPerValue must not be 0, since a move divides by it.
    const auto toInt = [UnitsPerValue](double v) { return static_cast<int>(std::lround(v * UnitsPerValue)); };
    Range.OnMirror = [w, &Range, toInt] {
        if (!w) {
            return;
        }
        const QSignalBlocker block(w);
        // The range goes first: with an old maximum of 100, a new position of 300 would be cut to
        // 100.
        w->setRange(toInt(Range.Min()), toInt(Range.Max()));
        // A page smaller than half a unit would round to 0, and paging would then move nothing.
        w->setPageStep(std::max(1, toInt(Range.PageSize())));
        w->setValue(toInt(Range.Value()));
        w->setEnabled(Range.Enabled());
    };
    Range.OnMirror();
    // Only the user's moves reach the value: the widget's own refreshes are blocked.
    QObject::connect(Widget, &QAbstractSlider::valueChanged, Widget,
                     [&Range, UnitsPerValue](int v) { Range.SetValue(v / UnitsPerValue); });
}

void BindRange(TDecimalSpinBox* Widget, TUIRange& Range, int Decimals) {
    QPointer<TDecimalSpinBox> w(Widget);
    // Decimals are set before the first mirror, because QDoubleSpinBox rounds its range and value
    // to them.
    Widget->setDecimals(Decimals);
    Range.OnMirror = [w, &Range] {
        if (!w) {
            return;
        }
        {
            // The inner braces end the blocking before FieldShowsAnew is called.
            const QSignalBlocker block(w);
            w->setRange(Range.Min(), Range.Max());
            w->setSingleStep(Range.Step());
            w->setValue(Range.Value());
            w->setEnabled(Range.Enabled());
        }
        // Another control, a key or the view set the value: words the box said about an earlier one go.
        FieldShowsAnew(w);
    };
    Range.OnMirror();
    QObject::connect(Widget, &QDoubleSpinBox::valueChanged, Widget,
                     [&Range](double v) { Range.SetValue(v); });
}

void BindText(QLabel* Widget, TUIText& Text) {
    QPointer<QLabel> w(Widget);
    Text.OnMirror = [w, &Text] {
        if (w) {
            w->setText(qs(Text.Text()));
            w->setVisible(Text.Visible());
        }
    };
    Text.OnMirror();
}

void BindText(QPlainTextEdit* Widget, TUIText& Text) {
    QPointer<QPlainTextEdit> w(Widget);
    Text.OnMirror = [w, &Text] {
        if (w) {
            w->setPlainText(qs(Text.Text()));
        }
    };
    Text.OnMirror();
}

void BindText(QLineEdit* Widget, TUIText& Text, std::function<void()> OnEdited) {
    QPointer<QLineEdit> w(Widget);
    Text.OnMirror = [w, &Text] {
        if (w) {
            {
                const QSignalBlocker block(w);
                w->setText(qs(Text.Text()));
            }
            FieldShowsAnew(w);
        }
    };
    Text.OnMirror();
    Text.OnNote = [w](const std::string& Words) {
        if (w) {
            SayAboutField(w, Words);
        }
    };
    // The text is read when the function is called, so it is the editor's current one, not the one
    // at binding.
    GiveBackOnEscape(Widget, [&Text] { return qs(Text.Text()); });
    QObject::connect(Widget, &QLineEdit::editingFinished, Widget, [w, &Text, OnEdited] {
        const TFieldCommit commit;
        // editingFinished also comes when the focus leaves an untouched field. Comparing the texts
        // keeps that from setting the value and running OnEdited.
        if (!commit.Runs() || !w || w->text().toStdString() == Text.Text()) {
            return;
        }
        // A text entered anew: what the window said about an earlier one no longer holds (the reading
        // that follows says again what still holds).
        SayAboutField(w, {});
        Text.SetText(w->text().toStdString());
        if (OnEdited) {
            OnEdited();
        }
    });
}

void BindVisible(QWidget* Widget, TUIText& Text) {
    // The braces select the list overload; without them the function would call itself.
    BindVisible({Widget}, Text);
}

void BindVisible(std::initializer_list<QWidget*> Widgets, TUIText& Text) {
    // The pointers are copied because the list's own array ends with the call, while the hook
    // stays. Each is weak by itself, so the others still follow when one widget is deleted.
    std::vector<QPointer<QWidget>> ws(Widgets.begin(), Widgets.end());
    Text.OnMirror = [ws, &Text] {
        for (const QPointer<QWidget>& w : ws) {
            if (w) {
                w->setVisible(Text.Visible());
            }
        }
    };
    Text.OnMirror();
}

} // namespace vendrel
