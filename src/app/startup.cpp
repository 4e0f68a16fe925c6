// Start-up of the main program: the configuration bootstrap, the start-up screen with
// the file prompt, opening or creating the data file, loading it with the progress
// box, the main screen and the tagged-records notice. A file that cannot be opened or
// that the system could not have written is refused with a box and never written.
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "app/app.h"
#include "config/config.h"
#include "config/modem_setup.h"
#include "platform/core/core.h"
#include "platform/host/host.h"
#include "records/datafile.h"
#include "records/recovery.h"
#include "records/save.h"
#include "records/store.h"
#include "screen/bars.h"
#include "screen/card.h"
#include "screen/clock.h"
#include "screen/line_input.h"
#include "screen/screen.h"

namespace {

constexpr int kFieldWidth = 20;
constexpr size_t kMessageWidth = 47;  // the text of a message box line: box columns 4 to 50
constexpr const char* kStartupNotice = "Address book - Esc leaves";


void whole_screen(int background) {
    set_window(1, 1, kScreenRows, kScreenCols);
    set_background(background);
    clear_window();
}

// Reads one key for a box that waits for any key; an extended key is taken whole.
void wait_any_key() {
    platform_read_whole_key();
}

// A plain fatal line at the cursor, kept for the terminal after the program ends.
void print_fatal_line(const char* text) {
    put_text(text);
    platform_keep_message(text);
}

// The exclusive lock on the open data file: held from the file prompt until the pass
// ends (and dropped by the system whichever way the program ends), so that a second
// program on the same file is turned away instead of undoing this one's saves.
FileLock g_data_lock = kNoFileLock;

// Shows why the name could not be opened or created; the leaving dialog follows, from
// which Enter comes back to the file prompt. The text is printed again after the end.
Choice refuse_name(const char* reason) {
    message_box("cannot create file", g_data_file_name, reason);
    char kept[128];
    std::snprintf(kept, sizeof kept, "cannot create file %s: %s", g_data_file_name, reason);
    platform_keep_message(kept);
    return Choice::refused;
}

// The backup (or a kept earlier one) opened as a data file would be written over by
// its own save: it is refused, and the user copies it to a name of its own first.
Choice refuse_backup() {
    message_box("This is the backup of a save.", "Copy it to another name first", "and open the copy.");
    return Choice::again;
}

// Another program has the file open.
Choice refuse_in_use() {
    char line[64];
    std::snprintf(line, sizeof line, "%s is in use", g_data_file_name);
    message_box(line, "by another program.", "Close it there first.");
    return Choice::again;
}

// The widest line of a message box.
constexpr int kBoxLine = 47;

// A symbolic link whose target does not exist: creating the name would make a file
// wherever it points. The box names the link and its target (the end of a long one).
Choice refuse_dangling_link(const char* target) {
    char shown[4096];
    printable_copy(target, shown, sizeof shown);
    const size_t length = std::strlen(shown);
    const size_t room = kBoxLine - 1;  // the comma after it
    char line1[64], line2[64];
    const char* slash = std::strrchr(g_data_host_path, '/');
    char link[256];
    printable_copy(slash != nullptr ? slash + 1 : g_data_host_path, link, sizeof link);
    std::snprintf(line1, sizeof line1, "%.24s is a symbolic link to", link);
    const int end = static_cast<int>(room - 3);
    if (length > room) std::snprintf(line2, sizeof line2, "...%.*s,", end, shown + length - (room - 3));
    else std::snprintf(line2, sizeof line2, "%.*s,", static_cast<int>(room), shown);
    message_box(line1, line2, "which does not exist. Nothing was created.");
    return Choice::again;
}

// Host files that differ from the typed name, and from each other, only in case: none
// is the one meant, and a new file beside them would be a third. The box lists them
// (two lines at most) and the prompt asks again.
Choice refuse_case_twins(const CaseMatches& matches) {
    char line1[64];
    std::snprintf(line1, sizeof line1, "Several files match %s:", g_data_file_name);
    char names[2][kBoxLine + 1] = {"", ""};
    int line = 0;
    const int listed = matches.count < kMaxCaseMatches ? matches.count : kMaxCaseMatches;
    for (int i = 0; i < listed && line < 2; ++i) {
        char name[256];
        printable_copy(matches.names[i], name, sizeof name);
        const size_t used = std::strlen(names[line]);
        const size_t gap = used > 0 ? 2 : 0;
        if (used + gap + std::strlen(name) > kBoxLine) {
            if (used == 0) {  // a name longer than a line: its start
                std::snprintf(names[line], sizeof names[line], "%.*s", kBoxLine, name);
                ++line;
                continue;
            }
            if (++line == 2) break;
        }
        char* end = names[line] + std::strlen(names[line]);
        std::snprintf(end, sizeof names[line] - static_cast<size_t>(end - names[line]), "%s%s",
                      end == names[line] ? "" : "  ", name);
    }
    const char* request = "Type the name exactly as it is written.";
    if (names[1][0] == '\0') message_box(line1, names[0], request);
    else message_box(line1, names[0], names[1], request);
    return Choice::again;
}

// True when a host name is the typed last part exactly, but for the case of the
// ".FIL" that the prompt appended.
bool typed_exactly(const char* host_name, const char* typed) {
    const size_t n = std::strlen(typed);
    if (std::strlen(host_name) != n || n < 4 || strcasecmp(typed + n - 4, ".FIL") != 0) return false;
    return std::strncmp(host_name, typed, n - 4) == 0 && strcasecmp(host_name + n - 4, ".FIL") == 0;
}

// Finds the host file once, opens it or creates it as an empty data file (the record
// count 0), and takes its lock.
Choice open_or_create() {
    if (!dos_name_allowed(g_data_file_name)) return refuse_name(dos_error_text(DosError::bad_name));
    g_data_host_path[0] = '\0';
    if (!find_data_host_path()) return refuse_name(dos_last_error_text());
    char target[4096];
    if (host_dangling_link(g_data_host_path, target, sizeof target)) return refuse_dangling_link(target);
    if (!host_file_exists(g_data_host_path)) {
        CaseMatches matches;
        host_case_matches(g_data_host_path, &matches);
        if (matches.count > 1) {
            char* slash = std::strrchr(g_data_host_path, '/');
            const char* typed = slash != nullptr ? slash + 1 : g_data_host_path;
            int chosen = -1;
            for (int i = 0; i < matches.count && i < kMaxCaseMatches; ++i)
                if (typed_exactly(matches.names[i], typed)) chosen = i;
            if (chosen < 0) return refuse_case_twins(matches);
            const size_t folder = static_cast<size_t>(typed - g_data_host_path);
            std::snprintf(g_data_host_path + folder, sizeof g_data_host_path - folder, "%s", matches.names[chosen]);
        }
    }
    if (is_backup_file(g_data_host_path)) return refuse_backup();
    int handle = host_open(g_data_host_path, HostOpen::read);
    if (handle < 0) {
        // Only a name that does not exist is created: creating truncates, and a file
        // that exists but refuses reading must not lose what it holds.
        if (dos_last_error() != DosError::file_not_found) return refuse_name(dos_last_error_text());
        handle = host_open(g_data_host_path, HostOpen::create);
        if (handle < 0) return refuse_name(dos_last_error_text());
        static const unsigned char kEmpty[2] = {0, 0};
        bool ok = dos_write(handle, kEmpty, 2) == 2;
        ok = dos_close(handle) && ok;
        if (!ok) return refuse_name("the disk refused the write");
    } else {
        dos_close(handle);
    }
    switch (file_lock_take(g_data_host_path, &g_data_lock)) {
    case FileLockResult::locked: return Choice::chosen;
    case FileLockResult::in_use: return refuse_in_use();
    case FileLockResult::failed: break;
    }
    // A file system without locks (some network shares) is no reason to refuse.
    return Choice::chosen;
}

// Unsaved changes of earlier runs were kept beside the data file: the user is told
// once per opening of every recovery file not older than the data file, the newest first.
void tell_recovery_file() {
    constexpr int kTold = 8;
    RecoveryFound found[kTold];
    const int count = find_recovery_files(g_data_host_path, found, kTold);
    if (count == 0) return;
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const HostFileTime& t = found[0].time;
    char line1[64], line2[64], line3[kMessageWidth + 1] = "";
    std::snprintf(line1, sizeof line1, "Unsaved changes of %s %d,%d %d:%02d %s", kMonths[(t.month + 11) % 12], t.day,
                  t.year, t.hour % 12 == 0 ? 12 : t.hour % 12, t.minute, t.hour < 12 ? "AM" : "PM");
    // The record being typed when the newest was written is noted on that file.
    std::string newest = g_data_host_path;
    const size_t slash = newest.rfind('/');
    newest = (slash == std::string::npos ? std::string() : newest.substr(0, slash + 1)) + found[0].name;
    char note[16];
    const char* form = recovery_form_note(newest.c_str(), note);
    std::snprintf(line2, sizeof line2, "were kept in %.30s%s", found[0].name, form ? "," : ".");
    // The earlier ones by name, as many as the line holds, and how many more.
    if (count > 1) {
        std::string earlier = "Earlier:";
        int named = 1;
        for (; named < count && named < kTold; ++named) {
            char rest[32];
            std::snprintf(rest, sizeof rest, " and %d more", count - named - 1);
            const std::string next = earlier + (named > 1 ? ", " : " ") + found[named].name;
            if (next.size() + (named + 1 < count ? std::strlen(rest) : 0) > kMessageWidth) break;
            earlier = next;
        }
        if (named < count) {
            char more[40];
            if (named > 1) std::snprintf(more, sizeof more, " and %d more", count - named);
            else std::snprintf(more, sizeof more, " %d more files", count - 1);
            earlier += more;
        }
        std::snprintf(line3, sizeof line3, "%s", earlier.c_str());
    }
    // Up to four lines: the form's record and the earlier files before the hint, which
    // gives way when both are there.
    char form_line[64] = "";
    if (form != nullptr) std::snprintf(form_line, sizeof form_line, "including the record being %s.", form);
    const char* lines[4] = {line1, line2, nullptr, nullptr};
    int n = 2;
    if (form != nullptr) lines[n++] = form_line;
    if (count > 1) lines[n++] = line3;
    if (n < 4) lines[n++] = "Open it at the prompt to see them.";
    message_box(lines[0], lines[1], lines[2], lines[3]);
}

// "N records" / "1 record", "no tags" / "1 tag" / "N tags".
std::string counted(int n, const char* one, const char* many) {
    if (n == 0 && std::strcmp(one, "tag") == 0) return "no tags";
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A save of this file did not finish (the backup of it is whole, the file is cut or as
// it was before): the user is told, before the file is used, what the backup holds and how to take it. The
// box is the message box made wide enough for a 24-character name and 1000 records
// and tags: rows 9 to 17, columns 7 to 74, the text from box column 4.
void tell_unfinished_save() {
    const BackupOfFile backup = check_backup_of(g_data_host_path);
    if (backup.state != BackupAtOpen::unfinished) return;
    // The name as the main screen will show it, in upper case.
    std::string name = g_data_file_name;
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const std::string line1 = "The last save of " + name + " did not finish.";
    const std::string line2 = "The backup KWF$$$.FIL on C: holds " + counted(backup.records, "record", "records") +
                              " and " + counted(backup.tags, "tag", "tags") + ".";
    const int colour = get_text_colour();
    draw_box(9, 7, 17, 74, kRed, kWhite, true);
    put_text_at(2, 4, line1.c_str());
    put_text_at(3, 4, line2.c_str());
    put_text_at(5, 4, "To take it, leave now (nothing is saved) and copy it");
    put_text_at(6, 4, "over the data file. A save here keeps a copy of it first.");
    put_text_at(8, 28, "Press any key");
    set_cursor_shape(CursorShape::hidden);
    wait_any_key();
    // Wider than the cards: the screen is cleared again as for the loading, so that the
    // main screen is drawn over nothing of the box.
    whole_screen(kLightGrey);
    set_text_colour(colour);
}

void draw_progress_box() {
    draw_box(10, 32, 14, 49, kRed, kBlack, false);
    set_text_colour(kBlink + kWhite);
    put_text_at(2, 2, "Please wait");
    put_text_at(4, 2, "loading file....");
    set_text_colour(kWhite);
}

}  // namespace

void message_box(const char* line1, const char* line2, const char* line3, const char* line4) {
    int colour = get_text_colour();
    draw_box(10, 15, 16, 65, kRed, kWhite, true);
    const char* lines[4] = {line1, line2, line3, line4};
    for (int i = 0; i < 4; ++i)
        if (lines[i]) put_text_at(2 + i, 4, lines[i]);
    put_text_at(6, 20, "Press any key");
    set_cursor_shape(CursorShape::hidden);
    wait_any_key();
    set_text_colour(colour);
}

void reset_pass() {
    file_lock_release(&g_data_lock);
    g_clock_layout = &kClockStartup;
    reset_store();
    g_tag_count = 0;
    g_tags_on_disk = 0;
    g_records_on_disk = 0;
    g_clock_counter = kClockRedraw;
    g_no_file_yet = true;
    g_changed = false;
    g_save_and_stay = false;
    g_new_file_request = false;
    g_current_record = 1;
    g_help_bar_shown = false;
}

void draw_startup_screen() {
    whole_screen(7);
    set_text_colour(kBlack);
    put_text_at(2, 34, "TELVARA");
    put_text_at(4, 36, "Version " TELVARA_VERSION);
    put_text_at(24, 26, kStartupNotice);
    // Only the eight cells of the label turn red: the window is not cleared.
    set_window(24, 2, 24, 10);
    set_background(kRed);
    set_text_colour(kWhite);
    put_text_at(1, 1, "F1=Setup");
    set_background(kBlack);
}

void draw_file_prompt_box() {
    set_window(13, 19, 17, 60);
    set_background(kBlack);
    clear_window();
    set_window(12, 20, 16, 61);
    set_background(kRed);
    clear_window();
    draw_prompt_panel();
    put_text_at(2, 11, "File Name or <ENTER>\n");
}

void draw_prompt_panel() {
    set_window(12, 21, 16, 61);
    set_background(kRed);
    clear_window();
    set_text_colour(kBlack);
    draw_frame(5, 40);
    set_text_colour(kWhite);
}

void data_file_name_from_field(const char* field, char out[kDataFileNameSize]) {
    if (field[0] == ' ') {
        std::snprintf(out, kDataFileNameSize, "ADDRESS.FIL");
        return;
    }
    int length = 0;
    while (length < kFieldWidth && field[length] != ' ' && field[length] != '\0') ++length;
    std::snprintf(out, kDataFileNameSize, "%.*s.FIL", length, field);
}

Choice choose_data_file() {
    for (;;) {
        set_window(15, 31, 15, 50);
        set_background(kBlack);
        clear_window();
        set_position(1, 1);
        char field[kFieldWidth + 1];
        std::memset(field, ' ', kFieldWidth);
        field[kFieldWidth] = '\0';
        const char* result = line_input(kFieldWidth, 0, field, kModePrompt);
        char typed[kFieldWidth + 1];
        std::memcpy(typed, result, kFieldWidth);
        typed[kFieldWidth] = '\0';
        unsigned char ending = static_cast<unsigned char>(result[kFieldWidth]);
        set_window(15, 31, 15, 50);
        set_background(kBlack);
        clear_window();
        if (ending == kTermF1) {
            modem_setup();
            continue;
        }
        if (ending == kTermEsc) {
            whole_screen(7);
            return Choice::leave;
        }
        data_file_name_from_field(typed, g_data_file_name);
        return open_or_create();
    }
}

Loaded load_data_file() {
    whole_screen(7);
    int handle = find_data_host_path() ? host_open(g_data_host_path, HostOpen::update) : -1;
    if (handle < 0) {
        message_box("cannot open file", g_data_file_name, dos_last_error_text());
        return Loaded::bad_file;
    }
    if (!g_block1 && !alloc_first_block()) {
        dos_close(handle);
        print_fatal_line("memory allocation failed");
        wait_any_key();
        return Loaded::no_memory;
    }
    draw_progress_box();
    // The box goes out before the reading, which may take a while.
    platform_flush();
    DataFileProblem problem = read_data_file(handle);
    dos_close(handle);
    if (problem == DataFileProblem::no_memory) {
        set_window(1, 1, kScreenRows, kScreenCols);
        set_position(1, 1);
        print_fatal_line("memory allocation failed");
        wait_any_key();
        return Loaded::no_memory;
    }
    if (problem != DataFileProblem::ok) {
        char line1[64];
        std::snprintf(line1, sizeof line1, "Cannot load %s", g_data_file_name);
        // The backup may be the only good copy of this file's records.
        const int backup = backup_record_count();
        char line4[64] = "";
        if (backup > 0) std::snprintf(line4, sizeof line4, "The backup KWF$$$.FIL on C: holds %d records.", backup);
        message_box(line1, data_file_problem_text(problem), "The file is left as it was.", backup > 0 ? line4 : nullptr);
        return Loaded::bad_file;
    }
    recovery_note_saved();
    tell_unfinished_save();
    tell_recovery_file();
    g_tags_on_disk = g_tag_count;
    g_records_on_disk = g_record_count;
    draw_main_screen();
    if (g_tag_count > 0) show_tagged_notice();
    g_no_file_yet = false;
    g_changed = false;
    g_new_file_request = false;
    g_clock_counter = kClockRedraw;
    return Loaded::ok;
}

void draw_main_screen() {
    g_clock_layout = &kClockMain;
    show_record_count();
    show_file_name(g_data_file_name);
    for (int k = 0; k <= 5; ++k) draw_card(2 + 2 * k, 2 + 2 * k, 14 + 2 * k, 58 + 2 * k);
    g_current_record = 1;
    show_current(g_current_record);
    show_f1_label(1);
    show_mode_label(kLabelMain);
}

void show_tagged_notice() {
    draw_box(15, 25, 17, 60, kRed, kBlack, false);
    set_text_colour(kBlink + kWhite);
    put_text_at(2, 5, "File contains tagged records");
    platform_flush();
    timed_wait(3, KeyEndsWait::no);
    set_text_colour(kWhite);
    redraw_front_card(g_current_record);
}

Next run_pass() {
    reset_pass();
    for (;;) {
        draw_startup_screen();
        draw_file_prompt_box();
        Choice choice = choose_data_file();
        if (choice == Choice::leave) return leaving_dialog(0);
        if (choice == Choice::refused) {
            // The box goes; the line is printed where the name was typed, and the
            // dialog comes over the start-up screen.
            draw_startup_screen();
            draw_file_prompt_box();
            set_window(15, 31, 15, 50);
            set_background(kBlack);
            clear_window();
            set_text_colour(kWhite);
            put_text("cannot create file");
            return leaving_dialog(0);
        }
        if (choice == Choice::again) {
            reset_pass();
            continue;
        }
        Loaded loaded = load_data_file();
        if (loaded == Loaded::no_memory) return leaving_dialog(0);
        if (loaded == Loaded::bad_file) {
            reset_pass();
            continue;
        }
        return main_mode();
    }
}

int run_telvara() {
    screen_reset();
    platform_set_quit_hook(keep_changes_on_quit);
    Next next = Next::restart;
    if (config_bootstrap() != 0) {
        // A FIFO, a device or a terminal in TELVRA.CFG's place: the line alone would
        // not say why, so a box gives the reason, which is also kept for the terminal.
        if (dos_last_error() == DosError::not_a_file) {
            const char* reason = dos_last_error_text();
            message_box("cannot create file", "TELVRA.CFG", reason);
            char kept[96];
            std::snprintf(kept, sizeof kept, "cannot create file TELVRA.CFG: %s", reason);
            platform_keep_message(kept);
            // The box goes: the line on the screen as the program found it.
            whole_screen(kBlack);
            put_text("cannot create file");
        } else {
            print_fatal_line("cannot create file");
        }
        next = leaving_dialog(0);
    }
    while (next == Next::restart) next = run_pass();
    return next == Next::failed ? 1 : 0;
}
