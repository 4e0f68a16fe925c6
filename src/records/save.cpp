// The save with its backup. A failed close or flush means the file may not be whole on
// the disk, so it is never reported as a successful save.
#include "records/save.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/host.h"
#include "platform/core/core.h"
#include "records/datafile.h"
#include "records/store.h"

namespace {

constexpr int kDriveC = 3;
constexpr long long kEmptyBookBytes = 4;  // a record count and a tag count of 0

// True when the file system holding host_path (on DOS drive `drive`) answers with less
// free space than needed; a query that fails is no reason to stop.
bool free_space_below(const char* host_path, int drive, uint64_t needed) {
    uint64_t free_bytes = 0;
    return host_free_space(host_path, drive, &free_bytes) && free_bytes < needed;
}

// Writes the whole store through a handle opened without truncation (-1 when the open
// failed), flushed before the close (unless flush is false) so that the copy is on the
// disk when the caller goes on. Until it is whole the file holds no valid record count.
bool write_whole(int handle, bool flush = true) {
    if (handle < 0) return false;
    bool ok = write_data_file_in_place(handle) == 0;
    if (flush) ok = dos_commit(handle) && ok;
    ok = dos_close(handle) && ok;
    return ok;
}

bool kept_backup_path(int n, char* dos_name, size_t dos_size, char* path, size_t size) {
    std::snprintf(dos_name, dos_size, "KWF$$$%02d.FIL", n);
    char on_c[32];
    std::snprintf(on_c, sizeof on_c, "c:%s", dos_name);
    return dos_host_path(on_c, path, size);
}

// Copies the file under the open handle into a new whole-or-absent file; false when a
// read or the copy fails (nothing is left behind then), errno EEXIST when the name was
// taken meanwhile.
bool copy_whole(int from, const char* path) {
    AtomicFile copy;
    if (atomic_file_begin(path, &copy) < 0) {
        errno = copy.error;
        return false;
    }
    if (dos_seek(from, 0, DosSeek::start) != 0) {
        atomic_file_abort(&copy);
        return false;
    }
    static char buffer[65536];
    for (;;) {
        const long n = dos_read(from, buffer, sizeof buffer);
        if (n < 0 || (n > 0 && dos_write(copy.fd, buffer, n) != n)) {
            atomic_file_abort(&copy);
            errno = EIO;
            return false;
        }
        if (n == 0) break;
    }
    if (!atomic_file_commit(&copy)) {
        errno = copy.error;
        return false;
    }
    return true;
}

// Keeps a copy of the backup (open under handle, held by this save) under the first
// free kept name; false when none is left or the copy fails. The backup itself stays
// where it is, under the lock, until the new backup is written over it.
bool keep_earlier_backup(int handle, char* kept, size_t size) {
    for (int n = 1; n <= kKeptBackups; ++n) {
        char dos_name[16], path[4096];
        if (!kept_backup_path(n, dos_name, sizeof dos_name, path, sizeof path)) return false;
        if (host_file_exists(path)) continue;
        if (copy_whole(handle, path)) {
            std::snprintf(kept, size, "%s", dos_name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

SaveWaitNotice g_wait_notice = nullptr;

void tell_waiting(void*) {
    if (g_wait_notice != nullptr) g_wait_notice();
}

SaveResult fail(SaveResult r, SaveFailure step, DosError reason) {
    r.failure = step;
    r.reason = reason;
    return r;
}

}  // namespace

int data_file_drive(const char* name) {
    if (name[0] == '\0' || name[1] != ':') return dos_current_drive();
    if (name[0] >= 'a' && name[0] <= 'z') return name[0] - 'a' + 1;
    if (name[0] >= 'A' && name[0] <= 'Z') return name[0] - 'A' + 1;
    return kDriveC;
}

void empty_backup() {
    char backup[4096];
    if (!dos_host_path(kBackupName, backup, sizeof backup)) return;
    int handle = host_open(backup, HostOpen::private_copy);
    if (handle >= 0) dos_close(handle);
}

namespace {

// The number of a kept backup's name (KWF$$$01.FIL ... KWF$$$99.FIL, in any case), 0
// for any other name.
int kept_backup_number(const char* name) {
    const char* pattern = "KWF$$$##.FIL";
    int n = 0;
    for (int i = 0; pattern[i] != '\0'; ++i) {
        const char c = name[i];
        if (pattern[i] == '#') {
            if (c < '0' || c > '9') return 0;
            n = n * 10 + (c - '0');
        } else if (fold_upper(c) != pattern[i]) {
            return 0;
        }
    }
    return name[12] == '\0' && n >= 1 && n <= kKeptBackups ? n : 0;
}

}  // namespace

bool is_backup_file(const char* host_path) {
    char path[4096];
    if (dos_host_path(kBackupName, path, sizeof path) && host_same_file(path, host_path)) return true;
    // A kept backup is known by its name, which says which one to compare with (a
    // look for each of the 99 names would search C:'s folder 99 times).
    const char* slash = std::strrchr(host_path, '/');
    const int n = kept_backup_number(slash ? slash + 1 : host_path);
    char dos_name[16];
    return n > 0 && kept_backup_path(n, dos_name, sizeof dos_name, path, sizeof path) && host_same_file(path, host_path);
}

void save_set_wait_notice(SaveWaitNotice notice) { g_wait_notice = notice; }

FileLockResult backup_lock_take(FileLock* lock, int slow_ms, int bound_ms) {
    char backup[4096];
    if (!dos_host_path(kBackupName, backup, sizeof backup)) return FileLockResult::failed;
    return file_lock_wait(backup, lock, slow_ms, bound_ms, tell_waiting, nullptr);
}

namespace {

// The save from the backup on, while this save holds the backup's lock (lock.fd < 0
// where the file system has no locks).
SaveResult save_holding_backup(const char* backup, const FileLock& lock, const char* data_file,
                               const char* data_host_path, int records_on_disk, RecordsKept kept) {
    SaveResult r{SaveFailure::none, DosError::none, ""};
    if (host_file_size(backup) > 0) {
        // Read through the lock's own descriptor, or (no locks here) opened for it.
        const int handle = lock.fd >= 0 ? lock.fd : host_open(backup, HostOpen::read);
        const bool kept = handle >= 0 && keep_earlier_backup(handle, r.kept_backup, sizeof r.kept_backup);
        if (lock.fd < 0 && handle >= 0) dos_close(handle);
        if (!kept) return fail(r, SaveFailure::backup, DosError::other);
    }
    const int handle = host_open(backup, HostOpen::private_rewrite);
    // Which data file the backup is of, for the opening that finds it after a save
    // that did not finish.
    if (handle >= 0) host_mark_for(handle, data_host_path);
    // A data file that holds nothing on the disk loses nothing when it is written
    // over; the records then wait for no flush of the backup if they are kept elsewhere.
    const bool nothing_on_disk = records_on_disk == 0 && host_file_size(data_host_path) <= kEmptyBookBytes;
    const bool flush_backup = kept == RecordsKept::only_here || !nothing_on_disk;
    if (!write_whole(handle, flush_backup)) return fail(r, SaveFailure::backup, dos_last_error());

    const int growth = g_record_count - records_on_disk;
    const uint64_t needed = growth > 0 ? uint64_t(kRecordSize) * uint64_t(growth) : 0;
    if (free_space_below(data_host_path, data_file_drive(data_file), needed))
        return fail(r, SaveFailure::data_file, DosError::disk_full);
    if (!write_whole(host_open(data_host_path, HostOpen::rewrite))) return fail(r, SaveFailure::data_file, dos_last_error());

    empty_backup();
    return r;
}

}  // namespace

SaveResult save_records(const char* data_file, const char* data_host_path, int records_on_disk, RecordsKept kept) {
    SaveResult r{SaveFailure::none, DosError::none, ""};
    char backup[4096];
    if (!dos_host_path(kBackupName, backup, sizeof backup)) return fail(r, SaveFailure::backup, dos_last_error());
    if (host_same_file(backup, data_host_path)) return fail(r, SaveFailure::backup, DosError::access_denied);

    const uint64_t whole = uint64_t(kRecordSize) * uint64_t(g_record_count > 0 ? g_record_count : 0);
    if (free_space_below(backup, kDriveC, whole)) return fail(r, SaveFailure::backup, DosError::disk_full);
    // The backup is this save's from its writing to its emptying: another program's
    // save waits here, and never finds this one's backup half-way.
    FileLock lock = kNoFileLock;
    if (backup_lock_take(&lock, kBackupWaitTold, kBackupWaitBound) == FileLockResult::in_use)
        return fail(r, SaveFailure::backup, DosError::in_use);
    r = save_holding_backup(backup, lock, data_file, data_host_path, records_on_disk, kept);
    file_lock_release(&lock);
    return r;
}

int backup_record_count() {
    char backup[4096];
    if (!dos_host_path(kBackupName, backup, sizeof backup)) return 0;
    const long long size = host_file_size(backup);
    if (size < 2) return 0;
    const int handle = host_open(backup, HostOpen::read);
    if (handle < 0) return 0;
    uint8_t word[2];
    const bool read = dos_read(handle, word, 2) == 2;
    dos_close(handle);
    const int n = read ? le_get_word(word) : 0;
    if (n <= 0 || n > kMaxRecords || size < 2 + static_cast<long long>(kRecordSize) * n) return 0;
    return n;
}

namespace {

// The whole file under a handle, at most max bytes; false when a read fails or the
// file is longer.
bool read_all(int handle, std::string* bytes, size_t max) {
    bytes->clear();
    char buffer[65536];
    for (;;) {
        const long n = dos_read(handle, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        bytes->append(buffer, static_cast<size_t>(n));
        if (bytes->size() > max) return false;
    }
}

// The longest data file the system writes: 1000 records and 1000 tags.
constexpr size_t kLongestFile = 2 + size_t(kRecordSize) * kMaxRecords + 2 + 2 * kMaxRecords;

// True when the bytes are a data file written whole: the count, its records, the tag
// count and its tags, and nothing after them.
bool whole_data_file(const std::string& bytes, int* records, int* tags) {
    const auto word_at = [&](size_t at) { return le_get_word(reinterpret_cast<const uint8_t*>(bytes.data()) + at); };
    if (bytes.size() < 2) return false;
    *records = word_at(0);
    if (*records < 0 || *records > kMaxRecords) return false;
    const size_t tags_at = 2 + size_t(kRecordSize) * size_t(*records);
    if (bytes.size() < tags_at + 2) return false;
    *tags = word_at(tags_at);
    return *tags >= 0 && *tags <= *records && bytes.size() == tags_at + 2 + 2 * size_t(*tags);
}

// A backup (under backup_handle) of this data file when the data file holds only its
// beginning (the save was cut while it wrote the data file), or when the backup says
// it was written for this file (the save was cut before it wrote the data file). The
// save of this system writes the record count last, so that a file it left cut is
// refused at the opening and never comes here; files cut by earlier saves may.
BackupOfFile compare_with_backup(int backup_handle, const char* backup_path, const char* data_host_path) {
    BackupOfFile result{BackupAtOpen::nothing, 0, -1};
    std::string backup, data;
    const int data_handle = host_open(data_host_path, HostOpen::read);
    if (data_handle < 0) return result;
    const bool data_read = read_all(data_handle, &data, kLongestFile);
    dos_close(data_handle);
    if (!data_read || dos_seek(backup_handle, 0, DosSeek::start) != 0 || !read_all(backup_handle, &backup, kLongestFile))
        return result;
    const bool beginning = backup.size() >= data.size() && backup.compare(0, data.size(), data) == 0;
    if (backup.empty() || (!beginning && !host_marked_for(backup_path, data_host_path))) return result;
    if (backup == data) {
        result.state = BackupAtOpen::finished;
        return result;
    }
    // Only a whole backup is worth taking; one cut while it was written is not (the
    // data file was not touched then).
    if (!whole_data_file(backup, &result.records, &result.tags)) return BackupOfFile{BackupAtOpen::nothing, 0, -1};
    result.state = BackupAtOpen::unfinished;
    return result;
}

}  // namespace

BackupOfFile check_backup_of(const char* data_host_path) {
    BackupOfFile result{BackupAtOpen::nothing, 0, -1};
    char backup[4096];
    // Only a backup that holds something is looked at: none is made here.
    if (!dos_host_path(kBackupName, backup, sizeof backup) || host_file_size(backup) <= 0 ||
        host_same_file(backup, data_host_path))
        return result;
    FileLock lock = kNoFileLock;
    const FileLockResult taken = backup_lock_take(&lock, kBackupWaitBound, kBackupWaitAtOpen);
    if (taken == FileLockResult::in_use) return result;
    const int handle = lock.fd >= 0 ? lock.fd : host_open(backup, HostOpen::read);
    if (handle >= 0) {
        result = compare_with_backup(handle, backup, data_host_path);
        if (result.state == BackupAtOpen::finished) empty_backup();
    }
    if (lock.fd < 0 && handle >= 0) dos_close(handle);
    file_lock_release(&lock);
    return result;
}
