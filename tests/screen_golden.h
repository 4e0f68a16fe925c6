// A region of the headless screen as a test expects it: its rows as text (UTF-8, each
// character the picture of its cell's code page 437 byte) and its colours as a map of
// one letter per cell, the letters named in a legend. expect_screen compares every
// cell and reports the rows that differ, expected above actual, with a caret under
// each differing column. A blank cell's colour map entry is usually the digit of its
// background, which leaves its text colour (never seen) unchecked. golden_source prints a region in this form, for writing a
// new golden from a screen that has been checked by eye.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/headless/headless.h"

// What a letter of the colour map stands for; -1 leaves that part unchecked.
struct CellColour {
    char key;
    int colour;          // as headless_colour: 0-15, plus 16 when blinking
    int background = -1; // 0-7
};

struct ScreenGolden {
    int top = 1;
    int left = 1;
    std::vector<std::string> rows;          // one per screen row from top, each from left
    std::vector<std::string> colours = {};  // one per row (or fewer); a blank: unchecked
    std::vector<CellColour> legend = {};
};

namespace golden_detail {

// The cells of a golden row: UTF-8 decoded, each character back to its byte.
inline std::vector<int> row_bytes(const std::string& utf8) {
    static const std::vector<int> by_char = [] {
        std::vector<int> map(0x10000, -1);
        for (int b = 255; b >= 1; --b) map[cp437_unicode(static_cast<uint8_t>(b))] = b;
        map[' '] = ' ';
        return map;
    }();
    std::vector<int> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<uint8_t>(utf8[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t u = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) u = (u << 6) | (utf8[i + k] & 0x3F);
        i += 1 + extra;
        out.push_back(u < by_char.size() ? by_char[u] : -1);
    }
    return out;
}

inline std::string picture(int byte) {
    char bytes[4];
    return std::string(bytes, utf8_encode(byte == 0 ? U' ' : cp437_unicode(static_cast<uint8_t>(byte)), bytes));
}

inline int screen_byte(int row, int col) { return static_cast<uint8_t>(headless_text(row, col, 1)[0]); }

inline bool colour_matches(const CellColour& c, int row, int col) {
    return (c.colour < 0 || headless_colour(row, col) == c.colour) &&
           (c.background < 0 || headless_bg(row, col) == c.background);
}

// The letter the cell's colours show as: the expected one when it fits, else the
// first of the legend that fits it exactly, else one that fits with a part unchecked,
// else '?'.
inline char colour_key(const ScreenGolden& g, char expected, int row, int col) {
    for (const CellColour& c : g.legend)
        if (c.key == expected && colour_matches(c, row, col)) return expected;
    for (const CellColour& c : g.legend)
        if (c.colour >= 0 && c.background >= 0 && colour_matches(c, row, col)) return c.key;
    for (const CellColour& c : g.legend)
        if (colour_matches(c, row, col)) return c.key;
    return '?';
}

inline bool in_legend(const ScreenGolden& g, char key) {
    for (const CellColour& c : g.legend)
        if (c.key == key) return true;
    return false;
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

inline std::string carets(const std::vector<bool>& differs) {
    std::string s;
    for (bool d : differs) s += d ? '^' : ' ';
    return s;
}

}  // namespace golden_detail

inline void expect_screen(const ScreenGolden& g, std::source_location where = std::source_location::current()) {
    using namespace golden_detail;
    std::string report;
    for (const std::string& map : g.colours)
        for (char key : map)
            if (key != ' ' && !in_legend(g, key)) report += std::string("colour map letter '") + key + "' is not in the legend\n";
    for (size_t r = 0; r < g.rows.size(); ++r) {
        const int row = g.top + static_cast<int>(r);
        const std::vector<int> want = row_bytes(g.rows[r]);
        std::string actual;
        std::vector<bool> differs;
        bool any = false;
        for (size_t i = 0; i < want.size(); ++i) {
            const int got = screen_byte(row, g.left + static_cast<int>(i));
            actual += picture(got);
            differs.push_back(got != want[i]);
            any = any || got != want[i];
        }
        if (any)
            report += "row " + std::to_string(row) + " text\n  expected |" + g.rows[r] + "|\n  actual   |" + actual +
                      "|\n            " + carets(differs) + "\n";
    }
    for (size_t r = 0; r < g.colours.size(); ++r) {
        const int row = g.top + static_cast<int>(r);
        const std::string& want = g.colours[r];
        std::string actual, unknown;
        std::vector<bool> differs;
        bool any = false;
        for (size_t i = 0; i < want.size(); ++i) {
            const int col = g.left + static_cast<int>(i);
            if (want[i] == ' ') {
                actual += ' ';
                differs.push_back(false);
                continue;
            }
            const char got = colour_key(g, want[i], row, col);
            actual += got;
            differs.push_back(got != want[i]);
            if (got != want[i]) {
                any = true;
                if (got == '?')
                    unknown += " " + std::to_string(col) + ":" + std::to_string(headless_colour(row, col)) + "/" +
                               std::to_string(headless_bg(row, col));
            }
        }
        if (any)
            report += "row " + std::to_string(row) + " colours\n  expected |" + want + "|\n  actual   |" + actual +
                      "|\n            " + carets(differs) + "\n" +
                      (unknown.empty() ? "" : "  ? (column:colour/background):" + unknown + "\n");
    }
    if (!report.empty())
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "the screen from row " << g.top << ", column " << g.left << " differs:\n" << report;
}

// The region as the source of a ScreenGolden: a legend letter for each pair of text
// colour and background found in it, and for blank cells the digit of the background.
inline std::string golden_source(int top, int left, int bottom, int right) {
    using namespace golden_detail;
    std::vector<std::pair<std::pair<int, int>, char>> pairs;
    std::string rows, colours;
    for (int row = top; row <= bottom; ++row) {
        std::string text, map;
        for (int col = left; col <= right; ++col) {
            const int b = screen_byte(row, col);
            const std::string p = picture(b);
            text += p == "\"" || p == "\\" ? "\\" + p : p;
            // A blank shows only its background: its digit checks nothing else.
            const bool blank = b == ' ' || b == 0;
            const std::pair<int, int> pair{blank ? -1 : headless_colour(row, col), headless_bg(row, col)};
            size_t k = 0;
            while (k < pairs.size() && pairs[k].first != pair) ++k;
            if (k == pairs.size())
                pairs.push_back({pair, blank ? static_cast<char>('0' + pair.second) : free_key(pairs, pair.first)});
            map += pairs[k].second;
        }
        rows += "    \"" + text + "\",\n";
        colours += "    \"" + map + "\",\n";
    }
    std::string legend;
    for (const auto& [pair, key] : pairs)
        legend += "{'" + std::string(1, key) + "', " + std::to_string(pair.first) + ", " + std::to_string(pair.second) +
                  "}, ";
    return ".top = " + std::to_string(top) + ", .left = " + std::to_string(left) + ",\n.rows = {\n" + rows +
           "},\n.colours = {\n" + colours + "},\n.legend = {" + legend + "},\n";
}
