// What a click on the screen stands for. Two kinds of places: the key labels that the
// screens draw at fixed places (the " F1=HELP" label, the pieces of the function-key
// bars, the keys named in the boxes), one table of them in click_map.cpp, each taken
// only while the screen shows that label there; and the entries that the loop reading
// keys at that moment moves through (an option bar, the group pick list, the cards of
// the stack, the fields of the record form), which that loop sets as the click list
// while it reads. A click on an entry is the keys that move there (and, for a list,
// Enter to take it); the wheel is Up and Down while the list moves through records or
// entries. The keyboard layer asks click_map_keys for every click.
#pragma once

#include <cstdint>

#include "platform/core/core.h"

// One entry: a rectangle of screen cells (inclusive).
struct ClickEntry {
    int top, left, bottom, right;
};

constexpr int kMaxClickEntries = 32;

struct ClickList {
    int count;  // 0: no list
    ClickEntry entries[kMaxClickEntries];
    int current;    // the entry the keys stand on; -1 before the first (the front card)
    int back_scan;  // the scan codes of the keys that move one entry back and on
    int on_scan;
    int take_key;  // the key that takes the entry reached (Enter), or 0
    bool wheel;    // the wheel moves one entry per notch (also with no entry shown)
};

// The loop about to read keys sets its list; it clears it once the read is done, so
// that the list never outlives the loop that moves through it.
void click_list_set(const ClickList& list);
void click_list_clear();
// The list now set, so that a loop nested inside a read can put it back at its end.
ClickList click_list_get();

// An option bar or pick list: count entries on the rows from top down, between the
// columns left and right, entry current highlighted; Up and Down move, Enter takes.
ClickList click_list_rows(int top, int left, int right, int count, int current);
// The cards of the stack behind the front card: the tab lines of the next shown
// records (0 to 5), each reached by as many Downs as it stands behind the front.
ClickList click_list_stack(int shown);

// Makes click_map_keys the keyboard layer's click resolver.
void click_map_install();
// The key bytes (at most max) that a report in screen coordinates stands for now.
int click_map_keys(const MouseReport& report, uint8_t* keys, int max);
