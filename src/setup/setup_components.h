// The pieces the setup screens are built from: the choice list and the field editor
// (the setup forms of the toolkit's option bar and line input), the check mark of a
// list, the message box and the clear of the modem screen.
#pragma once

// Choice list styles.
enum SettingStyle : int {
    kStyleMenu = 0,     // PgUp and PgDn move to the ends, Shift-Tab -7
    kStyleField = 1,    // PgUp -2 (back), PgDn ignored, Shift-Tab -2
    kStyleFieldPgDn = 2,  // as 1, PgDn -4
    kStyleShow = 3,     // drawn with the start entry highlighted, no key read
    kStyleFieldBack = 4,  // as 2, Shift-Tab -7
};

// Results of choose_setting besides an entry index.
enum SettingResult : int {
    kSettingEsc = -1,
    kSettingBack = -2,   // PgUp, or Shift-Tab in styles 1, 2
    kSettingF2 = -3,
    kSettingPgDn = -4,   // styles 2 and 4
    kSettingF10 = -5,
    kSettingTab = -6,
    kSettingShiftTab = -7,
    kSettingSecond = -8,  // the second-screen key, Alt with the space bar
    kSettingF6 = -9,
};

// The list of count entries of width characters in the box top, left, bottom, right,
// highlighted from entry start. Style kStyleShow returns 0 at once and leaves text
// white on red in effect; the other styles keep the caller's colours.
int choose_setting(int top, int left, int bottom, int right, int count, const char* entries, int width, int style,
                   int start);
// The same with the colours of the given monitor setting instead of the current one.
int choose_setting_as(int monitor, int top, int left, int bottom, int right, int count, const char* entries,
                      int width, int style, int start);

// Field editor modes.
enum SettingMode : int {
    kSettingField = 1,
    kSettingKeys = 2,   // key mode: one key reported in the byte after the field
    kSettingPrompt = 3,
};

// Codes in the byte after the text.
enum SettingEnding : unsigned char {
    kEndEnter = 0x00,
    kEndPgDn = 0x05,
    kEndF10 = 0x06,
    kEndUp = 0x07,
    kEndDown = 0x08,
    kEndPgUp = 0x09,
    kEndTab = 0x0A,
    kEndShiftTab = 0x0F,
    kEndSecond = 0x14,
    kEndEsc = 0x1B,
    kEndF1 = 0x3B,
    kEndF2 = 0x3C,
    kEndF6 = 0x40,
};

// Edits the width bytes at source + offset (width up to 53) in the current one-row
// window, shown black while edited and cleared in the field colour afterwards.
// Returns the edit buffer: the text with blanks, then the ending code.
char* edit_setting_field(int width, int offset, const char* source, int mode);

// Clears the cells at rows row + 1 .. row + count of the column on the screen
// background and puts the check mark at row + value; a value outside 1 .. count
// shows no mark. Keeps the caller's colours.
void mark_choice(int row, int col, int count, int value);

// The red message box of rows 21-23, columns 17-57 with the text blinking; no key.
void show_setup_message(const char* text);

// Clears the areas of the modem options screen on the current monitor's background.
void clear_modem_screen();

// Clears the screen rectangle with the screen background read at start.
void clear_area(int top, int left, int bottom, int right);
// A one-row title: the window cleared red and the text written white from its first
// cell.
void show_title(int row, int left, int right, const char* text);
