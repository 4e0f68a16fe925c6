// The peak memory of the child processes a test has run, for the tests that bound
// what one run of a program may take.
#pragma once

#include <sys/resource.h>

// Kilobytes: the largest resident size any child that has ended reached.
inline long peak_child_kb() {
    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// AddressSanitizer's shadow memory and red zones make every program larger.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
