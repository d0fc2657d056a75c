#include "editor/input/key_commands.h"

#include "acoustics/project.h"
#include "editor/editor.h"
#include "platform/core/cursor_service.h"
#include "platform/core/mem_ini_file.h"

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

TKeyCommands::TKeyCommands(TEditor& Editor, std::vector<TKeyRow> Letters)
    : ed_(Editor), letters_(std::move(Letters)) {
    GlobalPosStepsCB.OnChange = [this] { GlobalPosStepsCBChange(); };
    GlobalRotStepsCB.OnChange = [this] { GlobalRotStepsCBChange(); };
}

void TKeyCommands::GlobalPosStepsCBChange() {
    ed_.Moving.SetPosStep(kPosSteps[static_cast<size_t>(GlobalPosStepsCB.Value())]);
    ed_.Project.SetIsProjectModified(true);
    if (ed_.Links.SettingsIni != nullptr) {
        ed_.Links.SettingsIni->WriteInteger("Options", "GlobalMoveInc",
                                            static_cast<int32_t>(GlobalPosStepsCB.Value()));
    }
}

void TKeyCommands::GlobalRotStepsCBChange() {
    ed_.Moving.SetRotStep(kRotSteps[static_cast<size_t>(GlobalRotStepsCB.Value())]);
    ed_.Project.SetIsProjectModified(true);
    if (ed_.Links.SettingsIni != nullptr) {
        ed_.Links.SettingsIni->WriteInteger("Options", "GlobalRotInc",
                                            static_cast<int32_t>(GlobalRotStepsCB.Value()));
    }
}

bool TKeyCommands::MainFormKeyDown(uint16_t Key, char16_t KeyChar, TShiftState Shift,
                                   bool TextFieldHasFocus) {
    // Any key with Alt gives the view the focus: an Alt-drag that follows starts in the view, and the
    // keys that follow reach its commands.
    if (Shift.Alt) {
        ed_.Cursor.View->FocusViewport();
    }
    if (TextFieldHasFocus) {
        return false;
    }
    const bool used = keyDown(Key, KeyChar);
    // Any key but Ctrl and Shift gives the view its default cursor back; Ctrl shows that a press adds
    // to the selection.
    if (Key == kKeyCtrl) {
        ed_.SetViewCursor(crMultiDrag);
    } else if (Key != kKeyShift) {
        ed_.SetViewCursor(crDefault);
    }
    return used;
}

bool TKeyCommands::keyDown(uint16_t Key, char16_t KeyChar) {
    if (Key == kKeyDelete) {
        ed_.Removal.DeleteActionExecute();
        return true;
    }
    if (Key >= kKeyLeft && Key <= kKeyDown) {
        const auto arrow = static_cast<TArrowKey>(Key - kKeyLeft);
        if (ed_.Project.ViewType() != TViewType::qzaThreeDView && !ed_.Selection.Selected().IsEmpty()) {
            ed_.Moving.ArrowKeyMove(arrow);
        } else {
            MoveCameraWithArrowKey(arrow);
        }
        return true;
    }
    if (Key == kKeyEscape) {
        // A pending insertion by mouse ends, a paste under way ends with its copies gone, and a running
        // calculation is aborted: each of them, whichever else was under way.
        const bool inserting = ed_.Adding.IsInsertigInViewPort3D();
        ed_.Adding.EndInsertionInViewPort3D();
        const bool pasting = ed_.Duplication.CancelPaste();
        const bool aborted = ed_.Render.AbortRendering();
        // Then the ruler's mode ends.
        const bool ruler = ed_.Views.RulerB.Checked();
        if (ruler) {
            ed_.Views.DefaultMouseActionExecute();
        }
        return aborted || inserting || pasting || ruler;
    }
    return plainKey(KeyChar);
}

bool TKeyCommands::plainKey(char16_t KeyChar) {
    const char16_t key =
        KeyChar >= u'a' && KeyChar <= u'z' ? static_cast<char16_t>(KeyChar - u'a' + u'A') : KeyChar;
    for (const TKeyRow& row : letters_) {
        if (row.Key == key) {
            if (!row.Action->Enabled()) {
                return false;
            }
            row.Action->Click();
            return true;
        }
    }
    return false;
}

void TKeyCommands::FormKeyUp(uint16_t Key) {
    if (Key == kKeyShift || Key == kKeyCtrl) {
        ed_.SetViewCursor(crDefault);
        TSmartCursor::Default();
    }
}

void TKeyCommands::MoveCameraWithArrowKey(TArrowKey Key) {
    TEditorScene& sc = ed_.Scene;
    TViewsCameras& v = ed_.Views;
    if (ed_.Project.ViewType() == TViewType::qzaThreeDView) {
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
    ed_.Repaint();
}

} // namespace vendrel
