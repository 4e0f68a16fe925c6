// The line input editor: every typed text goes through it. It edits one row of W
// columns of the current window and reports how the input ended as a one-byte code
// stored after the text. Which keys end the input, with which code, what the end of
// the field does and what "?" does are the caller's rules; the main program's rules
// for each of its modes are given by line_rules.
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

// What a typed character that fills the last position does.
enum class FieldEnd {
    hold,       // the cursor goes past the last position and hides; further characters ring
    advance,    // the input ends there, as with Enter (code 00h)
    alternate,  // the cursor stays on the last position; the next character rings, the one
                // after replaces the last character, and so on by turns
};

// A key that ends the input and the code it is reported with. key is a plain key byte,
// or kExtendedKey plus the scan code of an extended key.
constexpr int kExtendedKey = 0x100;
struct KeyEnding {
    int key;
    unsigned char code;
};

struct LineRules {
    const KeyEnding* endings;
    int ending_count;
    // Key mode: nothing is edited; a key of the endings, or a character 20h-7Dh as
    // itself, is reported and ends the call at once.
    bool key_mode;
    // Where the code goes: false = byte W (after the text), true = byte 0 (the main
    // program's key mode).
    bool report_in_byte0;
    FieldEnd field_end;
    // Called for "?" outside key mode, with the field width; a non-empty text ends the
    // input with that text as the result. nullptr: "?" is an ordinary character.
    char* (*question)(int width);
    // line_input_by: the background the field window is cleared with after editing.
    int background_after;
};

// The main program's rules for a LineMode.
const LineRules& line_rules(int mode);

// Edits the W bytes at source + offset in the current one-row window (the caller has
// set the window and the text colour), shown on black while edited. Returns the edit
// buffer: W text bytes with blanks restored, then the code; or the "?" handler's result
// when the input ended there. Valid until the next line input.
char* line_input_by(int width, int offset, const char* source, const LineRules& rules);
// The key loop itself; text holds the W characters to start from and may be changed.
char* edit_line_by(int width, char* text, const LineRules& rules);

// The same with the main program's rules for a mode.
char* line_input(int width, int offset, const char* source, int mode);
char* edit_line(int width, char* text, int mode);

// While a line input waits for keys (outside key mode): the text typed so far, width
// bytes with blanks for empty positions, for the field of that width. False when no
// line input of that width is under way (a quit signal then finds nothing half typed).
bool line_input_typed_so_far(int width, char* text);
