// The key decoder fed from scripts: "<NAME>" is a key code by its terminfo name,
// "<pause>" is the lone-Esc time passing without input, anything else a character.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/keys.h"

namespace {

// Feeds the script and returns every DOS byte it gave, as hex pairs, and every mouse
// report as "mouse BUTTON COL,ROW" with "+shift", "+alt", "+ctrl", "+motion" and
// "up" for a release.
std::string decode(const std::u32string& script) {
    KeyDecoder decoder{};
    std::string out;
    auto emit = [&out](const KeyBytes& k) {
        static const char* kHex = "0123456789ABCDEF";
        for (int i = 0; i < k.count; ++i) {
            if (!out.empty()) out += ' ';
            out += kHex[k.bytes[i] >> 4];
            out += kHex[k.bytes[i] & 15];
        }
        if (k.has_mouse) {
            const MouseReport& m = k.mouse;
            if (!out.empty()) out += ' ';
            out += "mouse " + std::to_string(m.button) + " " + std::to_string(m.col) + "," + std::to_string(m.row);
            if (m.shift) out += " +shift";
            if (m.alt) out += " +alt";
            if (m.ctrl) out += " +ctrl";
            if (m.motion) out += " +motion";
            if (!m.press) out += " up";
        }
    };
    for (size_t i = 0; i < script.size(); ++i) {
        const bool named = script.compare(i, 4, U"<KEY") == 0 || script.compare(i, 7, U"<pause>") == 0;
        if (named && script.find(U'>', i) != std::u32string::npos) {
            size_t end = script.find(U'>', i);
            std::string name(script.begin() + static_cast<long>(i) + 1, script.begin() + static_cast<long>(end));
            emit(name == "pause" ? key_decode_pause(&decoder) : key_decode_named(&decoder, name.c_str()));
            i = end;
        } else {
            emit(key_decode_char(&decoder, script[i]));
        }
    }
    return out;
}

TEST(KeyDecoder, ExtendedKeysByTheirTerminfoNames) {
    struct Case {
        const char32_t* script;
        const char* bytes;
    } cases[] = {
        {U"<KEY_F(1)>", "00 3B"},  {U"<KEY_F(6)>", "00 40"},   {U"<KEY_F(10)>", "00 44"},
        {U"<KEY_HOME>", "00 47"},  {U"<KEY_UP>", "00 48"},     {U"<KEY_PPAGE>", "00 49"},
        {U"<KEY_LEFT>", "00 4B"},  {U"<KEY_RIGHT>", "00 4D"},  {U"<KEY_END>", "00 4F"},
        {U"<KEY_DOWN>", "00 50"},  {U"<KEY_NPAGE>", "00 51"},  {U"<KEY_IC>", "00 52"},
        {U"<KEY_DC>", "00 53"},    {U"<KEY_BTAB>", "00 0F"},   {U"<KEY_A1>", "00 47"},
        {U"<KEY_C3>", "00 51"},    {U"<KEY_F(11)>", ""},       {U"<KEY_RESIZE>", ""},
        {U"<KEY_MOUSE>", ""},      {U"<KEY_BACKSPACE>", "08"}, {U"<KEY_ENTER>", "0D"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.script), c.bytes) << c.bytes;
}

TEST(KeyDecoder, PlainKeys) {
    struct Case {
        const char32_t* script;
        const char* bytes;
    } cases[] = {
        {U"a Z~", "61 20 5A 7E"},
        {U"\x08\x7F", "08 08"},        // both backspace bytes
        {U"\r\n", "0D 0D"},            // Enter as CR or LF
        {U"\t", "09"},
        {U"\x01\x03\x1A", ""},         // other control characters are no keys
        {U"é\u00C7€", "82 80"},        // typed letters as their code page byte
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.script), c.bytes) << c.bytes;
}

TEST(KeyDecoder, EscapeIsAltPrefixOrAKeyOfItsOwn) {
    struct Case {
        const char32_t* script;
        const char* bytes;
    } cases[] = {
        {U"\x1bs\x1bm\x1bl\x1b" "a", "00 1F 00 32 00 26 00 1E"},  // the hidden sequence keys
        {U"\x1bZ\x1bx\x1b" "c", "00 2C 00 2D 00 2E"},             // either case
        {U"\x1b ", "00 39"},                                     // Alt with the space bar
        {U"\x1b<pause>", "1B"},
        {U"\x1b<pause>a", "1B 61"},
        {U"\x1b\x1b<pause>", "1B 1B"},
        {U"\x1b" "1", ""},                                       // Alt with a digit or a sign: no key
        {U"\x1b.x", "78"},
        {U"\x1b\r", "1B 0D"},
        {U"\x1b<KEY_UP>", "1B 00 48"},
        {U"\x1b<KEY_RESIZE>q", "00 10"},                        // a resize does not end the wait
        {U"<pause>", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.script), c.bytes) << c.bytes;
}

TEST(KeyDecoder, SequencesTheDatabaseDoesNotKnowAreDroppedWhole) {
    struct Case {
        const char32_t* script;
        const char* bytes;
    } cases[] = {
        {U"\x1b[F\x1b[H", ""},                  // End and Home of another terminal type
        {U"\x1b[1;5Fx", "78"},                   // parameters, then the next key as it is
        {U"\x1b[15~\x1b[?1;2c", ""},             // a function key, a device report
        {U"\x1bOHq", "71"},                      // keypad form (SS3)
        {U"\x1bO<pause>", "00 18"},              // Esc O alone is still Alt with O
        {U"\x1bo", "00 18"},
        {U"\x1bO\r", "00 18 0D"},                 // no sequence byte follows
        {U"\x1bO<KEY_UP>", "00 18 00 48"},
        {U"\x1b[1;<pause>a", "61"},              // cut short: dropped, the next key kept
        {U"\x1b[2\ra", "0D 61"},                 // broken by a control byte
        {U"\x1b[1<KEY_DOWN>", "00 50"},
        {U"\x1b[\x1b<pause>", "1B"},             // an Esc inside starts again
        {U"\x1b<pause>[A", "1B 5B 41"},          // a lone Esc and typed text
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.script), c.bytes) << c.bytes;
    // A broken sequence cannot swallow a long paste that follows it.
    std::u32string paste = U"\x1b[" + std::u32string(kMaxSequenceBytes, U'1') + U"abc";
    EXPECT_EQ(decode(paste), "61 62 63");
}

TEST(KeyDecoder, MouseReportsInTheSgrForm) {
    struct Case {
        const char32_t* script;
        const char* out;
    } cases[] = {
        {U"\x1b[<0;12;5M", "mouse 0 12,5"},                    // left button pressed
        {U"\x1b[<0;12;5m", "mouse 0 12,5 up"},                 // and let go
        {U"\x1b[<1;1;1M\x1b[<2;80;25M", "mouse 1 1,1 mouse 2 80,25"},
        {U"\x1b[<64;3;4M\x1b[<65;3;4M", "mouse 4 3,4 mouse 5 3,4"},  // the wheel
        {U"\x1b[<66;3;4M\x1b[<128;3;4M", "mouse 6 3,4 mouse 8 3,4"},
        {U"\x1b[<4;7;8M", "mouse 0 7,8 +shift"},
        {U"\x1b[<8;7;8M", "mouse 0 7,8 +alt"},
        {U"\x1b[<16;7;8M", "mouse 0 7,8 +ctrl"},
        {U"\x1b[<80;7;8M", "mouse 4 7,8 +ctrl"},               // Ctrl with the wheel
        {U"\x1b[<35;7;8M", "mouse 3 7,8 +motion"},
        {U"\x1b[<0;100;31M", "mouse 0 100,31"},                 // a large terminal
        {U"a\x1b[<0;2;3Mb", "61 mouse 0 2,3 62"},               // between typed keys
        {U"\x1b[<0;2;3M\x1b<pause>", "mouse 0 2,3 1B"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.script), c.out) << c.out;
}

TEST(KeyDecoder, CutOrMalformedMouseReportsAreDroppedWhole) {
    struct Case {
        const char32_t* script;
        const char* out;
    } cases[] = {
        {U"\x1b[<0;12;5<pause>x", "78"},           // cut by a pause
        {U"\x1b[<0;12<pause>;5M", "3B 35 4D"},     // what follows the pause is typed text
        {U"\x1b[<0;12<KEY_UP>", "00 48"},          // cut by another key
        {U"\x1b[<0;12\x1b[<0;1;2M", "mouse 0 1,2"},  // cut by the next report
        {U"\x1b[<0;12\ra", "0D 61"},              // broken by a control byte
        {U"\x1b[<0;12M", ""},                      // two numbers only
        {U"\x1b[<0;1;2;3M", ""},                   // four numbers
        {U"\x1b[<;1;2M\x1b[<0;;2M\x1b[<0;1;M", ""},  // an empty number
        {U"\x1b[<0;0;2M\x1b[<0;2;0M", ""},        // no column 0 or row 0
        {U"\x1b[<0;1;2X\x1b[<0:1;2M", ""},        // another final byte, a colon
        {U"\x1b[<256;1;2M\x1b[<0;10000;2M", ""},  // out of range
        {U"\x1b[<0;99999999999999999999;2Mq", "71"},  // no overflow
        {U"\x1b[M !!x", "78"},                     // the old form with its three bytes
        {U"\x1b[M <pause>x", "78"},               // cut short: a pause ends it
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.script), c.out) << c.out;
    // A report longer than a control sequence may be ends there: the bytes after
    // that count as keys again.
    std::u32string longer = U"\x1b[<" + std::u32string(kMaxSequenceBytes, U'1') + U"ab";
    EXPECT_EQ(decode(longer), "31 61 62");
}

TEST(KeyDecoder, EveryLetterHasItsPcScanCode) {
    const char* letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
    const int scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20,
                         0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(alt_scan_code(static_cast<char32_t>(letters[i])), scans[i]) << letters[i];
        EXPECT_EQ(alt_scan_code(static_cast<char32_t>(letters[i] - 'A' + 'a')), scans[i]) << letters[i];
    }
    EXPECT_EQ(alt_scan_code(U'1'), 0);
    EXPECT_EQ(alt_scan_code(U'@'), 0);
}

}  // namespace
