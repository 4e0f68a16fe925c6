// Files that are whole or absent: a new file is written under a temporary name in its
// folder, flushed to the disk, and only then given its name (and the folder flushed),
// so that a crash or a kill at any moment leaves either no file or the complete one.
#pragma once

#include <cstddef>

struct AtomicFile {
    int fd;                  // the descriptor to write to (a DOS handle); -1 when none
    char temp_path[4096];
    char final_path[4096];
    int error;               // errno of the step that failed
};

// Creates the temporary file beside host_path, owner-only (0600). Returns its
// descriptor, or -1 (file->error says why).
int atomic_file_begin(const char* host_path, AtomicFile* file);
// Flushes and closes the file and gives it its name. An existing file of that name is
// never replaced: the answer is then false with error EEXIST, and the temporary file
// is gone. False on any failure, with nothing left behind.
bool atomic_file_commit(AtomicFile* file);
// Drops the temporary file (after a failed write).
void atomic_file_abort(AtomicFile* file);

// Gives a host file a new name unless that name exists (false, errno EEXIST).
bool host_rename_no_replace(const char* from, const char* to);

// Modification time of a host file as local date and time parts, and as the whole
// time (nanoseconds since 1970) to tell files apart that were written within one
// minute; false when it does not exist. Fields: year, month 1-12, day, hour, minute.
struct HostFileTime {
    int year, month, day, hour, minute;
    long long ns;
};
bool host_file_time(const char* host_path, HostFileTime* time);
// True when the host path names an existing entry (of any kind).
bool host_file_exists(const char* host_path);
// Calls visit with the name of every entry of a host folder (not "." and ".."); false
// when the folder cannot be read.
using HostEntryVisit = void (*)(void* context, const char* name);
bool host_each_entry(const char* folder, HostEntryVisit visit, void* context);

// A mark on an open host file that names another host file by what it is on the disk
// (not by its name, which differs between drives and programs): the backup names the
// data file it was written for. Kept in an extended attribute; false where the file
// system keeps none (the mark is then simply not there).
bool host_mark_for(int fd, const char* other_path);
// True when the host file carries the mark naming the file at other_path.
bool host_marked_for(const char* host_path, const char* other_path);

// The host path with mark put before the extension of its last part ("DIR/NAME.EXT"
// with "$1" gives "DIR/NAME$1.EXT"; a name without a dot gets the mark at its end);
// false when it does not fit.
bool host_path_with_mark(const char* host_path, const char* mark, char* out, size_t size);

// A short note attached to a file beside its bytes (the extended attribute
// user.telvara.form), so that the file itself stays as its format has it. Set on the
// temporary file before its commit; false where the file system keeps no such notes.
bool atomic_file_set_note(AtomicFile* file, const char* note);
// The note of a host file; false (and note empty) when it has none.
bool host_file_note(const char* host_path, char* note, size_t size);
