// Key decoding tables: terminfo key names to scan codes, letters to the scan codes
// of their keys on the PC keyboard, and the plain control keys.
#include "platform/core/keys.h"

#include <cstring>

#include "platform/core/cp437.h"
#include "platform/core/keycodes.h"

namespace {

struct NamedKey {
    const char* name;
    int scan;
};

// Keypad keys of the numeric block (KEY_A1 ...) stand for the keys printed on them;
// KEY_FIND and KEY_SELECT are what VT220-style terminals send for Home and End.
constexpr NamedKey kNamedKeys[] = {
    {"KEY_F(1)", kScanF1}, {"KEY_F(2)", kScanF2}, {"KEY_F(3)", kScanF3}, {"KEY_F(4)", kScanF4},
    {"KEY_F(5)", kScanF5}, {"KEY_F(6)", kScanF6}, {"KEY_F(7)", kScanF7}, {"KEY_F(8)", kScanF8},
    {"KEY_F(9)", kScanF9}, {"KEY_F(10)", kScanF10},
    {"KEY_HOME", kScanHome}, {"KEY_UP", kScanUp}, {"KEY_PPAGE", kScanPgUp}, {"KEY_LEFT", kScanLeft},
    {"KEY_RIGHT", kScanRight}, {"KEY_END", kScanEnd}, {"KEY_DOWN", kScanDown}, {"KEY_NPAGE", kScanPgDn},
    {"KEY_IC", kScanIns}, {"KEY_DC", kScanDel}, {"KEY_BTAB", kScanShiftTab},
    {"KEY_A1", kScanHome}, {"KEY_A3", kScanPgUp}, {"KEY_C1", kScanEnd}, {"KEY_C3", kScanPgDn},
    {"KEY_FIND", kScanHome}, {"KEY_SELECT", kScanEnd},
};

// Plain keys that the terminal library reports as key codes.
struct NamedByte {
    const char* name;
    int byte;
};
constexpr NamedByte kNamedBytes[] = {
    {"KEY_BACKSPACE", kKeyBackspace},
    {"KEY_ENTER", kKeyEnter},
};

// Scan codes of the letter keys, row by row as the PC keyboard numbers them.
constexpr const char* kLetterRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr int kLetterRowStart[] = {0x10, 0x1E, 0x2C};

KeyBytes none() { return KeyBytes{{0, 0, 0, 0}, 0, false, MouseReport{}}; }

void add(KeyBytes* out, int byte) { out->bytes[out->count++] = static_cast<uint8_t>(byte); }

// Starts the bytes of a report with what was held back before it: an Esc, or the
// Alt with O of an Esc O that no sequence byte followed. A control sequence cut
// short by another key is dropped.
KeyBytes release_held(KeyDecoder* decoder) {
    KeyBytes out = none();
    if (decoder->esc_pending) add(&out, kKeyEsc);
    if (decoder->sequence == 'O') {
        add(&out, 0);
        add(&out, kScanAltO);
    }
    *decoder = KeyDecoder{};
    return out;
}

// The largest button number of a report: the buttons, wheel and extra buttons with
// Shift, Alt, Ctrl and motion.
constexpr int kMaxMouseButton = 255;

// The report whose final byte is ch, or nothing when it is malformed.
KeyBytes finish_mouse(const KeyDecoder& d, char32_t ch) {
    KeyBytes out = none();
    const bool complete = !d.mouse_bad && d.mouse_params == 3 && d.mouse_digits > 0;
    if (!complete || (ch != 'M' && ch != 'm')) return out;
    const int b = d.mouse_value[0];
    if (b > kMaxMouseButton || d.mouse_value[1] < 1 || d.mouse_value[2] < 1) return out;
    out.has_mouse = true;
    MouseReport& m = out.mouse;
    m.button = (b & 3) + ((b & 64) != 0 ? kMouseWheelUp : 0) + ((b & 128) != 0 ? 8 : 0);
    m.shift = (b & 4) != 0;
    m.alt = (b & 8) != 0;
    m.ctrl = (b & 16) != 0;
    m.motion = (b & 32) != 0;
    m.press = ch == 'M';
    m.col = d.mouse_value[1];
    m.row = d.mouse_value[2];
    return out;
}

// A parameter byte of a mouse report: digits and the semicolons between the three
// numbers; any other makes the report malformed.
void take_mouse_byte(KeyDecoder* d, char32_t ch) {
    if (ch >= '0' && ch <= '9') {
        if (d->mouse_params == 0) d->mouse_params = 1;
        ++d->mouse_digits;
        int& value = d->mouse_value[d->mouse_params - 1];
        if (!d->mouse_bad) value = value * 10 + static_cast<int>(ch - '0');
        if (value > kMaxMouseNumber) d->mouse_bad = true;
    } else if (ch == ';' && d->mouse_digits > 0 && d->mouse_params < 3) {
        ++d->mouse_params;
        d->mouse_digits = 0;
    } else {
        d->mouse_bad = true;
    }
}

// The DOS byte of a plain character, or -1 when it is not a key of the programs.
int plain_byte(char32_t ch) {
    switch (ch) {
        case 0x08:
        case 0x7F: return kKeyBackspace;
        case 0x09: return kKeyTab;
        case 0x0A:
        case 0x0D: return kKeyEnter;
        default: break;
    }
    if (ch < 0x20) return -1;
    return cp437_from_unicode(ch);
}

}  // namespace

int alt_scan_code(char32_t letter) {
    if (letter >= 'a' && letter <= 'z') letter = letter - 'a' + 'A';
    if (letter < 'A' || letter > 'Z') return 0;
    for (int row = 0; row < 3; ++row) {
        const char* p = std::strchr(kLetterRows[row], static_cast<int>(letter));
        if (p != nullptr) return kLetterRowStart[row] + static_cast<int>(p - kLetterRows[row]);
    }
    return 0;
}

KeyBytes key_decode_named(KeyDecoder* decoder, const char* key_name) {
    for (const NamedKey& k : kNamedKeys) {
        if (std::strcmp(k.name, key_name) == 0) {
            KeyBytes out = release_held(decoder);
            add(&out, 0);
            add(&out, k.scan);
            return out;
        }
    }
    for (const NamedByte& k : kNamedBytes) {
        if (std::strcmp(k.name, key_name) == 0) {
            KeyBytes out = release_held(decoder);
            add(&out, k.byte);
            return out;
        }
    }
    // A key the programs do not know (KEY_RESIZE among them) leaves a held-back Esc
    // waiting for the key that really follows it.
    return none();
}

bool key_decoder_waiting(const KeyDecoder* decoder) { return decoder->esc_pending || decoder->sequence != 0; }

KeyBytes key_decode_char(KeyDecoder* decoder, char32_t ch) {
    if (decoder->sequence == 'M') {
        // The three raw bytes of an old-form mouse report: button, column, row.
        if (++decoder->sequence_length == 3) *decoder = KeyDecoder{};
        return none();
    }
    if (decoder->sequence == 'O') {
        // Esc O and a printable byte at once: a keypad or function key the database
        // lacks (SS3 form).
        if (ch >= 0x20 && ch <= 0x7E) {
            decoder->sequence = 0;
            return none();
        }
    } else if (decoder->sequence == '[') {
        // Parameter and intermediate bytes, then one final byte (CSI form).
        if (ch >= 0x20 && ch <= 0x3F && decoder->sequence_length < kMaxSequenceBytes) {
            if (decoder->sequence_length == 0 && ch == '<') decoder->mouse = true;
            else if (decoder->mouse) take_mouse_byte(decoder, ch);
            ++decoder->sequence_length;
            return none();
        }
        if (ch >= 0x40 && ch <= 0x7E && decoder->sequence_length < kMaxSequenceBytes) {
            KeyBytes out = decoder->mouse ? finish_mouse(*decoder, ch) : none();
            const bool old_mouse = ch == 'M' && decoder->sequence_length == 0;
            *decoder = KeyDecoder{};
            if (old_mouse) decoder->sequence = 'M';
            return out;
        }
    } else if (decoder->esc_pending && (ch == '[' || ch == 'O')) {
        *decoder = KeyDecoder{};
        decoder->sequence = static_cast<char>(ch);
        return none();
    } else if (decoder->esc_pending) {
        int scan = ch == ' ' ? kScanAltSpace : alt_scan_code(ch);
        if (scan != 0) {
            decoder->esc_pending = false;
            KeyBytes out = none();
            add(&out, 0);
            add(&out, scan);
            return out;
        }
        // Alt with a digit or a sign: no key of the programs, and no Esc either (which
        // would leave a dialog or drop a form being typed).
        if (ch > 0x20 && ch < 0x7F) {
            decoder->esc_pending = false;
            return none();
        }
    }
    KeyBytes out = release_held(decoder);
    if (ch == kKeyEsc) {
        decoder->esc_pending = true;
        return out;
    }
    int byte = plain_byte(ch);
    if (byte >= 0) add(&out, byte);
    return out;
}

KeyBytes key_decode_pause(KeyDecoder* decoder) { return release_held(decoder); }
