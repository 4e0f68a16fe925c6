// Finding records: the FoundList of record numbers with its count, filled by the
// text matcher or with the tagged records.
#pragma once

#include <cstdint>

#include "records/store.h"

extern int16_t g_found_list[kMaxRecords];  // record numbers found, in finding order
extern int16_t g_found_count;              // valid FoundList entries

// Fills the FoundList with the records whose field (width bytes at offset; the four
// phone numbers when offset is that of phone 1's number) contains the text, letters
// in any case. Returns the number found.
int search_records(int offset, int width, const char* text, int length);
// Fills the FoundList with the tagged records in tagging order; returns their number.
int find_tagged();
