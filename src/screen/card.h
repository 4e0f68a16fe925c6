// The record card display: six stacked index cards, the front one showing every field
// of the current record and the tab lines of the others the following records, and
// the file name and record count panels on row 1.
#pragma once

void draw_card(int top, int left, int bottom, int right);
// The front card of the stack, where the current record shows and modes draw.
constexpr int kFrontCardTop = 12;
constexpr int kFrontCardLeft = 12;
constexpr int kFrontCardBottom = 24;
constexpr int kFrontCardRight = 68;
// The front card empty: its blue face, red frame and yellow labels.
void draw_front_card();
// The front card drawn anew with record n on it (empty when n names no record).
void redraw_front_card(int n);
void draw_card_labels();
void show_record(int n);
void clear_tabs();
void show_next_tabs(int start);
void show_record_count();
// The check mark of a tab line in its one cell (blinking red on grey), or that cell
// blank blue; text colour 7 on background 1 afterwards.
void show_tab_mark(int row, int col, bool tagged);
// Converts name to upper case in place and shows at most 25 characters of it.
void show_file_name(char* name);
// The pair that shows record n on the front card and the following ones on the tabs.
inline void show_current(int n) {
    show_record(n);
    show_next_tabs(n + 1);
}
