#include "platform/qt/input_rules.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSplitterHandle>
#include <QTabBar>
#include <QVariant>
#include <QWidget>

#include <optional>

namespace vendrel {

namespace {

constexpr const char* kRuleProperty = "vendrelInputRule";

std::optional<TInputRule> ownRule(const QWidget* W) {
    const QVariant rule = W->property(kRuleProperty);
    if (!rule.isValid()) {
        return std::nullopt;
    }
    return static_cast<TInputRule>(rule.toInt());
}

// Whether Part is one of the widgets Qt makes inside Whole to build it: the field of a spin box, the field
// and the list of a drop-down, the scroll arrows of a tab strip, the viewport and the scroll bars' holders
// of a scroll area. What a program lays into a scroll area's viewport is not such a part.
bool isPartOf(const QWidget* Part, const QWidget* Whole) {
    if (qobject_cast<const QAbstractSpinBox*>(Whole) != nullptr ||
        qobject_cast<const QComboBox*>(Whole) != nullptr || qobject_cast<const QTabBar*>(Whole) != nullptr) {
        return true;
    }
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(Whole)) {
        return Part == area->viewport() || Part->objectName().startsWith(QLatin1String("qt_scrollarea"));
    }
    return false;
}

} // namespace

void SetInputRule(QWidget* Control, TInputRule Rule) {
    Control->setProperty(kRuleProperty, static_cast<int>(Rule));
}

TInputRule InputRuleOf(const QWidget* Widget) {
    const QWidget* w = Widget;
    while (w != nullptr) {
        // Qt's own controls that move only what is shown.
        if (qobject_cast<const QScrollBar*>(w) != nullptr ||
            qobject_cast<const QSplitterHandle*>(w) != nullptr ||
            qobject_cast<const QSizeGrip*>(w) != nullptr) {
            return TInputRule::OnlyShows;
        }
        if (const std::optional<TInputRule> rule = ownRule(w)) {
            if (*rule == TInputRule::OnlyShowsItself) {
                return w == Widget ? TInputRule::OnlyShows : TInputRule::Acts;
            }
            return *rule;
        }
        const QWidget* parent = w->parentWidget();
        if (parent == nullptr) {
            return TInputRule::Acts;
        }
        // A pop-up (a drop-down's list) belongs to the control that opened it; any other window and any
        // widget laid into another by the program has no rule but its own.
        const bool part = w->isWindow() ? w->windowType() == Qt::Popup : isPartOf(w, parent);
        if (!part) {
            return TInputRule::Acts;
        }
        w = parent;
    }
    return TInputRule::Acts;
}

} // namespace vendrel
