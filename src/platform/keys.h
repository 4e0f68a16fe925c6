// The key decoder: turns what the terminal library reports in keypad mode (key codes
// by their terminfo names such as "KEY_UP" or "KEY_F(1)", and typed characters) into
// the DOS key bytes, an extended key as 0 followed by its scan code. It knows nothing
// of the terminal library itself, so that it can be fed from a table in tests.
#pragma once

#include <cstdint>

// An Esc counts as the Alt prefix of the next byte when that byte follows within
// this time; otherwise it is a key of its own.
constexpr int kAltPrefixMs = 50;

// The DOS bytes that one report gives: none, one plain key, an extended key, or a
// held-back Esc followed by the key that came after it.
struct KeyBytes {
    uint8_t bytes[4];
    int count;
};

struct KeyDecoder {
    bool esc_pending;  // an Esc arrived; the next report decides what it was
};

// A key code reported by its name; unknown names give nothing.
KeyBytes key_decode_named(KeyDecoder* decoder, const char* key_name);
// A typed character (a byte, or a wide character of the locale).
KeyBytes key_decode_char(KeyDecoder* decoder, char32_t ch);
// No further report came within kAltPrefixMs: a held-back Esc is a key of its own.
KeyBytes key_decode_pause(KeyDecoder* decoder);
// The scan code of Alt with the letter (either case), or 0 for any other character.
int alt_scan_code(char32_t letter);
