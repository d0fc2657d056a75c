#pragma once
// The one reading of a number the user types into a field, whatever the field: a panel's field, a spin
// box, a dialog's edit. It either takes a value or refuses the text, and words why.
//
// The notation: an optional sign, digits, a decimal part, an optional exponent ("1e3"), blanks around it.
// - A lone '.' or ',' is the decimal separator in every locale. In a whole-number field, the one the
//   user's notation groups thousands with, followed by exactly three digits, separates thousands
//   ("12.500" is 12500 to a German user, "12,500" to an English one); any other is a decimal separator
//   and the number is rounded to the nearest whole one, half away from zero ("20.5" is 21).
// - One to three digits (the first no nought), a lone mark and three digits that the field would read
//   otherwise than the user's notation may read it are refused, and the words name both readings: a
//   decimal field's "1.500" to a German user, a whole-number field's "1.500" to an English, a Swiss or
//   a French one ("1.500" reads as 2 or as 1500).
// - Where '.' and ',' both stand, the last one is the decimal separator and the other separates
//   thousands ("1.000,5", "1,000.5"); one of them standing twice or more separates thousands.
// - A blank (space, no-break space, narrow no-break space) or an apostrophe separates thousands.
// - Thousands separators stand only between groups of three digits, before the decimal separator.
// Any other text is no number: it is refused, never read in part.

#include "platform/core/edit_helpers.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace vendrel {

enum class TNumberKind : uint8_t { Decimal, Whole };

// The field a number is typed into.
struct TNumberField {
    TNumberKind Kind = TNumberKind::Decimal;
    double Min = -std::numeric_limits<double>::infinity();
    double Max = std::numeric_limits<double>::infinity();
    // The decimals the field shows: the number read is rounded to them, half away from zero, before it
    // is compared with the limits, and the values a reason names are written with them. Negative: the
    // number is not rounded (a whole-number field rounds to whole numbers whatever this says).
    int Decimals = -1;
    // An angle: the number is folded into (-180, 180] before it is limited.
    bool Angle = false;
};

enum class TNumberTaking : uint8_t {
    Taken,   // the number typed, within the limits (rounded to the field's decimals)
    Limited, // the number typed lay beyond a limit: the limit is taken
    Refused, // no number: the field keeps its value
};

struct TTypedNumber {
    TNumberTaking Taking = TNumberTaking::Refused;
    double Value = 0.0; // what the field takes (Taken, Limited)
    // What the field says, for Limited and Refused, and for a number Taken that had more decimals than the
    // field keeps: the text as typed and the reason ("Not changed: "80.5,3" is not a number.", ""1,75"
    // has more decimals than the field keeps: 1,8 was taken."). Empty: taken as typed.
    std::string Reason;
};

// The number Text stands for in a field of the kind, in the notation of Settings, unlimited and unrounded
// (a whole-number field rounds it); nothing when it is not a number, or when a whole-number field refuses
// it as reading alike as thousands and as decimals.
std::optional<double> ReadNumberText(const std::string& Text, TNumberKind Kind,
                                     const TFormatSettings& Settings);

// Reads a typed text for Field; the limits a reason names are written in the notation of Settings.
TTypedNumber ReadTypedNumber(const std::string& Text, const TNumberField& Field,
                             const TFormatSettings& Settings);

// The words about a number typed into a field that its object holds otherwise, once the field has taken
// it (a limit set by another value, a rule of the object): Typed as it was typed, Held the value the
// object holds as the field shows it. Kept: the object holds the value it had before (nothing changed).
std::string HeldReason(const std::string& Typed, const std::string& Held, bool Kept);

// The words about a text that is no number in a field that then takes a value of its own (Fallback, as
// the field shows it), not the one it had; a number that reads alike as thousands and as decimals in the
// user's notation (Settings) names both readings.
std::string FallbackReason(const std::string& Typed, const std::string& Fallback, const TNumberField& Field,
                           const TFormatSettings& Settings);

// Whether a field's words refuse the text typed (the field keeps its value, or the key was not typed),
// rather than name a value the field took: such words speak of a text no longer on the screen once
// the window it was typed in closes.
bool RefusesTheText(const std::string& Words);

// Why a key typed into a number field is refused: its text (UTF-8) holds a character that stands in no
// number as typed numbers are read (digits, '+', '-', '.', ',', 'e', 'E', an apostrophe, blanks of the
// three kinds). Empty when the key may be typed: a key filter lets every such key through, so none is
// dropped that could still lead to a number, and says this when it drops one.
std::string KeyRefusal(const std::string& KeyText);

// The decimals a "0", "0.0", "0.00" ... pattern shows; a field shown in the pattern "0" takes whole
// numbers.
int PatternDecimals(const std::string& Format);
// The field of a number shown in Format and limited to Min..Max.
TNumberField PatternField(const std::string& Format, double Min, double Max, bool Angle = false);

} // namespace vendrel
