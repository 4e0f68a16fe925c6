// The record card display on the headless screen, as goldens of its rows and colours:
// labels, values, tag marks, tab lines and the two panels of row 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/headless/headless.h"
#include "record_fixture.h"
#include "records/store.h"
#include "screen/card.h"
#include "screen/screen.h"
#include "screen_golden.h"

namespace {

// The empty defaults let a test give only the leading fields it needs: {"A"} is a record with a
// name and no group or company, {"", "Work", "Acme Corp"} one without a name.
struct Fields {
    const char* name = "";
    const char* group = "";
    const char* company = "";
};

AddressRecord make_record(const Fields& f) {
    return record_with({.name = f.name, .group = f.group, .company = f.company});
}

// The store's slots are filled in the given order, which the tests choose sorted.
void fill_store(std::initializer_list<AddressRecord> records) {
    // The store is global, so it is emptied before its first block is allocated and the records
    // are appended. Record numbers then follow the list from 1. A failed ASSERT_TRUE leaves only
    // this helper, not the calling test, which would go on with an empty store.
    reset_store();
    ASSERT_TRUE(alloc_first_block());
    for (const AddressRecord& r : records) append_record(r);
}

// Cells and cursor position go into one string, so that two moments compare with a single ==. The
// length is passed because cells may hold zero bytes. The cursor's shape is not included and needs
// a check of its own.
std::string snapshot() {
    std::string s(reinterpret_cast<const char*>(g_cells), sizeof g_cells);
    return s + static_cast<char>(g_cursor_row) + static_cast<char>(g_cursor_col);
}

// Each test starts with a reset screen and an empty store. A test that needs records calls
// fill_store itself, and one that does not can rely on there being none.
class Card : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        screen_reset();
        reset_store();
    }
};

TEST_F(Card, FrontCardLabelsPunctuationAndFrame) {
    // The card covers rows 12 to 24 and columns 12 to 68, 57 cells wide. This is the front card's
    // place, which the other tests use as well.
    draw_card(12, 12, 24, 68);
    // Labels and punctuation yellow (the blank inside "#1: 1(" too), the frame red.
    expect_screen({.left = 12, .legend = {{'r', 4, 1}, {'1', -1, 1}, {'Y', 14, 1}}, .rows = R"(
        12|╔═══════════════════════════════════════════════════════╗|rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr|
        13|║ Name:                                 Group:          ║|r1YYYYY111111111111111111111111111111111YYYYYY1111111111r|
        14|║ Title:                                                ║|r1YYYYYY111111111111111111111111111111111111111111111111r|
        15|║ Company:                                              ║|r1YYYYYYYY1111111111111111111111111111111111111111111111r|
        16|║ Address:                              Suite/Apt:      ║|r1YYYYYYYY111111111111111111111111111111YYYYYYYYYY111111r|
        17|║ City:                    Prov/St:     PCode:          ║|r1YYYYY11111111111111111111YYYYYYYY11111YYYYYY1111111111r|
        18|║ Phone:                                                ║|r1YYYYYY111111111111111111111111111111111111111111111111r|
        19|║ #1: 1(   )   -    ( )    #2: 1(   )   -    ( )        ║|r1YYYYYY111Y111Y1111Y1Y1111YYYYYY111Y111Y1111Y1Y11111111r|
        20|║                                                       ║|r1111111111111111111111111111111111111111111111111111111r|
        21|║ #3: 1(   )   -    ( )    #4: 1(   )   -    ( )        ║|r1YYYYYY111Y111Y1111Y1Y1111YYYYYY111Y111Y1111Y1Y11111111r|
        22|║                                                       ║|r1111111111111111111111111111111111111111111111111111111r|
        23|║ Note:                                                 ║|r1YYYYY1111111111111111111111111111111111111111111111111r|
        24|╚═══════════════════════════════════════════════════════╝|rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr|)"});
    // Drawing a card does not give the caller's text colour back; it leaves the yellow of the
    // labels set.
    EXPECT_EQ(get_text_colour(), 14);
}

TEST_F(Card, StackedCardsShowOnlyTheirTopAndLeftStrips) {
    // Each card lies two rows lower and two columns further right than the one before, and the
    // last, k = 5, lands on the front card's place at 12, 12, 24, 68. The order matters: a later
    // card covers an earlier one except for its top two rows and its left two columns, so row 11
    // shows the left edges of five cards, at columns 2 to 10.
    for (int k = 0; k <= 5; ++k) draw_card(2 + 2 * k, 2 + 2 * k, 14 + 2 * k, 58 + 2 * k);
    // 3, 4, 5: card 0's label stays on its tab line
    expect_screen({.left = 2, .legend = {{'r', 4, 1}, {'1', -1, 1}, {'Y', 14, 1}}, .rows = R"(
         2|╔═══════════════════════════════════════════════════════╗|rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr|
         3|║ Name:                                 Group:          ║|r1YYYYY111111111111111111111111111111111YYYYYY1111111111r|
        11|║ ║ ║ ║ ║ Name:                                 Group:   |r1r1r1r1r1YYYYY111111111111111111111111111111111YYYYYY111|
        12|║ ║ ║ ║ ║ ╔══════════════════════════════════════════════|r1r1r1r1r1rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr|
        13|║ ║ ║ ║ ║ ║ Name:                                 Group: |r1r1r1r1r1r1YYYYY111111111111111111111111111111111YYYYYY1|)"});
}

TEST_F(Card, ShowRecordWritesEveryValueInItsWindow) {
    AddressRecord r = make_record({"Smith,John", "Family", "Acme Ltd"});
    set_field(r.title, "Manager");
    set_field(r.address, "12 Main St");
    set_field(r.suite, "4B");
    set_field(r.city, "Toronto");
    set_field(r.prov_st, "ON");
    set_field(r.pcode, "M5V1A1");
    // Ten digits and one letter make an entry, and the letter appears between the last brackets:
    // "4165551212O" is shown as 1(416)555-1212(O).
    const char* phones[4] = {"4165551212O", "9055550000H", "2125559876F", "5195554321C"};
    // Exactly 11 bytes are copied, so the literal's closing zero is left out and does not run past
    // the entry's characters.
    for (int i = 0; i < 4; ++i) std::memcpy(&r.phone[i], phones[i], 11);
    set_field(r.note, "Call after six");
    fill_store({r});
    // The card has to be drawn first, since it supplies the frame and labels between which
    // show_record puts the values.
    draw_card(12, 12, 24, 68);
    show_record(1);

    // Values white, punctuation yellow; both tag places blank on blue (untagged); the
    // value windows end on the frame.
    expect_screen({.left = 12, .legend = {{'r', 4, 1}, {'1', -1, 1}, {'Y', 14, 1}, {'W', 15, 1}}, .rows = R"(
        12|╔═══════════════════════════════════════════════════════╗|rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr|
        13|║ Name: Smith,John                      Group: Family   ║|r1YYYYY1WWWWWWWWWW1111111111111111111111YYYYYY1WWWWWW111r|
        14|║ Title: Manager                                        ║|r1YYYYYY1WWWWWWW1111111111111111111111111111111111111111r|
        15|║ Company: Acme Ltd                                     ║|r1YYYYYYYY1WWWW1WWW1111111111111111111111111111111111111r|
        16|║ Address: 12 Main St                   Suite/Apt: 4B   ║|r1YYYYYYYY1WW1WWWW1WW1111111111111111111YYYYYYYYYY1WW111r|
        17|║ City: Toronto            Prov/St: ON  PCode: M5V1A1   ║|r1YYYYY1WWWWWWW111111111111YYYYYYYY1WW11YYYYYY1WWWWWW111r|
        18|║ Phone:                                                ║|r1YYYYYY111111111111111111111111111111111111111111111111r|
        19|║ #1: 1(416)555-1212(O)    #2: 1(905)555-0000(H)        ║|r1YYY1YYWWWYWWWYWWWWYWY1111YYY1YYWWWYWWWYWWWWYWY11111111r|
        20|║                                                       ║|r1111111111111111111111111111111111111111111111111111111r|
        21|║ #3: 1(212)555-9876(F)    #4: 1(519)555-4321(C)        ║|r1YYY1YYWWWYWWWYWWWWYWY1111YYY1YYWWWYWWWYWWWWYWY11111111r|
        22|║                                                       ║|r1111111111111111111111111111111111111111111111111111111r|
        23|║ Note: Call after six                                  ║|r1YYYYY1WWWW1WWWWW1WWW1111111111111111111111111111111111r|
        24|╚═══════════════════════════════════════════════════════╝|rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr|)"});
    EXPECT_EQ(g_cursor_shape, CursorShape::hidden);
}

TEST_F(Card, ShowRecordOverwritesThePreviousValueCompletely) {
    // The first name has 27 characters and the second 5, so 22 cells of the old name must turn
    // blank, along with the whole of "Business" and "Acme".
    fill_store({make_record({"Abernathy-Smythe,Jonathan Q", "Business", "Acme"}),
                make_record({"Li,Bo", "", ""})});
    draw_card(12, 12, 24, 68);
    show_record(1);
    show_record(2);
    expect_screen({.left = 20, .legend = {{'W', 15, 1}, {'1', -1, 1}, {'Y', 14, 1}}, .rows = R"(
        13|Li,Bo                           Group:          |WWWWW111111111111111111111111111YYYYYY1111111111|
        15|y:                                              |YY1111111111111111111111111111111111111111111111|)"});
}

// A damaged file may hold a zero byte in a field: the field still takes its whole
// width, blank from that byte on, and nothing of the record before shows through.
TEST_F(Card, AZeroByteInAFieldBlanksTheRestOfIt) {
    AddressRecord damaged = make_record({"Li,Bo", "Golf", ""});
    // Index 2 is the comma of "Li,Bo". The letters after it are still in the record, so the test
    // fails if they are shown after the zero byte, as it does if parts of the longer name remain.
    // The group is cut to "G" in the same way.
    damaged.name[2] = '\0';
    damaged.group[1] = '\0';
    fill_store({make_record({"Abernathy-Smythe,Jonathan Q", "Business", "Acme"}), damaged});
    draw_card(12, 12, 24, 68);
    show_record(1);
    show_record(2);
    expect_screen({.left = 20, .legend = {{'W', 15, 1}, {'1', -1, 1}, {'Y', 14, 1}}, .rows = R"(
        13|Li                              Group: G        |WWWWW111111111111111111111111111YYYYYY1WWWWWWWWW|)"});
}

TEST_F(Card, TagMarksOnTheFrontCardComeAndGo) {
    fill_store({make_record({"Adams"}), make_record({"Baker"})});
    draw_card(12, 12, 24, 68);
    // Toggling starts from untagged records, so one call tags record 2 and leaves record 1 without
    // a mark.
    toggle_tag(2);
    show_record(2);
    // A tagged record is marked twice: the word on row 20, columns 35 to 40, and the code page 437
    // check sign at column 50 of the name row.
    EXPECT_EQ(headless_text(20, 35, 6), "TAGGED");
    EXPECT_EQ(headless_text(13, 50, 1), "\xFB");
    for (int c : {35, 40}) {
        EXPECT_EQ(headless_colour(20, c), 20);
        EXPECT_EQ(headless_bg(20, c), 7);
    }
    // 20, 41: the seventh cell of the window is not written
    expect_screen({.left = 41, .legend = {{'1', -1, 1}, {'r', 20, 7}}, .rows = R"(
        13|         √|111111111r|
        20|          |1111111111|)"});
    // The marks are drawn on grey, so this makes sure that the card's own blue and white are set
    // again afterwards.
    EXPECT_EQ(get_background(), 1);
    EXPECT_EQ(get_text_colour(), 15);

    // Showing an untagged record must also wipe the marks of the one before. Columns 35 to 50 take
    // in both places.
    show_record(1);
    expect_screen({.left = 35, .legend = {{'1', -1, 1}}, .rows = R"(
        13|                |1111111111111111|
        20|                |1111111111111111|)"});
}

TEST_F(Card, ShowRecordOutOfRangeOnlyHidesTheCursor) {
    draw_card(12, 12, 24, 68);
    // A visible shape is set first, so that the change to hidden can be seen. The snapshot does
    // not hold the shape, which is why it is compared separately.
    g_cursor_shape = CursorShape::underline;
    const std::string before = snapshot();
    show_record(0);  // empty store
    show_record(1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(g_cursor_shape, CursorShape::hidden);

    fill_store({make_record({"Adams"}), make_record({"Baker"})});
    const std::string again = snapshot();
    // With two records only 1 and 2 are valid, so 0, 3 and -1 try both sides of the range.
    show_record(0);
    show_record(3);
    show_record(-1);
    EXPECT_EQ(snapshot(), again);
}

TEST_F(Card, TabLinesForNamedUnnamedAndTaggedRecords) {
    fill_store({make_record({"Adams,Ann", "Family"}), make_record({"", "Work", "Acme Corp"}),
                make_record({"  Zed", "", "Bolt Inc"}), make_record({"Young,Al"})});
    // Record 3 has a name and record 2 has none, so these two tags cover both places where a tab
    // line can put its mark.
    toggle_tag(3);
    toggle_tag(2);
    show_next_tabs(1);

    // Row 11 (nearest the front card), h = 17: named record 1, untagged.
    // Row 9, h = 15: unnamed record 2 shows its company, tagged after it at h + 44.
    // Row 7, h = 13: two blanks and a letter are a name here, tag mark at h + 31.
    // Only four records: the fifth tab line (row 3) stays blank.
    // 9, 48, 6: no "Group:" on an unnamed line
    expect_screen({.left = 4, .legend = {{'1', -1, 1}, {'0', -1, 0}, {'Y', 14, 1}, {'w', 7, 1}, {'r', 20, 7}}, .rows = R"(
         3|                                                              |11111111111111111111111111111111111111111111111111111100000000|
         5|  Name: Young,Al                        Group:                |00YYYYY1wwwwwwww111111111111111111111111YYYYYY1111111111000000|
         7|    Name:   Zed                         √ Group:              |0000YYYYY111www1111111111111111111111111r1YYYYYY11111111110000|
         9|      Company: Acme Corp                               √      |000000YYYYYYYY1wwww1wwww1111111111111111111111111111111r111100|
        11|        Name: Adams,Ann                       Group: Family   |00000000YYYYY1wwwwwwwww11111111111111111111111YYYYYY1wwwwww111|)"});
}

TEST_F(Card, TabLinesNearTheEndOfTheStore) {
    fill_store({make_record({"A"}), make_record({"B"}), make_record({"C"}), make_record({"D"}),
                make_record({"E"})});
    struct Case {
        int start;
        int lines;
    };
    // With five records, a start from 1 to 5 gives 5 - start + 1 lines: 4 shows records 4 and 5,
    // and 1 fills all five lines. A start of 0 or past the end shows none, but still has to blank
    // the lines.
    const Case cases[] = {{6, 0}, {4, 2}, {1, 5}, {99, 0}, {0, 0}};
    for (const Case& c : cases) {
        show_next_tabs(1);  // every line full first, so stale lines would show
        show_next_tabs(c.start);
        for (int i = 0; i < 5; ++i) {
            // Each further line sits two rows up and two columns to the left, matching the cards
            // behind: i = 0 is row 11 from column 12, i = 4 is row 3 from column 4. The 54 cells
            // read are the full width of a tab line, so leftovers at its end are found too.
            const int row = 11 - 2 * i;
            const std::string line = headless_text(row, 12 - 2 * i, 54);
            if (i < c.lines)
                EXPECT_EQ(line.substr(0, 5), "Name:") << "start " << c.start << " row " << row;
            else
                EXPECT_EQ(line, std::string(54, ' ')) << "start " << c.start << " row " << row;
        }
    }
}

TEST_F(Card, RecordCountPanelKeepsTheCallersColours) {
    fill_store({make_record({"A"}), make_record({"B"}), make_record({"C"})});
    // These colours differ from those of the panel, which is black and red on grey, so a panel
    // that failed to restore them would be noticed.
    set_text_colour(30);
    set_background(2);
    show_record_count();
    EXPECT_EQ(get_text_colour(), 30);
    EXPECT_EQ(get_background(), 2);
    expect_screen({.left = 62, .legend = {{'k', 0, 7}, {'7', -1, 7}, {'r', 4, 7}}, .rows = R"(
        1|╔════════════════╗|kkkkkkkkkkkkkkkkkk|
        2|║ RECORDS: 3     ║|kkkkkkkkkk7r77777k|
        3|╚════════════════╝|kkkkkkkkkkkkkkkkkk|)"});
}

TEST_F(Card, FileNamePanelStartsByTheNameLength) {
    struct Case {
        const char* name;
        int first_col;
        const char* shown;
    };
    // The third name has 34 characters and is cut to its first 25, which fill columns 19 to 43.
    // The cut affects only what is shown: the buffer still keeps the whole name in upper case.
    const Case cases[] = {
        {"address.fil", 25, "ADDRESS.FIL"},
        {"A.FIL", 26, "A.FIL"},
        {"c:\\data\\clients\\westend-office.FIL", 19, "C:\\DATA\\CLIENTS\\WESTEND-O"},
    };
    for (const Case& c : cases) {
        // The screen is opened again for each case because the panels start at different columns.
        // The first one greys column 25, which the second case expects to be untouched.
        platform_open();
        set_text_colour(14);
        set_background(1);
        // The name is changed in place, so it needs a writable copy; a string literal must not be
        // passed. The buffer must hold the longest case with its closing zero.
        char name[64];
        std::snprintf(name, sizeof name, "%s", c.name);
        show_file_name(name);
        std::string upper(c.name);
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, which a plain char can hold.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(std::string(name), upper) << "upper-cased in place";
        const int len = static_cast<int>(std::strlen(c.shown));
        EXPECT_EQ(headless_text(1, c.first_col, len), c.shown);
        EXPECT_EQ(headless_colour(1, c.first_col), 0);
        EXPECT_EQ(headless_bg(1, c.first_col), 7);
        EXPECT_EQ(headless_bg(1, c.first_col - 1), 0) << c.name;  // left of the panel untouched
        // The panel ends at column 50, so what follows the name is blank up to there. For "A.FIL"
        // from column 26 that is 51 - 26 - 5 = 20 cells, columns 31 to 50.
        EXPECT_EQ(headless_text(1, c.first_col + len, 51 - c.first_col - len),
                  std::string(51 - c.first_col - len, ' '));
        EXPECT_EQ(headless_bg(1, 50), 7);
        EXPECT_EQ(headless_bg(1, 51), 0);
        EXPECT_EQ(get_text_colour(), 14);
        EXPECT_EQ(get_background(), 1);
    }
}

}  // namespace
