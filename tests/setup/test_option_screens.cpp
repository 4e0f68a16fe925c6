// The option screens as tables of keys and the settings they leave, with the screens'
// layouts where the tables decide what shows: the printer's size settings by type,
// the label size brought into range only when its list is reached, the monitor's
// colours changing at once.
#include "setup/option_screens.h"

#include <sys/stat.h>

#include <functional>

#include "screen/screen.h"
#include "setup/setup_fixture.h"
#include "screen_golden.h"

namespace {

using Screens = SetupTest;

// Cuts entry n, counted from 1, out of the 30-byte dial string setting. The five entries stand end
// to end, 6 bytes each and padded with blanks, with no zero between them, so the length has to be
// given. Entry 5 starts at byte 24 and is "#     " in valid_setup.
std::string dial(int n) { return std::string(g_setup.prefix_suffix + 6 * (n - 1), 6); }

// The focus goes from the port to the dial method, the five dial strings, the log calls choice and
// back to the port. Enter on a list writes the choice to g_setup at once and moves on, so a later
// Esc does not undo it: Down, Enter, Esc on the port leaves com_port 2.
TEST_F(Screens, ModemOptionsKeys) {
    struct Case {
        const char* name;
        std::string keys;
        int com_port, dial_method, log_calls;
        const char* dial1;
        const char* dial2;
        const char* dial5;
        // Tells F10 from Esc: both leave the screen with the choices still in g_setup, but only
        // F10 sets g_setup_changed.
        bool changed;
    };
    // One Tab from the port to the method, one more to the strings, where entry 1 is open for
    // editing.
    const std::string to_strings = kTab + kTab;
    // A typed character replaces the one under the cursor and the rest of the entry stays: "B"
    // over "*70,  " gives "B70,  ". In the case with F1 and Alt-Space, Down stores A in entry 1,
    // F1 stores B in entry 2, Alt-Space passes entry 3, Enter passes entry 4, and F10 stores C in
    // entry 5. Up from the first port wraps to the last, hence com_port 5.
    const Case cases[] = {
        {"esc on the port", kEsc, 1, 1, 1, "9,    ", "*70,  ", "#     ", false},
        {"f10 on the port", kF10, 1, 1, 1, "9,    ", "*70,  ", "#     ", true},
        {"com2 kept in memory after esc", kDown + kEnter + kEsc, 2, 1, 1, "9,    ", "*70,  ", "#     ", false},
        {"pgup on the port restarts there", kPgUp + kDown + kEnter + kEsc, 2, 1, 1, "9,    ", "*70,  ", "#     ", false},
        {"method chosen, then a dial string", kTab + kDown + kEnter + "8" + kF10, 1, 2, 1, "8,    ", "*70,  ", "#     ", true},
        {"pgup on the method restarts", kTab + kPgUp + kDown + kEnter + kEsc, 2, 1, 1, "9,    ", "*70,  ", "#     ", false},
        {"shift-tab on the method restarts", kTab + kShiftTab + kUp + kEnter + kEsc, 5, 1, 1, "9,    ", "*70,  ", "#     ", false},
        {"enter on entry 5 goes on to entry 1", to_strings + kEnter + kEnter + kEnter + kEnter + kEnter + "X" + kF10, 1, 1, 1,
         "X,    ", "*70,  ", "#     ", true},
        {"up on entry 1 stays there", to_strings + kUp + "X" + kF10, 1, 1, 1, "X,    ", "*70,  ", "#     ", true},
        {"up drops the edit", to_strings + kEnter + "Y" + kUp + "Z" + kF10, 1, 1, 1, "Z,    ", "*70,  ", "#     ", true},
        {"down, f1 and alt-space store and go on", to_strings + "A" + kDown + "B" + kF1 + kAltSpace + kEnter + "C" + kF10, 1, 1,
         1, "A,    ", "B70,  ", "C     ", true},
        {"pgdn drops and edits entry 5", to_strings + "Q" + kPgDn + "R" + kF10, 1, 1, 1, "9,    ", "*70,  ", "R     ", true},
        {"f6 drops and edits again", to_strings + "Q" + kF6 + "R" + kF10, 1, 1, 1, "R,    ", "*70,  ", "#     ", true},
        {"esc drops the edit", to_strings + "Q" + kEsc, 1, 1, 1, "9,    ", "*70,  ", "#     ", false},
        {"f10 keeps the edit", to_strings + kEnter + "Q" + kF10, 1, 1, 1, "9,    ", "Q70,  ", "#     ", true},
        {"shift-tab from the strings to the method", to_strings + "Q" + kShiftTab + kDown + kEnter + kEsc, 1, 2, 1, "9,    ",
         "*70,  ", "#     ", false},
        {"tab to log calls, a choice restarts", to_strings + kTab + kDown + kEnter + kEsc, 1, 1, 2, "9,    ", "*70,  ", "#     ",
         false},
        {"tab from log calls to the port", to_strings + kTab + kTab + kDown + kEnter + kEsc, 2, 1, 1, "9,    ", "*70,  ", "#     ",
         false},
        {"pgup on log calls to the strings from 1", to_strings + kEnter + kTab + kPgUp + "W" + kF10, 1, 1, 1, "W,    ", "*70,  ",
         "#     ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen edits g_setup in place and keeps its choices even after Esc, so each case
        // needs a fresh record and a cleared flag.
        g_setup = valid_setup();
        g_setup_changed = false;
        run(c.keys, modem_options_screen);
        // The whole script must have been read. If a key closed the screen too early, the settings
        // could still match by chance, but keys would be left over.
        EXPECT_EQ(headless_keys_left(), 0u);
        EXPECT_EQ(g_setup.com_port, c.com_port);
        EXPECT_EQ(g_setup.dial_method, c.dial_method);
        EXPECT_EQ(g_setup.log_calls, c.log_calls);
        // Compares all 6 bytes with the trailing blanks, so an entry that lost its padding fails
        // too.
        EXPECT_EQ(dial(1), c.dial1);
        EXPECT_EQ(dial(2), c.dial2);
        EXPECT_EQ(dial(5), c.dial5);
        EXPECT_EQ(g_setup_changed, c.changed);
    }
}

// Values other than the defaults show that the marks and the bar follow the stored settings: COM3
// is marked on row 9 and carries the active bar, NEVER is marked on row 17.
TEST_F(Screens, ModemOptionsLayout) {
    g_setup.com_port = 3;
    g_setup.log_calls = 2;
    // With no keys the snapshot is taken at the first wait; the Esc that follows the empty script
    // then ends the screen.
    look("", modem_options_screen);
    // " LOG CALLS" in its 9 columns: the last column takes the last letter.
    // 7, 46: shown, not active
    expect_screen({.left = 28, .legend = {{'k', 0, 7}, {'7', -1, 7}, {'W', 15, 4}, {'4', -1, 4}, {'r', 4, 7}, {'a', 31, 4}, {'d', 15, 7}}, .rows = R"(
         7|║ COM1  ║        ║ TONE  ║ √|k7kkkk77k77777777kWWWWW44k7r|
         9|║ COM3  ║ √      ╚═══════╝  |kaaaaa44k7r777777kkkkkkkkk77|
        14| PREFIX/          LOG CALS  |4WWWWWWW7777777774WWW4WWWW77|
        15| SUFFIX          ╔═══════╗  |4WWWWWW4777777777kkkkkkkkk77|
        16|╔═══════╗        ║ ALWAYS║  |kkkkkkkkk77777777k7kkkkkkk77|
        17|║9,     ║        ║ NEVER ║ √|kdd77777k77777777k4WWWWW4k7r|
        21|║#      ║                   |kd777777k7777777777777777777|)"});

    // Esc leaves the four areas cleared on the screen background.
    run(kEsc, modem_options_screen);
    // The area covers the port, method, string and log calls boxes together, columns 28 to 55.
    // ASSERT stops at the first cell left over instead of reporting hundreds.
    for (int row = 6; row <= 22; ++row)
        for (int col = 28; col <= 55; ++col) ASSERT_EQ(headless_text(row, col, 1), " ") << row << "," << col;
}

// Entry n stands on row 16 + n, so entry 1 is on row 17 and entry 5 on row 21. Only the entry
// being edited is black.
TEST_F(Screens, ModemOptionsDialStringOnBlackWhileEdited) {
    look(kTab + kTab + kEnter, modem_options_screen);
    // 17, 29: entry 1 written back
    expect_screen({.left = 29, .legend = {{'W', 15, 7}, {'7', -1, 7}, {'a', 15, 0}, {'0', -1, 0}}, .rows = R"(
        17|9,    |WW7777|
        18|*70,  |aaaa00|)"});
    // Enter stored entry 1 and opened entry 2, so the cursor waits at the first column of row 18.
    EXPECT_EQ(g_cursor_row, 18);
    EXPECT_EQ(g_cursor_col, 29);

    // PgDn drops the edit and leaves the entry's field blank blue, as the editor left it.
    look(kTab + kTab + "Q" + kPgDn, modem_options_screen);
    expect_screen({.left = 29, .legend = {{'1', -1, 1}, {'W', 15, 0}, {'0', -1, 0}}, .rows = R"(
        17|      |111111|
        21|#     |W00000|)"});
    // The blank field on the screen is not what is stored: the Q was dropped and entry 1 keeps its
    // old text.
    EXPECT_EQ(dial(1), "9,    ");
}

// One key script and the settings expected after it. The cases fill this by position and six
// neighbouring members are plain ints, so a changed order here would still compile and compare the
// wrong settings.
struct PrinterCase {
    const char* name;
    std::string keys;
    // printer_port counts from 0, so LPT2 is 1; the other five count from 1, with printer_type 1
    // for dot matrix and 2 for laser.
    int printer_type, printer_port, return_address, envelope_feed, label_size, envelope_size;
    bool changed;
};

// Runs each script from valid_setup with the given label size and printer type put over it. The
// starting label size matters because each printer type accepts its own range of sizes.
void run_printer_cases(Screens* t, int label_size, int printer_type, const std::vector<PrinterCase>& cases) {
    for (const PrinterCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_setup = valid_setup();
        g_setup.label_size = static_cast<int16_t>(label_size);
        g_setup.printer_type = static_cast<int16_t>(printer_type);
        g_setup_changed = false;
        // Sets the keys directly because run() is a protected member of the fixture, which a free
        // function cannot call.
        headless_set_keys(c.keys);
        printer_options_screen();
        EXPECT_EQ(headless_keys_left(), 0u);
        EXPECT_EQ(g_setup.printer_type, c.printer_type);
        EXPECT_EQ(g_setup.printer_port, c.printer_port);
        EXPECT_EQ(g_setup.return_address, c.return_address);
        EXPECT_EQ(g_setup.envelope_feed, c.envelope_feed);
        EXPECT_EQ(g_setup.label_size, c.label_size);
        EXPECT_EQ(g_setup.envelope_size, c.envelope_size);
        EXPECT_EQ(g_setup_changed, c.changed);
    }
    (void)t;
}

// For a dot matrix printer the focus goes from type to port, return address, label size and back
// to the type. Envelope feed and envelope size are passed over and keep their 1. In the fourth
// case Enter keeps the type, Down picks LPT2, two Downs pick return address 3, one Down picks
// label 2, and the last Enter is read by the type list again.
TEST_F(Screens, PrinterOptionsKeysDotMatrix) {
    run_printer_cases(this, 1, 1,
                      {
                          {"esc", kEsc, 1, 0, 1, 1, 1, 1, false},
                          {"f10", kF10, 1, 0, 1, 1, 1, 1, true},
                          {"tab, lpt2", kTab + kDown + kEnter + kEsc, 1, 1, 1, 1, 1, 1, false},
                          {"type, port, return address, label, back to the type",
                           kEnter + kDown + kEnter + kDown + kDown + kEnter + kDown + kEnter + kEnter + kEsc, 1, 1, 3, 1, 2, 1,
                           false},
                          {"return address tab to the label", kTab + kTab + kTab + kDown + kEnter + kF10, 1, 0, 1, 1, 2, 1,
                           true},
                          {"shift-tab and pgup go back", kTab + kTab + kTab + kShiftTab + kShiftTab + kPgUp + kDown + kEnter + kEsc,
                           2, 0, 1, 1, 1, 1, false},
                          {"the type list ignores shift-tab, moves with pgup", kShiftTab + kDown + kPgUp + kEnter + kEsc, 1, 0, 1,
                           1, 1, 1, false},
                          {"letters and f2 on a field are ignored", kTab + "x" + kF2 + kDown + kEnter + kEsc, 1, 1, 1, 1, 1, 1,
                           false},
                      });
}

// Choosing the laser adds envelope feed after the return address and envelope size after the label
// size. Laser label sizes begin at 3, so the stored 2 becomes 3 when the focus gets to that list.
// In the first case one Down from there then gives 4, while the second case leaves before the list
// and keeps 2.
TEST_F(Screens, PrinterOptionsKeysLaser) {
    run_printer_cases(this, 2, 1,
                      {
                          {"laser: feed, label sheet, envelope, back to the type",
                           kDown + kEnter + kTab + kTab + kDown + kEnter + kDown + kEnter + kDown + kEnter + kEsc, 2, 0, 1, 2, 4,
                           2, false},
                          {"the label size stays until its list is reached", kDown + kEnter + kEsc, 2, 0, 1, 1, 2, 1, false},
                          {"and becomes 3 when it is reached", kDown + kEnter + kTab + kTab + kTab + kEsc, 2, 0, 1, 1, 3, 1,
                           false},
                          {"return address enter goes on to the feed",
                           kDown + kEnter + kTab + kDown + kEnter + kDown + kEnter + kEsc, 2, 0, 2, 2, 3, 1, false},
                          {"pgup from envelope size, label, feed",
                           kDown + kEnter + kTab + kTab + kTab + kTab + kPgUp + kPgUp + kPgUp + kDown + kEnter + kEsc, 2, 0, 2, 1,
                           3, 1, false},
                      });
}

// The same rule from the other side: 5 is no dot matrix label size, and three Tabs from the type
// reach the label list, which sets it to 1. Passing through a screen without reaching the list
// must not alter the setting.
TEST_F(Screens, PrinterOptionsDotLabelBroughtIntoRangeOnlyWhenReached) {
    run_printer_cases(this, 5, 1,
                      {
                          {"not reached", kTab + kEsc, 1, 0, 1, 1, 5, 1, false},
                          {"reached", kTab + kTab + kTab + kEsc, 1, 0, 1, 1, 1, 1, false},
                      });
}

TEST_F(Screens, PrinterOptionsSizeSettingsByType) {
    // Laser with label size 2: the first sheet is marked, the stored value stays 2.
    g_setup.printer_type = 2;
    // Valid for a dot matrix printer but below the laser's first size, 3.
    g_setup.label_size = 2;
    g_setup.envelope_size = 2;
    g_setup.envelope_feed = 3;
    g_setup.printer_port = 1;
    look("", printer_options_screen);
    // Drawing the mark on row 19 must not write to the setting; only reaching the list does.
    EXPECT_EQ(g_setup.label_size, 2);
    // 8, 65, 1: LPT2 on the second row
    expect_screen({.left = 29, .legend = {{'7', -1, 7}, {'W', 15, 4}, {'4', -1, 4}, {'k', 0, 7}, {'a', 31, 4}, {'r', 4, 7}}, .rows = R"(
         5| PRINTER TYPE         PRINTER PORT                  |7WWWWWWW4WWWW777777777WWWWWWW4WWWW777777777777777777|
         7| DOT MATRIX   ║      ║   LPT1     ║                 |7kkk7kkkkkk777k777777k777kkkk77777k77777777777777777|
         8| HP LASER     ║ √    ║   LPT2     ║ √               |aaa4aaaaa44444k7r7777k444WWWW44444k7r777777777777777|
        11|RETURN ADDRESS        ENVELOPE FEED                 |WWWWWW4WWWWWWW77777777WWWWWWWW4WWWW77777777777777777|
        15|    CHOOSE    ║      ║    CHOOSE    ║ √             |7777kkkkkk7777k777777k4444WWWWWW4444k7r7777777777777|
        17|           LABEL SIZE              ENVELOPE SIZE    |77777777777WWWWW4WWWW77777777777777WWWWWWWW4WWWW4777|
        19| 4 x 1     (2 across & 10 down)║ √║ 4 x 9        ║  |WW4W4W44444WW4WWWWWW4W4WW4WWWWWk7rk7k7k7k77777777k77|
        20| 4 x 1-1/2 (2 across & 7 down) ║  ║ 4-1/8 x 9-1/2║ √|7k7k7kkkkk7kk7kkkkkk7k7k7kkkkk7k77k4WWWWW4W4WWWWWk7r|
        22| 2-5/8 x 1 (3 across & 10 down)║  ║              ║  |7kkkkk7k7k7kk7kkkkkk7k7kk7kkkkkk77k77777777777777k77|)"});

    // Dot matrix chosen: the laser settings go, the dot matrix label list shows.
    look(kUp + kEnter, printer_options_screen);
    // Up moved from the laser to the dot matrix entry and Enter stored it. Label size 2 is in
    // range for this type, so its mark stands on row 20 without any correction.
    EXPECT_EQ(g_setup.printer_type, 1);
    expect_screen({.left = 29, .legend = {{'4', -1, 4}, {'W', 15, 4}, {'k', 0, 7}, {'7', -1, 7}, {'r', 4, 7}}, .rows = R"(
         7| DOT MATRIX   ║ √ |4WWW4WWWWWW444k7r7|
         8| HP LASER     ║   |7kk7kkkkk77777k777|
        17|  LABEL SIZE      |77WWWWW4WWWW777777|
        20| 15/16 x 3-1/2 ║ √|4WWWWW4W4WWWWW4k7r|)"});
    // The dot matrix label list ends at column 46. The laser's wider label list and its envelope
    // sizes ran on to the right of it, and nothing of them may remain.
    for (int col = 47; col <= 80; ++col) EXPECT_EQ(headless_text(19, col, 1), " ") << col;
    // The place of the envelope feed box, 18 columns from column 50, which only the laser uses.
    for (int row = 11; row <= 16; ++row) EXPECT_EQ(headless_text(row, 50, 18), blanks(18)) << row;
    // The printer port waits one row taller.
    EXPECT_EQ(headless_text(10, 50, 1), "\xC8");

    // F10 clears the whole area.
    run(kF10, printer_options_screen);
    // Rows 5 to 23 and columns 28 to 80 hold the lists of both printer types, so the clearing must
    // not depend on which type was chosen last.
    for (int row = 5; row <= 23; ++row) ASSERT_EQ(headless_text(row, 28, 53), blanks(53)) << row;
}

// Enter on the word processor list goes on to the directory field. Enter and Tab there store the
// text first and check it afterwards, so a missing directory stays stored although the box
// appears; F10 stores it with no check at all. Up and Shift-Tab go back to the list and drop the
// edit.
TEST_F(Screens, MailMergeKeys) {
    ASSERT_EQ(mkdir(path("MERGE").c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::string keys;
        int word_processor;
        const char* merge_dir;
        bool changed;
    };
    // The "x" after NOWHERE is the key that closes the rejection box. In the last case "merge"
    // passes because names match without regard to case, and Tab returns to the list, where two
    // Downs from the first entry choose 3.
    const Case cases[] = {
        {"esc", kEsc, 3, "", false},
        {"f10", kF10, 3, "", true},
        {"tab is ignored", kTab + kEsc, 3, "", false},
        {"wordstar, blank directory accepted, list again", kDown + kEnter + kEnter + kEsc, 2, "", false},
        {"existing directory", kEnter + "merge" + kEnter + kEsc, 1, "merge", false},
        {"missing directory is stored, box, esc", kEnter + "NOWHERE" + kEnter + "x" + kEsc, 1, "NOWHERE", false},
        {"f10 stores without the check", kEnter + "NOWHERE" + kF10, 1, "NOWHERE", true},
        {"up drops the edit", kEnter + "ABC" + kUp + kEsc, 1, "", false},
        {"shift-tab back to the list", kEnter + "ABC" + kShiftTab + kEsc, 1, "", false},
        {"tab checks and goes back to the list", kEnter + "merge" + kTab + kDown + kDown + kEnter + kEsc, 3, "merge", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_setup = valid_setup();
        // Starts on 3 because the list opens on its first entry whatever is stored: Enter alone
        // must then give 1, which shows that the choice was really written.
        g_setup.word_processor = 3;
        g_setup_changed = false;
        run(c.keys, mail_merge_screen);
        EXPECT_EQ(headless_keys_left(), 0u);
        EXPECT_EQ(g_setup.word_processor, c.word_processor);
        // The field is 29 bytes filled up with blanks and has no closing zero, so the expected
        // text is padded to the full width.
        EXPECT_EQ(std::string(g_setup.merge_dir, 29), c.merge_dir + blanks(29 - static_cast<int>(strlen(c.merge_dir))));
        EXPECT_EQ(g_setup_changed, c.changed);
    }
}

// The bar is on row 7 and the mark on row 9, so pressing Enter straight away replaces the stored
// word processor with the first one.
TEST_F(Screens, MailMergeListStartsOnTheFirstEntryWithTheMarkOnTheStoredOne) {
    g_setup.word_processor = 3;
    look("", mail_merge_screen);
    expect_screen({.left = 29, .legend = {{'W', 31, 4}, {'4', -1, 4}, {'k', 0, 7}, {'7', -1, 7}, {'r', 4, 7}}, .rows = R"(
        7| WP 5.0 & 5.1     ║  |WWW4WWW4W4WWW44444k77|
        9| MCROSFT WORD     ║ √|7kkkkkkk7kkkk77777k7r|)"});
    // Enter opens the directory field: 29 black columns from column 31 on row 16.
    look(kEnter, mail_merge_screen);
    expect_screen({.left = 30, .legend = {{'4', -1, 4}, {'W', 15, 4}, {'0', -1, 0}}, .rows = R"(
        14| Directory for .MRG file or <ENTER>|4WWWWWWWWW4WWW4WWWW4WWWW4WW4WWWWWWW|
        16|                                   |40000000000000000000000000000044444|)"});
}

// Unlike the mail merge directory, this one is checked before it is stored, so a rejected name
// never reaches g_setup. F10 sets the changed flag even then, and the screen stays open after the
// box.
TEST_F(Screens, UserFileDirectoryKeys) {
    ASSERT_EQ(mkdir(path("Letters").c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::string keys;
        const char* user_dir;
        bool changed;
    };
    // After the box the rejected text is still in the field. In the last case Home goes to its
    // start, and the backslash with six blanks covers the seven letters of NOWHERE, which leaves
    // the root.
    const Case cases[] = {
        {"esc", kEsc, "", false},
        {"enter on blanks", kEnter, "", false},
        {"existing directory", "C:\\LETTERS" + kEnter, "C:\\LETTERS", false},
        {"f10 with an existing directory", "letters" + kF10, "letters", true},
        {"missing directory is never stored", "NOWHERE" + kEnter + "x" + kEsc, "", false},
        {"f10 marks even when the directory is missing", "NOWHERE" + kF10 + "x" + kEsc, "", true},
        {"typed again after the box", "NOWHERE" + kEnter + "x" + kHome + "\\      " + kEnter, "\\", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_setup = valid_setup();
        g_setup_changed = false;
        run(c.keys, user_dir_screen);
        EXPECT_EQ(headless_keys_left(), 0u);
        EXPECT_EQ(std::string(g_setup.user_dir, 38), c.user_dir + blanks(38 - static_cast<int>(strlen(c.user_dir))));
        EXPECT_EQ(g_setup_changed, c.changed);
    }
}

TEST_F(Screens, DirectoryFieldsOfZeroBytesAreRefusedUntilANameIsTyped) {
    ASSERT_EQ(mkdir(path("Letters").c_str(), 0700), 0);
    std::memset(g_setup.user_dir, 0, sizeof g_setup.user_dir);
    look(kEnter, user_dir_screen);
    // The box for a field of 38 has its corner at row 12, column 28, so its first text line starts
    // one row and one column further in.
    EXPECT_EQ(headless_text(13, 29, 25), "Directory does not exist.");
    EXPECT_EQ(headless_text(9, 31, 38), blanks(38));  // shown as blanks
    // Enter is refused and "x" closes the box. Then "letters" is typed over the first seven zeros,
    // and the zero after it ends the name for the check.
    run(kEnter + "x" + "letters" + kEnter, user_dir_screen);
    EXPECT_EQ(headless_keys_left(), 0u);
    // Only the typed bytes change: 7 letters and 31 zeros make up the 38, and the zeros are not
    // turned into blanks.
    EXPECT_EQ(std::string(g_setup.user_dir, 38), "letters" + std::string(31, '\0'));

    std::memset(g_setup.merge_dir, 0, sizeof g_setup.merge_dir);
    // The first Enter chooses the word processor, the second is refused on the field of zeros, "x"
    // closes the box and Esc leaves.
    run(kEnter + kEnter + "x" + kEsc, mail_merge_screen);
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(std::string(g_setup.merge_dir, 29), std::string(29, '\0'));
}

TEST_F(Screens, UserFileDirectoryBoxAndField) {
    // Copies just the 6 characters, without the closing zero of the literal, so the blanks from
    // valid_setup still follow the name.
    std::memcpy(g_setup.user_dir, "C:\\OLD", 6);
    look("", user_dir_screen);
    expect_screen({.left = 28, .legend = {{'k', 0, 4}, {'4', -1, 4}, {'W', 15, 4}, {'a', 15, 0}, {'0', -1, 0}}, .rows = R"(
         6|╔══════════════════════════════════════════╗|kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk|
         7|║  Directory for user files or <ENTER>     ║|k44WWWWWWWWW4WWW4WWWW4WWWWW4WW4WWWWWWW44444k|
         9|║  C:\OLD                                  ║|k44aaaaaa0000000000000000000000000000000044k|
        10|╚══════════════════════════════════════════╝|kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk|)"});
    run(kEsc, user_dir_screen);
    for (int row = 6; row <= 10; ++row) ASSERT_EQ(headless_bg(row, 28), 7) << row;
}

TEST_F(Screens, MonochromeChangesTheListColoursAtOnce) {
    look(no_key_for(1) + kDown + kEnter + no_key_for(1), monitor_screen);
    EXPECT_EQ(g_setup.monitor, 2);
    // 6, 28: frame
    expect_screen({.left = 28, .legend = {{'W', 15, 0}, {'7', -1, 7}, {'0', -1, 0}, {'a', 31, 4}}, .rows = R"(
        6|╔═══════════╗  |WWWWWWWWWWWWW77|
        7|║ COLOR     ║  |WWWWWWW00000W70|
        8|║ MONOCHROME║ √|WaaaaaaaaaaaW7W|)"});
    // The clock has its own layout, which must be switched together with the setting or it would
    // stay in the COLOR colours.
    EXPECT_EQ(g_clock_layout->text_colour, 15);
    EXPECT_EQ(g_clock_layout->background, 0);
    // The clock is drawn again in the new colours at the next wait for a key, not only
    // when the minute turns: the date at columns 2 to 19, the time from 70 on.
    for (int col : {2, 19, 70, 75}) {
        EXPECT_EQ(headless_colour(2, col), 15) << col;
        EXPECT_EQ(headless_bg(2, col), 0) << col;
    }
    // Back to COLOR so that Down again lands on MONOCHROME. The run leaves the monitor at 2, and
    // the checks below rely on that.
    g_setup.monitor = 1;
    run(kDown + kEnter + kF10, monitor_screen);
    EXPECT_TRUE(g_setup_changed);
    // The screen's own areas keep the background of the start: the area is cleared grey.
    for (int row = 6; row <= 9; ++row) {
        ASSERT_EQ(headless_text(row, 28, 15), blanks(15)) << row;
        for (int col = 28; col <= 42; ++col) ASSERT_EQ(headless_bg(row, col), 7) << row << "," << col;
    }
    // The directory box and its field too; the rejection box follows the new setting.
    look("NOWHERE" + kEnter, user_dir_screen);
    // Row 6 is the frame of the directory box, still black as in COLOR; row 12 is the frame of the
    // rejection box, white as for monitor 2.
    EXPECT_EQ(headless_colour(6, 28), 0);
    EXPECT_EQ(headless_colour(12, 28), 15);
    run(kEsc, user_dir_screen);
    EXPECT_EQ(headless_bg(6, 28), 7);
    // A field left without its text stays blue, and the lists are white on black.
    look(kEnter + "X" + kShiftTab, mail_merge_screen);
    // Shift-Tab dropped the X and left the field blank in the editor's blue, which does not change
    // with the monitor.
    EXPECT_EQ(headless_bg(16, 31), 1);
    EXPECT_EQ(headless_bg(8, 29), 0);
}

// second_screen_key counts from 0 and entry k stands on row 7 + k, so two Downs choose 2 and put
// the mark on row 9.
TEST_F(Screens, KeypadKeys) {
    look(kDown + kDown + kEnter, keypad_screen);
    EXPECT_EQ(g_setup.second_screen_key, 2);
    // 9, 29: shown again from the stored choice
    expect_screen({.left = 28, .legend = {{'W', 15, 4}, {'4', -1, 4}, {'7', -1, 7}, {'k', 0, 7}, {'a', 31, 4}, {'r', 4, 7}}, .rows = R"(
        5|SECOND SCREEN |WWWWWW4WWWWWW7|
        7|║ ALT SPACE║  |k7kkk7kkkkkk77|
        9|║ ALT X    ║ √|kaaaa4a4444k7r|)"});
    g_setup.second_screen_key = 0;
    g_setup_changed = false;
    // Up from the first entry wraps to the last of the four, 3. Esc then leaves the choice in
    // g_setup with the changed flag still false.
    run(kUp + kEnter + kEsc, keypad_screen);
    EXPECT_EQ(g_setup.second_screen_key, 3);
    EXPECT_FALSE(g_setup_changed);
    for (int row = 5; row <= 11; ++row) ASSERT_EQ(headless_text(row, 28, 14), blanks(14)) << row;
}

}  // namespace
