// The printer port LPT1 on the host. TELVARA_LPT1 names where the bytes go: a
// printer device (whose status the driver reports), a command started once per job
// with the job on its standard input, or a file appended to. A print job runs from
// the first status query to printer_end_job: begin, status, put bytes, end, over one
// sink, a plain record of function pointers; tests put a memory sink in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The printer status byte of the BIOS printer service.
enum LptStatus : uint8_t {
    kLptTimeOut = 0x01,
    kLptIoError = 0x08,
    kLptSelected = 0x10,
    kLptOutOfPaper = 0x20,
    kLptNotBusy = 0x80,
};
// Any of these bits is a printer fault.
constexpr uint8_t kLptFailureMask = kLptTimeOut | kLptIoError | kLptOutOfPaper;
constexpr uint8_t kLptReady = kLptNotBusy | kLptSelected;

// How long a printer may stay busy (or a device or command refuse bytes) before it
// counts as a time-out. Tests lower it.
extern int g_lpt_busy_limit_ms;

// ---- Where the bytes go ------------------------------------------------------------

enum class LptTargetKind { none, device, command, file };

struct LptTarget {
    LptTargetKind kind;
    std::string text;  // the device or file path, or the command line
};

enum class HostPathKind { missing, char_device, other };

// TELVARA_LPT1's value (nullptr or empty when unset) as a target: "|COMMAND" is a
// command, a character device a device, any other path a file. Unset, it is the first
// of /dev/usb/lp0 and /dev/lp0 that exists, else none. kind_of says what a path is.
LptTarget lpt_parse_target(const char* value, HostPathKind (*kind_of)(const char* path));
// What a host path is, from stat.
HostPathKind host_path_kind(const char* path);

// The status that LPGETSTATUS reports (lp(4) bits; negative when the driver gives
// none) in the BIOS form. Drivers of USB printers report no busy line: those never
// read as busy.
uint8_t lpt_status_from_lp(int lp_status, bool has_busy_line);

// ---- Print jobs ----------------------------------------------------------------------

struct PrinterSink {
    void* context;
    // Starts a job: 0 when the printer can take bytes, else the status to report (the
    // job is not started then, and the next status query tries again).
    uint8_t (*begin)(void* context);
    // The status of a started job.
    uint8_t (*status)(void* context);
    void (*put)(void* context, const uint8_t* bytes, size_t count);
    // Ends a started job: 0 when it went well, else the fault bits.
    uint8_t (*end)(void* context);
};

// The sink of the target (device, command, file, none); the sink keeps the target.
PrinterSink lpt_target_sink(const LptTarget& target);

// Jobs go to the sink of TELVARA_LPT1 (read at the first job) unless a test has set
// another; nullptr goes back to TELVARA_LPT1.
void printer_set_sink(const PrinterSink* sink);
// Reads TELVARA_LPT1 again at the next job; tests.
void printer_reread_environment();
// The status of LPT1; the first query of a job starts the job.
uint8_t printer_status();
// Sends bytes of the started job (a job that could not start drops them).
void printer_put(const uint8_t* bytes, size_t count);
// Ends the job, if one was started: 0, or the fault bits when it ended badly (a
// command that failed or did not read the whole job). A command that does not end
// within the busy limit after its input has closed is stopped (a time-out).
uint8_t printer_end_job();
// Ends a job the user gave up on (Esc at the failure prompt), at once: a command is
// not waited for but stopped, the whole of its process group (SIGTERM, then SIGKILL
// a second later). The program's end does the same with a job still running.
void printer_cancel_job();
