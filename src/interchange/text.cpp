// Text conversions: UTF-8, ISO-8859-1 and windows-1252 in; code page 437 for the
// records, with the nearest ASCII letters for the characters the PC set lacks.
#include "interchange/text.h"

#include <cstdint>

#include "platform/core/core.h"
#include "records/record.h"

namespace {

// windows-1252 0x80-0x9F; 0 where the set has no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// The base letter of each character U+00C0-U+017F.
constexpr char kLatinBase[] =
    "AAAAAAACEEEEIIII" "DNOOOOOxOUUUUYTs" "aaaaaaaceeeeiiii" "dnooooo/ouuuuyty"
    "AaAaAaCcCcCcCcDd" "DdEeEeEeEeEeGgGg" "GgGgHhHhIiIiIiIi" "IiJjJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo" "OoOoRrRrRrSsSsSs" "SsTtTtTtUuUuUuUu" "UuUuWwYyYZzZzZzs";
// The 192 letters and the closing NUL make 193; a letter too few or too many would shift the index
// of those after it.
static_assert(sizeof kLatinBase == 0x180 - 0xC0 + 1, "one letter per character");

// The nearest ASCII text for a character outside code page 437, or nullptr.
const char* nearest_ascii(char32_t u, char* buffer) {
    // The result is either a literal or the caller's two-byte buffer, so a one-letter answer lasts
    // only until the buffer is used again.
    buffer[1] = '\0';
    if (u >= 0xC0 && u < 0x180) {
        // The four ligatures need two letters, which the table cannot give, so they are answered
        // before it. U+0161 goes to the table: 161h - C0h is 161, which holds 's'.
        if (u == 0x152) return "OE";
        if (u == 0x153) return "oe";
        if (u == 0x132) return "IJ";
        if (u == 0x133) return "ij";
        buffer[0] = kLatinBase[u - 0xC0];
        return buffer;
    }
    switch (u) {
    case 0x2018: case 0x2019: case 0x201A: case 0x2032: case 0x02BC: return "'";
    case 0x201C: case 0x201D: case 0x201E: case 0x2033: return "\"";
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: return "-";
    case 0x2026: return "...";
    case 0x00A9: return "(c)";
    case 0x00AE: return "(R)";
    case 0x2122: return "TM";
    case 0x20AC: return "EUR";
    case 0x2022: return "*";
    case 0x00D7: return "x";
    case 0x2002: case 0x2003: case 0x2009: case 0x202F: case 0x200A: return " ";
    default: return nullptr;
    }
}

}  // namespace

void utf8_append(std::string* out, char32_t u) {
    char bytes[4];
    // utf8_encode gives the length it wrote, and four bytes hold the longest UTF-8 form.
    out->append(bytes, static_cast<size_t>(utf8_encode(u, bytes)));
}

char32_t utf8_next(const std::string& text, size_t* pos) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t b = byte(*pos);
    if (b < 0x80) {
        ++*pos;
        return b;
    }
    int extra = 0;
    char32_t u = 0;
    char32_t min = 0;
    // The lead byte gives the count of bytes to follow, its own value bits, and the least value
    // that needs this length. E2 82 AC starts with 2, becomes 82h and then 20ACh, which is above
    // the minimum of 800h.
    if ((b & 0xE0) == 0xC0) { extra = 1; u = b & 0x1F; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; u = b & 0x0F; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; u = b & 0x07; min = 0x10000; }
    else { ++*pos; return 0xFFFD; }
    // The last byte needed is at *pos + extra, so it must lie inside the text. E2 82 at the end is
    // refused, and the 82 is then refused by itself.
    if (*pos + extra >= text.size()) {
        ++*pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const uint8_t c = byte(*pos + i);
        // Moving on by one byte only lets the byte that broke the sequence be decoded in its turn:
        // C3 41 gives U+FFFD and then 'A'.
        if ((c & 0xC0) != 0x80) { ++*pos; return 0xFFFD; }
        u = (u << 6) | (c & 0x3F);
    }
    // Refuses a character written longer than needed (C0 80 would be 0, below 80h), values past
    // the end of Unicode, and the surrogates, which are no characters in UTF-8.
    if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) { ++*pos; return 0xFFFD; }
    *pos += extra + 1;
    return u;
}

bool utf8_valid(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t at = pos;
        if (utf8_next(text, &pos) == 0xFFFD) {
            // A real U+FFFD is three bytes; a refused byte moves on by one.
            if (pos - at != 3) return false;
        }
    }
    return true;
}

Charset charset_from_name(const std::string& name) {
    const std::string n = lower(trim(name));
    // ASCII bytes mean the same in UTF-8, so both names share one set and their text passes
    // through to_utf8 unchanged.
    if (n == "utf-8" || n == "utf8" || n == "us-ascii" || n == "ascii") return Charset::utf8;
    if (n == "iso-8859-1" || n == "latin1" || n == "iso8859-1" || n == "iso_8859-1") return Charset::latin1;
    if (n == "windows-1252" || n == "cp1252" || n == "x-cp1252") return Charset::cp1252;
    return Charset::unknown;
}

std::string to_utf8(const std::string& text, Charset charset) {
    // Only text of an unknown set is tested; text named as UTF-8 is returned as it is, even with
    // invalid bytes in it. A lone E9 in an unknown set fails the test and becomes C3 A9.
    if (charset == Charset::utf8 || (charset == Charset::unknown && utf8_valid(text))) return text;
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) {
        const uint8_t b = static_cast<uint8_t>(c);
        char32_t u = b;
        // Only 80h-9Fh differ between the two sets; elsewhere the byte is its own code point. Byte
        // 93h takes entry 19, U+201C, while 81h has a 0 there and becomes U+FFFD. For latin1 these
        // bytes stay control characters.
        if (b >= 0x80 && b < 0xA0 && charset != Charset::latin1) u = kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : 0xFFFD;
        utf8_append(&out, u);
    }
    return out;
}

std::string utf8_to_cp437(const std::string& utf8, Cp437Result* result) {
    // Printable ASCII is the same in both sets, so such text is returned without decoding and the
    // result's counts are left as they were.
    bool plain = true;
    for (char c : utf8) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F) {
            plain = false;
            break;
        }
    }
    if (plain) return utf8;
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    char buffer[2];
    while (pos < utf8.size()) {
        const char32_t u = utf8_next(utf8, &pos);
        // Each control character gives one blank, so a CR LF pair becomes two.
        if (u < 0x20 || u == 0x7F) {
            out.push_back(' ');
        } else if (u < 0x80) {
            // From here the order matters: the character's own code page byte is tried before its
            // nearest letters, so an accented letter the PC set has keeps its accent and is not
            // counted.
            out.push_back(static_cast<char>(u));
        } else if (int b = cp437_from_unicode(u); b >= 0x80) {
            out.push_back(static_cast<char>(b));
        } else if (const char* near = nearest_ascii(u, buffer)) {
            out += near;
            // Counts characters, not letters: U+0152 adds "OE" but only one to the count. The
            // counts are added to, never cleared here, so one result can sum several texts.
            ++result->approximated;
        } else if (u >= 0x300 && u < 0x370) {
            // A combining accent after its letter: the letter alone is the nearest.
            ++result->approximated;
        } else {
            // Each byte that utf8_next refuses comes here as U+FFFD and gives its own '?'.
            out.push_back('?');
            ++result->replaced;
        }
    }
    return out;
}

std::string cp437_to_utf8(const char* bytes, size_t length) {
    size_t plain = 0;
    // The cast matters where char is signed: a byte of 80h or more would otherwise compare as
    // negative.
    while (plain < length && static_cast<uint8_t>(bytes[plain]) >= 0x20 && static_cast<uint8_t>(bytes[plain]) < 0x80)
        ++plain;
    if (plain == length) return std::string(bytes, length);
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = static_cast<uint8_t>(bytes[i]);
        if (b < 0x80) out.push_back(b < 0x20 ? ' ' : static_cast<char>(b));
        else utf8_append(&out, cp437_unicode(b));
    }
    return out;
}

// The width bounds the field, and the string is a copy that stays good after the record changes.
std::string field_text(const char* field, size_t width) { return std::string(field, trimmed_length(field, width)); }

// Copies the trimmed part, so the result may outlive the text, which a trim_view may not.
std::string trim(std::string_view text) { return std::string(trim_view(text)); }

std::string lower(std::string_view text) {
    std::string out(text);
    // Each byte is folded by itself and in place, so the length stays the same.
    for (char& c : out) c = static_cast<char>(fold_lower(c));
    return out;
}

