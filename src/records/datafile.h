// The data file: record count, records, tag count, tag entries, 16-bit words low byte
// first. The backup copy KWF$$$.FIL has the same layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/record.h"

// Why a data file was not loaded; ok when it was.
enum class DataFileProblem {
    ok,
    read_error,          // the file could not be read
    bad_record_count,    // below 0 or above 1000
    too_short,           // shorter than its counts say
    too_long,            // bytes after the last tag entry
    bad_tag_count,       // below 0 or above the record count
    bad_tag_entry,       // outside 1 to N
    duplicate_tag,       // the same record tagged twice
    no_memory,           // the second block could not be allocated
};
// A short text for the message box that names what is wrong.
const char* data_file_problem_text(DataFileProblem problem);

// Reads the whole file at handle (positioned at offset 0) into the store and the
// TagList after checking that the system could have written it; the store is left
// empty when the answer is not ok. The first block must be allocated; the second is
// allocated here when the file holds more than 500 records.
DataFileProblem read_data_file(int handle);
// The same checks and loading for a whole file already in memory (length bytes).
DataFileProblem load_data_file_bytes(const uint8_t* file, long length);
// Writes the store and the TagList; 0 on success, 1 on the first short write.
int write_data_file(int handle);
// The same over a file opened without truncation (HostOpen::rewrite): the record count
// is first written as kUnfinishedCount and put in its place last, after the file has
// been cut to its new length. Until then the file reads as no data file at all, even
// where its end still holds the bytes it had before.
int write_data_file_in_place(int handle);
// The record count of a file whose writing in place did not finish (-1, never valid).
constexpr uint16_t kUnfinishedCount = 0xFFFF;
// The same with one record more that is not in the store: written in place of record
// in_place_of (1 to N), or after the last one when in_place_of is 0.
int write_data_file_with(int handle, const AddressRecord& extra, int in_place_of);
