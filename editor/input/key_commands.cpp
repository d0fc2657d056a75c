#include "editor/input/key_commands.h"

#include "acoustics/project.h"
#include "editor/base/editor_links.h"
#include "editor/objects/gesture.h"
#include "editor/objects/removal.h"
#include "editor/objects/selection.h"
#include "editor/prediction/render_control.h"
#include "editor/views/editor_scene.h"
#include "editor/views/view_cursor.h"
#include "editor/views/views_cameras.h"
#include "platform/core/cursor_service.h"
#include "platform/core/mem_ini_file.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vendrel {

namespace {

constexpr uint16_t kKeyDelete = 46;
constexpr uint16_t kKeyEscape = 27;
constexpr uint16_t kKeyShift = 16;
constexpr uint16_t kKeyCtrl = 17;
constexpr uint16_t kKeyLeft = 37;
constexpr uint16_t kKeyDown = 40;
constexpr std::array<float, 4> kPosSteps{0.01f, 0.1f, 1.0f, 10.0f};
constexpr std::array<float, 5> kRotSteps{0.1f, 1.0f, 10.0f, 30.0f, 45.0f};

} // namespace

TKeyCommands::TKeyCommands(const TKeyCommandsDeps& Deps, std::vector<TKeyRow> Letters)
    : d_(Deps), letters_(std::move(Letters)) {
    GlobalPosStepsCB.OnChange = [this] { GlobalPosStepsCBChange(); };
    GlobalRotStepsCB.OnChange = [this] { GlobalRotStepsCBChange(); };
}

void TKeyCommands::GlobalPosStepsCBChange() {
    d_.Moving.SetPosStep(kPosSteps[static_cast<size_t>(GlobalPosStepsCB.Value())]);
    d_.Project.SetIsProjectModified(true);
    if (d_.Links.SettingsIni != nullptr) {
        d_.Links.SettingsIni->WriteInteger("Options", "GlobalMoveInc",
                                           static_cast<int32_t>(GlobalPosStepsCB.Value()));
    }
}

void TKeyCommands::GlobalRotStepsCBChange() {
    d_.Moving.SetRotStep(kRotSteps[static_cast<size_t>(GlobalRotStepsCB.Value())]);
    d_.Project.SetIsProjectModified(true);
    if (d_.Links.SettingsIni != nullptr) {
        d_.Links.SettingsIni->WriteInteger("Options", "GlobalRotInc",
                                           static_cast<int32_t>(GlobalRotStepsCB.Value()));
    }
}

bool TKeyCommands::MainFormKeyDown(uint16_t Key, char16_t KeyChar, TShiftState Shift,
                                   bool TextFieldHasFocus) {
    // Any key with Alt gives the view the focus: an Alt-drag that follows starts in the view, and the
    // keys that follow reach its commands.
    if (Shift.Alt) {
        d_.Cursor.View->FocusViewport();
    }
    // Keys typed into a text field are its own (letters, Delete, the arrows): only Esc, which a field
    // does not use, still ends what is under way.
    if (TextFieldHasFocus && Key != kKeyEscape) {
        return false;
    }
    const bool used = keyDown(Key, KeyChar);
    // Any key but Ctrl and Shift gives the view its default cursor back; Ctrl shows that a press adds
    // to the selection.
    if (Key == kKeyCtrl) {
        d_.Cursor.Set(crMultiDrag);
    } else if (Key != kKeyShift) {
        d_.Cursor.Set(crDefault);
    }
    return used;
}

bool TKeyCommands::keyDown(uint16_t Key, char16_t KeyChar) {
    if (Key == kKeyDelete) {
        if (d_.Gesture.Admit(d_.Selection.DeleteAction)) {
            d_.Removal.DeleteActionExecute();
        }
        return true;
    }
    if (Key >= kKeyLeft && Key <= kKeyDown) {
        const auto arrow = static_cast<TArrowKey>(Key - kKeyLeft);
        if (d_.Project.ViewType() != TViewType::qzaThreeDView && !d_.Selection.Selected().IsEmpty()) {
            if (d_.Gesture.Admit(TDuringGesture::Waits, "Not moved")) {
                d_.Moving.ArrowKeyMove(arrow);
            }
        } else {
            MoveCameraWithArrowKey(arrow);
            // The camera turns or pans beside copies being placed.
            d_.Gesture.WentOn();
        }
        return true;
    }
    if (Key == kKeyEscape) {
        // A pending insertion by mouse ends, a paste under way ends with its copies taken back, and a
        // running calculation is aborted: each of them, whichever else was under way.
        const bool ended = d_.Gesture.EndAsEsc();
        const bool aborted = d_.Render.AbortRendering();
        // Then the ruler's mode ends.
        const bool ruler = d_.Views.RulerB.Checked();
        if (ruler) {
            d_.Views.DefaultMouseActionExecute();
        }
        return aborted || ended || ruler;
    }
    return plainKey(KeyChar);
}

const TKeyRow* TKeyCommands::rowOf(char16_t KeyChar) const {
    const char16_t key =
        KeyChar >= u'a' && KeyChar <= u'z' ? static_cast<char16_t>(KeyChar - u'a' + u'A') : KeyChar;
    const auto row =
        std::find_if(letters_.begin(), letters_.end(), [key](const TKeyRow& r) { return r.Key == key; });
    return row != letters_.end() ? &*row : nullptr;
}

bool TKeyCommands::IsLetterKey(char16_t KeyChar) const {
    return rowOf(KeyChar) != nullptr;
}

bool TKeyCommands::plainKey(char16_t KeyChar) {
    const TKeyRow* row = rowOf(KeyChar);
    if (row == nullptr || !row->Action->Enabled()) {
        return false;
    }
    d_.Gesture.Click(*row->Action);
    return true;
}

void TKeyCommands::FormKeyUp(uint16_t Key) {
    if (Key == kKeyShift || Key == kKeyCtrl) {
        d_.Cursor.Set(crDefault);
        TSmartCursor::Default();
    }
}

void TKeyCommands::MoveCameraWithArrowKey(TArrowKey Key) {
    TEditorScene& sc = d_.Scene;
    TViewsCameras& v = d_.Views;
    if (d_.Project.ViewType() == TViewType::qzaThreeDView) {
        switch (Key) {
        case TArrowKey::Left:
            sc.Cam3DDummyY->SetRotationAngleY(sc.Cam3DDummyY->RotationAngle().Y - 5);
            break;
        case TArrowKey::Right:
            sc.Cam3DDummyY->SetRotationAngleY(sc.Cam3DDummyY->RotationAngle().Y + 5);
            break;
        case TArrowKey::Up:
            sc.Cam3DDummyX->SetRotationAngleX(sc.Cam3DDummyX->RotationAngle().X + 5);
            break;
        case TArrowKey::Down:
            sc.Cam3DDummyX->SetRotationAngleX(sc.Cam3DDummyX->RotationAngle().X - 5);
            break;
        }
    } else {
        switch (Key) {
        case TArrowKey::Left:
            v.CamXScrollBar.SetValue(v.CamXScrollBar.Value() + 5);
            break;
        case TArrowKey::Right:
            v.CamXScrollBar.SetValue(v.CamXScrollBar.Value() - 5);
            break;
        case TArrowKey::Up:
            v.CamYScrollBar.SetValue(v.CamYScrollBar.Value() + 5);
            break;
        case TArrowKey::Down:
            v.CamYScrollBar.SetValue(v.CamYScrollBar.Value() - 5);
            break;
        }
    }
    d_.Scene.Repaint();
}

} // namespace vendrel
