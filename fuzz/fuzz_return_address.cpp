// Fuzz target: the return address file of envelopes, from files of any length and
// content, read and printed. The printed block is always CR LF and four lines of a
// blank, 40 bytes and CR LF; the 40 bytes are the file's, then blanks where the file
// ends, and never what the line buffer held before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/headless/printer_memory.h"
#include "print/return_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char lines[kReturnAddressSize];
    std::memset(lines, 0xAA, sizeof lines);  // stale bytes that must not show
    return_address_from_bytes(data, size, lines);

    MemoryPrinter printer;
    PrinterSink sink = memory_printer_sink(&printer);
    printer_set_sink(&sink);
    if (print_return_address(lines) != 0) std::abort();
    printer_end_job();
    printer_set_sink(nullptr);

    std::string expected = "\r\n";
    for (int n = 0; n < kReturnLines; ++n) {
        expected += ' ';
        for (int i = 0; i < kReturnLineWidth; ++i) {
            size_t at = static_cast<size_t>(n * kReturnLineWidth + i);
            expected += at < size ? static_cast<char>(data[at]) : ' ';
        }
        expected += "\r\n";
    }
    if (printer.bytes != expected) std::abort();
    return 0;
}
