// Search mode as the user drives it: scripted keys in, the FoundList, the TagList,
// the store and the screen out.
#include <string>

#include "platform/core/keycodes.h"
#include "search_fixture.h"

namespace {

// The field choice: Name is highlighted first; Down moves to the next choice.
std::string choose(int index) {
    std::string keys;
    for (int i = 0; i < index; ++i) keys += ext(kScanDown);
    return keys + "\r";
}
const std::string kEsc = "\x1b";
std::string key(int scan) { return ext(scan); }

int run(const std::string& keys, int current = 4) {
    headless_set_keys(keys);
    return run_search_mode("ADDRESS.FIL", current);
}

std::string name_of(int n) { return std::string(record_at(n)->name, 30); }

TEST_F(SearchTest, NameSearchShowsTheFirstFoundAndLeavesTheScreenForMainMode) {
    EXPECT_EQ(run(choose(0) + "smi\r" + kEsc + "zz"), 7);
    EXPECT_EQ(headless_keys_left(), 2u);
    EXPECT_EQ(found_list(), (std::vector<int>{7, 8}));
    // The FOUND box has given way to the record count panel again.
    EXPECT_EQ(headless_text(2, 63, 11), " RECORDS: 9");
    for (int r = 6; r <= 14; ++r) {
        EXPECT_EQ(headless_text(r, 69, 11), std::string(11, ' ')) << r;
        EXPECT_EQ(headless_bg(r, 69), 7) << r;
        EXPECT_EQ(headless_bg(r, 79), 7) << r;
    }
    // The front card is empty, the stack of found records still behind it.
    EXPECT_EQ(headless_text(13, 14, 5), "Name:");
    EXPECT_EQ(headless_text(13, 20, 30), std::string(30, ' '));
    EXPECT_EQ(headless_text(11, 18, 11), "SMITHSON,AL");
    EXPECT_EQ(headless_bell_count(), 0);
}

TEST_F(SearchTest, ClicksChooseTheFieldAndMoveThroughTheFoundRecords) {
    // "Company" in the field choice (Name on row 7): moved to and taken; then the card
    // behind the front one.
    EXPECT_EQ(run(click_at(10, 72) + "smith\r" + click_at(11, 30) + kEsc), 6);
    EXPECT_EQ(found_list(), (std::vector<int>{1, 6}));
    // "," finds eight: the third card behind is the fourth found, the wheel one on.
    EXPECT_EQ(run(choose(0) + ",\r" + click_at(7, 30) + kEsc), 4);
    EXPECT_EQ(run(choose(0) + ",\r" + click_at(7, 30) + click_at(20, 30, kMouseWheelDown) + kEsc), 5);
    EXPECT_EQ(headless_keys_left(), 0u);
}

TEST_F(SearchTest, MovingThroughTheResults) {
    // "," is in every name: records 1 to 5 and 7 to 9, eight found.
    struct Case {
        std::string keys;
        int record;
        int bells;
    };
    const Case cases[] = {
        {key(kScanUp), 1, 1},
        {key(kScanHome), 1, 1},
        {key(kScanPgUp), 1, 1},
        {key(kScanDown) + key(kScanDown), 3, 0},
        {key(kScanDown) + key(kScanUp), 1, 0},
        {key(kScanEnd), 9, 0},
        {key(kScanEnd) + key(kScanEnd) + key(kScanDown) + key(kScanPgDn), 9, 3},
        {key(kScanPgDn), 8, 0},                                  // position 7
        {key(kScanPgDn) + key(kScanPgDn), 9, 0},                 // stops at the last
        {key(kScanEnd) + key(kScanPgUp), 2, 0},                  // position 2
        {key(kScanEnd) + key(kScanPgUp) + key(kScanPgUp), 1, 0},
        {key(kScanDown) + key(kScanHome), 1, 0},
        {"x5" + key(kScanF2) + key(kScanF8) + key(kScanF10), 1, 0},
    };
    for (const Case& c : cases) {
        const int bells = headless_bell_count();
        EXPECT_EQ(run(choose(0) + ",\r" + c.keys + kEsc), c.record) << testing::PrintToString(c.keys);
        EXPECT_EQ(headless_bell_count() - bells, c.bells) << testing::PrintToString(c.keys);
        EXPECT_EQ(g_found_count, 8);
    }
    // After a move the stack starts after the new position: position 3 shows
    // position 4 (record 4) nearest the front card.
    run(choose(0) + ",\r" + key(kScanDown) + key(kScanDown) + kEsc);
    EXPECT_EQ(headless_text(11, 18, 11), "Lee,Jo  Ann");
    EXPECT_EQ(headless_text(9, 16, 10), "Lee,Jo Ann");
}

TEST_F(SearchTest, EnterTogglesTheTagOfTheShownRecord) {
    toggle_tag(3);
    run(choose(0) + "smi\r" + key(kScanDown) + "\r" + kEsc);
    EXPECT_EQ(tag_list(), (std::vector<int>{3, 8}));
    run(choose(0) + "smi\r" + key(kScanDown) + "\r\r" + key(kScanUp) + "\r" + kEsc);
    EXPECT_EQ(tag_list(), (std::vector<int>{3, 8, 7}));
}

TEST_F(SearchTest, F9TagsAllFoundThenUntagsThem) {
    toggle_tag(7);
    toggle_tag(1);
    run(choose(0) + "smi\r" + key(kScanF9) + kEsc);
    EXPECT_EQ(tag_list(), (std::vector<int>{7, 1, 8}));
    // Twice: as before, but the found record tagged before is now untagged too.
    toggle_tag(8);
    run(choose(0) + "smi\r" + key(kScanF9) + key(kScanF9) + kEsc);
    EXPECT_EQ(tag_list(), (std::vector<int>{1}));
    // After choosing Tagged the first F9 untags.
    toggle_tag(9);
    run(choose(6) + key(kScanF9) + kEsc);
    EXPECT_EQ(tag_list(), (std::vector<int>{}));
}

TEST_F(SearchTest, TaggedListsTheTagsInTheirOrderAndOneEscLeaves) {
    toggle_tag(8);
    toggle_tag(2);
    EXPECT_EQ(run(choose(6) + kEsc + "zz"), 8);
    EXPECT_EQ(headless_keys_left(), 2u);
    EXPECT_EQ(found_list(), (std::vector<int>{8, 2}));
}

TEST_F(SearchTest, NothingFoundShowsZeroAndLeavesAfterOneKey) {
    const std::string cases[] = {
        choose(6),                // Tagged with no tags
        choose(0) + "zzz\r",      // no match
        choose(0) + " smi\r",     // a blank first counts as no text
        choose(0) + "smi" + kEsc, // Esc in the text
        kEsc,                     // Esc at the field choice
    };
    for (const std::string& keys : cases) {
        EXPECT_EQ(run(keys + key(kScanDown) + "zz", 4), 4) << testing::PrintToString(keys);
        EXPECT_EQ(g_found_count, 0);
        const bool waits_for_a_key = keys == cases[0] || keys == cases[1];
        EXPECT_EQ(headless_keys_left(), waits_for_a_key ? 2u : 4u) << testing::PrintToString(keys);
    }
}

TEST_F(SearchTest, SearchTextEndsAtTwoBlanks) {
    struct Case {
        std::string typed;
        std::vector<int> found;
    };
    const Case cases[] = {
        {"jo a", {5}},
        {"jo  a", {4, 5, 7}},  // searched as "jo"
        {"xx" + key(kScanF1) + "smi", {7, 8}},  // F1 starts again with a blank field
    };
    for (const Case& c : cases) {
        run(choose(0) + c.typed + "\r" + kEsc);
        EXPECT_EQ(found_list(), c.found) << testing::PrintToString(c.typed);
    }
}

TEST_F(SearchTest, PhoneAndGroupThroughTheirFields) {
    EXPECT_EQ(run(choose(5) + "1234\r" + kEsc), 1);
    EXPECT_EQ(found_list(), (std::vector<int>{1, 9, 2, 8}));
    // "?" opens the pick list (Club, family, Work); the chosen group is searched.
    EXPECT_EQ(run(choose(1) + "?" + key(kScanDown) + "\r" + kEsc), 2);
    EXPECT_EQ(found_list(), (std::vector<int>{2, 7}));
}

TEST_F(SearchTest, F5ThenEscShowsThePreviousResults) {
    struct Case {
        std::string again;
        int record;
        std::vector<int> found;
    };
    const Case cases[] = {
        {kEsc, 8, {7, 8}},                            // Esc at the field choice
        {choose(0) + kEsc, 8, {7, 8}},                // Esc in the search text
        {choose(0) + " \r", 8, {7, 8}},               // no text
        {choose(1) + "club\r", 5, {5}},               // a new search replaces the list
    };
    for (const Case& c : cases) {
        // The results come back from position 1, so Down shows their second entry.
        const int record = run(choose(0) + "smi\r" + key(kScanDown) + key(kScanF5) + c.again + key(kScanDown) + kEsc);
        EXPECT_EQ(record, c.record) << testing::PrintToString(c.again);
        EXPECT_EQ(found_list(), c.found) << testing::PrintToString(c.again);
    }
}

TEST_F(SearchTest, DeletingTheShownRecord) {
    // The last found record: the position moves to the new last entry.
    EXPECT_EQ(run(choose(0) + "smi\r" + key(kScanEnd) + key(kScanF4) + "d" + kEsc), 7);
    EXPECT_EQ(g_record_count, 8);
    EXPECT_EQ(found_list(), (std::vector<int>{7}));
    EXPECT_EQ(name_of(7).substr(0, 8), "smith,jo");

    // A middle one: later entries come up and are renumbered.
    fill_search_store();
    const int shown = run(choose(0) + ",\r" + key(kScanDown) + key(kScanF4) + "d" + kEsc);
    EXPECT_EQ(found_list(), (std::vector<int>{1, 2, 3, 4, 6, 7, 8}));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(name_of(2).substr(0, 10), "d`Arcy,Pat");

    // Cancelled: nothing changes.
    fill_search_store();
    EXPECT_EQ(run(choose(0) + "smi\r" + key(kScanF4) + kEsc + key(kScanDown) + kEsc), 8);
    EXPECT_EQ(g_record_count, 9);
    EXPECT_EQ(found_list(), (std::vector<int>{7, 8}));
}

TEST_F(SearchTest, DeletingTheTaggedRecordsShortensTheList) {
    toggle_tag(9);
    toggle_tag(1);
    EXPECT_EQ(run(choose(0) + ",\r" + key(kScanF4) + "t" + kEsc), 1);
    EXPECT_EQ(g_record_count, 7);
    EXPECT_EQ(found_list(), (std::vector<int>{1, 2, 3, 4, 6, 7}));
    EXPECT_EQ(name_of(1).substr(0, 9), "Brown,Bob");
    EXPECT_EQ(g_tag_count, 0);
}

TEST_F(SearchTest, LeavingWithAnEmptyListReturnsMainModesRecord) {
    // The only found record deleted: the cursor keys do nothing, Enter leaves.
    const int back = run(choose(1) + "club\r" + key(kScanF4) + "d" + key(kScanDown) + key(kScanUp) +
                             key(kScanF3) + "\r" + "zz",
                         3);
    EXPECT_EQ(back, 3);
    EXPECT_EQ(g_found_count, 0);
    EXPECT_EQ(g_record_count, 8);
    EXPECT_EQ(headless_bell_count(), 0);
    EXPECT_EQ(headless_keys_left(), 2u);
}

TEST_F(SearchTest, ModifyKeepsTheFoundRecord) {
    // "sm" of "smith,jo" typed over with "Zz": the record moves to the end.
    const int shown = run(choose(0) + "smi\r" + key(kScanF3) + "Zz" + key(kScanF10) + kEsc);
    EXPECT_NE(name_of(shown).find("Zzith"), std::string::npos) << name_of(shown);
    EXPECT_EQ(g_found_count, 2);
    EXPECT_EQ(name_of(g_found_list[1]).substr(0, 11), "SMITHSON,AL");
    EXPECT_EQ(headless_text(22, 71, 7), " SEARCH");  // the mode label is back

    // Cancelled with Esc: the store and the list as they were.
    fill_search_store();
    EXPECT_EQ(run(choose(0) + "smi\r" + key(kScanF3) + kEsc + kEsc), 7);
    EXPECT_EQ(name_of(7).substr(0, 8), "smith,jo");
    EXPECT_EQ(found_list(), (std::vector<int>{7, 8}));
}

}  // namespace
