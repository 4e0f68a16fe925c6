// Labels and envelopes: the names turned round, the trimmed fields, and whole
// streams of each form against the bytes written out from the rules of the block.
#include <string>

#include "print/card_print.h"
#include "print/label_print.h"
#include "print/print_menu.h"
#include "print_fixture.h"

namespace {

// The names are fields of fixed width without a terminating zero, so the result is built with its
// length. Comparing the full width also shows whether natural_name fills the field to its end.
std::string natural_of(const std::string& stored) {
    char name[kNameWidth], out[kNameWidth];
    put_field(name, kNameWidth, stored.c_str());
    natural_name(name, out);
    return std::string(out, kNameWidth);
}

std::string folder_of(const std::string& stored) {
    char name[kNameWidth], out[kNameWidth];
    put_field(name, kNameWidth, stored.c_str());
    folder_name(name, out);
    return std::string(out, kNameWidth);
}

// The text after the comma moves to the front, then one blank, then the text before the comma.
// With "Smith," nothing moves to the front, and the one blank is left leading. Twenty-nine letters
// and a comma still fit: the blank takes the place of the comma, and the result fills all 30
// columns.
TEST(LabelNames, NaturalName) {
    struct Case {
        const char* stored;
        const char* natural;
    } cases[] = {
        {"Smith,John A", "John A Smith"},
        {"O'Neil,Mary Ann", "Mary Ann O'Neil"},
        {"Smith,John  Jr", "John Smith"},      // two blanks end the given names
        {"John Smith", "John Smith"},           // no comma: as stored
        {",John", ",John"},                     // a comma in front does not count
        {"Smith,", " Smith"},
        {"", ""},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABC,", " ABCDEFGHIJKLMNOPQRSTUVWXYZABC"},
        // The last blank of the field belongs to the given names: no two blanks end them.
        {"Li,ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ  Li"},
    };
    for (const Case& c : cases) EXPECT_EQ(natural_of(c.stored), pad(c.natural, kNameWidth)) << c.stored;
}

// The last word comes first, then a comma and a blank, then the rest with the blank that stood
// before the last word: "John Smith" gives "Smith, John " with that blank at its end. The longest
// case would need 15 + 2 + 15 = 32 columns, so the N and the blank after it are lost.
TEST(LabelNames, FolderName) {
    struct Case {
        const char* stored;
        const char* folder;
    } cases[] = {
        {"John Smith", "Smith, John "},
        {"Mary Ann Smith", "Smith, Mary Ann "},
        {"Cher", "Cher, "},
        {"  Acme Two", "Two,   Acme "},
        {"", ", "},  // no name: an empty last word, still turned round
        {"ABCDEFGHIJKLMN OPQRSTUVWXYZ123", "OPQRSTUVWXYZ123, ABCDEFGHIJKLM"},  // cut to 30
    };
    for (const Case& c : cases) EXPECT_EQ(folder_of(c.stored), pad(c.folder, kNameWidth)) << c.stored;
}

// An address ends at three blanks in a row, a city at two. So "12  Main  St" counts 12 as an
// address and 2 as a city. Text that reaches the end of the field without such a gap counts the
// full width, 27 or 17.
TEST(LabelNames, TrimmedFields) {
    struct Case {
        const char* text;
        int address_length, city_length;
    } cases[] = {
        {"12 Main St", 10, 10},
        {"12  Main  St", 12, 2},
        {"12 Main St   Back", 10, 10},
        {"", 0, 0},
        {"1234567890123456789012345 7", 27, 17},
    };
    for (const Case& c : cases) {
        // Neither field has a terminating zero, so the lengths must come from the blanks and the
        // fixed widths alone.
        char address[27], city[17];
        put_field(address, 27, c.text);
        put_field(city, 17, c.text);
        EXPECT_EQ(trimmed_address_length(address), c.address_length) << c.text;
        EXPECT_EQ(trimmed_city_length(city), c.city_length) << c.text;
    }
}

class LabelPrint : public PrintTest {};

const RecordRow kCompanyAndName = {"Smith,John", "Acme Widgets Ltd", "12 Main St", "301", "Toronto", "ON", "M5V1A1"};
// The address has a gap of two blanks, which is kept, and one of three, which cuts off "Back". The
// city is cut at its gap of two, leaving "North".
const RecordRow kNameOnly = {"Smith,John A", "", "7 Elm  Road   Back", "", "North  Bay", "", "P1B8K3"};
const RecordRow kPlainName = {"Cher", "", "1 Hill", "", "Ottawa", "ON", "K1A0B1"};
const RecordRow kNothing = {"", "", "", "", "", "", ""};
// The name has no comma, so address blocks print it as stored, while a folder label with the name
// first turns it to "Smith, John".
const RecordRow kTurnedName = {"John Smith", "Acme", "", "", "", "", ""};
const RecordRow kNoName = {"", "Acme", "", "", "", "", ""};

// A company heads the block and moves the name to an ATTENTION line below the postal code; without
// a company the name is the first line. Address and city are trimmed, while company, name,
// province and postal code keep their full width.
TEST_F(LabelPrint, AddressBlocks) {
    // Labels start after 2 blanks and envelopes after 46. A name that was turned round at its
    // comma starts one column further left, after 1 or 45. The ATTENTION line stays at 2 on both
    // forms.
    const std::string i2 = blanks(2), i46 = blanks(46), ff = "\x0C";
    struct Case {
        const char* what;
        RecordRow row;
        int kind;
        std::string bytes;
    } cases[] = {
        {"company and name", kCompanyAndName, kKindLabel,
         i2 + pad("Acme Widgets Ltd", 40) + "\r\n" + i2 + "12 Main St" + "   Ste: " + "301  " + "\r\n" + i2 + "Toronto" +
             ", " + "ON " + "\r\n" + i2 + "M5V1A1 " + "\r\n" + "\n" + "  ATTENTION: " + pad("John Smith", 30) + "\r\n" + ff},
        {"turned-round name one column left", kNameOnly, kKindLabel,
         blanks(1) + pad("John A Smith", 30) + "\r\n" + i2 + "7 Elm  Road" + "\r\n" + i2 + "North" + ", " + "   " +
             "\r\n" + i2 + "P1B8K3 " + "\r\n" + ff},
        {"name without comma", kPlainName, kKindLabel,
         i2 + pad("Cher", 30) + "\r\n" + i2 + "1 Hill" + "\r\n" + i2 + "Ottawa" + ", " + "ON " + "\r\n" + i2 + "K1A0B1 " +
             "\r\n" + ff},
        {"nothing at all", kNothing, kKindLabel,
         i2 + blanks(30) + "\r\n" + i2 + "\r\n" + i2 + ", " + "   " + "\r\n" + i2 + blanks(7) + "\r\n" + ff},
        {"envelope", kCompanyAndName, kKindEnvelope,
         i46 + pad("Acme Widgets Ltd", 40) + "\r\n" + i46 + "12 Main St" + "   Ste: " + "301  " + "\r\n" + i46 +
             "Toronto" + ", " + "ON " + "\r\n" + i46 + "M5V1A1 " + "\r\n" + "\n\n\n\n" + "  ATTENTION: " +
             pad("John Smith", 30) + "\r\n" + ff},
        {"envelope, name only", kNameOnly, kKindEnvelope,
         blanks(45) + pad("John A Smith", 30) + "\r\n" + i46 + "7 Elm  Road" + "\r\n" + i46 + "North" + ", " + "   " +
             "\r\n" + i46 + "P1B8K3 " + "\r\n" + ff},
        {"attention with a name as stored", kTurnedName, kKindLabel,
         i2 + pad("Acme", 40) + "\r\n" + i2 + "\r\n" + i2 + ", " + "   " + "\r\n" + i2 + blanks(7) + "\r\n" + "\n" +
             "  ATTENTION: " + pad("John Smith", 30) + "\r\n" + ff},
    };
    for (const Case& c : cases) {
        // Large and small labels must send the same block: the difference between them is in the
        // job start, which print_label does not send.
        for (int size : {kLabelLarge, kLabelSmall}) {
            if (c.kind == kKindEnvelope && size == kLabelSmall) continue;
            // With the store emptied, the record of each case is number 1.
            reset_store();
            printer.bytes.clear();
            store({make_print_record(c.row)});
            EXPECT_EQ(print_label(1, c.kind, size, kFolderCompany, kFolderCompanyFirst), 0) << c.what;
            EXPECT_EQ(printer.bytes, c.bytes) << c.what;
        }
    }
}

// A folder label with one entry sends "\n\r\n" in place of the second line. With both entries, the
// second starts after 7 blanks, whichever of the two it is. A name that already has its comma,
// "Smith,John", is left as stored even when it comes first.
TEST_F(LabelPrint, FolderLabels) {
    const std::string i2 = blanks(2), i7 = blanks(7), ff = "\x0C";
    const std::string acme = pad("Acme Widgets Ltd", 40);
    struct Case {
        RecordRow row;
        int content, order;
        std::string bytes;
    } cases[] = {
        {kCompanyAndName, kFolderCompany, kFolderCompanyFirst, i2 + acme + "\r\n" + "\n\r\n" + ff},
        {kCompanyAndName, kFolderName, kFolderCompanyFirst, i2 + pad("Smith,John", 30) + "\r\n" + "\n\r\n" + ff},
        {kTurnedName, kFolderName, kFolderNameFirst, i2 + pad("Smith, John", 30) + "\r\n" + "\n\r\n" + ff},
        {kPlainName, kFolderName, kFolderNameFirst, i2 + pad("Cher, ", 30) + "\r\n" + "\n\r\n" + ff},
        {kCompanyAndName, kFolderBoth, kFolderCompanyFirst, i2 + acme + "\r\n" + i7 + pad("Smith,John", 30) + "\r\n" + ff},
        {kCompanyAndName, kFolderBoth, kFolderNameFirst, i2 + pad("Smith,John", 30) + "\r\n" + i7 + acme + "\r\n" + ff},
        // Company first prints the name as stored, turned only when it comes first.
        {kTurnedName, kFolderBoth, kFolderCompanyFirst, i2 + pad("Acme", 40) + "\r\n" + i7 + pad("John Smith", 30) + "\r\n" + ff},
        {kTurnedName, kFolderBoth, kFolderNameFirst, i2 + pad("Smith, John", 30) + "\r\n" + i7 + pad("Acme", 40) + "\r\n" + ff},
        // A record with a company and no name: the folder name of a blank name.
        {kNoName, kFolderName, kFolderNameFirst, i2 + pad(", ", 30) + "\r\n" + "\n\r\n" + ff},
        {kNoName, kFolderBoth, kFolderNameFirst, i2 + pad(", ", 30) + "\r\n" + i7 + pad("Acme", 40) + "\r\n" + ff},
        {kNoName, kFolderBoth, kFolderCompanyFirst, i2 + pad("Acme", 40) + "\r\n" + i7 + blanks(30) + "\r\n" + ff},
    };
    for (const Case& c : cases) {
        reset_store();
        // The printer in memory adds up what it gets, so the bytes of the case before must go.
        printer.bytes.clear();
        store({make_print_record(c.row)});
        EXPECT_EQ(print_label(1, kKindLabel, kLabelFolder, c.content, c.order), 0) << c.row.name << " " << c.content;
        EXPECT_EQ(printer.bytes, c.bytes) << c.row.name << " content " << c.content << " order " << c.order;
    }
}

// Record 1 is out of range while the store is empty, and record 2 once it holds one. Both forms
// must refuse before sending anything.
TEST_F(LabelPrint, OutOfRangeOrEmptyStorePrintsNothing) {
    EXPECT_EQ(print_label(1, kKindLabel, kLabelLarge, 1, 1), 1);
    store({make_print_record(kPlainName)});
    EXPECT_EQ(print_label(2, kKindEnvelope, kLabelLarge, 1, 1), 1);
    EXPECT_EQ(printer.bytes, "");
}

TEST_F(LabelPrint, ThreeTaggedLabelsInTagOrder) {
    store({make_print_record(kCompanyAndName), make_print_record(kNameOnly), make_print_record(kPlainName),
           make_print_record(kNothing)});
    for (int n : {3, 1, 4}) toggle_tag(n);
    // The expected labels come from print_label itself, in the order of tagging. Their contents
    // are checked in AddressBlocks; what counts here is the order and the sequences around them.
    std::string labels;
    for (int n : {3, 1, 4}) {
        printer.bytes.clear();
        ASSERT_EQ(print_label(n, kKindLabel, kLabelSmall, 1, 1), 0);
        labels += printer.bytes;
    }
    // Dropped so that the comparison sees the job alone, without the labels printed to build its
    // expected text.
    printer.bytes.clear();
    PrintChoices c{kSetTagged, kKindLabel, kLabelSmall, kFolderCompany, kFolderCompanyFirst, 0};
    // The displayed record is 2, the one without a tag, so its label turning up would show that
    // the set was ignored.
    ASSERT_EQ(print_records("A.FIL", 2, c), 0);
    EXPECT_EQ(printer.bytes, std::string("\x1bP\x1b" "C\x06\x1b" "0\x0F\n") + labels + "\x1bP\x1b" "C\x42\x1b" "2\x12");
}

TEST_F(LabelPrint, SeveralEnvelopesCarryTheLineFeedsOnlyOnce) {
    store({make_print_record(kCompanyAndName), make_print_record(kPlainName)});
    std::string envelopes;
    for (int n : {1, 2}) {
        printer.bytes.clear();
        ASSERT_EQ(print_label(n, kKindEnvelope, kLabelLarge, 1, 1), 0);
        envelopes += printer.bytes;
    }
    printer.bytes.clear();
    PrintChoices c{kSetAll, kKindEnvelope, kLabelLarge, kFolderCompany, kFolderCompanyFirst, 0};
    ASSERT_EQ(print_records("A.FIL", 1, c), 0);
    // The twelve line feeds belong to the job start. The second envelope follows the form feed of
    // the first with none of its own.
    EXPECT_EQ(printer.bytes, std::string("\x1bM\x1b" "C\x06\x1b" "2\x12") + std::string(12, '\n') + envelopes +
                                 "\x1bP\x1b" "C\x42\x1b" "2\x12");
}

TEST_F(LabelPrint, EmptyStoreStopsAfterTheJobStart) {
    PrintChoices c{kSetAll, kKindLabel, kLabelLarge, kFolderCompany, kFolderCompanyFirst, 0};
    // All of an empty store prints nothing but the set-up; displayed record 1 stops.
    c.set = kSetDisplayed;
    EXPECT_EQ(print_records("A.FIL", 1, c), 1);
    // The start sequence has gone out before the record is looked up, and the stopped job sends no
    // end sequence after it.
    EXPECT_EQ(printer.bytes, std::string("\x1bM\x1b" "C\x09\x1b" "2\x12\n"));
}

}  // namespace
