// The few host calls under every file operation of the platform (the DOS file layer,
// whole-or-absent files, locks, the serial and printer ports), provided by each
// backend: the terminal backend passes them straight to Linux, the headless backend
// of the tests puts its provoked faults (short writes, failing creates and closes,
// free space) in front of them. Only platform/ uses this header.
#pragma once

#include <cstddef>
#include <cstdint>

// open(2) with O_CLOEXEC; a descriptor, or -errno.
int host_io_open(const char* path, int flags, int mode);
// One write(2); the bytes written, or -errno.
long host_io_write(int fd, const void* buffer, size_t count);
// Bytes to be written one after another.
struct HostPiece {
    const void* bytes;
    size_t count;
};
constexpr int kHostMostPieces = 64;  // the pieces one call takes
// One writev(2) of the pieces in their order (at most kHostMostPieces); the bytes
// written, or -errno.
long host_io_write_pieces(int fd, const HostPiece* pieces, int count);
// close(2); 0 or -errno.
int host_io_close(int fd);
// fsync(2); 0 or -errno.
int host_io_fsync(int fd);
// ftruncate(2); 0 or -errno.
int host_io_truncate(int fd, long long length);
// Free space in bytes under root, for DOS drive `drive` (0 = current, as asked) and
// `resolved` (1 = A: ...). Returns false when the query fails.
bool host_io_free_space(int drive, int resolved, const char* root, uint64_t* bytes);
// The real query of free space (statvfs), for both backends.
bool host_io_statvfs_free(const char* root, uint64_t* bytes);

// Built on the calls above, the same on every backend (host_io.cpp).

// Opens the device or file behind a port without waiting (a device that waits for
// carrier, a FIFO without a reader) and without taking a terminal: a device with the
// access given (O_WRONLY, O_RDWR), anything else as a file the bytes are appended to,
// created owner-only. A descriptor, or -errno.
int host_io_open_port(const char* path, bool device, int access);

// What host_io_write_all got through: every byte (error 0), or count bytes and the
// reason it stopped: an errno, ENOSPC for a write that took nothing, EAGAIN when the
// descriptor took no bytes and the wait gave up.
struct HostWritten {
    size_t count;
    int error;
};
// Called when a descriptor that does not block takes no bytes; waits is how many times
// in a row it has been called without progress since. True to try again.
using HostWaitForRoom = bool (*)(void* context, int waits);
// Writes every byte, again after an interrupted write and, with wait_for_room, after
// a full descriptor. Without it a full descriptor stops the write.
HostWritten host_io_write_all(int fd, const void* bytes, size_t count, HostWaitForRoom wait_for_room,
                              void* context);
// Writes every byte of the pieces in their order, in one call where the descriptor
// takes them all (a file takes them into the page cache in large pages, which a run
// of smaller writes at odd offsets does not get), again after an interrupted or short
// write. At most kHostMostPieces pieces.
HostWritten host_io_write_all_pieces(int fd, const HostPiece* pieces, int count);

// Flushes the folder that holds path ("." for a bare name), so that a name just made
// in it is on the disk too. 0, or -errno; a folder that cannot be flushed (EINVAL)
// counts as flushed.
int host_io_sync_folder(const char* path);
