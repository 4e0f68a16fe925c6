// Deleting records: the displayed record or all tagged records, chosen in a small
// dialog; the TagList and, for tagged records, the FoundList are renumbered so that
// every remaining entry still names the same record. The silent form removes one
// record without dialog and without touching the lists.
#include "editing/editing.h"
#include "platform/core/core.h"
#include "platform/host/host.h"
#include "records/store.h"
#include "screen/card.h"
#include "screen/screen.h"

namespace {

enum class DeleteChoice { displayed, tagged, cancelled };

void put_at(int row, int col, int colour, const char* text) {
    set_position(row, col);
    set_text_colour(colour);
    put_text(text);
}

}  // namespace

void show_delete_dialog() {
    draw_box(15, 25, 22, 55, kRed, kBlack, true);
    put_at(2, 13, 14, "DELETE");
    put_at(4, 8, 14, "<D>");
    set_text_colour(kBlack);
    put_text("isplayed record");
    put_at(5, 8, 14, "<T>");
    set_text_colour(kBlack);
    put_text("agged records");
    put_at(6, 8, 0, "or");
    set_text_colour(kWhite);
    put_text(" <Esc>");
    set_text_colour(kBlack);
    put_text(" to Exit");
}

void show_all_tagged_box() {
    draw_box(15, 25, 23, 55, kRed, kBlack, true);
    put_at(3, 5, 30, "All records are TAGGED");
    put_at(5, 6, 30, "Use DOS Erase utility");
    put_at(7, 4, 30, "Press any key to continue");
    set_text_colour(kYellow);
}

namespace {

// Extended keys are read whole, so that a scan code is never taken for a letter
// (F10 arrives as 0 and 44h, which is "D").
DeleteChoice read_delete_choice() {
    for (;;) {
        int key = platform_read_key();
        if (key == 0) {
            platform_read_key();
            continue;
        }
        switch (key) {
        case 'D':
        case 'd':
            return DeleteChoice::displayed;
        case 'T':
        case 't':
            return DeleteChoice::tagged;
        case kKeyEsc:
            return DeleteChoice::cancelled;
        default:
            break;
        }
    }
}

}  // namespace

DeleteResult delete_records(int n, int mode, int found_count) {
    DeleteChoice choice = DeleteChoice::displayed;
    if (mode != kDeleteSilent) {
        show_delete_dialog();
        choice = read_delete_choice();
        if (choice == DeleteChoice::tagged && g_tag_count == g_record_count) {
            show_all_tagged_box();
            platform_read_whole_key();
            choice = DeleteChoice::cancelled;
        }
    }
    draw_front_card();
    if (choice == DeleteChoice::cancelled) return {Deleted::nothing, 0};

    bool tagged = choice == DeleteChoice::tagged;
    int deletions = tagged ? g_tag_count : 1;
    g_changed = true;  // also when nothing ends up deleted
    int found_removed = 0;
    for (int i = 0; i < deletions; ++i) {
        int target = tagged ? g_tag_list[0] : n;
        // An empty store, or a displayed number beyond the store (main mode keeps
        // its number after a tagged deletion): nothing to remove.
        if (target < 1 || target > g_record_count) return {Deleted::nothing, 0};
        remove_record(target);
        if (mode != kDeleteSilent) renumber_tags_for_deletion(target);
        if (tagged) found_removed += renumber_found_for_deletion(target, &found_count);
    }
    return {tagged ? Deleted::tagged : Deleted::shown, found_removed};
}
