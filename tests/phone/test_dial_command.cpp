// The dial command, byte for byte, for each rule of how a telephone entry is dialed.
#include <gtest/gtest.h>

#include "phone/phone_entry.h"

#include <cstring>
#include <string>

#include "phone/phone.h"

namespace {

// Each row of a table pairs an entry and the dialing settings with the command they must produce,
// and a single test runs them all through build_dial_command. The entry is built by phone_entry,
// which blank-fills short parts. The command is compared as bytes with a length, since it ends in
// CR and not in a zero.
struct DialCase {
    const char* what;
    const char* area;
    const char* exchange;
    const char* number;
    int method;
    const char* dialout;  // two characters
    const char* expected; // without the CR
};

// With dial-out "9 " and area 416, the command is ATDT, then 9 and a comma, then 1, the area and
// the number. Blanks inside a kept area stay, as in "41 ", while those in exchange and number are
// dropped.
const DialCase kCases[] = {
    {"settings of a fresh TELVRA.CFG", "416", "555", "1234", 1, "  ", "ATDT14165551234"},
    {"pulse for any method but 1", "416", "555", "1234", 2, "  ", "ATDP14165551234"},
    {"pulse for method 0", "416", "555", "1234", 0, "  ", "ATDP14165551234"},
    {"one dial-out digit and a pause", "416", "555", "1234", 1, "9 ", "ATDT9,14165551234"},
    {"two dial-out digits", "416", "555", "1234", 1, "81", "ATDT81,14165551234"},
    {"non-digits of dial-out skipped", "416", "555", "1234", 1, "*9", "ATDT9,14165551234"},
    {"dial-out without digits: no pause", "416", "555", "1234", 1, "#,", "ATDT14165551234"},
    {"dial-out after a blank", "416", "555", "1234", 1, " 9", "ATDT9,14165551234"},
    {"blank area: local number", "   ", "555", "1234", 2, "  ", "ATDP5551234"},
    {"blank area still dials out", "   ", "555", "1234", 1, "9 ", "ATDT9,5551234"},
    {"area 1 and two blanks", "1  ", "555", "1234", 1, "  ", "ATDT15551234"},
    {"area 1 with dial-out", "1  ", "555", "1234", 1, "9 ", "ATDT9,15551234"},
    {"two-character area with its blank", "41 ", "555", "1234", 1, "  ", "ATDT141 5551234"},
    {"blank first area character", " 41", "555", "1234", 1, "  ", "ATDT1 415551234"},
    {"area other than 1 in front of blanks", "4  ", "555", "1234", 1, "  ", "ATDT5551234"},
    {"star: neither dial-out nor area", "*16", "555", "1234", 1, "9 ", "ATDT5551234"},
    {"star alone", "*  ", "555", "1234", 2, "99", "ATDP5551234"},
    {"blanks in the number left out", "416", "5 5", " 12 ", 1, "  ", "ATDT14165512"},
    {"no digits at all", "   ", "   ", "    ", 1, "  ", "ATDT"},
    {"longest command", "416", "555", "1234", 1, "99", "ATDT99,14165551234"},
};

TEST(DialCommand, EveryRuleByteForByte) {
    for (const DialCase& c : kCases) {
        // The eight spare bytes keep out[n] inside the array even when a command has the full
        // kDialCommandMax length.
        uint8_t out[kDialCommandMax + 8];
        std::memset(out, 0xEE, sizeof out);
        int n = build_dial_command(phone_entry(c.area, c.exchange, c.number), c.method, c.dialout, out);
        std::string expected = std::string(c.expected) + "\r";
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), expected) << c.what;
        EXPECT_LE(n, kDialCommandMax) << c.what;
        // 0xEE occurs in no expected command, so finding it right after the CR shows that the
        // builder stopped there.
        EXPECT_EQ(out[n], 0xEE) << c.what << ": written past the command";
    }
}

}  // namespace
