// Screens as a test expects them: each checked row of the headless screen as one line
// "ROW|text|colours|", the text in UTF-8 (each character the picture of its cell's
// code page 437 byte, from column left on) and beside it one letter per cell for its
// colours, the letters named in a legend. A digit stands by convention for a blank
// cell of that background, whose text colour (never seen) is left unchecked; a blank
// in the colour half leaves the cell's colours unchecked. expect_screen compares every
// cell given and reports the rows that differ, expected above actual, with a caret
// under each differing column; golden_source prints a region in this form, to write a
// new golden from a screen that has been checked by eye.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/headless/headless.h"

// What a letter of the colour half stands for; -1 leaves that part unchecked.
struct CellColour {
    char key;
    int colour;           // as headless_colour: 0-15, plus 16 when blinking
    int background = -1;  // 0-7
};

struct ScreenGolden {
    int left = 1;                    // the screen column of each row's first character
    std::vector<CellColour> legend;  // the letters of the colour halves
    const char* rows;                // lines "ROW|text|colours|", blank lines ignored
};

namespace golden_detail {

inline std::vector<char32_t> decode(const std::string& utf8) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<uint8_t>(utf8[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t u = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) u = (u << 6) | (utf8[i + k] & 0x3F);
        i += 1 + extra;
        out.push_back(u);
    }
    return out;
}

// The byte whose picture the character is (-1 for none).
inline int byte_of(char32_t u) {
    static const std::vector<int> by_char = [] {
        std::vector<int> map(0x10000, -1);
        for (int b = 255; b >= 1; --b) map[cp437_unicode(static_cast<uint8_t>(b))] = b;
        map[' '] = ' ';
        return map;
    }();
    return u < by_char.size() ? by_char[u] : -1;
}

inline std::string picture(int byte) {
    char bytes[4];
    return std::string(bytes, utf8_encode(byte == 0 ? U' ' : cp437_unicode(static_cast<uint8_t>(byte)), bytes));
}

inline std::string utf8(const std::vector<char32_t>& text) {
    std::string out;
    char bytes[4];
    for (char32_t u : text) out.append(bytes, utf8_encode(u, bytes));
    return out;
}

struct Row {
    int row;
    std::vector<char32_t> text;
    std::string colours;
};

// The rows of a golden; a line of another form is reported and left out.
inline std::vector<Row> parse_rows(const char* rows, std::string* problems) {
    std::vector<Row> out;
    const std::string all(rows);
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        start = end + 1;
        line.erase(0, line.find_first_not_of(' '));
        if (line.empty()) continue;
        const size_t bar = line.find('|');
        const std::vector<char32_t> rest = decode(bar == std::string::npos ? "" : line.substr(bar + 1));
        const size_t n = rest.size() >= 3 ? (rest.size() - 2) / 2 : 0;
        if (bar == std::string::npos || rest.size() < 3 || rest.size() % 2 != 0 || rest[n] != U'|' ||
            rest.back() != U'|') {
            *problems += "not a golden row: " + line + "\n";
            continue;
        }
        Row r{std::atoi(line.c_str()), std::vector<char32_t>(rest.begin(), rest.begin() + n), ""};
        for (size_t i = n + 1; i + 1 < rest.size(); ++i) r.colours += static_cast<char>(rest[i]);
        out.push_back(r);
    }
    return out;
}

inline int screen_byte(int row, int col) { return static_cast<uint8_t>(headless_text(row, col, 1)[0]); }

inline bool colour_matches(const CellColour& c, int row, int col) {
    return (c.colour < 0 || headless_colour(row, col) == c.colour) &&
           (c.background < 0 || headless_bg(row, col) == c.background);
}

// The letter the cell's colours show as: the expected one when it fits, else the
// first of the legend that fits it exactly, else one that fits with a part unchecked,
// else '?'.
inline char colour_key(const std::vector<CellColour>& legend, char expected, int row, int col) {
    for (const CellColour& c : legend)
        if (c.key == expected && colour_matches(c, row, col)) return expected;
    for (const CellColour& c : legend)
        if (c.colour >= 0 && c.background >= 0 && colour_matches(c, row, col)) return c.key;
    for (const CellColour& c : legend)
        if (colour_matches(c, row, col)) return c.key;
    return '?';
}

inline bool in_legend(const std::vector<CellColour>& legend, char key) {
    for (const CellColour& c : legend)
        if (c.key == key) return true;
    return false;
}

inline std::string carets(const std::vector<bool>& differs) {
    std::string s;
    for (bool d : differs) s += d ? '^' : ' ';
    return s;
}

// The letter of a text colour (k b g c r m o w for 0-7, K B G C R M Y W for 8-15), or
// another letter when a pair with another background has it already.
inline char free_key(const std::vector<std::pair<std::pair<int, int>, char>>& taken, int colour) {
    const auto used = [&](char key) {
        for (const auto& t : taken)
            if (t.second == key) return true;
        return false;
    };
    const char letter = "kbgcrmowKBGCRMYW"[colour & 15];
    if (!used(letter)) return letter;
    for (char other : std::string("adefhijlnpqstuvxyzADEFHIJLNPQSTUVXZ"))
        if (!used(other)) return other;
    return '?';
}

}  // namespace golden_detail

inline void expect_screen(const ScreenGolden& g, std::source_location where = std::source_location::current()) {
    using namespace golden_detail;
    std::string report;
    for (const Row& r : parse_rows(g.rows, &report)) {
        std::string text, colours;
        std::vector<bool> text_differs, colour_differs;
        bool any = false;
        for (size_t i = 0; i < r.text.size(); ++i) {
            const int col = g.left + static_cast<int>(i);
            const int got = screen_byte(r.row, col);
            text += picture(got);
            text_differs.push_back(got != byte_of(r.text[i]));
            const char want = r.colours[i];
            const char key = want == ' ' ? ' ' : colour_key(g.legend, want, r.row, col);
            colours += key;
            colour_differs.push_back(key != want);
            if (want != ' ' && !in_legend(g.legend, want))
                report += std::string("row ") + std::to_string(r.row) + ": '" + want + "' is not in the legend\n";
            any = any || text_differs.back() || colour_differs.back();
        }
        if (any)
            report += "row " + std::to_string(r.row) + "\n  expected |" + utf8(r.text) + "|" + r.colours +
                      "|\n  actual   |" + text + "|" + colours + "|\n            " + carets(text_differs) + " " +
                      carets(colour_differs) + "\n";
    }
    if (!report.empty())
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "the screen from column " << g.left << " differs ('?': colours of none of the legend):\n" << report;
}

// Rows top to bottom of the screen from column left to right as the rows of a
// ScreenGolden, with its legend: a letter for each pair of text colour and background
// found there, and for blank cells the digit of the background.
inline std::string golden_source(int top, int left, int bottom, int right) {
    using namespace golden_detail;
    std::vector<std::pair<std::pair<int, int>, char>> pairs;
    std::string rows;
    for (int row = top; row <= bottom; ++row) {
        std::string text, map;
        for (int col = left; col <= right; ++col) {
            const int b = screen_byte(row, col);
            text += picture(b);
            const bool blank = b == ' ' || b == 0;
            const std::pair<int, int> pair{blank ? -1 : headless_colour(row, col), headless_bg(row, col)};
            size_t k = 0;
            while (k < pairs.size() && pairs[k].first != pair) ++k;
            if (k == pairs.size())
                pairs.push_back({pair, blank ? static_cast<char>('0' + pair.second) : free_key(pairs, pair.first)});
            map += pairs[k].second;
        }
        rows += "    " + std::to_string(row) + "|" + text + "|" + map + "|\n";
    }
    std::string legend;
    for (const auto& [pair, key] : pairs)
        legend += "{'" + std::string(1, key) + "', " + std::to_string(pair.first) + ", " + std::to_string(pair.second) +
                  "}, ";
    return ".left = " + std::to_string(left) + ", .legend = {" + legend + "}, .rows = R\"(\n" + rows + ")\"\n";
}
