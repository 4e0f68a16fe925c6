// The setup program's settings record, its changed mark and the colour terms of the
// two monitor settings, with the clock layout of the setup screens.
#include "setup/setup_state.h"

#include "platform/core/core.h"
#include "screen/clock.h"

SetupConfig g_setup{};
SetupConfig g_setup_at_start{};
bool g_setup_changed = false;
int g_start_monitor = 1;

namespace {

constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Date at row 2, columns 2 to 19; time at row 2, columns 70 to 78.
ClockLayout s_clock = {2, 2, 19, 2, 70, 78, kBlack, kLightGrey, kDayNames, "%s %s %d,%d"};

}  // namespace

SetupColours setup_colours(int monitor) {
    if (monitor == 1) return SetupColours{kLightGrey, kBlack, kLightGrey, kBlack, kRed, kBlack, kBlue};
    return SetupColours{kBlack, kWhite, kBlack, kWhite, kWhite, kWhite, kBlack};
}

SetupColours live_colours() { return setup_colours(g_setup.monitor); }
SetupColours start_colours() { return setup_colours(g_start_monitor); }

void setup_clock_follow_monitor() {
    const SetupColours c = live_colours();
    s_clock.text_colour = c.clock_text;
    s_clock.background = c.screen_background;
    g_clock_layout = &s_clock;
    // Drawn again at the next wait for a key, so that a change of monitor shows in the
    // clock at once and not when the minute turns.
    g_clock_counter = kClockRedraw;
}
