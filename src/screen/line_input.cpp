// The line input editor: one key loop that edits a fixed-width row of the current
// window (or, in key mode, only reports one key), and line_input around it, which
// shows the field black while it is edited and hands back the text with blanks. The
// keys that end the input and their codes come from the caller's rules.
#include "screen/line_input.h"

#include <cstring>

#include "platform/core/core.h"
#include "platform/host/host.h"
#include "screen/clock.h"
#include "screen/screen.h"

namespace {

// The buffers allow any width a window can have.
constexpr int kMaxWidth = kScreenCols;
constexpr int kFirstPlain = 0x20;
constexpr int kLastPlain = 0x7D;  // "}"; the tilde and everything above are ignored

// The edit buffer: W text bytes and the terminator. It outlives the call on purpose:
// callers read the result from it until the next line input starts.
char s_buffer[kMaxWidth + 1];

// The main program's endings for each kind of mode.
constexpr KeyEnding kFieldEndings[] = {
    {kKeyEnter, kTermEnter},
    {kKeyEsc, kTermEsc},
    {kExtendedKey + kScanF6, kTermF6},
    {kExtendedKey + kScanF10, kTermF10},
    {kExtendedKey + kScanUp, kTermUp},
    {kExtendedKey + kScanDown, kTermDown},
    {kExtendedKey + kScanPgUp, kTermPgUp},
    {kExtendedKey + kScanPgDn, kTermPgDn},
};
constexpr KeyEnding kPromptEndings[] = {
    {kKeyEnter, kTermEnter},
    {kKeyEsc, kTermEsc},
    {kExtendedKey + kScanF1, kTermF1},
    {kExtendedKey + kScanF6, kTermF6},
};
// Key mode reports the cursor keys and F10 by the letters of their scan codes.
constexpr KeyEnding kKeyEndings[] = {
    {kKeyEnter, kKeyEnter},
    {kKeyEsc, kKeyEsc},
    {kExtendedKey + kScanF10, 'D'},
    {kExtendedKey + kScanUp, 'H'},
    {kExtendedKey + kScanDown, 'P'},
    {kExtendedKey + kScanPgUp, 'I'},
    {kExtendedKey + kScanPgDn, 'Q'},
};
template <size_t N>
constexpr int count_of(const KeyEnding (&)[N]) { return static_cast<int>(N); }

constexpr LineRules kFieldRules = {kFieldEndings, count_of(kFieldEndings), false, false, FieldEnd::hold, nullptr, kBlue};
constexpr LineRules kAutoRules = {kFieldEndings, count_of(kFieldEndings), false, false, FieldEnd::advance, nullptr, kBlue};
constexpr LineRules kPromptRules = {kPromptEndings, count_of(kPromptEndings), false, false, FieldEnd::hold, nullptr, kBlue};
constexpr LineRules kKeyRules = {kKeyEndings, count_of(kKeyEndings), true, true, FieldEnd::hold, nullptr, kBlue};

int clamp_width(int width) { return width < 1 ? 1 : (width > kMaxWidth ? kMaxWidth : width); }

char shown(char c) { return c == kEmptyMark ? ' ' : c; }

// The editor's state for one call.
struct Edit {
    int width;
    const LineRules* rules;
    int pos;  // P, 1 to width + 1
    bool insert;
    bool refuse_next;  // alternate field end: the next character typed on the last position rings
};

void restore_shape(const Edit& e) { set_cursor_shape(e.insert ? CursorShape::block : CursorShape::underline); }

// Writes the buffer's positions from..width (empty marks as blanks) from column from.
void show_from(const Edit& e, int from) {
    set_position(1, from);
    for (int p = from; p <= e.width; ++p) put_char(static_cast<uint8_t>(shown(s_buffer[p - 1])));
}

// After a stored character: true when the input ends (auto-advance at the last position).
bool end_of_field(Edit& e) {
    if (e.pos != e.width + 1) return false;
    if (e.rules->field_end == FieldEnd::alternate) {
        e.pos = e.width;
        set_position(1, e.width);
        e.refuse_next = true;
        return false;
    }
    set_cursor_shape(CursorShape::hidden);
    if (e.rules->field_end != FieldEnd::advance) return false;
    e.pos = e.width;
    set_position(1, e.width);
    s_buffer[e.width] = kTermEnter;
    return true;
}

// Stores a typed character 20h-7Dh. Returns false when it was refused.
bool type_char(Edit& e, char c) {
    char stored = c == ' ' ? kEmptyMark : c;
    if (e.pos == e.width + 1 || e.refuse_next) {
        e.refuse_next = false;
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
    e.refuse_next = false;
    if (e.pos <= 1) return;
    --e.pos;
    s_buffer[e.pos - 1] = kEmptyMark;
    set_position(1, e.pos);
    put_char(' ');
    set_position(1, e.pos);
    restore_shape(e);
}

void delete_char(Edit& e) {
    e.refuse_next = false;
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

// The cursor and editing keys outside key mode; any other extended key is ignored.
void editing_key(Edit& e, int scan) {
    switch (scan) {
    case kScanIns:
        e.insert = !e.insert;
        set_cursor_shape(e.insert ? CursorShape::block : CursorShape::underline);
        break;
    case kScanHome:
        e.refuse_next = false;
        e.pos = 1;
        set_position(1, 1);
        restore_shape(e);
        break;
    case kScanLeft:
        e.refuse_next = false;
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
}

const KeyEnding* find_ending(const LineRules& rules, int key) {
    for (int i = 0; i < rules.ending_count; ++i)
        if (rules.endings[i].key == key) return &rules.endings[i];
    return nullptr;
}

}  // namespace

const LineRules& line_rules(int mode) {
    switch (mode) {
    case kModeKey: return kKeyRules;
    case kModePrompt: return kPromptRules;
    case kModeAuto:
    case kModeAutoModify: return kAutoRules;
    default: return kFieldRules;
    }
}

namespace {

// The width of the field whose text s_buffer holds while its input waits for keys; 0
// when none does.
int s_live_width = 0;

}  // namespace

bool line_input_typed_so_far(int width, char* text) {
    if (s_live_width == 0 || width != s_live_width) return false;
    for (int i = 0; i < width; ++i) text[i] = s_buffer[i] == kEmptyMark ? ' ' : s_buffer[i];
    return true;
}

char* edit_line_by(int width, char* text, const LineRules& rules) {
    Edit e{clamp_width(width), &rules, 1, false, false};
    const int report = rules.report_in_byte0 ? 0 : e.width;
    if (!rules.key_mode) {
        for (int i = 0; i < e.width; ++i) s_buffer[i] = text[i] == ' ' ? kEmptyMark : text[i];
        s_buffer[e.width] = kTermEnter;
        set_cursor_shape(CursorShape::underline);
    }
    s_live_width = rules.key_mode ? 0 : e.width;
    set_position(1, 1);

    for (;;) {
        wait_for_key(1, e.width);
        const int key = platform_read_key();
        const int scan = key == 0 ? platform_read_key() : 0;
        if (const KeyEnding* ending = find_ending(rules, key == 0 ? kExtendedKey + scan : key)) {
            s_buffer[report] = static_cast<char>(ending->code);
            break;
        }
        if (rules.key_mode) {
            if (key >= kFirstPlain && key <= kLastPlain) {
                s_buffer[report] = static_cast<char>(key);
                break;
            }
            continue;
        }
        if (key == 0) {
            editing_key(e, scan);
            continue;
        }
        if (key == kKeyBackspace) {
            backspace(e);
            continue;
        }
        if (key < kFirstPlain || key > kLastPlain) continue;
        if (key == '?' && rules.question != nullptr) {
            set_cursor_shape(CursorShape::hidden);
            char* picked = rules.question(e.width);
            if (picked != nullptr && picked[0] != '\0') {
                set_cursor_shape(CursorShape::hidden);
                s_live_width = 0;
                return picked;
            }
            restore_shape(e);
            if (end_of_field(e)) break;
            continue;
        }
        if (type_char(e, static_cast<char>(key)) && end_of_field(e)) break;
    }
    set_cursor_shape(CursorShape::hidden);
    s_live_width = 0;
    return s_buffer;
}

char* line_input_by(int width, int offset, const char* source, const LineRules& rules) {
    char local[kMaxWidth + 1];
    int w = clamp_width(width);
    set_background(kBlack);
    clear_window();
    std::memcpy(local, source + offset, static_cast<size_t>(w));
    local[w] = '\0';
    put_text(local);
    char* result = edit_line_by(w, local, rules);
    set_background(rules.background_after);
    clear_window();
    for (int i = 0; i < w; ++i)
        if (result[i] == kEmptyMark) result[i] = ' ';
    return result;
}

char* edit_line(int width, char* text, int mode) { return edit_line_by(width, text, line_rules(mode)); }

char* line_input(int width, int offset, const char* source, int mode) {
    return line_input_by(width, offset, source, line_rules(mode));
}
