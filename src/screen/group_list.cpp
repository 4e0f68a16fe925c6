// The group pick list: every distinct group of the store, sorted without regard to
// letter case, in a six-entry scrolling box at the right of the screen, opened by "?"
// in a 9-wide field of the line input editor.
#include "screen/group_list.h"

#include <cstring>

#include "platform/core/core.h"
#include "platform/host/host.h"
#include "records/store.h"
#include "screen/click_map.h"
#include "screen/line_input.h"
#include "screen/screen.h"

namespace {

constexpr int kGroupWidth = 9;
constexpr int kVisible = 6;

char g_groups[kMaxRecords][kGroupWidth + 1];  // rebuilt on every call
int g_group_count = 0;
char g_result[kGroupWidth + 1];

int compare_groups(const char* a, const char* b) {
    for (int i = 0; i < kGroupWidth; ++i) {
        const int d = fold_lower(a[i]) - fold_lower(b[i]);
        if (d != 0) return d;
    }
    return 0;
}

const char* entry(int index) { return g_groups[index - 1]; }

void highlight(const GroupView& v) {
    set_window(5 + v.row, 69, 5 + v.row, 78);
    set_background(kRed);
    set_position(1, 2);
    set_text_colour(kBlink + kWhite);
    put_text(entry(v.top + v.row));
    set_text_colour(kWhite);
}

void unhighlight(const GroupView& v) {
    set_window(5 + v.row, 69, 5 + v.row, 78);
    set_background(kLightGrey);
    clear_window();
    set_position(1, 2);
    set_text_colour(kBlack);
    put_text(entry(v.top + v.row));
}

// The list reads its keys directly: the clock line stands still while it is open.
int read_key() { return platform_read_key(); }

}  // namespace

int build_group_table() {
    g_group_count = 0;
    for (int k = 1; k <= g_record_count; ++k) {
        // A zero byte (a damaged file) ends the group: blank from there on.
        char group[kGroupWidth + 1];
        shown_field(record_at(k)->group, kGroupWidth, group);
        if (std::memcmp(group, "         ", kGroupWidth) == 0) continue;
        bool known = false;
        for (int i = 0; i < g_group_count && !known; ++i) known = compare_groups(g_groups[i], group) == 0;
        if (known) continue;  // the first record's spelling stays
        std::memcpy(g_groups[g_group_count], group, kGroupWidth);
        g_groups[g_group_count][kGroupWidth] = '\0';
        ++g_group_count;
        // One pass of neighbour swaps from the end carries the new group to its place.
        for (int i = g_group_count - 1; i >= 1; --i) {
            if (compare_groups(g_groups[i - 1], g_groups[i]) > 0) {
                char swap[kGroupWidth + 1];
                std::memcpy(swap, g_groups[i - 1], sizeof swap);
                std::memcpy(g_groups[i - 1], g_groups[i], sizeof swap);
                std::memcpy(g_groups[i], swap, sizeof swap);
            }
        }
    }
    return g_group_count;
}

const char* group_table_entry(int index) { return entry(index); }

GroupView group_view_start() {
    return GroupView{1, g_group_count < kVisible ? g_group_count : kVisible, 0};
}

// The box is framed over what lies there; it is not cleared first.
void draw_group_view(const GroupView& v) {
    set_window(4, 68, 11, 79);
    set_background(kLightGrey);
    set_text_colour(kBlack);
    draw_frame(8, 12);
    for (int i = v.top; i <= v.bottom; ++i) {
        set_position(i - v.top + 2, 3);
        put_text(entry(i));
    }
    highlight(v);
}

void group_view_key(GroupView* view, int scan_code) {
    GroupView& v = *view;
    const int count = g_group_count;
    switch (scan_code) {
    case kScanDown:
        if (v.row == kVisible - 1) {
            if (v.bottom == count) {
                beep();
            } else {
                ++v.top;
                ++v.bottom;
                draw_group_view(v);
            }
        } else {
            unhighlight(v);
            if (v.top + v.row == count)
                beep();
            else
                ++v.row;
            highlight(v);
        }
        break;
    case kScanUp:
        if (v.row == 0) {
            if (v.top == 1) {
                beep();
            } else {
                --v.top;
                --v.bottom;
                draw_group_view(v);
            }
        } else {
            unhighlight(v);
            --v.row;
            highlight(v);
        }
        break;
    case kScanPgDn:
        if (v.bottom == count) {
            beep();
        } else {
            if (count - v.bottom < kVisible) {
                v.bottom = count;
                v.top = count - (kVisible - 1);
            } else {
                v.top += kVisible;
                v.bottom += kVisible;
            }
            draw_group_view(v);
        }
        break;
    case kScanPgUp:
        if (v.top == 1) {
            beep();
        } else {
            if (v.top < kVisible + 1) {
                v.top = 1;
                v.bottom = kVisible;
            } else {
                v.top -= kVisible;
                v.bottom -= kVisible;
            }
            draw_group_view(v);
        }
        break;
    case kScanHome:
        if (v.top == 1 && v.row == 0) {
            beep();
        } else {
            v = group_view_start();
            draw_group_view(v);
        }
        break;
    case kScanEnd:
        if (v.bottom == count && v.top + v.row == v.bottom) {
            beep();
        } else {
            v.bottom = count;
            if (count < kVisible) {
                v.row = count - 1;
                v.top = 1;
            } else {
                v.row = kVisible - 1;
                v.top = count - (kVisible - 1);
            }
            draw_group_view(v);
        }
        break;
    default:
        break;
    }
}

char* group_pick_list(int width) {
    g_result[0] = '\0';
    if (g_record_count <= 0) return g_result;

    // The caller's field: its screen row and left column come from the hardware
    // cursor, which stands at the text position inside the field.
    int pos_row, pos_col;
    get_position(&pos_row, &pos_col);
    const int field_row = g_cursor_row;
    const int field_left = g_cursor_col - pos_col + 1;
    const int colour = get_text_colour();
    const int background = get_background();

    if (build_group_table() > 0) {
        GroupView v = group_view_start();
        draw_group_view(v);
        const ClickList outer = click_list_get();
        for (;;) {
            // A click on a group moves there and takes it.
            click_list_set(click_list_rows(5, 69, 78, v.bottom - v.top + 1, v.row));
            const int key = read_key();
            click_list_set(outer);
            if (key == kKeyEnter) {
                std::memcpy(g_result, entry(v.top + v.row), kGroupWidth + 1);
                break;
            }
            if (key == kKeyEsc) break;
            if (key == 0) group_view_key(&v, read_key());
        }
    }

    set_text_colour(kWhite);
    set_window(4, 68, 11, 79);
    set_background(kLightGrey);
    clear_window();
    set_window(field_row, field_left, field_row, field_left + width - 1);
    set_position(pos_row, pos_col);
    set_text_colour(colour);
    set_background(background);
    return g_result;
}

const LineRules& group_field_rules(int mode) {
    static LineRules rules[kModeAutoModify + 1];
    static bool made = false;
    if (!made) {
        for (int m = 0; m <= kModeAutoModify; ++m) {
            rules[m] = line_rules(m);
            rules[m].question = group_pick_list;
        }
        made = true;
    }
    return rules[mode >= 0 && mode <= kModeAutoModify ? mode : kModeField];
}
