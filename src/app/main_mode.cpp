// Main mode: the loop over keys with the current record on the front card, movement
// through the records, the letter jump, tagging, the help bar, the function keys that
// start the other modes, and the hidden Alt+S Alt+M Alt+L Alt+A box.
#include <cstdio>

#include "app/app.h"
#include "editing/editing.h"
#include "phone/phone.h"
#include "platform/core/core.h"
#include "platform/host/host.h"
#include "print/print_menu.h"
#include "records/store.h"
#include "screen/bars.h"
#include "screen/card.h"
#include "screen/click_map.h"
#include "screen/clock.h"
#include "screen/mode_entry.h"
#include "screen/screen.h"
#include "search/search.h"

int g_current_record = 1;
bool g_help_bar_shown = false;

namespace {

constexpr int kPageRecords = 6;

int last_record() { return g_record_count > 0 ? g_record_count : 1; }

void show() { show_current(g_current_record); }

void back_to_main_labels() {
    show_f1_label(1);
    show_mode_label(kLabelMain);
}

// A number from the build date "YYYY-MM-DD": length digits from position from.
int date_part(const char* date, int from, int length) {
    int value = 0;
    for (int i = from; i < from + length && date[i] >= '0' && date[i] <= '9'; ++i) value = value * 10 + (date[i] - '0');
    return value;
}

// After Alt+S: true when Alt+M, Alt+L and Alt+A follow; the keys read are used up.
bool hidden_sequence_follows() {
    static const int kRest[] = {kScanAltM, kScanAltL, kScanAltA};
    for (int scan : kRest) {
        if (platform_read_key() != 0) return false;
        if (platform_read_key() != scan) return false;
    }
    return true;
}

void show_hidden_box() {
    draw_prompt_panel();
    char text[64];
    hidden_box_text(text);
    put_text_at(2, 11, text);
    platform_read_whole_key();
}

void add_loop() {
    show_form_key_bar(1);
    show_f1_label(0);
    show_mode_label(kLabelAdd);
    AddStep step;
    do {
        step = add_record();
        draw_front_card();
        show();
    } while (step != AddStep::over);
    show_mode_label(kLabelMain);
    show_form_key_bar(0);
    show_f1_label(1);
}

void modify_current() {
    show_form_key_bar(1);
    show_f1_label(0);
    show_mode_label(kLabelModify);
    modify_record(g_current_record, 0);
    show_record_count();
    draw_front_card();
    show();
    show_form_key_bar(0);
    show_f1_label(1);
    show_mode_label(kLabelMain);
}

void delete_current() {
    show_f1_label(0);
    show_mode_label(kLabelDelete);
    if (delete_records(g_current_record, kDeleteInteractive, 0).what != Deleted::nothing) {
        // Only one back, also after deleting the tagged records: the number may
        // then lie past the last record, and the front card stays empty until the
        // user moves (Down and End bring it back to the last record).
        if (g_current_record != 1) --g_current_record;
        show_record_count();
    }
    show();
    back_to_main_labels();
}

void search() {
    show_f1_label(0);
    show_mode_label(kLabelSearch);
    g_current_record = run_search_mode(g_data_file_name, g_current_record);
    show_record_count();
    show();
    back_to_main_labels();
}

// F8: Esc returns to main mode, Enter asks for a new file after saving.
bool new_file_box() {
    show_f1_label(0);
    show_mode_label(kLabelFile);
    draw_box(14, 25, 18, 60, kRed, kWhite, false);
    put_text_at(2, 4, "Press <Esc> to return");
    put_text_at(4, 10, "<Enter> to 'NEW FILE'");
    int key;
    for (;;) {
        key = platform_read_key();
        if (key == 0) {
            platform_read_key();
            continue;
        }
        if (key == kKeyEsc || key == kKeyEnter) break;
    }
    redraw_front_card(g_current_record);
    if (key == kKeyEsc) {
        back_to_main_labels();
        return false;
    }
    return true;
}

void move_by_key(int scan) {
    int& current = g_current_record;
    switch (scan) {
    case kScanHome:
        current = 1;
        break;
    case kScanUp:
        if (current == 1) beep();
        else --current;
        break;
    case kScanPgUp:
        if (current == 1) beep();
        current = current - kPageRecords < 1 ? 1 : current - kPageRecords;
        break;
    case kScanEnd:
        current = last_record();
        break;
    case kScanDown:
        if (g_record_count > current) {
            ++current;
        } else {
            current = last_record();
            beep();
        }
        break;
    case kScanPgDn:
        if (current == g_record_count) beep();
        current = current + kPageRecords > last_record() ? last_record() : current + kPageRecords;
        break;
    }
    show();
}

}  // namespace

int letter_jump_target(int key) {
    const int wanted = fold_lower(static_cast<unsigned char>(key & 0xFF));
    for (int n = 1; n <= g_record_count; ++n)
        if (fold_lower(record_at(n)->name[0]) >= wanted) return n;
    return last_record();
}

void hidden_box_text(char out[64]) {
    const char* date = TELVARA_BUILD_DATE;
    std::snprintf(out, 64, "%d %d %d %d %d %d", TELVARA_VERSION_MAJOR, TELVARA_VERSION_MINOR, date_part(date, 0, 4),
                  date_part(date, 5, 2), date_part(date, 8, 2), 0);
}

void phone_mode_key(int current) { run_mode(kLabelPhone, phone_mode, current, kLabelMain); }

void print_menu_key(int current) {
    run_mode(kLabelPrint, [](int n) { print_menu(g_data_file_name, n); }, current, kLabelMain);
}

namespace {
// The cards behind the front one while main mode reads a key: a click on one is as
// many Downs as it stands behind, the wheel Up and Down.
void set_stack_clicks() {
    const int behind = g_record_count - g_current_record;
    click_list_set(click_list_stack(behind < 0 ? 0 : behind));
}
}  // namespace

Next main_mode_key() {
    set_stack_clicks();
    int key = platform_read_key();
    click_list_clear();
    if (key == kKeyEsc) {
        if (g_help_bar_shown) {
            show_help_bar(0);
            show_f1_label(1);
            g_help_bar_shown = false;
        } else {
            Next next = leaving_dialog(g_current_record);
            if (next != Next::stay) return next;
        }
        g_save_and_stay = false;  // loop entry
        return Next::stay;
    }
    show_f1_label(1);
    if (g_help_bar_shown) {
        g_help_bar_shown = false;
        show_help_bar(0);
    }
    bool letter = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
    if (key == kKeyEnter) {
        // A number past the last record (left by deleting tagged records) names no
        // record: tagging it would put an entry in the TagList that no file may hold.
        if (g_record_count > 0 && g_current_record <= g_record_count) {
            toggle_tag(g_current_record);
            show();
        }
        return Next::stay;
    }
    if (letter) {
        g_current_record = letter_jump_target(key);
        show();
        return Next::stay;
    }
    if (key != 0) return Next::stay;
    int scan = platform_read_key();
    switch (scan) {
    case kScanAltS:
        if (hidden_sequence_follows()) show_hidden_box();
        break;
    case kScanF1:
        show_f1_label(0);
        g_help_bar_shown = true;
        show_help_bar(1);
        break;
    case kScanF2: add_loop(); break;
    case kScanF3: modify_current(); break;
    case kScanF4: delete_current(); break;
    case kScanF5: search(); break;
    case kScanF6: phone_mode_key(g_current_record); break;
    case kScanF7: print_menu_key(g_current_record); break;
    case kScanF8:
        if (new_file_box()) {
            g_new_file_request = true;
            return leaving_flow(g_current_record);
        }
        break;
    case kScanF9:
        untag_all();
        show();
        break;
    case kScanF10: {
        g_save_and_stay = true;
        Next next = g_changed ? save_data(g_current_record) : Next::stay;
        g_save_and_stay = false;  // loop entry
        return next;
    }
    case kScanHome: case kScanUp: case kScanPgUp:
    case kScanEnd: case kScanDown: case kScanPgDn:
        move_by_key(scan);
        break;
    default:
        break;
    }
    return Next::stay;
}

Next main_mode() {
    g_save_and_stay = false;
    for (;;) {
        // A key already waiting goes straight to the dispatch; otherwise the clock
        // is kept current until one arrives.
        set_stack_clicks();
        if (!platform_key_waiting()) wait_for_key(0, 0);
        Next next = main_mode_key();
        if (next != Next::stay) return next;
    }
}
