#pragma once
// The main window's keyboard commands on the scene, and the two step selectors of the tool bar. The
// window's key events, and those of the windows that forward their keys to it, arrive here once; keys
// that are shortcuts of the window's commands are handled by those commands and never reach this
// handler.
//
// Letters typed into a text field are text: while a text field has the focus, the letter commands do
// nothing, Delete edits the text instead of deleting objects and the arrows move its cursor; Esc acts
// wherever the focus is.
//
// Every plain letter key is a row of one table (PlainKeyTable, editor/key_table.h) with the command it runs.
// A letter runs its command as the command's menu item does: a checkable item flips its mark, a disabled
// command does nothing, and during a gesture the command's rule decides (objects/gesture.h). Delete is
// the "Delete" command; the arrow keys that move the selection wait for copies being placed as any
// command that moves objects does. Some of these letters are also the shortcuts their menu items show ("I",
// "C"): the menu's shortcut runs the command first, and the row is the same key for the windows and callers
// that reach this handler.

#include <cstdint>
#include <functional>
#include <vector>

#include "editor/base/ui_values.h"
#include "editor/objects/moving.h"
#include "platform/core/input.h"

namespace vendrel {

class TAcousticProject;
class TGesture;
class TEditorScene;
class TRemoval;
class TRenderControl;
class TSelection;
class TUIAction;
class TViewCursor;
class TViewsCameras;
struct TEditorLinks;

struct TKeyCommandsDeps {
    TAcousticProject& Project;
    const TEditorLinks& Links; // the settings file the steps are written to
    TSelection& Selection;
    TMoving& Moving; // the arrow keys and the steps
    TRemoval& Removal;
    TGesture& Gesture;      // every key's command passes it; Esc ends the gesture
    TRenderControl& Render; // Esc aborts a calculation
    TViewsCameras& Views;
    TViewCursor& Cursor; // and the viewport's focus
    TEditorScene& Scene;
};

// A plain letter key (upper case; the lower case letter is the same key) and its command.
struct TKeyRow {
    char16_t Key;
    TUIAction* Action;
};

class TKeyCommands {
public:
    // Letters: the plain letter keys with their commands.
    TKeyCommands(const TKeyCommandsDeps& Deps, std::vector<TKeyRow> Letters);

    // Key: the virtual-key code (Delete 46, Escape 27, Shift 16, Ctrl 17, arrows 37 left to 40 down);
    // KeyChar: the typed character (0 for none). Returns true when the key was used; a letter of a
    // disabled command is not. The arrow keys move the selection in a 2D view, else turn (3D view) or pan
    // the camera.
    bool MainFormKeyDown(uint16_t Key, char16_t KeyChar, TShiftState Shift, bool TextFieldHasFocus);
    // Whether the typed character is one of the plain letter keys (either case).
    bool IsLetterKey(char16_t KeyChar) const;
    // A key released: after Shift or Ctrl the view's cursor is the default again.
    void FormKeyUp(uint16_t Key);
    // The 3D camera turns 5 degrees about its pivots, or a 2D view's camera pans by 5.
    void MoveCameraWithArrowKey(TArrowKey Key);

    // The step selectors "Pos" (item 0..3: 1 cm, 10 cm, 1 m, 10 m, or the same numbers in feet) and
    // "Rot" (item 0..4: 0.1, 1, 10, 30, 45 degrees); a choice sets the step, marks the project
    // modified and is written to the settings ("GlobalMoveInc", "GlobalRotInc").
    TUIRange GlobalPosStepsCB{0, 3, 2, 1};
    TUIRange GlobalRotStepsCB{0, 4, 2, 1};
    void GlobalPosStepsCBChange();
    void GlobalRotStepsCBChange();

private:
    bool keyDown(uint16_t Key, char16_t KeyChar);
    // The command of a plain letter key, run when it is enabled.
    bool plainKey(char16_t KeyChar);
    // The row of a typed character, or null.
    const TKeyRow* rowOf(char16_t KeyChar) const;

    TKeyCommandsDeps d_;
    std::vector<TKeyRow> letters_;
};

} // namespace vendrel
