// Leaving and saving in the main program: the leaving dialog, the question about
// tagged records, the "Please wait" box around the save, and the finish that ends the
// program (with the failure messages when a save went wrong) or starts it again for a
// new file. The state of the program that start-up, main mode and saving share.
#pragma once

#include <cstdint>

#include "records/save.h"

// Where the main program goes after a leaving or saving step.
enum class Next {
    stay,     // back to the main-mode loop
    restart,  // start again at the start-up screen (the configuration is not read again)
    quit,     // the program ends normally
    failed,   // a save failed: the messages are on screen and the program ends
};

constexpr int kDataFileNameSize = 25;  // 20 typed characters, ".FIL" and a zero byte

// State shared by the start-up, main mode and saving.
extern char g_data_file_name[kDataFileNameSize];  // upper case once it has been shown
extern bool g_no_file_yet;        // no data file loaded in this pass yet
extern int16_t g_tags_on_disk;    // tag count of the data file as last loaded or saved
extern int16_t g_records_on_disk; // record count as last loaded or saved
extern bool g_save_and_stay;      // F10: come back to main mode after saving
extern bool g_new_file_request;   // F8: start again at the file prompt after saving

// The Esc box: Esc leaves (through leaving_flow), Enter goes back to main mode, or
// restarts when no file is loaded yet. current is main mode's current record.
Next leaving_dialog(int current);
// Asks about tagged records when there are any, saves when needed, then finishes.
Next leaving_flow(int current);
// Saves under the "Please wait" box. With the save-and-stay request it returns
// Next::stay after a successful save; otherwise it goes on to finish.
Next save_data(int current);
// Clears the screen and releases the store; shows the failure messages and returns
// Next::failed, or returns restart or quit.
Next finish(SaveFailure failure);
