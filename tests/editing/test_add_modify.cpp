// Adding and modifying records through the form: sorted places, the lists, the
// changed flag, the limit of 1000 records and the spare slot of a full store.
#include "editing/editing.h"
#include "box_check.h"
#include "editing_fixture.h"
#include "records/match.h"
#include "screen_golden.h"

namespace {

// Runs add_record() and modify_record() on a small or a nearly full store, with the form filled in
// by scripted keys. A saved record goes to its sorted place, which renumbers the records behind
// it, so the checks follow the names, the tag list and the found list together. Keys left in the
// script show where reading stopped. The larger stores exercise the step from the first block of
// 500 slots to the second and the slot beyond record 1000.
const std::string kF10 = ext(kScanF10);

using AddRecord = EditingTest;
using ModifyRecord = EditingTest;


// The F2 loop of main mode: add until the form is cancelled or the limit is reached.
int add_until_done() {
    // Counts the records added. Any result other than added ends the loop, be it a cancelled form,
    // the limit or a failed allocation.
    int added = 0;
    while (add_record() == AddStep::added) ++added;
    return added;
}

// The tag must stay with Miller,Ann. Dd,Cc goes in front and makes it record 2, Zz,Ee goes behind
// and changes nothing, and Bb,Aa goes in front again and makes it 3.
TEST_F(AddRecord, SeveralRecordsInOneRunEachInItsPlace) {
    fill_store({"Miller,Ann"});
    set_tags({1});
    headless_set_keys("Cc Dd" + kF10 + "Ee Zz" + kF10 + "Aa Bb" + kF10 + esc());
    EXPECT_EQ(add_until_done(), 3);
    EXPECT_EQ(all_names(), (std::vector<std::string>{"Bb,Aa", "Dd,Cc", "Miller,Ann", "Zz,Ee"}));
    EXPECT_EQ(tag_list(), std::vector<int>{3});
    EXPECT_TRUE(g_changed);
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(headless_text(2, 63, 11), " RECORDS: 4");
}

// Esc drops the form's copy, so the half-typed name reaches neither the store nor the changed
// flag.
TEST_F(AddRecord, CancelledFormChangesNothing) {
    fill_store({"Miller,Ann"});
    headless_set_keys("Half typed" + esc());
    EXPECT_EQ(add_record(), AddStep::over);
    EXPECT_EQ(all_names(), std::vector<std::string>{"Miller,Ann"});
    EXPECT_FALSE(g_changed);
}

TEST_F(AddRecord, FormOpensOnAnEmptyFrontCard) {
    fill_store({"Miller,Ann"});
    // Leaves an old title on row 14 where the card shows its own. The form has to blank it, as the
    // expected rows show.
    set_window(14, 21, 14, 59);
    set_background(1);
    put_text("Title of the record shown before");
    headless_set_keys(esc());
    EXPECT_EQ(add_record(), AddStep::over);
    expect_screen({.left = 14, .legend = {{'Y', 14, 1}, {'1', -1, 1}}, .rows = R"(
        13|Name:                                 Group:  |YYYYY111111111111111111111111111111111YYYYYY11|
        14|Title:                                        |YYYYYY1111111111111111111111111111111111111111|)"});
}

TEST_F(AddRecord, LastSlotThenTheLimitBox) {
    fill_store_numbered(999);
    paint_screen(7);
    // The first three letters and F10 add record 1000. The next pass shows the box, which F2
    // closes, and the loop ends with "Bbb" and F10 unread: 3 + 2 = 5 bytes.
    headless_set_keys("Aaa" + kF10 + ext(kScanF2) + "Bbb" + kF10);
    EXPECT_EQ(add_until_done(), 1);
    EXPECT_EQ(g_record_count, 1000);
    EXPECT_EQ(name_of(1), "Aaa,");
    EXPECT_EQ(name_of(1000), "Name0999");
    EXPECT_EQ(headless_keys_left(), 5u);  // the box took one key, both bytes of F2

    // No shadow: the card of the last pass shows next to it and below it.
    expect_box({16, 15, 22, 64, 4, 31, false, 1,
                {{17, 19, "Maximum number of records allowed is 1000.", 15},
                 {19, 19, "Call TELVARA for latest version.", 15},
                 {21, 21, "Press any key to return to Main Mode.", 15}}});
}

// The new name sorts first, so all 500 records move up one slot and Name0500 crosses into the
// second block. Both tags rise by one and keep their order, {500, 1} becoming {501, 2}.
TEST_F(AddRecord, FiveHundredAndFirstRecordCrossesTheBlocks) {
    fill_store_numbered(500);
    set_tags({500, 1});
    headless_set_keys("Aaa" + kF10 + esc());
    EXPECT_EQ(add_until_done(), 1);
    EXPECT_TRUE(g_block2_present);
    EXPECT_EQ(name_of(1), "Aaa,");
    EXPECT_EQ(name_of(2), "Name0001");
    EXPECT_EQ(name_of(501), "Name0500");
    EXPECT_EQ(tag_list(), (std::vector<int>{501, 2}));
}

TEST_F(AddRecord, FailedSecondBlockEndsAdding) {
    fill_store_numbered(500);
    g_faults.alloc_failures = 1;
    // The blank closes the memory box. The name and F10 behind it would add a record if the loop
    // went on after the failure.
    headless_set_keys(" " + std::string("Aaa") + kF10);
    EXPECT_EQ(add_until_done(), 0);
    EXPECT_EQ(g_record_count, 500);
    EXPECT_FALSE(g_changed);
    EXPECT_EQ(headless_text(17, 19, 25), "Memory allocation failed.");
}

// The result is saved even though no form opened. The 5 letters and the 2 bytes of F10 are still
// unread, which makes 7.
TEST_F(ModifyRecord, EmptyStoreDoesNothing) {
    headless_set_keys("typed" + kF10);
    EXPECT_EQ(modify_record(1, 0), FormResult::saved);
    EXPECT_EQ(g_record_count, 0);
    EXPECT_FALSE(g_changed);
    EXPECT_EQ(headless_keys_left(), 7u);
}

// The last valid number is 3, so 4 is turned away before the store or the lists are touched.
TEST_F(ModifyRecord, NumberBeyondTheStoreDoesNothing) {
    fill_store({"Adams,Al", "Brown,Bo", "Clark,Cy"});
    set_tags({3});
    headless_set_keys("Zed" + kF10);
    EXPECT_EQ(modify_record(4, 0), FormResult::saved);
    EXPECT_EQ(all_names(), (std::vector<std::string>{"Adams,Al", "Brown,Bo", "Clark,Cy"}));
    EXPECT_EQ(tag_list(), std::vector<int>{3});
    EXPECT_FALSE(g_changed);
}

// Record 2 leaves its place and returns as record 5, so record 4 becomes 3. In the tag list the
// moved record's entry goes to the end: {2, 4} becomes {3, 5}, not {5, 3}.
TEST_F(ModifyRecord, TaggedRecordMovedToTheEnd) {
    fill_store({"Adams,Al", "Baker,Bo", "Carter,Cy", "Davis,Di", "Evans,Ed"});
    set_tags({2, 4});
    set_found({4, 2});
    // Overtyping the name; it holds a comma, so it is kept as typed.
    headless_set_keys("Zimmer,Bo" + kF10);
    EXPECT_EQ(modify_record(2, 2), FormResult::saved);
    EXPECT_EQ(all_names(),
              (std::vector<std::string>{"Adams,Al", "Carter,Cy", "Davis,Di", "Evans,Ed", "Zimmer,Bo"}));
    EXPECT_EQ(tag_list(), (std::vector<int>{3, 5}));
    EXPECT_EQ(found_list(2), (std::vector<int>{3, 5}));
    EXPECT_TRUE(g_changed);
}

TEST_F(ModifyRecord, CancelLeavesEverythingAsItWas) {
    fill_store({"Adams,Al", "Baker,Bo", "Carter,Cy"});
    set_tags({2, 3});
    set_found({2});
    // The return moves on from the name to the group, so two fields have been edited when Esc
    // arrives and both must be dropped.
    headless_set_keys("Zimmer,Bo" + std::string("\r") + "grp" + esc());
    EXPECT_EQ(modify_record(2, 1), FormResult::cancelled);
    EXPECT_EQ(g_record_count, 3);
    EXPECT_EQ(all_names(), (std::vector<std::string>{"Adams,Al", "Baker,Bo", "Carter,Cy"}));
    EXPECT_EQ(trimmed(record_at(2)->group, 9), "");
    EXPECT_EQ(tag_list(), (std::vector<int>{2, 3}));
    EXPECT_EQ(found_list(1), std::vector<int>{2});
    EXPECT_FALSE(g_changed);
}

// F10 alone, with nothing typed, still files the record again. It lands behind the records with an
// equal name, so company A goes from place 1 to 3 and its tag goes with it.
TEST_F(ModifyRecord, EqualKeysMoveBehindTheLastOfThem) {
    for (const char* company : {"A", "B", "C"}) append_record(make_record("Lee,Ann", company));
    append_record(make_record("Moss,Kay"));
    set_tags({1});
    headless_set_keys(kF10);
    EXPECT_EQ(modify_record(1, 0), FormResult::saved);
    std::string companies;
    for (int n = 1; n <= 3; ++n) companies += record_at(n)->company[0];
    EXPECT_EQ(companies, "BCA");
    EXPECT_EQ(name_of(4), "Moss,Kay");
    EXPECT_EQ(tag_list(), std::vector<int>{3});
}

TEST_F(ModifyRecord, FullStoreUsesTheSpareSlot) {
    fill_store_numbered(1000);
    // The last record, changed in place: the new version passes through slot 1001.
    headless_set_keys("\r\r\rNewCo" + kF10);
    EXPECT_EQ(modify_record(1000, 0), FormResult::saved);
    EXPECT_EQ(g_record_count, 1000);
    EXPECT_EQ(name_of(1000), "Name1000,");  // a one-word name gains its comma
    EXPECT_EQ(trimmed(record_at(1000)->company, 40), "NewCo");
    EXPECT_EQ(name_of(999), "Name0999");

    // The first record renamed to sort last travels through both blocks.
    headless_set_keys("Name9999" + kF10);
    EXPECT_EQ(modify_record(1, 0), FormResult::saved);
    EXPECT_EQ(g_record_count, 1000);
    EXPECT_EQ(name_of(1), "Name0002");
    // With Name0001 gone from the front, each record behind it moves down one, and Name0501
    // crosses back from the second block into slot 500.
    EXPECT_EQ(name_of(500), "Name0501");
    EXPECT_EQ(name_of(999), "Name1000,");
    EXPECT_EQ(name_of(1000), "Name9999,");
}

// The new version is stored before the old one is removed. With 500 records it needs slot 501 for
// that moment, so the second block is allocated although the count does not grow.
TEST_F(ModifyRecord, FiveHundredRecordsAllocateTheSecondBlock) {
    fill_store_numbered(500);
    headless_set_keys("\r\r\rNewCo" + kF10);
    EXPECT_EQ(modify_record(250, 0), FormResult::saved);
    EXPECT_TRUE(g_block2_present);
    EXPECT_EQ(g_record_count, 500);
    EXPECT_EQ(trimmed(record_at(250)->company, 40), "NewCo");
    EXPECT_EQ(name_of(500), "Name0500");
}

}  // namespace
