// The data file reader and writer. The reader takes a file only when the system could
// have written it: every count and tag entry is checked against the file's length
// before the store is touched, so a damaged file is reported and never half-loaded.
#include "records/datafile.h"

#include <cstdint>
#include <cstring>

#include "platform/host/host.h"
#include "platform/core/core.h"
#include "records/store.h"

namespace {

// Records go to and from the disk in runs of at most 250 (65,250 bytes per call),
// each run inside one block: 1-250, 251-500, 501-750, 751-1000 (and 1001).
constexpr int kRunRecords = 250;
constexpr long kRunBytes = static_cast<long>(kRunRecords) * kRecordSize;
constexpr long kMaxFileBytes = 4 + static_cast<long>(kRecordSize) * kMaxRecords + 2 * kMaxRecords;

// The whole file, one byte more than the largest valid one so that a longer file shows.
uint8_t s_file[kMaxFileBytes + 1];

// Reads until end of file or until the buffer is full; -1 on a read error. A file longer
// than the largest valid one is cut at one byte over, which the checks see as too long.
long read_whole(int handle) {
    long total = 0;
    while (total < kMaxFileBytes + 1) {
        long want = kMaxFileBytes + 1 - total;
        if (want > kRunBytes) want = kRunBytes;
        const long got = dos_read(handle, s_file + total, want);
        if (got < 0) return -1;
        if (got == 0) break;
        total += got;
    }
    return total;
}

DataFileProblem check_file(const uint8_t* file, long length) {
    if (length < 2) return DataFileProblem::too_short;
    const int n = le_get_word(file);
    if (n < 0 || n > kMaxRecords) return DataFileProblem::bad_record_count;
    const long records_end = 2 + static_cast<long>(kRecordSize) * n;
    if (length < records_end) return DataFileProblem::too_short;
    // A new file ends after its record count: no tag count means no tags.
    if (length == records_end) return DataFileProblem::ok;
    if (length < records_end + 2) return DataFileProblem::too_short;
    const int t = le_get_word(file + records_end);
    if (t < 0 || t > n) return DataFileProblem::bad_tag_count;
    const long file_end = records_end + 2 + 2L * t;
    if (length < file_end) return DataFileProblem::too_short;
    if (length > file_end) return DataFileProblem::too_long;
    static bool seen[kMaxRecords + 1];
    std::memset(seen, 0, sizeof(seen));
    for (int i = 0; i < t; ++i) {
        const int e = le_get_word(file + records_end + 2 + 2L * i);
        if (e < 1 || e > n) return DataFileProblem::bad_tag_entry;
        if (seen[e]) return DataFileProblem::duplicate_tag;
        seen[e] = true;
    }
    return DataFileProblem::ok;
}

bool write_all(int handle, const void* data, long count) {
    return dos_write(handle, data, count) == count;
}

}  // namespace

const char* data_file_problem_text(DataFileProblem problem) {
    switch (problem) {
        case DataFileProblem::ok: return "file loaded";
        case DataFileProblem::read_error: return "file could not be read";
        case DataFileProblem::bad_record_count: return "record count above 1000 or below 0";
        case DataFileProblem::too_short: return "file shorter than its counts say";
        case DataFileProblem::too_long: return "file longer than its counts say";
        case DataFileProblem::bad_tag_count: return "tag count above the record count";
        case DataFileProblem::bad_tag_entry: return "tag entry outside the records";
        case DataFileProblem::duplicate_tag: return "record tagged twice";
        case DataFileProblem::no_memory: return "memory allocation failed";
    }
    return "file not loaded";
}

DataFileProblem read_data_file(int handle) {
    g_record_count = 0;
    g_tag_count = 0;
    const long length = read_whole(handle);
    if (length < 0) return DataFileProblem::read_error;
    return load_data_file_bytes(s_file, length);
}

DataFileProblem load_data_file_bytes(const uint8_t* file, long length) {
    g_record_count = 0;
    g_tag_count = 0;
    const DataFileProblem problem = check_file(file, length);
    if (problem != DataFileProblem::ok) return problem;
    if (!g_block1) return DataFileProblem::no_memory;
    const int n = le_get_word(file);
    if (store_reserve(n) != AddResult::ok) return DataFileProblem::no_memory;
    for (int k = 1; k <= n; ++k) std::memcpy(record_at(k), file + 2 + static_cast<long>(kRecordSize) * (k - 1), kRecordSize);
    const long records_end = 2 + static_cast<long>(kRecordSize) * n;
    const int t = length == records_end ? 0 : le_get_word(file + records_end);
    for (int i = 0; i < t; ++i) g_tag_list[i] = static_cast<int16_t>(le_get_word(file + records_end + 2 + 2L * i));
    g_record_count = static_cast<int16_t>(n);
    g_tag_count = static_cast<int16_t>(t);
    return DataFileProblem::ok;
}

namespace {

// The pieces of a data file in their order, written in one call: a file gets them
// into the page cache in large pages, which runs of 65,250 bytes at odd offsets do
// not get.
struct Pieces {
    DosPiece items[24];  // the count, four runs (one cut in three), one more, tags
    int count = 0;
    long bytes = 0;
    void add(const void* data, long size) {
        items[count++] = DosPiece{data, size};
        bytes += size;
    }
};

// The records first to last, one more (or one in place of another) among them, then
// the tags; with count_last the record count as kUnfinishedCount at first, the file
// cut after the tags and the count written in its place at the end.
int write_records(int handle, const AddressRecord* extra, int in_place_of, bool count_last = false) {
    const int n = g_record_count;
    const bool appended = extra != nullptr && in_place_of == 0;
    uint8_t count[2], unfinished[2], tag_count[2];
    le_put_word(count, appended ? n + 1 : n);
    le_put_word(unfinished, kUnfinishedCount);
    Pieces pieces;
    pieces.add(count_last ? unfinished : count, 2);
    for (int first = 1; first <= n; first += kRunRecords) {
        int run = n - first + 1;
        if (run > kRunRecords) run = kRunRecords;
        if (extra != nullptr && in_place_of >= first && in_place_of < first + run) {
            // The run around the replaced record, in three pieces.
            const int before = in_place_of - first;
            if (before > 0) pieces.add(record_at(first), static_cast<long>(before) * kRecordSize);
            pieces.add(extra, kRecordSize);
            const int after = run - before - 1;
            if (after > 0) pieces.add(record_at(in_place_of + 1), static_cast<long>(after) * kRecordSize);
            continue;
        }
        // A run never crosses into the second block: 500 is a multiple of 250.
        pieces.add(record_at(first), static_cast<long>(run) * kRecordSize);
    }
    if (appended) pieces.add(extra, kRecordSize);
    le_put_word(tag_count, g_tag_count);
    pieces.add(tag_count, 2);
    uint8_t tags[2 * kMaxRecords];
    if (g_tag_count > 0) {
        for (int i = 0; i < g_tag_count; ++i) le_put_word(tags + 2 * i, g_tag_list[i]);
        pieces.add(tags, 2L * g_tag_count);
    }
    if (dos_write_pieces(handle, pieces.items, pieces.count) != pieces.bytes) return 1;
    if (count_last && (!dos_end_here(handle) || dos_seek(handle, 0, DosSeek::start) != 0 || !write_all(handle, count, 2)))
        return 1;
    return 0;
}

}  // namespace

int write_data_file(int handle) { return write_records(handle, nullptr, 0); }

int write_data_file_in_place(int handle) { return write_records(handle, nullptr, 0, true); }

int write_data_file_with(int handle, const AddressRecord& extra, int in_place_of) {
    return write_records(handle, &extra, in_place_of);
}
