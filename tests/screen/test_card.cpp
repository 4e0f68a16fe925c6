// The record card display, cell by cell on the headless screen: labels, values, tag
// marks, tab lines and the two panels of row 1.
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

namespace {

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
    reset_store();
    ASSERT_TRUE(alloc_first_block());
    for (const AddressRecord& r : records) append_record(r);
}

std::string snapshot() {
    std::string s(reinterpret_cast<const char*>(g_cells), sizeof g_cells);
    return s + static_cast<char>(g_cursor_row) + static_cast<char>(g_cursor_col);
}

class Card : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        screen_reset();
        reset_store();
    }
};

struct TextAt {
    int row, col;
    const char* text;
};

TEST_F(Card, FrontCardLabelsPunctuationAndFrame) {
    draw_card(12, 12, 24, 68);
    const TextAt labels[] = {
        {13, 14, "Name:"},    {13, 52, "Group:"},     {14, 14, "Title:"},   {15, 14, "Company:"},
        {16, 14, "Address:"}, {16, 52, "Suite/Apt:"}, {17, 14, "City:"},    {17, 39, "Prov/St:"},
        {17, 52, "PCode:"},   {18, 14, "Phone:"},     {19, 14, "#1: 1("},   {19, 39, "#2: 1("},
        {21, 14, "#3: 1("},   {21, 39, "#4: 1("},     {23, 14, "Note:"},
        {19, 23, ")"}, {19, 27, "-"}, {19, 32, "("}, {19, 34, ")"},
        {19, 48, ")"}, {19, 52, "-"}, {19, 57, "("}, {19, 59, ")"},
        {21, 23, ")"}, {21, 27, "-"}, {21, 32, "("}, {21, 34, ")"},
        {21, 48, ")"}, {21, 52, "-"}, {21, 57, "("}, {21, 59, ")"},
    };
    for (const TextAt& l : labels) {
        int len = static_cast<int>(std::strlen(l.text));
        EXPECT_EQ(headless_text(l.row, l.col, len), l.text) << l.row << "," << l.col;
        for (int c = l.col; c < l.col + len; ++c) {
            EXPECT_EQ(headless_colour(l.row, c), 14) << l.text;
            EXPECT_EQ(headless_bg(l.row, c), 1) << l.text;
        }
    }
    EXPECT_EQ(headless_text(12, 12, 1), "\xC9");
    EXPECT_EQ(headless_text(24, 68, 1), "\xBC");
    EXPECT_EQ(headless_colour(12, 12), 4);
    EXPECT_EQ(headless_colour(24, 68), 4);
    EXPECT_EQ(headless_bg(20, 40), 1);
    EXPECT_EQ(headless_text(20, 13, 55), std::string(55, ' '));
    EXPECT_EQ(get_text_colour(), 14);
}

TEST_F(Card, StackedCardsShowOnlyTheirTopAndLeftStrips) {
    for (int k = 0; k <= 5; ++k) draw_card(2 + 2 * k, 2 + 2 * k, 14 + 2 * k, 58 + 2 * k);
    EXPECT_EQ(headless_text(2, 2, 1), "\xC9");
    EXPECT_EQ(headless_text(2, 58, 1), "\xBB");
    EXPECT_EQ(headless_text(3, 4, 5), "Name:");  // card 0's label stays on its tab line
    EXPECT_EQ(headless_text(11, 12, 5), "Name:");
    EXPECT_EQ(headless_text(13, 14, 5), "Name:");
    EXPECT_EQ(headless_colour(12, 12), 4);
}

TEST_F(Card, ShowRecordWritesEveryValueInItsWindow) {
    AddressRecord r = make_record({"Smith,John", "Family", "Acme Ltd"});
    set_field(r.title, "Manager");
    set_field(r.address, "12 Main St");
    set_field(r.suite, "4B");
    set_field(r.city, "Toronto");
    set_field(r.prov_st, "ON");
    set_field(r.pcode, "M5V1A1");
    const char* phones[4] = {"4165551212O", "9055550000H", "2125559876F", "5195554321C"};
    for (int i = 0; i < 4; ++i) std::memcpy(&r.phone[i], phones[i], 11);
    set_field(r.note, "Call after six");
    fill_store({r});
    draw_card(12, 12, 24, 68);
    show_record(1);

    const TextAt values[] = {
        {13, 20, "Smith,John                    "}, {13, 59, "Family   "},
        {14, 21, "Manager"}, {15, 23, "Acme Ltd"}, {16, 23, "12 Main St"}, {16, 63, "4B   "},
        {17, 20, "Toronto"}, {17, 48, "ON "}, {17, 59, "M5V1A1 "}, {23, 20, "Call after six"},
    };
    for (const TextAt& v : values) {
        int len = static_cast<int>(std::strlen(v.text));
        EXPECT_EQ(headless_text(v.row, v.col, len), v.text);
        EXPECT_EQ(headless_colour(v.row, v.col), 15) << v.text;
        EXPECT_EQ(headless_bg(v.row, v.col), 1) << v.text;
    }
    EXPECT_EQ(headless_text(19, 14, 21), "#1: 1(416)555-1212(O)");
    EXPECT_EQ(headless_text(19, 39, 21), "#2: 1(905)555-0000(H)");
    EXPECT_EQ(headless_text(21, 14, 21), "#3: 1(212)555-9876(F)");
    EXPECT_EQ(headless_text(21, 39, 21), "#4: 1(519)555-4321(C)");
    EXPECT_EQ(headless_colour(19, 28), 15);
    EXPECT_EQ(headless_colour(19, 32), 14);  // the punctuation stays a label
    EXPECT_EQ(g_cursor_shape, CursorShape::hidden);
    // Untagged: both tag places blank on blue.
    EXPECT_EQ(headless_text(20, 35, 7), "       ");
    EXPECT_EQ(headless_bg(20, 35), 1);
    EXPECT_EQ(headless_text(13, 50, 1), " ");
    EXPECT_EQ(headless_bg(13, 50), 1);
    // The value windows end on the frame and the frame stays.
    EXPECT_EQ(headless_text(13, 68, 1), "\xBA");
    EXPECT_EQ(headless_text(16, 68, 1), "\xBA");
}

TEST_F(Card, ShowRecordOverwritesThePreviousValueCompletely) {
    fill_store({make_record({"Abernathy-Smythe,Jonathan Q", "Business", "Acme"}),
                make_record({"Li,Bo", "", ""})});
    draw_card(12, 12, 24, 68);
    show_record(1);
    show_record(2);
    EXPECT_EQ(headless_text(13, 20, 30), "Li,Bo" + std::string(25, ' '));
    EXPECT_EQ(headless_text(13, 59, 9), std::string(9, ' '));
    EXPECT_EQ(headless_text(15, 23, 40), std::string(40, ' '));
}

TEST_F(Card, TagMarksOnTheFrontCardComeAndGo) {
    fill_store({make_record({"Adams"}), make_record({"Baker"})});
    draw_card(12, 12, 24, 68);
    toggle_tag(2);
    show_record(2);
    EXPECT_EQ(headless_text(20, 35, 6), "TAGGED");
    EXPECT_EQ(headless_text(13, 50, 1), "\xFB");
    for (int c : {35, 40}) {
        EXPECT_EQ(headless_colour(20, c), 20);
        EXPECT_EQ(headless_bg(20, c), 7);
    }
    EXPECT_EQ(headless_colour(13, 50), 20);
    EXPECT_EQ(headless_bg(13, 50), 7);
    EXPECT_EQ(headless_bg(20, 41), 1);  // the seventh cell of the window is not written
    EXPECT_EQ(get_background(), 1);
    EXPECT_EQ(get_text_colour(), 15);

    show_record(1);
    EXPECT_EQ(headless_text(20, 35, 7), "       ");
    EXPECT_EQ(headless_bg(20, 35), 1);
    EXPECT_EQ(headless_bg(20, 40), 1);
    EXPECT_EQ(headless_text(13, 50, 1), " ");
    EXPECT_EQ(headless_bg(13, 50), 1);
}

TEST_F(Card, ShowRecordOutOfRangeOnlyHidesTheCursor) {
    draw_card(12, 12, 24, 68);
    g_cursor_shape = CursorShape::underline;
    const std::string before = snapshot();
    show_record(0);  // empty store
    show_record(1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(g_cursor_shape, CursorShape::hidden);

    fill_store({make_record({"Adams"}), make_record({"Baker"})});
    const std::string again = snapshot();
    show_record(0);
    show_record(3);
    show_record(-1);
    EXPECT_EQ(snapshot(), again);
}

TEST_F(Card, TabLinesForNamedUnnamedAndTaggedRecords) {
    fill_store({make_record({"Adams,Ann", "Family"}), make_record({"", "Work", "Acme Corp"}),
                make_record({"  Zed", "", "Bolt Inc"}), make_record({"Young,Al"})});
    toggle_tag(3);
    toggle_tag(2);
    show_next_tabs(1);

    // Row 11 (nearest the front card), h = 17: named record 1, untagged.
    EXPECT_EQ(headless_text(11, 12, 5), "Name:");
    EXPECT_EQ(headless_text(11, 17, 31), " Adams,Ann" + std::string(21, ' '));
    EXPECT_EQ(headless_text(11, 50, 6), "Group:");
    EXPECT_EQ(headless_text(11, 56, 10), " Family   ");
    EXPECT_EQ(headless_colour(11, 12), 14);
    EXPECT_EQ(headless_colour(11, 50), 14);
    EXPECT_EQ(headless_colour(11, 18), 7);
    EXPECT_EQ(headless_colour(11, 57), 7);
    EXPECT_EQ(headless_bg(11, 18), 1);
    EXPECT_EQ(headless_text(11, 48, 1), " ");
    EXPECT_EQ(headless_bg(11, 48), 1);

    // Row 9, h = 15: unnamed record 2 shows its company, tagged after it at h + 44.
    EXPECT_EQ(headless_text(9, 10, 8), "Company:");
    EXPECT_EQ(headless_text(9, 18, 10), " Acme Corp");
    EXPECT_EQ(headless_colour(9, 10), 14);
    EXPECT_EQ(headless_colour(9, 19), 7);
    EXPECT_EQ(headless_text(9, 59, 1), "\xFB");
    EXPECT_EQ(headless_colour(9, 59), 20);
    EXPECT_EQ(headless_bg(9, 59), 7);
    EXPECT_EQ(headless_text(9, 48, 6), "      ");  // no "Group:" on an unnamed line

    // Row 7, h = 13: two blanks and a letter are a name here, tag mark at h + 31.
    EXPECT_EQ(headless_text(7, 8, 5), "Name:");
    EXPECT_EQ(headless_text(7, 13, 6), "   Zed");
    EXPECT_EQ(headless_text(7, 44, 1), "\xFB");
    EXPECT_EQ(headless_colour(7, 44), 20);

    EXPECT_EQ(headless_text(5, 6, 5), "Name:");
    EXPECT_EQ(headless_text(5, 11, 9), " Young,Al");
    // Only four records: the fifth tab line (row 3) stays blank.
    EXPECT_EQ(headless_text(3, 4, 54), std::string(54, ' '));
    EXPECT_EQ(headless_bg(3, 4), 1);
}

TEST_F(Card, TabLinesNearTheEndOfTheStore) {
    fill_store({make_record({"A"}), make_record({"B"}), make_record({"C"}), make_record({"D"}),
                make_record({"E"})});
    struct Case {
        int start;
        int lines;
    };
    const Case cases[] = {{6, 0}, {4, 2}, {1, 5}, {99, 0}, {0, 0}};
    for (const Case& c : cases) {
        show_next_tabs(1);  // every line full first, so stale lines would show
        show_next_tabs(c.start);
        for (int i = 0; i < 5; ++i) {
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
    set_text_colour(30);
    set_background(2);
    show_record_count();
    EXPECT_EQ(get_text_colour(), 30);
    EXPECT_EQ(get_background(), 2);
    EXPECT_EQ(headless_text(1, 62, 18), "\xC9" + std::string(16, '\xCD') + "\xBB");
    EXPECT_EQ(headless_text(2, 62, 18), "\xBA RECORDS: 3     \xBA");
    EXPECT_EQ(headless_colour(2, 63), 0);
    EXPECT_EQ(headless_colour(2, 71), 0);
    EXPECT_EQ(headless_colour(2, 73), 4);
    EXPECT_EQ(headless_colour(1, 62), 0);
    EXPECT_EQ(headless_bg(2, 74), 7);
    EXPECT_EQ(headless_bg(3, 79), 7);
}

TEST_F(Card, FileNamePanelStartsByTheNameLength) {
    struct Case {
        const char* name;
        int first_col;
        const char* shown;
    };
    const Case cases[] = {
        {"address.fil", 25, "ADDRESS.FIL"},
        {"A.FIL", 26, "A.FIL"},
        {"c:\\data\\clients\\westend-office.FIL", 19, "C:\\DATA\\CLIENTS\\WESTEND-O"},
    };
    for (const Case& c : cases) {
        platform_open();
        set_text_colour(14);
        set_background(1);
        char name[64];
        std::snprintf(name, sizeof name, "%s", c.name);
        show_file_name(name);
        std::string upper(c.name);
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(std::string(name), upper) << "upper-cased in place";
        const int len = static_cast<int>(std::strlen(c.shown));
        EXPECT_EQ(headless_text(1, c.first_col, len), c.shown);
        EXPECT_EQ(headless_colour(1, c.first_col), 0);
        EXPECT_EQ(headless_bg(1, c.first_col), 7);
        EXPECT_EQ(headless_bg(1, c.first_col - 1), 0) << c.name;  // left of the panel untouched
        EXPECT_EQ(headless_text(1, c.first_col + len, 51 - c.first_col - len),
                  std::string(51 - c.first_col - len, ' '));
        EXPECT_EQ(headless_bg(1, 50), 7);
        EXPECT_EQ(headless_bg(1, 51), 0);
        EXPECT_EQ(get_text_colour(), 14);
        EXPECT_EQ(get_background(), 1);
    }
}

}  // namespace
