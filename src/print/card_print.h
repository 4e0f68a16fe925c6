// Card printing: one record as a framed card of ten 71-character lines in the PC's
// double-line box characters, with the printer set up before the first card and a
// heading line (file name, records printed, date, "Notes:") on the first card of
// every page.
#pragma once

enum PrintSet : int {
    kSetDisplayed = 1,
    kSetTagged = 2,
    kSetAll = 3,
};

// Prints record n of the store. Returns 0 when the card was printed, 1 when the job
// must stop (an empty store, n out of range, or the user cancelled a printer fault).
int print_card(const char* file_name, int n, bool new_page, bool first_card, int set);
