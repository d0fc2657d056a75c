/*
 * Compares and converts text with only the ASCII letters folded. The prefix and suffix tests each
 * cut a piece of Text and hand it to the equality test, which folds byte by byte without building
 * converted copies.
 */
#include "platform/core/ascii_case.h"

#include <algorithm>

namespace vendrel {

std::string LowerAscii(std::string_view Text) {
    std::string out(Text);
    for (char& c : out) {
        c = LowerAscii(c);
    }
    return out;
}

std::string UpperAscii(std::string_view Text) {
    std::string out(Text);
    for (char& c : out) {
        c = UpperAscii(c);
    }
    return out;
}

bool SameIgnoringAsciiCase(std::string_view A, std::string_view B) {
    // Equal sizes are required first, since std::equal would otherwise read past the end of a
    // shorter B.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                              [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

bool StartsIgnoringAsciiCase(std::string_view Text, std::string_view Start) {
    return Text.size() >= Start.size() && SameIgnoringAsciiCase(Text.substr(0, Start.size()), Start);
}

bool EndsIgnoringAsciiCase(std::string_view Text, std::string_view End) {
    // The size test must come first: for a longer End the subtraction would wrap and substr would
    // throw.
    return Text.size() >= End.size() && SameIgnoringAsciiCase(Text.substr(Text.size() - End.size()), End);
}

} // namespace vendrel
