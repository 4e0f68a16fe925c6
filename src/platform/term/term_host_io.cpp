// The host calls under the DOS file layer for the real programs: straight to Linux.
#include <cerrno>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/host/host_io.h"

int host_io_open(const char* path, int flags, int mode) {
    // O_CLOEXEC keeps the descriptor from passing to a program started by exec. A failure comes
    // back as the negated errno, so the sign alone tells it from a descriptor.
    int fd = open(path, flags | O_CLOEXEC, mode);
    return fd < 0 ? -errno : fd;
}

long host_io_write(int fd, const void* buffer, size_t count) {
    // A short write returns its smaller count and nothing is retried here, so the caller must
    // compare the result with count.
    ssize_t n = write(fd, buffer, count);
    return n < 0 ? -errno : static_cast<long>(n);
}

long host_io_write_pieces(int fd, const HostPiece* pieces, int count) {
    static_assert(sizeof(HostPiece) == sizeof(iovec));
    iovec v[kHostMostPieces];
    // Pieces past the limit are left out, which shows only as a byte count below the caller's
    // total.
    if (count > kHostMostPieces) count = kHostMostPieces;
    for (int i = 0; i < count; ++i) v[i] = iovec{const_cast<void*>(pieces[i].bytes), pieces[i].count};
    const ssize_t n = writev(fd, v, count);
    return n < 0 ? -errno : static_cast<long>(n);
}

int host_io_close(int fd) { return close(fd) == 0 ? 0 : -errno; }

int host_io_fsync(int fd) { return fsync(fd) == 0 ? 0 : -errno; }

int host_io_truncate(int fd, long long length) { return ftruncate(fd, static_cast<off_t>(length)) == 0 ? 0 : -errno; }

bool host_io_free_space(int, int, const char* root, uint64_t* bytes) { return host_io_statvfs_free(root, bytes); }
