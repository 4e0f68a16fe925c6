// Memory blocks for the record store, and the fault switches that tests set.
#include <cstdlib>

#include "platform/platform.h"

// Zero would mean a full drive or a spent write budget, so these fields need -1; for the others
// zero is no fault.
PlatformFaults g_faults = [] {
    PlatformFaults f{};
    for (auto& v : f.free_space) v = -1;
    f.write_budget = -1;
    return f;
}();

void platform_reset_faults() {
    for (auto& v : g_faults.free_space) v = -1;
    g_faults.write_budget = -1;
    g_faults.create_failures = 0;
    g_faults.alloc_failures = 0;
    g_faults.alloc_skip = 0;
    g_faults.close_fails = false;
}

void* platform_alloc(size_t bytes) {
    // With alloc_skip 2 and alloc_failures 1, two calls reach malloc, the third returns nullptr
    // and later ones reach malloc again.
    if (g_faults.alloc_failures > 0) {
        if (g_faults.alloc_skip > 0) {
            --g_faults.alloc_skip;
        } else {
            --g_faults.alloc_failures;
            return nullptr;
        }
    }
    return std::malloc(bytes);
}

// A null block does nothing, as with free.
void platform_free(void* block) { std::free(block); }
