// The click map: which keys a mouse report stands for, by what the screen shows at
// that place and by the click list of the loop reading keys.
#include <gtest/gtest.h>

#include <cstring>

#include <string>

#include "key_names.h"
#include "platform/headless/headless.h"
#include "platform/host/keyboard.h"
#include "screen/bars.h"
#include "screen/click_map.h"
#include "screen/screen.h"

namespace {

class ClickMap : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        screen_reset();
    }
};

MouseReport press(int row, int col, int button = kMouseLeft) {
    MouseReport r{};
    r.row = row;
    r.col = col;
    r.button = button;
    r.press = true;
    return r;
}

std::string keys_of(const MouseReport& report) {
    uint8_t keys[kMaxClickKeys];
    const int n = platform_click_keys(report, keys, kMaxClickKeys);
    return std::string(reinterpret_cast<const char*>(keys), static_cast<size_t>(n));
}

TEST_F(ClickMap, KeyLabelsWhileTheScreenShowsThem) {
    show_f1_label(1);
    show_help_bar(1);
    struct Case {
        int row, col;
        std::string keys;
    } cases[] = {
        {24, 2, kF1}, {24, 9, kF1},                  // " F1=HELP", its first and last cell
        {24, 10, ""}, {24, 1, ""},                    // beside it
        {25, 3, ext(kScanF2)}, {25, 7, ext(kScanF2)},  // "F2ADD"
        {25, 8, ""},                                  // the blank after a piece
        {25, 9, ext(kScanF3)},
        {25, 71, kF10}, {25, 77, kF10}, {25, 78, ""},  // "F10SAVE" and after it
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(press(c.row, c.col)), c.keys) << c.row << "," << c.col;

    // The form key bar over the help bar: its own pieces.
    show_help_bar(0);
    show_form_key_bar(1);
    EXPECT_EQ(keys_of(press(25, 27)), kF6);
    EXPECT_EQ(keys_of(press(25, 36)), kF6) << "the whole of \"F6PHONE #1\"";
    EXPECT_EQ(keys_of(press(25, 38)), kF10);
    EXPECT_EQ(keys_of(press(25, 5)), "") << "the help bar is gone";
    // A label drawn over is no label.
    show_f1_label(0);
    EXPECT_EQ(keys_of(press(24, 5)), "");
}

// Labels that boxes and screens draw at their own places: the start-up screen's F1
// label as the modem setup leaves it, the return address question of the print menu,
// telvset's directory boxes.
TEST_F(ClickMap, LabelsOfBoxesWhereTheyAreDrawn) {
    struct Case {
        int row, col;
        const char* text;
        std::string keys;
    } cases[] = {
        {24, 2, "F1=SETUP", kF1},
        {19, 41, "Yes", "Y"},
        {20, 41, "No", "N"},
        {7, 59, "<ENTER>", "\r"},
        {14, 58, "<ENTER>", "\r"},
    };
    for (const Case& c : cases) {
        screen_reset();
        set_window(1, 1, kScreenRows, kScreenCols);
        clear_window();
        EXPECT_EQ(keys_of(press(c.row, c.col)), "") << c.text << " not shown yet";
        put_text_at(c.row, c.col, c.text);
        EXPECT_EQ(keys_of(press(c.row, c.col + static_cast<int>(std::strlen(c.text)) - 1)), c.keys) << c.text;
    }
}

TEST_F(ClickMap, OnlyPlainPressesOfTheLeftButtonAndTheWheel) {
    show_f1_label(1);
    click_list_set(click_list_rows(11, 70, 78, 3, 0));
    MouseReport released = press(24, 5);
    released.press = false;
    MouseReport ctrl = press(24, 5);
    ctrl.ctrl = true;
    MouseReport alt = press(24, 5);
    alt.alt = true;
    MouseReport shifted = press(24, 5);
    shifted.shift = true;
    MouseReport motion = press(24, 5);
    motion.motion = true;
    MouseReport wheel_ctrl = press(12, 70, kMouseWheelDown);
    wheel_ctrl.ctrl = true;
    for (const MouseReport& r : {released, ctrl, alt, shifted, motion, press(24, 5, kMouseRight),
                                 press(24, 5, kMouseMiddle), press(24, 5, 8), wheel_ctrl})
        EXPECT_EQ(keys_of(r), "") << r.button;
    EXPECT_EQ(keys_of(press(24, 5)), kF1);
    // The wheel anywhere while the list takes it; outside the screen nothing.
    EXPECT_EQ(keys_of(press(1, 1, kMouseWheelDown)), kDown);
    EXPECT_EQ(keys_of(press(25, 80, kMouseWheelUp)), kUp);
    EXPECT_EQ(keys_of(press(26, 5, kMouseWheelUp)), "");
    EXPECT_EQ(keys_of(press(0, 5)), "");
    EXPECT_EQ(keys_of(press(5, 81)), "");
    click_list_clear();
    EXPECT_EQ(keys_of(press(1, 1, kMouseWheelDown)), "") << "no list, no wheel";
}

TEST_F(ClickMap, EntriesOfTheListAreTheMovesThereAndTheTakingKey) {
    click_list_set(click_list_rows(11, 70, 78, 5, 2));
    struct Case {
        int row, col;
        std::string keys;
    } cases[] = {
        {13, 74, kEnter},                       // the highlighted entry: taken
        {15, 70, kDown + kDown + kEnter},       // two on
        {11, 78, kUp + kUp + kEnter},           // two back
        {10, 74, ""}, {16, 74, ""},             // the frame rows
        {12, 69, ""}, {12, 79, ""},             // the frame columns
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(press(c.row, c.col)), c.keys) << c.row << "," << c.col;

    // The stack: the cards behind the front one, no taking key.
    click_list_set(click_list_stack(3));
    EXPECT_EQ(keys_of(press(11, 10)), kDown);
    EXPECT_EQ(keys_of(press(10, 66)), kDown) << "the card's top edge";
    EXPECT_EQ(keys_of(press(7, 40)), kDown + kDown + kDown);
    EXPECT_EQ(keys_of(press(5, 40)), "") << "a fourth card is not shown";
    EXPECT_EQ(keys_of(press(15, 40)), "") << "the front card is the current record already";
}

// In the headless script a click is resolved when the program comes to read it.
TEST_F(ClickMap, TheClickIsReadAsKeysWhereTheScriptHasIt) {
    show_f1_label(1);
    headless_set_keys("a" + click_at(24, 3) + "b" + click_at(3, 3));
    std::string read;
    for (int i = 0; i < 4 && headless_keys_left() > 0; ++i) read += static_cast<char>(platform_read_key());
    EXPECT_EQ(read, "a" + kF1 + "b");
    platform_key_waiting();
    EXPECT_EQ(headless_keys_left(), 0u) << "a click on nothing is no key";
}

}  // namespace
