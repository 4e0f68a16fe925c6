// Function-key bars, the F1 label and the mode labels, cell by cell with colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "screen/bars.h"
#include "screen/screen.h"

namespace {

// Fills rows 20-25 with "#" on green, so that clearing shows, and leaves the
// caller's colours that every operation must give back.
void cover_bottom_rows() {
    // Positions count from the window's own corner, so rows 1 to 6 in the loop below are screen
    // rows 20 to 25. The colours left at the end, 30 on 3, are the pair TearDown looks for.
    set_window(20, 1, 25, 80);
    set_background(2);
    set_text_colour(14);
    clear_window();
    for (int r = 1; r <= 6; ++r) {
        set_position(r, 1);
        put_text(std::string(80, '#').c_str());
    }
    set_window(1, 1, 25, 80);
    set_text_colour(30);
    set_background(3);
}

// TearDown repeats the colour check after each test, so a test that sets colours itself must put
// 30 and 3 back.
class Bars : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        screen_reset();
        cover_bottom_rows();
    }
    void TearDown() override {
        EXPECT_EQ(get_text_colour(), 30);
        EXPECT_EQ(get_background(), 3);
    }
};

// A label carries its own trailing blank where a gap follows, as in "ADD ", so the sizes of key
// and label add up to the column of the next piece.
struct Piece {
    std::string key, label;
};

// Checks a bar written from (row, left): key names red and labels black on grey, and
// the rest of the window up to right grey blanks.
void expect_bar(int row, int left, int right, const std::vector<Piece>& pieces) {
    // The column runs on through keys and labels. For the form key bar "F6" takes 27 and 28,
    // "PHONE #1 " 29 to 37, "F10" 38 to 40 and "SAVE" 41 to 44, which leaves 45 for the blanks.
    int col = left;
    for (const Piece& p : pieces) {
        EXPECT_EQ(headless_text(row, col, static_cast<int>(p.key.size())), p.key) << headless_dump();
        for (size_t i = 0; i < p.key.size(); ++i, ++col) {
            EXPECT_EQ(headless_colour(row, col), 4) << "column " << col;
            EXPECT_EQ(headless_bg(row, col), 7) << "column " << col;
        }
        EXPECT_EQ(headless_text(row, col, static_cast<int>(p.label.size())), p.label);
        for (size_t i = 0; i < p.label.size(); ++i, ++col) {
            EXPECT_EQ(headless_colour(row, col), 0) << "column " << col;
            EXPECT_EQ(headless_bg(row, col), 7) << "column " << col;
        }
    }
    // With no pieces the column is still at the left edge, so this loop then checks the whole
    // window as cleared.
    for (; col <= right; ++col) {
        EXPECT_EQ(headless_text(row, col, 1), " ") << "column " << col;
        EXPECT_EQ(headless_bg(row, col), 7) << "column " << col;
    }
}

void expect_window(int top, int left, int bottom, int right) {
    EXPECT_EQ(g_screen.top, top);
    EXPECT_EQ(g_screen.left, left);
    EXPECT_EQ(g_screen.bottom, bottom);
    EXPECT_EQ(g_screen.right, right);
}

// The edges are inclusive screen columns. They must stay within 2 and 79, because one test reads
// the cell on either side.
struct BarCase {
    const char* name;
    void (*show)(int);
    int left, right;
    std::vector<Piece> pieces;
};

const std::vector<BarCase>& bar_cases() {
    static const std::vector<BarCase> cases = {
        {"main help bar", show_help_bar, 3, 79,
         {{"F2", "ADD "},
          {"F3", "MODIFY "},
          {"F4", "DELETE "},
          {"F5", "SEARCH "},
          {"F6", "PHONE "},
          {"F7", "PRINT "},
          {"F8", "FILES "},
          {"F9", "UNTAGALL "},
          {"F10", "SAVE"}}},
        {"form key bar", show_form_key_bar, 27, 45, {{"F6", "PHONE #1 "}, {"F10", "SAVE"}}},
        {"search help bar", show_search_help_bar, 13, 72,
         {{"F3", "MODIFY "},
          {"F4", "DELETE "},
          {"F5", "SEARCH "},
          {"F6", "PHONE "},
          {"F7", "PRINT "},
          {"F9", "(UN)TAGALL"}}},
    };
    return cases;
}

TEST_F(Bars, BarsShowTheirPieces) {
    for (const BarCase& c : bar_cases()) {
        SCOPED_TRACE(c.name);
        // The bar before leaves grey cells behind. The main help bar spans 3 to 79, so without
        // fresh "#" rows the checks beside the form key bar, at 26 and 46, would fail.
        cover_bottom_rows();
        c.show(1);
        expect_bar(25, c.left, c.right, c.pieces);
        expect_window(25, c.left, 25, c.right);
        // Outside the window the row is untouched.
        EXPECT_EQ(headless_text(25, c.left - 1, 1), "#");
        EXPECT_EQ(headless_text(25, c.right + 1, 1), "#");
        // Covering the rows sets the colours anew for each case, so a bar that lost them must be
        // caught here; TearDown would see only the last one.
        EXPECT_EQ(get_text_colour(), 30);
        EXPECT_EQ(get_background(), 3);
    }
}

TEST_F(Bars, MainHelpBarLeavesTwoGreyCells) {
    show_help_bar(1);
    // The nine pieces take 75 cells, 3 to 77, with "SAVE" at 74 to 77. Reading from 76 therefore
    // gives its last two letters and the two spare cells.
    EXPECT_EQ(headless_text(25, 76, 4), "VE  ");
    EXPECT_EQ(headless_bg(25, 78), 7);
    EXPECT_EQ(headless_bg(25, 79), 7);
    EXPECT_EQ(headless_bg(25, 80), 2);
}

TEST_F(Bars, ClearingLeavesGrey) {
    for (const BarCase& c : bar_cases()) {
        // Both 0 and 2 must clear, so 1 is not simply paired with 0 as on and off. The bar is
        // drawn first to give each of them something to wipe.
        for (int off : {0, 2}) {
            SCOPED_TRACE(c.name);
            c.show(1);
            c.show(off);
            expect_bar(25, c.left, c.right, {});
            expect_window(25, c.left, 25, c.right);
        }
    }
}

TEST_F(Bars, F1Label) {
    show_f1_label(1);
    // Reading columns 1 to 11 takes in one "#" on each side, which shows that the label keeps to
    // its window of 2 to 10.
    EXPECT_EQ(headless_text(24, 1, 11), "# F1=HELP #");
    for (int col = 2; col <= 10; ++col) EXPECT_EQ(headless_bg(24, col), 4) << "column " << col;
    for (int col = 2; col <= 9; ++col) EXPECT_EQ(headless_colour(24, col), 15) << "column " << col;
    expect_window(24, 2, 24, 10);
    show_f1_label(0);
    EXPECT_EQ(headless_text(24, 1, 11), "#         #");
    for (int col = 2; col <= 10; ++col) EXPECT_EQ(headless_bg(24, col), 7) << "column " << col;
    expect_window(24, 2, 24, 10);
}

// The mode label box: rows 21-24, columns 70-79, frame and texts white on red.
void expect_label(const std::string& row2, const std::string& row3) {
    // The escapes are the double-line frame characters of code page 437. Each row text must be
    // exactly eight characters, for columns 71 to 78 between the two frame cells.
    EXPECT_EQ(headless_text(21, 70, 10), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB") << headless_dump();
    EXPECT_EQ(headless_text(22, 70, 10), "\xBA" + row2 + "\xBA");
    EXPECT_EQ(headless_text(23, 70, 10), "\xBA" + row3 + "\xBA");
    EXPECT_EQ(headless_text(24, 70, 10), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
    for (int row = 21; row <= 24; ++row)
        for (int col = 70; col <= 79; ++col) {
            EXPECT_EQ(headless_colour(row, col), 15) << row << "," << col;
            EXPECT_EQ(headless_bg(row, col), 4) << row << "," << col;
        }
    EXPECT_EQ(headless_text(22, 69, 1), "#");
    EXPECT_EQ(headless_text(22, 80, 1), "#");
    expect_window(21, 70, 24, 79);
}

TEST_F(Bars, ModeLabels) {
    struct Case {
        int code;
        const char* row2;
        const char* row3;
    };
    // The codes 0, 9 and -1 name no label: the red box and its frame are still drawn, with blanks
    // inside.
    const Case cases[] = {
        {kLabelAdd, "  ADD   ", "  MODE  "},    {kLabelModify, " MODIFY ", "  MODE  "},
        {kLabelDelete, " DELETE ", "  MODE  "}, {kLabelSearch, " SEARCH ", "  MODE  "},
        {kLabelMain, "  MAIN  ", "  MODE  "},   {kLabelPrint, "  PRINT ", "  MODE  "},
        {kLabelPhone, "  PHONE ", "  MODE  "},  {kLabelFile, "  FILE  ", "  MODE  "},
        {0, "        ", "        "},            {9, "        ", "        "},
        {-1, "        ", "        "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each call redraws the box: nothing of the label before stays behind.
        show_mode_label(kLabelModify);
        show_mode_label(c.code);
        expect_label(c.row2, c.row3);
    }
}

TEST_F(Bars, MainAndFileLabelsStandOneColumnFurtherRight) {
    // Column 73 is where both words begin: " MAIN" is read from 72 with one blank before it, "
    // ADD" from 71 with two.
    show_mode_label(kLabelMain);
    EXPECT_EQ(headless_text(22, 72, 5), " MAIN");
    EXPECT_EQ(headless_text(23, 72, 5), " MODE");
    show_mode_label(kLabelAdd);
    EXPECT_EQ(headless_text(22, 71, 5), "  ADD");
    EXPECT_EQ(headless_text(23, 71, 6), "  MODE");
}

}  // namespace
