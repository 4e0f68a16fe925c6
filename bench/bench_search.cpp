// Searching a full store of 1000 records: by name (30 characters at every start
// position) and by phone (four passes over the four numbers).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "records/store.h"
#include "records/match.h"

namespace {

void fill_full_store() {
    release_blocks();
    alloc_first_block();
    alloc_second_block();
    reset_store();
    for (int i = 0; i < kMaxRecords; ++i) {
        AddressRecord r;
        blank_record(&r);
        char text[32];
        // Every 50th name contains "Smith"; every 40th record has 1234 in one phone.
        std::snprintf(text, sizeof text, i % 50 == 0 ? "Name%04d,Smithers" : "Name%04d,Anna Maria", i);
        std::memcpy(r.name, text, std::strlen(text));
        for (int p = 0; p < 4; ++p) {
            std::snprintf(text, sizeof text, "%04d", (i * 7 + p * 13) % 10000);
            std::memcpy(r.phone[p].number, text, 4);
        }
        if (i % 40 == 0) std::memcpy(r.phone[i % 4].number, "1234", 4);
        append_record(r);
    }
}

void BM_SearchName(benchmark::State& state) {
    fill_full_store();
    const char text[] = "smith";
    for (auto _ : state) benchmark::DoNotOptimize(search_records(offsetof(AddressRecord, name), 30, text, 5));
    state.counters["found"] = g_found_count;
}
BENCHMARK(BM_SearchName)->Unit(benchmark::kMicrosecond);

void BM_SearchPhone(benchmark::State& state) {
    fill_full_store();
    const char text[] = "1234";
    for (auto _ : state)
        benchmark::DoNotOptimize(search_records(offsetof(AddressRecord, phone[0].number), 4, text, 4));
    state.counters["found"] = g_found_count;
}
BENCHMARK(BM_SearchPhone)->Unit(benchmark::kMicrosecond);

}  // namespace
