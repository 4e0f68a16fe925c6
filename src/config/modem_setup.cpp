// The modem setup screen of the main program: two option lists and the dial-out
// digits, moving forward with Enter and back with PgUp, F10 (or Enter in the digits)
// saving the six modem bytes of TELVRA.CFG, Esc leaving. The in-memory settings change
// with every choice, so the dialer uses them whether or not they are saved.
#include "config/modem_setup.h"

#include "config/config.h"
#include "platform/core/core.h"
#include "platform/host/host.h"
#include "screen/option.h"
#include "screen/screen.h"

namespace {

constexpr int kEntryWidth = 11;
const char kPorts[] = " COM1       COM2      ";
const char kMethods[] = " TONE       PULSE     ";

// Where "cannot open file" is shown when the save fails: on the grey screen just under
// the modem area, where the leaving clear does not wipe it.
constexpr int kFailRow = 19, kFailLeft = 3, kFailRight = 18;

enum class Step { port, method, digits, save, leave };

void put_dialout() {
    set_position(1, 1);
    put_char(static_cast<uint8_t>(g_dialout[0]));
    put_char(static_cast<uint8_t>(g_dialout[1]));
}

Step choose_port() {
    for (;;) {
        mark_two_choice(6, 16, g_com_port);
        const int k = choose_option(6, 3, 9, 15, 2, kPorts, kEntryWidth, 1);
        if (k >= 0) {
            g_com_port = static_cast<int16_t>(k + 1);
            mark_two_choice(6, 16, g_com_port);
            return Step::method;
        }
        if (k == kOptionF10) return Step::save;
        if (k == kOptionEsc) return Step::leave;
    }
}

Step choose_method() {
    for (;;) {
        mark_two_choice(10, 16, g_dial_method);
        const int k = choose_option(10, 3, 13, 15, 2, kMethods, kEntryWidth, 1);
        if (k >= 0) {
            g_dial_method = static_cast<int16_t>(k + 1);
            mark_two_choice(10, 16, g_dial_method);
            return Step::digits;
        }
        if (k == kOptionF10) return Step::save;
        if (k == kOptionEsc) return Step::leave;
        if (k == kOptionPgUp) {
            set_window(10, 3, 13, 16);
            set_background(kLightGrey);
            clear_window();
            return Step::port;
        }
    }
}

Step edit_digits() {
    set_window(14, 3, 18, 15);
    set_background(kLightGrey);
    clear_window();
    set_text_colour(kBlack);
    draw_frame(5, 13);
    set_window(15, 4, 15, 14);
    set_background(kRed);
    clear_window();
    set_text_colour(kWhite);
    put_text_at(1, 2, "Dialout #  ");
    set_window(17, 8, 17, 9);
    set_text_colour(kWhite);
    set_background(kBlack);
    clear_window();
    put_dialout();
    set_position(1, 1);
    set_cursor_shape(CursorShape::underline);
    int digit = 0;
    Step next = Step::leave;
    for (bool done = false; !done;) {
        // Read straight from the keyboard, as the message boxes do: no clock here.
        const int key = platform_read_key();
        if (key == 0) {
            switch (platform_read_key()) {
            case kScanRight:
                if (digit == 1) beep();
                digit = 1;
                set_position(1, digit + 1);
                break;
            case kScanLeft:
                if (digit == 0) beep();
                digit = 0;
                set_position(1, digit + 1);
                break;
            case kScanF10:
                next = Step::save;
                done = true;
                break;
            case kScanPgUp:
                next = Step::method;
                done = true;
                break;
            default: break;
            }
        } else if ((key >= '0' && key <= '9') || key == ' ') {
            g_dialout[digit] = static_cast<char>(key);
            put_dialout();
            digit = 1 - digit;
            set_position(1, digit + 1);
        } else if (key == kKeyEnter) {
            next = Step::save;
            done = true;
        } else if (key == kKeyEsc) {
            next = Step::leave;
            done = true;
        }
    }
    // The underline stays until the next editor ends its input.
    return next;
}

bool save_failed = false;

void leave() {
    set_window(24, 2, 24, 10);
    set_background(kRed);
    set_text_colour(kWhite);
    put_text_at(1, 1, "F1=SETUP");
    set_window(5, 3, 18, 17);
    set_background(kLightGrey);
    clear_window();
    if (save_failed) {
        set_window(kFailRow, kFailLeft, kFailRow, kFailRight);
        set_text_colour(kBlack);
        put_text_at(1, 1, "cannot open file");
    }
}

}  // namespace

void mark_two_choice(int r, int c, int value) {
    const int colour = get_text_colour();
    const int background = get_background();
    const int other = value == 1 ? r + 2 : r + 1;
    set_window(other, c, other, c);
    set_background(kLightGrey);
    clear_window();
    set_text_colour(kRed);
    put_text(" ");
    set_window(r + value, c, r + value, c);
    set_background(kLightGrey);
    put_char(kCheckMark);
    set_background(background);
    set_text_colour(colour);
}

void modem_setup() {
    const int colour = get_text_colour();
    const int background = get_background();
    // A failure line left by an earlier save goes with the new screen.
    if (save_failed) {
        set_window(kFailRow, kFailLeft, kFailRow, kFailRight);
        set_background(kLightGrey);
        clear_window();
        save_failed = false;
    }
    set_window(24, 2, 24, 10);
    set_background(kRed);
    set_text_colour(kBlink + kWhite);
    put_text_at(1, 1, "F10=SAVE");
    set_window(5, 3, 5, 15);
    set_background(kRed);
    clear_window();
    set_text_colour(kBlack);
    put_text_at(1, 1, "    Modem");

    Step step = Step::port;
    while (step != Step::save && step != Step::leave) {
        if (step == Step::port) step = choose_port();
        else if (step == Step::method) step = choose_method();
        else step = edit_digits();
    }
    if (step == Step::save && config_save_modem() != 0) save_failed = true;
    leave();
    set_background(background);
    set_text_colour(colour);
}
