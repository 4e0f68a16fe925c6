// The setup program: it reads the whole settings record, offers the six groups of
// settings in the CONFIGURATION LIST and writes the record back on F10 at the menu (or
// on Esc once an option screen was left with F10). It draws over the screen as it finds
// it and clears exactly its own areas when it ends.
#include "setup/setup_program.h"

#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "platform/host/host.h"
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

// The path of the run, for the quit hook.
const char* g_path = nullptr;

// A quit signal (a closed terminal, SIGTERM, Ctrl-C) with settings taken by F10 on an
// option screen and not yet saved at the menu: they go to TELVRA$.CFG beside the file,
// named on standard error.
void keep_settings_on_quit(int, char* line, size_t size) {
    if (!g_setup_changed || g_path == nullptr) return;
    char written[4096];
    int error = 0;
    if (config_write_kept(g_path, g_setup_at_start, g_setup, written, sizeof written, &error))
        std::snprintf(line, size, "telvset: unsaved settings kept in %s", written);
    else
        std::snprintf(line, size, "telvset: unsaved settings could not be kept beside %s: %s", g_path,
                      std::strerror(error));
}

// Settings that an earlier run kept on a signal, newer than the file: told in the
// message box and again after the end.
void tell_kept_settings(const char* path) {
    char kept[4096];
    if (!config_find_kept(path, kept, sizeof kept)) return;
    const char* slash = std::strrchr(kept, '/');
    char text[40];
    std::snprintf(text, sizeof text, "Settings kept in %.16s", slash != nullptr ? slash + 1 : kept);
    show_setup_message(text);
    char found[4096];
    if (!host_find_path(path, found, sizeof found)) std::snprintf(found, sizeof found, "%s", path);
    char line[9000];
    std::snprintf(line, sizeof line,
                  "telvset: settings kept by a run that ended on a signal are in %s; copy it over %s to use them",
                  kept, found);
    platform_keep_message(line);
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
    g_setup_at_start = g_setup;
    g_path = path;
    platform_set_quit_hook(keep_settings_on_quit);
    g_start_monitor = g_setup.monitor;
    setup_clock_follow_monitor();
    draw_start();
    tell_kept_settings(path);
    int status = 0;
    if (menu() && config_write_changes(path, g_setup_at_start, g_setup) != 0) {
        unable_to_open();
        status = 1;
    }
    leave();
    return status;
}
