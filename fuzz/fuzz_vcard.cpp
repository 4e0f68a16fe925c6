// Fuzz target: the vCard reader, and the fitting of each contact it passes on. Any
// bytes are read to the end or refused; every record fitted has a valid kind letter
// in each telephone entry; read from a file in small chunks, it gives what it gives
// from memory.
#include "fuzz_contacts.h"
#include "interchange/vcard_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_contacts::compare_chunked(data, size, vcard_read);
    return fuzz_contacts::run(data, size, vcard_read);
}
