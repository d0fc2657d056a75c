#include "platform/core/typed_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

namespace vendrel {

namespace {

// How the words begin that refuse a text typed (the field keeps its value) or a key (it is not typed).
const std::string kNotChanged = "Not changed: ";
const std::string kNotTyped = "Not typed: ";

// The right single quotation mark in UTF-8, which the Swiss notation groups thousands with.
const std::string kRightQuote = "\xE2\x80\x99";

// Numbers up to this size have room for four decimals in the fixed-point form the patterns round with.
constexpr double kLargestPatterned = 1e14;

// The length of the blank that starts at I (a space, a tab, a no-break space or a narrow no-break space
// in UTF-8); 0 when none does.
size_t blankAt(const std::string& Text, size_t I) {
    const auto at = [&](size_t k) {
        return I + k < Text.size() ? static_cast<unsigned char>(Text[I + k]) : 0u;
    };
    if (at(0) == ' ' || at(0) == '\t') {
        return 1;
    }
    if (at(0) == 0xC2 && at(1) == 0xA0) {
        return 2;
    }
    if (at(0) == 0xE2 && at(1) == 0x80 && at(2) == 0xAF) {
        return 3;
    }
    return 0;
}

// The text without the blanks around it.
std::string trimmed(const std::string& Text) {
    size_t from = 0;
    while (from < Text.size()) {
        const size_t n = blankAt(Text, from);
        if (n == 0) {
            break;
        }
        from += n;
    }
    size_t to = Text.size();
    // A blank ends at `to` when one starts 1, 2 or 3 bytes before it and is that long.
    for (bool more = true; more && to > from;) {
        more = false;
        for (size_t n = 1; n <= 3 && n <= to - from; ++n) {
            if (blankAt(Text, to - n) == n) {
                to -= n;
                more = true;
                break;
            }
        }
    }
    return Text.substr(from, to - from);
}

bool isDigit(char C) {
    return C >= '0' && C <= '9';
}

// The integer part's digits when its thousands separators (marked ' ') stand between groups of three
// digits; nothing otherwise.
std::optional<std::string> groupedDigits(const std::string& Part) {
    if (Part.find(' ') == std::string::npos) {
        return Part;
    }
    std::string digits;
    size_t group = 0;
    bool first = true;
    for (const char c : Part) {
        if (c == ' ') {
            if (group == 0 || group > 3 || (!first && group != 3)) {
                return std::nullopt;
            }
            first = false;
            group = 0;
        } else {
            digits += c;
            ++group;
        }
    }
    if (group != 3) {
        return std::nullopt;
    }
    return digits;
}

// The number rounded to Decimals as a field's pattern of that many decimals rounds it (half away from
// zero); a number too large for the pattern is rounded to whole numbers the same way.
double roundedTo(double Value, int Decimals) {
    if (std::abs(Value) < kLargestPatterned) {
        const std::string pattern =
            Decimals > 0 ? "0." + std::string(static_cast<size_t>(Decimals), '0') : "0";
        const TFormatSettings plain{'.'};
        double rounded = Value;
        if (TryTextToFloat(FormatFloatPattern(pattern, Value, plain), rounded, plain)) {
            return rounded;
        }
        return Value;
    }
    const double whole = std::trunc(Value);
    return std::abs(Value - whole) >= 0.5 ? whole + std::copysign(1.0, Value) : whole;
}

// A number as the field writes it: a limit, or the value it took.
std::string fieldText(double Value, const TNumberField& Field, const TFormatSettings& Settings) {
    const int decimals = Field.Kind == TNumberKind::Whole ? 0 : Field.Decimals;
    if (decimals >= 0 && std::abs(Value) < kLargestPatterned) {
        return FormatFloatPattern(decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0",
                                  Value, Settings);
    }
    return PlainNumberText(Value, Settings);
}

// The one of '.' and ',' that the notation groups thousands with; 0 when it groups them with neither (a
// blank, a quotation mark).
char thousandsMark(const TFormatSettings& Settings) {
    const std::string& separator = Settings.ThousandsSeparator;
    const char mark = separator.empty()       ? (Settings.DecimalSeparator == ',' ? '.' : ',')
                      : separator.size() == 1 ? separator[0]
                                              : 0;
    return (mark == '.' || mark == ',') && mark != Settings.DecimalSeparator ? mark : 0;
}

// The number Text stands for, unlimited and unrounded. A lone separator is a decimal one but in a
// whole-number field, where Thousands (the user's thousands mark, 0: none) followed by exactly three
// digits separates thousands.
std::optional<double> readNumber(const std::string& Text, TNumberKind Kind, char Thousands) {
    const std::string text = trimmed(Text);
    size_t i = 0;
    std::string c; // the number in C notation
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            c += '-';
        }
        ++i;
    }
    // The mantissa with every blank and apostrophe marked ' '.
    std::string mantissa;
    while (i < text.size() && text[i] != 'e' && text[i] != 'E') {
        if (isDigit(text[i]) || text[i] == '.' || text[i] == ',') {
            mantissa += text[i++];
        } else if (text[i] == '\'') {
            mantissa += ' ';
            ++i;
        } else if (text.compare(i, 3, kRightQuote) == 0) {
            mantissa += ' '; // the Swiss notation's thousands separator as the system writes it
            i += 3;
        } else if (const size_t blank = blankAt(text, i); blank > 0) {
            mantissa += ' ';
            i += blank;
        } else {
            return std::nullopt;
        }
    }
    std::string exponent;
    if (i < text.size()) {
        exponent = text.substr(i + 1);
        const size_t digitsFrom = !exponent.empty() && (exponent[0] == '+' || exponent[0] == '-') ? 1 : 0;
        if (exponent.size() == digitsFrom ||
            exponent.find_first_not_of("0123456789", digitsFrom) != std::string::npos) {
            return std::nullopt;
        }
    }

    // Which mark separates the decimals.
    const size_t lastPoint = mantissa.rfind('.');
    const size_t lastComma = mantissa.rfind(',');
    size_t decimal = std::string::npos;
    char thousands = 0;
    if (lastPoint != std::string::npos && lastComma != std::string::npos) {
        decimal = std::max(lastPoint, lastComma);
        thousands = mantissa[decimal] == '.' ? ',' : '.';
    } else if (const size_t last = std::min(lastPoint, lastComma); last != std::string::npos) {
        const char mark = mantissa[last];
        if (mantissa.find(mark) != last) {
            thousands = mark; // standing twice or more
        } else {
            const size_t digitsAfter = mantissa.find_first_not_of("0123456789", last + 1);
            const size_t run = (digitsAfter == std::string::npos ? mantissa.size() : digitsAfter) - last - 1;
            if (Kind == TNumberKind::Whole && run == 3 && mark == Thousands) {
                thousands = mark;
            } else {
                decimal = last;
            }
        }
    }
    std::string whole = mantissa.substr(0, decimal);
    const std::string fraction = decimal == std::string::npos ? std::string() : mantissa.substr(decimal + 1);
    if (fraction.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    for (char& ch : whole) {
        if (ch == thousands && thousands != 0) {
            ch = ' ';
        } else if (ch == '.' || ch == ',') {
            return std::nullopt;
        }
    }
    const std::optional<std::string> digits = groupedDigits(whole);
    if (!digits || (digits->empty() && fraction.empty())) {
        return std::nullopt;
    }
    c += digits->empty() ? "0" : *digits;
    if (!fraction.empty()) {
        c += '.' + fraction;
    }
    if (!exponent.empty()) {
        c += 'e' + exponent;
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), v);
    if (ec != std::errc() || end != c.data() + c.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// A text of one to three digits, a mark and three digits reads alike as decimals and as thousands where
// the field would read it otherwise than the user's notation may: a decimal field reads "1.500" as 1.5,
// to a German user it is 1500; a whole-number field reads thousands only after the notation's own
// thousands mark, so to a Swiss or a French user, or in C, "1.500" reads as 2 or as 1500. Both readings
// as the user writes them, the decimal one as the field takes it; nothing for any other text.
std::optional<std::pair<std::string, std::string>>
thousandsOrDecimals(const std::string& Typed, const TNumberField& Field, const TFormatSettings& Settings) {
    const size_t from = !Typed.empty() && (Typed[0] == '+' || Typed[0] == '-') ? 1 : 0;
    const std::string body = Typed.substr(from);
    const size_t mark = body.find_first_of(".,");
    // A thousands group never starts with a nought: "0.125" reads one way, as decimals wherever the field
    // reads no thousands after its mark.
    if (mark == std::string::npos || mark == 0 || mark > 3 || body.size() != mark + 4 || body[0] == '0' ||
        (Field.Kind == TNumberKind::Decimal ? body[mark] == Settings.DecimalSeparator
                                            : body[mark] == thousandsMark(Settings)) ||
        !std::all_of(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(mark), isDigit) ||
        !std::all_of(body.begin() + static_cast<std::ptrdiff_t>(mark) + 1, body.end(), isDigit)) {
        return std::nullopt;
    }
    const double sign = Typed[0] == '-' ? -1.0 : 1.0;
    std::string digits = body;
    digits.erase(mark, 1);
    double whole = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), whole); // digits only: it reads them all
    const double thousands = sign * whole;
    const double decimals =
        Field.Kind == TNumberKind::Whole ? roundedTo(thousands / 1000.0, 0) : thousands / 1000.0;
    return std::make_pair(PlainNumberText(decimals, Settings), PlainNumberText(thousands, Settings));
}

} // namespace

std::optional<double> ReadNumberText(const std::string& Text, TNumberKind Kind,
                                     const TFormatSettings& Settings) {
    TNumberField field;
    field.Kind = Kind;
    if (Kind == TNumberKind::Whole && thousandsOrDecimals(trimmed(Text), field, Settings)) {
        return std::nullopt;
    }
    const std::optional<double> v = readNumber(Text, Kind, thousandsMark(Settings));
    return v && Kind == TNumberKind::Whole ? roundedTo(*v, 0) : v;
}

TTypedNumber ReadTypedNumber(const std::string& Text, const TNumberField& Field,
                             const TFormatSettings& Settings) {
    const std::string typed = trimmed(Text);
    if (const auto readings = thousandsOrDecimals(typed, Field, Settings)) {
        const auto& [small, large] = *readings;
        return {TNumberTaking::Refused, 0.0,
                kNotChanged + "\"" + typed + "\" reads as " + small + " or as " + large + ": type " + small +
                    " or " + large + "."};
    }
    const std::optional<double> read = readNumber(typed, Field.Kind, thousandsMark(Settings));
    if (!read) {
        return {TNumberTaking::Refused, 0.0,
                typed.empty() ? kNotChanged + "no number was typed."
                              : kNotChanged + "\"" + typed + "\" is not a number."};
    }
    // The decimals the field keeps; a number typed with more is rounded to them. Whether it was is told
    // from the number as typed: an angle's fold may leave a last bit that no decimal typed stands for.
    const int decimals = Field.Kind == TNumberKind::Whole ? 0 : Field.Decimals;
    const bool rounded = decimals >= 0 && roundedTo(*read, decimals) != *read;
    double v = *read;
    if (Field.Kind == TNumberKind::Whole) {
        v = roundedTo(v, 0);
    }
    if (Field.Angle) {
        v = NormalizeAngle(v);
    }
    if (Field.Kind == TNumberKind::Decimal && decimals >= 0) {
        v = roundedTo(v, decimals);
    }
    if (v > Field.Max) {
        const std::string limit = fieldText(Field.Max, Field, Settings);
        return {TNumberTaking::Limited, Field.Max,
                "\"" + typed + "\" lies above the largest value, " + limit + ": " + limit + " was taken."};
    }
    if (v < Field.Min) {
        const std::string limit = fieldText(Field.Min, Field, Settings);
        return {TNumberTaking::Limited, Field.Min,
                "\"" + typed + "\" lies below the smallest value, " + limit + ": " + limit + " was taken."};
    }
    if (rounded) {
        return {TNumberTaking::Taken, v,
                "\"" + typed + "\" has more decimals than the field keeps: " + fieldText(v, Field, Settings) +
                    " was taken."};
    }
    return {TNumberTaking::Taken, v, {}};
}

std::string HeldReason(const std::string& Typed, const std::string& Held, bool Kept) {
    const std::string typed = "\"" + trimmed(Typed) + "\" cannot be held here: ";
    return Kept ? kNotChanged + typed + Held + " was kept." : typed + Held + " was taken.";
}

std::string FallbackReason(const std::string& Typed, const std::string& Fallback, const TNumberField& Field,
                           const TFormatSettings& Settings) {
    const std::string typed = trimmed(Typed);
    if (const auto readings = thousandsOrDecimals(typed, Field, Settings)) {
        return "\"" + typed + "\" reads as " + readings->first + " or as " + readings->second + ": " +
               Fallback + " was taken.";
    }
    return (typed.empty() ? std::string("No number was typed") : "\"" + typed + "\" is not a number") + ": " +
           Fallback + " was taken.";
}

bool RefusesTheText(const std::string& Words) {
    return Words.rfind(kNotChanged, 0) == 0 || Words.rfind(kNotTyped, 0) == 0;
}

std::string KeyRefusal(const std::string& KeyText) {
    for (size_t i = 0; i < KeyText.size();) {
        if (const size_t blank = blankAt(KeyText, i); blank > 0) {
            i += blank;
            continue;
        }
        if (KeyText.compare(i, 3, kRightQuote) == 0) {
            i += 3;
            continue;
        }
        const char c = KeyText[i];
        if (!isDigit(c) && std::string_view("+-.,eE'").find(c) == std::string_view::npos) {
            return kNotTyped + "\"" + KeyText + "\" cannot stand in a number.";
        }
        ++i;
    }
    return {};
}

int PatternDecimals(const std::string& Format) {
    const size_t point = Format.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(Format.size() - point - 1);
}

TNumberField PatternField(const std::string& Format, double Min, double Max, bool Angle) {
    const int decimals = PatternDecimals(Format);
    TNumberField f;
    f.Kind = decimals == 0 ? TNumberKind::Whole : TNumberKind::Decimal;
    f.Min = Min;
    f.Max = Max;
    f.Decimals = decimals;
    f.Angle = Angle;
    return f;
}

} // namespace vendrel
