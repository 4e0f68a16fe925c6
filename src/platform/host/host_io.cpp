// The host calls that every file operation of the platform shares, built on the
// backend's host_io calls so that the headless faults reach all of them.
#include "platform/host/host_io.h"

#include <cerrno>
#include <string>

#include <fcntl.h>

// Turns single host calls, which may be interrupted or stop short, into whole operations. Opening
// and both writers repeat after EINTR, and the writers carry on from the first byte not yet taken.
// They report the bytes done with a positive errno, while the opening and folder calls return a
// negative one.
int host_io_open_port(const char* path, bool device, int access) {
    const int flags = (device ? access : O_WRONLY | O_APPEND | O_CREAT) | O_NONBLOCK | O_NOCTTY;
    int fd;
    do fd = host_io_open(path, flags, 0600);
    while (fd == -EINTR);
    return fd;
}

HostWritten host_io_write_all(int fd, const void* bytes, size_t count, HostWaitForRoom wait_for_room,
                              void* context) {
    const char* p = static_cast<const char*>(bytes);
    size_t done = 0;
    int waits = 0;
    while (done < count) {
        const long n = host_io_write(fd, p + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            // Any progress restarts the count, so wait_for_room sees 0 at the start of each new
            // stall.
            waits = 0;
            continue;
        }
        if (n == -EINTR) continue;
        if (n == -EAGAIN) {
            if (wait_for_room != nullptr && wait_for_room(context, waits++)) continue;
            return HostWritten{done, EAGAIN};
        }
        // A write that takes nothing ends the loop as ENOSPC; repeating it could spin forever.
        return HostWritten{done, n < 0 ? static_cast<int>(-n) : ENOSPC};
    }
    return HostWritten{done, 0};
}

HostWritten host_io_write_all_pieces(int fd, const HostPiece* pieces, int count) {
    // A copy, because the entries are moved forward after short writes. Empty pieces are dropped,
    // so a result of 0 means that nothing was taken.
    HostPiece left[kHostMostPieces];
    size_t done = 0;
    int n = 0;
    for (int i = 0; i < count && i < kHostMostPieces; ++i)
        if (pieces[i].count > 0) left[n++] = pieces[i];
    int from = 0;
    while (from < n) {
        const long written = host_io_write_pieces(fd, left + from, n - from);
        if (written == -EINTR) continue;
        if (written <= 0) return HostWritten{done, written < 0 ? static_cast<int>(-written) : ENOSPC};
        done += static_cast<size_t>(written);
        // Past the pieces written whole, into the one the write stopped in.
        size_t rest = static_cast<size_t>(written);
        while (from < n && rest >= left[from].count) rest -= left[from++].count;
        // With pieces of 3, 5 and 4 bytes and 6 written, the first is passed and the second starts
        // 3 bytes in with 2 left.
        if (from < n) {
            left[from].bytes = static_cast<const char*>(left[from].bytes) + rest;
            left[from].count -= rest;
        }
    }
    return HostWritten{done, 0};
}

int host_io_sync_folder(const char* path) {
    std::string dir = path;
    const size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
    const int fd = host_io_open(dir.c_str(), O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0) return fd;
    const int rc = host_io_fsync(fd);
    host_io_close(fd);
    // EINVAL means that this folder does not support fsync; other errors reach the caller.
    return rc == -EINVAL ? 0 : rc;
}
