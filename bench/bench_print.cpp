// Printing a full store: 1000 records as cards and as envelopes, into the printer in
// memory (the cost of building the streams) and into a file (with the writes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/headless/headless.h"
#include "platform/headless/printer_memory.h"
#include "platform/devices/printer_port.h"
#include "print/card_print.h"
#include "print/label_print.h"
#include "print/print_menu.h"
#include "records/store.h"

namespace {

// The zero-padded numbers make the names ascend, so plain appending already leaves the store
// sorted.
void fill_print_store(int n) {
    release_blocks();
    alloc_first_block();
    reset_store();
    for (int i = 0; i < n; ++i) {
        AddressRecord r;
        blank_record(&r);
        char text[41];
        std::snprintf(text, sizeof text, "Name%05d,First A", i);
        // Copies no terminator; the rest of the field keeps the blanks from blank_record.
        std::memcpy(r.name, text, std::strlen(text));
        std::snprintf(text, sizeof text, "Company %d Ltd", i);
        std::memcpy(r.company, text, std::strlen(text));
        std::memcpy(r.address, "200 King Street West", 20);
        std::memcpy(r.city, "Toronto", 7);
        append_record(r);
    }
}

void print_all(benchmark::State& state, int kind, bool to_file) {
    platform_open();
    fill_print_store(kMaxRecords);
    MemoryPrinter printer;
    PrinterSink sink = memory_printer_sink(&printer);
    char path[] = "/tmp/telvara_bench_print_XXXXXX";
    // Only the unique name is wanted here, so the descriptor is closed at once and the file sink
    // works from the path.
    int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    if (to_file) sink = lpt_target_sink(LptTarget{LptTargetKind::file, path});
    // The printer gets a pointer to a local variable, which is why the sink is set back to null
    // before this function returns.
    printer_set_sink(&sink);
    // Only kind differs between the benchmarks; the other choices stay fixed so that the timings
    // compare.
    PrintChoices c{kSetAll, kind, kLabelLarge, kFolderCompany, kFolderCompanyFirst, 0};
    size_t bytes = 0;
    for (auto _ : state) {
        // Cleared for each job, so the byte count is that of one printing and not a running total.
        printer.bytes.clear();
        print_records("ADDRESS.FIL", 1, c);
        // Ending the job inside the loop makes its cost part of the measured time.
        printer_end_job();
        bytes = printer.bytes.size();
        // Each iteration starts with an empty file; this call is timed too.
        if (to_file) truncate(path, 0);
    }
    // The file run leaves the memory printer empty, so a count there would be a meaningless 0.
    if (!to_file) state.counters["bytes"] = static_cast<double>(bytes);
    printer_set_sink(nullptr);
    std::remove(path);
    release_blocks();
    reset_store();
}

// The two card runs differ only in the sink, so the gap between them is the cost of writing to the
// file.
void BM_Print1000CardsToMemory(benchmark::State& state) { print_all(state, kKindCard, false); }
void BM_Print1000CardsToFile(benchmark::State& state) { print_all(state, kKindCard, true); }
void BM_Print1000EnvelopesToMemory(benchmark::State& state) { print_all(state, kKindEnvelope, false); }

BENCHMARK(BM_Print1000CardsToMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Print1000CardsToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Print1000EnvelopesToMemory)->Unit(benchmark::kMillisecond);

}  // namespace
