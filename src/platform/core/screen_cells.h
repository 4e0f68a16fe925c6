// The 80 x 25 text screen held as data: the cells as text-mode video memory holds
// them and the hardware cursor. Everything draws here; a backend presents it.
#pragma once

#include <cstdint>

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// One character cell as text-mode video memory holds it: a code page 437 byte and a
// BIOS attribute (bits 0-3 text colour, bits 4-6 background, bit 7 blink).
struct Cell {
    uint8_t ch;
    uint8_t attr;
};

enum class CursorShape { hidden, underline, block };

// The screen: g_cells[row - 1][col - 1] for 1-based row and column.
extern Cell g_cells[kScreenRows][kScreenCols];
// Hardware cursor, 1-based screen row and column, and its shape.
extern int g_cursor_row;
extern int g_cursor_col;
extern CursorShape g_cursor_shape;

// The sixteen text colours of the PC's text mode; a background is one of the first
// eight. A text colour of 16 or more blinks: kBlink + kWhite is blinking white.
enum Colour : int {
    kBlack = 0,
    kBlue = 1,
    kGreen = 2,
    kCyan = 3,
    kRed = 4,
    kMagenta = 5,
    kBrown = 6,
    kLightGrey = 7,
    kDarkGrey = 8,
    kLightBlue = 9,
    kLightGreen = 10,
    kLightCyan = 11,
    kLightRed = 12,
    kLightMagenta = 13,
    kYellow = 14,
    kWhite = 15,
    kBlink = 16,
};

inline uint8_t make_attr(int text_colour, int background) {
    return static_cast<uint8_t>((text_colour & 15) | ((background & 7) << 4) | ((text_colour & 16) << 3));
}

// What both backends start from: every cell a blank in light grey on black, the
// underline cursor at (1, 1).
void reset_screen_cells();
