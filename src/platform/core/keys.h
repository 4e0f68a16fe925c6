// The key decoder: turns what the terminal library reports in keypad mode (key codes
// by their terminfo names such as "KEY_UP" or "KEY_F(1)", and typed characters) into
// the DOS key bytes, an extended key as 0 followed by its scan code. It knows nothing
// of the terminal library itself, so that it can be fed from a table in tests.
#pragma once

#include <cstdint>

// An Esc counts as the Alt prefix of the next byte when that byte follows within
// this time; otherwise it is a key of its own.
constexpr int kAltPrefixMs = 50;

// A mouse report of the terminal in its SGR form, ESC [ < button ; column ; row M
// (pressed) or m (released). Rows and columns are 1-based, as the terminal counts them.
enum MouseButton : int {
    kMouseLeft = 0,
    kMouseMiddle = 1,
    kMouseRight = 2,
    kMouseNone = 3,  // a motion report with no button held
    kMouseWheelUp = 4,
    kMouseWheelDown = 5,
    kMouseWheelLeft = 6,
    kMouseWheelRight = 7,
    // 8 and up: the extra buttons some mice have
};
struct MouseReport {
    int button;
    bool shift, alt, ctrl;
    bool motion;
    bool press;  // false: the button was let go
    int row, col;
};

// The DOS bytes that one report gives: none, one plain key, an extended key, or a
// held-back Esc followed by the key that came after it; or one whole mouse report.
struct KeyBytes {
    uint8_t bytes[4];
    int count;
    bool has_mouse;
    MouseReport mouse;
};

// An Esc followed at once by "[" or "O" starts an escape sequence that the terminal
// library did not recognise (a key missing from the terminal database, or a TERM that
// does not match the terminal): it is taken whole and dropped, never read as Esc and
// letters. Esc and "O" alone, with nothing following, is still Alt with O.
// A control sequence that starts with "<" is a mouse report: three decimal numbers
// and M or m; anything else in it, a report cut short by a pause or by another key,
// and numbers out of range drop the report whole. The old form ESC [ M followed by
// three raw bytes (from a terminal that lacks the SGR form) is dropped with them.
struct KeyDecoder {
    bool esc_pending;     // an Esc arrived; the next report decides what it was
    char sequence;        // 0, '[' inside a control sequence, 'O' after Esc O,
                          // 'M' among the raw bytes of an old-form mouse report
    int sequence_length;  // bytes of the control sequence taken so far
    bool mouse;           // the sequence is a mouse report
    bool mouse_bad;       // the report is malformed and is dropped at its end
    int mouse_params;     // numbers begun (0 to 3)
    int mouse_digits;     // digits of the number being read
    int mouse_value[3];
};

// The largest number a mouse report may carry (a terminal of 9999 columns).
constexpr int kMaxMouseNumber = 9999;

// The longest control sequence taken; after it the bytes count as keys again, so that
// a broken sequence cannot swallow what follows it.
constexpr int kMaxSequenceBytes = 64;

// True while the decoder holds back an Esc or a sequence: the next report, or a
// pause, decides what it was.
bool key_decoder_waiting(const KeyDecoder* decoder);

// A key code reported by its name; unknown names give nothing.
KeyBytes key_decode_named(KeyDecoder* decoder, const char* key_name);
// A typed character (a byte, or a wide character of the locale).
KeyBytes key_decode_char(KeyDecoder* decoder, char32_t ch);
// No further report came within kAltPrefixMs: a held-back Esc is a key of its own,
// Esc O is Alt with O, and an unfinished control sequence is dropped.
KeyBytes key_decode_pause(KeyDecoder* decoder);
// The scan code of Alt with the letter (either case), or 0 for any other character.
int alt_scan_code(char32_t letter);
