// Printer output: every printed byte goes through print_line, which places a piece
// in the caller's line buffer, tests the printer once and sends the buffer's front
// part. A printer fault shows the failure prompt, where R retries and Esc cancels.
#pragma once

#include <cstdint>

// A line buffer holds the longest piece (46 blanks and a 40-character field) and
// CR LF, with room to spare.
constexpr int kPrintLineSize = 128;

enum PrintResult : int {
    kPrintSent = 0,
    kPrintCancelled = 1,  // the user gave up at the failure prompt: stop the job
};

// Copies count bytes of source from offset into line at column (the areas may
// overlap), adds CR LF when end_of_line is set, tests the printer and sends line from
// its first byte to the end of what was placed.
PrintResult print_line(uint8_t* line, const void* source, int column, int offset, int count, bool end_of_line);
// Puts text at the start of line and sends it with count bytes of field behind it.
PrintResult print_text_and_field(uint8_t* line, const char* text, const void* field, int count, bool end_of_line);
// The red box "Print failed. Check Printer." with its keys.
void draw_failure_prompt();
// The prompt of a printer fault: true for Retry (R), false for Esc. It leaves the
// front card drawn empty.
bool print_failure_prompt();
// Set when the failure prompt was left with Esc; the print menu clears it before a
// job. A job that stops for that is given up on (a spooler command is not waited
// for); one that stops for an empty store is ended as any other.
extern bool g_print_given_up;
