// Leaving and saving. The backup c:KWF$$$.FIL is written and flushed to the disk
// before the data file is truncated, so that at every moment one of the two holds a
// complete copy; a failure ends the program with messages that say which to trust.
#include "records/save.h"

#include "platform/keycodes.h"
#include "platform/dosfile.h"
#include "platform/keyboard.h"
#include "platform/screen_cells.h"
#include "platform/terminal.h"
#include "records/datafile.h"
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
void leaving_box(int frame_colour) { draw_box(15, 26, 23, 51, 4, frame_colour, false); }

bool free_space_below(int drive, uint64_t needed, bool* query_failed) {
    uint64_t free_bytes = 0;
    *query_failed = !dos_free_space(drive, &free_bytes);
    return !*query_failed && free_bytes < needed;
}

// Writes the whole store to a newly created file; fsync before the close so that the
// copy is on the disk when the caller goes on. False on any failure.
bool write_whole_file(const char* dos_name) {
    int handle = dos_create(dos_name);
    if (handle < 0) return false;
    bool ok = write_data_file(handle) == 0;
    ok = dos_commit(handle) && ok;
    ok = dos_close(handle) && ok;
    return ok;
}

}  // namespace

int data_file_drive(const char* name) {
    if (name[0] == '\0' || name[1] != ':') return dos_current_drive();
    switch (name[0]) {
    case 'A': case 'a': return 1;
    case 'B': case 'b': return 2;
    default: return 3;
    }
}

void empty_backup() {
    int handle = dos_create(kBackupName);
    if (handle >= 0) dos_close(handle);
}

Next leaving_dialog(int current) {
    draw_box(15, 26, 23, 51, 4, 31, true);
    set_text_colour(15);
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
    draw_card(12, 12, 24, 68);
    show_record(current);
    return Next::stay;
}

Next leaving_flow(int current) {
    if (g_tag_count == 0) {
        // All tags removed since the file was read: rewrite it without them.
        if (g_tags_on_disk != 0) g_changed = true;
    } else {
        leaving_box(0);
        put_text_at(3, 5, "Save Tagged Records");
        set_position(5, 13);
        set_text_colour(14);
        put_text("Y");
        set_text_colour(0);
        put_text("es");
        set_position(6, 13);
        set_text_colour(14);
        put_text("N");
        set_text_colour(0);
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
    leaving_box(0);
    put_text_at(4, 3, "Please wait while");
    put_text_at(5, 3, "file is written");
    put_text_at(6, 3, "to disk.");

    // A failed free-space query for C: skips the backup; the data file is written directly.
    bool query_failed = false;
    if (free_space_below(3, uint64_t(kRecordSize) * uint64_t(g_record_count > 0 ? g_record_count : 0), &query_failed))
        return finish(SaveFailure::backup);
    if (!query_failed && !write_whole_file(kBackupName)) return finish(SaveFailure::backup);

    int growth = g_record_count - g_records_on_disk;
    uint64_t needed = growth > 0 ? uint64_t(kRecordSize) * uint64_t(growth) : 0;
    // No answer about the data file's drive is no reason to keep the changes from it.
    if (free_space_below(data_file_drive(g_data_file_name), needed, &query_failed))
        return finish(SaveFailure::data_file);
    // A failed close or flush means the file may not be whole on the disk: never
    // report that as a successful save.
    if (!write_whole_file(g_data_file_name)) return finish(SaveFailure::data_file);

    draw_card(12, 12, 24, 68);
    show_current(current);
    if (!g_save_and_stay) return finish(SaveFailure::none);
    g_tags_on_disk = g_tag_count;
    g_records_on_disk = g_record_count;
    g_changed = false;
    empty_backup();
    return Next::stay;
}

Next finish(SaveFailure failure) {
    set_window(1, 1, kScreenRows, kScreenCols);
    set_background(0);
    set_text_colour(7);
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
    if (g_changed) {
        empty_backup();
        g_changed = false;
    }
    return g_new_file_request ? Next::restart : Next::quit;
}
