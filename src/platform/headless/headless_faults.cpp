// The headless backend's provoked faults: the host calls under the DOS file layer and
// the allocations of the record store, each passing through the switches that tests
// set before it reaches the host.
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/headless/faults.h"
#include "platform/host/host_io.h"
#include "platform/host/memory.h"

namespace {

// Every switch off: what the program starts with and what a reset returns to.
PlatformFaults no_faults() {
    PlatformFaults f{};
    for (auto& v : f.free_space) v = -1;
    f.write_budget = -1;
    f.write_most = -1;
    f.fail_call = -1;
    return f;
}

}  // namespace

PlatformFaults g_faults = no_faults();

void platform_reset_faults() { g_faults = no_faults(); }

namespace {

// Counts a file call; true when the call-numbered fault makes this one fail.
bool call_fails() {
    const int64_t n = ++g_faults.calls;
    if (g_faults.fail_call < 0) return false;
    return n == g_faults.fail_call || (g_faults.fail_after && n > g_faults.fail_call);
}

}  // namespace

int host_io_open(const char* path, int flags, int mode) {
    if (call_fails()) return -EIO;
    // A create: an open that truncates, or that makes the file to be written over in
    // place (not a new name taken whole, not a file appended to).
    const bool creates = (flags & O_TRUNC) != 0 || (flags & (O_CREAT | O_EXCL | O_APPEND)) == O_CREAT;
    if (creates && g_faults.create_failures > 0) {
        --g_faults.create_failures;
        return -EACCES;
    }
    int fd = open(path, flags | O_CLOEXEC, mode);
    return fd < 0 ? -errno : fd;
}

long host_io_write(int fd, const void* buffer, size_t count) {
    if (call_fails()) return -EIO;
    if (g_faults.write_budget >= 0) {
        if (g_faults.write_budget == 0) return -ENOSPC;
        if (static_cast<uint64_t>(g_faults.write_budget) < count) count = static_cast<size_t>(g_faults.write_budget);
    }
    if (g_faults.write_most >= 0 && static_cast<uint64_t>(g_faults.write_most) < count)
        count = static_cast<size_t>(g_faults.write_most);
    ssize_t n = write(fd, buffer, count);
    if (n < 0) return -errno;
    if (g_faults.write_budget >= 0) g_faults.write_budget -= n;
    return static_cast<long>(n);
}

long host_io_write_pieces(int fd, const HostPiece* pieces, int count) {
    if (call_fails()) return -EIO;
    iovec v[kHostMostPieces];
    if (count > kHostMostPieces) count = kHostMostPieces;
    // A write budget cuts the pieces where it runs out, as it cuts a single write.
    uint64_t budget = g_faults.write_budget >= 0 ? static_cast<uint64_t>(g_faults.write_budget) : UINT64_MAX;
    if (budget == 0) return -ENOSPC;
    if (g_faults.write_most >= 0 && static_cast<uint64_t>(g_faults.write_most) < budget)
        budget = static_cast<uint64_t>(g_faults.write_most);
    int n = 0;
    for (; n < count && budget > 0; ++n) {
        const size_t take = pieces[n].count < budget ? pieces[n].count : static_cast<size_t>(budget);
        v[n] = iovec{const_cast<void*>(pieces[n].bytes), take};
        budget -= take;
    }
    const ssize_t written = writev(fd, v, n);
    if (written < 0) return -errno;
    if (g_faults.write_budget >= 0) g_faults.write_budget -= written;
    return static_cast<long>(written);
}

int host_io_close(int fd) {
    // The descriptor is released even when the close is made to fail.
    const bool fails = call_fails();
    int rc = close(fd) == 0 ? 0 : -errno;
    return g_faults.close_fails || fails ? -EIO : rc;
}

int host_io_fsync(int fd) {
    if (call_fails()) return -EIO;
    if (g_faults.commit_failures > 0) {
        --g_faults.commit_failures;
        return -EIO;
    }
    return fsync(fd) == 0 ? 0 : -errno;
}

int host_io_truncate(int fd, long long length) {
    if (call_fails()) return -EIO;
    return ftruncate(fd, static_cast<off_t>(length)) == 0 ? 0 : -errno;
}

bool host_io_free_space(int drive, int resolved, const char* root, uint64_t* bytes) {
    // A fault set for the drive number asked, else for the drive it stands for, and
    // for the current drive under either of its numbers.
    int64_t fault = g_faults.free_space[drive];
    if (fault == -1 && resolved != drive) fault = g_faults.free_space[resolved];
    if (fault == -1 && resolved == 3) fault = g_faults.free_space[0];
    if (fault == -2) return false;
    if (fault >= 0) {
        *bytes = static_cast<uint64_t>(fault);
        return true;
    }
    return host_io_statvfs_free(root, bytes);
}

void* platform_alloc(size_t bytes) {
    if (g_faults.alloc_failures > 0) {
        if (g_faults.alloc_skip > 0) {
            --g_faults.alloc_skip;
        } else {
            --g_faults.alloc_failures;
            return nullptr;
        }
    }
    return std::malloc(bytes);
}

void platform_free(void* block) { std::free(block); }
