// The save with its backup. A failed close or flush means the file may not be whole on
// the disk, so it is never reported as a successful save.
#include "records/save.h"

#include <cstdint>

#include "records/datafile.h"
#include "records/store.h"

namespace {

constexpr int kDriveC = 3;

bool free_space_below(int drive, uint64_t needed, bool* query_failed) {
    uint64_t free_bytes = 0;
    *query_failed = !dos_free_space(drive, &free_bytes);
    return !*query_failed && free_bytes < needed;
}

// Writes the whole store to a newly created file; fsync before the close so that the
// copy is on the disk when the caller goes on. False on any failure.
bool write_whole_file(const char* dos_name) {
    int handle = dos_create(dos_name);
    if (handle < 0) return false;
    bool ok = write_data_file(handle) == 0;
    ok = dos_commit(handle) && ok;
    ok = dos_close(handle) && ok;
    return ok;
}

SaveResult failed(SaveFailure step, DosError reason) { return SaveResult{step, reason}; }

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
    int handle = dos_create(kBackupName);
    if (handle >= 0) dos_close(handle);
}

SaveResult save_records(const char* data_file, int records_on_disk) {
    bool query_failed = false;
    const uint64_t whole = uint64_t(kRecordSize) * uint64_t(g_record_count > 0 ? g_record_count : 0);
    if (free_space_below(kDriveC, whole, &query_failed)) return failed(SaveFailure::backup, DosError::disk_full);
    if (!query_failed && !write_whole_file(kBackupName)) return failed(SaveFailure::backup, dos_last_error());

    const int growth = g_record_count - records_on_disk;
    const uint64_t needed = growth > 0 ? uint64_t(kRecordSize) * uint64_t(growth) : 0;
    if (free_space_below(data_file_drive(data_file), needed, &query_failed))
        return failed(SaveFailure::data_file, DosError::disk_full);
    if (!write_whole_file(data_file)) return failed(SaveFailure::data_file, dos_last_error());

    empty_backup();
    return SaveResult{SaveFailure::none, DosError::none};
}
