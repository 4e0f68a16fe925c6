// The group pick list: the table of distinct groups, the scrolling view cell by cell,
// and whole runs with scripted keys from a line input's field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "record_fixture.h"
#include "platform/core/keycodes.h"
#include "records/store.h"
#include "screen/clock.h"
#include "screen/click_map.h"
#include "screen/group_list.h"
#include "screen/line_input.h"
#include "screen/screen.h"
#include "screen_golden.h"

namespace {

void fill_groups(const std::vector<std::string>& groups) {
    reset_store();
    ASSERT_TRUE(alloc_first_block());
    for (const std::string& g : groups) {
        append_record(record_with({.name = "Someone", .group = g}));
    }
}

std::string pad9(const std::string& s) { return s + std::string(9 - s.size(), ' '); }

std::vector<std::string> table() {
    std::vector<std::string> out;
    const int count = build_group_table();
    for (int i = 1; i <= count; ++i) out.emplace_back(group_table_entry(i));
    return out;
}

std::string snapshot() { return std::string(reinterpret_cast<const char*>(g_cells), sizeof g_cells); }

class GroupList : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        screen_reset();
        reset_store();
        g_clock_counter = 0;
    }
    // The caller as the line input leaves it: the one-row field window, the text
    // position inside it, its colours.
    void open_field() {
        set_window(19, 25, 19, 33);
        set_text_colour(15);
        set_background(0);
        set_position(1, 4);
    }
    void expect_field_restored() {
        EXPECT_EQ(g_screen.top, 19);
        EXPECT_EQ(g_screen.left, 25);
        EXPECT_EQ(g_screen.bottom, 19);
        EXPECT_EQ(g_screen.right, 33);
        EXPECT_EQ(g_screen.row, 1);
        EXPECT_EQ(g_screen.col, 4);
        EXPECT_EQ(get_text_colour(), 15);
        EXPECT_EQ(get_background(), 0);
    }
    void expect_area_grey() {
        for (int r = 4; r <= 11; ++r) {
            EXPECT_EQ(headless_text(r, 68, 12), std::string(12, ' ')) << "row " << r;
            for (int c = 68; c <= 79; ++c) ASSERT_EQ(headless_bg(r, c), 7) << r << "," << c;
        }
    }
    // Entries shown in the view rows, 9 characters from column 70.
    std::vector<std::string> shown(int rows) {
        std::vector<std::string> out;
        for (int i = 0; i < rows; ++i) out.push_back(headless_text(5 + i, 70, 9));
        return out;
    }
    void expect_highlight_on(int row) {
        for (int r = 5; r <= 10; ++r) {
            const bool lit = r == row;
            EXPECT_EQ(headless_colour(r, 70), lit ? 31 : 0) << "row " << r;
            EXPECT_EQ(headless_bg(r, 70), lit ? 4 : 7) << "row " << r;
            EXPECT_EQ(headless_bg(r, 78), lit ? 4 : 7) << "row " << r;
        }
    }
};

TEST_F(GroupList, TableIsDistinctCaseBlindAndSorted) {
    struct Case {
        std::vector<std::string> groups;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"Family", "friends", "", "FAMILY"}, {"Family", "friends"}},
        {{"FAMILY", "Family"}, {"FAMILY"}},  // the first record's spelling stays
        // Letters fold to lower case, so "_" and digits sort before every letter.
        {{"zeta", "Beta", "_x", "alpha", "9"}, {"9", "_x", "alpha", "Beta", "zeta"}},
        {{"", "", ""}, {}},
        // A zero byte (a damaged file) ends a group: blank from there on, the same
        // group as the one typed without it.
        {{std::string("Go\0lfers", 8), "GO", std::string("\0Golf", 5)}, {"Go"}},
    };
    for (const Case& c : cases) {
        fill_groups(c.groups);
        std::vector<std::string> expected;
        for (const std::string& e : c.expected) expected.push_back(pad9(e));
        EXPECT_EQ(table(), expected);
    }
}

TEST_F(GroupList, ThreeGroupsBellsAtBothEndsAndChoiceWithEnter) {
    fill_groups({"Work", "Family", "Club"});
    open_field();
    headless_set_keys(ext(kScanDown) + ext(kScanDown) + ext(kScanDown) + ext(kScanPgDn) + ext(kScanPgUp) +
                      "x" + ext(kScanF3) + "\r");
    const char* result = group_pick_list(9);
    EXPECT_STREQ(result, "Work     ");
    EXPECT_EQ(headless_bell_count(), 3);
    expect_area_grey();
    expect_field_restored();
}

TEST_F(GroupList, AClickTakesTheGroupAndTheWheelMoves) {
    fill_groups({"Work", "Family", "Club"});
    open_field();
    // The field's own clicks are back once the list has gone.
    click_list_set(click_list_rows(19, 25, 33, 1, 0));
    headless_set_keys(click_at(7, 72));
    EXPECT_STREQ(group_pick_list(9), "Work     ");
    EXPECT_EQ(click_list_get().count, 1);
    expect_field_restored();
    // Below the last group nothing; the wheel moves as Down.
    headless_set_keys(click_at(8, 72) + click_at(1, 1, kMouseWheelDown) + "\r");
    EXPECT_STREQ(group_pick_list(9), "Family   ");
    EXPECT_EQ(headless_keys_left(), 0u);
}

TEST_F(GroupList, EscReturnsAnEmptyText) {
    fill_groups({"Work", "Family"});
    open_field();
    headless_set_keys(ext(kScanDown) + "\x1b");
    EXPECT_STREQ(group_pick_list(9), "");
    expect_area_grey();
    expect_field_restored();
}

TEST_F(GroupList, EmptyStoreDrawsNothing) {
    open_field();
    const std::string before = snapshot();
    headless_set_keys("\r");
    EXPECT_STREQ(group_pick_list(9), "");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(headless_keys_left(), 1u);  // not a key read
    expect_field_restored();
}

TEST_F(GroupList, NoGroupsOnlyClearsTheArea) {
    fill_groups({"", ""});
    set_window(1, 1, 25, 80);
    set_background(1);
    clear_window();
    open_field();
    headless_set_keys("\r");
    EXPECT_STREQ(group_pick_list(9), "");
    EXPECT_EQ(headless_keys_left(), 1u);
    expect_area_grey();
    EXPECT_EQ(headless_bg(4, 67), 1);
    EXPECT_EQ(headless_bg(12, 68), 1);
    expect_field_restored();
}

TEST_F(GroupList, TenGroupsScrollJumpAndBell) {
    std::vector<std::string> groups;
    for (char c = 'A'; c <= 'J'; ++c) groups.push_back(std::string("Group") + c);
    fill_groups(groups);
    ASSERT_EQ(build_group_table(), 10);
    auto names = [](int first, int last) {
        std::vector<std::string> out;
        for (int i = first; i <= last; ++i) out.push_back(pad9(std::string("Group") + char('A' + i - 1)));
        return out;
    };

    set_background(7);  // the main screen's grey, which the box does not clear
    clear_window();
    GroupView v = group_view_start();
    draw_group_view(v);
    expect_screen({.left = 68, .legend = {{'k', 0, 7}}, .rows = R"(
         4|╔══════════╗|kkkkkkkkkkkk|
        11|╚══════════╝|kkkkkkkkkkkk|)"});
    EXPECT_EQ(shown(6), names(1, 6));
    expect_highlight_on(5);
    EXPECT_EQ(headless_bg(5, 69), 7);  // the entry is lit from its own first cell on

    struct Step {
        int scan;
        int top, bottom, row;
        int bells;
    };
    const Step steps[] = {
        {kScanUp, 1, 6, 0, 1},
        {kScanDown, 1, 6, 1, 0},
        {kScanDown, 1, 6, 2, 0}, {kScanDown, 1, 6, 3, 0}, {kScanDown, 1, 6, 4, 0}, {kScanDown, 1, 6, 5, 0},
        {kScanDown, 2, 7, 5, 0},   // the view scrolls, the highlight stays on row 5
        {kScanEnd, 5, 10, 5, 0},   // entries 5 to 10, entry 10 lit
        {kScanEnd, 5, 10, 5, 1},
        {kScanDown, 5, 10, 5, 1},
        {kScanPgDn, 5, 10, 5, 1},
        {kScanPgUp, 1, 6, 5, 0},   // entries 1 to 6, entry 6 lit
        {kScanPgUp, 1, 6, 5, 1},
        {kScanUp, 1, 6, 4, 0},
        {kScanPgDn, 5, 10, 4, 0},  // fewer than six left: the last six, same row
        {kScanHome, 1, 6, 0, 0},
        {kScanHome, 1, 6, 0, 1},
        {kScanF2, 1, 6, 0, 0},
    };
    for (const Step& s : steps) {
        const int bells = headless_bell_count();
        group_view_key(&v, s.scan);
        SCOPED_TRACE(testing::Message() << "scan " << s.scan << " to " << s.top << "-" << s.bottom);
        EXPECT_EQ(v.top, s.top);
        EXPECT_EQ(v.bottom, s.bottom);
        EXPECT_EQ(v.row, s.row);
        EXPECT_EQ(headless_bell_count() - bells, s.bells);
        EXPECT_EQ(shown(6), names(s.top, s.bottom));
        expect_highlight_on(5 + s.row);
    }
}

TEST_F(GroupList, PageDownBySixWhileSixOrMoreRemain) {
    std::vector<std::string> groups;
    for (int i = 0; i < 14; ++i) groups.push_back("G" + std::to_string(10 + i));
    fill_groups(groups);
    build_group_table();
    GroupView v = group_view_start();
    group_view_key(&v, kScanPgDn);
    EXPECT_EQ(v.top, 7);
    EXPECT_EQ(v.bottom, 12);
    group_view_key(&v, kScanPgDn);
    EXPECT_EQ(v.top, 9);
    EXPECT_EQ(v.bottom, 14);
    group_view_key(&v, kScanPgUp);
    EXPECT_EQ(v.top, 3);
    EXPECT_EQ(v.bottom, 8);
    group_view_key(&v, kScanPgUp);
    EXPECT_EQ(v.top, 1);
    EXPECT_EQ(v.bottom, 6);
}

TEST_F(GroupList, FewerThanSixGroupsEndAndHome) {
    fill_groups({"b", "a", "c", "d"});
    build_group_table();
    GroupView v = group_view_start();
    EXPECT_EQ(v.bottom, 4);
    group_view_key(&v, kScanEnd);
    EXPECT_EQ(v.top, 1);
    EXPECT_EQ(v.row, 3);
    EXPECT_EQ(headless_bell_count(), 0);
    group_view_key(&v, kScanDown);
    EXPECT_EQ(v.row, 3);
    EXPECT_EQ(headless_bell_count(), 1);
    EXPECT_EQ(headless_colour(8, 70), 31);  // lit again after the bell
    EXPECT_EQ(headless_text(8, 70, 9), pad9("d"));
}

TEST_F(GroupList, QuestionMarkInTheGroupFieldOfALineInput) {
    fill_groups({"Work", "Family"});
    const char source[10] = "ab       ";
    set_window(13, 59, 13, 67);
    set_text_colour(15);
    headless_set_keys("?" + ext(kScanDown) + "\r");
    EXPECT_STREQ(line_input_by(9, 0, source, group_field_rules(kModeField)), "Work     ");

    // Esc in the list: editing goes on where it was, with the text unchanged.
    set_window(13, 59, 13, 67);
    set_text_colour(15);
    headless_set_keys(ext(kScanEnd) + "?\x1b" "c\r");
    const char* edited = line_input_by(9, 0, source, group_field_rules(kModeField));
    EXPECT_EQ(std::string(edited, 9), "abc      ");
    EXPECT_EQ(edited[9], kTermEnter);
}

}  // namespace
