// The date and time line, kept current while the programs wait for keys.
#pragma once

#include <cstdint>

// Redraw counter: the clock is drawn when a call finds it at 12100; every other call
// only counts. Setting it to 12100 forces a redraw at the next call.
extern int16_t g_clock_counter;
constexpr int16_t kClockRedraw = 12100;

// Where and how the clock line is drawn: the date and time windows (one row each, in
// screen columns), the colours, the seven day names (Sunday first) and the format of
// the date made from the day name, the month name, the day and the year.
struct ClockLayout {
    int date_row, date_left, date_right;
    int time_row, time_left, time_right;
    int text_colour, background;
    const char* const* day_names;
    const char* date_format;
};
// The main program's two placements: the start-up screen (row 11) and the main screen.
extern const ClockLayout kClockStartup;
extern const ClockLayout kClockMain;
// The layout in use; the main screen's at start.
extern const ClockLayout* g_clock_layout;

// form 1: called from a line input whose one-row field of width W is the current
// window; the field's window and text position are restored. Any other form: plain.
// The caller's colours are kept in both forms.
void update_clock(int form, int width);

// "12:00 AM", " 1:05 PM": always 8 characters and a zero byte.
void format_time_text(int hour, int minute, char out[9]);
// "TuesJune 5,1990", "Mon  Jan 15,1990": the main program's day names and format.
void format_date_text(int day_of_week, int month, int day, int year, char out[24]);
// The date text of a layout.
void format_layout_date(const ClockLayout& layout, int day_of_week, int month, int day, int year, char out[24]);

// Waits until a key is waiting, keeping the clock current, without spinning: between
// clock updates it sleeps until a key arrives or the shown minute is over, and then
// presets the counter so that the next update redraws. form and width as for
// update_clock.
void wait_for_key(int form, int width);
