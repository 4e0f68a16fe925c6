// The terminal update planner: given the cells the terminal shows, the cells it should
// show, what is known of the terminal's cursor and pen, and the terminal's capability
// strings as plain data, it builds the bytes of one update. It picks the cheapest
// cursor motion for each changed run, joins runs when rewriting the cells between
// them costs less than moving, and sends colours only when they change. No curses
// here: the terminal backend fills RenderCaps from terminfo, the tests by hand.
#pragma once

#include <string>
#include <vector>

#include "platform/core/screen_cells.h"

// A capability with one numeric argument (1 to N), as the terminal is sent it for
// each argument. With expand set, an entry is made the first time it is read: the
// start-up screen needs a few dozen of the hundreds there are. Tests fill the entries
// by hand instead.
template <int N>
struct ParamCap {
    mutable std::string text[N + 1];
    mutable bool ready[N + 1] = {};
    std::string (*expand)(int n) = nullptr;

    const std::string& operator[](int n) const {
        if (expand != nullptr && !ready[n]) {
            text[n] = expand(n);
            ready[n] = true;
        }
        return text[n];
    }
    std::string& operator[](int n) {
        ready[n] = true;
        return text[n];
    }
    void reset(std::string (*how)(int n)) {
        for (bool& r : ready) r = false;
        expand = how;
    }
};

// The terminal's capabilities, expanded for every argument the screen can need.
// An empty string means that the terminal lacks the capability.
struct RenderCaps {
    // [row][col], 1-based. With cup_expand set, an entry is made the first time it is
    // needed: expanding all 2000 of them costs more than the whole first screen.
    mutable std::string cup[kScreenRows + 1][kScreenCols + 1];
    mutable bool cup_ready[kScreenRows + 1][kScreenCols + 1] = {};
    std::string (*cup_expand)(int row, int col) = nullptr;
    ParamCap<kScreenCols> hpa;  // to column, 1-based
    ParamCap<kScreenRows> vpa;  // to row, 1-based
    ParamCap<kScreenCols> cuf;  // right by n
    ParamCap<kScreenCols> cub;  // left by n
    ParamCap<kScreenRows> cud;  // down by n
    ParamCap<kScreenRows> cuu;  // up by n
    std::string cuf1, cub1, cud1, cuu1, cr, home;
    // The terminal line turns the newline of cud1 into a carriage return as well, so
    // cud1 lands in the first column.
    bool cud1_returns = false;
    std::string clear;  // clears the screen and homes the cursor
    // Text colour 0-15 and background 0-7 in the PC's numbering, already mapped to
    // the terminal's; empty on a monochrome terminal.
    std::string fg[16];
    std::string bg[8];
    int colours = 16;  // 16, 8 (bright text by bold) or 0 (monochrome: reverse panels)
    std::string sgr0, bold, blink, reverse;
    // Margins: automatic wrap, the newline glitch, the terminal's real size, and the
    // ways to put a character into the bottom right corner without scrolling.
    bool am = true;
    bool xenl = true;
    int term_rows = kScreenRows;
    int term_cols = kScreenCols;
    // Where the screen stands in a larger terminal: its cell (row, col) is the
    // terminal's (row + row_offset, col + col_offset). The absolute motions (cup, hpa,
    // vpa) carry the offset already; the planner's rows and columns are the screen's.
    int row_offset = 0;
    int col_offset = 0;
    std::string rmam, smam, smir, rmir, ich1;
    // What follows a character to show it n times in all (the terminal's repeat);
    // empty where the terminal cannot repeat or it is no shorter.
    ParamCap<kScreenCols> rep_tail;
    std::string glyph[256];  // what a code page 437 byte is sent as
};

// The terminal's pen as the planner knows it: colours in the normalised numbering of
// pen_for (-1 after sgr0, the terminal's default colour), and the three attributes.
struct Pen {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
};

// What is known of the terminal between updates.
struct TermState {
    bool pen_known = false;
    Pen pen;
    bool pos_known = false;
    int row = 1;  // 1-based; col may be kScreenCols + 1 after the last column
    int col = 1;
};

// The pen a cell attribute needs on this terminal.
Pen pen_for(const RenderCaps& caps, uint8_t attr);

// Appends to out the bytes that set the pen to want and notes it in state.
void render_pen(const RenderCaps& caps, const Pen& want, TermState* state, std::string* out);

// Appends the cheapest motion from the state's cursor to (row, col) and notes it.
void render_move(const RenderCaps& caps, int row, int col, TermState* state, std::string* out);

// Appends the bytes that turn the terminal showing shown into showing cells; shown
// nullptr means a full repaint from a cleared screen. With show_cursor the cursor
// ends at (to_row, to_col); otherwise it is left where the last cell put it.
void render_update(const RenderCaps& caps, const Cell (*shown)[kScreenCols], const Cell (*cells)[kScreenCols],
                   bool show_cursor, int to_row, int to_col, TermState* state, std::string* out);

// The lines of a notice on a terminal of cols columns and rows rows: the text wrapped
// at blanks, a word wider than the terminal cut where the row ends, and no more lines
// than there are rows.
std::vector<std::string> wrap_notice(const char* text, int cols, int rows);
