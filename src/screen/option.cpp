// The option bar selector: a framed list on a panel, one entry highlighted, moved with
// the cursor keys that the line input editor reports in key mode. The main program's
// form, choose_option, is grey with black entries and starts on the first entry.
#include "screen/option.h"

#include <cstring>

#include "platform/core/core.h"
#include "screen/click_map.h"
#include "screen/line_input.h"
#include "screen/screen.h"

namespace {

constexpr int kMaxEntryWidth = kScreenCols;
constexpr int kChosenColour = kWhite;

// Writes entry i at the text position, terminated in a display buffer first because
// the entries in the table are not.
void put_entry(const char* entries, int width, int i) {
    char display[kMaxEntryWidth + 1];
    int w = width < 0 ? 0 : (width > kMaxEntryWidth ? kMaxEntryWidth : width);
    std::memcpy(display, entries + static_cast<long>(width) * i, static_cast<size_t>(w));
    display[w] = '\0';
    put_text(display);
}

// The main program's key mode reports Enter, Esc and the letters of the scan codes in
// byte 0.
unsigned char read_key_byte0(int width) {
    char unused[1] = {0};
    return static_cast<unsigned char>(edit_line(width, unused, kModeKey)[0]);
}

constexpr OptionKey kKeysPgUpMoves[] = {
    {kKeyEnter, OptionAct::pick, 0}, {kKeyEsc, OptionAct::result, kOptionEsc}, {'D', OptionAct::result, kOptionF10},
    {'H', OptionAct::up, 0},         {'P', OptionAct::down, 0},                {'I', OptionAct::first, 0},
    {'Q', OptionAct::last, 0},
};
constexpr OptionKey kKeysPgUpEnds[] = {
    {kKeyEnter, OptionAct::pick, 0}, {kKeyEsc, OptionAct::result, kOptionEsc}, {'D', OptionAct::result, kOptionF10},
    {'H', OptionAct::up, 0},         {'P', OptionAct::down, 0},                {'I', OptionAct::result, kOptionPgUp},
};

const OptionKey* find_key(const OptionRules& rules, unsigned char code) {
    for (int k = 0; k < rules.key_count; ++k)
        if (rules.keys[k].code == code) return &rules.keys[k];
    return nullptr;
}

}  // namespace

void draw_option_list(int top, int left, int bottom, int right, int count, const char* entries, int width,
                      int panel, int text) {
    set_window(top, left, bottom, right);
    set_background(panel);
    clear_window();
    set_text_colour(text);
    draw_frame(bottom - top + 1, right - left + 1);
    for (int i = 0; i < count; ++i) {
        set_position(i + 2, 2);
        put_entry(entries, width, i);
    }
}

void show_option_entry(int top, int left, int right, const char* entries, int width, int i, int colour) {
    set_window(top + i + 1, left + 1, top + i + 1, right - 1);
    set_background(kRed);
    clear_window();
    set_text_colour(colour);
    put_entry(entries, width, i);
}

int run_option_list(const OptionRules& rules, int top, int left, int bottom, int right, int count,
                    const char* entries, int width, int start) {
    draw_option_list(top, left, bottom, right, count, entries, width, rules.panel, rules.text);
    // A list without entries has nothing to highlight; it is left as Esc would leave it.
    if (count < 1) return kOptionEsc;
    int i = start >= 0 && start < count ? start : 0;
    for (;;) {
        show_option_entry(top, left, right, entries, width, i, rules.highlight);
        // A click on an entry moves there and takes it, as Up or Down and Enter would.
        const ClickList outer = click_list_get();
        click_list_set(click_list_rows(top + 1, left + 1, right - 1, count, i));
        const unsigned char code = rules.read_key(right - left - 1);
        click_list_set(outer);
        set_background(rules.panel);
        set_text_colour(rules.text);
        clear_window();
        put_entry(entries, width, i);

        const OptionKey* key = find_key(rules, code);
        const OptionAct act = key != nullptr ? key->act : OptionAct::ignore;
        switch (act) {
        case OptionAct::pick:
        case OptionAct::pick_result:
            set_background(kRed);
            clear_window();
            set_text_colour(kChosenColour);
            put_entry(entries, width, i);
            return act == OptionAct::pick ? i : key->result;
        case OptionAct::result: return key->result;
        case OptionAct::up: i = i == 0 ? count - 1 : i - 1; break;
        case OptionAct::down: i = i == count - 1 ? 0 : i + 1; break;
        case OptionAct::first: i = 0; break;
        case OptionAct::last: i = count - 1; break;
        case OptionAct::ignore: break;
        }
    }
}

int choose_option(int top, int left, int bottom, int right, int count, const char* entries, int width,
                  int pgup_flag) {
    static const OptionRules kPgUpMoves = {kLightGrey, kBlack, kBlink + kWhite, kKeysPgUpMoves, 7, read_key_byte0};
    static const OptionRules kPgUpEnds = {kLightGrey, kBlack, kBlink + kWhite, kKeysPgUpEnds, 6, read_key_byte0};
    const int colour = get_text_colour();
    const int background = get_background();
    const int result = run_option_list(pgup_flag == 1 ? kPgUpEnds : kPgUpMoves, top, left, bottom, right, count,
                                       entries, width, 0);
    set_background(background);
    set_text_colour(colour);
    return result;
}
