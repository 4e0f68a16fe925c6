// The screen operations: everything the programs draw goes through these into the
// platform's cell array. The hardware cursor follows the text position.
#include "screen/screen.h"

#include "platform/host/host.h"
#include "screen/click_map.h"

// Keeps one window, text position and colour pair in g_screen and turns writes into cells of
// g_cells. set_window and set_position clamp what they are given, so write_char can index the
// cells without a check of its own. write_char moves only g_screen; its callers run sync_cursor
// afterwards to bring the cursor along. Frames and boxes are built from the same operations, so
// they leave window, position and colours changed for whatever is drawn next.
ScreenState g_screen = {1, 1, kScreenRows, kScreenCols, 1, 1, kLightGrey, kBlack};

static int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Both coordinates are 1-based, hence the minus one: window top 6 with row 1 gives cursor row 6.
static void sync_cursor() {
    g_cursor_row = g_screen.top + g_screen.row - 1;
    g_cursor_col = g_screen.left + g_screen.col - 1;
}

void screen_reset() {
    g_screen = ScreenState{1, 1, kScreenRows, kScreenCols, 1, 1, kLightGrey, kBlack};
    sync_cursor();
    click_list_clear();
    click_map_install();
}

void set_window(int top, int left, int bottom, int right) {
    // Edges are put in order before clamping, so a window has at least one row and one column. One
    // that reaches off the screen is cut there, and its positions count from the cut edge.
    if (top > bottom) { int t = top; top = bottom; bottom = t; }
    if (left > right) { int t = left; left = right; right = t; }
    g_screen.top = clamp(top, 1, kScreenRows);
    g_screen.bottom = clamp(bottom, 1, kScreenRows);
    g_screen.left = clamp(left, 1, kScreenCols);
    g_screen.right = clamp(right, 1, kScreenCols);
    g_screen.row = 1;
    g_screen.col = 1;
    sync_cursor();
}

void set_position(int row, int col) {
    g_screen.row = clamp(row, 1, g_screen.bottom - g_screen.top + 1);
    g_screen.col = clamp(col, 1, g_screen.right - g_screen.left + 1);
    sync_cursor();
}

void get_position(int* row, int* col) {
    *row = g_screen.row;
    *col = g_screen.col;
}

// Rows are copied from the top down, so each is read before it is overwritten. In a one-row window
// nothing is copied and the row is just blanked, in the current colours.
static void scroll_window_up() {
    uint8_t attr = make_attr(g_screen.text_colour, g_screen.background);
    for (int r = g_screen.top; r < g_screen.bottom; ++r)
        for (int c = g_screen.left; c <= g_screen.right; ++c) g_cells[r - 1][c - 1] = g_cells[r][c - 1];
    for (int c = g_screen.left; c <= g_screen.right; ++c) g_cells[g_screen.bottom - 1][c - 1] = Cell{' ', attr};
}

// One character at the text position. At the right edge the position stays on the
// last column, so further characters replace each other there: nothing wraps.
static void write_char(uint8_t ch) {
    int width = g_screen.right - g_screen.left + 1;
    int height = g_screen.bottom - g_screen.top + 1;
    if (ch == '\r') {
        g_screen.col = 1;
        return;
    }
    // A line feed also returns to column 1, so texts need no carriage return before it.
    if (ch == '\n') {
        g_screen.col = 1;
        if (g_screen.row < height)
            ++g_screen.row;
        else
            scroll_window_up();
        return;
    }
    // Two 1-based values are added for a 0-based array: top 6 and row 1 give index 5.
    g_cells[g_screen.top + g_screen.row - 2][g_screen.left + g_screen.col - 2] =
        Cell{ch, make_attr(g_screen.text_colour, g_screen.background)};
    if (g_screen.col < width) ++g_screen.col;
}

void put_text(const char* text) {
    for (const char* p = text; *p; ++p) write_char(static_cast<uint8_t>(*p));
    sync_cursor();
}

void put_char(uint8_t ch) {
    write_char(ch);
    sync_cursor();
}

// The mask keeps the blink bit (16) along with the 16 colours; a background has only 0 to 7.
void set_text_colour(int colour) { g_screen.text_colour = colour & 31; }
int get_text_colour() { return g_screen.text_colour; }
void set_background(int colour) { g_screen.background = colour & 7; }
int get_background() { return g_screen.background; }

void clear_window() {
    // The blanks take the current colours, so set_background has to come before the clearing.
    uint8_t attr = make_attr(g_screen.text_colour, g_screen.background);
    for (int r = g_screen.top; r <= g_screen.bottom; ++r)
        for (int c = g_screen.left; c <= g_screen.right; ++c) g_cells[r - 1][c - 1] = Cell{' ', attr};
    g_screen.row = 1;
    g_screen.col = 1;
    sync_cursor();
}

void set_cursor_shape(CursorShape shape) { g_cursor_shape = shape; }

// A cell outside the window is clamped onto its edge by set_position.
static void frame_cell(int row, int col, uint8_t ch) {
    set_position(row, col);
    put_char(ch);
}

// The order of the cells is the one the boxes have always been drawn in; it matters
// where a frame does not fit its window and later cells overwrite earlier ones.
void draw_frame(int rows, int cols) {
    frame_cell(rows, cols, kFrameBottomRight);
    frame_cell(1, 1, kFrameTopLeft);
    frame_cell(rows, 1, kFrameBottomLeft);
    frame_cell(1, cols, kFrameTopRight);
    for (int c = 2; c <= cols - 1; ++c) {
        frame_cell(1, c, kFrameHorizontal);
        frame_cell(rows, c, kFrameHorizontal);
    }
    for (int r = 2; r <= rows - 1; ++r) {
        frame_cell(r, 1, kFrameVertical);
        frame_cell(r, cols, kFrameVertical);
    }
}

void draw_box(int top, int left, int bottom, int right, int background, int frame_colour, bool shadow) {
    // The shadow goes first because the panel covers most of it. For a box at 16, 23 to 21, 67
    // only row 22 and column 22 of it stay visible.
    if (shadow) {
        set_window(top + 1, left - 1, bottom + 1, right - 1);
        set_background(kBlack);
        clear_window();
    }
    set_window(top, left, bottom, right);
    set_background(background);
    clear_window();
    set_text_colour(frame_colour);
    draw_frame(bottom - top + 1, right - left + 1);
}

void put_text_at(int row, int col, const char* text) {
    set_position(row, col);
    put_text(text);
}

void beep() { platform_bell(); }
