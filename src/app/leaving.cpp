// Leaving and saving in the main program. A failed save ends the program with
// messages that say which copy to trust, kept for the restored terminal.
#include "app/leaving.h"

#include "platform/keycodes.h"
#include "platform/keyboard.h"
#include "platform/screen_cells.h"
#include "platform/terminal.h"
#include "records/store.h"
#include "screen/card.h"
#include "screen/screen.h"

char g_data_file_name[kDataFileNameSize] = "ADDRESS.FIL";
bool g_no_file_yet = true;
int16_t g_tags_on_disk = 0;
int16_t g_records_on_disk = 0;
bool g_save_and_stay = false;
bool g_new_file_request = false;

namespace {

// Reads one whole key: a plain key as its byte, an extended key as 256 + scan code,
// so that the scan code of an ignored extended key is never taken for a plain key.
int read_whole_key() {
    int key = platform_read_key();
    if (key == 0) return 256 + platform_read_key();
    return key;
}

// The red box of the leaving dialog and of the two boxes that replace it.
void leaving_box(int frame_colour) { draw_box(15, 26, 23, 51, kRed, frame_colour, false); }

}  // namespace

Next leaving_dialog(int current) {
    draw_box(15, 26, 23, 51, kRed, kBlink + kWhite, true);
    set_text_colour(kWhite);
    put_text_at(2, 6, "You are leaving");
    put_text_at(4, 5, "TELVARA");
    put_text_at(6, 7, "<Esc> Exit");
    put_text_at(7, 7, "<ENTER> Return");
    for (;;) {
        int key = read_whole_key();
        if (key == kKeyEsc) {
            g_new_file_request = false;
            return leaving_flow(current);
        }
        if (key == kKeyEnter) break;
    }
    if (g_no_file_yet) return Next::restart;
    redraw_front_card(current);
    return Next::stay;
}

Next leaving_flow(int current) {
    if (g_tag_count == 0) {
        // All tags removed since the file was read: rewrite it without them.
        if (g_tags_on_disk != 0) g_changed = true;
    } else {
        leaving_box(kBlack);
        put_text_at(3, 5, "Save Tagged Records");
        set_position(5, 13);
        set_text_colour(kYellow);
        put_text("Y");
        set_text_colour(kBlack);
        put_text("es");
        set_position(6, 13);
        set_text_colour(kYellow);
        put_text("N");
        set_text_colour(kBlack);
        put_text("o");
        for (;;) {
            int key = read_whole_key();
            if (key == 'y' || key == 'Y') {
                g_changed = true;
                break;
            }
            if (key == 'n' || key == 'N') {
                if (g_tags_on_disk == 0 && !g_changed) return finish(SaveFailure::none);
                untag_all();
                g_changed = true;
                break;
            }
        }
    }
    if (g_changed) return save_data(current);
    return finish(SaveFailure::none);
}

Next save_data(int current) {
    leaving_box(kBlack);
    put_text_at(4, 3, "Please wait while");
    put_text_at(5, 3, "file is written");
    put_text_at(6, 3, "to disk.");
    const SaveResult saved = save_records(g_data_file_name, g_records_on_disk);
    if (saved.failure != SaveFailure::none) return finish(saved.failure);

    draw_front_card();
    show_current(current);
    if (!g_save_and_stay) return finish(SaveFailure::none);
    g_tags_on_disk = g_tag_count;
    g_records_on_disk = g_record_count;
    g_changed = false;
    return Next::stay;
}

Next finish(SaveFailure failure) {
    set_window(1, 1, kScreenRows, kScreenCols);
    set_background(kBlack);
    set_text_colour(kLightGrey);
    clear_window();
    set_cursor_shape(CursorShape::underline);
    release_blocks();

    static const char* const kBackupLines[] = {"Error writing backup to C:.", nullptr,
                                               "Changes not saved. Program terminated."};
    static const char* const kDataLines[] = {"Error writing file to disk.", "Use backup 'KWF$$$.FIL' on C:.",
                                             "Changes not saved. Program terminated."};
    if (failure != SaveFailure::none) {
        const char* const* lines = failure == SaveFailure::backup ? kBackupLines : kDataLines;
        for (int i = 0; i < 3; ++i) {
            if (!lines[i]) continue;
            put_text_at(12 + 2 * i, 20, lines[i]);
            platform_keep_message(lines[i]);
        }
        return Next::failed;
    }
    // The save has emptied the backup already.
    g_changed = false;
    return g_new_file_request ? Next::restart : Next::quit;
}
