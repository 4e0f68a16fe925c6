// The setup program's components. choose_setting and edit_setting_field are the
// toolkit's option bar and line input run with the setup program's rules: colours from
// the monitor setting, a start entry, every key reported in the byte after the field,
// Tab and Shift-Tab, Alt with the space bar as the second-screen key, and a field end
// that keeps the cursor on the last position.
#include "setup/setup_components.h"

#include "platform/core/core.h"
#include "screen/line_input.h"
#include "screen/option.h"
#include "screen/screen.h"
#include "setup/setup_state.h"

namespace {

constexpr int kExt = kExtendedKey;
constexpr int kMaxFieldWidth = 53;

// Key mode: every key in the byte after the field; the characters come as themselves.
constexpr KeyEnding kKeyModeEndings[] = {
    {kKeyEnter, kKeyEnter},
    {kKeyEsc, kEndEsc},
    {kKeyTab, kEndTab},
    {kExt + kScanShiftTab, kEndShiftTab},
    {kExt + kScanF2, kEndF2},
    {kExt + kScanF6, kEndF6},
    {kExt + kScanF10, kEndF10},
    {kExt + kScanUp, kScanUp},
    {kExt + kScanDown, kScanDown},
    {kExt + kScanPgUp, kScanPgUp},
    {kExt + kScanPgDn, kScanPgDn},
    {kExt + kScanHome, kScanHome},
    {kExt + kScanEnd, kScanEnd},
    {kExt + kScanAltSpace, kEndSecond},
};
// Field mode; F2 comes last so that the fields without it take one entry less.
constexpr KeyEnding kFieldEndings[] = {
    {kKeyEnter, kEndEnter},
    {kKeyEsc, kEndEsc},
    {kKeyTab, kEndTab},
    {kExt + kScanShiftTab, kEndShiftTab},
    {kExt + kScanF1, kEndF1},
    {kExt + kScanF6, kEndF6},
    {kExt + kScanF10, kEndF10},
    {kExt + kScanUp, kEndUp},
    {kExt + kScanDown, kEndDown},
    {kExt + kScanPgUp, kEndPgUp},
    {kExt + kScanPgDn, kEndPgDn},
    {kExt + kScanAltSpace, kEndSecond},
    {kExt + kScanF2, kEndF2},
};
constexpr KeyEnding kPromptEndings[] = {
    {kKeyEnter, kEndEnter},
    {kKeyEsc, kEndEsc},
    {kKeyTab, kEndTab},
    {kExt + kScanF1, kEndF1},
    {kExt + kScanF10, kEndF10},
    {kExt + kScanAltSpace, kEndSecond},
    {kExt + kScanF2, kEndF2},
};
template <size_t N>
constexpr int count_of(const KeyEnding (&)[N]) { return static_cast<int>(N); }

// F2 ends the input only in the fields of these widths.
bool takes_f2(int width) { return width == 8 || width == 9 || width == 40; }

LineRules setting_rules(int width, int mode) {
    LineRules r{};
    r.field_end = FieldEnd::alternate;
    r.background_after = start_colours().field_after;
    if (mode == kSettingKeys) {
        r.endings = kKeyModeEndings;
        r.ending_count = count_of(kKeyModeEndings);
        r.key_mode = true;
    } else if (mode == kSettingPrompt) {
        r.endings = kPromptEndings;
        r.ending_count = count_of(kPromptEndings) - (takes_f2(width) ? 0 : 1);
    } else {
        r.endings = kFieldEndings;
        r.ending_count = count_of(kFieldEndings) - (takes_f2(width) ? 0 : 1);
    }
    return r;
}

unsigned char read_setting_key(int width) {
    char unused[1] = {0};
    return static_cast<unsigned char>(edit_setting_field(width, 0, unused, kSettingKeys)[width]);
}

// The keys of the lists by style. Shift-Tab, PgUp and PgDn differ; the rest is shared.
#define SETTING_COMMON_KEYS                                                                              \
    {kKeyEnter, OptionAct::pick, 0}, {kEndEsc, OptionAct::result, kSettingEsc},                         \
        {kEndF10, OptionAct::result, kSettingF10}, {kEndTab, OptionAct::pick_result, kSettingTab},      \
        {kScanUp, OptionAct::up, 0}, {kScanDown, OptionAct::down, 0},                                   \
        {kEndF2, OptionAct::result, kSettingF2}, {kEndF6, OptionAct::result, kSettingF6},               \
        {kEndSecond, OptionAct::result, kSettingSecond}

constexpr OptionKey kMenuKeys[] = {SETTING_COMMON_KEYS,
                                   {kEndShiftTab, OptionAct::result, kSettingShiftTab},
                                   {kScanPgUp, OptionAct::first, 0},
                                   {kScanPgDn, OptionAct::last, 0}};
constexpr OptionKey kFieldKeys[] = {SETTING_COMMON_KEYS,
                                    {kEndShiftTab, OptionAct::result, kSettingBack},
                                    {kScanPgUp, OptionAct::result, kSettingBack}};
constexpr OptionKey kFieldPgDnKeys[] = {SETTING_COMMON_KEYS,
                                        {kEndShiftTab, OptionAct::result, kSettingBack},
                                        {kScanPgUp, OptionAct::result, kSettingBack},
                                        {kScanPgDn, OptionAct::result, kSettingPgDn}};
constexpr OptionKey kFieldBackKeys[] = {SETTING_COMMON_KEYS,
                                        {kEndShiftTab, OptionAct::result, kSettingShiftTab},
                                        {kScanPgUp, OptionAct::result, kSettingBack},
                                        {kScanPgDn, OptionAct::result, kSettingPgDn}};
#undef SETTING_COMMON_KEYS

template <size_t N>
constexpr int keys_of(const OptionKey (&)[N]) { return static_cast<int>(N); }

OptionRules list_rules(int monitor, int style) {
    const SetupColours c = setup_colours(monitor);
    OptionRules r{c.list_background, c.list_text, kBlink + kWhite, kFieldKeys, keys_of(kFieldKeys), read_setting_key};
    if (style == kStyleMenu) {
        r.keys = kMenuKeys;
        r.key_count = keys_of(kMenuKeys);
    } else if (style == kStyleFieldPgDn) {
        r.keys = kFieldPgDnKeys;
        r.key_count = keys_of(kFieldPgDnKeys);
    } else if (style == kStyleFieldBack) {
        r.keys = kFieldBackKeys;
        r.key_count = keys_of(kFieldBackKeys);
    }
    return r;
}

}  // namespace

int choose_setting_as(int monitor, int top, int left, int bottom, int right, int count, const char* entries,
                      int width, int style, int start) {
    const int first = start >= 0 && start < count ? start : 0;
    if (style == kStyleShow) {
        const SetupColours c = setup_colours(monitor);
        draw_option_list(top, left, bottom, right, count, entries, width, c.list_background, c.list_text);
        if (count > 0) show_option_entry(top, left, right, entries, width, first, kWhite);
        return 0;
    }
    const int colour = get_text_colour();
    const int background = get_background();
    const int result =
        run_option_list(list_rules(monitor, style), top, left, bottom, right, count, entries, width, first);
    set_background(background);
    set_text_colour(colour);
    return result;
}

int choose_setting(int top, int left, int bottom, int right, int count, const char* entries, int width, int style,
                   int start) {
    return choose_setting_as(g_setup.monitor, top, left, bottom, right, count, entries, width, style, start);
}

char* edit_setting_field(int width, int offset, const char* source, int mode) {
    const LineRules rules = setting_rules(width, mode);
    if (mode == kSettingKeys) {
        char unused[1] = {0};
        return edit_line_by(width, unused, rules);
    }
    // Zero bytes (a settings file cut short) are shown and edited as blanks; the
    // positions still blank at the end keep their zero bytes, so a field left as it was
    // is handed back as it was read.
    char local[kMaxFieldWidth];
    const int w = width < 1 ? 1 : (width > kMaxFieldWidth ? kMaxFieldWidth : width);
    for (int i = 0; i < w; ++i) local[i] = source[offset + i] == '\0' ? ' ' : source[offset + i];
    char* result = line_input_by(w, 0, local, rules);
    for (int i = 0; i < w; ++i)
        if (source[offset + i] == '\0' && result[i] == ' ') result[i] = '\0';
    return result;
}

void mark_choice(int row, int col, int count, int value) {
    const int colour = get_text_colour();
    const int background = get_background();
    const SetupColours c = live_colours();
    set_background(c.screen_background);
    for (int r = row + 1; r <= row + count; ++r) {
        set_window(r, col, r, col);
        clear_window();
    }
    // A stored value outside the list (a file cut short) is none of its entries: no mark.
    if (value >= 1 && value <= count) {
        set_window(row + value, col, row + value, col);
        set_text_colour(c.mark_text);
        put_char(kCheckMark);
    }
    set_background(background);
    set_text_colour(colour);
}

void show_setup_message(const char* text) {
    draw_box(21, 17, 23, 57, kRed, live_colours().frame, false);
    set_text_colour(kBlink + kWhite);
    put_text_at(2, 8, text);
    set_text_colour(kWhite);
}

namespace {

void clear_with(int background, int top, int left, int bottom, int right) {
    set_window(top, left, bottom, right);
    set_background(background);
    clear_window();
}

}  // namespace

void clear_area(int top, int left, int bottom, int right) {
    clear_with(start_colours().screen_background, top, left, bottom, right);
}

// Unlike the other screens' clears, this one follows the monitor setting as it is now.
void clear_modem_screen() {
    const int background = live_colours().screen_background;
    clear_with(background, 6, 28, 12, 38);
    clear_with(background, 14, 45, 19, 55);
    clear_with(background, 6, 45, 9, 55);
    clear_with(background, 14, 28, 22, 37);
}

void show_title(int row, int left, int right, const char* text) {
    set_window(row, left, row, right);
    set_background(kRed);
    clear_window();
    set_text_colour(kWhite);
    put_text_at(1, 1, text);
}
