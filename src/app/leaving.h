// Leaving and saving in the main program: the leaving dialog, the question about
// tagged records, the "Please wait" box around the save, and the finish that ends the
// program (with the failure messages when a save went wrong) or starts it again for a
// new file. The state of the program that start-up, main mode and saving share.
#pragma once

#include <cstddef>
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
// The host file of the data file, found once when its name was chosen (an exact match
// first, then the one that matches without regard to case): every open and the save
// go to this file, whatever the case of the name shown.
extern char g_data_host_path[4096];
// Finds g_data_host_path for g_data_file_name, unless it was found for that name (in
// any case) already; false when the name cannot be turned into a host path.
bool find_data_host_path();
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
// Next::failed, or returns restart or quit. After a failure the changes are kept in a
// recovery file first, and the messages name it.
Next finish(SaveFailure failure);

// Keeps the unsaved changes of the loaded file in its recovery file (records/recovery.h)
// when there are any: kept with the file's host path in path, failed with the reason
// (an errno value) in *error, or nothing when nothing needed keeping.
enum class Kept { nothing, kept, failed };
Kept keep_unsaved_changes(char* path, size_t size, int* error);
// The quit hook of the main program (platform/host/quit.h): the line for standard error
// that says where the unsaved changes went.
void keep_changes_on_quit(int signal, char* line, size_t size);
