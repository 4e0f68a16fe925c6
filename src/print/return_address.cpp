// The return address file: its name and its reading.
#include "print/return_address.h"

#include <cstring>

#include "platform/host/host.h"
#include "print/print_line.h"

void return_address_file_name(const char field[kReturnNameField], char out[kReturnFileNameSize]) {
    if (field[0] == ' ') {
        std::strcpy(out, "RETADDR.ENV");
        return;
    }
    int n = 0;
    // A full field of 20 characters has no blank to stop at, so the limit ends the loop; with .ENV
    // and the zero byte this fills the 25 bytes of out exactly.
    while (n < kReturnNameField && field[n] != ' ' && field[n] != '\0') {
        out[n] = field[n];
        ++n;
    }
    std::strcpy(out + n, ".ENV");
}

void return_address_from_bytes(const uint8_t* data, size_t size, char lines[kReturnAddressSize]) {
    std::memset(lines, ' ', kReturnAddressSize);
    std::memcpy(lines, data, size < kReturnAddressSize ? size : kReturnAddressSize);
}

int read_return_address(int handle, char lines[kReturnAddressSize]) {
    uint8_t bytes[kReturnAddressSize];
    int total = 0;
    // A read may return fewer bytes than asked for, so reading goes on until 160 are in, the file
    // ends or a read fails; what came before a failure is kept.
    while (total < kReturnAddressSize) {
        long got = dos_read(handle, bytes + total, kReturnAddressSize - total);
        if (got <= 0) break;
        total += static_cast<int>(got);
    }
    return_address_from_bytes(bytes, static_cast<size_t>(total), lines);
    return total;
}

int print_return_address(const char lines[kReturnAddressSize]) {
    uint8_t line[kPrintLineSize] = {};
    if (print_line(line, line, 0, 0, 0, true)) return 1;
    for (int n = 0; n < kReturnLines; ++n) {
        // The empty line sent above left a CR in this byte, so the blank must be set after it.
        line[0] = ' ';
        if (print_line(line, lines, 1, n * kReturnLineWidth, kReturnLineWidth, true)) return 1;
    }
    return 0;
}
