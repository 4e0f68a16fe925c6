// MODEM OPTIONS of the setup program: the serial port, the dial method, the five dial
// strings under PREFIX/SUFFIX and whether calls are logged, moved through with Enter,
// Tab and Shift-Tab (or PgUp) as the fields' tables say.
#include <cstring>

#include "screen/screen.h"
#include "setup/option_screens.h"
#include "setup/setup_components.h"
#include "setup/setup_state.h"

namespace {

// Characters per entry in all three lists of this screen.
constexpr int kEntry = 7;
const char kMethods[] = " TONE   PULSE ";
const char kLogChoices[] = " ALWAYS NEVER  CHOOSE";
const char kPorts[] = " COM1   COM2   COM3   COM4   NONE  ";
constexpr int kDialWidth = 6;
static_assert(sizeof kMethods - 1 == 2 * kEntry && sizeof kLogChoices - 1 == 3 * kEntry);
static_assert(sizeof kPorts - 1 == 5 * kEntry);

// Both restart and port lead to the serial port list, but restart draws the whole screen again
// first. Each field function returns the field to go to next.
enum class Field { restart, port, method, strings, log, done };

// The five strings lie end to end without terminators, and n counts from 1: string 1 starts at
// offset 0, string 5 at 24. The pointer leads into g_setup itself, so writing through it changes
// the setting.
char* dial_string(int n) { return g_setup.prefix_suffix + kDialWidth * (n - 1); }

// Dial string n in its row of the box, white on the screen background.
void show_dial_string(int n) {
    // Strings 1 to 5 take rows 17 to 21, inside the frame that covers rows 16 to 22.
    set_window(16 + n, 29, 16 + n, 34);
    set_background(start_colours().screen_background);
    set_text_colour(kWhite);
    clear_window();
    put_setting_text(dial_string(n), kDialWidth);
}

void show_log_calls() {
    mark_choice(15, 55, 3, g_setup.log_calls);
    // kStyleShow draws the list with the stored choice in white and returns without waiting for a
    // key.
    choose_setting(15, 45, 19, 53, 3, kLogChoices, kEntry, kStyleShow, g_setup.log_calls - 1);
}

// Steps 1 to 4: everything but the active serial port list.
void draw_screen() {
    mark_choice(6, 55, 2, g_setup.dial_method);
    choose_setting(6, 45, 9, 53, 2, kMethods, kEntry, kStyleShow, g_setup.dial_method - 1);
    set_window(14, 28, 15, 35);
    set_background(kRed);
    clear_window();
    set_text_colour(kWhite);
    put_text_at(1, 1, " PREFIX/");
    put_text_at(2, 1, " SUFFIX");
    // Besides clearing, this leaves the window set to 7 rows by 9 columns, the size of the frame
    // drawn next.
    clear_area(16, 28, 22, 36);
    set_text_colour(start_colours().frame);
    draw_frame(7, 9);
    for (int n = 1; n <= 5; ++n) show_dial_string(n);
    show_title(14, 45, 53, " LOG CALLS");
    show_log_calls();
}

// F10 and Esc leave from every field.
Field leave(bool save) {
    // Choices stored so far remain in g_setup after Esc as well; only F10 sets the changed mark.
    clear_modem_screen();
    if (save) g_setup_changed = true;
    return Field::done;
}

Field serial_port() {
    mark_choice(6, 38, 5, g_setup.com_port);
    const int k = choose_setting(6, 28, 12, 36, 5, kPorts, kEntry, kStyleField, g_setup.com_port - 1);
    if (k >= 0) {
        // Stored from 1: COM3 is entry 2, stored as 3 and marked on row 9, while NONE is stored as
        // 5.
        g_setup.com_port = static_cast<int16_t>(k + 1);
        mark_choice(6, 38, 5, g_setup.com_port);
        return Field::method;
    }
    if (k == kSettingTab) return Field::method;
    if (k == kSettingF10 || k == kSettingEsc) return leave(k == kSettingF10);
    // Shift-Tab, PgUp and the remaining result keys have no earlier field to go to, so the screen
    // is redrawn and this list starts again.
    return Field::restart;
}

Field dial_method() {
    // Keys without a case below, such as F6, run the list again from the stored method.
    for (;;) {
        mark_choice(6, 55, 2, g_setup.dial_method);
        const int k = choose_setting(6, 45, 9, 53, 2, kMethods, kEntry, kStyleField, g_setup.dial_method - 1);
        if (k >= 0) {
            g_setup.dial_method = static_cast<int16_t>(k + 1);
            mark_choice(6, 55, 2, g_setup.dial_method);
            return Field::strings;
        }
        if (k == kSettingTab) return Field::strings;
        if (k == kSettingBack) return Field::restart;
        if (k == kSettingF10 || k == kSettingEsc) return leave(k == kSettingF10);
    }
}

Field dial_strings() {
    // Entering this field starts at the first string, also when coming back from the log list.
    int n = 1;
    for (;;) {
        set_window(16 + n, 29, 16 + n, 34);
        set_text_colour(kWhite);
        const char* edited = edit_setting_field(kDialWidth, 0, dial_string(n), kSettingField);
        switch (static_cast<unsigned char>(edited[kDialWidth])) {
        case kEndUp:
            // Up drops what was typed and shows the stored string again; on the first string it
            // stays there.
            show_dial_string(n);
            if (n > 1) --n;
            break;
        case kEndPgDn: n = 5; break;  // the field left blank as the editor leaves it
        // The same string is edited again from its stored text.
        case kEndF6: break;
        case kEndPgUp:
        case kEndShiftTab: show_dial_string(n); return Field::method;
        // Leaving by Tab, Shift-Tab or PgUp does not store the typed text, so the row is redrawn
        // from g_setup.
        case kEndTab: show_dial_string(n); return Field::log;
        case kEndF10:
            // F10 does not reach the storing in the default case, so the string being edited is
            // stored here.
            std::memcpy(dial_string(n), edited, kDialWidth);
            return leave(true);
        case kEndEsc: return leave(false);
        default:
            // Enter and Down, among others, store the string and move on; after string 5 the round
            // begins again at 1.
            std::memcpy(dial_string(n), edited, kDialWidth);
            show_dial_string(n);
            n = n == 5 ? 1 : n + 1;
            break;
        }
    }
}

Field log_calls() {
    for (;;) {
        mark_choice(15, 55, 3, g_setup.log_calls);
        const int k = choose_setting(15, 45, 19, 53, 3, kLogChoices, kEntry, kStyleField, g_setup.log_calls - 1);
        if (k >= 0) {
            g_setup.log_calls = static_cast<int16_t>(k + 1);
            mark_choice(15, 55, 3, g_setup.log_calls);
            // A pick closes the round by redrawing everything, while Tab below goes to the port
            // list without a redraw.
            return Field::restart;
        }
        if (k == kSettingTab) return Field::port;
        if (k == kSettingBack) {
            // Puts the list back to its passive look with the stored choice before the dial
            // strings take over.
            show_log_calls();
            return Field::strings;
        }
        if (k == kSettingF10 || k == kSettingEsc) return leave(k == kSettingF10);
    }
}

}  // namespace

void modem_options_screen() {
    // Starting at restart draws the fixed parts before the first list asks for a key.
    Field field = Field::restart;
    while (field != Field::done) {
        switch (field) {
        case Field::restart:
            draw_screen();
            field = serial_port();
            break;
        case Field::port: field = serial_port(); break;
        case Field::method: field = dial_method(); break;
        case Field::strings: field = dial_strings(); break;
        case Field::log: field = log_calls(); break;
        case Field::done: break;
        }
    }
}
