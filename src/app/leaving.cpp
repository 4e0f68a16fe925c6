// Leaving and saving in the main program. A failed save ends the program with
// messages that say which copy to trust, kept for the restored terminal.
#include "app/leaving.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "editing/editing.h"
#include "platform/core/core.h"
#include "platform/host/host.h"
#include "records/recovery.h"
#include "records/store.h"
#include "screen/card.h"
#include "screen/screen.h"

char g_data_file_name[kDataFileNameSize] = "ADDRESS.FIL";
char g_data_host_path[4096] = "";

namespace {
char g_data_host_name[kDataFileNameSize] = "";  // the name g_data_host_path was found for
}  // namespace

bool find_data_host_path() {
    if (g_data_host_path[0] != '\0' && strcasecmp(g_data_host_name, g_data_file_name) == 0) return true;
    if (!dos_host_path(g_data_file_name, g_data_host_path, sizeof g_data_host_path)) {
        g_data_host_path[0] = '\0';
        return false;
    }
    std::snprintf(g_data_host_name, sizeof g_data_host_name, "%s", g_data_file_name);
    return true;
}
bool g_no_file_yet = true;
int16_t g_tags_on_disk = 0;
int16_t g_records_on_disk = 0;
bool g_save_and_stay = false;
bool g_new_file_request = false;

namespace {

// The red box of the leaving dialog and of the two boxes that replace it.
void leaving_box(int frame_colour) { draw_box(15, 26, 23, 51, kRed, frame_colour, false); }

// The name on C: under which the last save kept an earlier backup; told on the
// failure screen when that save failed.
char g_kept_backup[16] = "";

// An earlier backup that still held records was kept under another name: the user is
// told once where, in the box of the save (which the front card's redraw covers).
void tell_kept_backup(const char* name) {
    leaving_box(0);
    put_text_at(2, 3, "An earlier backup");
    put_text_at(3, 3, "still held records.");
    put_text_at(4, 3, "It is kept as");
    put_text_at(5, 3, name);
    put_text_at(6, 3, "on C:.");
    put_text_at(8, 3, "Press any key");
    platform_read_whole_key();
}

// The save waits for another program's save to give the backup back: said in the
// "Please wait" box, under its text.
void tell_save_waits() {
    put_text_at(7, 3, "Waiting for another");
    put_text_at(8, 3, "program's save.");
    platform_flush();
}

const char* base_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

}  // namespace

Next leaving_dialog(int current) {
    draw_box(15, 26, 23, 51, kRed, kBlink + kWhite, true);
    set_text_colour(kWhite);
    put_text_at(2, 6, "You are leaving");
    put_text_at(4, 5, "TELVARA");
    put_text_at(6, 7, "<Esc> Exit");
    put_text_at(7, 7, "<ENTER> Return");
    for (;;) {
        int key = platform_read_whole_key();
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
            int key = platform_read_whole_key();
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
    // The box goes out before the file work, which may take a while.
    platform_flush();
    if (!find_data_host_path()) return finish(SaveFailure::data_file);
    save_set_wait_notice(tell_save_waits);
    const SaveResult saved = save_records(g_data_file_name, g_data_host_path, g_records_on_disk);
    save_set_wait_notice(nullptr);
    std::snprintf(g_kept_backup, sizeof g_kept_backup, "%s", saved.kept_backup);
    if (saved.failure != SaveFailure::none) return finish(saved.failure);
    // Both files are written: from here on nothing is unsaved, also while the box
    // below waits for its key (a quit signal there keeps no recovery file).
    recovery_note_saved();
    g_tags_on_disk = g_tag_count;
    g_records_on_disk = g_record_count;
    g_changed = false;
    if (g_kept_backup[0] != '\0') tell_kept_backup(g_kept_backup);

    draw_front_card();
    show_current(current);
    if (!g_save_and_stay) return finish(SaveFailure::none);
    return Next::stay;
}

Kept keep_unsaved_changes(char* path, size_t size, int* error) {
    if (g_no_file_yet || g_block1 == nullptr) return Kept::nothing;
    // A record half typed in the add or modify form is kept with the store.
    RecoveryForm form;
    const bool typing = form_record_being_typed(&form.record, &form.replaces);
    if (!typing && !recovery_needed()) return Kept::nothing;
    return write_recovery_file(g_data_host_path, path, size, error, typing ? &form : nullptr) ? Kept::kept
                                                                                              : Kept::failed;
}

void keep_changes_on_quit(int, char* line, size_t size) {
    char path[4096];
    int error = 0;
    char note[16];
    switch (keep_unsaved_changes(path, sizeof path, &error)) {
    case Kept::nothing: break;
    case Kept::kept:
        if (const char* form = recovery_form_note(path, note))
            std::snprintf(line, size, "telvara: unsaved changes kept in %s, including the record being %s", path, form);
        else
            std::snprintf(line, size, "telvara: unsaved changes kept in %s", path);
        break;
    case Kept::failed:
        std::snprintf(line, size, "telvara: unsaved changes could not be kept beside %s: %s", g_data_host_path,
                      std::strerror(error));
        break;
    }
}

Next finish(SaveFailure failure) {
    // The changes that a failed save could not write go to the recovery file while the
    // store still holds them.
    char recovery_line[80] = "";
    if (failure != SaveFailure::none) {
        char path[4096];
        int error = 0;
        const Kept kept = keep_unsaved_changes(path, sizeof path, &error);
        if (kept == Kept::kept)
            std::snprintf(recovery_line, sizeof recovery_line, "Unsaved changes kept in %.50s.", base_name(path));
        else if (kept == Kept::failed)
            std::snprintf(recovery_line, sizeof recovery_line, "Unsaved changes could not be kept: %s.",
                          std::strerror(error));
    }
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
        if (recovery_line[0] != '\0') {
            put_text_at(18, 20, recovery_line);
            platform_keep_message(recovery_line);
        }
        if (g_kept_backup[0] != '\0') {
            char line[80];
            std::snprintf(line, sizeof line, "An earlier backup is kept as %s on C:.", g_kept_backup);
            put_text_at(20, 20, line);
            platform_keep_message(line);
        }
        return Next::failed;
    }
    // The save has emptied the backup already.
    g_changed = false;
    return g_new_file_request ? Next::restart : Next::quit;
}
