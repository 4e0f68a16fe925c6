// The record form driven by scripted keys on the headless screen: what reaches the
// store, how the steps move, the kind legend and check, and the second block.
#include "editing/editing.h"
#include "box_check.h"
#include "editing_fixture.h"

namespace {

const std::string kF6 = ext(kScanF6);
const std::string kF10 = ext(kScanF10);
const std::string kUp = ext(kScanUp);
const std::string kDown = ext(kScanDown);
const std::string kPgUp = ext(kScanPgUp);
const std::string kPgDn = ext(kScanPgDn);

class RecordForm : public EditingTest {
protected:
    // Runs the add form on a blank record; returns its result.
    int add_form(const std::string& keys) {
        headless_set_keys(keys);
        AddressRecord blank;
        blank_record(&blank);
        return record_form(&blank, 0, 4);
    }
    const AddressRecord& last() { return *record_at(g_record_count); }
};

TEST_F(RecordForm, TypesEveryKindOfFieldAndSaves) {
    std::string keys = "John Smith" + enter() + enter() + "Manager" + enter() + "Acme" + enter() +
                       "12 Main St" + enter() + "4" + enter() + "Toronto" + enter() + "on" + enter() +
                       "m5v1a1" + enter() +
                       "4165551212h" +  // each phone part moves on when it is full
                       "905" + kDown + kF10;
    ASSERT_EQ(add_form(keys), 0);
    ASSERT_EQ(g_record_count, 1);
    const AddressRecord& r = last();
    EXPECT_EQ(std::string(r.name, 30), "Smith,John                    ");
    EXPECT_EQ(trimmed(r.group, 9), "");
    EXPECT_EQ(trimmed(r.title, 39), "Manager");
    EXPECT_EQ(trimmed(r.company, 40), "Acme");
    EXPECT_EQ(trimmed(r.address, 27), "12 Main St");
    EXPECT_EQ(trimmed(r.suite, 5), "4");
    EXPECT_EQ(trimmed(r.city, 17), "Toronto");
    EXPECT_EQ(std::string(r.prov_st, 3), "ON ");
    EXPECT_EQ(std::string(r.pcode, 7), "M5V1A1 ");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.phone[0]), 11), "4165551212H");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.phone[1]), 11), "905        ");
    EXPECT_EQ(headless_keys_left(), 0u);

    // The card shows each field as it was stored, bright white on blue; the name as
    // typed (the order is changed only in the saved record).
    EXPECT_EQ(headless_text(13, 20, 11), "John Smith ");
    EXPECT_EQ(headless_text(17, 48, 3), "ON ");
    EXPECT_EQ(headless_text(17, 59, 7), "M5V1A1 ");
    EXPECT_EQ(headless_text(19, 20, 3), "416");
    EXPECT_EQ(headless_text(19, 24, 3), "555");
    EXPECT_EQ(headless_text(19, 28, 4), "1212");
    EXPECT_EQ(headless_text(19, 33, 1), "H");
    EXPECT_EQ(headless_text(19, 45, 3), "905");
    for (int col : {20, 33, 45}) {
        EXPECT_EQ(headless_colour(19, col), 15) << col;
        EXPECT_EQ(headless_bg(19, col), 1) << col;
    }
}

TEST_F(RecordForm, IgnoredCharactersNeverReachTheRecord) {
    std::string junk = "A\x7E\x7F\x80\xC9\xFF\x01\x02\x1F\x0B" "cme";
    ASSERT_EQ(add_form(enter() + enter() + enter() + junk + enter() + "B\x1F\x7E\xB0" "ay" + kF10), 0);
    EXPECT_EQ(trimmed(last().company, 40), "Acme");
    EXPECT_EQ(trimmed(last().address, 27), "Bay");
    for (unsigned char c : std::string(reinterpret_cast<const char*>(&last()), kRecordSize))
        EXPECT_TRUE(c >= 0x20 && c <= 0x7D) << int(c);
}

struct MoveCase {
    const char* what;
    std::string keys;
    const char* name;
    const char* group;
    const char* area;
    const char* note;
};

TEST_F(RecordForm, StepMoves) {
    const MoveCase cases[] = {
        {"Up on the name stays on the name", kUp + "Bob" + kF10, "Bob,", "", "", ""},
        {"Up keeps what was typed", "Ann Lee" + enter() + "Fam" + kUp + kF10, "Lee,Ann", "Fam", "", ""},
        {"PgDn then Enter saves", "Ann Lee" + kPgDn + "call back" + enter(), "Lee,Ann", "", "", "call back"},
        {"PgUp goes back to the name", kPgDn + "memo" + kPgUp + "Al Bo" + kF10, "Bo,Al", "", "", "memo"},
        {"F6 from the name", "Al Bo" + kF6 + "905" + kF10, "Bo,Al", "", "905", ""},
        {"F6 from the note", kPgDn + "x" + kF6 + "416" + kF10, "", "", "416", "x"},
        {"Down moves on like Enter", "Al" + kDown + "grp" + kF10, "Al,", "grp", "", ""},
        {"Enter through every field saves", std::string(9, '\r') + "111222" + "3333" + "o" + std::string(12, '\r') + "end" + enter(),
         "", "", "111", "end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(add_form(c.keys), 0);
        EXPECT_EQ(headless_keys_left(), 0u);
        const AddressRecord& r = last();
        EXPECT_EQ(trimmed(r.name, 30), c.name);
        EXPECT_EQ(trimmed(r.group, 9), c.group);
        EXPECT_EQ(trimmed(r.phone[0].area, 3), c.area);
        EXPECT_EQ(trimmed(r.note, 40), c.note);
    }
    EXPECT_EQ(g_record_count, 8);
}

TEST_F(RecordForm, AClickOnAFieldMovesThereFieldByField) {
    // The company (row 15), back up to the group, on to the second phone's number
    // (which moves on to its kind when full) and down to the note.
    const std::string keys = "Al Bo" + click_at(15, 30) + "Acme" + click_at(13, 60) + "grp" + click_at(19, 54) +
                             "1212" + click_at(23, 30) + "memo" + click_at(1, 1) + click_at(23, 30, kMouseWheelUp) +
                             kF10;
    ASSERT_EQ(add_form(keys), 0);
    EXPECT_EQ(headless_keys_left(), 0u);
    const AddressRecord& r = last();
    EXPECT_EQ(trimmed(r.name, 30), "Bo,Al");
    EXPECT_EQ(trimmed(r.company, 40), "Acme");
    EXPECT_EQ(trimmed(r.group, 9), "grp");
    EXPECT_EQ(trimmed(r.phone[1].number, 4), "1212");
    EXPECT_EQ(trimmed(r.note, 40), "memo") << "the wheel does not move between fields";
}

TEST_F(RecordForm, EscCancelsAfterSeveralFields) {
    fill_store({"Adams,Al"});
    EXPECT_EQ(add_form("John Smith" + enter() + "grp" + enter() + "Boss" + esc() + "left"), 1);
    EXPECT_EQ(g_record_count, 1);
    EXPECT_EQ(name_of(1), "Adams,Al");
    EXPECT_EQ(headless_keys_left(), 4u);
}

TEST_F(RecordForm, KindLetterIsUpperCasedAndChecked) {
    // "x" is refused with the bell, blanked and asked for again; "o" is taken as "O".
    ASSERT_EQ(add_form(kF6 + "4165551212" + "x" + "o" + "9" + kF10), 0);
    EXPECT_EQ(headless_bell_count(), 1);
    EXPECT_EQ(last().phone[0].kind, 'O');
    EXPECT_EQ(trimmed(last().phone[1].area, 3), "9");  // the refused kind did not move on
    EXPECT_EQ(headless_text(19, 33, 1), "O");
}

TEST_F(RecordForm, BlankKindIsAccepted) {
    ASSERT_EQ(add_form(kF6 + "4165551212" + " " + "9" + kF10), 0);
    EXPECT_EQ(headless_bell_count(), 0);
    EXPECT_EQ(last().phone[0].kind, ' ');
    EXPECT_EQ(trimmed(last().phone[1].area, 3), "9");
}

TEST_F(RecordForm, UpFromPhoneTwoGoesBackToTheKindOfPhoneOne) {
    ASSERT_EQ(add_form(kF6 + "4165551212" + "o" + kUp + "h" + "7" + kF10), 0);
    EXPECT_EQ(last().phone[0].kind, 'H');
    EXPECT_EQ(trimmed(last().phone[1].area, 3), "7");
}

// A letter already in the record is checked only when the kind step is left in
// order; F10 and the jumps keep it unchecked (upper-cased all the same).
TEST_F(RecordForm, KindCheckOnlyWhenMovingOn) {
    struct Case {
        std::string keys;
        char kind;
        int bells;
    } cases[] = {
        {kF6 + enter() + enter() + enter() + kF10, 'X', 0},
        {kF6 + enter() + enter() + enter() + kUp + kF10, 'X', 0},
        {kF6 + enter() + enter() + enter() + kPgDn + enter(), 'X', 0},
        {kF6 + enter() + enter() + enter() + enter() + kF10, ' ', 1},
    };
    for (const auto& c : cases) {
        platform_open();
        AddressRecord r = make_record("Lee,Ann");
        r.phone[0].kind = 'x';
        headless_set_keys(c.keys);
        ASSERT_EQ(record_form(&r, 1, 5), 0);
        EXPECT_EQ(last().phone[0].kind, c.kind) << c.keys.size();
        EXPECT_EQ(headless_bell_count(), c.bells);
        EXPECT_EQ(r.phone[0].kind, 'x');  // the caller's record is never changed
    }
}

TEST_F(RecordForm, ModifyingANameWithACommaKeepsItAsTyped) {
    AddressRecord r = make_record("Smith,John");
    headless_set_keys("John,Smith" + kF10);
    ASSERT_EQ(record_form(&r, 1, 5), 0);
    EXPECT_EQ(name_of(1), "John,Smith");
}

TEST_F(RecordForm, KindLegendCells) {
    paint_screen(1);
    set_text_colour(7);
    show_kind_legend();
    EXPECT_EQ(get_text_colour(), 7);
    EXPECT_EQ(headless_text(22, 27, 39), " O - OFFICE   H - HOME   P - PAGER     ");
    EXPECT_EQ(headless_text(23, 27, 39), " C - CAR      F - FAX                  ");
    for (int col : {28, 41, 52}) EXPECT_EQ(headless_colour(22, col), 15) << col;
    for (int col : {28, 41}) EXPECT_EQ(headless_colour(23, col), 15) << col;
    for (int col : {29, 37, 42, 48, 53, 60}) EXPECT_EQ(headless_colour(22, col), 0) << col;
    for (int col : {29, 34, 42, 47}) EXPECT_EQ(headless_colour(23, col), 0) << col;
    for (int col = 27; col <= 65; ++col) {
        EXPECT_EQ(headless_bg(22, col), 4) << col;
        EXPECT_EQ(headless_bg(23, col), 4) << col;
    }
    // The shadow: one column on the left of row 23, row 24 from column 26 to 64.
    EXPECT_EQ(headless_bg(23, 26), 0);
    for (int col = 26; col <= 64; ++col) EXPECT_EQ(headless_bg(24, col), 0) << col;
    EXPECT_EQ(headless_bg(22, 26), 1);
    EXPECT_EQ(headless_bg(24, 25), 1);
    EXPECT_EQ(headless_bg(24, 65), 1);
    EXPECT_EQ(headless_bg(21, 40), 1);
}

TEST_F(RecordForm, HidingTheLegendRestoresTheCardEdgeAndTheNote) {
    AddressRecord r = make_record("Lee,Ann");
    std::memcpy(r.note, "a note long enough to pass under the leg", 40);
    headless_set_keys(kF6 + "4165551212" + "c" + kF10);
    ASSERT_EQ(record_form(&r, 1, 5), 0);
    EXPECT_EQ(headless_text(23, 20, 40), "a note long enough to pass under the leg");
    for (int col = 20; col <= 59; ++col) {
        EXPECT_EQ(headless_colour(23, col), 15) << col;
        EXPECT_EQ(headless_bg(23, col), 1) << col;
    }
    for (int col = 27; col <= 65; ++col) EXPECT_EQ(headless_bg(22, col), 1) << col;
    EXPECT_EQ(headless_bg(23, 26), 1);
    EXPECT_EQ(headless_bg(23, 65), 1);
    // The card's bottom edge, where the shadow lay, is framed again in red on blue.
    EXPECT_EQ(static_cast<uint8_t>(headless_text(24, 12, 1)[0]), kFrameBottomLeft);
    EXPECT_EQ(static_cast<uint8_t>(headless_text(24, 68, 1)[0]), kFrameBottomRight);
    for (int col = 26; col <= 64; ++col) {
        EXPECT_EQ(static_cast<uint8_t>(headless_text(24, col, 1)[0]), kFrameHorizontal) << col;
        EXPECT_EQ(headless_colour(24, col), 4) << col;
        EXPECT_EQ(headless_bg(24, col), 1) << col;
    }
    EXPECT_EQ(static_cast<uint8_t>(headless_text(23, 68, 1)[0]), kFrameVertical);
}

TEST_F(RecordForm, QuestionMarkInTheGroupFieldPicksAGroup) {
    fill_store({"Adams,Al", "Brown,Bo", "Clark,Cy"});
    std::memcpy(record_at(1)->group, "friends", 7);
    std::memcpy(record_at(2)->group, "Family", 6);
    std::memcpy(record_at(3)->group, "FAMILY", 6);
    // The list is Family, friends; Down and Enter choose friends, which ends the
    // field like Enter, so "Boss" goes into the title.
    ASSERT_EQ(add_form("Dee Dot" + enter() + "?" + kDown + enter() + "Boss" + kF10), 0);
    EXPECT_EQ(trimmed(last().group, 9), "friends");
    EXPECT_EQ(trimmed(last().title, 39), "Boss");
    EXPECT_EQ(headless_text(13, 59, 9), "friends  ");
    EXPECT_EQ(headless_keys_left(), 0u);
}

TEST_F(RecordForm, FiveHundredRecordsAllocateTheSecondBlockFirst) {
    fill_store_numbered(500);
    ASSERT_FALSE(g_block2_present);
    ASSERT_EQ(add_form("Zed" + kF10), 0);
    EXPECT_TRUE(g_block2_present);
    EXPECT_EQ(g_record_count, 501);
    EXPECT_EQ(name_of(501), "Zed,");
    EXPECT_EQ(name_of(500), "Name0500");
}

TEST_F(RecordForm, OtherCountsDoNotAllocate) {
    g_faults.alloc_failures = 5;  // any attempt would fail and cancel the form
    fill_store_numbered(499);
    ASSERT_EQ(add_form("Zed" + kF10), 0);
    EXPECT_FALSE(g_block2_present);
    EXPECT_EQ(g_record_count, 500);
    platform_reset_faults();
    ASSERT_TRUE(alloc_second_block());
    append_record(make_record("Zz"));  // 501 records, the second block already there
    ASSERT_TRUE(g_block2_present);
    g_faults.alloc_failures = 5;
    ASSERT_EQ(add_form("Zzz" + kF10), 0);
    EXPECT_EQ(g_record_count, 502);
}

TEST_F(RecordForm, SecondBlockFailureShowsTheMemoryBox) {
    fill_store_numbered(500);
    paint_screen(7);
    g_faults.alloc_failures = 1;
    EXPECT_EQ(add_form(ext(kScanF1) + "Zed"), 1);  // one key (both bytes) closes the box
    EXPECT_EQ(headless_keys_left(), 3u);
    EXPECT_EQ(g_record_count, 500);
    EXPECT_FALSE(g_block2_present);
    expect_box({16, 15, 22, 64, 4, 31, false, 7,
                {{17, 19, "Memory allocation failed.", 15},
                 {18, 19, "Unable to allocate enough", 15},
                 {19, 19, "memory for 500 more records.", 15},
                 {20, 19, "Press any key to return to Main Mode.", 15}}});
    // A later attempt, with memory to spare, allocates it.
    ASSERT_EQ(add_form("Zed" + kF10), 0);
    EXPECT_TRUE(g_block2_present);
}

}  // namespace
