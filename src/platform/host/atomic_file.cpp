// Whole-or-absent files: a new file of a name not taken beside the final name, fsync,
// a rename that never replaces anything, fsync of the folder. The opens, flushes and
// closes go through the host calls of host_io.h.
#include "platform/host/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/host/host_io.h"

namespace {

constexpr const char* kNoteAttribute = "user.telvara.form";

bool copy_path(char* out, size_t size, const char* text) {
    const size_t len = std::strlen(text);
    if (len + 1 > size) return false;
    std::memcpy(out, text, len + 1);
    return true;
}

// Creates temp (its last six characters X) under a name not taken yet, as mkstemp
// does: owner-only (0600) whatever the umask, the X replaced by letters and digits.
int create_unique(char* temp) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned long s_counter = 0;
    char* x = temp + std::strlen(temp) - 6;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) ^
                              (static_cast<unsigned long long>(now.tv_sec) << 20) ^
                              (static_cast<unsigned long long>(getpid()) << 40);
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned long long v = seed + 0x9E3779B97F4A7C15ull * ++s_counter;
        for (int i = 0; i < 6; ++i, v /= 62) x[i] = kChars[v % 62];
        const int fd = host_io_open(temp, O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd != -EEXIST && fd != -EINTR) return fd;
    }
    return -EEXIST;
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
    file->fd = create_unique(file->temp_path);
    if (file->fd < 0) {
        file->error = -file->fd;
        file->fd = -1;
        file->temp_path[0] = '\0';
    }
    return file->fd;
}

bool atomic_file_commit(AtomicFile* file) {
    if (file->fd < 0) return false;
    int rc = host_io_fsync(file->fd);
    bool ok = rc == 0;
    if (!ok) file->error = -rc;
    rc = host_io_close(file->fd);
    if (rc != 0 && ok) {
        ok = false;
        file->error = -rc;
    }
    file->fd = -1;
    if (ok && !host_rename_no_replace(file->temp_path, file->final_path)) {
        ok = false;
        file->error = errno;
    }
    if (!ok) unlink(file->temp_path);
    file->temp_path[0] = '\0';
    rc = ok ? host_io_sync_folder(file->final_path) : 0;
    if (rc != 0) {
        // The file is whole under its name; only the folder's flush is in doubt.
        file->error = -rc;
    }
    return ok;
}

void atomic_file_abort(AtomicFile* file) {
    if (file->fd >= 0) host_io_close(file->fd);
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

namespace {

constexpr const char* kMarkName = "user.telvara.written-for";

// "device:inode" of an existing file; false when it is not there.
bool identity_of(const char* path, char* out, size_t size) {
    struct stat st;
    if (stat(path, &st) != 0) return false;
    std::snprintf(out, size, "%llx:%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return true;
}

}  // namespace

bool host_mark_for(int fd, const char* other_path) {
    char id[64], had[64];
    if (!identity_of(other_path, id, sizeof id)) return false;
    // Written only when it changes, as it nearly never does from one save to the next.
    const ssize_t n = fgetxattr(fd, kMarkName, had, sizeof had);
    if (n == static_cast<ssize_t>(std::strlen(id)) && std::memcmp(had, id, n) == 0) return true;
    return fsetxattr(fd, kMarkName, id, std::strlen(id), 0) == 0;
}

bool host_marked_for(const char* host_path, const char* other_path) {
    char id[64], mark[64];
    if (!identity_of(other_path, id, sizeof id)) return false;
    const ssize_t n = lgetxattr(host_path, kMarkName, mark, sizeof mark - 1);
    if (n <= 0) return false;
    mark[n] = '\0';
    return std::strcmp(mark, id) == 0;
}

bool host_path_with_mark(const char* host_path, const char* mark, char* out, size_t size) {
    const char* slash = std::strrchr(host_path, '/');
    const char* base = slash != nullptr ? slash + 1 : host_path;
    const char* dot = std::strrchr(base, '.');
    const size_t stem = dot != nullptr ? static_cast<size_t>(dot - host_path) : std::strlen(host_path);
    const int n = std::snprintf(out, size, "%.*s%s%s", static_cast<int>(stem), host_path, mark, dot != nullptr ? dot : "");
    return n > 0 && static_cast<size_t>(n) < size;
}

bool atomic_file_set_note(AtomicFile* file, const char* note) {
    return file->fd >= 0 && fsetxattr(file->fd, kNoteAttribute, note, std::strlen(note), 0) == 0;
}

bool host_file_note(const char* host_path, char* note, size_t size) {
    if (size == 0) return false;
    const ssize_t n = getxattr(host_path, kNoteAttribute, note, size - 1);
    note[n > 0 ? n : 0] = '\0';
    return n > 0;
}
