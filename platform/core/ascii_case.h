#pragma once
// Letter case of the names the program compares: settings sections and keys, file extensions, address
// schemes, drawing keywords. Only the 26 ASCII letters fold, the same under every locale: the C
// library's classes follow the process's locale, which the toolkit sets to the user's (under Turkish
// rules 'I' has no single-byte small letter and stays 'I'), and no locale decides what a file or a
// setting names. Every other byte, those of UTF-8 sequences included, stays as it is.

#include <string>
#include <string_view>

namespace vendrel {

constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text with its ASCII capitals made small.
std::string LowerAscii(std::string_view Text);
// The text with its ASCII letters in capitals.
std::string UpperAscii(std::string_view Text);

// Whether the two texts are equal once their ASCII letters are folded.
bool SameIgnoringAsciiCase(std::string_view A, std::string_view B);
// Whether Text starts with Start, and ends with End, ASCII letters folded.
bool StartsIgnoringAsciiCase(std::string_view Text, std::string_view Start);
bool EndsIgnoringAsciiCase(std::string_view Text, std::string_view End);

// Space, tab, line feed, vertical tab, form feed and carriage return: the blanks of the C locale.
constexpr bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace vendrel
