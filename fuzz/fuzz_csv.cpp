// Fuzz target: the CSV reader with its layouts, and the fitting of each contact it
// passes on. Any bytes are read to the end or refused; every record fitted has a
// valid kind letter in each telephone entry; read in small chunks from a file it
// gives what it gives from memory.
#include "fuzz_contacts.h"
#include "interchange/csv_layouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_contacts::compare_chunked(data, size, csv_read_contacts);
    return fuzz_contacts::run(data, size, csv_read_contacts);
}
