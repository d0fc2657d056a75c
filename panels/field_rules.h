#pragma once
// The rules every numeric field of an object panel follows, apart from the widgets: what the field
// shows, how a typed text is read, limited and compared, and how it reaches the object.
//
// A field is described once (TFieldDescriptor): the object's value and setter in model units, the unit
// kind that converts it for the display (lengths times the length unit; angles in degrees), whether
// the display negates and wraps it, the format, the limits and the follow-ups of a commit. The exit
// rule then reads the text ('.' or ',' as the separator), limits it, falls back to the object's value
// when it is unreadable, rewrites the field, and commits only when the rewritten text differs from the
// object's value formatted the same way; so a second exit after Enter commits nothing.

#include "platform/core/edit_helpers.h"
#include "platform/core/typed_number.h"

#include <functional>
#include <string>
#include <utility>

namespace vendrel {

enum class TUnitKind : uint8_t {
    Length, // metres, shown times the length unit; Up and Down step by the position step
    Angle,  // degrees; Up and Down step by the rotation step
    Count,  // whole numbers; Up and Down step by 1
};

struct TFieldDescriptor {
    TUnitKind Unit = TUnitKind::Length;
    std::string Format = "0.000";
    // The format the program fills the field in, where it differs from the format of a typed value
    // (empty: Format).
    std::string FillFormat;
    // Limits of the shown value, in metres or degrees (lengths are multiplied by the length unit).
    double Min = -2000.0;
    double Max = 2000.0;
    // The limits hold in the unit shown, whatever it is (a spacing of 0 .. 200 metres or feet).
    bool LimitsInShownUnit = false;
    // The limits where the object holds them (in place of Min and Max): what it keeps is what the field
    // takes, so a value beyond them is limited with its reason, not by the object unsaid.
    std::function<std::pair<double, double>()> Limits;
    // The field shows the negated value (heights, the cabinets' turns).
    bool Negated = false;
    // The shown value is wrapped into (-180, 180].
    bool WrapShown = false;
    // A typed angle is wrapped into (-180, 180] before it is limited.
    bool ReadAsAngle = false;
    // The text is handed on even when it equals the object's value.
    bool AlwaysCommit = false;
    // What Up and Down add (0: the unit kind's step).
    double Step = 0.0;
    // Up and Down add the position step, as in the length fields beside it, whatever the unit.
    bool PositionStep = false;
    // Typing into the field asks for a new calculation (the Render button shows it).
    bool MarksRender = true;

    std::function<double()> Get;     // the object's value in model units
    std::function<void(double)> Set; // to the object, in model units
    std::function<void()> FollowUps; // after the setter, in order
    std::function<bool()> Guard;     // true: the field commits nothing now
    // Words about another value the setter limited with this one (a trapezium's length cuts the height
    // beyond it), said after the field's own: empty when it limited none.
    std::function<std::string()> LimitedBeside;
    // The shown value an unreadable text stands for (empty: the object's value): taken with words that
    // name it.
    std::function<double()> Fallback;
};

// The value a field shows for the object, in the unit shown.
double ShownValue(const TFieldDescriptor& Field, double LengthUnits);
// The text of that value in the field's format.
std::string ShownText(const TFieldDescriptor& Field, double LengthUnits, const TFormatSettings& Settings);

// The texts of the field's two limits in its format, in the unit shown: the widest values it may show.
std::pair<std::string, std::string> LimitTexts(const TFieldDescriptor& Field, double LengthUnits,
                                               const TFormatSettings& Settings);

struct TExitResult {
    std::string Text;       // what the field shows afterwards
    bool Committed = false; // the setter and the follow-ups ran
    std::string Note;       // why the typed text was refused, limited or rounded (empty: taken as typed)
};

// The exit rule on a typed text. Showing, when given, is told the text the field keeps before the
// setter runs (a setter may show a message, and the field shows the kept value under it).
TExitResult ExitField(const TFieldDescriptor& Field, const std::string& Text, double LengthUnits,
                      const TFormatSettings& Settings,
                      const std::function<void(const std::string&)>& Showing = {});

// The object's value as the field reads a typed one, in its format (not the format it is filled in): what
// a commit's text is compared with, to tell a value the object holds otherwise than it was taken.
std::string HeldText(const TFieldDescriptor& Field, double LengthUnits, const TFormatSettings& Settings);

// The field read from a text that shows the object's value less Offset (model units): its getter answers
// the value less Offset and its setter adds Offset back, so the exit rule compares and commits in the
// quantity the text shows.
TFieldDescriptor OffsetField(const TFieldDescriptor& Field, double Offset);

// Up and Down: the number typed into a field of the format Format plus Step, in StepFormat (in Format
// where it has fewer decimals, a field of whole numbers among them); false when the text is not a number.
bool StepFieldText(const std::string& Text, const std::string& Format, double Step,
                   const std::string& StepFormat, const TFormatSettings& Settings, std::string& NewText);

} // namespace vendrel
