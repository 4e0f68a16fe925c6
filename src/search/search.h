// Search mode: find records by a field or by tag and work on the records found.
#pragma once

#include "records/match.h"

// Returns the record number main mode shows next.
int run_search_mode(const char* file_name, int current);
// Draws the found records after the current position on the tab lines.
void show_found_stack(int position, int count);
// The "FOUND:" box over the record count panel, with the count in yellow.
void show_found_box(int count);
