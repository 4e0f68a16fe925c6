// The printer in memory of the tests.
#include "platform/headless/printer_memory.h"

namespace {

// The next scripted status, counted as one query.
uint8_t next_status(MemoryPrinter* printer) {
    size_t i = printer->status_queries++;
    // Noted before the answer is given, so entry i holds the bytes sent before query i.
    printer->sent_at_query.push_back(printer->bytes.size());
    return i < printer->statuses.size() ? printer->statuses[i] : kLptReady;
}

uint8_t memory_begin(void* context) {
    MemoryPrinter* printer = static_cast<MemoryPrinter*>(context);
    if (printer->begin_refusals > 0) {
        --printer->begin_refusals;
        // A refused begin counts as a query and so passes over a scripted status: after two
        // refusals the first status query answers statuses[2]. A begin that starts a job counts
        // none.
        ++printer->status_queries;
        printer->sent_at_query.push_back(printer->bytes.size());
        return printer->begin_refusal;
    }
    ++printer->jobs_begun;
    return 0;
}

uint8_t memory_status(void* context) { return next_status(static_cast<MemoryPrinter*>(context)); }

void memory_put(void* context, const uint8_t* bytes, size_t count) {
    static_cast<MemoryPrinter*>(context)->bytes.append(reinterpret_cast<const char*>(bytes), count);
}

uint8_t memory_end(void* context) {
    MemoryPrinter* printer = static_cast<MemoryPrinter*>(context);
    // Counted whatever end_result says, so a job whose end reports a failure is in the count too.
    ++printer->jobs_ended;
    return printer->end_result;
}

}  // namespace

PrinterSink memory_printer_sink(MemoryPrinter* printer) {
    return {printer, memory_begin, memory_status, memory_put, memory_end};
}
