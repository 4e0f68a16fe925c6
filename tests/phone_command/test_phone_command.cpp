// What a "|COMMAND" serial port hands its command: the number as a tel: URI and the
// name of the record, for each form an entry can take.
#include <gtest/gtest.h>

#include "phone/phone_entry.h"

#include <cstring>
#include <string>

#include "phone_command/phone_command.h"
#include "record_fixture.h"

namespace {

TEST(TelUri, GlobalWithAnAreaCodeLocalWithout) {
    struct Case {
        const char* what;
        const char* area;
        const char* exchange;
        const char* number;
        const char* uri;
    } cases[] = {
        {"area code", "416", "555", "1212", "tel:+1-416-555-1212"},
        {"blank area", "   ", "555", "1212", "tel:555-1212"},
        {"\"*\": a local number", "*  ", "555", "1212", "tel:555-1212"},
        {"\"*\" before an area code is still local", "*41", "555", "1212", "tel:555-1212"},
        {"\"1\" alone: long distance without an area code", "1  ", "555", "1212", "tel:555-1212"},
        // As the modem dials it: the second character decides, blanks do not count.
        {"area of two digits", "41 ", "555", "1212", "tel:+1-41-555-1212"},
        {"area after a blank", " 41", "555", "1212", "tel:+1-41-555-1212"},
        {"blank digits left out", "416", "5 5", "12 2", "tel:+1-416-55-122"},
        {"no local digits", "416", "   ", "    ", "tel:+1-416"},
        {"nothing to dial", "   ", "   ", "    ", ""},
        {"signs left out", "4-6", "55-", "1#1*", "tel:+1-46-55-11"},
        // A number written in letters is dialed as the keypad shows them.
        {"letters as a keypad dials them", "800", "FLO", "Wers", "tel:+1-800-356-9377"},
        {"letters in the local part", "   ", "555", "CALL", "tel:555-2255"},
    };
    for (const Case& c : cases) EXPECT_EQ(tel_uri(phone_entry(c.area, c.exchange, c.number)), c.uri) << c.what;
}

TEST(DialName, FirstNameFirstOrTheCompanyInUtf8) {
    struct Case {
        const char* name;
        const char* company;
        const char* shown;
    } cases[] = {
        {"Smith,John", "Acme Ltd.", "John Smith"},
        {"Smith,Mary Ann", "", "Mary Ann Smith"},
        {"Cher,", "", "Cher"},
        {"Prince", "", "Prince"},                        // typed without a comma: as stored
        {"", "Acme Office Furniture", "Acme Office Furniture"},  // a company-only card
        {"M\x81ller,J\x81rgen", "", "J\xC3\xBCrgen M\xC3\xBCller"},  // code page 437 in, UTF-8 out
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const AddressRecord r = record_with({.name = c.name, .company = c.company});
        EXPECT_EQ(dial_name(r), c.shown) << c.name;
    }
}

}  // namespace
