// Folders of small files, on Linux: readdir with fstatat, mkostemps and rename in the
// same folder, syncfs for a batch.
#include "platform/host/folder_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/host/host_io.h"

namespace {

// Reads, lists and replaces small files so that a new version appears under its name only once it
// is written and closed. Both writers go through write_and_rename, which fills a file from
// make_temp, closes it and renames it over the target. folder_list knows leftovers of that step by
// the same prefix and suffix and unlinks them. Failures come back as false with the reason in
// errno, so negative host_io results are converted, and cleanup calls must not overwrite it.
constexpr const char kTempPrefix[] = ".telvara-";
constexpr const char kTempSuffix[] = ".tmp";

// The length test comes first: for a name shorter than the suffix, name + n - s would point before
// the string.
bool ends_with_any_case(const char* name, const char* suffix) {
    const size_t n = std::strlen(name), s = std::strlen(suffix);
    return n >= s && strcasecmp(name + n - s, suffix) == 0;
}

bool is_our_temp(const char* name) {
    // sizeof counts the closing NUL; one less compares the prefix alone.
    return std::strncmp(name, kTempPrefix, sizeof kTempPrefix - 1) == 0 && ends_with_any_case(name, kTempSuffix);
}

FileStamp stamp_of(const struct stat& st) {
    FileStamp s;
    s.size = st.st_size;
    // Widened to 64 bits before multiplying; 2 s and 5 ns become 2000000005.
    s.mtime_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctime_ns = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = st.st_ino;
    return s;
}

bool write_all(int fd, const std::string& bytes) {
    const HostWritten written = host_io_write_all(fd, bytes.data(), bytes.size(), nullptr, nullptr);
    if (written.error != 0) errno = written.error;
    return written.error == 0;
}

// close(2) through the host calls; false with errno.
bool close_file(int fd) {
    const int r = host_io_close(fd);
    if (r < 0) errno = -r;
    return r == 0;
}

// A temporary file in dir: its descriptor and path, or -1.
int make_temp(const std::string& dir, std::string* temp) {
    *temp = dir + "/" + kTempPrefix + "XXXXXX" + kTempSuffix;
    // mkostemps needs the length of what follows the X's, here 4 for ".tmp", and writes the chosen
    // name into the string itself, so *temp is the real path afterwards.
    return mkostemps(temp->data(), sizeof kTempSuffix - 1, O_CLOEXEC);
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".", so the temporary file lands beside its
// target.
std::string folder_of(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return ".";
    if (slash == path) return "/";
    return std::string(path, slash);
}

}  // namespace

bool folder_list(const char* dir, const char* suffix, std::vector<FolderEntry>* out) {
    out->clear();
    DIR* d = opendir(dir);
    if (d == nullptr) return false;
    const int dfd = dirfd(d);
    errno = 0;
    while (struct dirent* e = readdir(d)) {
        const char* name = e->d_name;
        // Some file systems report no type, and a link may lead to a regular file; both pass here
        // and are decided by fstatat, which follows links.
        if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) continue;
        if (is_our_temp(name)) {
            unlinkat(dfd, name, 0);
            continue;
        }
        if (!ends_with_any_case(name, suffix) || name[0] == '.') continue;
        struct stat st;
        if (fstatat(dfd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        out->push_back(FolderEntry{name, stamp_of(st)});
        errno = 0;
    }
    const int error = errno;
    closedir(d);
    std::sort(out->begin(), out->end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    errno = error;
    return error == 0;
}

bool folder_exists(const char* dir) {
    struct stat st;
    return stat(dir, &st) == 0 && S_ISDIR(st.st_mode);
}

bool folder_make(const char* dir) {
    if (folder_exists(dir)) return true;
    std::string path = dir;
    // Each prefix that ends before a slash or at the end is made in turn: "/a/b" makes "/a" at i =
    // 2, then "/a/b" at i = 4. Starting at 1 skips the empty prefix of an absolute path.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // mkdir reports EEXIST for a plain file too, so the result is checked once more to be a
    // folder.
    if (!folder_exists(dir)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool file_read_whole(const char* path, std::string* out) {
    out->clear();
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // The size only saves reallocations; the loop reads until read returns 0, so a file that grows
    // or reports size 0 is still read to its end.
    if (fstat(fd, &st) == 0 && st.st_size > 0) out->reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            errno = error;
            return false;
        }
        if (n == 0) break;
        out->append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

bool file_stamp(const char* path, FileStamp* stamp) {
    struct stat st;
    if (stat(path, &st) != 0) return false;
    *stamp = stamp_of(st);
    return true;
}

namespace {

// Writes the bytes to a temporary file in dir and renames it to final_path (over a
// file of that name); durable flushes the file before the rename and the folder
// after it. False with errno, the temporary file gone.
bool write_and_rename(const std::string& dir, const std::string& final_path, const std::string& bytes,
                      bool durable) {
    std::string temp;
    const int fd = make_temp(dir, &temp);
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes);
    if (ok && durable) {
        const int synced = host_io_fsync(fd);
        if (synced < 0) errno = -synced;
        ok = synced == 0;
    }
    // Kept before close can change it. A close error counts only if the steps before succeeded, so
    // the first failure is the one reported.
    int error = errno;
    if (!close_file(fd) && ok) {
        ok = false;
        error = errno;
    }
    // Renamed only after a successful close, since close may still report a write error; until
    // then the old file stays untouched under its name.
    if (ok && rename(temp.c_str(), final_path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = error;
        return false;
    }
    // The file is whole under its name; only the folder's flush may be in doubt.
    if (durable) host_io_sync_folder(final_path.c_str());
    return true;
}

}  // namespace

// *stamp is filled only after the rename succeeded, and a failed write leaves it as it was.
bool folder_write_file(const char* dir, const std::string& name, const std::string& bytes, FileStamp* stamp) {
    const std::string final_path = std::string(dir) + "/" + name;
    // The rename changed the change time, not the inode: the stamp as it is after it.
    return write_and_rename(dir, final_path, bytes, false) && file_stamp(final_path.c_str(), stamp);
}

// The path's own folder takes the temporary file, because rename cannot cross file systems.
bool file_replace_durably(const char* path, const std::string& bytes) {
    return write_and_rename(folder_of(path), path, bytes, true);
}

bool folder_remove_file(const char* dir, const std::string& name) {
    const std::string path = std::string(dir) + "/" + name;
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool folder_flush(const char* dir) {
    const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // One syncfs covers the whole file system, so a batch needs a single call, made after its last
    // folder_write_file.
    const bool ok = syncfs(fd) == 0;
    const int error = errno;
    close(fd);
    errno = error;
    return ok;
}

bool real_path(const char* path, std::string* out) {
    // realpath requires room for PATH_MAX bytes when given a buffer; *out changes only on success.
    char buffer[PATH_MAX];
    if (realpath(path, buffer) == nullptr) return false;
    *out = buffer;
    return true;
}
