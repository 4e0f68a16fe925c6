// Fuzz target: the data file reader. Any bytes are either refused with a reason or
// loaded into a store whose counts and tag entries are all in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "records/datafile.h"
#include "records/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_block1 && !alloc_first_block()) std::abort();
    const DataFileProblem problem = load_data_file_bytes(data, static_cast<long>(size));
    if (problem != DataFileProblem::ok) {
        // A refused file leaves nothing half-loaded.
        if (g_record_count != 0 || g_tag_count != 0) std::abort();
        if (data_file_problem_text(problem)[0] == '\0') std::abort();
        return 0;
    }
    if (g_record_count < 0 || g_record_count > kMaxRecords) std::abort();
    if (g_tag_count < 0 || g_tag_count > g_record_count) std::abort();
    for (int i = 0; i < g_tag_count; ++i) {
        if (g_tag_list[i] < 1 || g_tag_list[i] > g_record_count) std::abort();
        for (int j = 0; j < i; ++j)
            if (g_tag_list[j] == g_tag_list[i]) std::abort();
    }
    // Every record is reachable.
    for (int n = 1; n <= g_record_count; ++n)
        if (record_at(n) == nullptr) std::abort();
    return 0;
}
