// The program's session on the host terminal: setting it up and restoring it, bringing
// it up to date with the screen cells, the bell, and the messages that must outlive
// the session. The terminal backend (term_*.cpp) and the headless backend of the
// tests (headless_*.cpp) each provide these.
#pragma once

// Sets the terminal up (terminal backend) or resets the in-memory screen (headless).
void platform_open();
// Restores the terminal and prints the kept messages again; safe to call twice.
void platform_close();
// Brings the terminal up to date with g_cells and the cursor (only what changed).
void platform_flush();

void platform_bell();
// Remembers a message that is written again to the normal terminal after it has been
// restored at the end of the program, so that the user can still read it.
void platform_keep_message(const char* text);

