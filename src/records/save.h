// Saving the store with its backup copy c:KWF$$$.FIL: the backup is written and
// flushed to the disk before the data file is truncated, so that at every moment one
// of the two holds a complete copy. A plain operation that draws nothing, for main
// mode's saves and for every save without a screen.
#pragma once

#include "platform/dosfile.h"

constexpr const char* kBackupName = "c:KWF$$$.FIL";

// The step of the save that failed: the backup (the data file was not touched) or
// the data file (the backup holds the records).
enum class SaveFailure { none, backup, data_file };

struct SaveResult {
    SaveFailure failure;  // none when the save went through
    DosError reason;      // why it failed; disk_full for too little free space
};

// The drive of a data file name as DOS numbers it: "A:" or "a:" 1, "B:" 2, any other
// letter before a colon 3 (C:), and the current drive's number without a colon.
int data_file_drive(const char* name);

// Writes the store and the TagList to the backup and then to data_file, each flushed
// to the disk, and empties the backup after a save that went through. Free space is
// checked first: the whole store on C: for the backup (a drive that cannot be asked
// skips the backup), and on the data file's drive what the file grows by beyond
// records_on_disk records (a drive that cannot be asked is written all the same).
SaveResult save_records(const char* data_file, int records_on_disk);
// Creates c:KWF$$$.FIL anew and closes it, leaving a file of zero length.
void empty_backup();
