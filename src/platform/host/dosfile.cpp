// DOS files and drives on the host: drive letters mapped to host directories by the
// TELVARA_DRIVE_X variables, DOS names turned into host paths with a case-insensitive
// lookup of every part, and file handles that are plain host descriptors.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/host/dosfile.h"
#include "platform/host/host_io.h"

namespace {

constexpr int kDriveCount = 27;     // index 0 unused, 1 = A: ... 26 = Z:
constexpr int kCurrentDrive = 3;    // C:

bool g_env_read = false;
std::string g_drive_root[kDriveCount];  // empty = unmapped
DosError g_last_error = DosError::none;

void read_environment() {
    for (int d = 1; d < kDriveCount; ++d) {
        char name[] = "TELVARA_DRIVE_X";
        name[sizeof name - 2] = static_cast<char>('A' + d - 1);
        const char* value = std::getenv(name);
        g_drive_root[d] = value != nullptr ? value : "";
    }
    if (g_drive_root[kCurrentDrive].empty()) {
        char cwd[4096];
        g_drive_root[kCurrentDrive] = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
    }
    for (int d = 1; d < kDriveCount; ++d) {
        std::string& root = g_drive_root[d];
        while (root.size() > 1 && root.back() == '/') root.pop_back();
    }
    g_env_read = true;
}

const std::string& drive_root(int drive) {
    if (!g_env_read) read_environment();
    return g_drive_root[drive];
}

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// DOS compares names without regard to case, and only for the ASCII letters.
bool same_name(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (fold(*a) != fold(*b)) return false;
    return *a == *b;
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The name of the one entry of dir that matches part without regard to case, or part
// itself when there is an exact match, none or more than one.
std::string find_part(const std::string& dir, const std::string& part) {
    std::string base = dir.empty() ? "." : dir;
    if (exists(base + "/" + part)) return part;
    DIR* d = opendir(base.c_str());
    if (d == nullptr) return part;
    std::string found;
    int matches = 0;
    while (dirent* e = readdir(d)) {
        if (same_name(e->d_name, part.c_str())) {
            found = e->d_name;
            ++matches;
        }
    }
    closedir(d);
    return matches == 1 ? found : part;
}

// Appends the slash-separated parts of rel to base, each found case-insensitively.
// As in DOS, ".." at the root stays there: it takes back only a part that rel itself
// added, so that no name reaches above base (its drive's folder, or the working
// directory for a name without a drive).
std::string resolve_parts(std::string base, const std::string& rel) {
    std::vector<size_t> added;  // the length of base before each part it was given
    size_t pos = 0;
    while (pos <= rel.size()) {
        size_t end = rel.find('/', pos);
        if (end == std::string::npos) end = rel.size();
        std::string part = rel.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!added.empty()) {
                base.resize(added.back());
                added.pop_back();
            }
            continue;
        }
        part = find_part(base, part);
        added.push_back(base.size());
        if (base.empty()) base = part;
        else if (base == "/") base += part;
        else base += "/" + part;
    }
    return base;
}

bool copy_out(const std::string& path, char* out, size_t size) {
    if (path.size() + 1 > size) {
        g_last_error = DosError::name_too_long;
        return false;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

DosError error_of(int err) {
    switch (err) {
        case ENOENT: return DosError::file_not_found;
        case ENOTDIR: return DosError::path_not_found;
        case EISDIR: return DosError::is_directory;
        case EACCES:
        case EPERM: return DosError::access_denied;
        case ENOSPC:
        case EDQUOT: return DosError::disk_full;
        case EROFS: return DosError::read_only;
        case EMFILE:
        case ENFILE: return DosError::too_many_open;
        case ENAMETOOLONG: return DosError::name_too_long;
        case EIO: return DosError::io_error;
        // What a FIFO without a reader or a missing device answers to an open.
        case ENXIO:
        case ENODEV:
        case ELOOP: return DosError::not_a_file;  // ELOOP: a link where none is followed
        default: return DosError::other;
    }
}

// Only regular files are opened. The open itself does not wait (a FIFO without a
// writer, a terminal, a device would hold the program) and takes no controlling
// terminal; what it opened is then looked at, and anything but a regular file is
// refused. A directory opens for reading on Linux; DOS refuses it too.
int open_path(const char* path, int flags) {
    int fd;
    do {
        fd = host_io_open(path, flags | O_NONBLOCK | O_NOCTTY, 0600);
    } while (fd == -EINTR);
    if (fd < 0) {
        g_last_error = error_of(-fd);
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool directory = S_ISDIR(st.st_mode);
        host_io_close(fd);
        g_last_error = directory ? DosError::is_directory : DosError::not_a_file;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int open_dos(const char* dos_name, int flags) {
    if (!dos_name_allowed(dos_name)) {
        g_last_error = DosError::bad_name;
        return -1;
    }
    char path[4096];
    if (!dos_host_path(dos_name, path, sizeof path)) return -1;
    return open_path(path, flags);
}

int open_host(const char* host_path, int flags) {
    char path[4096];
    if (!host_find_path(host_path, path, sizeof path)) return -1;
    return open_path(path, flags);
}

// Matches name against a DOS pattern with * (any run) and ? (any one character).
bool wildcard_match(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*') {
        for (const char* n = name;; ++n) {
            if (wildcard_match(pattern + 1, n)) return true;
            if (*n == '\0') return false;
        }
    }
    if (*name == '\0') return false;
    if (*pattern != '?' && fold(*pattern) != fold(*name)) return false;
    return wildcard_match(pattern + 1, name + 1);
}

// A name against a pattern as DOS matches them: a name without an extension has an
// empty one, which ".*" at the end of the pattern takes ("*.*" is every name).
bool dos_pattern_match(const char* pattern, const char* name) {
    if (wildcard_match(pattern, name)) return true;
    const size_t n = std::strlen(pattern);
    if (n < 2 || std::strcmp(pattern + n - 2, ".*") != 0 || std::strchr(name, '.') != nullptr) return false;
    return wildcard_match(std::string(pattern, n - 2).c_str(), name);
}

}  // namespace

// DOS refuses these characters in a name; the host would take them and make a file
// that DOS programs could never name again.
bool dos_name_allowed(const char* dos_name) {
    if (has_control_character(dos_name)) return false;
    if (std::strpbrk(dos_name, "*?<>|\"") != nullptr) return false;
    // A colon only after the drive letter.
    const char* colon = std::strchr(dos_name, ':');
    if (colon == nullptr) return true;
    const char letter = dos_name[0];
    return colon == dos_name + 1 && ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
           std::strchr(colon + 1, ':') == nullptr;
}

void dos_reread_environment() { read_environment(); }

bool dos_host_path(const char* dos_name, char* host_path, size_t size) {
    std::string name = dos_name;
    for (char& c : name)
        if (c == '\\') c = '/';
    std::string base;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
        int drive = fold(name[0]) - 'A' + 1;
        base = drive_root(drive);
        if (base.empty()) {
            g_last_error = DosError::drive_not_mapped;
            return false;
        }
        name.erase(0, 2);
    } else if (!name.empty() && name[0] == '/') {
        // A path from the root without a drive is on the current drive.
        base = drive_root(kCurrentDrive);
    }
    return copy_out(resolve_parts(base, name), host_path, size);
}

bool host_find_path(const char* host_path, char* found, size_t size) {
    std::string path = host_path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return copy_out(find_part("", path), found, size);
    std::string dir = path.substr(0, slash == 0 ? 1 : slash);
    std::string last = path.substr(slash + 1);
    if (last.empty()) return copy_out(path, found, size);
    return copy_out(path.substr(0, slash + 1) + find_part(dir, last), found, size);
}

bool dos_find_first(const char* dos_name) {
    // An empty name names no entry (it is not the working directory).
    if (dos_name[0] == '\0') return false;
    char path[4096];
    if (!dos_host_path(dos_name, path, sizeof path)) return false;
    std::string full = path;
    size_t slash = full.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : full.substr(0, slash));
    std::string last = slash == std::string::npos ? full : full.substr(slash + 1);
    if (last.empty()) return exists(dir);
    if (exists(full)) return true;
    // Without regard to case, as DOS finds names: also one of two names that differ
    // only in case, which the host path leaves as it was typed.
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (dos_pattern_match(last.c_str(), e->d_name)) {
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}

int dos_open_read(const char* dos_name) { return open_dos(dos_name, O_RDONLY); }
int dos_open_update(const char* dos_name) { return open_dos(dos_name, O_RDWR); }
int dos_create(const char* dos_name) { return open_dos(dos_name, O_RDWR | O_CREAT | O_TRUNC); }
int dos_open_or_create(const char* dos_name) { return open_dos(dos_name, O_RDWR | O_CREAT); }
int dos_open_append(const char* dos_name) { return open_dos(dos_name, O_RDWR | O_CREAT | O_APPEND); }
int host_open(const char* host_path, HostOpen how) {
    switch (how) {
        case HostOpen::read: return open_path(host_path, O_RDONLY);
        case HostOpen::update: return open_path(host_path, O_RDWR);
        case HostOpen::create: return open_path(host_path, O_RDWR | O_CREAT | O_TRUNC);
        case HostOpen::rewrite: return open_path(host_path, O_RDWR | O_CREAT);
        case HostOpen::private_copy:
        case HostOpen::private_rewrite: break;
    }
    struct stat before;
    const bool is_new = lstat(host_path, &before) != 0;
    const int truncate = how == HostOpen::private_copy ? O_TRUNC : 0;
    const int fd = open_path(host_path, O_RDWR | O_CREAT | truncate | O_NOFOLLOW);
    if (fd < 0) return -1;
    // The mode is set only when it is not 0600 already: a chmod that changes nothing
    // still changes the inode, which the file system then journals on every save.
    struct stat st {};
    const bool private_already = fstat(fd, &st) == 0 && (st.st_mode & 07777) == 0600;
    if ((!private_already && fchmod(fd, 0600) != 0) || (is_new && host_io_sync_folder(host_path) != 0)) {
        g_last_error = error_of(errno);
        host_io_close(fd);
        return -1;
    }
    return fd;
}

bool host_dangling_link(const char* host_path, char* target, size_t size) {
    struct stat st;
    if (lstat(host_path, &st) != 0 || !S_ISLNK(st.st_mode) || stat(host_path, &st) == 0) return false;
    if (size == 0) return true;
    const ssize_t n = readlink(host_path, target, size - 1);
    target[n > 0 ? n : 0] = '\0';
    return true;
}

bool has_control_character(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        if (*p < 0x20 || *p == 0x7F) return true;
    return false;
}

void printable_copy(const char* text, char* out, size_t size) {
    if (size == 0) return;
    size_t i = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0 && i + 1 < size; ++p)
        out[i++] = *p < 0x20 || *p == 0x7F ? '?' : static_cast<char>(*p);
    out[i] = '\0';
}

void host_case_matches(const char* host_path, CaseMatches* out) {
    out->count = 0;
    const std::string path = host_path;
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    std::vector<std::string> found;
    while (dirent* e = readdir(d))
        if (same_name(e->d_name, last.c_str())) found.push_back(e->d_name);
    closedir(d);
    std::sort(found.begin(), found.end());
    out->count = static_cast<int>(found.size());
    for (int i = 0; i < out->count && i < kMaxCaseMatches; ++i)
        std::snprintf(out->names[i], sizeof out->names[i], "%s", found[static_cast<size_t>(i)].c_str());
}

bool host_file_newer(const char* a, const char* b) {
    struct stat sa, sb;
    if (stat(a, &sa) != 0) return false;
    if (stat(b, &sb) != 0) return true;
    if (sa.st_mtim.tv_sec != sb.st_mtim.tv_sec) return sa.st_mtim.tv_sec > sb.st_mtim.tv_sec;
    return sa.st_mtim.tv_nsec > sb.st_mtim.tv_nsec;
}

bool host_remove(const char* host_path) { return unlink(host_path) == 0; }

long host_process_id() { return static_cast<long>(getpid()); }

bool host_same_file(const char* a, const char* b) {
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

long long host_file_size(const char* host_path) {
    struct stat st;
    if (lstat(host_path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size);
}

int host_open_read_any_case(const char* host_path) { return open_host(host_path, O_RDONLY); }
int host_open_update_any_case(const char* host_path) { return open_host(host_path, O_RDWR); }

long dos_read(int handle, void* buffer, long count) {
    long done = 0;
    char* p = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = read(handle, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            g_last_error = error_of(errno);
            return done > 0 ? done : -1;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

long dos_write(int handle, const void* buffer, long count) {
    if (count <= 0) return 0;
    const HostWritten w = host_io_write_all(handle, buffer, static_cast<size_t>(count), nullptr, nullptr);
    if (w.error != 0) {
        // A write that takes nothing means the disk is full.
        g_last_error = error_of(w.error);
        if (w.count == 0 && w.error != ENOSPC) return -1;
    }
    return static_cast<long>(w.count);
}

long dos_write_pieces(int handle, const DosPiece* pieces, int count) {
    HostPiece host[kHostMostPieces];
    long done = 0;
    for (int from = 0; from < count; from += kHostMostPieces) {
        const int n = count - from < kHostMostPieces ? count - from : kHostMostPieces;
        for (int i = 0; i < n; ++i) {
            const long c = pieces[from + i].count > 0 ? pieces[from + i].count : 0;
            host[i] = HostPiece{pieces[from + i].data, static_cast<size_t>(c)};
        }
        const HostWritten w = host_io_write_all_pieces(handle, host, n);
        done += static_cast<long>(w.count);
        if (w.error != 0) {
            // A write that takes nothing means the disk is full.
            g_last_error = error_of(w.error);
            if (done == 0 && w.error != ENOSPC) return -1;
            return done;
        }
    }
    return done;
}

long dos_seek(int handle, long offset, DosSeek from) {
    int whence = from == DosSeek::start ? SEEK_SET : (from == DosSeek::current ? SEEK_CUR : SEEK_END);
    off_t pos = lseek(handle, static_cast<off_t>(offset), whence);
    if (pos < 0) {
        g_last_error = error_of(errno);
        return -1;
    }
    return static_cast<long>(pos);
}

bool dos_commit(int handle) {
    const int rc = host_io_fsync(handle);
    if (rc == 0) return true;
    // Devices and pipes cannot be synchronised and have nothing to flush; a regular
    // file that cannot be flushed may not be on the disk, whatever the reason given.
    struct stat st;
    if ((rc == -EINVAL || rc == -EROFS) && fstat(handle, &st) == 0 && !S_ISREG(st.st_mode)) return true;
    g_last_error = error_of(-rc);
    return false;
}

bool dos_end_here(int handle) {
    struct stat st;
    const off_t here = lseek(handle, 0, SEEK_CUR);
    if (here < 0 || fstat(handle, &st) != 0) {
        g_last_error = error_of(errno);
        return false;
    }
    if (st.st_size <= here) return true;
    const int rc = host_io_truncate(handle, static_cast<long long>(here));
    if (rc < 0) g_last_error = error_of(-rc);
    return rc == 0;
}

bool dos_close(int handle) {
    int rc = host_io_close(handle);
    if (rc < 0) g_last_error = error_of(-rc);
    return rc == 0;
}

DosError dos_last_error() { return g_last_error; }

const char* dos_error_text(DosError error) {
    switch (error) {
        case DosError::none: return "";
        case DosError::file_not_found: return "file not found";
        case DosError::path_not_found: return "path not found";
        case DosError::is_directory: return "is a directory";
        case DosError::access_denied: return "permission denied";
        case DosError::disk_full: return "disk full";
        case DosError::read_only: return "read-only file system";
        case DosError::too_many_open: return "too many open files";
        case DosError::name_too_long: return "name too long";
        case DosError::io_error: return "i/o error";
        case DosError::drive_not_mapped: return "drive not mapped";
        case DosError::bad_name: return "invalid file name";
        case DosError::not_a_file: return "not a regular file";
        case DosError::in_use: return "in use by another program";
        case DosError::other: break;
    }
    return "cannot open file";
}

int dos_current_drive() { return kCurrentDrive; }

bool dos_free_space(int drive, uint64_t* bytes) {
    int d = drive == 0 ? kCurrentDrive : drive;
    if (d < 1 || d >= kDriveCount) return false;
    return host_io_free_space(drive, d, drive_root(d).c_str(), bytes);
}

bool host_free_space(const char* host_path, int drive, uint64_t* bytes) {
    const int d = drive == 0 ? kCurrentDrive : drive;
    if (d < 1 || d >= kDriveCount) return false;
    if (host_io_free_space(drive, d, host_path, bytes)) return true;
    std::string folder = host_path;
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    return host_io_free_space(drive, d, folder.c_str(), bytes);
}

bool host_io_statvfs_free(const char* root, uint64_t* bytes) {
    if (*root == '\0') return false;
    struct statvfs vfs;
    if (statvfs(root, &vfs) != 0) return false;
    *bytes = static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
    return true;
}

const char* platform_usage_variables() {
    return "Environment:\n"
           "  TELVARA_DRIVE_A ... TELVARA_DRIVE_Z\n"
           "                 host directory that is the root of DOS drive A: ... Z:\n"
           "                 (default: C: is the working directory, other drives unmapped)\n"
           "  TELVARA_COM1 ... TELVARA_COM4\n"
           "                 device, file or |COMMAND behind COM1 ... COM4\n"
           "                 (default: /dev/ttyS0 ... /dev/ttyS3); a command is run\n"
           "                 for each dial and hang-up, with TELVARA_ACTION (dial or\n"
           "                 hangup), the number as a tel: URI in TELVARA_TEL, the\n"
           "                 name in TELVARA_NAME and the modem bytes on its input\n"
           "  TELVARA_LPT1   printer: a device, |COMMAND, or a file to append to\n"
           "                 (default: /dev/usb/lp0 if it exists, else /dev/lp0)\n"
           "  TELVARA_MOUSE  0 leaves the mouse to the terminal (its own selection)\n"
           "                 (default: clicks and the wheel work in the screens)\n";
}
