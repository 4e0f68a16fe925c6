// The option screens as tables of keys and the settings they leave, with the screens'
// layouts where the tables decide what shows: the printer's size settings by type,
// the label size brought into range only when its list is reached, the monitor's
// colours changing at once.
#include "setup/option_screens.h"

#include <sys/stat.h>

#include <functional>

#include "screen/screen.h"
#include "setup/setup_fixture.h"

namespace {

using Screens = SetupTest;

std::string dial(int n) { return std::string(g_setup.prefix_suffix + 6 * (n - 1), 6); }

TEST_F(Screens, ModemOptionsKeys) {
    struct Case {
        const char* name;
        std::string keys;
        int com_port, dial_method, log_calls;
        const char* dial1;
        const char* dial2;
        const char* dial5;
        bool changed;
    };
    const std::string to_strings = kTab + kTab;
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
        g_setup = valid_setup();
        g_setup_changed = false;
        run(c.keys, modem_options_screen);
        EXPECT_EQ(headless_keys_left(), 0u);
        EXPECT_EQ(g_setup.com_port, c.com_port);
        EXPECT_EQ(g_setup.dial_method, c.dial_method);
        EXPECT_EQ(g_setup.log_calls, c.log_calls);
        EXPECT_EQ(dial(1), c.dial1);
        EXPECT_EQ(dial(2), c.dial2);
        EXPECT_EQ(dial(5), c.dial5);
        EXPECT_EQ(g_setup_changed, c.changed);
    }
}

TEST_F(Screens, ModemOptionsLayout) {
    g_setup.com_port = 3;
    g_setup.log_calls = 2;
    look("", modem_options_screen);
    EXPECT_EQ(headless_text(9, 29, 7), " COM3  ");
    EXPECT_EQ(headless_colour(9, 29), 31);
    EXPECT_EQ(headless_text(9, 38, 1), kMark);
    EXPECT_EQ(headless_text(7, 46, 7), " TONE  ");
    EXPECT_EQ(headless_colour(7, 46), 15);  // shown, not active
    EXPECT_EQ(headless_bg(7, 46), 4);
    EXPECT_EQ(headless_text(7, 55, 1), kMark);
    EXPECT_EQ(headless_text(14, 28, 8), " PREFIX/");
    EXPECT_EQ(headless_text(15, 28, 8), " SUFFIX ");
    EXPECT_EQ(headless_bg(15, 35), 4);
    EXPECT_EQ(headless_text(16, 28, 9), "\xC9" + std::string(7, '\xCD') + "\xBB");
    EXPECT_EQ(headless_text(17, 29, 6), "9,    ");
    EXPECT_EQ(headless_text(21, 29, 6), "#     ");
    EXPECT_EQ(headless_colour(17, 29), 15);
    EXPECT_EQ(headless_bg(17, 29), 7);
    // " LOG CALLS" in its 9 columns: the last column takes the last letter.
    EXPECT_EQ(headless_text(14, 45, 9), " LOG CALS");
    EXPECT_EQ(headless_text(17, 46, 7), " NEVER ");
    EXPECT_EQ(headless_text(17, 55, 1), kMark);

    // Esc leaves the four areas cleared on the screen background.
    run(kEsc, modem_options_screen);
    for (int row = 6; row <= 22; ++row)
        for (int col = 28; col <= 55; ++col) ASSERT_EQ(headless_text(row, col, 1), " ") << row << "," << col;
}

TEST_F(Screens, ModemOptionsDialStringOnBlackWhileEdited) {
    look(kTab + kTab + kEnter, modem_options_screen);
    EXPECT_EQ(headless_text(18, 29, 6), "*70,  ");
    EXPECT_EQ(headless_bg(18, 29), 0);
    EXPECT_EQ(headless_bg(18, 34), 0);
    EXPECT_EQ(headless_bg(17, 29), 7);  // entry 1 written back
    EXPECT_EQ(g_cursor_row, 18);
    EXPECT_EQ(g_cursor_col, 29);

    // PgDn drops the edit and leaves the entry's field blank blue, as the editor left it.
    look(kTab + kTab + "Q" + kPgDn, modem_options_screen);
    EXPECT_EQ(headless_text(17, 29, 6), blanks(6));
    EXPECT_EQ(headless_bg(17, 29), 1);
    EXPECT_EQ(headless_bg(17, 34), 1);
    EXPECT_EQ(headless_text(21, 29, 6), "#     ");
    EXPECT_EQ(headless_bg(21, 29), 0);
    EXPECT_EQ(dial(1), "9,    ");
}

struct PrinterCase {
    const char* name;
    std::string keys;
    int printer_type, printer_port, return_address, envelope_feed, label_size, envelope_size;
    bool changed;
};

void run_printer_cases(Screens* t, int label_size, int printer_type, const std::vector<PrinterCase>& cases) {
    for (const PrinterCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_setup = valid_setup();
        g_setup.label_size = static_cast<int16_t>(label_size);
        g_setup.printer_type = static_cast<int16_t>(printer_type);
        g_setup_changed = false;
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
    g_setup.label_size = 2;
    g_setup.envelope_size = 2;
    g_setup.envelope_feed = 3;
    g_setup.printer_port = 1;
    look("", printer_options_screen);
    EXPECT_EQ(g_setup.label_size, 2);
    EXPECT_EQ(headless_text(5, 30, 12), "PRINTER TYPE");
    EXPECT_EQ(headless_text(5, 51, 12), "PRINTER PORT");
    EXPECT_EQ(headless_text(7, 51, 12), "   LPT1     ");
    EXPECT_EQ(headless_text(8, 65, 1), kMark);  // LPT2 on the second row
    EXPECT_EQ(headless_text(8, 29, 14), " HP LASER     ");
    EXPECT_EQ(headless_colour(8, 29), 31);
    EXPECT_EQ(headless_text(8, 45, 1), kMark);
    EXPECT_EQ(headless_text(11, 29, 14), "RETURN ADDRESS");
    EXPECT_EQ(headless_text(11, 51, 13), "ENVELOPE FEED");
    EXPECT_EQ(headless_text(15, 51, 14), "    CHOOSE    ");
    EXPECT_EQ(headless_text(15, 67, 1), kMark);
    EXPECT_EQ(headless_text(17, 40, 10), "LABEL SIZE");
    EXPECT_EQ(headless_text(17, 64, 13), "ENVELOPE SIZE");
    EXPECT_EQ(headless_text(19, 29, 31), " 4 x 1     (2 across & 10 down)");
    EXPECT_EQ(headless_colour(19, 29), 15);
    EXPECT_EQ(headless_bg(19, 29), 4);
    EXPECT_EQ(headless_text(19, 62, 1), kMark);
    EXPECT_EQ(headless_text(22, 29, 31), " 2-5/8 x 1 (3 across & 10 down)");
    EXPECT_EQ(headless_text(20, 64, 14), " 4-1/8 x 9-1/2");
    EXPECT_EQ(headless_text(20, 80, 1), kMark);

    // Dot matrix chosen: the laser settings go, the dot matrix label list shows.
    look(kUp + kEnter, printer_options_screen);
    EXPECT_EQ(g_setup.printer_type, 1);
    EXPECT_EQ(headless_text(17, 31, 10), "LABEL SIZE");
    EXPECT_EQ(headless_text(20, 29, 15), " 15/16 x 3-1/2 ");
    EXPECT_EQ(headless_text(20, 46, 1), kMark);
    EXPECT_EQ(headless_text(7, 45, 1), kMark);
    EXPECT_EQ(headless_text(8, 45, 1), " ");
    for (int col = 47; col <= 80; ++col) EXPECT_EQ(headless_text(19, col, 1), " ") << col;
    for (int row = 11; row <= 16; ++row) EXPECT_EQ(headless_text(row, 50, 18), blanks(18)) << row;
    // The printer port waits one row taller.
    EXPECT_EQ(headless_text(10, 50, 1), "\xC8");

    // F10 clears the whole area.
    run(kF10, printer_options_screen);
    for (int row = 5; row <= 23; ++row) ASSERT_EQ(headless_text(row, 28, 53), blanks(53)) << row;
}

TEST_F(Screens, MailMergeKeys) {
    ASSERT_EQ(mkdir(path("MERGE").c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::string keys;
        int word_processor;
        const char* merge_dir;
        bool changed;
    };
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
        g_setup.word_processor = 3;
        g_setup_changed = false;
        run(c.keys, mail_merge_screen);
        EXPECT_EQ(headless_keys_left(), 0u);
        EXPECT_EQ(g_setup.word_processor, c.word_processor);
        EXPECT_EQ(std::string(g_setup.merge_dir, 29), c.merge_dir + blanks(29 - static_cast<int>(strlen(c.merge_dir))));
        EXPECT_EQ(g_setup_changed, c.changed);
    }
}

TEST_F(Screens, MailMergeListStartsOnTheFirstEntryWithTheMarkOnTheStoredOne) {
    g_setup.word_processor = 3;
    look("", mail_merge_screen);
    EXPECT_EQ(headless_text(7, 29, 18), " WP 5.0 & 5.1     ");
    EXPECT_EQ(headless_colour(7, 29), 31);
    EXPECT_EQ(headless_text(9, 49, 1), kMark);
    look(kEnter, mail_merge_screen);
    EXPECT_EQ(headless_text(14, 30, 35), " Directory for .MRG file or <ENTER>");
    EXPECT_EQ(headless_bg(16, 31), 0);
    EXPECT_EQ(headless_bg(16, 59), 0);
    EXPECT_EQ(headless_bg(16, 60), 4);
}

TEST_F(Screens, UserFileDirectoryKeys) {
    ASSERT_EQ(mkdir(path("Letters").c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::string keys;
        const char* user_dir;
        bool changed;
    };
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
    EXPECT_EQ(headless_text(13, 29, 25), "Directory does not exist.");
    EXPECT_EQ(headless_text(9, 31, 38), blanks(38));  // shown as blanks
    run(kEnter + "x" + "letters" + kEnter, user_dir_screen);
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(std::string(g_setup.user_dir, 38), "letters" + std::string(31, '\0'));

    std::memset(g_setup.merge_dir, 0, sizeof g_setup.merge_dir);
    run(kEnter + kEnter + "x" + kEsc, mail_merge_screen);
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(std::string(g_setup.merge_dir, 29), std::string(29, '\0'));
}

TEST_F(Screens, UserFileDirectoryBoxAndField) {
    std::memcpy(g_setup.user_dir, "C:\\OLD", 6);
    look("", user_dir_screen);
    EXPECT_EQ(headless_text(6, 28, 1), "\xC9");
    EXPECT_EQ(headless_text(10, 71, 1), "\xBC");
    EXPECT_EQ(headless_text(7, 30, 36), " Directory for user files or <ENTER>");
    EXPECT_EQ(headless_text(9, 31, 6), "C:\\OLD");
    EXPECT_EQ(headless_bg(9, 31), 0);
    EXPECT_EQ(headless_bg(9, 68), 0);
    EXPECT_EQ(headless_bg(9, 69), 4);
    run(kEsc, user_dir_screen);
    for (int row = 6; row <= 10; ++row) ASSERT_EQ(headless_bg(row, 28), 7) << row;
}

TEST_F(Screens, MonochromeChangesTheListColoursAtOnce) {
    look(kDown + kEnter, monitor_screen);
    EXPECT_EQ(g_setup.monitor, 2);
    EXPECT_EQ(headless_text(8, 29, 11), " MONOCHROME");
    EXPECT_EQ(headless_colour(8, 29), 31);
    EXPECT_EQ(headless_bg(7, 29), 0);
    EXPECT_EQ(headless_colour(7, 29), 15);
    EXPECT_EQ(headless_colour(6, 28), 15);  // frame
    EXPECT_EQ(headless_text(8, 42, 1), kMark);
    EXPECT_EQ(headless_fg(8, 42), 15);
    EXPECT_EQ(headless_bg(8, 42), 0);
    EXPECT_EQ(g_clock_layout->text_colour, 15);
    EXPECT_EQ(g_clock_layout->background, 0);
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
    EXPECT_EQ(headless_colour(6, 28), 0);
    EXPECT_EQ(headless_colour(12, 28), 15);
    run(kEsc, user_dir_screen);
    EXPECT_EQ(headless_bg(6, 28), 7);
    // A field left without its text stays blue, and the lists are white on black.
    look(kEnter + "X" + kShiftTab, mail_merge_screen);
    EXPECT_EQ(headless_bg(16, 31), 1);
    EXPECT_EQ(headless_bg(8, 29), 0);
}

TEST_F(Screens, KeypadKeys) {
    look(kDown + kDown + kEnter, keypad_screen);
    EXPECT_EQ(g_setup.second_screen_key, 2);
    EXPECT_EQ(headless_text(5, 28, 13), "SECOND SCREEN");
    EXPECT_EQ(headless_text(9, 41, 1), kMark);
    EXPECT_EQ(headless_text(7, 41, 1), " ");
    EXPECT_EQ(headless_text(9, 29, 10), " ALT X    ");
    EXPECT_EQ(headless_colour(9, 29), 31);  // shown again from the stored choice
    g_setup.second_screen_key = 0;
    g_setup_changed = false;
    run(kUp + kEnter + kEsc, keypad_screen);
    EXPECT_EQ(g_setup.second_screen_key, 3);
    EXPECT_FALSE(g_setup_changed);
    for (int row = 5; row <= 11; ++row) ASSERT_EQ(headless_text(row, 28, 14), blanks(14)) << row;
}

}  // namespace
