// Exclusive advisory locks on host files (flock), so that two programs never work on
// one data file at once. A lock lives on its own descriptor, opened close-on-exec:
// it ends with file_lock_release or with the process, whichever way that ends (the
// kernel drops it when the last descriptor closes), and commands started meanwhile
// never inherit it.
#pragma once

enum class FileLockResult {
    locked,   // the lock is held now
    in_use,   // another open of the file holds it (another program, or this one twice)
    failed,   // the file could not be opened for locking, or is not a regular file
};

struct FileLock {
    int fd;     // the descriptor holding the lock; -1 when none is held
    int error;  // errno of the last failed take: EISDIR for a directory, EINVAL for
                // another file that is not regular (FIFO, device, socket)
};

// A lock that holds nothing: {-1, 0}.
constexpr FileLock kNoFileLock = {-1, 0};

// Takes the lock on the existing host file without waiting. A lock already held in
// *lock is released first.
FileLockResult file_lock_take(const char* host_path, FileLock* lock);
// Takes the lock on a file that several programs share for a short while (the backup
// of a save), waiting for another holder: the file is created when missing
// (owner-only, never through a symbolic link), and the lock is on the file that has
// the name when the lock is taken (one renamed or replaced meanwhile is taken anew).
// Waits at most bound_ms milliseconds (then in_use); once the wait has passed slow_ms,
// on_slow(context) is called, once, so that the user learns why nothing happens.
using FileLockSlow = void (*)(void* context);
FileLockResult file_lock_wait(const char* host_path, FileLock* lock, int slow_ms, int bound_ms, FileLockSlow on_slow,
                              void* context);
// Releases the lock if one is held; safe to call on kNoFileLock and twice.
void file_lock_release(FileLock* lock);
