// Exclusive advisory locks on host files through flock on a descriptor of their own,
// opened and closed through the host calls of host_io.h.
#include "platform/host/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

void file_lock_release(FileLock* lock) {
    if (lock->fd >= 0) {
        // Closing the only descriptor of this open drops the lock.
        host_io_close(lock->fd);
        lock->fd = -1;
    }
}
