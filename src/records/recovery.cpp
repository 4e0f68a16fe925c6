// Recovery files: the store written whole beside its data file when its changes would
// otherwise be lost.
#include "records/recovery.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "records/datafile.h"
#include "records/store.h"

namespace {

int16_t g_saved_tags[kMaxRecords];
int16_t g_saved_tag_count = 0;

bool newer(const HostFileTime& a, const HostFileTime& b) {
    const int ka[] = {a.year, a.month, a.day, a.hour, a.minute};
    const int kb[] = {b.year, b.month, b.day, b.hour, b.minute};
    for (int i = 0; i < 5; ++i)
        if (ka[i] != kb[i]) return ka[i] > kb[i];
    return false;
}

}  // namespace

void recovery_note_saved() {
    g_saved_tag_count = g_tag_count;
    std::memcpy(g_saved_tags, g_tag_list, sizeof(int16_t) * static_cast<size_t>(g_tag_count));
}

bool recovery_needed() {
    if (g_changed) return true;
    if (g_tag_count != g_saved_tag_count) return true;
    return std::memcmp(g_saved_tags, g_tag_list, sizeof(int16_t) * static_cast<size_t>(g_tag_count)) != 0;
}

bool recovery_path(const char* data_host_path, int slot, char* out, size_t size) {
    const char* slash = std::strrchr(data_host_path, '/');
    const char* base = slash != nullptr ? slash + 1 : data_host_path;
    const char* dot = std::strrchr(base, '.');
    const size_t stem = dot != nullptr ? static_cast<size_t>(dot - data_host_path) : std::strlen(data_host_path);
    char mark[16] = "$";
    if (slot > 0) std::snprintf(mark, sizeof mark, "$%d", slot);
    const int n = std::snprintf(out, size, "%.*s%s%s", static_cast<int>(stem), data_host_path, mark,
                                dot != nullptr ? dot : "");
    return n > 0 && static_cast<size_t>(n) < size;
}

bool write_recovery_file(const char* data_host_path, char* written, size_t size, int* error,
                         const RecoveryForm* form) {
    *error = EEXIST;
    for (int slot = 0; slot < kRecoverySlots; ++slot) {
        char path[4096];
        if (!recovery_path(data_host_path, slot, path, sizeof path)) {
            *error = ENAMETOOLONG;
            return false;
        }
        if (host_file_exists(path)) continue;
        AtomicFile file;
        if (atomic_file_begin(path, &file) < 0) {
            *error = file.error;
            return false;
        }
        errno = 0;
        int failed = 0;
        if (form == nullptr) {
            failed = write_data_file(file.fd);
        } else {
            const int in_place_of = form->replaces > 0 && g_record_count >= kMaxRecords ? form->replaces : 0;
            failed = write_data_file_with(file.fd, form->record, in_place_of);
            atomic_file_set_note(&file, form->replaces > 0 ? "changed" : "added");
        }
        if (failed != 0) {
            *error = errno != 0 ? errno : EIO;
            atomic_file_abort(&file);
            return false;
        }
        if (!atomic_file_commit(&file)) {
            if (file.error == EEXIST) continue;  // taken meanwhile: the next slot
            *error = file.error;
            return false;
        }
        std::snprintf(written, size, "%s", path);
        return true;
    }
    return false;
}

const char* recovery_form_note(const char* recovery_path, char note[16]) {
    if (!host_file_note(recovery_path, note, 16)) return nullptr;
    if (std::strcmp(note, "added") == 0 || std::strcmp(note, "changed") == 0) return note;
    return nullptr;
}

bool find_recovery_file(const char* data_host_path, char* found, size_t size, HostFileTime* time) {
    bool any = false;
    for (int slot = 0; slot < kRecoverySlots; ++slot) {
        char path[4096];
        HostFileTime t;
        if (!recovery_path(data_host_path, slot, path, sizeof path) || !host_file_time(path, &t)) continue;
        if (!any || newer(t, *time)) {
            *time = t;
            std::snprintf(found, size, "%s", path);
            any = true;
        }
    }
    return any;
}
