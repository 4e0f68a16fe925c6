// Exclusive advisory locks on host files through flock on a descriptor of their own,
// opened and closed through the host calls of host_io.h.
#include "platform/host/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/host/host_io.h"

namespace {

// Opens for locking without blocking on a FIFO or device and without taking a
// terminal; a file the user may only write is still lockable.
int open_for_lock(const char* host_path) {
    const int flags = O_NONBLOCK | O_NOCTTY;
    int fd = host_io_open(host_path, O_RDONLY | flags, 0);
    if (fd == -EACCES) fd = host_io_open(host_path, O_WRONLY | flags, 0);
    return fd;
}

}  // namespace

FileLockResult file_lock_take(const char* host_path, FileLock* lock) {
    file_lock_release(lock);
    const int fd = open_for_lock(host_path);
    if (fd < 0) {
        lock->error = -fd;
        return FileLockResult::failed;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        lock->error = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        host_io_close(fd);
        return FileLockResult::failed;
    }
    int rc;
    do rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        host_io_close(fd);
        lock->error = error;
        return error == EWOULDBLOCK ? FileLockResult::in_use : FileLockResult::failed;
    }
    lock->fd = fd;
    lock->error = 0;
    return FileLockResult::locked;
}

namespace {

long long now_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// True when the descriptor's file is the one that has the name now.
bool still_named(int fd, const char* host_path) {
    struct stat held, named;
    return fstat(fd, &held) == 0 && lstat(host_path, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

FileLockResult file_lock_wait(const char* host_path, FileLock* lock, int slow_ms, int bound_ms, FileLockSlow on_slow,
                              void* context) {
    file_lock_release(lock);
    const long long start = now_ms();
    bool told = false;
    for (;;) {
        // Opened as it is, or made anew; a new name is flushed with its folder, so
        // that the file is on the disk before anything relies on it.
        const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
        int fd;
        bool created = false;
        do {
            fd = host_io_open(host_path, flags, 0);
            if (fd == -ENOENT) {
                fd = host_io_open(host_path, flags | O_CREAT | O_EXCL, 0600);
                created = fd >= 0;
                if (fd == -EEXIST) fd = -EINTR;  // made meanwhile: opened again
            }
        } while (fd == -EINTR);
        if (created) host_io_sync_folder(host_path);
        if (fd < 0) {
            lock->error = -fd;
            return FileLockResult::failed;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            lock->error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            host_io_close(fd);
            return FileLockResult::failed;
        }
        // A short sleep between tries: a save holds the file for milliseconds.
        int rc;
        while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
            const long long waited = now_ms() - start;
            if (waited >= bound_ms) break;
            if (!told && waited >= slow_ms && on_slow != nullptr) {
                told = true;
                on_slow(context);
            }
            struct timespec pause = {0, 5 * 1000000};
            nanosleep(&pause, nullptr);
        }
        if (rc != 0) {
            const int error = errno;
            host_io_close(fd);
            lock->error = error;
            return error == EWOULDBLOCK || error == EINTR ? FileLockResult::in_use : FileLockResult::failed;
        }
        if (still_named(fd, host_path)) {
            lock->fd = fd;
            lock->error = 0;
            return FileLockResult::locked;
        }
        host_io_close(fd);  // renamed or replaced while we waited: the file of the name now
    }
}

void file_lock_release(FileLock* lock) {
    if (lock->fd >= 0) {
        // Closing the only descriptor of this open drops the lock.
        host_io_close(lock->fd);
        lock->fd = -1;
    }
}
