// Screen operations, cell by cell on the headless screen.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "screen/screen.h"

namespace {

// The tests set a window, write through the screen operations and read single cells back.
// Positions in set_position and get_position count from the window's top left corner, while the
// headless readers and the window's own bounds count from the screen's, both starting at 1. SetUp
// resets the screen so that no window, colour or text carries over from one test to the next.
class ScreenPrimitives : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        screen_reset();
    }
};

TEST_F(ScreenPrimitives, PutTextStaysOnLastColumnInsteadOfWrapping) {
    set_window(5, 10, 6, 14);
    set_background(4);
    set_text_colour(15);
    clear_window();
    // A to D fill columns 10 to 13; E, F and G are then written in turn on column 14, where G
    // remains.
    put_text("ABCDEFG");
    EXPECT_EQ(headless_text(5, 10, 5), "ABCDG");
    EXPECT_EQ(headless_text(6, 10, 5), "     ");
    int row, col;
    get_position(&row, &col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 5);
    EXPECT_EQ(headless_colour(5, 14), 15);
    EXPECT_EQ(headless_bg(5, 14), 4);
}

TEST_F(ScreenPrimitives, BottomRightCellDoesNotScroll) {
    set_window(1, 1, 2, 3);
    clear_window();
    put_text("abc");
    set_position(2, 1);
    put_text("xyz");
    EXPECT_EQ(headless_text(1, 1, 3), "abc");
    EXPECT_EQ(headless_text(2, 1, 3), "xyz");
}

TEST_F(ScreenPrimitives, LineFeedScrollsOnLastRowOnly) {
    set_window(3, 1, 4, 5);
    set_background(1);
    clear_window();
    // The first line feed only moves down to row 4. The second comes on the window's last row, so
    // the window scrolls: "one" is lost and "two" moves up to row 3. Each line feed also returns
    // to the first column.
    put_text("one\ntwo\nthree");
    EXPECT_EQ(headless_text(3, 1, 5), "two  ");
    EXPECT_EQ(headless_text(4, 1, 5), "three");
    // A carriage return goes back to column 1 of the same row and clears nothing, so X replaces
    // only the "t".
    put_text("\rX");
    EXPECT_EQ(headless_text(4, 1, 5), "Xhree");
}

TEST_F(ScreenPrimitives, SetWindowSwapsAndClamps) {
    // Both pairs are given the wrong way round, rows 10 and 5, columns 40 and 20; each is put in
    // order on its own.
    set_window(10, 40, 5, 20);
    EXPECT_EQ(g_screen.top, 5);
    EXPECT_EQ(g_screen.left, 20);
    EXPECT_EQ(g_screen.bottom, 10);
    EXPECT_EQ(g_screen.right, 40);
    set_window(0, -3, 30, 99);
    EXPECT_EQ(g_screen.top, 1);
    EXPECT_EQ(g_screen.left, 1);
    EXPECT_EQ(g_screen.bottom, 25);
    EXPECT_EQ(g_screen.right, 80);
    set_position(0, 200);
    int row, col;
    get_position(&row, &col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 80);
}

TEST_F(ScreenPrimitives, FrameCharactersAndFiveByFortyInFortyOneColumns) {
    set_window(12, 21, 16, 61);
    set_background(4);
    clear_window();
    set_text_colour(0);
    // The size is rows by columns from the window's corner, so the right edge is at 21 + 40 - 1 =
    // 60 and column 61 keeps the cleared background.
    draw_frame(5, 40);
    EXPECT_EQ(headless_text(12, 21, 1), "\xC9");
    EXPECT_EQ(headless_text(12, 60, 1), "\xBB");
    EXPECT_EQ(headless_text(16, 21, 1), "\xC8");
    EXPECT_EQ(headless_text(16, 60, 1), "\xBC");
    EXPECT_EQ(headless_text(12, 22, 38), std::string(38, '\xCD'));
    EXPECT_EQ(headless_text(14, 21, 1), "\xBA");
    EXPECT_EQ(headless_text(14, 60, 1), "\xBA");
    EXPECT_EQ(headless_text(14, 22, 38), std::string(38, ' '));
    EXPECT_EQ(headless_text(14, 61, 1), " ");
    EXPECT_EQ(headless_bg(14, 61), 4);
    EXPECT_EQ(headless_colour(12, 21), 0);
}

TEST_F(ScreenPrimitives, BlinkingColourSetsTheBlinkBit) {
    set_window(1, 1, 1, 10);
    set_background(7);
    // 20 is 16 for blinking plus colour 4, which is why headless_fg gives 4 and headless_colour
    // 20.
    set_text_colour(20);
    put_text("T");
    EXPECT_TRUE(headless_blink(1, 1));
    EXPECT_EQ(headless_fg(1, 1), 4);
    EXPECT_EQ(headless_colour(1, 1), 20);
}

TEST_F(ScreenPrimitives, DialogBoxHasItsShadowOneRowDownOneColumnLeft) {
    set_window(1, 1, 25, 80);
    set_background(7);
    clear_window();
    draw_box(15, 26, 23, 51, 4, 31, true);
    EXPECT_EQ(headless_bg(24, 25), 0);   // shadow's bottom left corner
    EXPECT_EQ(headless_bg(16, 25), 0);
    EXPECT_EQ(headless_bg(15, 25), 7);   // nothing above the shadow
    EXPECT_EQ(headless_bg(24, 51), 7);   // nor right of it
    EXPECT_EQ(headless_bg(23, 51), 4);
    EXPECT_EQ(headless_text(15, 26, 1), "\xC9");
    EXPECT_EQ(headless_text(23, 51, 1), "\xBC");
    EXPECT_EQ(headless_colour(15, 26), 31);
    // The box's text colour and window stay current, so text put next lands inside the box.
    EXPECT_EQ(get_text_colour(), 31);
    EXPECT_EQ(g_screen.top, 15);
    EXPECT_EQ(g_screen.right, 51);
    // A shadow here would reach row 15, column 31, which lies inside the first box, and turn its
    // background from 4 to 0.
    draw_box(10, 32, 14, 49, 4, 0, false);
    EXPECT_EQ(headless_bg(15, 31), 4);   // no shadow drawn: the earlier box shows
}

}  // namespace
