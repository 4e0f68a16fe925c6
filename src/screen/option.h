// The option bar selector: a framed vertical list on a panel, one entry highlighted,
// moved with the keys that a line input in key mode reports. The colours, where the
// highlight starts and what each reported key does are the caller's rules; the main
// program's selector is choose_option.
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

// What a reported key does to the list.
enum class OptionAct {
    ignore,
    pick,         // the result is the entry, left white on red
    pick_result,  // the result is the given code, the entry left white on red
    result,       // the result is the given code, the entry shown as the others
    up,           // previous entry, from the first to the last
    down,         // next entry, from the last to the first
    first,
    last,
};
struct OptionKey {
    unsigned char code;  // as the key reader reports it
    OptionAct act;
    int result;
};

struct OptionRules {
    int panel;      // background of the panel
    int text;       // frame and entries
    int highlight;  // text colour of the highlighted entry on red
    const OptionKey* keys;
    int key_count;
    // Reads one key for a list whose inside is width columns wide; returns its code.
    unsigned char (*read_key)(int width);
};

// The panel, its frame and the entries; the box is the current window afterwards.
void draw_option_list(int top, int left, int bottom, int right, int count, const char* entries, int width,
                      int panel, int text);
// Entry i's row of the box shown on background red in the given text colour.
void show_option_entry(int top, int left, int right, const char* entries, int width, int i, int colour);
// Draws the list and runs it from entry start until a key gives a result. The caller's
// colours are not restored.
int run_option_list(const OptionRules& rules, int top, int left, int bottom, int right, int count,
                    const char* entries, int width, int start);
