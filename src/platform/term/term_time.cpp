// Time of day for the terminal backend: the host's local time, and sleeps that
// really sleep (the screen is brought up to date first, so that a notice shown
// before a wait of seconds is seen during it).
#include <cerrno>
#include <ctime>

#include "platform/host/time_of_day.h"
#include "platform/host/terminal.h"

namespace {

std::tm local_now(long* ms) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    if (ms != nullptr) *ms = ts.tv_nsec / 1000000L;
    return tm;
}

}  // namespace

void platform_get_time(DosTime* time) {
    std::tm tm = local_now(nullptr);
    // A leap second shows as the 59th second, as DOS never counts a 60th.
    *time = DosTime{tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

void platform_get_date(DosDate* date) {
    std::tm tm = local_now(nullptr);
    *date = DosDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_wday};
}

void platform_sleep_ms(int ms) {
    platform_flush();
    if (ms <= 0) return;
    timespec left{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

int platform_ms_to_next_minute() {
    long ms = 0;
    std::tm tm = local_now(&ms);
    int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    return static_cast<int>((60 - sec) * 1000L - ms);
}
