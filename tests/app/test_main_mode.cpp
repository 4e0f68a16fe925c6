// Main mode: movement with its bells, the letter jump, tagging, the help bar, the
// hidden box, and the F8 and F10 keys, one dispatch at a time on a loaded file.
#include "app_fixture.h"
#include "screen_golden.h"

namespace apptest {
namespace {

class MainModeTest : public AppTest {
protected:
    void load_records(int count, const std::vector<int>& tags = {}) {
        ASSERT_EQ(load(file_bytes(numbered_records(count), tags)), Loaded::ok);
    }
};

TEST_F(MainModeTest, MovementStopsAtTheEndsWithABell) {
    struct Case { int start; int scan; int end; int bells; };
    const Case cases[] = {
        {1, kScanUp, 1, 1},     {2, kScanUp, 1, 0},     {1, kScanPgUp, 1, 1},
        {8, kScanPgUp, 2, 0},   {3, kScanPgUp, 1, 0},   {10, kScanDown, 10, 1},
        {9, kScanDown, 10, 0},  {7, kScanPgDn, 10, 0},  {10, kScanPgDn, 10, 1},
        {2, kScanPgDn, 8, 0},   {5, kScanHome, 1, 0},   {5, kScanEnd, 10, 0},
    };
    load_records(10);
    for (const Case& c : cases) {
        g_current_record = c.start;
        int bells = headless_bell_count();
        EXPECT_EQ(run_keys(ext(c.scan)), Next::stay);
        EXPECT_EQ(g_current_record, c.end) << "from " << c.start << " scan " << c.scan;
        EXPECT_EQ(headless_bell_count() - bells, c.bells) << "from " << c.start << " scan " << c.scan;
        char name[31];
        std::snprintf(name, sizeof name, "Name%02d,Test", c.end);
        EXPECT_EQ(headless_text(13, 20, 11), name);
    }
    // The tabs show the records after the current one; after the last, none.
    g_current_record = 8;
    run_keys(ext(kScanHome) + ext(kScanEnd));
    EXPECT_EQ(headless_text(11, 18, 11), std::string(11, ' '));
    run_keys(ext(kScanUp) + ext(kScanUp));
    expect_screen({.left = 14, .legend = {{'1', -1, 1}, {'Y', 14, 1}, {'w', 7, 1}}, .rows = R"(
         7|               |111111111111111|
         9|: Name10,Test  |Y1wwwwwwwwwww11|
        11|me: Name09,Test|YYY1wwwwwwwwwww|)"});
}

TEST_F(MainModeTest, MovementOnAnEmptyStore) {
    load_records(0);
    std::string keys;
    for (int scan : {kScanHome, kScanUp, kScanPgUp, kScanEnd, kScanDown, kScanPgDn}) keys += ext(scan);
    run_keys(keys + "m\r");
    EXPECT_EQ(g_current_record, 1);
    EXPECT_EQ(headless_bell_count(), 3) << "Up, PgUp and Down beep";
    EXPECT_EQ(g_tag_count, 0) << "Enter tags nothing on an empty store";
    EXPECT_EQ(headless_text(13, 20, 30), std::string(30, ' '));
}

TEST_F(MainModeTest, LetterJump) {
    ASSERT_EQ(load(file_bytes({make_record("  ", "Acme Tools"), make_record("Adams,Ann"),
                               make_record("Miller,Max"), make_record("Smith,Sam")})),
              Loaded::ok);
    struct Case { char key; int record; };
    const Case cases[] = {{'m', 3}, {'M', 3}, {'z', 4}, {'Z', 4}, {'a', 2}, {'0', 2}, {'b', 3}, {'s', 4}, {'n', 4}};
    for (const Case& c : cases) {
        run_keys(std::string(1, c.key));
        EXPECT_EQ(g_current_record, c.record) << c.key;
    }
    EXPECT_EQ(headless_text(13, 20, 9), "Smith,Sam");
}

TEST_F(MainModeTest, EnterTogglesTheTagAndF9UntagsAll) {
    load_records(3);
    run_keys("\r");
    EXPECT_TRUE(is_tagged(1));
    expect_screen({.left = 35, .legend = {{'1', -1, 1}, {'r', 20, 7}}, .rows = R"(
        13|               √|111111111111111r|
        20|TAGGED          |rrrrrr1111111111|)"});
    run_keys(ext(kScanDown) + "\r" + ext(kScanUp));
    EXPECT_EQ(g_tag_count, 2);
    run_keys("\r");
    EXPECT_FALSE(is_tagged(1));
    // 11, 48, 1: record 2 on its tab
    expect_screen({.left = 35, .legend = {{'1', -1, 1}, {'r', 20, 7}}, .rows = R"(
        11|             √|1111111111111r|
        20|              |11111111111111|)"});
    run_keys(ext(kScanF9));
    EXPECT_EQ(g_tag_count, 0);
    EXPECT_EQ(headless_text(11, 48, 1), " ");
    EXPECT_FALSE(g_changed);
}

TEST_F(MainModeTest, HelpBarShowsUntilTheNextKey) {
    load_records(3);
    run_keys(ext(kScanF1));
    EXPECT_TRUE(g_help_bar_shown);
    expect_screen({.left = 2, .legend = {{'7', -1, 7}, {'r', 4, 7}, {'k', 0, 7}}, .rows = R"(
        24|         |777777777|
        25| F2ADD F3|7rrkkk7rr|)"});
    // Esc only hides the bar; a second Esc would open the leaving dialog.
    EXPECT_EQ(run_keys("\x1b"), Next::stay);
    EXPECT_FALSE(g_help_bar_shown);
    // 18, 31, 15: no leaving dialog
    expect_screen({.left = 2, .legend = {{'7', -1, 7}, {'r', 4, 1}, {'1', -1, 1}, {'Y', 14, 1}, {'4', -1, 4}, {'W', 15, 4}}, .rows = R"(
        18|    ╚═║ ║ ║ Phone:                          |7777rrr1r1r1YYYYYY11111111111111111111111111|
        24| F1=HELP  ╚═════════════════════════════════|4WWWWWWW47rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr|
        25|                                            |77777777777777777777777777777777777777777777|)"});
    // Any other key hides it and does its own work.
    run_keys(ext(kScanF1) + ext(kScanDown));
    EXPECT_FALSE(g_help_bar_shown);
    EXPECT_EQ(headless_text(25, 3, 8), "        ");
    EXPECT_EQ(g_current_record, 2);
}

TEST_F(MainModeTest, HiddenSequence) {
    load_records(3);
    char expected[64];
    hidden_box_text(expected);
    ASSERT_EQ(std::string(expected).substr(0, 5), "3 20 ");
    run_keys(ext(kScanAltS) + ext(kScanAltM) + ext(kScanAltL) + ext(kScanAltA) + "x");
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(headless_text(13, 31, std::strlen(expected)), expected);
    // The frame is 40 wide in a window of 41: its right edge is column 60, and
    // column 61 is red background without a frame character.
    expect_screen({.left = 21, .legend = {{'k', 0, 4}, {'4', -1, 4}, {'W', 15, 4}}, .rows = R"(
        12|╔══════════════════════════════════════╗ |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk4|
        13|║         3 20 2026 12 25 0            ║ |k444444444W4WW4WWWW4WW4WW4W444444444444k4|
        14|║                                      ║ |k44444444444444444444444444444444444444k4|)"});
    EXPECT_EQ(g_current_record, 1) << "the key that closes the box is used up";

    // A key out of order ends the sequence silently and is used up with it.
    platform_open();
    load_records(3);
    run_keys(ext(kScanAltS) + ext(kScanAltM) + ext(kScanDown) + ext(kScanAltL) + ext(kScanAltA));
    EXPECT_EQ(g_current_record, 1);
    EXPECT_EQ(headless_dump().find(expected), std::string::npos);
    run_keys(ext(kScanAltS) + "m");
    EXPECT_EQ(g_current_record, 1) << "the letter that broke the sequence does not jump";
}

TEST_F(MainModeTest, F8EscReturnsAndEnterRestartsAfterSaving) {
    load_records(3);
    std::string before = read_file("ADDRESS.FIL");
    EXPECT_EQ(run_keys(ext(kScanF8)), Next::stay);  // the script ends: Esc
    EXPECT_EQ(headless_text(22, 72, 5), " MAIN");
    EXPECT_EQ(headless_text(15, 28, 21), std::string(21, ' ')) << "the box is drawn over";

    headless_set_keys(ext(kScanF8) + "x" + ext(kScanF1) + "\r");
    EXPECT_EQ(main_mode_key(), Next::restart);
    EXPECT_EQ(read_file("ADDRESS.FIL"), before) << "nothing changed, nothing written";
    EXPECT_EQ(g_block1, nullptr) << "the store is released for the next file";

    // With a change, F8 Enter saves first.
    load_records(3);
    record_at(2)->note[0] = '!';
    g_changed = true;
    headless_set_keys(ext(kScanF8) + "\r");
    EXPECT_EQ(main_mode_key(), Next::restart);
    EXPECT_EQ(read_file("ADDRESS.FIL")[2 + 261 + 221], '!');
    EXPECT_EQ(read_file(kBackupFile), "");
}

TEST_F(MainModeTest, F10SavesOnlyWhenChangedAndStays) {
    load_records(3, {2});
    EXPECT_EQ(run_keys(ext(kScanF10)), Next::stay);
    EXPECT_FALSE(exists(kBackupFile)) << "nothing changed: no save";

    record_at(3)->note[0] = '#';
    g_changed = true;
    run_keys("\r");  // tag record 1 as well
    EXPECT_EQ(run_keys(ext(kScanF10)), Next::stay);
    EXPECT_FALSE(g_changed);
    EXPECT_FALSE(g_save_and_stay);
    EXPECT_EQ(g_tags_on_disk, 2);
    EXPECT_EQ(g_records_on_disk, 3);
    std::vector<AddressRecord> records = numbered_records(3);
    records[2].note[0] = '#';
    EXPECT_EQ(read_file("ADDRESS.FIL"), file_bytes(records, {2, 1}));
    EXPECT_EQ(read_file(kBackupFile), "");
    EXPECT_EQ(headless_text(13, 20, 11), "Name01,Test") << "the card is drawn again";
    EXPECT_EQ(headless_text(11, 18, 11), "Name02,Test");
}

TEST_F(MainModeTest, F4MovesTheCurrentRecordBack) {
    struct Case { int count; std::vector<int> tags; int start; const char* keys; int end; int count_after; };
    const Case cases[] = {
        {3, {}, 1, "d", 1, 2},          // the former record 2 is shown
        {3, {}, 3, "d", 2, 2},
        {3, {}, 2, "\x1b", 2, 3},       // nothing done: the number stays
        {5, {1, 2, 3}, 5, "t", 4, 2},   // one back only, past the last record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        platform_open();
        load_records(c.count, c.tags);
        g_current_record = c.start;
        EXPECT_EQ(run_keys(ext(kScanF4) + c.keys), Next::stay);
        EXPECT_EQ(g_current_record, c.end);
        EXPECT_EQ(g_record_count, c.count_after);
        char count_text[16];
        std::snprintf(count_text, sizeof count_text, " RECORDS: %d", c.count_after);
        EXPECT_EQ(headless_text(2, 63, std::strlen(count_text)), count_text);
        EXPECT_EQ(headless_text(22, 72, 5), " MAIN");
        EXPECT_EQ(headless_text(24, 2, 8), " F1=HELP");
    }
    // After the tagged deletion the number lies past the last record: the front card
    // stays empty, Enter tags nothing, and Down brings the last record back.
    platform_open();
    load_records(5, {1, 2, 3});
    g_current_record = 5;
    run_keys(ext(kScanF4) + "t");
    EXPECT_EQ(g_current_record, 4);
    EXPECT_EQ(headless_text(13, 20, 11), std::string(11, ' '));
    run_keys("\r");
    EXPECT_EQ(g_tag_count, 0);
    run_keys(ext(kScanDown));
    EXPECT_EQ(g_current_record, 2);
    EXPECT_EQ(headless_text(13, 20, 11), "Name05,Test");
    // Record 1 of three deleted: the card shows what was record 2.
    platform_open();
    load_records(3);
    run_keys(ext(kScanF4) + "d");
    EXPECT_EQ(headless_text(13, 20, 11), "Name02,Test");
}

TEST_F(MainModeTest, ModesReturnToMainModeLabels) {
    // Esc ends adding, modifying and searching; F6 and F7 do nothing yet.
    struct Case { int scan; const char* then; };
    for (const Case& c : {Case{kScanF2, "\x1b"}, Case{kScanF3, "\x1b"}, Case{kScanF5, "\x1b"},
                          Case{kScanF6, ""}, Case{kScanF7, ""}}) {
        SCOPED_TRACE(c.scan);
        platform_open();
        load_records(4);
        run_keys(ext(kScanDown) + ext(kScanDown));
        EXPECT_EQ(run_keys(ext(c.scan) + c.then), Next::stay);
        EXPECT_EQ(g_current_record, 3);
        EXPECT_EQ(g_record_count, 4);
        EXPECT_EQ(headless_text(22, 72, 5), " MAIN");
        EXPECT_EQ(headless_text(23, 72, 5), " MODE");
        EXPECT_EQ(headless_text(24, 2, 8), " F1=HELP");
        EXPECT_EQ(headless_text(25, 1, 80), std::string(80, ' '));
        EXPECT_EQ(headless_bg(25, 30), 7);
        EXPECT_EQ(headless_text(13, 20, 11), "Name03,Test");
    }
}

}  // namespace
}  // namespace apptest
