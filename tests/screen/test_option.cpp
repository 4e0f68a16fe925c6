// The option bar selector: the list box, the keys of key mode, results and the state
// the list is left in.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "platform/core/keycodes.h"
#include "screen/option.h"
#include "screen/screen.h"

namespace {

// Three entries of 9 characters in a box of 5 rows by 11 columns, as the print menu
// has them.
constexpr int kTop = 10, kLeft = 69, kBottom = 14, kRight = 79;
// The entries run together with no separators, so entry i starts at character 9 * i and each has
// to be padded with blanks to exactly 9: "TAGGED" needs three, "ALL" six. One blank missing would
// shift every entry after it.
const char kEntries[] = "DISPLAYEDTAGGED   ALL      ";
// The same entries cut apart for comparing with the screen, padding included; a change to kEntries
// has to be made here too.
const char* const kEntry[] = {"DISPLAYED", "TAGGED   ", "ALL      "};

class Option : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        screen_reset();
    }
};

// Returns the entry's index from 0, or one of the kOption codes. A script has to contain something
// that ends the choice: Enter, Esc, F10, a click on an entry, or PgUp when pgup_flag is 1.
int choose(const std::string& keys, int pgup_flag) {
    headless_set_keys(keys);
    return choose_option(kTop, kLeft, kBottom, kRight, 3, kEntries, 9, pgup_flag);
}

// Entry i's row: its text from box column 2 and its colours across the inside.
void expect_entry(int i, int colour, int background) {
    // The frame takes the top row, so entry 0 is on row 11 and entry 2 on row 13, just above the
    // bottom frame on row 14.
    int row = kTop + 1 + i;
    EXPECT_EQ(headless_text(row, kLeft + 1, 9), kEntry[i]) << headless_dump();
    for (int col = kLeft + 1; col <= kRight - 1; ++col) {
        EXPECT_EQ(headless_colour(row, col), colour) << "entry " << i << " column " << col;
        EXPECT_EQ(headless_bg(row, col), background) << "entry " << i << " column " << col;
    }
}

// In the PC's extended key codes Up is 72, Down 80, PgUp 73, PgDn 81 and F10 68, the same numbers
// as the capitals H, P, I, Q and D, which the scripts below also use for these keys.
const std::string kUp = ext(kScanUp), kDown = ext(kScanDown), kPgUp = ext(kScanPgUp), kPgDn = ext(kScanPgDn);
const std::string kF10 = ext(kScanF10), kEnter = "\r", kEsc = "\x1b";

TEST_F(Option, AClickMovesToTheEntryAndTakesIt) {
    for (int pgup_flag : {0, 1}) {
        // No Enter follows: the click on row 13 both highlights entry 2 and ends the choice.
        EXPECT_EQ(choose(click_at(kTop + 3, kLeft + 5), pgup_flag), 2);
        expect_entry(2, kWhite, kRed);
        EXPECT_EQ(choose(kDown + kDown + click_at(kTop + 1, kRight - 1), pgup_flag), 0);
        // The frame is no entry; the wheel is Down and Up.
        EXPECT_EQ(choose(click_at(kTop, kLeft + 5) + click_at(kBottom, kLeft + 5) + kEsc, pgup_flag), kOptionEsc);
        // Both clicks on the frame were read and ignored, and it was the Esc after them that ended
        // the choice.
        EXPECT_EQ(headless_keys_left(), 0u);
        // The wheel works at (1, 1), well outside the box, so only its direction counts. From
        // entry 0 one step down gives 1, and one step up wraps to 2.
        EXPECT_EQ(choose(click_at(1, 1, kMouseWheelDown) + "\r", pgup_flag), 1);
        EXPECT_EQ(choose(click_at(1, 1, kMouseWheelUp) + "\r", pgup_flag), 2);
    }
}

TEST_F(Option, DrawsTheFramedListOnGrey) {
    // Esc leaves no entry highlighted, so the whole list can be checked in one colour.
    choose(kEsc, 0);
    EXPECT_EQ(headless_text(kTop, kLeft, 11), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(headless_text(kBottom, kLeft, 11), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
    for (int row = kTop + 1; row < kBottom; ++row) {
        EXPECT_EQ(headless_text(row, kLeft, 1), "\xBA");
        EXPECT_EQ(headless_text(row, kRight, 1), "\xBA");
    }
    for (int col = kLeft; col <= kRight; ++col) {
        EXPECT_EQ(headless_colour(kTop, col), 0);
        EXPECT_EQ(headless_bg(kTop, col), 7);
    }
    for (int i = 0; i < 3; ++i) expect_entry(i, 0, 7);
}

TEST_F(Option, ResultsOfKeyScripts) {
    struct Case {
        const char* name;
        std::string keys;
        // With 1, PgUp ends the choice and PgDn does nothing; with 0 or 2 they go to the first and
        // last entry.
        int pgup_flag;
        int result;
    };
    const Case cases[] = {
        {"enter on first", kEnter, 0, 0},
        {"down", kDown + kEnter, 0, 1},
        {"down wraps to first", kDown + kDown + kDown + kEnter, 0, 0},
        {"up wraps to last", kUp + kEnter, 0, 2},
        {"esc", kDown + kEsc, 0, kOptionEsc},
        {"f10", kDown + kF10, 0, kOptionF10},
        {"capital D is f10", "D", 1, kOptionF10},
        {"capital H is up", "H" + kEnter, 0, 2},
        {"capital P is down", "P" + kEnter, 0, 1},
        {"lower case and others ignored", "dhpiqx7 ?" + ext(kScanF1) + kEnter, 0, 0},
        {"pgup with flag 1 ends", kDown + kDown + kPgUp, 1, kOptionPgUp},
        {"capital I with flag 1", "I", 1, kOptionPgUp},
        {"pgdn with flag 1 ignored", kDown + kPgDn + "Q" + kEnter, 1, 1},
        {"pgdn with flag 0 goes to last", kPgDn + kEnter, 0, 2},
        {"pgup with flag 0 goes to first", kPgDn + kPgUp + kEnter, 0, 0},
        {"capital Q and I with flag 0", "Q" + kEnter, 0, 2},
        {"pgup never ends with flag 0", kDown + "I" + kEnter, 0, 0},
        {"any flag but 1 acts as 0", kPgDn + kEnter, 2, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(choose(c.keys, c.pgup_flag), c.result) << c.name;
}

TEST_F(Option, ChosenEntryStaysWhiteOnRed) {
    // Yellow on blue, used neither by the list nor by the highlight, so finding it again
    // afterwards shows that the caller's colours were put back.
    set_text_colour(14);
    set_background(1);
    EXPECT_EQ(choose(kDown + kEnter, 0), 1);
    expect_entry(0, 0, 7);
    expect_entry(1, 15, 4);
    expect_entry(2, 0, 7);
    EXPECT_EQ(get_text_colour(), 14);
    EXPECT_EQ(get_background(), 1);
    // The current window is the chosen entry's highlight row.
    EXPECT_EQ(g_screen.top, kTop + 2);
    // Unlike the colours, the caller's window is not restored: it is now row 12, columns 70 to 78,
    // and a caller has to set its own before drawing elsewhere.
    EXPECT_EQ(g_screen.bottom, kTop + 2);
    EXPECT_EQ(g_screen.left, kLeft + 1);
    EXPECT_EQ(g_screen.right, kRight - 1);
}

TEST_F(Option, EveryEntryBlackOnGreyAfterEscOrF10) {
    for (const std::string& end : {kEsc, kF10, std::string("D")}) {
        set_text_colour(3);
        set_background(2);
        // Up wraps the highlight to entry 2 on row 13, so the ending key has a highlighted row
        // away from the start to turn back to grey.
        choose(kUp + end, 0);
        for (int i = 0; i < 3; ++i) expect_entry(i, 0, 7);
        EXPECT_EQ(g_screen.top, kTop + 3);  // the last highlighted row
        EXPECT_EQ(get_text_colour(), 3);
        EXPECT_EQ(get_background(), 2);
    }
}

TEST_F(Option, HighlightStartsOnFirstEntryEveryCall) {
    EXPECT_EQ(choose(kDown + kDown + kEnter, 0), 2);
    EXPECT_EQ(choose(kEnter, 0), 0);
}

TEST_F(Option, SingleEntryList) {
    // With one entry, wrapping up or down and going to the last all come back to entry 0.
    headless_set_keys(kUp + kDown + kPgDn + kEnter);
    EXPECT_EQ(choose_option(5, 10, 7, 20, 1, "ONLY     ", 9, 0), 0);
    EXPECT_EQ(headless_text(6, 11, 9), "ONLY     ");
    EXPECT_EQ(headless_colour(6, 11), 15);
    EXPECT_EQ(headless_bg(6, 11), 4);
}

}  // namespace
