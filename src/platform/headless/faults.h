// The faults that tests provoke on the headless backend. The terminal backend has
// none of this: its file calls and allocations go straight to the host.
#pragma once

#include <cstdint>

// -1 everywhere means "no fault".
struct PlatformFaults {
    int64_t free_space[27];     // per drive number: -1 real, -2 query fails, >= 0 bytes
    int64_t write_budget;       // bytes that writes may still transfer; -1 unlimited
    int64_t write_most;         // the most bytes one write takes (short writes); -1 any
    int create_failures;        // the next n creates (opens that truncate or write over) fail
    int alloc_failures;         // the next n allocations fail
    int alloc_skip;             // allocations that succeed before the failures start
    bool close_fails;           // every close reports failure
    int commit_failures;        // the next n flushes (fsync) fail
    // The file calls (opens, writes, flushes, closes) counted from the last reset:
    // call number fail_call fails (-1: none), and with fail_after every later one too,
    // as if the program had died there and nothing after it reached the disk.
    int64_t fail_call;
    bool fail_after;
    int64_t calls;              // file calls made so far
};
extern PlatformFaults g_faults;
void platform_reset_faults();
