// The main program's shell: start-up and file selection, loading, the main screen and
// main mode with its key dispatch. The state it shares with leaving and saving is in
// app/leaving.h.
#pragma once

#include "app/leaving.h"

extern int g_current_record;  // the record on the front card: 1 .. count (1 when empty)
extern bool g_help_bar_shown; // the F1 help bar is on row 25

// How the file prompt ended.
enum class Choice {
    chosen,      // g_data_file_name exists now (opened or created)
    leave,       // Esc: the leaving dialog follows
    refused,     // the name could not be opened or created: a box was shown and
                 // answered, the leaving dialog follows
    again,       // the file is the backup, or another program has it open: a box was
                 // shown and answered, the prompt comes back
};

// How loading ended.
enum class Loaded {
    ok,          // the main screen shows and main mode may start
    bad_file,    // the file was refused with a message box; back to the prompt
    no_memory,   // "memory allocation failed" was shown; the leaving dialog follows
};

// The whole run of the main program after the terminal is open: 0, or 1 after a
// failed save.
int run_telvara();
// One pass from the reset of the start-up state to the end of main mode.
Next run_pass();
// The reset at the start of every pass.
void reset_pass();
void draw_startup_screen();
void draw_file_prompt_box();
// The red panel of rows 12-16, columns 21-61 with its frame of 5 x 40 in black, which
// leaves column 61 plain red; text colour 15 afterwards. The file prompt and the
// hidden box share it.
void draw_prompt_panel();
// The name rule: blank -> ADDRESS.FIL, else up to the first blank, at most 20
// characters, with ".FIL" appended. field holds 20 characters.
void data_file_name_from_field(const char* field, char out[kDataFileNameSize]);
// Shows the prompt, takes a name and makes sure the file exists.
Choice choose_data_file();
// Reads g_data_file_name into the store and draws the main screen.
Loaded load_data_file();
void draw_main_screen();
// Shows "File contains tagged records" for between two and three seconds.
void show_tagged_notice();
// A red message box with up to four lines and "Press any key"; waits for one key.
void message_box(const char* line1, const char* line2, const char* line3, const char* line4 = nullptr);

// The main-mode loop; returns only through leaving, a new-file request or a failure.
Next main_mode();
// Reads and handles one key of main mode; Next::stay while the loop goes on.
Next main_mode_key();
// The letter and digit jump: the first record whose first name character is not
// below key (A-Z folded to a-z, unsigned), else the last record.
int letter_jump_target(int key);
// The six numbers of the hidden box, as shown.
void hidden_box_text(char out[64]);

// F6: phone mode for the current record.
void phone_mode_key(int current);
// F7: the print menu for the current record.
void print_menu_key(int current);
