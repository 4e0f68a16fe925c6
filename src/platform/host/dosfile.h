// DOS files and drives on the host: drive letters mapped to host directories, DOS
// names found case-insensitively, file handles, the reason of a failure, free space.
#pragma once

#include <cstddef>
#include <cstdint>

// A DOS name ("X:NAME", "DIR\\NAME", "name") becomes a host path: drives from
// TELVARA_DRIVE_X (C: is the working directory by default), found case-insensitively.
// Returns false for a name on an unmapped drive.
bool dos_host_path(const char* dos_name, char* host_path, size_t size);
// False for a name with a character that DOS refuses in names: * ? < > | " or a
// control character. The opens and creates below refuse such names (bad_name).
bool dos_name_allowed(const char* dos_name);
// A host path (as given on telvset's command line) with its last part found
// case-insensitively among the existing entries of its directory.
bool host_find_path(const char* host_path, char* found, size_t size);
// DOS find-first with the directory attribute: true when an existing file or
// directory matches the name, whose last part may hold the wildcards * and ?.
bool dos_find_first(const char* dos_name);
// Reads the TELVARA_* variables again (they are read once, at the first use); tests.
void dos_reread_environment();

// Handles are small non-negative integers; -1 means failure, and dos_last_error()
// then says why. Files that these calls create are owner-only (0600).
int dos_open_read(const char* dos_name);
int dos_open_update(const char* dos_name);          // read and write, not truncated
int dos_create(const char* dos_name);               // create or truncate
int dos_open_or_create(const char* dos_name);       // read and write, created when missing, not truncated
int dos_open_append(const char* dos_name);          // read and write, every write at the end; created when missing
// The same for a host path, its last part found as host_find_path finds it.
int host_open_read_any_case(const char* host_path);
int host_open_update_any_case(const char* host_path);  // read and write, not truncated

// Opens on a host path taken as it is, with no lookup: the data file is found once,
// when its name is chosen (dos_host_path), and every later open reaches that same
// host file. Only regular files are opened, as above.
enum class HostOpen {
    read,     // read only
    update,   // read and write, not truncated
    create,   // read and write, created when missing, truncated
    // As create, for a copy that others must not reach: never through a symbolic link
    // (a link planted under the name is refused, not followed), owner-only (0600) even
    // when the file existed, and its folder flushed when the file is new.
    private_copy,
    // As create and private_copy, but not truncated: the file is written over from its
    // start and then ends where the writing ended (dos_end_here). A file truncated to
    // nothing and written again is written out by ext4 at its close (auto_da_alloc),
    // which costs a millisecond for a full data file even when nothing is flushed.
    rewrite,
    private_rewrite,
};
int host_open(const char* host_path, HostOpen how);
// True when host_path is a symbolic link whose target does not exist (creating the
// name would make a file wherever the link points); target then holds where it points.
bool host_dangling_link(const char* host_path, char* target, size_t size);
// True when the text holds a control character (below 20h, or 7Fh).
bool has_control_character(const char* text);
// The text with every control character shown as "?", to name a path in a message.
void printable_copy(const char* text, char* out, size_t size);
// Removes a host file (not a folder); false when it could not be removed.
bool host_remove(const char* host_path);
// This program's process id, to make a temporary name that no other running program uses.
long host_process_id();
// The entries of a host path's folder whose names match its last part without regard
// to case, in byte order: count is all there are, names the first kMaxCaseMatches.
constexpr int kMaxCaseMatches = 8;
struct CaseMatches {
    int count;
    char names[kMaxCaseMatches][256];
};
void host_case_matches(const char* host_path, CaseMatches* out);
// True when host file a was modified after host file b (to the nanosecond), or b
// does not exist.
bool host_file_newer(const char* a, const char* b);
// True when both host paths name the same existing file (also through links).
bool host_same_file(const char* a, const char* b);
// The size of a regular host file, or -1 when there is none under that path (a
// symbolic link is not followed: -1).
long long host_file_size(const char* host_path);

// Read and write return the number of bytes transferred (fewer on end of file or a
// short write, -1 on error).
long dos_read(int handle, void* buffer, long count);
long dos_write(int handle, const void* buffer, long count);
// Bytes to be written one after another by dos_write_pieces.
struct DosPiece {
    const void* data;
    long count;
};
// Writes the pieces in their order as dos_write writes one buffer, in one call where
// the file takes them all: the bytes transferred in all, fewer on a short write, -1
// on error.
long dos_write_pieces(int handle, const DosPiece* pieces, int count);
enum class DosSeek { start, current, end };
// Moves the file position; returns the new position from the start, or -1.
long dos_seek(int handle, long offset, DosSeek from);
bool dos_commit(int handle);  // flush to the disk (fsync)
// The file ends at the handle's position: cut there when it is longer (ftruncate).
bool dos_end_here(int handle);
bool dos_close(int handle);

// Why the last failed call failed.
enum class DosError {
    none,
    file_not_found,
    path_not_found,
    is_directory,
    access_denied,
    disk_full,
    read_only,
    too_many_open,
    name_too_long,
    io_error,
    drive_not_mapped,
    bad_name,     // a character that DOS refuses in names: * ? < > | " or a control character
    not_a_file,   // a FIFO, a terminal, a device or a socket: only regular files are opened
    in_use,       // another program held the file longer than is waited for
    other,
};
DosError dos_last_error();
// The reason as a short text for a message box ("file not found", "is a directory",
// "permission denied", "drive not mapped", ...). Never compare these texts: compare
// the DosError.
const char* dos_error_text(DosError error);
inline const char* dos_last_error_text() { return dos_error_text(dos_last_error()); }

// Drive numbers as DOS counts them: 0 = current drive, 1 = A:, 2 = B:, 3 = C:, ...
int dos_current_drive();
// Free space that an unprivileged user may still write on the drive, in bytes.
// Returns false when the query fails (an unmapped drive).
bool dos_free_space(int drive, uint64_t* bytes);
// Free space, as above, of the file system that holds the host file itself (a drive's
// folder may hold mount points of other file systems, and a host path is on none of
// the drives): asked of the file, or of its folder when the file is not there yet.
// drive is the DOS drive the name was given on (0 = current), for the test faults.
bool host_free_space(const char* host_path, int drive, uint64_t* bytes);

// The lines of the --help text that list the TELVARA_* variables and their defaults.
const char* platform_usage_variables();
