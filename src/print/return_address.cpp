// The return address file: its name and its reading.
#include "print/return_address.h"

#include <cstring>

#include "platform/dosfile.h"

void return_address_file_name(const char field[kReturnNameField], char out[kReturnFileNameSize]) {
    if (field[0] == ' ') {
        std::strcpy(out, "RETADDR.ENV");
        return;
    }
    int n = 0;
    while (n < kReturnNameField && field[n] != ' ' && field[n] != '\0') {
        out[n] = field[n];
        ++n;
    }
    std::strcpy(out + n, ".ENV");
}

int read_return_address(int handle, char lines[kReturnAddressSize]) {
    // Whatever the file does not hold prints as blanks, never as what a buffer held.
    std::memset(lines, ' ', kReturnAddressSize);
    int total = 0;
    while (total < kReturnAddressSize) {
        long got = dos_read(handle, lines + total, kReturnAddressSize - total);
        if (got <= 0) break;
        total += static_cast<int>(got);
    }
    return total;
}
