// The group pick list: the distinct groups of the store, sorted, to choose from.
#pragma once

// Called from a line input of width W (9). Returns a 10-byte buffer: the chosen
// group's 9 characters and a zero byte, or an empty text. The caller's field window,
// text position and colours are as they were.
char* group_pick_list(int width);

struct LineRules;
// The main program's line input rules for a mode, with "?" opening the pick list: the
// rules of a group field.
const LineRules& group_field_rules(int mode);

// The parts of the list that group_pick_list runs, open for tests to step through.
// The view: table index (from 1) of the first and last visible entry, and the
// highlighted row (0-5) within it.
struct GroupView {
    int top;
    int bottom;
    int row;
};
// Rebuilds the table of distinct groups from the store; returns their number.
int build_group_table();
// Entry index (from 1) of the table: 9 characters and a zero byte.
const char* group_table_entry(int index);
// The first view of the table: its first six entries, the first highlighted.
GroupView group_view_start();
// Frames the box and shows the visible entries with the highlight.
void draw_group_view(const GroupView& view);
// Acts on the scan code of an extended key: moves the view or sounds the bell.
void group_view_key(GroupView* view, int scan_code);
