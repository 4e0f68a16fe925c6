// The save with its backup. A failed close or flush means the file may not be whole on
// the disk, so it is never reported as a successful save.
#include "records/save.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/host/atomic_file.h"
#include "platform/core/le_word.h"
#include "records/datafile.h"
#include "records/store.h"

namespace {

constexpr int kDriveC = 3;

bool free_space_below(int drive, uint64_t needed) {
    uint64_t free_bytes = 0;
    return dos_free_space(drive, &free_bytes) && free_bytes < needed;
}

// Writes the whole store through an opened handle (-1 when the open failed), flushed
// before the close so that the copy is on the disk when the caller goes on.
bool write_whole(int handle) {
    if (handle < 0) return false;
    bool ok = write_data_file(handle) == 0;
    ok = dos_commit(handle) && ok;
    ok = dos_close(handle) && ok;
    return ok;
}

bool kept_backup_path(int n, char* dos_name, size_t dos_size, char* path, size_t size) {
    std::snprintf(dos_name, dos_size, "KWF$$$%02d.FIL", n);
    char on_c[32];
    std::snprintf(on_c, sizeof on_c, "c:%s", dos_name);
    return dos_host_path(on_c, path, size);
}

// Gives the backup at backup_path the first free kept name; false when none is left
// or the rename fails.
bool keep_earlier_backup(const char* backup_path, char* kept, size_t size) {
    for (int n = 1; n <= kKeptBackups; ++n) {
        char dos_name[16], path[4096];
        if (!kept_backup_path(n, dos_name, sizeof dos_name, path, sizeof path)) return false;
        if (host_file_exists(path)) continue;
        if (host_rename_no_replace(backup_path, path)) {
            std::snprintf(kept, size, "%s", dos_name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

SaveResult fail(SaveResult r, SaveFailure step, DosError reason) {
    r.failure = step;
    r.reason = reason;
    return r;
}

}  // namespace

int data_file_drive(const char* name) {
    if (name[0] == '\0' || name[1] != ':') return dos_current_drive();
    switch (name[0]) {
    case 'A': case 'a': return 1;
    case 'B': case 'b': return 2;
    default: return kDriveC;
    }
}

void empty_backup() {
    char backup[4096];
    if (!dos_host_path(kBackupName, backup, sizeof backup)) return;
    int handle = host_open(backup, HostOpen::private_copy);
    if (handle >= 0) dos_close(handle);
}

bool is_backup_file(const char* host_path) {
    char path[4096];
    if (dos_host_path(kBackupName, path, sizeof path) && host_same_file(path, host_path)) return true;
    for (int n = 1; n <= kKeptBackups; ++n) {
        char dos_name[16];
        if (kept_backup_path(n, dos_name, sizeof dos_name, path, sizeof path) && host_same_file(path, host_path))
            return true;
    }
    return false;
}

SaveResult save_records(const char* data_file, const char* data_host_path, int records_on_disk) {
    SaveResult r{SaveFailure::none, DosError::none, ""};
    char backup[4096];
    if (!dos_host_path(kBackupName, backup, sizeof backup)) return fail(r, SaveFailure::backup, dos_last_error());
    if (host_same_file(backup, data_host_path)) return fail(r, SaveFailure::backup, DosError::access_denied);

    const uint64_t whole = uint64_t(kRecordSize) * uint64_t(g_record_count > 0 ? g_record_count : 0);
    if (free_space_below(kDriveC, whole)) return fail(r, SaveFailure::backup, DosError::disk_full);
    if (host_file_size(backup) > 0 && !keep_earlier_backup(backup, r.kept_backup, sizeof r.kept_backup))
        return fail(r, SaveFailure::backup, DosError::other);
    if (!write_whole(host_open(backup, HostOpen::private_copy))) return fail(r, SaveFailure::backup, dos_last_error());

    const int growth = g_record_count - records_on_disk;
    const uint64_t needed = growth > 0 ? uint64_t(kRecordSize) * uint64_t(growth) : 0;
    if (free_space_below(data_file_drive(data_file), needed)) return fail(r, SaveFailure::data_file, DosError::disk_full);
    if (!write_whole(host_open(data_host_path, HostOpen::create))) return fail(r, SaveFailure::data_file, dos_last_error());

    empty_backup();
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
