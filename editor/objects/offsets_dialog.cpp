/*
 * Holds the offset fields behind the move-and-rotate and duplicate dialogs as texts, and turns
 * them into scene offsets on demand. Field changes made here go through setText, which also
 * remembers the number shown, so that an unreadable text can fall back on it. Ok normalizes the
 * texts first and raises OffsetsAccepted only when they were accepted and the offset is not zero.
 */
#include "editor/objects/offsets_dialog.h"

#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/typed_number.h"

#include <algorithm>

namespace vendrel {

namespace {

constexpr std::array<TOffsetField, 3> PositionFields{TOffsetField::XCabOffset, TOffsetField::ZCabOffset,
                                                     TOffsetField::YCabOffset};
constexpr std::array<TOffsetField, 3> AngleFields{TOffsetField::RotXOffset, TOffsetField::RotZOffset,
                                                  TOffsetField::RotYOffset};

// The angles are shown, and read, in whole degrees.
bool isAngle(TOffsetField F) {
    return std::find(AngleFields.begin(), AngleFields.end(), F) != AngleFields.end();
}

} // namespace

TOffsetsDialog::TOffsetsDialog(const TOffsetsDialogDeps& Deps) : d_(Deps) {
    Normalize();
}

// Moving and rotating starts from zeros, while duplicating keeps the texts and remembered numbers
// left in the fields.
void TOffsetsDialog::Open(TOffsetsMode Mode) {
    mode_ = Mode;
    Width = 235;
    switch (Mode) {
    case TOffsetsMode::MoveAndRotate: {
        Caption = "Move and Rotate selection";
        RotationVisible = true;
        Height = 280;
        for (TOffsetField f : PositionFields) {
            setText(f, FormatFloatPattern("0.000", 0, d_.State.FormatSettings));
        }
        for (TOffsetField f : AngleFields) {
            setText(f, "0");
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

// The text is stored first because number() parses it; were it unreadable, the earlier kept_ value
// would simply stay.
void TOffsetsDialog::setText(TOffsetField F, const std::string& Shown) {
    Text(F) = Shown;
    kept_[static_cast<size_t>(F)] = number(F);
}

double TOffsetsDialog::number(TOffsetField F) const {
    // A text the user typed and that is no number stands for the value the field held before.
    return ReadNumberText(Text(F), isAngle(F) ? TNumberKind::Whole : TNumberKind::Decimal,
                          d_.State.FormatSettings)
        .value_or(kept_[static_cast<size_t>(F)]);
}

// Stepping applies no range: "1.5" goes Up to "2.500" and an angle of "10" goes Down to "9". The
// limits come in with Normalize, on Enter or Ok.
void TOffsetsDialog::KeyDown(TOffsetField F, TOffsetKey Key) {
    switch (Key) {
    case TOffsetKey::Up:
    case TOffsetKey::Down:
        // An angle steps in whole degrees, as it is read: three decimals would read as thousands, or two
        // ways.
        setText(F, FormatFloatPattern(isAngle(F) ? "0" : "0.000",
                                      number(F) + (Key == TOffsetKey::Up ? 1.0 : -1.0),
                                      d_.State.FormatSettings));
        break;
    case TOffsetKey::Enter:
        Normalize();
        break;
    }
}

bool TOffsetsDialog::normalize(TOffsetField F, bool Angle) {
    const TFormatSettings& fs = d_.State.FormatSettings;
    // The limit is in displayed units, like the text. With LengthUnits at 100 it is 200000, which
    // PositionOffset divides back to 2000.
    const double limit = 2000 * d_.State.Units.LengthUnits;
    const double kept = kept_[static_cast<size_t>(F)];
    const TEditRead read = Angle ? ReadAngleEdit(Text(F), -180, 180, "0", kept, fs)
                                 : ReadFloatEdit(Text(F), -limit, limit, "0.000", kept, fs);
    setText(F, read.Text);
    if (!read.Note.empty()) {
        View->Note(F, read.Note);
    }
    return !read.Refused;
}

bool TOffsetsDialog::Normalize() {
    bool read = true;
    for (TOffsetField f : PositionFields) {
        // The call stands before && read so that a refused field doesn't stop the later ones from
        // being normalized and noted.
        read = normalize(f, false) && read;
    }
    for (TOffsetField f : AngleFields) {
        read = normalize(f, true) && read;
    }
    return read;
}

// Converts from displayed to scene units and flips Y: with LengthUnits at 100, a Y of "150" gives
// -1.5.
TPoint3D TOffsetsDialog::PositionOffset() const {
    const double u = d_.State.Units.LengthUnits;
    return {static_cast<float>(number(TOffsetField::XCabOffset) / u),
            static_cast<float>(-number(TOffsetField::YCabOffset) / u),
            static_cast<float>(number(TOffsetField::ZCabOffset) / u)};
}

// Angles stay in degrees, with Y and Z negated: a Z of "90" gives -90.
TPoint3D TOffsetsDialog::RotationOffset() const {
    return {static_cast<float>(number(TOffsetField::RotXOffset)),
            static_cast<float>(-number(TOffsetField::RotYOffset)),
            static_cast<float>(-number(TOffsetField::RotZOffset))};
}

void TOffsetsDialog::Ok() {
    if (!Normalize()) {
        return;
    }
    const TPoint3D zero{0, 0, 0};
    const TPoint3D p = PositionOffset();
    // A hidden rotation group offers nothing: its fields keep the turn of another command.
    const TPoint3D r = RotationVisible ? RotationOffset() : zero;
    // A leftover angle of 45 in duplicate mode counts as zero here, so without a position offset
    // nothing is raised.
    if (p == zero && r == zero) {
        return;
    }
    d_.Events.OffsetsAccepted.Raise(mode_);
}

// Typed lengths are reset, not converted, since their numbers belonged to the previous unit.
// Angles don't depend on it and stay.
void TOffsetsDialog::UnitsChanged() {
    for (TOffsetField f : PositionFields) {
        setText(f, "0");
    }
    PositionCaption = "Position Offset [ " + d_.State.Units.LengthUnitText + " ]";
}

} // namespace vendrel
