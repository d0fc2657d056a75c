#pragma once
// Where every command a user gives passes before it runs: a menu item, a button, a shortcut or a
// letter key. The gate is the one place that knows the gesture under way (objects/gesture.h); it applies
// the command's rule (TUIAction::DuringGesture), so no command's handler asks after the gesture itself.

#include "editor/base/ui_values.h"

#include <string>

namespace vendrel {

class ICommandGate {
public:
    virtual ~ICommandGate() = default;
    // Whether a command with this rule runs now: a gesture it ends is ended first; one it waits for is
    // told in the status line, beginning with NotDone ("Not saved"), and nothing runs.
    virtual bool Admit(TDuringGesture Rule, const std::string& NotDone) = 0;
    bool Admit(const TUIAction& Action) { return Admit(Action.DuringGesture, Action.NotDone); }
};

// A user's click on a command: through the gate when there is one.
inline void ClickThrough(ICommandGate* Gate, TUIAction& Action) {
    if (!Action.Enabled() || (Gate != nullptr && !Gate->Admit(Action))) {
        return;
    }
    Action.Click();
}

} // namespace vendrel
