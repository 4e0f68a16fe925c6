// Helpers for the printing tests: records from a short table, a fresh store, a
// printer in memory that takes the jobs, and a frozen clock for the card headings.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "record_fixture.h"
#include "platform/headless/headless.h"
#include "platform/headless/printer_memory.h"
#include "records/store.h"
#include "screen/screen.h"

struct RecordRow {
    const char* name;
    const char* company;
    const char* address;
    const char* suite;
    const char* city;
    const char* prov_st;
    const char* pcode;
};

inline void put_field(char* field, size_t width, const char* text) { set_field(field, width, text); }

inline AddressRecord make_print_record(const RecordRow& row) {
    return record_with({.name = row.name, .company = row.company, .address = row.address, .suite = row.suite,
                        .city = row.city, .prov_st = row.prov_st, .pcode = row.pcode});
}

// text cut or padded with blanks to width.
inline std::string pad(const std::string& text, size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}
inline std::string blanks(size_t n) { return std::string(n, ' '); }
// A field as stored, all its width (interchange's field_text trims it).
inline std::string field_bytes(const char* field, size_t width) { return std::string(field, width); }

// What every printing test stands on: a fresh screen and store, a frozen clock (the
// card headings hold the date) and the printer in memory taking the jobs.
struct PrintStage {
    MemoryPrinter printer;
    PrinterSink sink{};

    void open_stage() {
        platform_open();
        screen_reset();
        release_blocks();
        ASSERT_TRUE(alloc_first_block());
        reset_store();
        headless_set_clock(DosDate{15, 6, 1990, 5}, DosTime{9, 30, 0});
        sink = memory_printer_sink(&printer);
        printer_set_sink(&sink);
    }
    void close_stage() {
        printer_end_job();
        printer_set_sink(nullptr);
        headless_use_host_clock();
        release_blocks();
        reset_store();
    }
    // Appends the records in the order given: the tests list them sorted.
    void store(const std::vector<AddressRecord>& records) {
        for (const AddressRecord& r : records) append_record(r);
    }
};

class PrintTest : public ::testing::Test, public PrintStage {
protected:
    void SetUp() override { open_stage(); }
    void TearDown() override { close_stage(); }
};
