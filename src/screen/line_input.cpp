// The line input editor: one key loop that edits a fixed-width row of the current
// window (or, in key mode, only reports one key), and line_input around it, which
// shows the field black while it is edited and hands back the text with blanks.
#include "screen/line_input.h"

#include <cstring>

#include "platform/keycodes.h"
#include "platform/keyboard.h"
#include "platform/screen_cells.h"
#include "screen/clock.h"
#include "screen/group_list.h"
#include "screen/screen.h"

namespace {

// Fields are at most 41 wide; the buffers allow any width a window can have.
constexpr int kMaxWidth = kScreenCols;
constexpr int kGroupFieldWidth = 9;
constexpr int kFirstPlain = 0x20;
constexpr int kLastPlain = 0x7D;  // "}"; the tilde and everything above are ignored

// The edit buffer: W text bytes and the terminator. It outlives the call on purpose:
// callers read the result from it until the next line input starts.
char s_buffer[kMaxWidth + 1];

int clamp_width(int width) { return width < 1 ? 1 : (width > kMaxWidth ? kMaxWidth : width); }

char shown(char c) { return c == kEmptyMark ? ' ' : c; }

// The editor's state for one call.
struct Edit {
    int width;
    int mode;
    int pos;  // P, 1 to width + 1
    bool insert;
};

bool is_key_mode(const Edit& e) { return e.mode == kModeKey; }
bool is_auto_mode(const Edit& e) { return e.mode == kModeAuto || e.mode == kModeAutoModify; }

void restore_shape(const Edit& e) {
    if (is_key_mode(e)) return;
    set_cursor_shape(e.insert ? CursorShape::block : CursorShape::underline);
}

// Writes the buffer's positions from..width (empty marks as blanks) from column from.
void show_from(const Edit& e, int from) {
    set_position(1, from);
    for (int p = from; p <= e.width; ++p) put_char(static_cast<uint8_t>(shown(s_buffer[p - 1])));
}

// After a stored character: true when the input ends (auto-advance at the last position).
bool end_of_field(Edit& e) {
    if (e.pos != e.width + 1) return false;
    set_cursor_shape(CursorShape::hidden);
    if (!is_auto_mode(e)) return false;
    e.pos = e.width;
    set_position(1, e.width);
    s_buffer[e.width] = kTermEnter;
    return true;
}

// Stores a typed character 20h-7Dh in field, prompt or auto-advance mode. Returns
// false when it was refused.
bool type_char(Edit& e, char c) {
    char stored = c == ' ' ? kEmptyMark : c;
    if (e.pos == e.width + 1) {
        beep();
        return false;
    }
    if (e.insert) {
        if (s_buffer[e.width - 1] != kEmptyMark) {
            beep();
            return false;
        }
        std::memmove(s_buffer + e.pos, s_buffer + e.pos - 1, static_cast<size_t>(e.width - e.pos));
        s_buffer[e.pos - 1] = stored;
        show_from(e, e.pos);
        ++e.pos;
        set_position(1, e.pos);
        return true;
    }
    set_position(1, e.pos);
    put_char(static_cast<uint8_t>(c));
    s_buffer[e.pos - 1] = stored;
    ++e.pos;
    return true;
}

void backspace(Edit& e) {
    if (e.pos <= 1) return;
    --e.pos;
    s_buffer[e.pos - 1] = kEmptyMark;
    set_position(1, e.pos);
    put_char(' ');
    set_position(1, e.pos);
    restore_shape(e);
}

void delete_char(Edit& e) {
    if (e.pos > e.width) return;
    std::memmove(s_buffer + e.pos - 1, s_buffer + e.pos, static_cast<size_t>(e.width - e.pos));
    s_buffer[e.width - 1] = kEmptyMark;
    show_from(e, e.pos);
    set_position(1, e.pos);
}

// End: just after the last character, but on position W when that holds one; an
// empty field gives position 1.
void go_to_end(Edit& e) {
    int last = 0;
    for (int p = e.width; p >= 1; --p)
        if (s_buffer[p - 1] != kEmptyMark) {
            last = p;
            break;
        }
    if (last == 0)
        e.pos = 1;
    else if (last == e.width)
        e.pos = e.width;
    else
        e.pos = last + 1;
    set_position(1, e.pos);
}

// Key mode's report of an extended key, or 0 when key mode ignores it.
char key_mode_letter(int scan) {
    switch (scan) {
    case kScanF10: return 'D';
    case kScanUp: return 'H';
    case kScanDown: return 'P';
    case kScanPgUp: return 'I';
    case kScanPgDn: return 'Q';
    default: return 0;
    }
}

// The terminator an extended key ends the input with, or -1 when it does not end it.
int ending_terminator(const Edit& e, int scan) {
    bool prompt = e.mode == kModePrompt;
    switch (scan) {
    case kScanF1: return prompt ? kTermF1 : -1;
    case kScanF6: return kTermF6;
    case kScanF10: return prompt ? -1 : kTermF10;
    case kScanUp: return prompt ? -1 : kTermUp;
    case kScanDown: return prompt ? -1 : kTermDown;
    case kScanPgUp: return prompt ? -1 : kTermPgUp;
    case kScanPgDn: return prompt ? -1 : kTermPgDn;
    default: return -1;
    }
}

// Handles an extended key outside key mode; returns true when the input ends.
bool extended_key(Edit& e, int scan) {
    int term = ending_terminator(e, scan);
    if (term >= 0) {
        s_buffer[e.width] = static_cast<char>(term);
        return true;
    }
    switch (scan) {
    case kScanIns:
        e.insert = !e.insert;
        set_cursor_shape(e.insert ? CursorShape::block : CursorShape::underline);
        break;
    case kScanHome:
        e.pos = 1;
        set_position(1, 1);
        restore_shape(e);
        break;
    case kScanLeft:
        if (e.pos > 1) {
            --e.pos;
            set_position(1, e.pos);
        }
        restore_shape(e);
        break;
    case kScanRight:
        if (e.pos < e.width) {
            ++e.pos;
            set_position(1, e.pos);
        }
        break;
    case kScanEnd: go_to_end(e); break;
    case kScanDel: delete_char(e); break;
    default: break;
    }
    return false;
}

}  // namespace

char* edit_line(int width, char* text, int mode) {
    Edit e{clamp_width(width), mode, 1, false};
    if (!is_key_mode(e)) {
        for (int i = 0; i < e.width; ++i) s_buffer[i] = text[i] == ' ' ? kEmptyMark : text[i];
        s_buffer[e.width] = kTermEnter;
        set_cursor_shape(CursorShape::underline);
    }
    set_position(1, 1);

    for (;;) {
        wait_for_key(1, e.width);
        int key = platform_read_key();
        if (key == 0) {
            int scan = platform_read_key();
            if (is_key_mode(e)) {
                char letter = key_mode_letter(scan);
                if (letter == 0) continue;
                s_buffer[0] = letter;
                break;
            }
            if (extended_key(e, scan)) break;
            continue;
        }
        if (key == kKeyEnter) {
            if (is_key_mode(e)) s_buffer[0] = kKeyEnter;
            break;
        }
        if (key == kKeyEsc) {
            if (is_key_mode(e))
                s_buffer[0] = kKeyEsc;
            else
                s_buffer[e.width] = static_cast<char>(kTermEsc);
            break;
        }
        if (key == kKeyBackspace) {
            if (!is_key_mode(e)) backspace(e);
            continue;
        }
        if (key < kFirstPlain || key > kLastPlain) continue;
        if (is_key_mode(e)) {
            s_buffer[0] = static_cast<char>(key);
            break;
        }
        if (key == '?' && e.width == kGroupFieldWidth) {
            set_cursor_shape(CursorShape::hidden);
            char* picked = group_pick_list(e.width);
            if (picked != nullptr && picked[0] != '\0') {
                set_cursor_shape(CursorShape::hidden);
                return picked;
            }
            restore_shape(e);
            if (end_of_field(e)) break;
            continue;
        }
        if (type_char(e, static_cast<char>(key)) && end_of_field(e)) break;
    }
    set_cursor_shape(CursorShape::hidden);
    return s_buffer;
}

char* line_input(int width, int offset, const char* source, int mode) {
    char local[kMaxWidth + 1];
    int w = clamp_width(width);
    set_background(0);
    clear_window();
    std::memcpy(local, source + offset, static_cast<size_t>(w));
    local[w] = '\0';
    put_text(local);
    char* result = edit_line(w, local, mode);
    set_background(1);
    clear_window();
    for (int i = 0; i < w; ++i)
        if (result[i] == kEmptyMark) result[i] = ' ';
    return result;
}
