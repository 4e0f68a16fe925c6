// Search mode: find records by a field or by tag and work on the records found.
#pragma once

#include <cstdint>

// Valid entries of the FoundList (g_found_list of the store), kept by search mode.
extern int16_t g_found_count;

// Returns the record number main mode shows next.
int run_search_mode(const char* file_name, int current);
// Fills the FoundList with the records whose field (width bytes at offset; the four
// phone numbers when offset is that of phone 1's number) contains the text.
// Returns the number found.
int search_records(int offset, int width, const char* text, int length);
// Draws the found records after the current position on the tab lines.
void show_found_stack(int position, int count);
// The "FOUND:" box over the record count panel, with the count in yellow.
void show_found_box(int count);
