// The clock line: time and date texts, the redraw counter, both placements and what
// the field-restoring form gives back to a line input.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "screen/clock.h"
#include "screen/screen.h"

namespace {

class Clock : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        screen_reset();
        g_clock_layout = &kClockMain;
        g_clock_counter = kClockRedraw;
        // Wednesday 5 September 1990, 1:05 in the afternoon.
        headless_set_clock(DosDate{5, 9, 1990, 0}, DosTime{13, 5, 0});
    }
    void TearDown() override { headless_use_host_clock(); }
};

TEST(ClockTexts, TimeText) {
    struct Case {
        int hour, minute;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "12:00 AM"}, {12, 0, "12:00 PM"}, {13, 5, " 1:05 PM"}, {10, 9, "10:09 AM"},
        {1, 0, " 1:00 AM"}, {11, 59, "11:59 AM"}, {23, 59, "11:59 PM"}, {0, 30, "12:30 AM"},
        {22, 10, "10:10 PM"},
    };
    for (const Case& c : cases) {
        char out[9];
        format_time_text(c.hour, c.minute, out);
        EXPECT_STREQ(out, c.text) << c.hour << ":" << c.minute;
    }
}

TEST(ClockTexts, DateText) {
    struct Case {
        int day_of_week, month, day, year;
        const char* text;
    };
    const Case cases[] = {
        {2, 6, 5, 1990, "TuesJune 5,1990"},  {1, 1, 15, 1990, "Mon  Jan 15,1990"},
        {3, 9, 5, 1990, "Wed Sept 5,1990"},  {4, 7, 12, 1990, "ThurJuly 12,1990"},
        {0, 5, 6, 1990, "Sun  May 6,1990"},  {5, 2, 28, 2025, "Fri  Feb 28,2025"},
        {6, 12, 31, 1999, "Sat  Dec 31,1999"}, {1, 10, 1, 2001, "Mon  Oct 1,2001"},
    };
    for (const Case& c : cases) {
        char out[24];
        format_date_text(c.day_of_week, c.month, c.day, c.year, out);
        EXPECT_STREQ(out, c.text);
    }
}

// The cells of one row window as text, with every cell's colours checked.
void expect_clock_cells(int row, int left, const std::string& text) {
    EXPECT_EQ(headless_text(row, left, static_cast<int>(text.size())), text) << headless_dump();
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        EXPECT_EQ(headless_colour(row, left + i), 0) << "column " << left + i;
        EXPECT_EQ(headless_bg(row, left + i), 7) << "column " << left + i;
    }
}

TEST_F(Clock, MainScreenPlacement) {
    update_clock(0, 0);
    expect_clock_cells(1, 2, "Wed Sept 5,1990   ");  // blanks to column 19
    expect_clock_cells(1, 51, " 1:05 PM");
    EXPECT_EQ(headless_bg(1, 1), 0);   // outside both windows
    EXPECT_EQ(headless_bg(1, 20), 0);
    EXPECT_EQ(headless_bg(1, 59), 0);  // the ninth column of the time window is not written
    EXPECT_EQ(headless_text(11, 1), std::string(80, ' '));
    // The plain form leaves the date window current.
    EXPECT_EQ(g_screen.top, 1);
    EXPECT_EQ(g_screen.left, 2);
    EXPECT_EQ(g_screen.right, 19);
}

TEST_F(Clock, StartupScreenPlacementFillsTimeWindowWithoutSpilling) {
    g_clock_layout = &kClockStartup;
    headless_set_clock(DosDate{12, 7, 1990, 0}, DosTime{22, 10, 0});
    update_clock(0, 0);
    expect_clock_cells(11, 20, "ThurJuly 12,1990  ");
    expect_clock_cells(11, 54, "10:10 PM");
    EXPECT_EQ(headless_bg(11, 62), 0);
    EXPECT_EQ(headless_text(12, 54, 8), std::string(8, ' '));
    EXPECT_EQ(headless_text(1), std::string(80, ' '));
}

TEST_F(Clock, ShorterDateLeavesNothingOfTheLongerBehind) {
    headless_set_clock(DosDate{31, 12, 1990, 0}, DosTime{23, 59, 0});
    update_clock(0, 0);
    expect_clock_cells(1, 2, "Mon  Dec 31,1990  ");
    g_clock_counter = kClockRedraw;
    headless_set_clock(DosDate{1, 1, 1991, 0}, DosTime{0, 0, 0});
    update_clock(0, 0);
    expect_clock_cells(1, 2, "Tues Jan 1,1991   ");
    expect_clock_cells(1, 51, "12:00 AM");
}

TEST_F(Clock, CounterContract) {
    g_clock_counter = kClockRedraw;
    update_clock(0, 0);
    EXPECT_EQ(g_clock_counter, 0);
    EXPECT_EQ(headless_text(1, 51, 8), " 1:05 PM");

    // Calls that find the counter below 12100 only count and draw nothing.
    headless_set_clock(DosDate{5, 9, 1990, 0}, DosTime{14, 6, 0});
    for (int i = 1; i < kClockRedraw; ++i) update_clock(0, 0);
    EXPECT_EQ(g_clock_counter, kClockRedraw - 1);
    update_clock(0, 0);
    EXPECT_EQ(g_clock_counter, kClockRedraw);
    EXPECT_EQ(headless_text(1, 51, 8), " 1:05 PM");
    // The 12101st call after a redraw draws again.
    update_clock(0, 0);
    EXPECT_EQ(g_clock_counter, 0);
    EXPECT_EQ(headless_text(1, 51, 8), " 2:06 PM");
}

TEST_F(Clock, CountingCallTouchesNothing) {
    g_clock_counter = 5;
    set_window(10, 10, 12, 30);
    set_position(2, 4);
    set_text_colour(14);
    set_background(1);
    std::string before = headless_dump();
    update_clock(0, 0);
    EXPECT_EQ(g_clock_counter, 6);
    EXPECT_EQ(headless_dump(), before);
    EXPECT_EQ(g_screen.top, 10);
    EXPECT_EQ(g_screen.row, 2);
    EXPECT_EQ(g_screen.col, 4);
    EXPECT_EQ(get_text_colour(), 14);
    EXPECT_EQ(get_background(), 1);
}

TEST_F(Clock, BothFormsKeepTheCallersColours) {
    for (int form : {0, 1}) {
        g_clock_counter = kClockRedraw;
        set_window(15, 31, 15, 50);
        set_text_colour(31);
        set_background(3);
        update_clock(form, 20);
        EXPECT_EQ(get_text_colour(), 31) << "form " << form;
        EXPECT_EQ(get_background(), 3) << "form " << form;
    }
}

TEST_F(Clock, FieldFormGivesTheFieldItsWindowAndPositionBack) {
    for (bool startup : {false, true}) {
        g_clock_layout = startup ? &kClockStartup : &kClockMain;
        g_clock_counter = kClockRedraw;
        set_window(15, 31, 15, 50);
        set_text_colour(15);
        set_background(0);
        set_position(1, 7);
        update_clock(1, 20);
        EXPECT_EQ(g_screen.top, 15);
        EXPECT_EQ(g_screen.bottom, 15);
        EXPECT_EQ(g_screen.left, 31);
        EXPECT_EQ(g_screen.right, 50);
        EXPECT_EQ(g_screen.row, 1);
        EXPECT_EQ(g_screen.col, 7);
        EXPECT_EQ(g_cursor_row, 15);
        EXPECT_EQ(g_cursor_col, 37);
        // The next character lands where the cursor was, in the field's colours.
        put_text("x");
        EXPECT_EQ(headless_text(15, 37, 1), "x");
        EXPECT_EQ(headless_colour(15, 37), 15);
        EXPECT_EQ(headless_bg(15, 37), 0);
        EXPECT_EQ(headless_text(startup ? 11 : 1, startup ? 54 : 51, 8), " 1:05 PM");
    }
}

TEST_F(Clock, WaitWithAKeyWaitingReturnsAtOnce) {
    // The headless keyboard always has a key waiting, so the wait neither draws nor
    // counts; the clock runs only while the keyboard is idle.
    g_clock_counter = kClockRedraw;
    wait_for_key(0, 0);
    EXPECT_EQ(g_clock_counter, kClockRedraw);
    EXPECT_EQ(headless_text(1), std::string(80, ' '));
}

}  // namespace
