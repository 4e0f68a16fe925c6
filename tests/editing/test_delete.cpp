// Deleting the displayed or the tagged records: results, the store, both lists and
// the changed flag as a table of cases, and the two boxes cell by cell.
#include "editing/editing.h"
#include "box_check.h"
#include "editing_fixture.h"
#include "records/match.h"
#include "screen_golden.h"

namespace {

using DeleteRecords = EditingTest;

// One row of the table that drives delete_records(): the store and both lists before, the record
// number, mode and keys passed in, and the result and state expected after. The store is rebuilt
// from the row, so rows do not depend on each other. The numbers in both lists are record numbers
// counted from 1, and those in the after columns are the new numbers once the gaps have closed.
struct DeleteCase {
    const char* what;
    int records;  // named R1, R2, ...
    std::vector<int> tags;
    std::vector<int> found;
    int n;
    int mode;
    std::string keys;
    DeleteResult result;
    std::vector<std::string> names_after;
    std::vector<int> tags_after;
    std::vector<int> found_after;
    bool changed;
};

std::vector<std::string> names(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

TEST_F(DeleteRecords, Cases) {
    const std::string f10 = ext(kScanF10);
    // Each deletion renumbers the tags still waiting, so ascending tags work too: with {2, 4}, R2
    // goes first, 4 becomes 3, and that is R4. In the case with tags {5, 3, 1}, the found list {1,
    // 2, 6} turns into {1, 2, 5}, {1, 2, 4} and then {1, 3}, with one entry taken out. D adjusts
    // the tag list alone, and silent mode adjusts neither. T is refused when the tag count equals
    // the record count, which holds for 0 and 0 as well; the blank behind it closes the box.
    const DeleteCase cases[] = {
        {"D on record 3 of 5", 5, {5, 3, 1}, {}, 3, kDeleteInteractive, "D", {Deleted::shown, 0},
         names({"R1", "R2", "R4", "R5"}), {4, 1}, {}, true},
        {"d after ignored keys, F10 (0, 44h) among them", 3, {}, {}, 1, kDeleteInteractive, f10 + "x\r" + "d", {Deleted::shown, 0},
         names({"R2", "R3"}), {}, {}, true},
        {"D leaves the FoundList alone", 4, {4}, {3, 1}, 1, kDeleteInteractive, "D", {Deleted::shown, 0},
         names({"R2", "R3", "R4"}), {3}, {3, 1}, true},
        {"T deletes in TagList order", 6, {5, 3, 1}, {1, 2, 6}, 1, kDeleteInteractive, "T", {Deleted::tagged, 1},
         names({"R2", "R4", "R6"}), {}, {1, 3}, true},
        {"t with no found records", 4, {2, 4}, {}, 1, kDeleteInteractive, "t", {Deleted::tagged, 0},
         names({"R1", "R3"}), {}, {}, true},
        {"T with every record tagged is refused", 2, {2, 1}, {1}, 1, kDeleteInteractive, "T ", {Deleted::nothing, 0},
         names({"R1", "R2"}), {2, 1}, {1}, false},
        {"T on an empty store is refused too", 0, {}, {}, 1, kDeleteInteractive, "T ", {Deleted::nothing, 0}, {}, {}, {}, false},
        {"T without tags deletes nothing but counts", 3, {}, {2}, 2, kDeleteInteractive, "T", {Deleted::tagged, 0},
         names({"R1", "R2", "R3"}), {}, {2}, true},
        {"D on an empty store", 0, {}, {}, 1, kDeleteInteractive, "D", {Deleted::nothing, 0}, {}, {}, {}, true},
        {"D beyond the last record", 3, {3}, {}, 4, kDeleteInteractive, "D", {Deleted::nothing, 0},
         names({"R1", "R2", "R3"}), {3}, {}, true},
        {"Esc", 3, {1}, {1}, 1, kDeleteInteractive, "\x1b", {Deleted::nothing, 0}, names({"R1", "R2", "R3"}), {1}, {1}, false},
        {"silent: no dialog, lists untouched", 3, {3, 1}, {2}, 2, kDeleteSilent, "", {Deleted::shown, 0},
         names({"R1", "R3"}), {3, 1}, {2}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_store();
        for (int i = 1; i <= c.records; ++i) append_record(make_record("R" + std::to_string(i)));
        set_tags(c.tags);
        for (size_t i = 0; i < c.found.size(); ++i) g_found_list[i] = static_cast<int16_t>(c.found[i]);
        g_changed = false;
        headless_set_keys(c.keys + "Z");  // Z: a key that must be left unread

        // The found list has no count of its own here, so its length is handed in.
        const DeleteResult result = delete_records(c.n, c.mode, static_cast<int>(c.found.size()));
        EXPECT_EQ(result.what, c.result.what);
        EXPECT_EQ(result.found_taken, c.result.found_taken);
        EXPECT_EQ(all_names(), c.names_after);
        EXPECT_EQ(tag_list(), c.tags_after);
        // found_taken tells the caller how many entries to drop from its own count: 3 - 1 = 2 in
        // the case with three tags. Entries beyond that are stale and are not compared.
        int found_left = static_cast<int>(c.found.size()) - c.result.found_taken;
        EXPECT_EQ(std::vector<int>(g_found_list, g_found_list + found_left), c.found_after);
        EXPECT_EQ(g_changed, c.changed);
        EXPECT_EQ(headless_keys_left(), 1u);
    }
}

TEST_F(DeleteRecords, FrontCardIsRedrawnEmpty) {
    fill_store({"R1", "R2"});
    set_window(13, 20, 13, 49);
    set_background(1);
    // Puts an old name on the card, so that blank cells afterwards prove the card was drawn anew.
    put_text("Name on the card");
    headless_set_keys("\x1b");
    EXPECT_EQ(delete_records(1, kDeleteInteractive, 0).what, Deleted::nothing);
    EXPECT_EQ(headless_text(13, 20, 30), std::string(30, ' '));
    EXPECT_EQ(headless_text(13, 14, 5), "Name:");
    // Column 40 runs through the dialog (rows 15 to 22) and its shadow on row 23. Background 1 in
    // all nine rows shows that Esc took both away.
    for (int row = 15; row <= 23; ++row) EXPECT_EQ(headless_bg(row, 40), 1) << row;
}

// Draws the dialog by itself, so no keys are needed. The pictured rows start at column 32, which
// puts the D and T between their brackets in column 33 and <Esc> in columns 35 to 39.
TEST_F(DeleteRecords, DialogCells) {
    paint_screen(1);
    show_delete_dialog();
    expect_screen({.left = 32, .legend = {{'4', -1, 4}, {'Y', 14, 4}, {'k', 0, 4}, {'W', 15, 4}}, .rows = R"(
        16|     DELETE       |44444YYYYYY4444444|
        18|<D>isplayed record|YYYkkkkkkkk4kkkkkk|
        19|<T>agged records  |YYYkkkkk4kkkkkkk44|
        20|or <Esc> to Exit  |kk4WWWWW4kk4kkkk44|)"});
    for (int row : {18, 19}) {
        EXPECT_EQ(headless_colour(row, 32), 14);
        EXPECT_EQ(headless_colour(row, 34), 14);
        EXPECT_EQ(headless_colour(row, 35), 0);
    }
    EXPECT_EQ(headless_colour(20, 33), 0);
    EXPECT_EQ(headless_colour(20, 35), 15);
    EXPECT_EQ(headless_colour(20, 39), 15);
    EXPECT_EQ(headless_colour(20, 41), 0);
    // Checks the frame and shadow as a whole: rows 15 to 22, columns 25 to 55.
    expect_box({15, 25, 22, 55, 4, 0, true, 1});
}

// The box has the same corner and width as the delete dialog but ends one row lower, at 23, so it
// covers the dialog when T is refused.
TEST_F(DeleteRecords, AllTaggedBoxCells) {
    paint_screen(1);
    show_all_tagged_box();
    expect_box({15, 25, 23, 55, 4, 0, true, 1,
                {{17, 29, "All records are TAGGED", 30},
                 {19, 30, "Use DOS Erase utility", 30},
                 {21, 28, "Press any key to continue", 30}}});
    // The box leaves text colour 14 set, so a caller that needs another colour must set it again.
    EXPECT_EQ(get_text_colour(), 14);
}

}  // namespace
