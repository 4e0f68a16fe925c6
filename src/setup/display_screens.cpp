// MONITOR and KEYPAD of the setup program: one list each. A new monitor setting
// changes the colours of the lists, check marks, boxes and clock at once.
#include "setup/option_screens.h"
#include "setup/setup_components.h"
#include "setup/setup_state.h"

namespace {

const char kMonitors[] = " COLOR      MONOCHROME";
const char kSecondKeys[] = " ALT SPACE ALT Z     ALT X     ALT C    ";
static_assert(sizeof kMonitors - 1 == 2 * 11);
static_assert(sizeof kSecondKeys - 1 == 4 * 10);

// F10 and Esc end the screen with its area cleared; true when it ends.
bool leaves(int k, int top, int bottom, int right) {
    if (k != kSettingF10 && k != kSettingEsc) return false;
    clear_area(top, 28, bottom, right);
    if (k == kSettingF10) g_setup_changed = true;
    return true;
}

}  // namespace

void monitor_screen() {
    for (;;) {
        mark_choice(6, 42, 2, g_setup.monitor);
        const int k = choose_setting(6, 28, 9, 40, 2, kMonitors, 11, kStyleMenu, g_setup.monitor - 1);
        if (leaves(k, 6, 9, 42)) return;
        if (k >= 0) {
            g_setup.monitor = static_cast<int16_t>(k + 1);
            setup_clock_follow_monitor();
            mark_choice(6, 42, 2, g_setup.monitor);
        }
    }
}

void keypad_screen() {
    for (;;) {
        show_title(5, 28, 40, "SECOND SCREEN");
        mark_choice(6, 41, 4, g_setup.second_screen_key + 1);
        const int k = choose_setting(6, 28, 11, 39, 4, kSecondKeys, 10, kStyleMenu, g_setup.second_screen_key);
        if (leaves(k, 5, 11, 41)) return;
        if (k >= 0) {
            g_setup.second_screen_key = static_cast<int16_t>(k);
            mark_choice(6, 41, 4, k + 1);
        }
    }
}
