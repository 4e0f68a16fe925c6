// The group pick list: the distinct groups of the store, sorted, to choose from.
#pragma once

// Called from a line input of width W (9). Returns a 10-byte buffer: the chosen
// group's 9 characters and a zero byte, or an empty text. The caller's field window,
// text position and colours are as they were.
char* group_pick_list(int width);
