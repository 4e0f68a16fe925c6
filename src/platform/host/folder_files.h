// Folders of small files that other programs read and write too (a vdir of vCards):
// the entries listed with what identifies a version of each file, whole files read,
// files written under a temporary name and renamed into place, and one flush of a
// whole batch to the disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What tells one version of a file from another without reading it: a writer that
// renames a new file into place gives it a new inode, one that writes in place a new
// modification or change time.
struct FileStamp {
    int64_t size = -1;
    int64_t mtime_ns = 0;
    int64_t ctime_ns = 0;
    uint64_t inode = 0;
};
inline bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.size == b.size && a.mtime_ns == b.mtime_ns && a.ctime_ns == b.ctime_ns && a.inode == b.inode;
}

struct FolderEntry {
    std::string name;
    FileStamp stamp;
};

// The regular files of the folder whose names end in suffix (any case), in name order.
// Temporary files this module left behind (".telvara-*.tmp") are removed on the way.
// False with errno when the folder cannot be read (ENOENT when it does not exist).
bool folder_list(const char* dir, const char* suffix, std::vector<FolderEntry>* out);
// True when the path is an existing folder.
bool folder_exists(const char* dir);
// Makes the folder and its parents (0700 for the ones made); false with errno.
bool folder_make(const char* dir);
// Reads the whole file; false with errno.
bool file_read_whole(const char* path, std::string* out);
// The stamp of one file; false with errno.
bool file_stamp(const char* path, FileStamp* stamp);
// Writes the bytes to dir/name through a temporary file in dir, renamed over any file
// of that name, owner-only. Not flushed: folder_flush makes a whole batch durable.
// The stamp of the new file goes to *stamp. False with errno; nothing is left behind.
bool folder_write_file(const char* dir, const std::string& name, const std::string& bytes, FileStamp* stamp);
// Writes the file whole or not at all and durably: temporary file, fsync, rename over
// the old one, fsync of the folder. For files that say what the others hold.
bool file_replace_durably(const char* path, const std::string& bytes);
// Removes dir/name; a file already gone is no failure.
bool folder_remove_file(const char* dir, const std::string& name);
// Flushes the file system that holds the folder (syncfs), so that every file written
// there before is on the disk; false with errno.
bool folder_flush(const char* dir);
// The absolute path with every link resolved; false when it does not exist.
bool real_path(const char* path, std::string* out);
