// Text conversions between the outside world and the records: UTF-8 and the 8-bit
// character sets that contact files arrive in, and code page 437, which the records
// hold (the PC's own characters, as the DOS files have them).
#pragma once

#include <string>
#include <string_view>

// Appends the UTF-8 form of one character.
void utf8_append(std::string* out, char32_t u);
// Decodes one character at *pos (advancing it); an invalid or cut sequence yields
// 0xFFFD and moves on one byte.
char32_t utf8_next(const std::string& text, size_t* pos);
bool utf8_valid(const std::string& text);

// Character sets a value may be written in.
enum class Charset { utf8, latin1, cp1252, unknown };
// The set a CHARSET parameter names (case-insensitive); unknown for anything else.
Charset charset_from_name(const std::string& name);
// Turns text in the set into UTF-8. Text in no named set that is not valid UTF-8 is
// taken as windows-1252, which is what 8-bit contact files almost always are.
std::string to_utf8(const std::string& text, Charset charset);

// How a text was brought into code page 437.
struct Cp437Result {
    int approximated = 0;  // characters written as their nearest ASCII letters
    int replaced = 0;      // characters with no equivalent, written as '?'
};
// UTF-8 to code page 437 bytes. Control characters (tabs, line breaks) become
// blanks; a character outside ASCII becomes its code page 437 byte where there is
// one and its nearest ASCII letters otherwise.
std::string utf8_to_cp437(const std::string& utf8, Cp437Result* result);
// Code page 437 bytes to UTF-8, each byte as the character it shows.
std::string cp437_to_utf8(const char* bytes, size_t length);

// The field without its trailing blanks, as a string of its bytes.
std::string field_text(const char* field, size_t width);
// Removes blanks, tabs and line breaks from both ends.
std::string trim(std::string_view text);
// The same as a view into text.
inline std::string_view trim_view(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return std::string_view(text.data() + first, last - first);
}
// ASCII lower case.
std::string lower(std::string_view text);
inline bool iequals(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && b[i] == '\0';
}
