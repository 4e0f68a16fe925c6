// Screen operations over the text screen: one current window, text position, text
// colour and background shared by the whole program, and the double-line frame that
// nearly every box carries. Rows and columns are 1-based; positions are relative to
// the current window.
#pragma once

#include <cstdint>

#include "platform/core/core.h"

// The current window (screen coordinates, inclusive), text position (relative to the
// window), text colour (0-31, 16 = blink) and background (0-7).
struct ScreenState {
    int top, left, bottom, right;
    int row, col;
    int text_colour;
    int background;
};
extern ScreenState g_screen;

// Resets the screen state to the whole screen, light grey on black, position (1, 1),
// and lets clicks reach the screens (screen/click_map.h).
void screen_reset();

void set_window(int top, int left, int bottom, int right);
void set_position(int row, int col);
void get_position(int* row, int* col);
// Writes a zero-terminated text at the text position. Never wraps and never scrolls,
// except that a line feed on the window's last row scrolls the window up by one.
void put_text(const char* text);
// Writes one character (any code page 437 byte, also 0) as put_text would.
void put_char(uint8_t ch);
void set_text_colour(int colour);
int get_text_colour();
void set_background(int colour);
int get_background();
void clear_window();
void set_cursor_shape(CursorShape shape);
// Double-line frame of rows x cols with its top left corner at (1, 1) of the window.
void draw_frame(int rows, int cols);
// A box as the dialogs are built: with shadow, first a black shadow one row down and
// one column left; then the panel cleared in background and framed on its border in
// frame_colour. The box is the current window afterwards, frame_colour the text colour.
void draw_box(int top, int left, int bottom, int right, int background, int frame_colour, bool shadow);
// Moves the text position to (row, col) of the current window and writes text there.
void put_text_at(int row, int col, const char* text);
// The bell, for refused keys and the ends of lists.
void beep();

// Frame characters of code page 437.
enum FrameChar : uint8_t {
    kFrameTopLeft = 0xC9,
    kFrameTopRight = 0xBB,
    kFrameBottomLeft = 0xC8,
    kFrameBottomRight = 0xBC,
    kFrameHorizontal = 0xCD,
    kFrameVertical = 0xBA,
};
constexpr uint8_t kCheckMark = 0xFB;  // 251, the tag mark
