// The code page 437 tables: the Unicode pictures of the bytes the screens use, and
// ASCII look-alikes that stay printable.
#include <gtest/gtest.h>

#include "platform/core/cp437.h"

namespace {

// Holds the code page tables to chosen rows and to whole byte ranges. Each test is a plain loop
// over lookups that share no state, so their order does not matter.
TEST(Cp437, StandardUnicodeMapping) {
    struct Row {
        int byte;
        char32_t unicode;
    } rows[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x1F, U'▼'}, {0x20, U' '},
        {'A', U'A'},  {'z', U'z'},  {'~', U'~'},  {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x81, U'ü'},
        {0x82, U'é'}, {0x8A, U'è'}, {0x94, U'ö'}, {0xA4, U'ñ'}, {0xA5, U'Ñ'}, {0xB3, U'│'},
        {0xC4, U'─'}, {0xC9, U'╔'}, {0xBB, U'╗'}, {0xC8, U'╚'}, {0xBC, U'╝'}, {0xCD, U'═'},
        {0xBA, U'║'}, {0xDB, U'█'}, {0xE1, U'ß'}, {0xFB, U'√'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (const Row& r : rows)
        EXPECT_EQ(static_cast<uint32_t>(cp437_unicode(static_cast<uint8_t>(r.byte))), static_cast<uint32_t>(r.unicode))
            << std::hex << r.byte;
}

TEST(Cp437, UnicodeComesBackToItsByte) {
    for (int b = 0x20; b < 0x100; ++b) {
        // The round trip starts at 0x20 because 0x00 also shows as a blank, and one blank cannot
        // come back to two bytes. 0xFF can stay in, as its no-break space is a character of its
        // own.
        if (b == 0x7F) continue;
        EXPECT_EQ(cp437_from_unicode(cp437_unicode(static_cast<uint8_t>(b))), b) << std::hex << b;
    }
    // -1 lies outside 0 to 255, so a character with no byte cannot be taken for one.
    EXPECT_EQ(cp437_from_unicode(U'€'), -1);
    EXPECT_EQ(cp437_from_unicode(U'\t'), -1);
}

TEST(Cp437, AsciiLookAlikes) {
    struct Row {
        int byte;
        char ascii;
    } rows[] = {
        {0x00, ' '}, {'A', 'A'},  {'}', '}'},  {0xC9, '+'}, {0xBB, '+'}, {0xC8, '+'}, {0xBC, '+'},
        {0xCD, '='}, {0xBA, '|'}, {0xC4, '-'}, {0xB3, '|'}, {0xFB, 'v'}, {0x82, 'e'}, {0x8E, 'A'},
        {0xA4, 'n'}, {0xDB, '#'}, {0xFF, ' '},
    };
    for (const Row& r : rows) EXPECT_EQ(cp437_ascii(static_cast<uint8_t>(r.byte)), r.ascii) << std::hex << r.byte;
    // The rows above check particular look-alikes; this pass checks that no byte gives a control
    // or non-ASCII character.
    for (int b = 0; b < 0x100; ++b) {
        char c = cp437_ascii(static_cast<uint8_t>(b));
        EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << std::hex << b;
    }
}

}  // namespace
