// The headless backend's controls for tests: a scripted keyboard that answers Esc once
// its script has run out (so that no modal loop under test can hang), idle steps in
// the script during which time passes without a key, the bell count, the kept
// messages, a fixed clock, the provoked faults, and readable views of the screen cells.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/faults.h"
#include "platform/host/keyboard.h"
#include "platform/core/screen_cells.h"
#include "platform/host/terminal.h"
#include "platform/host/time_of_day.h"

// Replaces the key script. Bytes are DOS key bytes; use ext() for extended keys.
void headless_set_keys(const std::string& keys);
void headless_add_keys(const std::string& keys);
// Number of script bytes not read yet.
size_t headless_keys_left();
// Called with the script position of each key byte just before it is read, so that a
// test can look at the screen as the user saw it then; nullptr for none.
void headless_set_read_hook(void (*hook)(size_t position));
// A quit signal (SIGHUP, SIGTERM, ...) that arrives just before the key byte at script
// position is read: the program then ends as it does on the terminal (platform/quit.h),
// so tests run it inside a death test (EXPECT_EXIT).
void headless_quit_at(size_t position, int signal);
// A 0 byte followed by the scan code, as an extended key arrives.
std::string ext(int scan_code);
// An idle step: no key for the given seconds. While it is pending no key is waiting;
// waiting for a key, reading one and sleeping use it up, and move the frozen clock on
// by the time they take (with the host clock the step passes at once).
std::string no_key_for(int seconds);
// A mouse report in the script at (row, col) of the screen (a button of MouseButton,
// pressed or let go, Ctrl held or not): when the program comes to read it, the click
// becomes the keys it stands for at that moment, read in its place.
std::string click_at(int row, int col, int button = kMouseLeft, bool press = true, bool ctrl = false);

int headless_bell_count();
const std::vector<std::string>& headless_kept_messages();

// Freezes the clock at the given local date and time, at the start of that second;
// sleeps, waits and idle steps advance it.
// Without it the headless clock is the host's.
void headless_set_clock(const DosDate& date, const DosTime& time);
void headless_use_host_clock();

// Screen contents: characters of row (1-based) from col, len cells, as raw bytes.
std::string headless_text(int row, int col = 1, int len = kScreenCols - 0);
// The attribute byte and its parts at a 1-based cell.
int headless_attr(int row, int col);
int headless_fg(int row, int col);        // 0-15
int headless_bg(int row, int col);        // 0-7
bool headless_blink(int row, int col);
// Text colour as the system numbers it: 0-15, plus 16 when blinking.
int headless_colour(int row, int col);
// The whole screen as 25 lines of text, for failure messages.
std::string headless_dump();
// Number of platform_flush calls so far.
int headless_flush_count();
// The screen as it was when the program under test went to read script byte
// key_index (the script's length: when it had run out); headless_show_snapshot puts
// that screen and its cursor back, so that the readers above see it.
void headless_snapshot_at(size_t key_index);
void headless_show_snapshot();
