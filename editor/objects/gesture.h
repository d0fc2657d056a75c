#pragma once
// The gesture under way, known in one place: a paste whose copies follow the pointer until a click
// drops them, an Alt-drag whose copies follow it until the button's release, an insertion by mouse
// waiting for its clicks. The copies of a paste or an Alt-drag are drawn under the pointer but stay at
// their sources' places in the model until they are dropped.
//
// Every command the user gives passes here before it runs (ICommandGate) and is treated by its rule
// (TUIAction::DuringGesture): ended first as Esc ends it, waited for with the reason in the status line,
// or run beside it. An input has one answer: the reason said for an earlier one that waited is taken
// back as soon as an input goes on (WentOn), so that nothing that acts stands under words of waiting.
// When the copies are dropped or taken back, the status line sums up the selection again in place of the
// reason.
// Every press in the view passes here first (TakePress): while copies are being placed, no press reaches
// what lies under the pointer.
// Esc ends the gesture here; the clearing of the project and the backups of the session's end and the
// crash handler take its copies back here first, so that nothing holds copies at their sources' places.

#include "editor/base/command_gate.h"
#include "editor/base/events.h"

#include "platform/core/input.h"

#include <cstdint>
#include <string>

namespace vendrel {

class TAddObjects;
class TDuplication;
class TPanelSwitching;
struct TEditorState;

struct TGestureDeps {
    TEditorEvents& Events;           // follows GestureEnded
    const TEditorState& State;       // a paste under way
    TDuplication& Duplication;       // the paste and the Alt-drag
    TAddObjects& Insertion;          // the pending insertion
    TPanelSwitching& PanelSwitching; // the status line
};

enum class TGestureKind : uint8_t { None, Insertion, Paste, AltDrag };

class TGesture : public ICommandGate {
public:
    explicit TGesture(const TGestureDeps& Deps);

    // The gesture under way: copies being placed come first (an insertion cannot be pending beside them).
    TGestureKind UnderWay() const;

    using ICommandGate::Admit;
    bool Admit(TDuringGesture Rule, const std::string& NotDone) override;
    // A user's click on the command, through the gate.
    void Click(TUIAction& Action) { ClickThrough(this, Action); }
    // Whether copies are being placed (a paste or an Alt-drag): then every input the program's windows
    // get passes the window's one boundary (editor/qt/gesture_boundary.h).
    bool PlacingCopies() const;
    // An input went on beside the gesture (a command whose rule lets it run, a key that turns the camera,
    // a control that only shows): the reason said for an input that waited before no longer stands in
    // the status line, which shows again what it showed before, nor over another window
    // (GestureWordsWithdrawn).
    void WentOn();
    // The words of a control that waits for the copies: NotDone, then what ends the wait ("Not changed:
    // click drops the pasted objects, Esc takes them back."); empty while no copies are being placed.
    std::string WaitReason(const std::string& NotDone) const;
    // The same for a control of another window than the main one, where Esc closes that window: the
    // words name where the copies are dropped or taken back ("Not changed: a click in the view drops the
    // pasted objects, Esc in the main window takes them back.").
    std::string WaitReasonInOtherWindow(const std::string& NotDone) const;

    // A press in the view, before anything under the pointer sees it. During a paste it drops the copies
    // where they are drawn, whatever lies under the pointer (a point, an object, empty space); during an
    // Alt-drag the press of another button does nothing, and a left press (its release was lost) drops
    // the copies as the release does. True when the press was taken so: it, the moves while its button
    // is held and its release go no further. A pending insertion takes its presses itself.
    bool TakePress(TMouseButton Button);

    // Esc: a pending insertion ends and a paste's copies are taken back; true when one of them was under
    // way. An Alt-drag goes on: its release ends it.
    bool EndAsEsc();
    // Everything a gesture holds is given up: as Esc, and an Alt-drag's copies taken back too (its
    // release then does nothing).
    void TakeBack();

    // The status line's end of a command that waits for the copies of a paste or an Alt-drag.
    static constexpr const char* kPasteWaits = ": click drops the pasted objects, Esc takes them back.";
    static constexpr const char* kAltDragWaits = ": release the mouse button to drop the copies first.";
    static constexpr const char* kPasteWaitsInOtherWindow =
        ": a click in the view drops the pasted objects, Esc in the main window takes them back.";

private:
    void say(const std::string& Text);

    TGestureDeps d_;
    // What the status line was given last by a command that waited, and what it showed before.
    std::string waited_;
    std::string shownBefore_;
    TSubscription ended_;
};

} // namespace vendrel
