#pragma once
// Reading, checking and rewriting the numbers typed into edit fields, and the small text helpers the
// windows share. The functions work on the field's text; the Qt side (platform/qt/edit_helpers.h)
// binds them to line edits and the user's locale.

#include <cstdint>
#include <locale>
#include <optional>
#include <string>
#include <utility>

namespace vendrel {

// The locale settings that number text depends on.
struct TFormatSettings {
    TFormatSettings() = default;
    // A notation of its decimal separator alone ({','}), or of both.
    TFormatSettings(char Decimal, std::string Thousands = {})
        : DecimalSeparator(Decimal), ThousandsSeparator(std::move(Thousands)) {}

    char DecimalSeparator = '.';
    // What the notation groups thousands with, in UTF-8: "." in German, "," in English, a right quotation
    // mark in Swiss German, a narrow no-break space in French. Empty: the one of '.' and ',' that is not
    // the decimal separator.
    std::string ThousandsSeparator;
};

// The decimal and thousands separators of a C++ locale (for example std::locale("de_DE.UTF-8") gives ','
// and ".").
TFormatSettings FormatSettingsFromLocale(const std::locale& loc);

// What a read leaves in the field and hands back: the value is the shown text read back.
struct TEditRead {
    double Value = 0.0;
    std::string Text;
    // Why the typed text was not taken as it stands: refused (Default shown instead), limited, or rounded
    // to the pattern's decimals. Empty when it was taken as typed.
    std::string Note;
    bool Refused = false;
};

// Reads the typed text as every typed number is read (platform/core/typed_number.h), in a field shown
// in the pattern Format ("0" a whole-number field, "0.0", "0.00", "0.000": that many decimals); the
// value is limited to Min..Max; unreadable text gives Default (which is not limited). The text is
// rewritten with the pattern (no thousands separator).
TEditRead ReadFloatEdit(const std::string& Text, double Min, double Max, const std::string& Format,
                        double Default, const TFormatSettings& Settings);

// As ReadFloatEdit, with the typed angle folded into (-180, 180] before it is limited.
TEditRead ReadAngleEdit(const std::string& Text, double Min, double Max, const std::string& Format,
                        double Default, const TFormatSettings& Settings);

// Parses a number in the locale's notation (optional sign, digits, decimal separator, exponent;
// blanks around it allowed); false when the text is not such a number or out of double's range.
bool TryTextToFloat(const std::string& Text, double& Value, const TFormatSettings& Settings);

// Formats Value with a "0", "0.0", "0.00" ... pattern after fixing it to four decimals (ties to
// even); the pattern's last decimal is rounded half away from zero. Throws std::invalid_argument for
// any other pattern and ERangeError when Value * 10000 does not fit a 64-bit integer.
std::string FormatFloatPattern(const std::string& Format, double Value, const TFormatSettings& Settings);

// The default text of a number: its shortest form with up to 15 significant digits, in the locale's
// notation ("90", "-90", "0.5", "1E20").
std::string PlainNumberText(double Value, const TFormatSettings& Settings);

// Value with exactly Decimals decimals (rounded to the nearest, as printf's "%.*f" does), in the
// notation of Settings whatever the process's C locale: "12.35", "-0.50", "3".
std::string FixedNumberText(double Value, int Decimals, const TFormatSettings& Settings);

// Folds an angle in degrees into (-180, 180].
double NormalizeAngle(double Angle);

// Replaces the characters that file systems or the shell refuse in a file name by blanks.
std::string SanitizeFileName(const std::string& Name);

} // namespace vendrel
