// The host's local date and time of day as DOS reports them, and sleeping.
#pragma once

struct DosTime {
    int hour;    // 0-23
    int minute;  // 0-59
    int second;  // 0-59
};
struct DosDate {
    int day;          // 1-31
    int month;        // 1-12
    int year;         // four digits
    int day_of_week;  // 0 Sunday to 6 Saturday
};
void platform_get_time(DosTime* time);
void platform_get_date(DosDate* date);
// Flushes the screen, then sleeps.
void platform_sleep_ms(int ms);
// Milliseconds until the local time of day reaches its next whole minute.
int platform_ms_to_next_minute();

// The time of day in whole seconds, 0 to 86399.
int seconds_of_day();
