// Loading and saving a full data file, and placing a new record in a nearly full store.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/host/dosfile.h"
#include "records/datafile.h"
#include "records/save.h"
#include "records/store.h"

namespace {

AddressRecord numbered_record(int i) {
    AddressRecord r;
    blank_record(&r);
    char name[31];
    std::snprintf(name, sizeof name, "Name%05d,First", i);
    std::memcpy(r.name, name, std::strlen(name));
    return r;
}

// A store of n sorted records with every tenth one tagged.
void fill_store(int n) {
    release_blocks();
    alloc_first_block();
    reset_store();
    for (int i = 0; i < n; ++i) append_record(numbered_record(i * 2));
    for (int i = 1; i <= n; i += 10) toggle_tag(i);
}

// A scratch folder as drive D: for the benchmark files.
struct ScratchDrive {
    std::string root;
    ScratchDrive() {
        char tmpl[] = "/tmp/telvara_bench_XXXXXX";
        root = mkdtemp(tmpl) ? tmpl : "/tmp";
        setenv("TELVARA_DRIVE_D", root.c_str(), 1);
        dos_reread_environment();
    }
    ~ScratchDrive() {
        std::remove((root + "/ADDRESS.FIL").c_str());
        rmdir(root.c_str());
    }
};

void save_to_file() {
    const int h = dos_create("D:ADDRESS.FIL");
    write_data_file(h);
    dos_close(h);
}

void BM_LoadFullDataFile(benchmark::State& state) {
    ScratchDrive drive;
    fill_store(kMaxRecords);
    save_to_file();
    for (auto _ : state) {
        const int h = dos_open_read("D:ADDRESS.FIL");
        const DataFileProblem p = read_data_file(h);
        dos_close(h);
        if (p != DataFileProblem::ok) state.SkipWithError("file not loaded");
        benchmark::DoNotOptimize(g_record_count);
    }
    release_blocks();
}
BENCHMARK(BM_LoadFullDataFile);

void BM_SaveFullDataFile(benchmark::State& state) {
    ScratchDrive drive;
    fill_store(kMaxRecords);
    for (auto _ : state) save_to_file();
    release_blocks();
}
BENCHMARK(BM_SaveFullDataFile);

// The whole save as F10 does it: the backup written and flushed to the disk, the data
// file rewritten and flushed, the backup emptied. The two flushes wait for the disk.
void BM_SaveDataWithBackup(benchmark::State& state) {
    char tmpl[] = "/tmp/telvara_bench_c_XXXXXX";
    std::string root = mkdtemp(tmpl) ? tmpl : "/tmp";
    setenv("TELVARA_DRIVE_C", root.c_str(), 1);
    dos_reread_environment();
    fill_store(kMaxRecords);
    for (auto _ : state) {
        if (save_records("c:ADDRESS.FIL", (root + "/ADDRESS.FIL").c_str(), kMaxRecords).failure != SaveFailure::none)
            state.SkipWithError("save failed");
    }
    release_blocks();
    std::remove((root + "/ADDRESS.FIL").c_str());
    std::remove((root + "/KWF$$$.FIL").c_str());
    rmdir(root.c_str());
    unsetenv("TELVARA_DRIVE_C");
    dos_reread_environment();
}
BENCHMARK(BM_SaveDataWithBackup)->Unit(benchmark::kMicrosecond);

// The new record sorts first, so it travels through all 999 records and across the
// block boundary; it is removed again outside the timing.
void BM_MoveIntoPlaceFirstOf1000(benchmark::State& state) {
    fill_store(kMaxRecords - 1);
    const AddressRecord first = numbered_record(-1);
    for (auto _ : state) {
        state.PauseTiming();
        append_record(first);
        state.ResumeTiming();
        move_into_place(MoveMode::add, 0, 0);
        state.PauseTiming();
        remove_record(1);
        renumber_tags_for_deletion(1);
        state.ResumeTiming();
    }
    release_blocks();
}
BENCHMARK(BM_MoveIntoPlaceFirstOf1000);

}  // namespace
