#pragma once
// The offsets dialog ("Offsets"): six typed offsets with which the window moves and turns the
// selection ("Move / Rotate", Ctrl+M) or duplicates it. It lives for the whole run, so its texts keep
// the offsets of the last use; the window shows it, not modally, at the mouse and mirrors these texts
// (editor/qt/offsets_window.h). The dialog never changes an object itself: its OK raises
// OffsetsAccepted, which the command that opened it follows.

#include "editor/base/view_connection.h"
#include "platform/core/geometry3d.h"

#include <array>
#include <cstdint>
#include <string>

namespace vendrel {

struct TEditorEvents;
struct TEditorState;

// What the offsets dialog opens for.
enum class TOffsetsMode : uint8_t {
    Duplicate,     // "Duplicate with Offset"
    MoveAndRotate, // "Move / Rotate": its OK moves and turns the selection
};

// The six fields, by their captions: X, Y (depth), Z (height); rotation X, Y (tilt), Z (direction).
enum class TOffsetField : uint8_t {
    XCabOffset, // "X": along the scene X axis, shown unit
    ZCabOffset, // "Y": depth, along the scene Z axis, shown unit
    YCabOffset, // "Z": height, shown unit; the scene Y offset is its negation
    RotXOffset, // rotation "X": always disabled
    RotZOffset, // "Y (Tilt)": degrees; the scene Z turn is its negation
    RotYOffset, // "Z (Direction)": degrees; the scene Y turn is its negation
};
constexpr int OffsetFieldCount = 6;

// Keys a field handles itself.
enum class TOffsetKey : uint8_t { Up, Down, Enter };

// The dialog's window: shown at the mouse, not modal. A window without it ignores it.
class IOffsetsView {
public:
    virtual ~IOffsetsView() = default;
    virtual void Show(TOffsetsMode) {}
    // The field says why it refused or limited the number typed into it.
    virtual void Note(TOffsetField, const std::string& /*Words*/) {}
};

struct TOffsetsDialogDeps {
    TEditorEvents& Events; // OffsetsAccepted
    TEditorState& State;   // units and number formats
};

class TOffsetsDialog {
public:
    // The design texts ("0.000", depth "1.000", angles "0") read and rewritten once.
    explicit TOffsetsDialog(const TOffsetsDialogDeps& Deps);

    TViewSlot<IOffsetsView> View;

    std::string& Text(TOffsetField F) { return texts_[static_cast<size_t>(F)]; }
    const std::string& Text(TOffsetField F) const { return texts_[static_cast<size_t>(F)]; }

    std::string Caption = "Offsets";
    std::string PositionCaption = "Position  Offset";
    bool RotationVisible = true;
    int Width = 430;
    int Height = 252;

    // Prepares the dialog for the command: caption, size and rotation group. "Move / Rotate" starts
    // with every field at zero; the duplication keeps the offsets of its last use.
    void Open(TOffsetsMode Mode);
    // The command the dialog was last opened for.
    TOffsetsMode Mode() const { return mode_; }
    // Open, then the window shown at the mouse.
    void Show(TOffsetsMode Mode);

    // Up and Down step the field by one ("0.000"), Enter rewrites every field as OK would; nothing is
    // applied and the project is not marked modified.
    void KeyDown(TOffsetField F, TOffsetKey Key);

    // The fields read, limited and rewritten: positions within +-2000 of the shown unit, "0.000"; angles
    // folded into (-180, 180], "0". A text that is no number gives the field's value before it back.
    // Each field refused or limited says why; false when one was refused.
    bool Normalize();
    // The offsets the fields hold, as the scene takes them: position in metres on the scene axes,
    // rotation in degrees about X, Y, Z.
    TPoint3D PositionOffset() const;
    TPoint3D RotationOffset() const;

    // OK: the fields normalised (nothing more when one was refused); unless the offsets it shows are all zero
    // (the rotation only while its group is shown), OffsetsAccepted is raised with the opening command ("Move
    // / Rotate": moving turns the selection about its centre; a duplication: the copies, which take the
    // position alone).
    void Ok();

    // The unit system changed: the position fields become "0" and their group names the unit.
    void UnitsChanged();

private:
    double number(TOffsetField F) const;
    // Reads the field; its value kept is what it shows afterwards.
    bool normalize(TOffsetField F, bool Angle);
    // The fields' texts, and the values they held when the dialog last wrote them.
    void setText(TOffsetField F, const std::string& Shown);

    TOffsetsDialogDeps d_;
    std::array<std::string, OffsetFieldCount> texts_{"0.000", "1.000", "0.000", "0", "0", "0"};
    std::array<double, OffsetFieldCount> kept_{0, 1, 0, 0, 0, 0};
    TOffsetsMode mode_ = TOffsetsMode::Duplicate;
};

} // namespace vendrel
