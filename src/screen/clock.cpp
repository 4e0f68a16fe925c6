// The date and time line. Every key wait calls update_clock while no key is waiting;
// it draws on one call in 12101 and otherwise only counts. wait_for_key is that key
// wait, sleeping between draws instead of spinning.
#include "screen/clock.h"

#include <cstdio>
#include <cstring>

#include "platform/host/host.h"
#include "platform/core/core.h"
#include "screen/screen.h"

int16_t g_clock_counter = kClockRedraw;

namespace {

constexpr const char* kMonthNames[12] = {" Jan", " Feb", " Mar", " Apr", " May", "June",
                                         "July", " Aug", "Sept", " Oct", " Nov", " Dec"};
constexpr const char* kDayNames[7] = {"Sun ", "Mon ", "Tues", "Wed ", "Thur", "Fri ", "Sat "};
constexpr const char* kDateFormat = "%s%s %d,%d";

// A little past the minute, so that the wake-up lands in the new minute. The shortest
// wait keeps the wake-ups to two a second even under a clock that stands still just
// before a minute (a frozen test clock), and still shows a new minute within half a
// second of its change.
constexpr int kMinuteSlack_ms = 20;
constexpr int kShortestWait_ms = 500;

// The time of day last drawn, so that a wait can tell whether the line is out of date.
bool s_drawn = false;
int s_drawn_hour = 0;
int s_drawn_minute = 0;

void open_clock_window(const ClockLayout& layout, int row, int left, int right) {
    set_window(row, left, row, right);
    set_text_colour(layout.text_colour);
    set_background(layout.background);
}

void draw_clock() {
    const ClockLayout& layout = *g_clock_layout;
    DosTime time{};
    platform_get_time(&time);
    open_clock_window(layout, layout.time_row, layout.time_left, layout.time_right);
    char time_text[9];
    format_time_text(time.hour, time.minute, time_text);
    put_text(time_text);
    s_drawn = true;
    s_drawn_hour = time.hour;
    s_drawn_minute = time.minute;

    DosDate date{};
    platform_get_date(&date);
    open_clock_window(layout, layout.date_row, layout.date_left, layout.date_right);
    char date_text[24];
    format_layout_date(layout, date.day_of_week, date.month, date.day, date.year, date_text);
    put_text(date_text);
    // Blanks to the end of the window, so that a shorter date leaves nothing of a
    // longer one behind.
    int width = layout.date_right - layout.date_left + 1;
    for (int n = static_cast<int>(std::strlen(date_text)); n < width; ++n) put_char(' ');
}

bool shown_minute_is_stale() {
    if (!s_drawn) return true;
    DosTime now{};
    platform_get_time(&now);
    return now.hour != s_drawn_hour || now.minute != s_drawn_minute;
}

}  // namespace

const ClockLayout kClockStartup = {11, 20, 37, 11, 54, 61, kBlack, kLightGrey, kDayNames, kDateFormat};
const ClockLayout kClockMain = {1, 2, 19, 1, 51, 59, kBlack, kLightGrey, kDayNames, kDateFormat};
const ClockLayout* g_clock_layout = &kClockMain;

void format_time_text(int hour, int minute, char out[9]) {
    int shown = hour;
    char half = 'A';
    if (hour == 0) {
        shown = 12;
    } else if (hour == 12) {
        half = 'P';
    } else if (hour > 12) {
        shown = hour - 12;
        half = 'P';
    }
    char hour_text[8];
    std::snprintf(hour_text, sizeof hour_text, shown < 10 ? " %d" : "%d", shown);
    hour_text[2] = '\0';
    std::snprintf(out, 9, minute < 10 ? "%s:0%d %cM" : "%s:%d %cM", hour_text, minute, half);
}

void format_layout_date(const ClockLayout& layout, int day_of_week, int month, int day, int year, char out[24]) {
    const char* day_name = (day_of_week >= 0 && day_of_week < 7) ? layout.day_names[day_of_week] : "    ";
    const char* month_name = (month >= 1 && month <= 12) ? kMonthNames[month - 1] : "    ";
    std::snprintf(out, 24, layout.date_format, day_name, month_name, day, year);
}

void format_date_text(int day_of_week, int month, int day, int year, char out[24]) {
    format_layout_date(kClockMain, day_of_week, month, day, year, out);
}

void update_clock(int form, int width) {
    int colour = get_text_colour();
    int background = get_background();
    if (g_clock_counter >= kClockRedraw) {
        int pos_row = 0, pos_col = 0, field_row = 0, field_left = 0;
        if (form == 1) {
            get_position(&pos_row, &pos_col);
            field_row = g_cursor_row;
            field_left = g_cursor_col - pos_col + 1;
        }
        g_clock_counter = -1;
        draw_clock();
        if (form == 1) {
            set_window(field_row, field_left, field_row, field_left + width - 1);
            set_position(pos_row, pos_col);
        }
    }
    ++g_clock_counter;
    set_background(background);
    set_text_colour(colour);
}

void wait_for_key(int form, int width) {
    while (!platform_key_waiting()) {
        update_clock(form, width);
        if (g_clock_counter == kClockRedraw) continue;
        // The minute may have turned while the program was busy between two waits;
        // then the line is brought up to date before sleeping.
        if (shown_minute_is_stale()) {
            g_clock_counter = kClockRedraw;
            continue;
        }
        int wait_ms = platform_ms_to_next_minute() + kMinuteSlack_ms;
        if (wait_ms < kShortestWait_ms) wait_ms = kShortestWait_ms;
        if (!platform_wait_key(wait_ms)) g_clock_counter = kClockRedraw;
    }
}
