// Saving the store with its backup copy c:KWF$$$.FIL: the backup is written and
// flushed to the disk before the data file is truncated, so that at every moment one
// of the two holds a complete copy. A plain operation that draws nothing, for main
// mode's saves and for every save without a screen.
#pragma once

#include "platform/host/dosfile.h"

constexpr const char* kBackupName = "c:KWF$$$.FIL";

// The step of the save that failed: the backup (the data file was not touched) or
// the data file (the backup holds the records).
enum class SaveFailure { none, backup, data_file };

struct SaveResult {
    SaveFailure failure;  // none when the save went through
    DosError reason;      // why it failed; disk_full for too little free space
    // The name on C: under which an earlier backup that still held records was kept
    // before this save wrote a new one ("KWF$$$01.FIL"); empty when there was none.
    char kept_backup[16];
};

// The names an earlier backup is kept under: KWF$$$01.FIL ... KWF$$$99.FIL on C:.
constexpr int kKeptBackups = 99;

// The drive of a data file name as DOS numbers it: "A:" or "a:" 1, "B:" 2, any other
// letter before a colon 3 (C:), and the current drive's number without a colon.
int data_file_drive(const char* name);

// Writes the store and the TagList to the backup and then to the data file, each
// flushed to the disk, and empties the backup after a save that went through. The
// data file is data_host_path, the host file found when its name was chosen; its DOS
// name data_file gives the drive whose free space counts.
// - The data file is never cut while no complete copy of its records is on the disk:
//   without a backup on the disk there is no save (C: unmapped or full, a backup that
//   cannot be written: a backup failure, the data file untouched). A free-space query
//   that fails is no reason to skip the backup: it is written all the same.
// - A backup that still holds records (left by a save that did not finish, maybe of
//   another file) is the only copy of them: it is kept under the first free name
//   KWF$$$01.FIL ... before the new backup is written, and kept_backup says where.
// - The backup is never written through a symbolic link, is owner-only even when it
//   existed, and is never the data file itself (that is a backup failure).
// Free space needed on the data file's drive is what the file grows by beyond
// records_on_disk records (a drive that cannot be asked is written all the same).
SaveResult save_records(const char* data_file, const char* data_host_path, int records_on_disk);
// Creates c:KWF$$$.FIL anew and closes it, leaving a file of zero length.
// True when a backup on C: (of any name under which the system keeps one) is the host
// file given: such a file is refused as a data file.
bool is_backup_file(const char* host_path);
// The records that c:KWF$$$.FIL holds (its record count, when the file is long enough
// for them), 0 when it is empty, missing or holds none.
int backup_record_count();
void empty_backup();
