// The line input editor: every typed text goes through it. It edits one row of W
// columns of the current window and reports how the input ended as a one-byte
// terminator code stored right after the text.
#pragma once

enum LineMode : int {
    kModeField = 0,        // 0 and 1 alike: record form text fields, print menu inputs
    kModeFieldModify = 1,
    kModeKey = 2,          // one key reported in byte 0; no editing
    kModePrompt = 3,       // file name and search data
    kModeAuto = 4,         // 4 and 5 alike: phone parts, end when the last position fills
    kModeAutoModify = 5,
};

// Terminator codes in byte W of the result.
enum Terminator : unsigned char {
    kTermEnter = 0x00,
    kTermEsc = 0x1B,
    kTermF1 = 0x3B,
    kTermF6 = 0x40,
    kTermF10 = 0x06,
    kTermUp = 0x07,
    kTermDown = 0x08,
    kTermPgUp = 0x09,
    kTermPgDn = 0x05,
};

// Inside the edit buffer an empty position is held as this byte.
constexpr char kEmptyMark = 0x1F;

// Edits the W bytes at source + offset in the current one-row window (the caller has
// set the window and the text colour). Returns the edit buffer: W text bytes with
// blanks restored, then the terminator; or the group pick list's result (9 characters
// and a zero byte) when the input ended there. Valid until the next line input.
char* line_input(int width, int offset, const char* source, int mode);
// The key loop itself; text holds the W characters to start from and may be changed.
char* edit_line(int width, char* text, int mode);
