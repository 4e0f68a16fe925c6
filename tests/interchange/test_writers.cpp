// The vCard and CSV writers: the exact lines of a card, folding, escapes, the
// organisation card, and every writer read back by its own reader into the same
// record.
#include <cstring>

#include "interchange/csv_layouts.h"
#include "interchange/fit.h"
#include "interchange/vcard_writer.h"
#include "interchange_fixture.h"
#include "records/record.h"

namespace {

// Fills the whole field with blanks before the text goes in, so a shorter text leaves nothing of a
// longer one behind and an empty text clears the field. Text beyond the width is cut, and no NUL
// is written.
void set(char* field, size_t width, const std::string& text) {
    std::memset(field, ' ', width);
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

// An area of three blanks stands for a number without one.
void set_phone(PhoneEntry* p, const char* area, const char* exchange, const char* number, char kind) {
    set(p->area, 3, area);
    set(p->exchange, 3, exchange);
    set(p->number, 4, number);
    p->kind = kind;
}

AddressRecord sample() {
    AddressRecord r;
    // Blanks the record first, so whatever is not set below has a known value; the comparison of
    // whole records further down depends on that.
    blank_record(&r);
    set(r.name, 30, "M\x81ller,Anna B");  // ü in code page 437
    set(r.group, 9, "Golf");
    set(r.title, 39, "Head of Sales; North, East");
    set(r.company, 40, "Acme\\Widgets");
    set(r.address, 27, "12 King St W");
    set(r.suite, 5, "1200");
    set(r.city, 17, "Toronto");
    set(r.prov_st, 3, "ON");
    set(r.pcode, 7, "M5H1A1");
    set_phone(&r.phone[0], "416", "555", "0100", 'O');
    set_phone(&r.phone[1], "   ", "555", "0101", 'H');
    set_phone(&r.phone[2], "905", "555", "0102", 'C');
    set_phone(&r.phone[3], "905", "555", "0103", 'F');
    set(r.note, 40, "Prefers calls after 10");
    return r;
}

// The stored "family,given" is turned round for FN and divided at the comma for N, with "Anna B"
// kept together as the given name. Backslash, semicolon and comma are escaped in the values. A
// number with an area gets +1 in front, one without is written as it is dialled locally.
TEST(VcardWriter, Version30Lines) {
    std::string out;
    vcard_write_record(sample(), 3, &out);
    EXPECT_EQ(out,
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna B M\xC3\xBCller\r\nN:M\xC3\xBCller;Anna B;;;\r\n"
              "ORG:Acme\\\\Widgets\r\nTITLE:Head of Sales\\; North\\, East\r\nCATEGORIES:Golf\r\n"
              "ADR;TYPE=WORK:;1200;12 King St W;Toronto;ON;M5H1A1;\r\n"
              "TEL;TYPE=WORK,VOICE:+1-416-555-0100\r\nTEL;TYPE=HOME,VOICE:555-0101\r\n"
              "TEL;TYPE=CAR:+1-905-555-0102\r\nTEL;TYPE=FAX:+1-905-555-0103\r\n"
              "NOTE:Prefers calls after 10\r\nEND:VCARD\r\n");
}

TEST(VcardWriter, Version40OrganisationAndFolding) {
    AddressRecord r;
    blank_record(&r);
    set(r.company, 40, "\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E"
                       "\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E");  // Ä x 40
    set_phone(&r.phone[1], "416", "555", "0100", 'C');
    std::string out;
    // With a blank name the company stands in for it: the card is marked KIND:org, FN carries the
    // company and N is left out.
    vcard_write_record(r, 4, &out);
    EXPECT_NE(out.find("VERSION:4.0\r\nKIND:org\r\nFN:"), std::string::npos);
    EXPECT_NE(out.find("TEL;VALUE=uri;TYPE=\"cell,x-car\":tel:+1-416-555-0100\r\n"), std::string::npos);
    set_phone(&r.phone[2], "   ", "555", "0101", 'H');
    // Starts again from an empty text, so the searches below look at the second card alone. Its
    // new number has no area and is written as plain text instead of a tel URI.
    out.clear();
    vcard_write_record(r, 4, &out);
    EXPECT_NE(out.find("TEL;VALUE=text;TYPE=\"home,voice\":555-0101\r\n"), std::string::npos);
    EXPECT_EQ(out.find("\r\nN:"), std::string::npos);
    EXPECT_EQ(out.find("\xEF\xBB\xBF"), std::string::npos);
    // Every physical line is at most 75 octets and no fold splits a character.
    size_t start = 0;
    int folds = 0;
    while (start < out.size()) {
        // Each line has to end in CR LF, the last one too; the length measured below leaves those
        // two out.
        const size_t end = out.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - start, 75u);
        if (out[start] == ' ') {
            ++folds;
            // In UTF-8 a byte of the form 10xxxxxx continues a character. Found right after the
            // blank of a fold, it would mean that the fold had split one.
            EXPECT_NE(static_cast<unsigned char>(out[start + 1]) & 0xC0, 0x80u);
        }
        start = end + 2;
    }
    // Forty letters of two octets make 80; with "FN:" or "ORG:" in front the lines come to 83 and
    // 84, so each needs exactly one fold.
    EXPECT_EQ(folds, 2);  // FN and ORG, 80 octets each
}

// Each writer read back by its reader and fitted gives the record it started from.
TEST(Writers, ReadBackIntoTheSameRecord) {
    const AddressRecord original = sample();
    // The second record has no name, so its company must not come back in the name field, and its
    // note holds a comma, quotes and a semicolon, the characters that a CSV cell or a vCard value
    // has to protect.
    AddressRecord unnamed = sample();
    set(unnamed.name, 30, "");
    set(unnamed.note, 40, "A note, \"quoted\"; and more");
    for (const AddressRecord& r : {original, unnamed}) {
        struct Format {
            const char* name;
            bool vcard;
            int version;
            CsvLayout layout;
        } formats[] = {{"vcard3", true, 3, CsvLayout::own}, {"vcard4", true, 4, CsvLayout::own},
                       {"csv", false, 0, CsvLayout::own}, {"google-csv", false, 0, CsvLayout::google}};
        for (const Format& fmt : formats) {
            std::string text;
            if (fmt.vcard) {
                vcard_write_record(r, fmt.version, &text);
            } else {
                csv_write_header(fmt.layout, &text);
                // The result is the number of telephones that found no column; these layouts take
                // all four.
                EXPECT_EQ(csv_write_record(fmt.layout, r, &text), 0);
            }
            // The CSV reader is not told the layout and has only the text to go by, so the header
            // has to be written before the record.
            Collected c = fmt.vcard ? read_vcard(text) : read_csv(text);
            ASSERT_EQ(c.contacts.size(), 1u) << fmt.name;
            AddressRecord back;
            FitReport report;
            ASSERT_TRUE(fit_contact(c.contacts[0], &back, &report)) << fmt.name;
            EXPECT_TRUE(report.changes.empty()) << fmt.name << ": " << report.changes[0];
            // Compares all bytes of the two records, so a shifted blank or a changed field that no
            // check names is found too.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&back), sizeof back),
                      std::string(reinterpret_cast<const char*>(&r), sizeof r))
                << fmt.name << "\n" << text;
        }
    }
}

TEST(CsvWriters, OutlookPutsEachKindInItsColumn) {
    AddressRecord r = sample();
    set_phone(&r.phone[2], "905", "555", "0104", 'F');  // a second fax has only Other Phone left
    std::string text;
    csv_write_header(CsvLayout::outlook, &text);
    EXPECT_EQ(csv_write_record(CsvLayout::outlook, r, &text), 0);
    // The record now holds three faxes: one goes to Business Fax, one to Other Phone, and the last
    // is counted in the result. The record is written all the same, which is why two contacts are
    // read back.
    set_phone(&r.phone[0], "905", "555", "0105", 'F');
    EXPECT_EQ(csv_write_record(CsvLayout::outlook, r, &text), 1);  // a third: no column left
    Collected c = read_csv(text);
    ASSERT_EQ(c.contacts.size(), 2u);
    std::string kinds;
    for (const ContactPhone& p : c.contacts[0].phones) kinds.push_back(p.kind);
    // The order is that of the columns, not of the record. The fax in Other Phone comes back with
    // a blank kind, since that column does not say what sort of number it holds.
    EXPECT_EQ(kinds, "FOH ");  // Business Fax, Business Phone, Home Phone, Other Phone
    EXPECT_EQ(c.contacts[0].family, "M\xC3\xBCller");
    EXPECT_EQ(c.contacts[0].given, "Anna B");
    EXPECT_EQ(c.contacts[0].addresses[0].extended, "1200");
}

}  // namespace
