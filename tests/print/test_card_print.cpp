// Card printing: whole streams of card jobs against the bytes written out from the
// rules of the card (frame, labels, field widths, heading, page breaks).
#include <cstdio>
#include <string>

#include "platform/devices/printer_port.h"
#include "print/card_print.h"
#include "print/label_print.h"
#include "print/print_menu.h"
#include "print_fixture.h"

namespace {

// 0xBA is the double vertical line of the PC character set. It stands at both edges of a card
// line, inside the 71 columns.
const std::string kV = "\xBA";

// Corner, 69 double dashes and corner make 71 columns, the width that card() checks for the lines
// between the rules.
std::string frame_rule(char left, char right) { return std::string(1, left) + std::string(69, '\xCD') + right + "\r\n"; }

// Gives 15 characters, such as "416)555-1234(O)". The parenthesis before the area code belongs to
// the label in card(), which ends in "1(".
std::string phone_text(const PhoneEntry& p) {
    return field_bytes(p.area, 3) + ")" + field_bytes(p.exchange, 3) + "-" + field_bytes(p.number, 4) + "(" + p.kind + ")";
}

// The ten lines of a card, from the table of its lines.
std::string card(const AddressRecord& r) {
    // The blanks at the end of each line fill it to 71 columns. For the first: 1 + 8 for the label
    // + 30 + 12 + 9 + 10 + 1. A changed field width needs its blanks changed by as much.
    std::string lines[] = {
        kV + "  Name: " + field_bytes(r.name, 30) + "     Group: " + field_bytes(r.group, 9) + blanks(10) + kV,
        kV + "  Title: " + field_bytes(r.title, 39) + blanks(21) + kV,
        kV + "  Company: " + field_bytes(r.company, 40) + blanks(18) + kV,
        kV + "  Address: " + field_bytes(r.address, 27) + "     Suite: " + field_bytes(r.suite, 5) + blanks(14) + kV,
        kV + "  City: " + field_bytes(r.city, 17) + "    Prov/St: " + field_bytes(r.prov_st, 3) + "     Pcode: " +
            field_bytes(r.pcode, 7) + blanks(9) + kV,
        kV + "  Phone #1: 1(" + phone_text(r.phone[0]) + "     Phone #2: 1(" + phone_text(r.phone[1]) + blanks(8) + kV,
        kV + "  Phone #3: 1(" + phone_text(r.phone[2]) + "     Phone #4: 1(" + phone_text(r.phone[3]) + blanks(8) + kV,
        kV + "  Note: " + field_bytes(r.note, 40) + blanks(21) + kV,
    };
    std::string out = frame_rule('\xC9', '\xBB');
    for (const std::string& l : lines) {
        // This tests the expected text itself, so a miscounted width here shows up by its line and
        // not as a difference somewhere in a long stream.
        EXPECT_EQ(l.size(), 71u) << l;
        out += l + "\r\n";
    }
    return out + frame_rule('\xC8', '\xBC');
}

// The count takes four columns and the file name takes just its own length, so a longer name moves
// the rest of the line to the right. The date is that of the clock frozen by PrintStage, its month
// padded to two columns. A new page puts a form feed in front of the line feed.
std::string heading(bool new_page, const std::string& file, int count) {
    char number[16];
    std::snprintf(number, sizeof number, "%4d", count);
    return std::string(new_page ? "\x0C\n" : "\n") + "  " + file + blanks(8) + number + " Records" + blanks(15) +
           " 6/15/1990" + blanks(25) + "Notes:\r\n";
}

// The literals are split after \x1b because a hex escape takes in every hex digit that follows:
// "\x1bC" would be read as one number.
const std::string kCardJobStart = "\x1bM\x1b" "C\x42\x1b" "2\x12";
// Here the B is the same byte as the \x42 above. print_card sends this itself when its fourth
// argument is 1, so a whole job holds the sequence twice.
const std::string kCardInit = "\x1bM\x1b" "CB\r\n";
const std::string kCardJobEnd = "\x0C\x1bP";

AddressRecord full_record() {
    AddressRecord r = make_print_record({"Smith,John A", "Acme Widgets Ltd", "12 Main St", "301", "Toronto", "ON",
                                         "M5V1A1"});
    put_field(r.group, 9, "WORK");
    put_field(r.title, 39, "Sales Manager");
    put_field(r.note, 40, "met at the fair");
    // Area, exchange, number and kind of each phone: two full ones, an empty one, and one without
    // area and kind.
    const char* numbers[4][4] = {{"416", "555", "1234", "O"}, {"905", "555", "0000", "F"}, {"", "", "", ""},
                                 {"", "555", "9876", ""}};
    for (int i = 0; i < 4; ++i) {
        put_field(r.phone[i].area, 3, numbers[i][0]);
        put_field(r.phone[i].exchange, 3, numbers[i][1]);
        put_field(r.phone[i].number, 4, numbers[i][2]);
        // An empty kind is stored as a blank. The terminating zero of "" would otherwise end up as
        // a byte in the expected line.
        r.phone[i].kind = numbers[i][3][0] ? numbers[i][3][0] : ' ';
    }
    return r;
}

class CardPrint : public PrintTest {};

TEST_F(CardPrint, OneCardWithEveryField) {
    AddressRecord r = full_record();
    store({make_print_record({"Adams,Ann", "", "", "", "", "", ""}), r});
    // Two records are stored, yet the heading must say 1, since the displayed set holds a single
    // card.
    ASSERT_EQ(print_card("ADDRESS.FIL", 2, 0, 1, kSetDisplayed), 0);
    EXPECT_EQ(printer.bytes, kCardInit + heading(false, "ADDRESS.FIL", 1) + card(r));
    // It reads as the phone number is written.
    EXPECT_NE(printer.bytes.find("Phone #1: 1(416)555-1234(O)"), std::string::npos);
    EXPECT_NE(printer.bytes.find("Phone #3: 1(   )   -    ( )"), std::string::npos);
}

TEST_F(CardPrint, CardWithoutHeadingAndWithNewPage) {
    AddressRecord r = make_print_record({"Lee,Jo", "", "", "", "", "", ""});
    store({r});
    // With both flags 0 the card goes out bare. The third argument asks for a heading on a new
    // page, the fourth for the set-up and a heading without form feed.
    ASSERT_EQ(print_card("A.FIL", 1, 0, 0, kSetAll), 0);
    EXPECT_EQ(printer.bytes, card(r));
    printer.bytes.clear();
    ASSERT_EQ(print_card("A.FIL", 1, 1, 0, kSetAll), 0);
    EXPECT_EQ(printer.bytes, heading(true, "A.FIL", 1) + card(r));
}

// Record numbers start at 1: with one record stored, 0 and 2 lie just outside on either side.
TEST_F(CardPrint, OutOfRangeOrEmptyStorePrintsNothing) {
    EXPECT_EQ(print_card("A.FIL", 1, 0, 1, kSetAll), 1);
    store({make_print_record({"Lee,Jo", "", "", "", "", "", ""})});
    EXPECT_EQ(print_card("A.FIL", 2, 0, 1, kSetAll), 1);
    EXPECT_EQ(print_card("A.FIL", 0, 0, 1, kSetAll), 1);
    EXPECT_EQ(printer.bytes, "");
}

TEST_F(CardPrint, AllRecordsHaveAHeadingEverySixCards) {
    std::vector<AddressRecord> records;
    for (int i = 0; i < 13; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Name%02d,First", i + 1);
        records.push_back(make_print_record({name, "", "", "", "", "", ""}));
    }
    store(records);
    PrintChoices all{kSetAll, kKindCard, kLabelLarge, kFolderCompany, kFolderCompanyFirst, 0};
    ASSERT_EQ(print_records("ADDRESS.FIL", 1, all), 0);
    std::string expected = kCardJobStart + kCardInit;
    for (int i = 0; i < 13; ++i) {
        // Cards 1, 7 and 13 get a heading, and only the first of these goes without a form feed.
        // Each one gives the count of the whole set, 13.
        if (i % 6 == 0) expected += heading(i > 0, "ADDRESS.FIL", 13);
        expected += card(records[static_cast<size_t>(i)]);
    }
    expected += kCardJobEnd;
    EXPECT_EQ(printer.bytes, expected);
}

TEST_F(CardPrint, TaggedCardsInTagOrderWithTheTagCount) {
    std::vector<AddressRecord> records;
    for (const char* name : {"Adams,A", "Brown,B", "Clark,C", "Davis,D"}) records.push_back(make_print_record({name, "", "", "", "", "", ""}));
    store(records);
    // Record 3 is tagged before record 1, so it must print first. The displayed record, 4, is
    // untagged and must not appear.
    toggle_tag(3);
    toggle_tag(1);
    PrintChoices tagged{kSetTagged, kKindCard, kLabelLarge, kFolderCompany, kFolderCompanyFirst, 0};
    ASSERT_EQ(print_records("X.FIL", 4, tagged), 0);
    EXPECT_EQ(printer.bytes,
              kCardJobStart + kCardInit + heading(false, "X.FIL", 2) + card(records[2]) + card(records[0]) + kCardJobEnd);
}

TEST_F(CardPrint, CancelStopsTheCardInMidLine) {
    store({full_record()});
    // The heading goes out in three calls, then the top rule, then the name piece.
    printer.statuses = {kLptReady, kLptReady, kLptReady, kLptReady, kLptReady, kLptNotBusy | kLptIoError};
    // The set-up, the three heading calls and the top rule use up the five ready answers. The name
    // piece meets the fault, and this Esc answers the failure prompt.
    headless_set_keys("\x1b");
    EXPECT_EQ(print_card("A.FIL", 1, 0, 1, kSetAll), 1);
    EXPECT_EQ(printer.bytes, kCardInit + heading(false, "A.FIL", 1) + frame_rule('\xC9', '\xBB'));
    EXPECT_EQ(printer.status_queries, 6u);
}

}  // namespace
