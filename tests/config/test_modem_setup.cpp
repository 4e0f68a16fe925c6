// The main program's modem setup screen: its layout while each step waits, the keys of
// the two lists and the dial-out digits as scripts with the settings and file bytes
// they leave, the two-choice check mark, and a save that cannot open the file.
#include <cstring>

#include "config/config.h"
#include "config/modem_setup.h"
#include "config/temp_dir_fixture.h"
#include "key_names.h"
#include "platform/headless/headless.h"
#include "platform/core/keycodes.h"

namespace {

// Drives modem_setup() with scripted keys and compares the screen cells, the globals g_com_port,
// g_dial_method and g_dialout, and the bytes of TELVRA.CFG with what is expected. The fixture
// first puts the globals and a grey screen into a known state. run_and_look() then brings back the
// picture from the moment the keys ran out, while run() leaves the screen as the routine left it.
// A choice reaches the globals at once but the file only on a save, so many checks look at both.
const std::string kMark = "\xFB";

class ModemSetup : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        g_com_port = 1;
        g_dial_method = 1;
        // Two blanks mean that no digit is set. The field holds two characters and a terminator,
        // and a position without a digit stays a blank.
        std::strcpy(g_dialout, "  ");
        // The start-up screen's grey under the modem area.
        set_window(1, 1, 25, 80);
        set_background(7);
        clear_window();
    }
    // Runs the keys; the screen is then the one shown when the script ran out.
    void run_and_look(const std::string& keys) {
        headless_set_keys(keys);
        // The position counts bytes of the script, so an extended key such as F10 counts as two.
        // It has to be set before modem_setup() runs, because the routine clears its area on the
        // way out and the waiting screen would be gone.
        headless_snapshot_at(keys.size());
        modem_setup();
        headless_show_snapshot();
    }
    void run(const std::string& keys) {
        headless_set_keys(keys);
        modem_setup();
    }
};

// Lays head over the first bytes of b and keeps the rest. b is a copy, so the caller's bytes stay
// unchanged; head must not be longer than b, as std::copy checks no bounds.
Bytes with_head(Bytes b, const Bytes& head) {
    std::copy(head.begin(), head.end(), b.begin());
    return b;
}

TEST_F(ModemSetup, PortListWaitsUnderTheTitleWithTheSaveLabel) {
    run_and_look("");
    EXPECT_EQ(headless_text(24, 2, 8), "F10=SAVE");
    EXPECT_EQ(headless_colour(24, 2), 31);
    EXPECT_EQ(headless_bg(24, 2), 4);
    EXPECT_EQ(headless_text(5, 3, 13), "    Modem    ");
    EXPECT_EQ(headless_colour(5, 7), 0);
    EXPECT_EQ(headless_bg(5, 15), 4);
    EXPECT_EQ(headless_text(6, 3, 13), "\xC9" + std::string(11, '\xCD') + "\xBB");
    EXPECT_EQ(headless_text(7, 4, 11), " COM1      ");
    EXPECT_EQ(headless_colour(7, 4), 31);  // highlighted
    EXPECT_EQ(headless_text(8, 4, 11), " COM2      ");
    // The mark's row is the row of the list's top frame plus the setting: 6 + 1 = 7 for COM1,
    // which leaves row 8 blank.
    EXPECT_EQ(headless_text(7, 16, 1), kMark);
    EXPECT_EQ(headless_fg(7, 16), 4);
    EXPECT_EQ(headless_bg(7, 16), 7);
    EXPECT_EQ(headless_text(8, 16, 1), " ");
}

TEST_F(ModemSetup, DialoutBoxWaitsWithTheDigitsOnBlack) {
    std::strcpy(g_dialout, "9 ");
    // Enter takes COM1, Down and Enter take PULSE, and the script ends in the digits. An answered
    // list shows its entry in colour 15, where a waiting one shows 31.
    run_and_look(kEnter + kDown + kEnter);
    // Both lists stay, the chosen entries white on red, the marks beside them.
    EXPECT_EQ(headless_colour(7, 4), 15);
    EXPECT_EQ(headless_bg(7, 4), 4);
    EXPECT_EQ(headless_text(12, 4, 11), " PULSE     ");
    EXPECT_EQ(headless_colour(12, 4), 15);
    EXPECT_EQ(headless_text(12, 16, 1), kMark);
    EXPECT_EQ(headless_text(11, 16, 1), " ");
    EXPECT_EQ(headless_text(14, 3, 13), "\xC9" + std::string(11, '\xCD') + "\xBB");
    EXPECT_EQ(headless_text(18, 3, 13), "\xC8" + std::string(11, '\xCD') + "\xBC");
    EXPECT_EQ(headless_text(15, 4, 11), " Dialout # ");
    EXPECT_EQ(headless_colour(15, 5), 15);
    EXPECT_EQ(headless_bg(15, 14), 4);
    EXPECT_EQ(headless_text(17, 8, 2), "9 ");
    EXPECT_EQ(headless_bg(17, 8), 0);
    EXPECT_EQ(headless_colour(17, 8), 15);
    // Column 10 is grey again, so the black field is exactly columns 8 and 9. The cursor starts on
    // the first digit even though a 9 is already there.
    EXPECT_EQ(headless_bg(17, 10), 7);
    EXPECT_EQ(g_cursor_row, 17);
    EXPECT_EQ(g_cursor_col, 8);
    EXPECT_EQ(g_cursor_shape, CursorShape::underline);
}

TEST_F(ModemSetup, KeyScriptsLeaveTheSettingsTheFileAndTheBells) {
    const Bytes before = pattern_bytes();
    struct Case {
        const char* name;
        std::string keys;
        int com_port, dial_method;
        const char* dialout;
        bool saved;
        int bells;
    };
    // Moving the highlight is not a choice: Down and F10 save port 1, while Down and Enter set
    // port 2. In the digits the position wraps after the second one, so "913" puts 9 and 1 down
    // and then writes 3 over the 9, giving "31". Left on the first position and Right on the
    // second ring the bell and stay put.
    const Case cases[] = {
        {"esc at once", kEsc, 1, 1, "  ", false, 0},
        {"com2 then esc: in force, not stored", kDown + kEnter + kEsc, 2, 1, "  ", false, 0},
        {"f10 on the port list saves", kDown + kF10, 1, 1, "  ", true, 0},
        {"up wraps, enter, f10 on the method", kUp + kEnter + kF10, 2, 1, "  ", true, 0},
        {"pulse and two digits, enter saves", kEnter + kDown + kEnter + "91" + kEnter, 1, 2, "91", true, 0},
        {"third digit replaces the first", kEnter + kEnter + "913" + kF10, 1, 1, "31", true, 0},
        {"space and digit", kDown + kEnter + kDown + kEnter + "9 " + kEnter, 2, 2, "9 ", true, 0},
        {"letters and other keys ignored", kEnter + kEnter + "a-" + ext(kScanF1) + "7" + kEnter, 1, 1, "7 ", true, 0},
        {"left on the first digit rings", kEnter + kEnter + kLeft + "5" + kEnter, 1, 1, "5 ", true, 1},
        {"right then right rings once", kEnter + kEnter + kRight + kRight + "4" + kEnter, 1, 1, " 4", true, 1},
        {"right, left, digit", kEnter + kEnter + kRight + kLeft + "8" + kEnter, 1, 1, "8 ", true, 0},
        {"pgup in the method goes back to the port", kEnter + kPgUp + kDown + kEnter + kEsc, 2, 1, "  ", false, 0},
        {"pgup on the port list stays there", kPgUp + kDown + kEnter + kEsc, 2, 1, "  ", false, 0},
        {"pgup in the digits goes back to the method", kEnter + kEnter + "6" + kPgUp + kDown + kEnter + kEnter, 1, 2, "6 ",
         true, 0},
        {"esc in the digits keeps what was typed in memory", kEnter + kEnter + "12" + kEsc, 1, 1, "12", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same file and settings, since the previous one may have
        // changed both. The bell counts in the table are also per case.
        put("TELVRA.CFG", before);
        g_com_port = 1;
        g_dial_method = 1;
        std::strcpy(g_dialout, "  ");
        platform_open();
        run(c.keys);
        EXPECT_EQ(g_com_port, c.com_port);
        EXPECT_EQ(g_dial_method, c.dial_method);
        EXPECT_STREQ(g_dialout, c.dialout);
        EXPECT_EQ(headless_bell_count(), c.bells);
        if (c.saved) {
            // The settings fill the first six bytes: port and method as two bytes each, low byte
            // first, then the two digits. The bytes behind them must survive the save.
            EXPECT_EQ(get("TELVRA.CFG"),
                      with_head(before, {static_cast<uint8_t>(c.com_port), 0, static_cast<uint8_t>(c.dial_method), 0,
                                         static_cast<uint8_t>(c.dialout[0]), static_cast<uint8_t>(c.dialout[1])}));
        } else {
            EXPECT_EQ(get("TELVRA.CFG"), before);
        }
    }
}

// Six bytes are the whole of the settings, so nothing follows them here and the file must not
// grow. Port 2 gives 02 00, pulse gives 02 00, and "9 " gives 39 20.
TEST_F(ModemSetup, SavingComTwoPulseNineBlankWritesSixBytesOfASixByteFile) {
    put("TELVRA.CFG", {0x01, 0x00, 0x01, 0x00, 0x20, 0x20});
    run(kDown + kEnter + kDown + kEnter + "9 " + kEnter);
    EXPECT_EQ(get("TELVRA.CFG"), Bytes({0x02, 0x00, 0x02, 0x00, 0x39, 0x20}));
}

// The mark's row is worked out from the value without a range check: 6 + 4 = 10, two rows below
// COM2. Choosing COM2 then puts it on row 8.
TEST_F(ModemSetup, PortOutOfRangeShowsItsMarkRowsBelowUntilAChoiceReplacesIt) {
    g_com_port = 4;
    run_and_look("");
    EXPECT_EQ(headless_text(10, 16, 1), kMark);
    EXPECT_EQ(headless_text(7, 16, 1), " ");
    EXPECT_EQ(headless_text(8, 16, 1), " ");
    run_and_look(kDown + kEnter);
    EXPECT_EQ(g_com_port, 2);
    EXPECT_EQ(headless_text(8, 16, 1), kMark);
    EXPECT_EQ(headless_text(7, 16, 1), " ");
}

TEST_F(ModemSetup, PgUpFromTheMethodClearsItsList) {
    run_and_look(kEnter + kPgUp);
    // These rows held the method list, its frame and its mark. They must be blank and grey, or the
    // remains would show beside the port list.
    for (int row = 10; row <= 13; ++row)
        for (int col = 3; col <= 16; ++col) {
            ASSERT_EQ(headless_text(row, col, 1), " ") << row << "," << col;
            ASSERT_EQ(headless_bg(row, col), 7) << row << "," << col;
        }
    EXPECT_EQ(headless_colour(7, 4), 31);  // the port list waits again
}

TEST_F(ModemSetup, LeavingRestoresTheLabelTheGreyAreaAndTheCallersColours) {
    set_text_colour(14);
    set_background(1);
    // Esc comes from the digits, the deepest step, so the title, both lists and the dial-out box
    // are all on the screen when the routine has to clean up.
    run(kEnter + kEnter + "9" + kEsc);
    EXPECT_EQ(headless_text(24, 2, 8), "F1=SETUP");
    EXPECT_EQ(headless_colour(24, 2), 15);
    EXPECT_EQ(headless_bg(24, 9), 4);
    for (int row = 5; row <= 18; ++row)
        for (int col = 3; col <= 17; ++col) {
            ASSERT_EQ(headless_text(row, col, 1), " ") << row << "," << col;
            ASSERT_EQ(headless_bg(row, col), 7) << row << "," << col;
        }
    EXPECT_EQ(get_text_colour(), 14);
    EXPECT_EQ(get_background(), 1);
    // The digits' underline is left to the caller's next editor.
    EXPECT_EQ(g_cursor_shape, CursorShape::underline);
}

// Saving needs a file that is already there. The port stays 2 in memory although nothing was
// stored.
TEST_F(ModemSetup, SaveWithoutAFileSaysSoKeepsTheChoiceAndCreatesNothing) {
    run(kDown + kEnter + kF10);
    EXPECT_EQ(g_com_port, 2);
    EXPECT_FALSE(exists("TELVRA.CFG"));
    EXPECT_EQ(headless_text(19, 3, 16), "cannot open file");
    // The next visit takes the line away.
    run(kEsc);
    // Row 19 lies below the area cleared on leaving (rows 5 to 18), which is why the message
    // outlasts the first visit and the second one has to remove it.
    EXPECT_EQ(headless_text(19, 3, 16), std::string(16, ' '));
}

TEST_F(ModemSetup, SaveToAReadOnlyFileLeavesItAsItWas) {
    // Root may write in spite of mode 0400, so the open would succeed and the expected failure
    // could not occur.
    if (geteuid() == 0) GTEST_SKIP() << "root writes every file";
    put("TELVRA.CFG", pattern_bytes());
    ASSERT_EQ(chmod(path("TELVRA.CFG").c_str(), 0400), 0);
    run(kDown + kEnter + kF10);
    EXPECT_EQ(headless_text(19, 3, 16), "cannot open file");
    EXPECT_EQ(get("TELVRA.CFG"), pattern_bytes());
}

// The mark goes to row r + value for every value, in range or not. The row blanked is r + 2 for
// value 1 and r + 1 for the others: value 5 at r = 10 marks row 15 and blanks row 11.
TEST_F(ModemSetup, TwoChoiceMarkPositions) {
    struct Case {
        int value;
        int mark_row;   // relative to r
        int blank_row;  // relative to r
    } cases[] = {{1, 1, 2}, {2, 2, 1}, {0, 0, 1}, {3, 3, 1}, {5, 5, 1}, {-1, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        set_window(1, 1, 25, 80);
        set_background(7);
        set_text_colour(0);
        clear_window();
        // The column is filled with "x" so that a write to any row other than the two expected
        // ones shows up.
        for (int row = 8; row <= 18; ++row) put_text_at(row, 40, "x");
        // Colours that the routine does not use for the mark, so that the checks at the end prove
        // it put the caller's back.
        set_text_colour(9);
        set_background(3);
        mark_two_choice(10, 40, c.value);
        EXPECT_EQ(headless_text(10 + c.mark_row, 40, 1), kMark);
        EXPECT_EQ(headless_fg(10 + c.mark_row, 40), 4);
        EXPECT_EQ(headless_bg(10 + c.mark_row, 40), 7);
        EXPECT_EQ(headless_text(10 + c.blank_row, 40, 1), " ");
        EXPECT_EQ(headless_bg(10 + c.blank_row, 40), 7);
        for (int row = 8; row <= 18; ++row)
            if (row != 10 + c.mark_row && row != 10 + c.blank_row) {
                EXPECT_EQ(headless_text(row, 40, 1), "x") << row;
            }
        EXPECT_EQ(get_text_colour(), 9);
        EXPECT_EQ(get_background(), 3);
    }
}

}  // namespace
