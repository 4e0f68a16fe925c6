// The headless backend's provoked faults: the host calls under the DOS file layer and
// the allocations of the record store, each passing through the switches that tests
// set before it reaches the host.
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "platform/faults.h"
#include "platform/host_io.h"
#include "platform/memory.h"

PlatformFaults g_faults = [] {
    PlatformFaults f{};
    for (auto& v : f.free_space) v = -1;
    f.write_budget = -1;
    return f;
}();

void platform_reset_faults() {
    for (auto& v : g_faults.free_space) v = -1;
    g_faults.write_budget = -1;
    g_faults.create_failures = 0;
    g_faults.alloc_failures = 0;
    g_faults.alloc_skip = 0;
    g_faults.close_fails = false;
}

int host_io_open(const char* path, int flags, int mode) {
    if ((flags & O_TRUNC) != 0 && g_faults.create_failures > 0) {
        --g_faults.create_failures;
        return -EACCES;
    }
    int fd = open(path, flags | O_CLOEXEC, mode);
    return fd < 0 ? -errno : fd;
}

long host_io_write(int fd, const void* buffer, size_t count) {
    if (g_faults.write_budget >= 0) {
        if (g_faults.write_budget == 0) return -ENOSPC;
        if (static_cast<uint64_t>(g_faults.write_budget) < count) count = static_cast<size_t>(g_faults.write_budget);
    }
    ssize_t n = write(fd, buffer, count);
    if (n < 0) return -errno;
    if (g_faults.write_budget >= 0) g_faults.write_budget -= n;
    return static_cast<long>(n);
}

int host_io_close(int fd) {
    int rc = close(fd) == 0 ? 0 : -errno;
    return g_faults.close_fails ? -EIO : rc;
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
