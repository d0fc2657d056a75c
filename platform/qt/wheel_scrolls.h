#pragma once
// Panels full of fields scroll under the mouse wheel: a spin box or a drop-down list under the pointer
// changes its value only while it has the keyboard focus; otherwise the wheel scrolls the panel that
// holds it, as it does over the panel's labels.

class QWidget;

namespace vendrel {

// Applies the rule to every spin box and drop-down list inside Container, also to those added later.
void WheelScrollsOver(QWidget* Container);

} // namespace vendrel
