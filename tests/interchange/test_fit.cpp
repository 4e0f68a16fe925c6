// Fitting contacts into records: names in the form's order, cut fields, postal
// codes, telephone numbers, the PC character set, and the report of each change.
#include <cstring>

#include "interchange/fit.h"
#include "interchange/text.h"
#include "records/names.h"
#include "interchange_fixture.h"

namespace {

// Record fields are runs of fixed width filled up with blanks and without an ending NUL, so the
// width has to come from the caller; the blanks at the end are gone from what comes back.
std::string f(const char* field, size_t width) { return field_text(field, width); }

struct Fitted {
    bool ok;
    AddressRecord r;
    FitReport report;
    // Searches for a part of a change's text, so a test quotes only the words it cares about; with
    // no changes at all the answer is false.
    bool reported(const std::string& part) const {
        for (const std::string& c : report.changes)
            if (c.find(part) != std::string::npos) return true;
        return false;
    }
};

// Every call begins with a new report, so assigning the result over an earlier one leaves none of
// the earlier changes behind.
Fitted fit(const Contact& c) {
    Fitted out;
    out.ok = fit_contact(c, &out.r, &out.report);
    return out;
}

TEST(Fit, NamesInTheFormsOrder) {
    struct Case {
        const char *family, *given, *middle, *formatted, *org;
        bool is_org;
        const char *name, *company;
    } cases[] = {
        {"Smith", "John", "Q", "", "", false, "Smith,John Q", ""},
        {"", "", "", "Mary Ann Smith", "", false, "Smith,Mary Ann", ""},
        {"", "Cher", "", "", "", false, "Cher,", ""},
        {"", "", "", "Acme Ltd", "Acme Ltd", false, "", "Acme Ltd"},     // FN is the company
        {"", "", "", "Acme Ltd", "", true, "", "Acme Ltd"},              // KIND:org without ORG
        {"Doe", "", "", "", "Acme", false, "Doe,", "Acme"},
    };
    // Without N parts the name comes from FN: the last word becomes the family name and the rest
    // the given names, so "Mary Ann Smith" is stored as "Smith,Mary Ann". A lone given name takes
    // the family place, which makes "Cher" into "Cher,". An FN that only repeats the company
    // leaves the name blank.
    for (const Case& k : cases) {
        Contact c;
        c.family = k.family;
        c.given = k.given;
        c.middle = k.middle;
        c.formatted = k.formatted;
        c.org = k.org;
        c.is_org = k.is_org;
        Fitted out = fit(c);
        ASSERT_TRUE(out.ok) << k.name;
        EXPECT_EQ(f(out.r.name, 30), k.name);
        EXPECT_EQ(f(out.r.company, 40), k.company);
        // The text after << is evaluated only when the check fails, so changes[0] is never touched
        // while the list is empty.
        EXPECT_TRUE(out.report.changes.empty()) << k.name << ": " << out.report.changes[0];
    }
    // A contact with neither name nor company is refused as a whole; the reason goes into skipped,
    // and the note alone does not save it.
    Contact nobody;
    nobody.note = "only a note";
    Fitted out = fit(nobody);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.report.skipped, "no name and no company");
}

TEST(Fit, FieldsAreCutAndEachCutIsReported) {
    Contact c;
    c.family = "Abcdefghijklmnopqrstuvwxyz";
    c.given = "Jonathan";
    c.title = std::string(45, 't');
    c.categories = {"My Contacts", "Customers", "Golf"};
    c.department = "Sales";
    c.prefix = "Dr.";
    Fitted out = fit(c);
    // The 26 letters and the comma take 27 places, which leaves three for "Jonathan": "Jon" stays
    // and "athan" is reported. The title loses 45 - 39 = 6 letters in the same way.
    EXPECT_EQ(f(out.r.name, 30), "Abcdefghijklmnopqrstuvwxyz,Jon");
    EXPECT_TRUE(out.reported("name cut to 30 characters (\"athan\" lost)"));
    EXPECT_TRUE(out.reported("title cut to 39 characters (\"tttttt\" lost)"));
    EXPECT_EQ(f(out.r.group, 9), "Customers");  // the system label is passed over
    // "Customers" fills the nine places of the group exactly. Only "Golf" counts as dropped; the
    // label passed over before it is not in the count.
    EXPECT_TRUE(out.reported("1 more category dropped"));
    EXPECT_TRUE(out.reported("department \"Sales\" has no field"));
    EXPECT_TRUE(out.reported("name prefix \"Dr.\" has no field"));
}

TEST(Fit, AddressUpperCaseAndPostalCodes) {
    Contact c;
    c.family = "A";
    ContactAddress home, work;
    home.street = "9 Side Rd";
    work.street = "1 Main St\nFloor 2";
    work.extended = "Ste 4";
    work.city = "Toronto";
    work.region = "on";
    work.postcode = "m5v  2t6";
    work.country = "Canada";
    // The preference decides which address is stored, not the order: work stands second in the
    // list and still wins over home, which is then reported as dropped.
    work.pref = true;
    c.addresses = {home, work};
    Fitted out = fit(c);
    // The line break in the street becomes a comma and a blank, which gives 18 characters, well
    // inside the 27 of the field.
    EXPECT_EQ(f(out.r.address, 27), "1 Main St, Floor 2");
    EXPECT_EQ(f(out.r.suite, 5), "Ste 4");
    EXPECT_EQ(f(out.r.prov_st, 3), "ON");
    // Both blanks go before the width is applied: the eight characters come down to six and fit in
    // seven. Removing blanks and changing case are two changes, each with its own report that
    // quotes the code as it was given.
    EXPECT_EQ(f(out.r.pcode, 7), "M5V2T6");
    EXPECT_TRUE(out.reported("postal code \"m5v  2t6\" stored without its blank"));
    EXPECT_TRUE(out.reported("province/state \"on\" upper-cased"));
    EXPECT_TRUE(out.reported("postal code \"m5v  2t6\" upper-cased"));
    EXPECT_TRUE(out.reported("country \"Canada\" has no field"));
    EXPECT_TRUE(out.reported("second address \"9 Side Rd\" dropped"));
    // A code without blanks is cut like any other text: of ten characters the first seven stay,
    // the hyphen among them, and "234" is lost.
    c.addresses[1].postcode = "90210-1234";
    c.addresses[1].region = "ON";
    out = fit(c);
    EXPECT_EQ(f(out.r.pcode, 7), "90210-1");
    EXPECT_TRUE(out.reported("postal code cut to 7 characters (\"234\" lost)"));
    EXPECT_FALSE(out.reported("province/state \"ON\" upper-cased")) << "already in upper case";
}

TEST(Fit, TelephoneNumbers) {
    struct Case {
        const char* text;
        bool split;
        const char* parts;  // area, exchange, number as stored
    } cases[] = {
        {"416-555-1234", true, "4165551234"},
        {"1 (416) 555.1234", true, "4165551234"},
        {"+1 416 555 1234", true, "4165551234"},
        {"555-1234", true, "   5551234"},
        {"+44 20 7946 0958", false, ""},
        {"+96123456789", false, ""},
        {"12345", false, ""},
        {"416-555-1234 x12", false, ""},
        {"1-800-FLOWERS", false, ""},
    };
    // Ten digits split 3-3-4, and a leading 1 or +1 is taken off first. Seven digits leave the
    // area as three blanks. Another country code, too few digits, an extension or letters make the
    // split fail.
    for (const Case& k : cases) {
        // The parts have no room for a NUL, so the strings below are built with explicit lengths,
        // and only after a split that succeeded.
        char area[3], exchange[3], number[4];
        ASSERT_EQ(split_phone(k.text, area, exchange, number), k.split) << k.text;
        if (k.split) {
            EXPECT_EQ(std::string(area, 3) + std::string(exchange, 3) + std::string(number, 4), k.parts);
        }
    }
}

TEST(Fit, FourPhonesByPreferenceThenOrderOthersToTheNote) {
    Contact c;
    c.family = "A";
    c.note = "Met at the fair";
    const char* numbers[] = {"4165550001", "4165550002", "+44 20 7946 0958", "4165550003", "4165550004",
                             "4165550005"};
    // Runs parallel to the numbers: the kind at i belongs to the number at i.
    const char kinds[] = "OHCPFO";
    for (int i = 0; i < 6; ++i) {
        ContactPhone p;
        p.number = numbers[i];
        p.kind = kinds[i];
        p.pref = i == 4;
        c.phones.push_back(p);
    }
    Fitted out = fit(c);
    // The preferred number moves to the front and the others keep their order: 0004, 0001, 0002,
    // 0003. The foreign number takes up none of the four places, so 0003 still gets the last one
    // and only 0005 is dropped.
    EXPECT_EQ(std::string(out.r.phone[0].number, 4), "0004");  // the preferred one first
    EXPECT_EQ(out.r.phone[0].kind, 'F');
    EXPECT_EQ(std::string(out.r.phone[1].number, 4), "0001");
    EXPECT_EQ(std::string(out.r.phone[3].number, 4), "0003");
    EXPECT_EQ(out.r.phone[3].kind, 'P');
    EXPECT_TRUE(out.reported("number \"4165550005\" dropped: only four numbers fit"));
    EXPECT_TRUE(out.reported("number \"+44 20 7946 0958\" is not of the form the phone fields hold, put in the note"));
    // The number is added after the existing note; together they take 37 of the 40 characters.
    EXPECT_EQ(f(out.r.note, 40), "Met at the fair; Tel +44 20 7946 0958");
}

TEST(Fit, CharactersBecomeCodePage437OrTheNearestAscii) {
    Contact c;
    c.family = "M\xC3\xBCller";                                   // ü is 0x81
    // The letters c, j and a are written as hex as well, since a plain c right after \x81 would be
    // read as one more digit of that escape.
    c.given = "\xC5\x81\x63\x6A\x61";                            // Ł has no PC character
    c.org = "\xEC\xB5\x9C\xEC\x9C\xA0";                          // Hangul: none at all
    c.note = "caf\xC3\xA9\tand \xE2\x80\x9Cquotes\xE2\x80\x9D";  // é 0x82, a tab, curly quotes
    Fitted out = fit(c);
    EXPECT_EQ(f(out.r.name, 30), "M\x81ller,Lcja");
    EXPECT_EQ(f(out.r.company, 40), "??");
    EXPECT_EQ(f(out.r.note, 40), "caf\x82 and \"quotes\"");
    // The three are the Ł and the two curly quotes. The ü and the é have codes of their own and
    // are not counted; the two Hangul syllables are counted apart, as question marks.
    EXPECT_TRUE(out.reported("3 character(s) outside the PC character set written as ASCII letters"));
    EXPECT_TRUE(out.reported("2 character(s) with no equivalent written as '?'"));
}

TEST(Fit, OwnLayoutColumnsAreStoredAsTheyAre) {
    Contact c;
    c.exact = true;
    c.columns[kColName] = "Smith,John";
    c.columns[kColProvSt] = "on";
    // Each telephone takes four columns in a row: area, exchange, number, kind. So + 3 is the kind
    // of the first telephone and + 7 the kind of the second.
    c.columns[kColPhone1Area + 0] = "416";
    c.columns[kColPhone1Area + 1] = "555";
    c.columns[kColPhone1Area + 2] = "1234";
    c.columns[kColPhone1Area + 3] = "h";
    c.columns[kColPhone1Area + 7] = "Q";
    c.columns[kColNote] = "  indented";
    Fitted out = fit(c);
    ASSERT_TRUE(out.ok);
    // Even in exact mode the province and the telephone kind are put in upper case, and a kind
    // outside the known letters becomes a blank with a report.
    EXPECT_EQ(f(out.r.prov_st, 3), "ON");
    EXPECT_EQ(std::string(out.r.phone[0].area, 11), "4165551234H");
    EXPECT_EQ(out.r.phone[1].kind, ' ');
    EXPECT_TRUE(out.reported("phone 2 kind \"Q\" is not one of O H P C F, left blank"));
    // Blanks at the start of a column belong to its value and are kept.
    EXPECT_EQ(f(out.r.note, 40), "  indented");
}

TEST(Fit, NaturalName) {
    // Builds a name field as a record holds it: 30 blanks with the text laid over them and no NUL,
    // so the text may be at most 30 characters long.
    auto natural = [](const char* stored) {
        char name[30];
        std::memset(name, ' ', 30);
        std::memcpy(name, stored, std::strlen(stored));
        return natural_name(name);
    };
    EXPECT_EQ(natural("Smith,John A"), "John A Smith");
    EXPECT_EQ(natural("Smith,"), "Smith");
    EXPECT_EQ(natural("John Smith"), "John Smith");
    // With nothing before the comma there is no family name to move, and the text stays as it is,
    // just as it does without a comma.
    EXPECT_EQ(natural(",John"), ",John");
    // Two blanks in a row end the given names: what follows them, here "Jr", is left out.
    EXPECT_EQ(natural("Smith,John  Jr"), "John Smith");
}

}  // namespace
