// The one wait of whole seconds. It wakes once a second, just past the turn of the
// second, and counts the seconds of the time of day that have passed modulo a day.
#include "platform/host/timed_wait.h"

#include "platform/host/keyboard.h"
#include "platform/host/time_of_day.h"

namespace {
constexpr int kSecondsPerDay = 86400;
constexpr int kPastTheSecond_ms = 5;
}  // namespace

WaitEnd timed_wait(int seconds, KeyEndsWait key_ends) {
    const int start = seconds_of_day();
    auto passed = [start] { return (seconds_of_day() - start + kSecondsPerDay) % kSecondsPerDay; };
    while (passed() < seconds) {
        int ms = platform_ms_to_next_minute() % 1000;
        ms = ms > 0 ? ms + kPastTheSecond_ms : 1000;
        if (key_ends == KeyEndsWait::yes) {
            // The deadline is looked at before the key: a key that arrives in the
            // second the wait ends finds it over.
            if (platform_wait_key(ms) && passed() < seconds) return WaitEnd::key;
        } else {
            platform_sleep_ms(ms);
        }
    }
    return WaitEnd::deadline;
}
