// A printer in memory for tests: it keeps every byte of its jobs and answers the
// status queries from a script, so that a test can make the printer fail at the
// query it chooses and see exactly what was sent around it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/printer_port.h"

struct MemoryPrinter {
    std::string bytes;              // every byte put, over all jobs
    std::vector<uint8_t> statuses;  // answers to the status queries in turn; then ready
    size_t status_queries = 0;      // status queries so far (begin included)
    uint8_t begin_refusal = 0;      // what begin reports while it refuses (0 starts)
    int begin_refusals = 0;         // how many begins refuse before one starts
    uint8_t end_result = 0;         // what the end of a job reports
    int jobs_begun = 0;
    int jobs_ended = 0;
    // The byte count at each status query, to see what went out between queries.
    std::vector<size_t> sent_at_query;
};

// A sink over the printer; the printer must outlive its use.
PrinterSink memory_printer_sink(MemoryPrinter* printer);
