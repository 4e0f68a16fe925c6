// Recovery files: the store written whole beside its data file when its changes would
// otherwise be lost.
#include "records/recovery.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>


#include "records/datafile.h"
#include "records/store.h"

namespace {

// Tells whether the store differs from what is on disk, writes it whole into the first free
// recovery slot, and later finds such files again. recovery_path builds the names and
// is_recovery_name accepts names of that shape, so the two must change together. The saved tags
// and their count are a snapshot set by recovery_note_saved and compared by recovery_needed.
int16_t g_saved_tags[kMaxRecords];
int16_t g_saved_tag_count = 0;

// True when name is one that recovery_path gives for some slot: stem, "$", nothing or
// a number without leading zeros, ext.
bool is_recovery_name(const char* name, const char* stem, size_t stem_len, const char* ext) {
    if (std::strncmp(name, stem, stem_len) != 0 || name[stem_len] != '$') return false;
    const char* p = name + stem_len + 1;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    // Slot 0 is a bare $, so $0 and $01 name no slot, while $10 passes.
    if (p > digits && *digits == '0') return false;
    return std::strcmp(p, ext) == 0;
}

}  // namespace

void recovery_note_saved() {
    g_saved_tag_count = g_tag_count;
    std::memcpy(g_saved_tags, g_tag_list, sizeof(int16_t) * static_cast<size_t>(g_tag_count));
}

bool recovery_needed() {
    if (g_changed) return true;
    if (g_tag_count != g_saved_tag_count) return true;
    // The counts are equal here, so one length fits both lists; the same tags in another order
    // count as a change.
    return std::memcmp(g_saved_tags, g_tag_list, sizeof(int16_t) * static_cast<size_t>(g_tag_count)) != 0;
}

bool recovery_path(const char* data_host_path, int slot, char* out, size_t size) {
    const char* slash = std::strrchr(data_host_path, '/');
    const char* base = slash != nullptr ? slash + 1 : data_host_path;
    // Searching only behind the last slash keeps a dot in a folder name out of it: /a.b/BOOK gives
    // /a.b/BOOK$.
    const char* dot = std::strrchr(base, '.');
    const size_t stem = dot != nullptr ? static_cast<size_t>(dot - data_host_path) : std::strlen(data_host_path);
    char mark[16] = "$";
    if (slot > 0) std::snprintf(mark, sizeof mark, "$%d", slot);
    const int n = std::snprintf(out, size, "%.*s%s%s", static_cast<int>(stem), data_host_path, mark,
                                dot != nullptr ? dot : "");
    // snprintf returns the length it wanted, so n equal to size already means a cut path.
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
        // Cleared so that a stale value is not reported; a failure that sets no errno becomes EIO
        // below.
        errno = 0;
        int failed = 0;
        if (form == nullptr) {
            failed = write_data_file(file.fd);
        } else {
            // Only a full store gives up the record being modified; otherwise 0 is passed and the
            // form's record goes in beside it.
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
    // Every slot was taken, and *error still holds the EEXIST set at the start.
    return false;
}

const char* recovery_form_note(const char* recovery_path, char note[16]) {
    if (!host_file_note(recovery_path, note, 16)) return nullptr;
    if (std::strcmp(note, "added") == 0 || std::strcmp(note, "changed") == 0) return note;
    return nullptr;
}

namespace {

struct RecoverySearch {
    std::string folder;
    const char* stem;
    size_t stem_len;
    const char* ext;
    long long data_ns;
    RecoveryFound* found;
    int max;
    int count;
};

// Keeps the newest max recovery files newest first, and counts them all.
void take_entry(void* context, const char* name) {
    RecoverySearch* s = static_cast<RecoverySearch*>(context);
    if (!is_recovery_name(name, s->stem, s->stem_len, s->ext) || std::strlen(name) >= sizeof s->found->name) return;
    HostFileTime t;
    if (!host_file_time((s->folder + "/" + name).c_str(), &t) || t.ns < s->data_ns) return;
    // With max 3 and times 90, 70, 50 held, a new 80 moves from 3 down to 1; 70 shifts to the last
    // place and 50 drops out. Equal times keep the order in which they were met.
    int at = std::min(s->count, s->max);
    while (at > 0 && s->found[at - 1].time.ns < t.ns) --at;
    ++s->count;
    // The count is already raised, so a file too old for the list is still counted.
    if (at >= s->max) return;
    for (int k = std::min(s->count, s->max) - 1; k > at; --k) s->found[k] = s->found[k - 1];
    std::snprintf(s->found[at].name, sizeof s->found[at].name, "%s", name);
    s->found[at].time = t;
}

}  // namespace

int find_recovery_files(const char* data_host_path, RecoveryFound* found, int max) {
    HostFileTime data_time{};
    // Without a time for the data file the limit is 0, so its age rules out no file dated 1970 or
    // later.
    if (!host_file_time(data_host_path, &data_time)) data_time.ns = 0;
    const char* slash = std::strrchr(data_host_path, '/');
    const char* base = slash != nullptr ? slash + 1 : data_host_path;
    const char* dot = std::strrchr(base, '.');
    // For /BOOK.FIL the part before the slash would be empty, hence the separate "/" case. The
    // stem is measured from base, as the entries come without their folder.
    RecoverySearch s{slash == nullptr ? "." : slash == data_host_path ? "/" :
                     std::string(data_host_path, static_cast<size_t>(slash - data_host_path)),
                     base, dot != nullptr ? static_cast<size_t>(dot - base) : std::strlen(base),
                     dot != nullptr ? dot : "", data_time.ns, found, max, 0};
    host_each_entry(s.folder.c_str(), take_entry, &s);
    return s.count;
}
