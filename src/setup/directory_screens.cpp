// The two screens that ask for a directory: the user file directory, stored only once
// the directory check accepts it, and the mail merge screen, whose .MRG directory is
// stored as typed and then checked.
#include <cstring>

#include "screen/screen.h"
#include "setup/directory.h"
#include "setup/option_screens.h"
#include "setup/setup_components.h"
#include "setup/setup_state.h"

namespace {

// Also the length of the stored user_dir, which has no terminator: the memcpy calls move exactly
// this many bytes, and the editor reports the ending key in the byte just after them.
constexpr int kUserDirWidth = 38;
// The directory check places its rejection box by this number: a length of 29 puts it at row 6,
// column 50, beside the word processor list, and other lengths at row 12.
constexpr int kMergeDirWidth = 29;

// The directory box: red with the frame and the question in white.
void directory_box(int top, const char* question) {
    // The box is five rows high and leaves row top + 3 for the field, so the callers pass row 9
    // for top 6 and row 16 for top 13.
    draw_box(top, 28, top + 4, 71, kRed, start_colours().frame, false);
    set_text_colour(kWhite);
    put_text_at(2, 3, question);
}

// The field window on black with the text in it.
void show_on_black(int row, int left, int width, const char* text) {
    set_window(row, left, row, left + width - 1);
    set_background(kBlack);
    clear_window();
    put_setting_text(text, width);
}

void clear_mail_merge() {
    // Reaches column 49, two past the list, so that the check marks go too.
    clear_area(6, 28, 11, 49);
    clear_area(13, 28, 17, 71);
    clear_area(19, 28, 23, 71);
}

const char kWordProcessors[] = " WP 5.0 & 5.1      WORDSTAR          MCROSFT WORD      ASCII            ";

// Entries are found by position, 18 characters each, so one of another length would shift those
// after it.
static_assert(sizeof kWordProcessors - 1 == 4 * 18);

}  // namespace

void put_setting_text(const char* text, int width) {
    // The cast keeps character codes above 127 from turning negative where char is signed.
    for (int i = 0; i < width; ++i) put_char(static_cast<uint8_t>(text[i] == '\0' ? ' ' : text[i]));
}

void user_dir_screen() {
    directory_box(6, " Directory for user files or <ENTER>");
    // Edits stay in this copy, so Esc leaves the stored directory alone and a rejected name is
    // still there to correct on the next pass.
    char working[kUserDirWidth];
    std::memcpy(working, g_setup.user_dir, kUserDirWidth);
    for (;;) {
        set_text_colour(kWhite);
        show_on_black(9, 31, kUserDirWidth, working);
        // Prompt mode does not end on the arrows, Shift-Tab or PgUp; whatever ends it other than
        // Esc goes on to the directory check.
        const char* edited = edit_setting_field(kUserDirWidth, 0, working, kSettingPrompt);
        const unsigned char ending = static_cast<unsigned char>(edited[kUserDirWidth]);
        if (ending == kEndEsc) break;
        if (ending == kEndF10) g_setup_changed = true;
        std::memcpy(working, edited, kUserDirWidth);
        show_on_black(9, 31, kUserDirWidth, working);
        if (check_directory(working, kUserDirWidth) != 0) continue;
        std::memcpy(g_setup.user_dir, working, kUserDirWidth);
        break;
    }
    clear_area(6, 28, 10, 71);
}

void mail_merge_screen() {
    for (;;) {
        // The word processor list always starts on its first entry.
        mark_choice(6, 49, 4, g_setup.word_processor);
        const int k = choose_setting(6, 28, 11, 47, 4, kWordProcessors, 18, kStyleField, 0);
        if (k == kSettingF10 || k == kSettingEsc) {
            clear_mail_merge();
            if (k == kSettingF10) g_setup_changed = true;
            return;
        }
        // Keys that pick nothing just start the list again.
        if (k < 0) continue;
        // Entries count from 0 but are stored from 1: WORDSTAR gives k = 1, is stored as 2 and
        // gets its mark on row 6 + 2 = 8.
        g_setup.word_processor = static_cast<int16_t>(k + 1);
        mark_choice(6, 49, 4, g_setup.word_processor);

        directory_box(13, " Directory for .MRG file or <ENTER>");
        for (bool editing = true; editing;) {
            set_text_colour(kWhite);
            show_on_black(16, 31, kMergeDirWidth, g_setup.merge_dir);
            const char* edited = edit_setting_field(kMergeDirWidth, 0, g_setup.merge_dir, kSettingField);
            switch (static_cast<unsigned char>(edited[kMergeDirWidth])) {
            // These keys drop the typed text, as the next pass shows and edits the stored
            // directory again.
            case kEndUp:
            case kEndDown:
            case kEndPgDn:
            case kEndF6: break;
            case kEndShiftTab:
            // Back to the word processor list, with the typed text dropped.
            case kEndPgUp: editing = false; break;
            case kEndF10:
                clear_mail_merge();
                std::memcpy(g_setup.merge_dir, edited, kMergeDirWidth);
                g_setup_changed = true;
                return;
            // Drops only the current edit; a word processor picked before, or a directory stored
            // on an earlier pass, stays in g_setup.
            case kEndEsc: clear_mail_merge(); return;
            default:
                std::memcpy(g_setup.merge_dir, edited, kMergeDirWidth);
                show_on_black(16, 31, kMergeDirWidth, g_setup.merge_dir);
                // A rejected name is already stored, so the next pass offers it for correction. An
                // accepted one leads back to the word processor list.
                if (check_directory(g_setup.merge_dir, kMergeDirWidth) == 0) editing = false;
                break;
            }
        }
    }
}
