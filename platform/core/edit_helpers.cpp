/*
 * Converts between number text and doubles in the notation a TFormatSettings names, and cleans
 * file names. An edit read hands the typed text to ReadTypedNumber, writes the outcome with
 * FormatFloatPattern and parses that text again with TryTextToFloat, so value and field cannot
 * differ by hidden decimals. The functions keep no state between calls.
 */
#include "platform/core/edit_helpers.h"

#include "platform/core/numeric.h"
#include "platform/core/typed_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <stdexcept>

namespace vendrel {

TFormatSettings FormatSettingsFromLocale(const std::locale& loc) {
    TFormatSettings fs;
    const auto& punct = std::use_facet<std::numpunct<char>>(loc);
    fs.DecimalSeparator = punct.decimal_point();
    fs.ThousandsSeparator = std::string(1, punct.thousands_sep());
    return fs;
}

// Value is written only on success; after a false return the caller's number is unchanged.
bool TryTextToFloat(const std::string& Text, double& Value, const TFormatSettings& Settings) {
    size_t i = 0, end = Text.size();
    while (i < end && Text[i] == ' ') {
        ++i;
    }
    while (end > i && Text[end - 1] == ' ') {
        --end;
    }
    // Rebuild the number in C notation, accepting only sign, digits, one separator and an exponent.
    std::string c;
    auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    // A leading plus is dropped because std::from_chars accepts only a minus there; in the
    // exponent it accepts both signs.
    if (i < end && (Text[i] == '+' || Text[i] == '-')) {
        if (Text[i] == '-') {
            c += '-';
        }
        ++i;
    }
    int digits = 0;
    while (i < end && isDigit(Text[i])) {
        c += Text[i++];
        ++digits;
    }
    if (i < end && Text[i] == Settings.DecimalSeparator) {
        c += '.';
        ++i;
        while (i < end && isDigit(Text[i])) {
            c += Text[i++];
            ++digits;
        }
    }
    // The count covers both sides of the separator, so "5." and ".5" pass with '.' as separator,
    // while a lone "." or "-" fails.
    if (digits == 0) {
        return false;
    }
    if (i < end && (Text[i] == 'e' || Text[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < end && (Text[i] == '+' || Text[i] == '-')) {
            c += Text[i++];
        }
        int expDigits = 0;
        while (i < end && isDigit(Text[i])) {
            c += Text[i++];
            ++expDigits;
        }
        if (expDigits == 0) {
            return false;
        }
    }
    // Whatever is left over, such as a thousands separator or a blank inside the number, rejects
    // the whole text.
    if (i != end) {
        return false;
    }
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(c.data(), c.data() + c.size(), v);
    if (ec != std::errc() || ptr != c.data() + c.size() || !std::isfinite(v)) {
        return false;
    }
    Value = v;
    return true;
}

std::string FormatFloatPattern(const std::string& Format, double Value, const TFormatSettings& Settings) {
    int intDigits = 0, decimals = 0;
    bool afterPoint = false;
    for (const char ch : Format) {
        if (ch == '0') {
            (afterPoint ? decimals : intDigits)++;
        } else if (ch == '.' && !afterPoint) {
            afterPoint = true;
        } else {
            throw std::invalid_argument("Unsupported number pattern: " + Format);
        }
    }
    // At least one zero must stand before the point, and a point needs one after it: "0." and ".0"
    // both throw.
    if (intDigits == 0 || (afterPoint && decimals == 0)) {
        throw std::invalid_argument("Unsupported number pattern: " + Format);
    }

    // The value as a fixed-point amount of ten-thousandths, then rounded to the pattern's decimals.
    int64_t fixed = RoundHalfEven<int64_t>(Value * 10000.0);
    const bool negative = fixed < 0;
    // Subtracting in unsigned arithmetic gives the right magnitude even for the smallest int64_t,
    // whose negation would overflow.
    uint64_t mag = negative ? 0 - static_cast<uint64_t>(fixed) : static_cast<uint64_t>(fixed);
    int shown = decimals;
    if (decimals < 4) {
        uint64_t div = 1;
        for (int k = decimals; k < 4; ++k) {
            div *= 10;
        }
        // For 1.25 and "0.0", mag is 12500 and div 1000: (12500 + 500) / 1000 = 13, shown as
        // "1.3". Working on the magnitude makes negative ties round away from zero too.
        mag = (mag + div / 2) / div; // half away from zero
    } else {
        shown = 4;
    }
    std::string digits = std::to_string(mag);
    // Leading zeros guarantee the pattern's integer digits and keep the substr lengths valid: 0.05
    // with "0.00" leaves "5", which is padded to "005" and split into "0" and "05".
    if (static_cast<int>(digits.size()) < shown + intDigits) {
        digits.insert(0, static_cast<size_t>(shown + intDigits) - digits.size(), '0');
    }
    std::string out = digits.substr(0, digits.size() - static_cast<size_t>(shown));
    if (decimals > 0) {
        out += Settings.DecimalSeparator;
        out += digits.substr(digits.size() - static_cast<size_t>(shown));
        // Only four decimals are known, so a longer pattern is filled up with zeros.
        out.append(static_cast<size_t>(decimals - shown), '0');
    }
    // A value rounded to nothing loses its sign: -0.04 with "0.0" shows "0.0", not "-0.0".
    if (negative && mag != 0) {
        out.insert(0, 1, '-');
    }
    return out;
}

std::string PlainNumberText(double Value, const TFormatSettings& Settings) {
    // std::to_chars writes the C notation whatever locale the process runs in: the separator is only
    // the one Settings names.
    char buf[40];
    // The comparison also holds for negative zero and replaces it by plain zero, so "-0" is never
    // written.
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, Value == 0.0 ? 0.0 : Value, std::chars_format::general, 15);
    std::string text(buf, ec == std::errc() ? end : buf);
    for (char& c : text) {
        if (c == '.') {
            c = Settings.DecimalSeparator;
        } else if (c == 'e') {
            c = 'E';
        }
    }
    // "1E+20" is written "1E20", as reading accepts both.
    const size_t e = text.find("E+");
    // Only a plus is removed; a negative exponent keeps its sign, as in "1E-07".
    if (e != std::string::npos) {
        text.erase(e + 1, 1);
    }
    return text;
}

std::string FixedNumberText(double Value, int Decimals, const TFormatSettings& Settings) {
    // The largest doubles have 309 digits before the point; with sign and point, 400 characters
    // leave room for 89 decimals. A result that does not fit gives empty text.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, Decimals);
    std::string text(buf, ec == std::errc() ? end : buf);
    for (char& c : text) {
        if (c == '.') {
            c = Settings.DecimalSeparator;
        }
    }
    return text;
}

double NormalizeAngle(double Angle) {
    // 1/360 as stored in single precision; the fold relies on its exact value.
    constexpr double k = static_cast<double>(1.0f / 360.0f);
    // Whole turns go first, then the two corrections bring the rest into range: 270 has no whole
    // turn and becomes 270 - 360 = -90, while -180 becomes 180 and stays there.
    double a = Angle - IntPart(Angle * k) * 360.0;
    if (a < 0.0) {
        a += 360.0;
    }
    if (a > 180.0) {
        a -= 360.0;
    }
    return a;
}

namespace {

TEditRead ReadEdit(const std::string& Text, double Min, double Max, const std::string& Format, double Default,
                   const TFormatSettings& Settings, bool angle) {
    const TTypedNumber typed = ReadTypedNumber(Text, PatternField(Format, Min, Max, angle), Settings);
    TEditRead r;
    r.Note = typed.Reason;
    r.Refused = typed.Taking == TNumberTaking::Refused;
    // Default goes through the pattern as well, so a refused read returns it rounded: 0.26 with
    // "0.0" gives 0.3.
    r.Text = FormatFloatPattern(Format, r.Refused ? Default : typed.Value, Settings);
    if (!TryTextToFloat(r.Text, r.Value, Settings)) {
        throw std::invalid_argument("'" + r.Text + "' is not a valid floating point value");
    }
    return r;
}

} // namespace

TEditRead ReadFloatEdit(const std::string& Text, double Min, double Max, const std::string& Format,
                        double Default, const TFormatSettings& Settings) {
    return ReadEdit(Text, Min, Max, Format, Default, Settings, false);
}

TEditRead ReadAngleEdit(const std::string& Text, double Min, double Max, const std::string& Format,
                        double Default, const TFormatSettings& Settings) {
    return ReadEdit(Text, Min, Max, Format, Default, Settings, true);
}

// Characters are replaced one for one, so the length stays the same: "a/b:c" becomes "a b c".
// Bytes of multi-byte UTF-8 characters never match these ASCII cases.
std::string SanitizeFileName(const std::string& Name) {
    std::string out = Name;
    for (char& ch : out) {
        switch (ch) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '\\':
        case '|':
        case '?':
        case '*':
        case '&':
            ch = ' ';
            break;
        default:
            break;
        }
    }
    return out;
}

} // namespace vendrel
