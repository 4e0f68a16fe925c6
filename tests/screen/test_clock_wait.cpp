// The key wait with the clock while time passes without a key: the line shows each
// new minute, and the wait ends with the key that comes after the quiet time.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "screen/clock.h"
#include "screen/screen.h"

namespace {

TEST(ClockWait, TheLineFollowsTheMinutesUntilAKeyComes) {
    platform_open();
    screen_reset();
    g_clock_layout = &kClockMain;
    g_clock_counter = kClockRedraw;
    headless_set_clock(DosDate{5, 9, 1990, 0}, DosTime{13, 5, 30});
    headless_set_keys(no_key_for(100) + "x");
    wait_for_key(0, 0);
    // 13:05:30 and 100 s later: 13:07:10; the line has followed both turns of the minute.
    EXPECT_EQ(headless_text(1, 51, 8), " 1:07 PM");
    DosTime now;
    platform_get_time(&now);
    EXPECT_EQ(now.minute * 60 + now.second, 7 * 60 + 10);
    EXPECT_TRUE(platform_key_waiting());
    EXPECT_EQ(platform_read_key(), 'x');
    headless_set_keys("");
    headless_use_host_clock();
}

}  // namespace
