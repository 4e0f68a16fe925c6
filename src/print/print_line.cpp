// Printer output and its failure prompt.
#include "print/print_line.h"

#include <cstring>

#include "platform/core/core.h"
#include "platform/host/host.h"
#include "platform/devices/devices.h"
#include "screen/card.h"
#include "screen/screen.h"

namespace {

constexpr int kBusyPollMs = 50;

// The printer's status once it is no longer busy. A printer that stays busy past
// the limit counts as timed out, so that it cannot hold the program.
uint8_t status_when_not_busy() {
    uint8_t status = printer_status();
    int waited_ms = 0;
    while ((status & kLptNotBusy) == 0) {
        // The limit is tested before each sleep, so with a busy printer a limit of zero returns at
        // once and a limit of 120 gives up after three sleeps, at 150 ms.
        if (waited_ms >= g_lpt_busy_limit_ms) return static_cast<uint8_t>(status | kLptTimeOut);
        platform_sleep_ms(kBusyPollMs);
        waited_ms += kBusyPollMs;
        status = printer_status();
    }
    return status;
}

}  // namespace

bool g_print_given_up = false;

void draw_failure_prompt() {
    draw_box(16, 25, 20, 60, kRed, kBlack, false);
    put_text_at(2, 6, "Print failed. Check Printer.");
    set_position(4, 10);
    set_text_colour(kYellow);
    put_text("<R>");
    set_text_colour(kBlack);
    put_text("etry or");
    set_text_colour(kWhite);
    put_text(" <Esc>");
}

bool print_failure_prompt() {
    draw_failure_prompt();
    bool retry;
    for (;;) {
        int key = platform_read_key();
        if (key == 0) {
            platform_read_key();  // the scan code of an extended key, ignored
            continue;
        }
        if (key == 'R' || key == 'r') {
            retry = true;
            break;
        }
        if (key == kKeyEsc) {
            retry = false;
            break;
        }
    }
    draw_front_card();
    // Each prompt overwrites the flag, so the last answer counts: R leaves it false and the job
    // goes on.
    g_print_given_up = !retry;
    return retry;
}

PrintResult print_line(uint8_t* line, const void* source, int column, int offset, int count, bool end_of_line) {
    // With a count of zero the source is not read, and only what line holds before column goes
    // out, plus CR LF if asked for.
    if (count > 0) std::memmove(line + column, static_cast<const uint8_t*>(source) + offset, static_cast<size_t>(count));
    int length = column + count;
    if (end_of_line) {
        // The caller's buffer must have room for column + count + 2 bytes.
        line[length] = 0x0D;
        line[length + 1] = 0x0A;
        length += 2;
    }
    // The piece stays in line while the prompt runs, so R only tests the printer again, and Esc
    // returns before this call has sent a byte.
    while ((status_when_not_busy() & kLptFailureMask) != 0)
        if (!print_failure_prompt()) return kPrintCancelled;
    // Bytes the caller put before column go out too: column 1 and count 40 with an end of line
    // send 43 bytes.
    printer_put(line, static_cast<size_t>(length));
    return kPrintSent;
}

PrintResult print_text_and_field(uint8_t* line, const char* text, const void* field, int count, bool end_of_line) {
    // The field starts where the terminating zero of text would stand, so that zero is not
    // printed.
    const int column = static_cast<int>(std::strlen(text));
    std::memcpy(line, text, static_cast<size_t>(column));
    return print_line(line, field, column, 0, count, end_of_line);
}
