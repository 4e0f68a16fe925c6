// Adding and modifying records: both run the record form on a buffer, and the form
// appends the accepted record as the last one; here it is moved to its sorted place
// and, for a modification, the old version is removed.
#include "editing/editing.h"
#include "platform/host/host.h"
#include "platform/core/core.h"
#include "records/store.h"
#include "screen/card.h"
#include "screen/line_input.h"
#include "screen/screen.h"

namespace {

void show_limit_box() {
    draw_box(16, 15, 22, 64, kRed, kBlink + kWhite, false);
    set_text_colour(kWhite);
    set_position(2, 5);
    put_text("Maximum number of records allowed is 1000.");
    set_position(4, 5);
    put_text("Call TELVARA for latest version.");
    set_position(6, 7);
    put_text("Press any key to return to Main Mode.");
}

}  // namespace

AddStep add_record() {
    if (store_full()) {
        show_limit_box();
        platform_read_whole_key();
        return AddStep::over;
    }
    AddressRecord buffer;
    blank_record(&buffer);
    set_cursor_shape(CursorShape::underline);
    draw_front_card();
    if (record_form(&buffer, kModeField, kModeAuto) != FormResult::saved) return AddStep::over;
    g_changed = true;
    move_into_place(MoveMode::add, 0, 0);
    show_record_count();
    return AddStep::added;
}

FormResult modify_record(int n, int found_count) {
    // A record number beyond the store (main mode keeps its number after a tagged
    // deletion) has nothing to modify; treated like the empty store, so that the
    // removal below can never take away a record other than the old version.
    if (g_record_count == 0 || n < 1 || n > g_record_count) return FormResult::saved;
    AddressRecord buffer = *record_at(n);
    set_text_colour(kWhite);
    form_replaces(n);
    const FormResult result = record_form(&buffer, kModeFieldModify, kModeAutoModify);
    if (result != FormResult::saved) return result;
    g_changed = true;
    remove_record(n);
    move_into_place(MoveMode::modify, n, found_count);
    return FormResult::saved;
}
