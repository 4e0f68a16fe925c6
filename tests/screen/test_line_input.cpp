// The line input editor: key scripts in, edit buffer, terminator, field cells, bell
// and cursor out, on the headless screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/headless/headless.h"
#include "platform/core/keycodes.h"
#include "records/store.h"
#include "screen/clock.h"
#include "screen/group_list.h"
#include "screen/line_input.h"
#include "screen/screen.h"
#include "key_names.h"

namespace {

constexpr int kFieldRow = 7;
// The field starts at column 21, so a position inside the window and a screen column differ by 20
// and a mix-up of the two shows up in the cursor checks.
constexpr int kFieldLeft = 21;

// Fixture for the editor tests. SetUp empties the store, so a pick list opened by "?" has no
// groups to offer. With the clock counter at 0, update_clock would have to run 12101 times before
// it drew, which these short scripts don't reach.
class LineInput : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        screen_reset();
        reset_store();
        g_clock_counter = 0;
    }
};

// Opens the field's one-row window and shows the text black, as line_input does
// before it hands over to the key loop.
void open_field(int width, const std::string& text) {
    // The right edge is inclusive, hence the -1: width 5 covers columns 21 to 25.
    set_window(kFieldRow, kFieldLeft, kFieldRow, kFieldLeft + width - 1);
    set_text_colour(15);
    set_background(0);
    clear_window();
    put_text(text.c_str());
    // Writing the text moves the position, so it is put back on the first cell, where the cases
    // expect editing to begin.
    set_position(1, 1);
}

// The buffer's text bytes with the empty mark shown as "_".
std::string marks(const char* buffer, int width) {
    // The length is given explicitly because the byte after the text is the terminator code. A
    // plain C-string copy would run on into a code such as 0x1B.
    std::string out(buffer, static_cast<size_t>(width));
    for (char& c : out)
        if (c == kEmptyMark) c = '_';
    return out;
}

// Turns the screen column into a 1-based field position: after "abc" the cursor is on column 24,
// and 24 - 21 + 1 = 4.
int cursor_col_in_field() { return g_cursor_col - kFieldLeft + 1; }

// One key script with its complete expected outcome. The start text has to be exactly width
// characters, since the test copies the string's own length and edit_line is told the width.
struct EditCase {
    const char* name;
    int width;
    int mode;
    std::string text;  // blank-padded start text
    std::string keys;
    // Blanks in the start text and typed spaces both become the empty mark, so "ab cd" is expected
    // back as "ab_cd".
    std::string buffer;  // expected text bytes, "_" for the empty mark
    unsigned char terminator;
    std::string shown;   // expected field cells
    // Once the last position is filled the cursor stays on the last cell, so five letters in width
    // 5 give 5, not 6. The position is still behind the text, though: there Backspace blanks the
    // fifth letter and Del does nothing, while Del on the last cell blanks it.
    int cursor_col;      // text position in the field after the return
    int bells;
};

// Backspace and Del differ: in "hello", two Rights and Backspace blank the "e" and leave "h_llo"
// with a gap, while Del on the "b" of "abcde" closes up to "acde_". Insert needs an empty last
// cell: "abcd " with "x" at position 2 becomes "axbcd", but a full "abcde" rings the bell and
// stays as it was. End goes behind the last non-blank, so inner blanks are skipped: "ab cd" puts
// "X" at position 6.
const EditCase kEditCases[] = {
    {"OverwriteIntoEmptyField", 5, 0, "     ", "abc" + kEnter, "abc__", 0x00, "abc  ", 4, 0},
    {"FullFieldRefusesMoreWithBell", 5, 0, "     ", "abcdef" + kEnter, "abcde", 0x00, "abcde", 5, 1},
    {"BackspaceAfterFullFieldBlanksLast", 5, 0, "     ", "abcde" + kBs + kEnter, "abcd_", 0x00, "abcd ", 5, 0},
    {"BackspaceAtStartDoesNothing", 5, 0, "ab   ", kBs + kEnter, "ab___", 0x00, "ab   ", 1, 0},
    {"BackspaceLeavesTextAfterCursor", 5, 1, "hello", kRight + kRight + kBs + kEnter, "h_llo", 0x00, "h llo", 2, 0},
    {"InsertShiftsRightDroppingLastBlank", 5, 0, "abcd ", kRight + kIns + "x" + kEnter, "axbcd", 0x00, "axbcd", 3, 0},
    {"InsertRefusedWhenLastPositionHolds", 5, 0, "abcde", kRight + kIns + "x" + kEnter, "abcde", 0x00, "abcde", 2, 1},
    {"InsertAtLastPosition", 5, 0, "abcd ", kEnd + kIns + "x" + kEnter, "abcdx", 0x00, "abcdx", 5, 0},
    {"InsertOffAgainOverwrites", 5, 0, "abcd ", kIns + kIns + "x" + kEnter, "xbcd_", 0x00, "xbcd ", 2, 0},
    {"EndSkipsInnerBlank", 10, 0, "ab cd     ", kEnd + "X" + kEnter, "ab_cdX____", 0x00, "ab cdX    ", 7, 0},
    {"EndOnLastCharacterStaysOnW", 5, 0, "abcde", kEnd + "X" + kEnter, "abcdX", 0x00, "abcdX", 5, 0},
    {"EndInEmptyFieldGoesToStart", 5, 0, "     ", kRight + kRight + kEnd + "X" + kEnter, "X____", 0x00, "X    ", 2, 0},
    {"TypedSpaceIsEmptyForEnd", 5, 0, "     ", "a b " + kHome + kEnd + "c" + kEnter, "a_bc_", 0x00, "a bc ", 5, 0},
    {"DelAtLastPositionBlanksOnlyIt", 5, 0, "abcde", kEnd + kDel + kEnter, "abcd_", 0x00, "abcd ", 5, 0},
    {"DelAfterLastPositionDoesNothing", 5, 0, "     ", "abcde" + kDel + kEnter, "abcde", 0x00, "abcde", 5, 0},
    {"DelPullsTextLeft", 5, 0, "abcde", kRight + kDel + kEnter, "acde_", 0x00, "acde ", 2, 0},
    {"LeftAndHome", 5, 0, "abcde", kEnd + kLeft + "X" + kHome + "Y" + kEnter, "YbcXe", 0x00, "YbcXe", 2, 0},
    {"LeftAtStartStays", 5, 0, "abcde", kLeft + "X" + kEnter, "Xbcde", 0x00, "Xbcde", 2, 0},
    {"RightStopsAtW", 3, 0, "abc", kRight + kRight + kRight + kRight + "X" + kEnter, "abX", 0x00, "abX", 3, 0},
    {"LeftFromAfterLastPosition", 3, 0, "   ", "abc" + kLeft + "X" + kEnter, "abX", 0x00, "abX", 3, 0},
    {"IgnoredCharactersNeverReachText", 5, 0, "     ", "a~\x7f\x80\xff\x01\t\nb" + kEnter, "ab___", 0x00, "ab   ", 3, 0},
    {"UnlistedExtendedKeysIgnored", 5, 0, "     ", "a" + kF2 + ext(kScanF9) + ext(kScanAltX) + "b" + kEnter, "ab___", 0x00, "ab   ", 3, 0},
    {"CaseKept", 5, 0, "     ", "aBc" + kEnter, "aBc__", 0x00, "aBc  ", 4, 0},
    {"EscKeepsEditedText", 5, 0, "     ", "ab" + kEsc, "ab___", 0x1B, "ab   ", 3, 0},
    {"EnterOnUnchangedField", 5, 1, "ab cd", kEnter, "ab_cd", 0x00, "ab cd", 1, 0},
    {"PromptIgnoresFormKeys", 5, 3, "     ", "a" + kUp + kDown + kPgUp + kPgDn + kF10 + "b" + kEnter, "ab___", 0x00, "ab   ", 3, 0},
    {"QuestionMarkOutsideGroupWidthIsText", 5, 0, "     ", "?" + kEnter, "?____", 0x00, "?    ", 2, 0},
    {"AutoAdvanceEndsAtLastPosition", 3, 4, "   ", "123" "9", "123", 0x00, "123", 3, 0},
    {"AutoAdvanceModifyAlike", 3, 5, "   ", "4567", "456", 0x00, "456", 3, 0},
    {"AutoAdvanceEnterEarly", 3, 4, "   ", "1" + kEnter, "1__", 0x00, "1  ", 2, 0},
    {"FieldModeFullDoesNotEnd", 3, 0, "   ", "123" + kEsc, "123", 0x1B, "123", 3, 0},
    {"WidestField", 41, 0, std::string(41, ' '), std::string(41, 'w') + kEnter, std::string(41, 'w'), 0x00, std::string(41, 'w'), 41, 0},
};

// Combining the fixture with the parameter interface runs SetUp afresh for every row. The bell
// count is compared as a total, so a row relies on starting from zero.
class EditLineCases : public LineInput, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditLineCases, BufferScreenAndCursor) {
    const EditCase& c = GetParam();
    open_field(c.width, c.text);
    headless_set_keys(c.keys);
    // Must hold the widest row, 41 characters. No closing zero is copied, as the length goes to
    // edit_line separately.
    char text[64];
    std::memcpy(text, c.text.data(), c.text.size());
    const char* result = edit_line(c.width, text, c.mode);
    EXPECT_EQ(marks(result, c.width), c.buffer);
    // The terminator sits directly behind the text, at index width, and tells the caller which key
    // ended the input.
    EXPECT_EQ(static_cast<unsigned char>(result[c.width]), c.terminator);
    EXPECT_EQ(headless_text(kFieldRow, kFieldLeft, c.width), c.shown);
    EXPECT_EQ(cursor_col_in_field(), c.cursor_col);
    EXPECT_EQ(headless_bell_count(), c.bells);
    EXPECT_EQ(g_cursor_shape, CursorShape::hidden);
}

// The row names become test names, so they must be unique and limited to letters, digits and
// underscores, or gtest rejects them.
INSTANTIATE_TEST_SUITE_P(Keys, EditLineCases, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The third digit fills the field and ends the input without Enter, so the "9" must stay queued
// for whatever reads keys next.
TEST_F(LineInput, AutoAdvanceLeavesLaterKeysUnread) {
    open_field(3, "   ");
    headless_set_keys("1239");
    char text[] = "   ";
    edit_line(3, text, kModeAuto);
    EXPECT_EQ(headless_keys_left(), 1u);
}

TEST_F(LineInput, TypedCharactersTakeTheFieldColours) {
    open_field(5, "     ");
    // Colour 14 is set after open_field has used 15, so the check tells typed characters from the
    // old field text. The script writes "a" by overwriting and "b" by inserting, which covers both
    // ways of drawing.
    set_text_colour(14);
    headless_set_keys("a" + kIns + "b" + kEnter);
    char text[] = "     ";
    edit_line(5, text, kModeField);
    for (int col = kFieldLeft; col < kFieldLeft + 2; ++col) {
        EXPECT_EQ(headless_colour(kFieldRow, col), 14);
        EXPECT_EQ(headless_bg(kFieldRow, col), 0);
    }
}

// Terminator of each ending key, per mode; -1 means the key does not end the input
// (the script's Enter does).
struct EndingCase {
    std::string key;
    int field;   // modes 0, 1, 4, 5
    int prompt;  // mode 3
};

TEST_F(LineInput, EndingKeysPerMode) {
    const EndingCase cases[] = {
        {kEnter, 0x00, 0x00}, {kEsc, 0x1B, 0x1B}, {kF1, -1, 0x3B},   {kF6, 0x40, 0x40}, {kF10, 0x06, -1},
        {kUp, 0x07, -1},      {kDown, 0x08, -1},  {kPgUp, 0x09, -1}, {kPgDn, 0x05, -1},
    };
    for (const EndingCase& c : cases) {
        for (int mode : {0, 1, 3, 4, 5}) {
            int expected = mode == kModePrompt ? c.prompt : c.field;
            open_field(4, "    ");
            // The "z" and Enter behind the key show whether it ended the input. If it did, they
            // stay unread and the buffer is still blank; if it was ignored, "z" is typed and Enter
            // ends with 0x00.
            headless_set_keys(c.key + "z" + kEnter);
            char text[] = "    ";
            const char* result = edit_line(4, text, mode);
            SCOPED_TRACE(testing::Message() << "mode " << mode << " scan " << int(c.key.back()));
            if (expected < 0) {
                EXPECT_EQ(result[4], 0x00);
                EXPECT_EQ(marks(result, 4), "z___");
            } else {
                EXPECT_EQ(static_cast<unsigned char>(result[4]), expected);
                EXPECT_EQ(marks(result, 4), "____");
            }
        }
    }
}

// In key mode the first accepted key ends the call and is returned in byte 0. Extended keys come
// back as their scan code, so Up, 0x48, reads as 'H'.
TEST_F(LineInput, KeyModeReportsOneKeyInByteZero) {
    struct KeyCase {
        std::string keys;
        char reported;
    };
    const KeyCase cases[] = {
        {kEnter, 0x0D}, {kEsc, 0x1B}, {kF10, 'D'}, {kUp, 'H'}, {kDown, 'P'}, {kPgUp, 'I'}, {kPgDn, 'Q'},
        {"x", 'x'},     {"?", '?'},   {" ", ' '},  {"}", '}'},
        // Keys that key mode ignores, then one it reports.
        {kF1 + kF6 + kIns + kHome + kEnd + kLeft + kRight + kDel + kBs + "~\t\x01" + "k", 'k'},
    };
    for (const KeyCase& c : cases) {
        open_field(9, "");
        // Starting from a visible shape makes the later check prove that edit_line itself hid the
        // cursor.
        g_cursor_shape = CursorShape::block;
        headless_set_keys(c.keys);
        char text[] = "ignored!!";
        const char* result = edit_line(9, text, kModeKey);
        EXPECT_EQ(result[0], c.reported) << "keys " << c.keys;
        EXPECT_EQ(headless_keys_left(), 0u);
        EXPECT_EQ(g_cursor_shape, CursorShape::hidden);
        // Neither the text passed in nor the key is drawn in key mode.
        EXPECT_EQ(headless_text(kFieldRow, kFieldLeft, 9), std::string(9, ' '));
    }
}

TEST_F(LineInput, KeyModeKeepsTheRestOfThePreviousBuffer) {
    open_field(5, "hello");
    headless_set_keys(kEnter);
    char text[] = "hello";
    edit_line(5, text, kModeField);
    headless_set_keys("x");
    char other[] = "zzzzz";
    // Key mode replaces byte 0 and leaves the other bytes from the last edit, so "hello" becomes
    // "xello" and "zzzzz" is not used. The buffer outlives the call, so a caller should copy a
    // result before the next input.
    const char* result = edit_line(5, other, kModeKey);
    EXPECT_EQ(std::string(result, 5), "xello");
}

TEST_F(LineInput, LineInputEditsACopyAndRestoresBlanks) {
    const char source[] = "XXXXabcd !!";
    set_window(kFieldRow, kFieldLeft, kFieldRow, kFieldLeft + 5 - 1);
    set_text_colour(15);
    set_background(1);
    headless_set_keys(kRight + " " + kEsc);
    // Offset 4 and width 5 pick "abcd " out of the source. Right moves to the "b" and the space
    // overwrites it. Unlike edit_line, line_input hands back blanks in place of the empty marks.
    const char* result = line_input(5, 4, source, kModeFieldModify);
    // The typed space and the blank come back as blanks.
    EXPECT_EQ(std::string(result, 5), "a cd ");
    EXPECT_EQ(static_cast<unsigned char>(result[5]), 0x1B);
    EXPECT_STREQ(source, "XXXXabcd !!");
    // The field is left blank blue for the caller to write the new value.
    for (int col = kFieldLeft; col < kFieldLeft + 5; ++col) {
        EXPECT_EQ(headless_text(kFieldRow, col, 1), " ");
        EXPECT_EQ(headless_bg(kFieldRow, col), 1);
    }
    EXPECT_EQ(get_background(), 1);
    EXPECT_EQ(g_cursor_shape, CursorShape::hidden);
}

// With these rules "?" asks for the group list instead of being text. The empty store gives no
// choice, so typing resumes at the same place: End goes behind "fam", and "i" and "ly" complete
// "family" around the second "?".
TEST_F(LineInput, QuestionMarkInGroupFieldWithEmptyStoreGoesOnEditing) {
    set_window(kFieldRow, kFieldLeft, kFieldRow, kFieldLeft + 9 - 1);
    set_text_colour(15);
    const char source[] = "fam      ";
    headless_set_keys(kEnd + "?" + "i?ly" + kEnter);
    const char* result = line_input_by(9, 0, source, group_field_rules(kModeField));
    EXPECT_EQ(std::string(result, 9), "family   ");
    EXPECT_EQ(result[9], 0x00);
}

TEST_F(LineInput, QuestionMarkOnFullGroupFieldKeepsTheCursorAfterIt) {
    set_window(kFieldRow, kFieldLeft, kFieldRow, kFieldLeft + 9 - 1);
    const char source[] = "         ";
    // Nine letters leave the position behind the last cell, and "?" must keep it there. Backspace
    // then blanks the "i" and "Z" takes its place. Had the position come back on the ninth cell,
    // Backspace would blank the "h" and give "abcdefgZi".
    headless_set_keys("abcdefghi?" + kBs + "Z" + kEnter);
    const char* result = line_input_by(9, 0, source, group_field_rules(kModeField));
    EXPECT_EQ(std::string(result, 9), "abcdefghZ");
    // A "?" taken as a tenth character would have rung the bell of a full field.
    EXPECT_EQ(headless_bell_count(), 0);
}

}  // namespace
