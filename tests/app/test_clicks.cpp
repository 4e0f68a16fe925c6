// Clicks in main mode: the cards of the stack and the wheel move through the records,
// the key labels and the keys named in the boxes are those keys.
#include "app_fixture.h"
#include "editing/editing.h"
#include "key_names.h"
#include "phone/phone.h"
#include "platform/host/keyboard.h"
#include "print/print_line.h"
#include "screen/card.h"

namespace apptest {
namespace {

class ClickTest : public AppTest {
protected:
    void load_records(int count, const std::vector<int>& tags = {}) {
        ASSERT_EQ(load(file_bytes(numbered_records(count), tags)), Loaded::ok);
        draw_main_screen();
    }
};

std::string front_name() { return headless_text(13, 20, 11); }

TEST_F(ClickTest, CardsOfTheStackAndTheWheelMoveThroughTheRecords) {
    load_records(10);
    struct Case {
        int start;
        std::string click;
        int end;
        int bells;
    } cases[] = {
        {1, click_at(11, 30), 2, 0},                 // the tab line of the nearest card
        {1, click_at(10, 12), 2, 0},                 // its top edge
        {1, click_at(3, 40), 6, 0},                  // the last card behind
        {3, click_at(7, 16), 6, 0},
        {8, click_at(9, 40), 10, 0},
        {8, click_at(7, 40), 8, 0},                  // only two records follow: no card there
        {10, click_at(11, 30), 10, 0},
        {4, click_at(15, 30), 4, 0},                 // the front card is the current record
        {4, click_at(1, 1), 4, 0},                   // nothing there
        {4, click_at(11, 30, kMouseLeft, false), 4, 0},  // a release
        {4, click_at(11, 30, kMouseLeft, true, true), 4, 0},  // Ctrl with the click
        {4, click_at(11, 30, kMouseRight), 4, 0},
        {4, click_at(20, 40, kMouseWheelDown), 5, 0},  // one record a notch
        {4, click_at(20, 40, kMouseWheelUp), 3, 0},
        {1, click_at(20, 40, kMouseWheelUp), 1, 1},  // as Up: the bell at the first
        {10, click_at(5, 5, kMouseWheelDown), 10, 1},
    };
    for (const Case& c : cases) {
        g_current_record = c.start;
        show_current(c.start);
        const int bells = headless_bell_count();
        // Ins does nothing in main mode: a click that stands for no key is followed by
        // it, so that the script never runs out into Esc.
        EXPECT_EQ(run_keys(c.click + kIns), Next::stay);
        EXPECT_EQ(headless_keys_left(), 0u);
        EXPECT_EQ(g_current_record, c.end) << "from " << c.start;
        EXPECT_EQ(headless_bell_count() - bells, c.bells) << "from " << c.start;
        char name[12];
        std::snprintf(name, sizeof name, "Name%02d,Test", c.end);
        EXPECT_EQ(front_name(), name) << "from " << c.start;
    }
}

TEST_F(ClickTest, KeyLabelsAndTheKeysNamedInBoxes) {
    load_records(10, {3, 5});
    // " F1=HELP": the help bar; its F9 piece untags all.
    EXPECT_EQ(run_keys(click_at(24, 4)), Next::stay);
    EXPECT_TRUE(g_help_bar_shown);
    EXPECT_EQ(headless_text(25, 60, 10), "F9UNTAGALL");
    EXPECT_EQ(run_keys(click_at(25, 65)), Next::stay);
    EXPECT_EQ(g_tag_count, 0);
    EXPECT_FALSE(g_help_bar_shown);
    EXPECT_EQ(run_keys(click_at(25, 65) + kIns), Next::stay);
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(headless_text(25, 3, 10), std::string(10, ' ')) << "the bar is gone, and its keys with it";

    // The leaving dialog: "<ENTER> Return" returns to main mode.
    EXPECT_EQ(run_keys(kEsc + click_at(21, 40)), Next::stay);
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(front_name(), "Name01,Test") << "the front card is drawn again";

    // The delete box: "<D>isplayed record" deletes the record on the front card, the
    // box's "<Esc> to Exit" cancels.
    EXPECT_EQ(run_keys(ext(kScanF4) + click_at(20, 40)), Next::stay);
    EXPECT_EQ(g_record_count, 10);
    g_current_record = 2;
    EXPECT_EQ(run_keys(ext(kScanF4) + click_at(18, 36)), Next::stay);
    EXPECT_EQ(g_record_count, 9);
    EXPECT_EQ(front_name(), "Name01,Test");

    // The F8 box: "Press <Esc> to return".
    EXPECT_EQ(run_keys(ext(kScanF8) + click_at(15, 30)), Next::stay);
    EXPECT_FALSE(g_new_file_request);

    // "<Esc> Exit", then "No" to saving the tags: saved untagged, the program ends.
    EXPECT_EQ(run_keys(kEnter + kEsc + click_at(20, 35) + click_at(20, 39)), Next::quit);
    EXPECT_EQ(g_tag_count, 0);
    EXPECT_EQ(headless_keys_left(), 0u);
}

// Every box that names its keys, drawn as its mode draws it: a click on each named
// key is that key, a click beside it nothing.
TEST_F(ClickTest, EveryKeyNamedInABoxIsThatKey) {
    struct Case {
        void (*draw)();
        int row, col;
        std::string keys;
    } cases[] = {
        {[] { draw_startup_screen(); draw_file_prompt_box(); }, 13, 44, kEnter},
        {[] { draw_startup_screen(); draw_file_prompt_box(); }, 13, 43, ""},
        {[] { draw_startup_screen(); draw_file_prompt_box(); }, 24, 9, kF1},
        {show_delete_dialog, 18, 49, "D"},
        {show_delete_dialog, 19, 32, "T"},
        {show_delete_dialog, 20, 47, kEsc},
        {show_delete_dialog, 20, 33, ""},
        {draw_failure_prompt, 19, 36, "R"},
        {draw_failure_prompt, 19, 49, kEsc},
        {draw_failure_prompt, 19, 42, ""},
        {show_log_prompt, 16, 37, "Y"},
        {show_log_prompt, 17, 43, kEnter},
        {show_connect_prompt, 14, 40, " "},
        {show_connect_prompt, 16, 28, kEsc},
        {show_connect_prompt, 15, 40, ""},
    };
    for (const Case& c : cases) {
        screen_reset();
        c.draw();
        MouseReport report{};
        report.row = c.row;
        report.col = c.col;
        report.press = true;
        uint8_t keys[kMaxClickKeys];
        const int n = platform_click_keys(report, keys, kMaxClickKeys);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(keys), static_cast<size_t>(n)), c.keys)
            << c.row << "," << c.col << "\n" << headless_dump();
    }
}

}  // namespace
}  // namespace apptest
