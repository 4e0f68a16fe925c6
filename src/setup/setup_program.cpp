// The setup program: it reads the whole settings record, offers the six groups of
// settings in the CONFIGURATION LIST and writes the record back on F10 at the menu (or
// on Esc once an option screen was left with F10). It draws over the screen as it finds
// it and clears exactly its own areas when it ends.
#include "setup/setup_program.h"

#include "config/config.h"
#include "platform/host/terminal.h"
#include "screen/clock.h"
#include "screen/screen.h"
#include "setup/option_screens.h"
#include "setup/setup_components.h"
#include "setup/setup_state.h"

namespace {

constexpr const char* kUnableText = "unable to open TELVRA.CFG";

const char kMenu[] =
    " USER FILE DIRECTORY"
    " MODEM OPTIONS      "
    " PRINTER OPTIONS    "
    " MAIL MERGE         "
    " MONITOR            "
    " KEYPAD             ";
static_assert(sizeof kMenu - 1 == 6 * 20);

// The message stays on the screen; it is also written to the terminal after the
// program ends, where the box is gone.
void unable_to_open() {
    show_setup_message(kUnableText);
    platform_keep_message(kUnableText);
}

void clear_with_start_background(int top, int left, int bottom, int right) {
    set_window(top, left, bottom, right);
    set_background(setup_colours(g_start_monitor).screen_background);
    clear_window();
}

void leave() {
    clear_with_start_background(2, 2, 2, 19);
    clear_with_start_background(2, 70, 2, 78);
    clear_with_start_background(5, 6, 5, 23);
    clear_with_start_background(6, 3, 13, 24);
    clear_with_start_background(24, 2, 24, 10);
}

void draw_start() {
    g_clock_counter = kClockRedraw;
    update_clock(0, 0);
    g_setup_changed = false;
    set_window(24, 2, 24, 10);
    set_background(kRed);
    set_text_colour(kBlink + kWhite);
    put_text_at(1, 1, "F10=SAVE");
    set_text_colour(kWhite);
    clear_with_start_background(24, 11, 24, 18);
    set_window(5, 6, 5, 24);
    set_background(kRed);
    put_text_at(1, 1, "CONFIGURATION LIST");
}

// The menu until F10 or Esc; true when the record is to be saved.
bool menu() {
    for (;;) {
        const int k = choose_setting_as(g_start_monitor, 6, 3, 13, 24, 6, kMenu,
                                        20, kStyleMenu, 0);
        switch (k) {
        case kSettingF10: return true;
        case kSettingEsc: return g_setup_changed;
        case 1: modem_options_screen(); break;
        case 2: printer_options_screen(); break;
        case 3: mail_merge_screen(); break;
        case 4: monitor_screen(); break;
        case 5: keypad_screen(); break;
        default: user_dir_screen(); break;  // 0, Tab, Shift-Tab, F2, F6, Alt-Space
        }
    }
}

}  // namespace

int run_telvset(const char* path) {
    // Text fields that the file is too short for keep what they held: zero bytes.
    // Until the file is read the monitor setting is 0, which counts as monochrome.
    g_setup = SetupConfig{};
    g_start_monitor = g_setup.monitor;
    setup_clock_follow_monitor();
    g_clock_counter = kClockRedraw;
    if (path == nullptr || config_read(path, &g_setup) != 0) {
        unable_to_open();
        leave();
        return 1;
    }
    g_start_monitor = g_setup.monitor;
    setup_clock_follow_monitor();
    draw_start();
    int status = 0;
    if (menu() && config_write(path, g_setup) != 0) {
        unable_to_open();
        status = 1;
    }
    leave();
    return status;
}
