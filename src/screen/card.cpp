// The record card display: the six stacked index cards with their labels, the field
// values and tag mark of the front card, the tab lines of the cards behind it, and the
// file name and record count panels on row 1.
#include "screen/card.h"

#include <cstdio>
#include <cstring>

#include "records/store.h"
#include "screen/screen.h"

namespace {

struct CardLabel {
    int row, col;
    const char* text;
};

// Positions inside the card's window; the front card's window starts at (12, 12).
constexpr CardLabel kCardLabels[] = {
    {2, 3, "Name:"},     {2, 41, "Group:"},   {3, 3, "Title:"},     {4, 3, "Company:"},
    {5, 3, "Address:"},  {5, 41, "Suite/Apt:"}, {6, 3, "City:"},    {6, 28, "Prov/St:"},
    {6, 41, "PCode:"},   {7, 3, "Phone:"},    {8, 3, "#1: 1("},     {8, 28, "#2: 1("},
    {10, 3, "#3: 1("},   {10, 28, "#4: 1("},  {12, 3, "Note:"},
    // Phone punctuation, so that an entry reads #1: 1(416)555-1212(O).
    {8, 12, ")"},  {8, 16, "-"},  {8, 21, "("},  {8, 23, ")"},
    {8, 37, ")"},  {8, 41, "-"},  {8, 46, "("},  {8, 48, ")"},
    {10, 12, ")"}, {10, 16, "-"}, {10, 21, "("}, {10, 23, ")"},
    {10, 37, ")"}, {10, 41, "-"}, {10, 46, "("}, {10, 48, ")"},
};

// Writes width bytes of a record field at the window's text position. A zero byte (a
// damaged file) ends the value: the rest of the width is written blank, so that the
// field still covers what the record before left there.
void put_field(const char* field, int width) {
    char text[41];
    shown_field(field, static_cast<size_t>(width), text);
    put_text(text);
}

// A field value of the front card: the window starts at the field's first cell and is
// one wider than the field; the full width is written, so the old value is gone.
void show_value(int row, int left, int right, const char* field, int width) {
    set_window(row, left, row, right);
    put_field(field, width);
}

void show_phone(const PhoneEntry& phone, int row, int left) {
    show_value(row, left, left + 3, phone.area, 3);
    show_value(row, left + 4, left + 7, phone.exchange, 3);
    show_value(row, left + 8, left + 12, phone.number, 4);
    show_value(row, left + 13, left + 14, &phone.kind, 1);
}

void show_tab_line(int j, int r, int h) {
    const AddressRecord* record = record_at(j);
    // Three blanks make a tab line unnamed; sorting looks at two (see sort_key).
    const bool named = !(record->name[0] == ' ' && record->name[1] == ' ' && record->name[2] == ' ');
    set_text_colour(kYellow);
    set_background(kBlue);
    int tag_col;
    if (named) {
        set_window(r, h - 5, r, h);
        put_text("Name:");
        set_window(r, h + 33, r, h + 39);
        put_text("Group:");
        set_text_colour(kLightGrey);
        set_window(r, h, r, h + 30);
        clear_window();
        set_position(1, 2);
        put_field(record->name, sizeof record->name);
        set_window(r, h + 39, r, h + 48);
        clear_window();
        set_position(1, 2);
        put_field(record->group, sizeof record->group);
        tag_col = h + 31;
    } else {
        set_window(r, h - 5, r, h + 3);
        put_text("Company:");
        set_text_colour(kLightGrey);
        set_window(r, h + 3, r, h + 43);
        clear_window();
        set_position(1, 2);
        put_field(record->company, sizeof record->company);
        tag_col = h + 44;
    }
    show_tab_mark(r, tag_col, is_tagged(j));
}

}  // namespace

void show_tab_mark(int row, int col, bool tagged) {
    set_window(row, col, row, col);
    if (tagged) {
        set_background(kLightGrey);
        set_text_colour(kBlink + kRed);
        put_char(kCheckMark);
        set_text_colour(kLightGrey);
        set_background(kBlue);
    } else {
        set_background(kBlue);
        clear_window();
    }
}

void draw_card(int top, int left, int bottom, int right) {
    set_window(top, left, bottom, right);
    set_background(kBlue);
    clear_window();
    set_text_colour(kRed);
    draw_frame(13, 57);
    draw_card_labels();
}

void draw_front_card() { draw_card(kFrontCardTop, kFrontCardLeft, kFrontCardBottom, kFrontCardRight); }

void redraw_front_card(int n) {
    draw_front_card();
    show_record(n);
}

void draw_card_labels() {
    set_text_colour(kYellow);
    for (const CardLabel& label : kCardLabels) {
        set_position(label.row, label.col);
        put_text(label.text);
    }
}

void show_record(int n) {
    set_cursor_shape(CursorShape::hidden);
    if (g_record_count <= 0 || n < 1 || n > g_record_count) return;
    const AddressRecord* record = record_at(n);
    if (!record) return;
    set_background(kBlue);
    set_text_colour(kWhite);
    show_value(13, 20, 50, record->name, sizeof record->name);
    show_value(13, 59, 68, record->group, sizeof record->group);
    show_value(14, 21, 60, record->title, sizeof record->title);
    show_value(15, 23, 63, record->company, sizeof record->company);
    show_value(16, 23, 50, record->address, sizeof record->address);
    show_value(16, 63, 68, record->suite, sizeof record->suite);
    show_value(17, 20, 37, record->city, sizeof record->city);
    show_value(17, 48, 51, record->prov_st, sizeof record->prov_st);
    show_value(17, 59, 65, record->pcode, sizeof record->pcode);
    show_phone(record->phone[0], 19, 20);
    show_phone(record->phone[1], 19, 45);
    show_phone(record->phone[2], 21, 20);
    show_phone(record->phone[3], 21, 45);
    show_value(23, 20, 60, record->note, sizeof record->note);

    if (is_tagged(n)) {
        set_window(20, 35, 20, 41);
        set_background(kLightGrey);
        set_text_colour(kBlink + kRed);
        put_text("TAGGED");
        set_window(13, 50, 13, 50);
        put_char(kCheckMark);
        set_background(kBlue);
        set_text_colour(kWhite);
    } else {
        set_window(20, 35, 20, 41);
        clear_window();
        set_window(13, 50, 13, 50);
        clear_window();
    }
}

void clear_tabs() {
    for (int i = 0; i <= 4; ++i) {
        set_window(11 - 2 * i, 12 - 2 * i, 11 - 2 * i, 65 - 2 * i);
        set_background(kBlue);
        clear_window();
    }
}

void show_next_tabs(int start) {
    clear_tabs();
    // Record numbers start at 1; a start below it has no records to show.
    if (start < 1) return;
    int shown = g_record_count - start + 1;
    if (shown > 5) shown = 5;
    for (int i = 0; i < shown; ++i) show_tab_line(start + i, 11 - 2 * i, 17 - 2 * i);
}

void show_record_count() {
    const int colour = get_text_colour();
    const int background = get_background();
    set_window(1, 62, 3, 79);
    set_background(kLightGrey);
    clear_window();
    set_text_colour(kBlack);
    draw_frame(3, 18);
    set_position(2, 2);
    put_text(" RECORDS:");
    set_text_colour(kRed);
    set_position(2, 12);
    char count[8];
    std::snprintf(count, sizeof count, "%d", g_record_count);
    put_text(count);
    set_text_colour(colour);
    set_background(background);
}

void show_file_name(char* name) {
    const int colour = get_text_colour();
    const int background = get_background();
    const int length = static_cast<int>(std::strlen(name));
    set_window(1, 27 - length / 4, 1, 50);
    set_background(kLightGrey);
    clear_window();
    set_text_colour(kBlack);
    // Upper-cased in place: the data file is saved under this same name.
    for (char* p = name; *p; ++p) *p = fold_upper(*p);
    char shown[26];
    std::snprintf(shown, sizeof shown, "%s", name);
    put_text(shown);
    set_text_colour(colour);
    set_background(background);
}
