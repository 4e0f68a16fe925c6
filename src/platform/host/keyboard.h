// The keyboard in its DOS form: a plain key is one byte, an extended key is 0
// followed by its scan code (platform/keycodes.h names them).
#pragma once

#include <cstdint>

#include "platform/core/keys.h"

// True when a key (or the second byte of an extended key) can be read at once.
bool platform_key_waiting();
// Reads one byte of a key, waiting for it: a plain key as its byte, an extended key
// as 0 followed on the next call by its scan code. Flushes the screen before it waits.
int platform_read_key();
// Reads one whole key: a plain key as its byte, an extended key as 0x100 plus its scan
// code, so that the scan code of an extended key is never taken for a typed character.
int platform_read_whole_key();
// Flushes the screen, then waits until a key is waiting or timeout_ms has passed,
// sleeping meanwhile. Returns true when a key is waiting.
bool platform_wait_key(int timeout_ms);

// Clicks. The backends take each mouse report to the screen's own rows and columns
// (1-based inside the 80 x 25 screen, whatever the terminal's size) and ask the click
// resolver that the screens set which keys the click stands for; those keys are then
// read as if typed, so that every loop that reads keys takes clicks unchanged.
using ClickResolver = int (*)(const MouseReport& report, uint8_t* keys, int max);
void platform_set_click_resolver(ClickResolver resolver);
// The key bytes (at most max) that a report inside the screen stands for; none
// without a resolver.
int platform_click_keys(const MouseReport& report, uint8_t* keys, int max);
// The most key bytes one click stands for.
constexpr int kMaxClickKeys = 128;
