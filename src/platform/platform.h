// The host services that both programs are written against: the 80 x 25 text screen
// held as data, the keyboard in its DOS form, time of day, DOS files and drives,
// memory blocks, the bell and the messages that must outlive the terminal session.
// Everything above this folder runs unchanged on the terminal backend (term_*.cpp)
// and on the headless backend of the tests (headless_*.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Text screen -----------------------------------------------------------------

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// One character cell as text-mode video memory holds it: a code page 437 byte and a
// BIOS attribute (bits 0-3 text colour, bits 4-6 background, bit 7 blink).
struct Cell {
    uint8_t ch;
    uint8_t attr;
};

enum class CursorShape { hidden, underline, block };

// The screen: g_cells[row - 1][col - 1] for 1-based row and column.
extern Cell g_cells[kScreenRows][kScreenCols];
// Hardware cursor, 1-based screen row and column, and its shape.
extern int g_cursor_row;
extern int g_cursor_col;
extern CursorShape g_cursor_shape;

inline uint8_t make_attr(int text_colour, int background) {
    return static_cast<uint8_t>((text_colour & 15) | ((background & 7) << 4) | ((text_colour & 16) << 3));
}

// Sets the terminal up (terminal backend) or resets the in-memory screen (headless).
void platform_open();
// What both backends start from: every cell a blank in light grey on black, the
// underline cursor at (1, 1).
void reset_screen_cells();
// Restores the terminal and prints the kept messages again; safe to call twice.
void platform_close();
// Brings the terminal up to date with g_cells and the cursor (only what changed).
void platform_flush();

// ---- Keyboard ----------------------------------------------------------------------

// True when a key (or the second byte of an extended key) can be read at once.
bool platform_key_waiting();
// Reads one byte of a key, waiting for it: a plain key as its byte, an extended key
// as 0 followed on the next call by its scan code. Flushes the screen before it waits.
int platform_read_key();
// Flushes the screen, then waits until a key is waiting or timeout_ms has passed,
// sleeping meanwhile. Returns true when a key is waiting.
bool platform_wait_key(int timeout_ms);

// ---- Bell and kept messages ---------------------------------------------------------

void platform_bell();
// Remembers a message that is written again to the normal terminal after it has been
// restored at the end of the program, so that the user can still read it.
void platform_keep_message(const char* text);

// ---- Time --------------------------------------------------------------------------

struct DosTime {
    int hour;    // 0-23
    int minute;  // 0-59
    int second;  // 0-59
};
struct DosDate {
    int day;          // 1-31
    int month;        // 1-12
    int year;         // four digits
    int day_of_week;  // 0 Sunday to 6 Saturday
};
void platform_get_time(DosTime* time);
void platform_get_date(DosDate* date);
void platform_sleep_ms(int ms);
// Milliseconds until the local time of day reaches its next whole minute.
int platform_ms_to_next_minute();

// ---- DOS files and drives ----------------------------------------------------------

// A DOS name ("X:NAME", "DIR\\NAME", "name") becomes a host path: drives from
// TELVARA_DRIVE_X (C: is the working directory by default), found case-insensitively.
// Returns false for a name on an unmapped drive.
bool dos_host_path(const char* dos_name, char* host_path, size_t size);
// A host path (as given on telvset's command line) with its last part found
// case-insensitively among the existing entries of its directory.
bool host_find_path(const char* host_path, char* found, size_t size);
// DOS find-first with the directory attribute: true when an existing file or
// directory matches the name, whose last part may hold the wildcards * and ?.
bool dos_find_first(const char* dos_name);
// Reads the TELVARA_* variables again (they are read once, at the first use); tests.
void dos_reread_environment();

// Handles are small non-negative integers; -1 means failure.
int dos_open_read(const char* dos_name);
int dos_open_update(const char* dos_name);   // read and write, not truncated
int dos_create(const char* dos_name);        // create or truncate, owner-only (0600)
// Read and write return the number of bytes transferred (fewer on end of file or a
// short write, -1 on error).
long dos_read(int handle, void* buffer, long count);
long dos_write(int handle, const void* buffer, long count);
bool dos_commit(int handle);  // flush to the disk (fsync)
bool dos_close(int handle);
// Why the last failed open or create failed, as a short text for a message box
// ("file not found", "is a directory", "permission denied", "drive not mapped", ...).
const char* dos_last_error();

// Drive numbers as DOS counts them: 0 = current drive, 1 = A:, 2 = B:, 3 = C:, ...
int dos_current_drive();
// Free space that an unprivileged user may still write on the drive, in bytes.
// Returns false when the query fails (an unmapped drive).
bool dos_free_space(int drive, uint64_t* bytes);

// The lines of the --help text that list the TELVARA_* variables and their defaults.
const char* platform_usage_variables();

// ---- Memory ------------------------------------------------------------------------

// Memory blocks for the record store; nullptr when the allocation fails.
void* platform_alloc(size_t bytes);
void platform_free(void* block);

// ---- Faults that tests provoke ------------------------------------------------------

// Set only by tests; the programs never change them. -1 everywhere means "no fault".
struct PlatformFaults {
    int64_t free_space[27];     // per drive number: -1 real, -2 query fails, >= 0 bytes
    int64_t write_budget;       // bytes that writes may still transfer; -1 unlimited
    int create_failures;        // the next n creates fail
    int alloc_failures;         // the next n allocations fail
    int alloc_skip;             // allocations that succeed before the failures start
    bool close_fails;           // every close reports failure
};
extern PlatformFaults g_faults;
void platform_reset_faults();
