// The option bar selector: a framed vertical list on a light grey panel.
#pragma once

enum OptionResult : int {
    kOptionEsc = -1,
    kOptionPgUp = -2,  // only with the PgUp flag 1
    kOptionF10 = -3,
};

// Offers count entries of width characters each (one after another in entries) in the
// box top, left, bottom, right. Returns the chosen index or one of the codes above.
int choose_option(int top, int left, int bottom, int right, int count, const char* entries, int width,
                  int pgup_flag);
