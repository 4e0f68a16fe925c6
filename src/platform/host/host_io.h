// The few host calls under the DOS file layer, provided by each backend: the terminal
// backend passes them straight to Linux, the headless backend of the tests puts its
// provoked faults (short writes, failing creates and closes, free space) in front of
// them. Only platform/ uses this header.
#pragma once

#include <cstddef>
#include <cstdint>

// open(2) with O_CLOEXEC; a descriptor, or -errno.
int host_io_open(const char* path, int flags, int mode);
// One write(2); the bytes written, or -errno.
long host_io_write(int fd, const void* buffer, size_t count);
// close(2); 0 or -errno.
int host_io_close(int fd);
// fsync(2); 0 or -errno.
int host_io_fsync(int fd);
// Free space in bytes under root, for DOS drive `drive` (0 = current, as asked) and
// `resolved` (1 = A: ...). Returns false when the query fails.
bool host_io_free_space(int drive, int resolved, const char* root, uint64_t* bytes);
// The real query of free space (statvfs), for both backends.
bool host_io_statvfs_free(const char* root, uint64_t* bytes);
