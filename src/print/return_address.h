// The return address file of envelopes: four lines of 40 blank-padded bytes, 160
// bytes in all, no separators; "RETADDR.ENV" or the typed name with ".ENV".
#pragma once

constexpr int kReturnLineWidth = 40;
constexpr int kReturnLines = 4;
constexpr int kReturnAddressSize = kReturnLineWidth * kReturnLines;
constexpr int kReturnNameField = 20;
constexpr int kReturnFileNameSize = kReturnNameField + 5;  // ".ENV" and a zero byte

// The file name from the 20-character field: blank first character -> RETADDR.ENV,
// else the characters up to the first blank with ".ENV" appended (also after a dot).
void return_address_file_name(const char field[kReturnNameField], char out[kReturnFileNameSize]);
// Reads the four lines from the start of an open file. A file that holds fewer than
// 160 bytes leaves blanks for the rest. Returns the number of bytes read.
int read_return_address(int handle, char lines[kReturnAddressSize]);
