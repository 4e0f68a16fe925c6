// Export and import of 1000 records in each format, in the process: writing the
// text from the store, and reading it back (reader, fitting, sorted insertion) into
// an empty store. The counter "identical" is 1 when the store read back holds the
// same bytes as the one written out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "interchange/csv_layouts.h"
#include "interchange/fit.h"
#include "interchange/vcard_reader.h"
#include "interchange/vcard_writer.h"
#include "records/store.h"

namespace {

// Blanks the whole field first, then copies at most width bytes with no terminator, so longer text
// is cut and shorter text stays blank-padded: "1200" in the five bytes of suite leaves one blank.
void set(char* field, size_t width, const char* text) {
    std::memset(field, ' ', width);
    std::memcpy(field, text, std::min(width, std::strlen(text)));
}

// 1000 records with every field used, one in ten for a company only, in sorted order.
std::vector<std::string> g_book;

// Starts from released blocks because the benchmark library may call a benchmark function several
// times, and the store is global.
void fill_book_store() {
    release_blocks();
    alloc_first_block();
    reset_store();
    static const char kKinds[] = "OHPCF ";
    for (int i = 0; i < kMaxRecords; ++i) {
        AddressRecord r;
        blank_record(&r);
        char text[64];
        // 7919 shares no factor with 10000, so the numbers are distinct and arrive out of order
        // (0, 7919, 5838, 3757), which gives the sorted insertion real work.
        std::snprintf(text, sizeof text, "Lastname%04d,First M", (i * 7919) % 10000);
        if (i % 10 != 0) set(r.name, 30, text);
        // The comma and quotes here need quoting in CSV, and the semicolon in the title and the
        // backslash in the note need escaping in vCard, so the round trip covers both.
        std::snprintf(text, sizeof text, "Company %d, \"Widgets\" Ltd", i);
        set(r.company, 40, text);
        set(r.group, 9, i % 3 ? "Customer" : "Golf");
        set(r.title, 39, "Head of Sales; North East");
        std::snprintf(text, sizeof text, "%d King Street West", i);
        set(r.address, 27, text);
        set(r.suite, 5, "1200");
        set(r.city, 17, "Toronto");
        set(r.prov_st, 3, "ON");
        set(r.pcode, 7, "M5H1A1");
        for (int p = 0; p < 4; ++p) {
            // For record 1 the first number is 4165550004. The single ten-byte copy starts at
            // area, so the digits of an entry must lie side by side.
            std::snprintf(text, sizeof text, "%03d%03d%04d", 416 + p, 555, (i * 4 + p) % 10000);
            std::memcpy(r.phone[p].area, text, 10);
            // Walks through all six kinds, the blank included: record 4 gets F, blank, O, H.
            r.phone[p].kind = kKinds[(i + p) % 6];
        }
        set(r.note, 40, "Met at the trade fair \\ call before 10");
        store_add(r);
    }
}

// Joins the records in store order, so a comparison also catches records that came back in another
// order.
std::string store_bytes() {
    std::string bytes;
    for (int n = 1; n <= g_record_count; ++n) bytes.append(reinterpret_cast<const char*>(record_at(n)), kRecordSize);
    return bytes;
}

struct Format {
    const char* name;
    // Doubles as the switch between the formats; layout counts only when this is 0.
    int vcard;  // 3 or 4; 0 for CSV
    CsvLayout layout;
};
// The benchmark argument indexes this table, so a new row also needs a wider DenseRange below.
const Format kFormats[] = {{"vcard3", 3, CsvLayout::own}, {"vcard4", 4, CsvLayout::own},
                           {"csv", 0, CsvLayout::own}, {"google-csv", 0, CsvLayout::google},
                           {"outlook-csv", 0, CsvLayout::outlook}};

std::string export_all(const Format& f) {
    std::string out;
    // Reserved up front to keep most regrowth of the string out of the timing.
    out.reserve(600 * 1024);
    if (!f.vcard) csv_write_header(f.layout, &out);
    for (int n = 1; n <= g_record_count; ++n) {
        if (f.vcard) vcard_write_record(*record_at(n), f.vcard, &out);
        else csv_write_record(f.layout, *record_at(n), &out);
    }
    return out;
}

// Returns true for a contact that does not fit as well, so reading goes on and the loss shows in
// the "records" counter.
bool add_fitted(void*, const Contact& c) {
    AddressRecord r;
    FitReport report;
    if (fit_contact(c, &r, &report)) store_add(r);
    return true;
}
void no_notice(void*, long, const std::string&) {}

void import_all(const Format& f, const std::string& text) {
    // Without this reset each iteration would add to the records of the one before.
    reset_store();
    ByteSource in = source_from_memory(text.data(), text.size());
    ContactSink sink{nullptr, add_fitted, no_notice};
    if (f.vcard) vcard_read(&in, &sink);
    else csv_read_contacts(&in, &sink);
}

void BM_Export(benchmark::State& state) {
    const Format& f = kFormats[state.range(0)];
    state.SetLabel(f.name);
    fill_book_store();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = export_all(f);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Import(benchmark::State& state) {
    const Format& f = kFormats[state.range(0)];
    state.SetLabel(f.name);
    fill_book_store();
    // Both copies are taken before the loop, since the first import overwrites the store.
    const std::string original = store_bytes();
    const std::string text = export_all(f);
    for (auto _ : state) import_all(f, text);
    state.counters["records"] = g_record_count;
    // Judges the store left by the last iteration, outside the timing.
    state.counters["identical"] = store_bytes() == original ? 1 : 0;
}

BENCHMARK(BM_Export)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
