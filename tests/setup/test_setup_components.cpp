// The setup program's choice list and field editor as tables of keys and results,
// their colours by monitor setting, the field end that keeps the cursor on the last
// position, the check mark of a list and the message box.
#include "setup/setup_components.h"

#include "screen/screen.h"
#include "setup/setup_fixture.h"
#include "screen_golden.h"

namespace {

// Three entries of 7 in the box rows 15-19, columns 45-53 (the log calls list).
const char kThree[] = " ALWAYS NEVER  CHOOSE";

// Passes back the zero-based index of the chosen entry or a kSetting code. The frame takes rows 15
// and 19, so entry i stands on row 16 + i, from column 46 to 52.
int choose(int style, int start, const std::string& keys) {
    headless_set_keys(keys);
    return choose_setting(15, 45, 19, 53, 3, kThree, 7, style, start);
}

using SettingListTest = SetupTest;

TEST_F(SettingListTest, ResultsByStyle) {
    struct Case {
        const char* name;
        int style;
        int start;
        std::string keys;
        // An entry index from 0 to 2 or a kSetting code. Both come back through the same int, so
        // the table tells them apart only while the codes stay outside that range.
        int result;
    };
    // Enter after another key reveals where the highlight stands. PgDn from entry 0 gives 2 in
    // style 0 but 0 in style 1, where it does nothing. The last case starts on entry 1, so that a
    // move up or down by a key meant to be ignored would change the result.
    const Case cases[] = {
        {"enter on the start entry", 0, 2, kEnter, 2},
        {"start out of range begins at the first", 1, -2, kEnter, 0},
        {"start past the end begins at the first", 1, 7, kEnter, 0},
        {"down wraps", 1, 2, kDown + kEnter, 0},
        {"up wraps", 0, 0, kUp + kEnter, 2},
        {"esc", 0, 1, kEsc, kSettingEsc},
        {"f10", 1, 1, kF10, kSettingF10},
        {"tab", 0, 1, kTab, kSettingTab},
        {"tab style 1", 1, 1, kTab, kSettingTab},
        {"shift-tab style 0", 0, 0, kShiftTab, kSettingShiftTab},
        {"shift-tab style 1", 1, 0, kShiftTab, kSettingBack},
        {"shift-tab style 2", 2, 0, kShiftTab, kSettingBack},
        {"shift-tab style 4", 4, 0, kShiftTab, kSettingShiftTab},
        {"pgup style 0 goes to the first", 0, 2, kPgUp + kEnter, 0},
        {"pgdn style 0 goes to the last", 0, 0, kPgDn + kEnter, 2},
        {"pgup style 1", 1, 2, kPgUp, kSettingBack},
        {"pgdn style 1 is ignored", 1, 0, kPgDn + kEnter, 0},
        {"pgdn style 2", 2, 0, kPgDn, kSettingPgDn},
        {"pgdn style 4", 4, 0, kPgDn, kSettingPgDn},
        {"f2", 0, 0, kF2, kSettingF2},
        {"f6", 1, 0, kF6, kSettingF6},
        {"alt with the space bar", 0, 0, kAltSpace, kSettingSecond},
        {"capital H is up", 1, 1, "H" + kEnter, 0},
        {"capital P is down", 1, 1, "P" + kEnter, 2},
        {"capital I is pgup", 1, 1, "I", kSettingBack},
        {"capital Q is pgdn", 0, 0, "Q" + kEnter, 2},
        {"less-than is f2", 1, 0, "<", kSettingF2},
        {"at sign is f6", 1, 0, "@", kSettingF6},
        {"capital D, home, end, f1 and others ignored", 0, 1,
         "Dd hx" + kHome + kEnd + kF1 + ext(kScanF3) + kBs + kEnter, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choose(c.style, c.start, c.keys), c.result);
    }
}

TEST_F(SettingListTest, ColoursOfTheListTheHighlightAndTheChosenEntry) {
    struct Case {
        int monitor;
        // Expected background and foreground of the list: monitor 1 gives black on 7, while 2 and
        // the unset value -1 both give 15 on black.
        int panel, text;
    } cases[] = {{1, 7, 0}, {2, 0, 15}, {-1, 0, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monitor);
        g_setup.monitor = static_cast<int16_t>(c.monitor);
        // The caller's colours, 14 on 1, differ from all the list and highlight colours expected
        // below, so finding them afterwards proves that they were restored.
        set_text_colour(14);
        set_background(1);
        // With an empty script the list waits once and then gets Esc. The snapshot at position 0
        // keeps the screen of that wait, which the return would otherwise have overwritten.
        headless_set_keys("");
        headless_snapshot_at(0);
        EXPECT_EQ(choose_setting(15, 45, 19, 53, 3, kThree, 7, kStyleField, 1), kSettingEsc);
        // After Esc: every entry in the list colours, the caller's colours back.
        for (int row = 16; row <= 18; ++row) {
            EXPECT_EQ(headless_bg(row, 46), c.panel);
            EXPECT_EQ(headless_colour(row, 46), c.text);
        }
        EXPECT_EQ(headless_colour(15, 45), c.text);  // frame
        EXPECT_EQ(headless_bg(15, 45), c.panel);
        EXPECT_EQ(get_text_colour(), 14);
        EXPECT_EQ(get_background(), 1);
        // While waiting: the start entry blinking white on red.
        headless_show_snapshot();
        EXPECT_EQ(headless_text(17, 46, 7), " NEVER ");
        // 31 is white, 15, plus 16 for blinking. A plain 15 here would mean the steady highlight
        // of an entry already chosen.
        EXPECT_EQ(headless_colour(17, 46), 31);
        EXPECT_EQ(headless_bg(17, 52), 4);
        EXPECT_EQ(headless_bg(16, 46), c.panel);
    }
    // The loop leaves monitor at -1, so it is set again. Leaving with Enter or Tab, unlike Esc,
    // keeps the entry reached marked in steady white on red: Down from entry 0 marks row 17.
    g_setup.monitor = 1;
    EXPECT_EQ(choose(kStyleField, 0, kDown + kEnter), 1);
    EXPECT_EQ(headless_colour(17, 46), 15);
    EXPECT_EQ(headless_bg(17, 46), 4);
    EXPECT_EQ(choose(kStyleMenu, 0, kDown + kTab), kSettingTab);
    EXPECT_EQ(headless_colour(17, 46), 15);
    EXPECT_EQ(headless_bg(17, 46), 4);
}

TEST_F(SettingListTest, StyleThreeShowsTheStartEntryAndLeavesWhiteOnRed) {
    set_text_colour(0);
    set_background(7);
    headless_set_keys(kDown + kEnter);
    // The result is 0 although the start entry is 2: this style draws and returns without
    // choosing, so its result must not be taken for an index.
    EXPECT_EQ(choose_setting(15, 45, 19, 53, 3, kThree, 7, kStyleShow, 2), 0);
    // Down is an extended key of two bytes and Enter is one, so 3 left means that the script is
    // untouched.
    EXPECT_EQ(headless_keys_left(), 3u) << "no key is read";
    expect_screen({.left = 46, .legend = {{'k', 0, 7}, {'W', 15, 4}}, .rows = R"(
        16| ALWAYS|kkkkkkk|
        18| CHOOSE|WWWWWWW|)"});
    // The colours set before the call, 0 on 7, are not put back here, in contrast to the Esc case
    // above. Whoever draws next must set its own.
    EXPECT_EQ(get_text_colour(), 15);
    EXPECT_EQ(get_background(), 4);
}

using SettingFieldTest = SetupTest;

// Edits a field of the given width at row 10, column 20 and returns text and code.
std::string edit(int width, int mode, const std::string& text, const std::string& keys, unsigned char* code) {
    // The window is exactly the field, one row high: width 6 gives columns 20 to 25.
    set_window(10, 20, 10, 20 + width - 1);
    set_text_colour(15);
    headless_set_keys(keys);
    // The result holds width bytes of text and then the ending code in r[width]. It has to be read
    // by length, since the text may contain zero bytes and Enter itself can end with code 0.
    const char* r = edit_setting_field(width, 0, text.c_str(), mode);
    *code = static_cast<unsigned char>(r[width]);
    return std::string(r, static_cast<size_t>(width));
}

TEST_F(SettingFieldTest, EndingCodesByMode) {
    struct Case {
        const char* name;
        std::string key;
        // The three columns stand in the order of the modes array in the loop below; changing one
        // order without the other would check codes against the wrong mode.
        int field, prompt, keys;  // code in modes 1, 3 and 2; -1 ignored
    };
    const Case cases[] = {
        {"enter", kEnter, 0x00, 0x00, 0x0D},
        {"esc", kEsc, 0x1B, 0x1B, 0x1B},
        {"tab", kTab, 0x0A, 0x0A, 0x0A},
        {"shift-tab", kShiftTab, 0x0F, -1, 0x0F},
        {"f1", kF1, 0x3B, 0x3B, -1},
        {"f6", kF6, 0x40, -1, 0x40},
        {"f10", kF10, 0x06, 0x06, 0x06},
        {"up", kUp, 0x07, -1, 0x48},
        {"down", kDown, 0x08, -1, 0x50},
        {"pgup", kPgUp, 0x09, -1, 0x49},
        {"pgdn", kPgDn, 0x05, -1, 0x51},
        {"home", kHome, -1, -1, 0x47},
        {"end", kEnd, -1, -1, 0x4F},
        {"alt with the space bar", kAltSpace, 0x14, 0x14, 0x14},
        {"other function key", ext(kScanF3), -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int expected[3] = {c.field, c.prompt, c.keys};
        const int modes[3] = {kSettingField, kSettingPrompt, kSettingKeys};
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE(modes[m]);
            unsigned char code = 0;
            // An ignored key is followed by Esc, which every mode reports as 1Bh.
            edit(6, modes[m], "abc   ", c.key + kEsc, &code);
            EXPECT_EQ(code, expected[m] < 0 ? 0x1B : expected[m]);
            // The count separates an ignored key from a real Esc, as both end with 1Bh. A key that
            // ends the edit leaves the added Esc unread, 1 left; an ignored one lets it be read, 0
            // left.
            EXPECT_EQ(headless_keys_left(), expected[m] < 0 ? 0u : 1u);
        }
    }
}

TEST_F(SettingFieldTest, KeyModeReportsCharactersInTheByteAfterTheField) {
    // H gives 48h and the less-than sign 3Ch, the codes that Up in this mode and F2 in the other
    // modes end with. The code alone does not tell such a character from the key.
    for (const char* ch : {"x", "H", "<", " ", "}"}) {
        unsigned char code = 0;
        edit(9, kSettingKeys, "         ", std::string(ch), &code);
        EXPECT_EQ(code, static_cast<unsigned char>(ch[0])) << ch;
    }
}

TEST_F(SettingFieldTest, F2EndsOnlyTheFieldsOfWidthEightNineAndForty) {
    for (int width : {6, 8, 9, 29, 38, 40, 53}) {
        SCOPED_TRACE(width);
        const bool takes = width == 8 || width == 9 || width == 40;
        for (int mode : {kSettingField, kSettingPrompt}) {
            unsigned char code = 0;
            edit(width, mode, blanks(width), kF2 + kEsc, &code);
            // 3Ch means that F2 ended the edit. At the other widths F2 is passed over and the Esc
            // behind it gives 1Bh.
            EXPECT_EQ(code, takes ? 0x3C : 0x1B);
        }
    }
}

TEST_F(SettingFieldTest, EndOfFieldAlternatesBetweenRefusingAndReplacing) {
    struct Case {
        const char* name;
        std::string keys;
        const char* text;
        int bells;
        // Counted from 1, so 4 is screen column 23, the last one of the window.
        int cursor_col;  // in the field, when the script ran out
    };
    // A character written on the last position makes the next one ring, and after a ring the
    // following one is let through. With abcdXYZW, X rings, Y replaces d, Z rings and W replaces
    // Y: abcW and 2 bells. Moving away or deleting starts afresh, so after Left and Right Y is
    // taken at once and Z rings. In insert mode no ring lets a character through.
    const Case cases[] = {
        {"filling keeps the cursor on the last position", "abcd", "abcd", 0, 4},
        {"the next character rings", "abcdX", "abcd", 1, 4},
        {"the one after replaces the last", "abcdXY", "abcY", 1, 4},
        {"and so on by turns", "abcdXYZW", "abcW", 2, 4},
        {"backspace on the last blanks the one before it", "abcd" + kBs, "ab d", 0, 3},
        {"left ends the turns", "abcd" + kLeft + kRight + "YZ", "abcY", 1, 4},
        {"home ends the turns", "abcd" + kHome + kEnd + "Y", "abcY", 0, 4},
        {"del ends the turns", "abcd" + kDel + "Y", "abcY", 0, 4},
        {"insert on: every further character rings", kIns + "abcdXYZ", "abcd", 3, 4},
        {"typing at the end of a full field", kEnd + "Q", "wxyQ", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_open();
        set_window(10, 20, 10, 23);
        set_text_colour(15);
        // The start text depends on the case's name: one beginning with "typing" starts from a
        // full field, the others from blanks. Renaming that case changes what it tests.
        const std::string start = std::string(c.name).rfind("typing", 0) == 0 ? "wxyz" : "    ";
        headless_set_keys(c.keys);
        // Taken once all keys are read, while the edit still waits, so the cursor and text checked
        // after the result are those of the open field and not of the ended one.
        headless_snapshot_at(c.keys.size());
        const char* r = edit_setting_field(4, 0, start.c_str(), kSettingField);
        EXPECT_EQ(std::string(r, 4), c.text);
        EXPECT_EQ(headless_bell_count(), c.bells);
        headless_show_snapshot();
        EXPECT_EQ(headless_text(10, 20, 4), c.text);
        EXPECT_EQ(g_cursor_col - 20 + 1, c.cursor_col);
        EXPECT_NE(g_cursor_shape, CursorShape::hidden);
    }
}

TEST_F(SettingFieldTest, FieldShowsBlackWhileEditedAndBlueOrBlackAfter) {
    for (int monitor : {1, 2}) {
        // The field's colour after editing is the one of the monitor setting at start.
        g_start_monitor = monitor;
        // Gives the other monitor value, 2 for 1 and 1 for 2, so the colour checks fail if the
        // current setting is used in place of the one at start.
        g_setup.monitor = static_cast<int16_t>(3 - monitor);
        set_window(10, 20, 10, 72);
        set_text_colour(15);
        // Seven characters and 46 blanks fill the 53 columns. End goes behind the last non-blank,
        // so X becomes the eighth character and 45 blanks remain.
        const std::string text = "C:\\WIDE" + blanks(46);
        headless_set_keys(kEnd + "X");
        headless_snapshot_at(kEnd.size() + 1);
        const char* r = edit_setting_field(53, 0, text.c_str(), kSettingPrompt);
        EXPECT_EQ(std::string(r, 53), "C:\\WIDEX" + blanks(45));
        EXPECT_EQ(headless_bg(10, 20), monitor == 1 ? 1 : 0);
        EXPECT_EQ(headless_bg(10, 72), monitor == 1 ? 1 : 0);
        // After this prompt the field is blank on the screen, while the returned text still holds
        // the path.
        EXPECT_EQ(headless_text(10, 20, 53), blanks(53));
        headless_show_snapshot();
        EXPECT_EQ(headless_text(10, 20, 8), "C:\\WIDEX");
        EXPECT_EQ(headless_bg(10, 72), 0);
    }
}

TEST_F(SettingFieldTest, QuestionMarkIsAnOrdinaryCharacterAndZeroBytesEditAsBlanks) {
    unsigned char code = 0;
    EXPECT_EQ(edit(9, kSettingField, "ab       ", kEnd + "?" + kEnter, &code), "ab?      ");
    // End has to stop right behind the 9, which it does only if zero bytes count as blanks; the 1
    // then goes into the second position.
    const char zeros[6] = {'9', '\0', '\0', '\0', '\0', '\0'};
    set_window(10, 20, 10, 25);
    headless_set_keys(kEnd + "1" + kEnter);
    // Shown and edited as blanks; the positions left blank keep their zero bytes.
    EXPECT_EQ(std::string(edit_setting_field(6, 0, zeros, kSettingField), 6), std::string("91\0\0\0\0", 6));
}

TEST_F(SettingListTest, CheckMarkPositionsIncludingValuesOutOfRange) {
    struct Case {
        int count, value;
        // Values count from 1 and the list begins below row 6, so the mark is on row 6 + value:
        // value 3 of 4 gives row 9. Zero, negative values and those above count give no mark.
        int mark_row;  // 0: no mark
    } cases[] = {{2, 1, 7}, {2, 2, 8}, {5, 5, 11}, {3, 0, 0}, {3, -1, 0}, {3, 4, 0}, {4, 3, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.value));
        for (int monitor : {1, 2}) {
            g_setup.monitor = static_cast<int16_t>(monitor);
            set_window(1, 1, 25, 80);
            // The screen is filled with 3, which neither the list nor the caller's 5 uses, so each
            // cell that mark_choice paints can be told from an untouched one.
            set_background(3);
            clear_window();
            set_text_colour(9);
            set_background(5);
            mark_choice(6, 40, c.count, c.value);
            for (int row = 5; row <= 13; ++row) {
                // The column is repainted in the list colour on all count rows, even when there is
                // no mark: count 2 covers rows 7 and 8. The rows above and below must keep
                // background 3.
                const bool inside = row >= 7 && row <= 6 + c.count;
                EXPECT_EQ(headless_text(row, 40, 1), row == c.mark_row ? kMark : " ") << row;
                EXPECT_EQ(headless_bg(row, 40), inside ? (monitor == 1 ? 7 : 0) : 3) << row;
            }
            if (c.mark_row) {
                EXPECT_EQ(headless_fg(c.mark_row, 40), monitor == 1 ? 4 : 15);
            }
            EXPECT_EQ(get_text_colour(), 9);
            EXPECT_EQ(get_background(), 5);
        }
    }
}

TEST_F(SettingListTest, MessageBoxAndTheModemScreenClear) {
    for (int monitor : {1, 2}) {
        g_setup.monitor = static_cast<int16_t>(monitor);
        show_setup_message("unable to open TELVRA.CFG");
        EXPECT_EQ(headless_text(21, 17, 1), "\xC9");
        EXPECT_EQ(headless_text(23, 57, 1), "\xBC");
        EXPECT_EQ(headless_colour(21, 17), monitor == 1 ? 0 : 15);
        EXPECT_EQ(headless_bg(22, 18), 4);
        EXPECT_EQ(headless_text(22, 24, 25), "unable to open TELVRA.CFG");
        EXPECT_EQ(headless_colour(22, 24), 31);
        // The message box leaves the text colour at white; the caller's colour is not restored.
        EXPECT_EQ(get_text_colour(), 15);
    }
    g_setup.monitor = 2;
    set_window(1, 1, 25, 80);
    // Background 7 makes the cleared areas visible, because with monitor 2 they are cleared to
    // black, 0.
    set_background(7);
    clear_window();
    clear_modem_screen();
    const struct {
        int top, left, bottom, right;
    } areas[] = {{6, 28, 12, 38}, {14, 45, 19, 55}, {6, 45, 9, 55}, {14, 28, 22, 37}};
    for (const auto& a : areas) {
        EXPECT_EQ(headless_bg(a.top, a.left), 0);
        EXPECT_EQ(headless_bg(a.bottom, a.right), 0);
        EXPECT_EQ(headless_bg(a.bottom, a.right + 1), a.right + 1 == 45 ? 0 : 7);
    }
    // Row 13 lies between the areas ending at row 12 and starting at row 14, and row 23 just below
    // the last one. Both must survive, so the clearing may not be merged into one larger window.
    EXPECT_EQ(headless_bg(13, 30), 7);
    EXPECT_EQ(headless_bg(23, 30), 7);
}

}  // namespace
