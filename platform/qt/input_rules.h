#pragma once
// What a user's input to a control does while the program holds its input at one boundary (the editor
// places copies that follow the pointer): every press, click, key and wheel that a window of the program
// gets is decided there by the rule of the control it reaches. A control acts unless it says otherwise
// where it is made, so a control added later waits while input is held without anyone listing it.

#include <cstdint>

class QWidget;

namespace vendrel {

enum class TInputRule : uint8_t {
    // The control changes what the program holds (the default): while input is held it waits.
    Acts,
    // The control changes only what is shown (a page tab, a scroll bar, the zoom, the camera, what is
    // drawn): it goes on. The parts Qt makes inside it (a spin box's field, a drop-down's list, a tab
    // strip's arrows) go on with it.
    OnlyShows,
    // The widget alone changes only what is shown (a heading whose click drops its list down): it goes on,
    // while the controls laid inside it keep rules of their own.
    OnlyShowsItself,
    // The control decides itself what an input does while input is held: the view whose own press and
    // keys drop or take back what is held, a window whose keys are commands that each pass a gate.
    DecidesItself,
};

// Says where a control is made what an input to it does while input is held.
void SetInputRule(QWidget* Control, TInputRule Rule);

// The rule of the widget an input reaches: its own, else that of the Qt-made composite it is a part of
// (a spin box's field, a drop-down's list, a tab strip's scroll arrows, a scroll area's viewport). The
// controls Qt makes to move what is shown (scroll bars, a splitter's handles, a window's size grip) only
// show; everything else acts when nothing says otherwise.
TInputRule InputRuleOf(const QWidget* Widget);

} // namespace vendrel
