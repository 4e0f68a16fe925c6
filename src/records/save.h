// Saving the store with its backup copy c:KWF$$$.FIL: the backup is written and
// flushed to the disk before the data file is written over, and the data file before
// the backup is emptied, so that at every moment one of the two holds a complete copy
// (an import into a book that holds nothing on the disk has its input files for that).
// Both are written in place, their record count last (write_data_file_in_place). A
// plain operation that draws nothing, for main mode's saves and for every save
// without a screen.
#pragma once

#include "platform/host/host.h"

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

// The drive of a data file name as DOS numbers it: "A:" or "a:" 1, "B:" 2, "D:" 4 ...
// (each letter its own drive), and the current drive's number without a colon.
int data_file_drive(const char* name);

// Writes the store and the TagList to the backup and then to the data file, each
// flushed to the disk, and empties the backup after a save that went through. The
// data file is data_host_path, the host file found when its name was chosen, and the
// free space that counts for it is that of the file system holding it (data_file,
// its DOS name, gives the drive); the backup's is that of C:.
// - The data file is never cut while no complete copy of its records is on the disk:
//   without a backup on the disk there is no save (C: unmapped or full, a backup that
//   cannot be written: a backup failure, the data file untouched). A free-space query
//   that fails is no reason to skip the backup: it is written all the same.
// - The backup is held by one save at a time, from its writing to its emptying (an
//   exclusive lock on KWF$$$.FIL): a save of another program waits for it, up to
//   kBackupWaitBound ms (then a backup failure, in_use), and the wait notice is told
//   once the wait passes kBackupWaitTold ms.
// - A backup that still holds records (left by a save that did not finish, maybe of
//   another file) is the only copy of them: it is copied whole to the first free name
//   KWF$$$01.FIL ... before the new backup is written, and kept_backup says where.
// - The backup is never written through a symbolic link, is owner-only even when it
//   existed, and is never the data file itself (that is a backup failure).
// Free space needed on the data file's drive is what the file grows by beyond
// records_on_disk records (a drive that cannot be asked is written all the same).
// - The backup reaches the disk before the data file is written over. The one save
//   that does not wait for it is that of records kept in other files as well (an
//   import's inputs) into a data file that holds nothing on the disk (no records,
//   at most an empty book's four bytes): the disk has nothing to lose then, and a
//   crash leaves the records where they came from.
enum class RecordsKept {
    only_here,       // the store is their only copy (the full-screen program, sync)
    also_in_inputs,  // they were read from files that stay as they are (import)
};
SaveResult save_records(const char* data_file, const char* data_host_path, int records_on_disk,
                        RecordsKept kept = RecordsKept::only_here);

// How long a save waits for another program's save to give the backup back, and after
// how long it says so (a save holds it for milliseconds).
constexpr int kBackupWaitTold = 1000;
constexpr int kBackupWaitBound = 30000;
constexpr int kBackupWaitAtOpen = 2000;  // the look at the backup as a file is opened
// Called (once per save) when the save has waited kBackupWaitTold ms for the backup;
// nullptr for none. The save itself draws and prints nothing.
using SaveWaitNotice = void (*)();
void save_set_wait_notice(SaveWaitNotice notice);
// Takes the backup's lock as a save does (slow_ms and bound_ms as file_lock_wait),
// for reading the backup without meeting a save half-way.
FileLockResult backup_lock_take(FileLock* lock, int slow_ms, int bound_ms);

// True when a backup on C: (of any name under which the system keeps one) is the host
// file given: such a file is refused as a data file.
bool is_backup_file(const char* host_path);
// The records that c:KWF$$$.FIL holds (its record count, when the file is long enough
// for them), 0 when it is empty, missing or holds none.
int backup_record_count();
// Creates c:KWF$$$.FIL anew and closes it, leaving a file of zero length.
void empty_backup();

// What the backup tells of a data file that is being opened.
enum class BackupAtOpen {
    nothing,     // empty or missing, or another file's: nothing to say
    unfinished,  // a save of this file did not finish: the backup holds it whole,
                 // and the file holds only its beginning, or the file as it was
                 // before (the backup is marked as written for this file)
    finished,    // a save of this file wrote all of it but did not empty the backup:
                 // emptied now, as that save would have done
};
struct BackupOfFile {
    BackupAtOpen state;
    int records;  // in the backup (unfinished only)
    int tags;
};
// Looks at the backup for the data file at data_host_path, as it is opened. Under the
// backup's lock: a save of another program is waited for a moment, and nothing is
// said when it takes longer.
BackupOfFile check_backup_of(const char* data_host_path);
