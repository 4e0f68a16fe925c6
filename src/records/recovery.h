// Unsaved work kept when the program ends without saving it: the store with its tags
// as a whole data file NAME$.FIL beside the data file (then NAME$1, NAME$2, ... when
// taken), written whole or not at all, 0600. It never touches the data file, the
// backup or an earlier recovery file, and is never removed by the program.
#pragma once

#include <cstddef>

#include "platform/host/host.h"
#include "records/record.h"

// NAME$, NAME$1, NAME$2 ...: far more than anyone keeps.
constexpr int kRecoverySlots = 100000;

// The store as it is on disk now: called after loading and after every save, so that
// recovery_needed can tell tags changed since.
void recovery_note_saved();
// True when the store holds changes that are not on disk: the changed flag, or a
// TagList other than the one last loaded or saved.
bool recovery_needed();

// The host path of recovery slot n (0 = NAME$.EXT) of a data file; false when too long.
bool recovery_path(const char* data_host_path, int slot, char* out, size_t size);
// The record being typed in the add or modify form when the program ends: kept as one
// more record, the last (or, in a store of 1000, in place of the record it modifies,
// as a data file holds no more), with the note "added" or "changed" on the file.
struct RecoveryForm {
    AddressRecord record;
    int replaces;  // the record a modification replaces; 0 when adding
};
// Writes the store and its tags (and the form's record, when given) into the first free
// slot; true with its path in written, false with errno-style reason in *error.
bool write_recovery_file(const char* data_host_path, char* written, size_t size, int* error,
                         const RecoveryForm* form = nullptr);
// "added" or "changed" when the recovery file holds the record that was being typed;
// nullptr otherwise. note is a buffer of 16 bytes for the answer.
const char* recovery_form_note(const char* recovery_path, char note[16]);

// A recovery file found beside its data file: its name in that folder and its time.
struct RecoveryFound {
    char name[256];
    HostFileTime time;
};
// The recovery files of a data file that are not older than the data file (whole
// times, to the nanosecond; the same time counts, as the clock of a file system moves
// in steps of milliseconds): the newest max of them in found, newest first. Returns
// how many there are in all.
int find_recovery_files(const char* data_host_path, RecoveryFound* found, int max);
