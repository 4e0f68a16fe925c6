// Whole-or-absent files: mkstemp beside the final name, fsync, a rename that never
// replaces anything, fsync of the folder.
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool copy_path(char* out, size_t size, const char* text) {
    const size_t len = std::strlen(text);
    if (len + 1 > size) return false;
    std::memcpy(out, text, len + 1);
    return true;
}

// The folder of a path ("." for a bare name), flushed so that a new name in it is on
// the disk too.
bool sync_folder(const char* path) {
    char dir[4096];
    if (!copy_path(dir, sizeof dir, path)) return false;
    char* slash = std::strrchr(dir, '/');
    if (slash == nullptr) std::strcpy(dir, ".");
    else if (slash == dir) dir[1] = '\0';
    else *slash = '\0';
    const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return ok;
}

}  // namespace

// Where the file system cannot refuse to replace in one step (FAT on a USB stick),
// the name is looked at first.
bool host_rename_no_replace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    struct stat st;
    if (lstat(to, &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from, to) == 0;
}

int atomic_file_begin(const char* host_path, AtomicFile* file) {
    file->fd = -1;
    file->error = 0;
    file->temp_path[0] = '\0';
    if (!copy_path(file->final_path, sizeof file->final_path, host_path) ||
        std::snprintf(file->temp_path, sizeof file->temp_path, "%s.XXXXXX", host_path) >=
            static_cast<int>(sizeof file->temp_path)) {
        file->error = ENAMETOOLONG;
        file->temp_path[0] = '\0';
        return -1;
    }
    // mkostemp creates the file owner-only (0600), whatever the umask.
    file->fd = mkostemp(file->temp_path, O_CLOEXEC);
    if (file->fd < 0) {
        file->error = errno;
        file->temp_path[0] = '\0';
    }
    return file->fd;
}

bool atomic_file_commit(AtomicFile* file) {
    if (file->fd < 0) return false;
    bool ok = fsync(file->fd) == 0;
    if (!ok) file->error = errno;
    if (close(file->fd) != 0 && ok) {
        ok = false;
        file->error = errno;
    }
    file->fd = -1;
    if (ok && !host_rename_no_replace(file->temp_path, file->final_path)) {
        ok = false;
        file->error = errno;
    }
    if (!ok) unlink(file->temp_path);
    file->temp_path[0] = '\0';
    if (ok && !sync_folder(file->final_path)) {
        // The file is whole under its name; only the folder's flush is in doubt.
        file->error = errno;
    }
    return ok;
}

void atomic_file_abort(AtomicFile* file) {
    if (file->fd >= 0) close(file->fd);
    file->fd = -1;
    if (file->temp_path[0] != '\0') unlink(file->temp_path);
    file->temp_path[0] = '\0';
}

bool host_file_time(const char* host_path, HostFileTime* time) {
    struct stat st;
    if (stat(host_path, &st) != 0) return false;
    std::tm tm{};
    localtime_r(&st.st_mtime, &tm);
    *time = HostFileTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                         static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
    return true;
}

bool host_file_exists(const char* host_path) {
    struct stat st;
    return lstat(host_path, &st) == 0;
}

bool host_each_entry(const char* folder, HostEntryVisit visit, void* context) {
    DIR* d = opendir(folder);
    if (d == nullptr) return false;
    while (const dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) visit(context, e->d_name);
    closedir(d);
    return true;
}
