/*
 * Ties small Qt controls to the editor's values and actions in both directions. A change in the
 * editor arrives through the OnMirror hook, which refreshes the widget with its signals blocked; a
 * change by the user arrives through a Qt signal that calls the value's setter or runs the action.
 * The hooks hold the widget weakly but the value by reference, so the value must outlive the
 * widget. The model menu has no hook: it is filled from a list and only reports choices.
 */
#include "editor/qt/tool_controls.h"

#include "editor/objects/adding.h"
#include "editor/qt/ui_bindings.h"
#include "files/library_scan.h"
#include "platform/qt/decimal_spin_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace vendrel {

namespace {

QRadioButton* modeButton(QWidget* parent, TUIAction& action, const char* name) {
    auto* b = new QRadioButton(QString::fromStdString(action.Caption()), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromStdString(action.Hint));
    // Radio buttons under one parent exclude each other by default, and Qt then refuses to uncheck
    // the marked one. The actions decide both marks, so that is turned off.
    b->setAutoExclusive(false);
    QPointer<QRadioButton> w(b);
    action.OnMirror = [w, &action] {
        if (w) {
            const QSignalBlocker block(w);
            w->setChecked(action.Checked());
        }
    };
    action.OnMirror();
    QObject::connect(b, &QRadioButton::clicked, b, [&action] {
        action.Execute();
        // The click has already flipped the button's own mark; this sets it back to what the
        // action holds.
        action.OnMirror();
    });
    return b;
}

} // namespace

void AddInsertRotationOffsets(TAddObjects& Insertion, QFormLayout* Form, QWidget* Parent) {
    TAddObjects& add = Insertion;
    const auto spin = [&](TUIRange& range, const char* name, const char* hint) {
        auto* s = new TDecimalSpinBox(Parent);
        s->setObjectName(QString::fromLatin1(name));
        s->setToolTip(QString::fromLatin1(hint));
        BindRange(s, range, 0);
        return s;
    };
    Form->addRow(QStringLiteral("Rot Z"), spin(add.RotZNB, "RotZNB", "Cabinet Rotation. Z axis"));
    Form->addRow(QStringLiteral("Rot Y"), spin(add.RotYNB, "RotYNB", "Cabinet Rotation. Y axis"));
    Form->addRow(modeButton(Parent, add.AbsOffRB, "AbsOffRB"));
    Form->addRow(modeButton(Parent, add.AcumOffRB, "AcumOffRB"));
}

void BindStepSelector(QComboBox* Widget, TUIRange& Index) {
    Widget->setFocusPolicy(Qt::NoFocus);
    QPointer<QComboBox> w(Widget);
    Index.OnMirror = [w, &Index] {
        if (w) {
            const QSignalBlocker block(w);
            w->setCurrentIndex(static_cast<int>(Index.Value()));
        }
    };
    Index.OnMirror();
    QObject::connect(Widget, &QComboBox::activated, Widget, [&Index](int i) { Index.SetValue(i); });
}

void FillModelMenu(QMenu* Menu, const std::vector<TModelMenuItem>& Items,
                   const std::function<void(int)>& OnModel) {
    for (const TModelMenuItem& item : Items) {
        const QString caption = QString::fromStdString(item.Caption);
        // An item with children becomes a submenu, whatever its tag. One with neither children nor
        // a tag of 0 or more is left out.
        if (!item.Items.empty()) {
            FillModelMenu(Menu->addMenu(caption), item.Items, OnModel);
        } else if (item.Tag >= 0) {
            QAction* a = Menu->addAction(caption);
            a->setObjectName(QString::fromStdString(item.Name));
            const int tag = item.Tag;
            // OnModel is captured by copy, since the caller's function may be gone when the item
            // is chosen.
            QObject::connect(a, &QAction::triggered, Menu, [OnModel, tag] { OnModel(tag); });
        }
    }
}

void BindPages(QTabWidget* Widget, TUIRange& Page) {
    QPointer<QTabWidget> w(Widget);
    // The hook is only set here, not run, so the control keeps its page until the value next
    // mirrors.
    Page.OnMirror = [w, &Page] {
        if (w) {
            const QSignalBlocker block(w);
            w->setCurrentIndex(static_cast<int>(Page.Value()));
        }
    };
    QObject::connect(Widget, &QTabWidget::currentChanged, Widget, [&Page](int i) { Page.SetValue(i); });
}

} // namespace vendrel
