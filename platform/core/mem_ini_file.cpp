/*
 * Holds INI text in memory as an ordered list of sections, each with an ordered list of keys and
 * string values. The constructor loads a file through SetText. Typed reads fetch a string with
 * ReadString and parse it, and typed writes format a string and pass it to WriteString, which
 * raises the modified flag when something changes. UpdateFile writes the result of Text to disk
 * and lowers the flag; until then edits exist only in memory. Comments and blank lines are not
 * stored, so saving a loaded file drops them.
 */
#include "platform/core/mem_ini_file.h"

#include "platform/core/ascii_case.h"
#include "platform/core/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <sstream>
#include <system_error>

namespace vendrel {

namespace {

std::string trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsAsciiSpace(s[b])) {
        ++b;
    }
    while (e > b && IsAsciiSpace(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

} // namespace

// A missing or unreadable file is no error: the object starts without sections, and the name is
// kept for UpdateFile.
TMemIniFile::TMemIniFile(std::string FileName, bool CaseSensitive)
    : FFileName(std::move(FileName)), FCaseSensitive(CaseSensitive) {
    if (FFileName.empty()) {
        return;
    }
    std::ifstream in(FFileName, std::ios::binary);
    if (!in) {
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    SetText(text.str());
}

// The result of the write is dropped here. A caller that must know whether saving worked calls
// UpdateFile itself beforehand.
TMemIniFile::~TMemIniFile() {
    if (AutoSave && FModified) {
        UpdateFile();
    }
}

// The one comparison for section and key names. Without case sensitivity "[View]" and "[VIEW]" are
// the same section.
bool TMemIniFile::same(const std::string& a, const std::string& b) const {
    return FCaseSensitive ? a == b : SameIgnoringAsciiCase(a, b);
}

const TMemIniFile::Section* TMemIniFile::findSection(const std::string& name) const {
    for (const Section& s : FSections) {
        if (same(s.Name, name)) {
            return &s;
        }
    }
    return nullptr;
}

// Adds the section when it is missing, so it is for writing and loading; reads use findSection,
// which leaves the list alone. The reference holds only until another section is added, because
// the vector may move its elements.
TMemIniFile::Section& TMemIniFile::sectionFor(const std::string& name) {
    for (Section& s : FSections) {
        if (same(s.Name, name)) {
            return s;
        }
    }
    FSections.push_back({name, {}});
    return FSections.back();
}

// Replaces the whole content and leaves it unmodified, since it now matches its source.
void TMemIniFile::SetText(const std::string& Text) {
    FSections.clear();
    Section* current = nullptr;
    std::istringstream in(Text);
    std::string raw;
    while (std::getline(in, raw)) {
        const std::string line = trim(raw);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            // A header that appears twice reopens the first section, so both blocks merge. The
            // pointer is taken afresh at each header, as adding a section may have moved the
            // earlier ones.
            current = &sectionFor(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        // Keys above the first header belong to no section and are dropped.
        if (current == nullptr) {
            continue;
        }
        // Only the first "=" splits, so "a=b=c" gives the key "a" and the value "b=c". "Size = 10"
        // gives "Size" and " 10": the space after the sign stays in the value, and the number
        // parsers trim it. A line without "=" is a key with an empty value.
        const size_t eq = line.find('=');
        const std::string key = trim(eq == std::string::npos ? line : line.substr(0, eq));
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        bool replaced = false;
        // For a repeated key the last value wins, at the place of the first.
        for (auto& [k, v] : current->Values) {
            if (same(k, key)) {
                v = value;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            current->Values.emplace_back(key, value);
        }
    }
    FModified = false;
}

// Writes the stored spelling and order, with a blank line after each section.
std::string TMemIniFile::Text() const {
    std::string out;
    for (const Section& s : FSections) {
        out += '[' + s.Name + "]\n";
        for (const auto& [k, v] : s.Values) {
            out += k + '=' + v + '\n';
        }
        out += '\n';
    }
    return out;
}

bool TMemIniFile::SectionExists(const std::string& Section) const {
    return findSection(Section) != nullptr;
}

bool TMemIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
    const auto* s = findSection(Section);
    if (s == nullptr) {
        return false;
    }
    return std::any_of(s->Values.begin(), s->Values.end(),
                       [&](const auto& kv) { return same(kv.first, Ident); });
}

std::vector<std::string> TMemIniFile::Sections() const {
    std::vector<std::string> names;
    for (const Section& s : FSections) {
        names.push_back(s.Name);
    }
    return names;
}

std::vector<std::string> TMemIniFile::Keys(const std::string& Section) const {
    std::vector<std::string> keys;
    if (const auto* s = findSection(Section)) {
        for (const auto& kv : s->Values) {
            keys.push_back(kv.first);
        }
    }
    return keys;
}

// Default stands for a missing key only; a key that is present with an empty value returns that
// empty value.
std::string TMemIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) const {
    if (const auto* s = findSection(Section)) {
        for (const auto& [k, v] : s->Values) {
            if (same(k, Ident)) {
                return v;
            }
        }
    }
    return Default;
}

// Accepts an optional sign, then decimal digits or hexadecimal ones after "$" or "0x". Value is
// left alone on failure.
bool TMemIniFile::TryParseInteger(const std::string& Text, int32_t& Value) {
    const std::string t = trim(Text);
    if (t.empty()) {
        return false;
    }
    size_t pos = 0;
    bool negative = false;
    if (t[pos] == '+' || t[pos] == '-') {
        negative = t[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (t.compare(pos, 1, "$") == 0) {
        base = 16;
        pos += 1;
    } else if (t.size() > pos + 1 && t[pos] == '0' && (t[pos + 1] == 'x' || t[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos >= t.size()) {
        return false;
    }
    uint64_t magnitude = 0;
    const char* first = t.data() + pos;
    const char* last = t.data() + t.size();
    const auto [end, ec] = std::from_chars(first, last, magnitude, base);
    // The digits must reach the end of the text, so "12px" fails instead of reading as 12.
    if (ec != std::errc() || end != last) {
        return false;
    }
    // "$FFFFFFFF" gives -1, while decimal 4294967295 is refused below. A signed or longer
    // hexadecimal number goes through the range check as well.
    if (base == 16 && !negative && magnitude <= 0xFFFFFFFFull) {
        // Hexadecimal reads as the 32-bit pattern ($FF161819 is an opaque colour).
        Value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
        return true;
    }
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not. The sign
    // is applied in 64 bits because that magnitude does not fit in 32.
    const int64_t limit = negative ? int64_t(std::numeric_limits<int32_t>::max()) + 1
                                   : int64_t(std::numeric_limits<int32_t>::max());
    if (magnitude > static_cast<uint64_t>(limit)) {
        return false;
    }
    Value =
        static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
    return true;
}

// Thousands separators are not supported: "1,234.5" becomes "1.234.5" and fails at the second
// point.
bool TMemIniFile::TryParseFloat(const std::string& Text, double& Value) {
    std::string t = trim(Text);
    if (t.empty()) {
        return false;
    }
    // A file written where the decimal separator is a comma holds "1,5": both notations read alike.
    std::replace(t.begin(), t.end(), ',', '.');
    const char* first = t.data();
    // std::from_chars takes a minus sign but no plus sign.
    if (*first == '+') {
        ++first;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
    // std::from_chars also reads "inf" and "nan"; they are refused so that no setting yields them.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) {
        return false;
    }
    Value = v;
    return true;
}

// Digits counts significant digits, not decimals: 1234.5 with 3 digits gives "1.23e+03". A result
// too long for the buffer gives an empty string.
std::string TMemIniFile::FormatFloat(double Value, const TFormatSettings& Settings, int Digits) {
    // std::to_chars writes the C notation whatever locale the process runs in (printf follows the
    // process's C locale, which the toolkit sets to the user's); the separator is the one asked for.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::general, Digits);
    std::string text(buf, ec == std::errc() ? end : buf);
    std::replace(text.begin(), text.end(), '.', Settings.DecimalSeparator);
    return text;
}

// A missing key, an empty value and text that is no integer all give Default.
int32_t TMemIniFile::ReadInteger(const std::string& Section, const std::string& Ident,
                                 int32_t Default) const {
    int32_t v = 0;
    return TryParseInteger(ReadString(Section, Ident, {}), v) ? v : Default;
}

// Any number other than 0 is true. A word such as "true" does not parse and gives Default.
bool TMemIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

double TMemIniFile::ReadFloat(const std::string& Section, const std::string& Ident, double Default) const {
    double v = 0;
    return TryParseFloat(ReadString(Section, Ident, {}), v) ? v : Default;
}

// An existing key keeps its place and spelling. Writing an equal value leaves the modified flag as
// it was, which spares a needless save.
void TMemIniFile::WriteString(const std::string& Section, const std::string& Ident,
                              const std::string& Value) {
    auto& s = sectionFor(Section);
    for (auto& [k, v] : s.Values) {
        if (same(k, Ident)) {
            if (v != Value) {
                v = Value;
                FModified = true;
            }
            return;
        }
    }
    s.Values.emplace_back(Ident, Value);
    FModified = true;
}

// Writes decimal whatever the old notation was: a colour read from "$FF161819" goes back as
// -15329255, which reads as the same 32 bits.
void TMemIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}

void TMemIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

void TMemIniFile::WriteFloat(const std::string& Section, const std::string& Ident, double Value) {
    WriteString(Section, Ident, FormatFloat(Value, FormatSettings));
}

// The section stays even when its last key goes, and a missing key changes nothing.
void TMemIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
    for (TMemIniFile::Section& s : FSections) {
        if (!same(s.Name, Section)) {
            continue;
        }
        const auto before = s.Values.size();
        std::erase_if(s.Values, [&](const auto& kv) { return same(kv.first, Ident); });
        FModified = FModified || s.Values.size() != before;
    }
}

// Writes even when nothing was modified. After a failure the flag stays up, so a later call can
// try again.
bool TMemIniFile::UpdateFile() {
    if (FFileName.empty()) {
        return false;
    }
    // Through a temporary file: a failed write keeps the previous settings, and a replaced file
    // keeps its permissions.
    const std::string text = Text();
    try {
        WriteFileAtomically(FFileName, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    } catch (const EFileError&) {
        return false;
    }
    FModified = false;
    return true;
}

} // namespace vendrel
