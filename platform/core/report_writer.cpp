/*
 * Decides which addresses count as web links, breaks text into lines and places pictures, without
 * drawing anything itself. Line breaking takes its text widths from the caller's function, so the
 * same rule serves different font metrics. The functions share no state.
 */
#include "platform/core/report_writer.h"

#include <algorithm>

#include "platform/core/ascii_case.h"
#include "platform/core/unicode.h"

namespace vendrel {

bool IsWebAddress(const std::string& Address) {
    std::string scheme;
    for (char c : Address) {
        if (c == ':') {
            return scheme == "http" || scheme == "https";
        }
        scheme += LowerAscii(c);
        // "https" has five letters, so a longer scheme cannot match and the scan stops early.
        if (scheme.size() > 5) {
            return false;
        }
    }
    return false;
}

std::vector<std::string> TextLinesWithin(const std::string& Text, float Room,
                                         const std::function<float(const std::string&)>& Width) {
    const auto fits = [&](const std::string& Line) { return Width(Line) <= Room; };
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < Text.size()) {
        // The next word with the blanks before it.
        size_t end = Text.find_first_not_of(' ', at);
        // Trailing blanks have no word after them and form a last piece of blanks alone.
        end = end == std::string::npos ? Text.size() : Text.find(' ', end);
        end = end == std::string::npos ? Text.size() : end;
        const std::string word = Text.substr(at, end - at);
        at = end;
        // The joined line is measured as a whole, not as a sum of word widths.
        if (fits(line + word)) {
            line += word;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
        // A word that starts a line goes without its blanks; one wider than the room is cut between
        // its characters.
        line.clear();
        // For a piece of blanks alone the search gives npos, which min turns into the size: bare
        // is then empty.
        const std::string bare = word.substr(std::min(word.find_first_not_of(' '), word.size()));
        for (size_t c = 0; c < bare.size();) {
            const size_t start = c;
            NextUtf8CodePoint(bare, c);
            const std::string next = bare.substr(start, c - start);
            // A character wider than Room still goes onto an empty line, so no empty line is
            // stored before it.
            if (!line.empty() && !fits(line + next)) {
                lines.push_back(line);
                line.clear();
            }
            line += next;
        }
    }
    // Trailing blanks dropped at a break add no line of their own.
    if (!line.empty() || lines.empty()) {
        lines.push_back(line);
    }
    return lines;
}

TReportRect FitPicture(int Width, int Height, const TReportRect& Rect) {
    if (Width <= 0 || Height <= 0 || Rect.Width() <= 0.0f || Rect.Height() <= 0.0f) {
        return {Rect.Left, Rect.Top, Rect.Left, Rect.Top};
    }
    // The tighter side decides: 200 x 100 pixels in a 100 x 100 rectangle give 0.5, so 100 x 50
    // with 25 left above and below.
    const double scale = std::min(double(Rect.Width()) / Width, double(Rect.Height()) / Height);
    const auto w = static_cast<float>(Width * scale);
    const auto h = static_cast<float>(Height * scale);
    const float left = Rect.Left + (Rect.Width() - w) * 0.5f;
    const float top = Rect.Top + (Rect.Height() - h) * 0.5f;
    return {left, top, left + w, top + h};
}

} // namespace vendrel
