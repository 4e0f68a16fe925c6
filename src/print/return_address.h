// The return address file of envelopes: four lines of 40 blank-padded bytes, 160
// bytes in all, no separators; "RETADDR.ENV" or the typed name with ".ENV".
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kReturnLineWidth = 40;
constexpr int kReturnLines = 4;
constexpr int kReturnAddressSize = kReturnLineWidth * kReturnLines;
constexpr int kReturnNameField = 20;
constexpr int kReturnFileNameSize = kReturnNameField + 5;  // ".ENV" and a zero byte

// The file name from the 20-character field: blank first character -> RETADDR.ENV,
// else the characters up to the first blank with ".ENV" appended (also after a dot).
void return_address_file_name(const char field[kReturnNameField], char out[kReturnFileNameSize]);
// The four lines from the bytes of a file: a file shorter than 160 bytes gives blanks
// for the rest, never what lines held before; bytes past 160 are not used.
void return_address_from_bytes(const uint8_t* data, size_t size, char lines[kReturnAddressSize]);
// Reads the four lines from the position of an open file, as above. Returns the
// number of bytes read.
int read_return_address(int handle, char lines[kReturnAddressSize]);
// Prints the return address: CR LF, then each line after a blank and with CR LF.
// Returns 0, or 1 when the user cancelled a printer fault.
int print_return_address(const char lines[kReturnAddressSize]);
