#include "editor/objects/offsets_dialog.h"

#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "platform/core/edit_helpers.h"

#include <algorithm>

namespace vendrel {

namespace {

constexpr std::array<TOffsetField, 3> PositionFields{TOffsetField::XCabOffset, TOffsetField::ZCabOffset,
                                                     TOffsetField::YCabOffset};
constexpr std::array<TOffsetField, 3> AngleFields{TOffsetField::RotXOffset, TOffsetField::RotZOffset,
                                                  TOffsetField::RotYOffset};

} // namespace

TOffsetsDialog::TOffsetsDialog(const TOffsetsDialogDeps& Deps) : d_(Deps) {
    const TFormatSettings& fs = d_.State.FormatSettings;
    for (TOffsetField f : PositionFields) {
        Text(f) = ReadFloatEdit(Text(f), -2000, 2000, "0.000", 0, fs).Text;
    }
    for (TOffsetField f : AngleFields) {
        Text(f) = ReadAngleEdit(Text(f), -180, 180, "0", 0, fs).Text;
    }
}

void TOffsetsDialog::Open(TOffsetsMode Mode) {
    mode_ = Mode;
    Width = 235;
    switch (Mode) {
    case TOffsetsMode::MoveAndRotate: {
        Caption = "Move and Rotate selection";
        RotationVisible = true;
        Height = 280;
        const TFormatSettings& fs = d_.State.FormatSettings;
        for (TOffsetField f : PositionFields) {
            Text(f) = FormatFloatPattern("0.000", 0, fs);
        }
        for (TOffsetField f : AngleFields) {
            Text(f) = "0";
        }
        break;
    }
    case TOffsetsMode::Duplicate:
        Caption = "Duplicate selection";
        RotationVisible = false;
        Height = 180;
        break;
    }
}

void TOffsetsDialog::Show(TOffsetsMode Mode) {
    Open(Mode);
    View->Show(Mode);
}

double TOffsetsDialog::number(TOffsetField F) const {
    // '.' and ',' both count as the decimal separator, as when a field is read; unreadable text is 0.
    std::string t = Text(F);
    std::replace(t.begin(), t.end(), ',', '.');
    double v = 0.0;
    return TryTextToFloat(t, v, TFormatSettings{'.'}) ? v : 0.0;
}

void TOffsetsDialog::KeyDown(TOffsetField F, TOffsetKey Key) {
    switch (Key) {
    case TOffsetKey::Up:
    case TOffsetKey::Down:
        Text(F) = FormatFloatPattern("0.000", number(F) + (Key == TOffsetKey::Up ? 1.0 : -1.0),
                                     d_.State.FormatSettings);
        break;
    case TOffsetKey::Enter:
        Normalize();
        break;
    }
}

void TOffsetsDialog::Normalize() {
    const TFormatSettings& fs = d_.State.FormatSettings;
    const double limit = 2000 * d_.State.Units.LengthUnits;
    for (TOffsetField f : PositionFields) {
        Text(f) = ReadFloatEdit(Text(f), -limit, limit, "0.000", 0, fs).Text;
    }
    for (TOffsetField f : AngleFields) {
        Text(f) = ReadAngleEdit(Text(f), -180, 180, "0", 0, fs).Text;
    }
}

TPoint3D TOffsetsDialog::PositionOffset() const {
    const double u = d_.State.Units.LengthUnits;
    return {static_cast<float>(number(TOffsetField::XCabOffset) / u),
            static_cast<float>(-number(TOffsetField::YCabOffset) / u),
            static_cast<float>(number(TOffsetField::ZCabOffset) / u)};
}

TPoint3D TOffsetsDialog::RotationOffset() const {
    return {static_cast<float>(number(TOffsetField::RotXOffset)),
            static_cast<float>(-number(TOffsetField::RotYOffset)),
            static_cast<float>(-number(TOffsetField::RotZOffset))};
}

void TOffsetsDialog::Ok() {
    Normalize();
    const TPoint3D zero{0, 0, 0};
    const TPoint3D p = PositionOffset();
    // A hidden rotation group offers nothing: its fields keep the turn of another command.
    const TPoint3D r = RotationVisible ? RotationOffset() : zero;
    if (p == zero && r == zero) {
        return;
    }
    d_.Events.OffsetsAccepted.Raise(mode_);
}

void TOffsetsDialog::UnitsChanged() {
    for (TOffsetField f : PositionFields) {
        Text(f) = "0";
    }
    PositionCaption = "Position Offset [ " + d_.State.Units.LengthUnitText + " ]";
}

} // namespace vendrel
