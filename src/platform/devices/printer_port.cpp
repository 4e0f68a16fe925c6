// The printer port LPT1 on the host: the target of TELVARA_LPT1, the device status
// in the BIOS form, and the device, file and command sinks of a print job.
#include "platform/devices/printer_port.h"

#include "platform/devices/child_process.h"
#include "platform/host/quit.h"
#include "platform/host/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/host/host_io.h"

int g_lpt_busy_limit_ms = 30000;

namespace {

constexpr int kPollMs = 10;
constexpr int kEndGrace_ms = 1000;  // from SIGTERM to SIGKILL for a command stopped
constexpr unsigned kUsbPrinterMajor = 180;  // usblp: its status has no busy bit

void sleep_ms(int ms) {
    struct timespec ts = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// ---- The job on the host: one at a time -----------------------------------------------

struct HostJob {
    LptTarget target;
    int fd = -1;
    int reader = -1;           // our copy of the command's input, to count unread bytes
    pid_t pid = -1;            // the command, while it has not been reaped
    int exit_status = 0;       // waitpid's status once reaped
    bool reaped = false;
    bool has_busy_line = true;
    uint8_t pending = 0;       // fault bits of a failed write, reported by the next query
    bool broken = false;       // the command's input is gone for the rest of the job
    struct sigaction old_sigpipe {};
    int errors = -1;           // the command's standard error, for the message of a failure
};
HostJob g_job;

bool reap(HostJob* job, bool wait);

// A command that has ended while the job goes on has not read the rest of it.
bool command_gone(HostJob* job) {
    if (job->target.kind != LptTargetKind::command || job->broken || !reap(job, false)) return job->broken;
    job->broken = true;
    job->pending |= kLptIoError;
    return true;
}

// While the device or pipe takes no bytes: sleeps, at most the busy limit without
// progress. A command that has ended or the limit reached sets its fault bits.
bool room_in_time(void* context, int waits) {
    HostJob* job = static_cast<HostJob*>(context);
    if (command_gone(job)) return false;
    // A quit signal does not wait behind a printer that takes nothing.
    if (waits * kPollMs >= g_lpt_busy_limit_ms || platform_pending_quit() != 0) {
        job->pending |= kLptTimeOut;
        return false;
    }
    sleep_ms(kPollMs);
    return true;
}

// Writes every byte, waiting while the device or pipe takes none. Failures become
// fault bits for the next query.
void write_all(HostJob* job, const uint8_t* bytes, size_t count) {
    if (count == 0 || job->broken) return;
    const HostWritten written = host_io_write_all(job->fd, bytes, count, room_in_time, job);
    // EAGAIN: the wait gave up and has set its fault bits.
    if (written.error == 0 || written.error == EAGAIN) return;
    job->pending |= kLptIoError;
    // A command whose input is closed will never read again.
    if (job->target.kind == LptTargetKind::command) job->broken = true;
}

uint8_t take_pending(HostJob* job) {
    uint8_t bits = job->pending;
    if (!job->broken) job->pending = 0;
    return bits;
}

// ---- Device and file: a descriptor -----------------------------------------------

uint8_t fd_begin(void* context) {
    HostJob* job = static_cast<HostJob*>(context);
    const bool device = job->target.kind == LptTargetKind::device;
    // Not blocking, so that a busy printer (or a FIFO without reader) cannot hang the
    // program inside the driver: write_all bounds the wait instead.
    const int fd = host_io_open_port(job->target.text.c_str(), device, O_WRONLY);
    if (fd < 0) {
        job->fd = -1;
        // A printer that is not plugged in is a printer that does not answer.
        if (device && (fd == -ENOENT || fd == -ENODEV || fd == -ENXIO)) return kLptNotBusy | kLptTimeOut;
        return kLptNotBusy | kLptIoError;
    }
    // A printer behind a terminal line (a serial printer) takes the bytes as they are:
    // the line is made raw, so that LF is not sent as CR LF nor anything else changed.
    if (device && isatty(fd)) {
        termios tio{};
        if (tcgetattr(fd, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(fd, TCSANOW, &tio);
        }
    }
    job->fd = fd;
    job->pending = 0;
    job->broken = false;
    job->has_busy_line = true;
    struct stat st;
    if (device && fstat(job->fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) == kUsbPrinterMajor)
        job->has_busy_line = false;
    return 0;
}

uint8_t fd_status(void* context) {
    HostJob* job = static_cast<HostJob*>(context);
    uint8_t status = kLptReady;
    if (job->target.kind == LptTargetKind::device) {
        int lp = 0;
        status = lpt_status_from_lp(ioctl(job->fd, LPGETSTATUS, &lp) == 0 ? lp : -1, job->has_busy_line);
    }
    uint8_t pending = take_pending(job);
    return pending != 0 ? static_cast<uint8_t>((status | pending | kLptNotBusy)) : status;
}

void fd_put(void* context, const uint8_t* bytes, size_t count) {
    write_all(static_cast<HostJob*>(context), bytes, count);
}

uint8_t fd_end(void* context) {
    HostJob* job = static_cast<HostJob*>(context);
    uint8_t result = host_io_close(job->fd) == 0 ? 0 : kLptIoError;
    job->fd = -1;
    return result;
}

// ---- Command: /bin/sh -c COMMAND with the job on its standard input ------------------

bool reap(HostJob* job, bool wait) {
    if (job->reaped || job->pid < 0) return job->reaped;
    job->reaped = child_reap(job->pid, wait, &job->exit_status);
    return job->reaped;
}

// A failed command's exit status and the last line it wrote on standard error,
// kept to be told after the program's end as the other kept messages are.
void keep_failure(const HostJob* job, uint8_t result) {
    const int status = job->exit_status;
    const bool failed = status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    if (!failed) {
        if (result & kLptIoError) platform_keep_message("print command ended before it read the whole job");
        return;
    }
    char text[256];
    const int n = status < 0           ? std::snprintf(text, sizeof text, "print command failed")
                  : WIFSIGNALED(status) ? std::snprintf(text, sizeof text, "print command failed (signal %d)",
                                                        WTERMSIG(status))
                                        : std::snprintf(text, sizeof text, "print command failed (exit %d)",
                                                        WEXITSTATUS(status));
    char line[160];
    line[0] = '\0';
    if (job->errors >= 0) child_last_error_line(job->errors, line, sizeof line);
    if (line[0] != '\0' && n > 0 && n < static_cast<int>(sizeof text))
        std::snprintf(text + n, sizeof text - n, ": %s", line);
    platform_keep_message(text);
}

// Closes what the job holds of a command that has ended or been ended.
uint8_t command_close(HostJob* job) {
    uint8_t result = 0;
    if (!WIFEXITED(job->exit_status) || WEXITSTATUS(job->exit_status) != 0) result |= kLptIoError;
    // Bytes left in the pipe after the command has ended were never read.
    int unread = 0;
    if (ioctl(job->reader, FIONREAD, &unread) == 0 && unread > 0) result |= kLptIoError;
    close(job->reader);
    job->reader = -1;
    job->pid = -1;
    sigaction(SIGPIPE, &job->old_sigpipe, nullptr);
    return result;
}

void close_errors(HostJob* job) {
    if (job->errors >= 0) close(job->errors);
    job->errors = -1;
}

// A command given up on is ended at once, with whatever it started.
void command_stop(HostJob* job) {
    if (job->fd >= 0) close(job->fd);
    job->fd = -1;
    if (!job->reaped) {
        job->exit_status = child_end_group(job->pid, kEndGrace_ms);
        job->reaped = true;
    }
}

// A job cut short by the end of the program (a quit signal at the failure prompt)
// does not leave its command behind.
void end_job_at_exit() {
    if (g_job.target.kind == LptTargetKind::command && g_job.pid >= 0) {
        command_stop(&g_job);
        command_close(&g_job);
        close_errors(&g_job);
    }
}

void end_at_exit() {
    static bool registered = false;
    if (!registered) std::atexit(end_job_at_exit);
    registered = true;
}

uint8_t command_begin(void* context) {
    HostJob* job = static_cast<HostJob*>(context);
    int data[2];
    if (pipe2(data, O_CLOEXEC) != 0) return kLptNotBusy | kLptIoError;
    // Its own output is kept off our screen; its standard error goes to a file of
    // its own, whose last line tells why it failed.
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int errors = null < 0 ? -1 : child_error_file();
    pid_t pid = null < 0 ? -errno
                         : child_start(job->target.text.c_str(), nullptr, data[0], null, errors >= 0 ? errors : null);
    if (null >= 0) close(null);
    if (pid < 0) {
        close(data[0]);
        close(data[1]);
        if (errors >= 0) close(errors);
        return kLptNotBusy | kLptIoError;
    }
    job->errors = errors;
    job->pid = pid;
    job->reaped = false;
    job->fd = data[1];
    job->reader = data[0];
    job->pending = 0;
    job->broken = false;
    end_at_exit();
    fcntl(job->fd, F_SETFL, fcntl(job->fd, F_GETFL) | O_NONBLOCK);
    // We hold a reader of the pipe ourselves, so a write cannot meet a closed pipe;
    // should it ever, a spooler that exits early must still not end the program.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &job->old_sigpipe);
    return 0;
}

uint8_t command_status(void* context) {
    HostJob* job = static_cast<HostJob*>(context);
    command_gone(job);
    uint8_t pending = take_pending(job);
    return pending != 0 ? static_cast<uint8_t>(kLptNotBusy | pending) : kLptReady;
}

void command_put(void* context, const uint8_t* bytes, size_t count) {
    write_all(static_cast<HostJob*>(context), bytes, count);
}

uint8_t command_end(void* context) {
    HostJob* job = static_cast<HostJob*>(context);
    uint8_t result = job->broken ? kLptIoError : 0;
    close(job->fd);
    job->fd = -1;
    int waited_ms = 0;
    while (!reap(job, false)) {
        if (waited_ms >= g_lpt_busy_limit_ms || platform_pending_quit() != 0) {
            // A command that does not end after its input has closed is stopped, so
            // that the program can go on.
            command_stop(job);
            result |= kLptTimeOut;
            break;
        }
        sleep_ms(kPollMs);
        waited_ms += kPollMs;
    }
    result = static_cast<uint8_t>(result | command_close(job));
    keep_failure(job, result);
    close_errors(job);
    return result;
}

// ---- No printer ------------------------------------------------------------------------

uint8_t none_begin(void*) { return kLptNotBusy | kLptTimeOut; }
uint8_t none_status(void*) { return kLptNotBusy | kLptTimeOut; }
void none_put(void*, const uint8_t*, size_t) {}
uint8_t none_end(void*) { return 0; }

// ---- The current job -----------------------------------------------------------------

bool g_env_read = false;
std::string g_env_value;
bool g_env_set = false;
const PrinterSink* g_test_sink = nullptr;
PrinterSink g_sink{};
bool g_job_started = false;

const PrinterSink* current_sink() {
    if (g_test_sink != nullptr) return g_test_sink;
    return &g_sink;
}

}  // namespace

LptTarget lpt_parse_target(const char* value, HostPathKind (*kind_of)(const char* path)) {
    if (value == nullptr || value[0] == '\0') {
        for (const char* device : {"/dev/usb/lp0", "/dev/lp0"})
            if (kind_of(device) == HostPathKind::char_device) return {LptTargetKind::device, device};
        return {LptTargetKind::none, ""};
    }
    if (value[0] == '|') return {LptTargetKind::command, value + 1};
    // A name under /dev is a device, there or not: a printer not plugged in does not
    // answer, and no file is made in /dev in its place.
    if (kind_of(value) == HostPathKind::char_device || std::strncmp(value, "/dev/", 5) == 0)
        return {LptTargetKind::device, value};
    return {LptTargetKind::file, value};
}

HostPathKind host_path_kind(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) return HostPathKind::missing;
    return S_ISCHR(st.st_mode) ? HostPathKind::char_device : HostPathKind::other;
}

uint8_t lpt_status_from_lp(int lp_status, bool has_busy_line) {
    if (lp_status < 0) return kLptReady;
    uint8_t status = 0;
    if (!has_busy_line || (lp_status & LP_PBUSY) != 0) status |= kLptNotBusy;
    if ((lp_status & LP_POUTPA) != 0) status |= kLptOutOfPaper;
    if ((lp_status & LP_PSELECD) != 0) status |= kLptSelected;
    // The error line is active low.
    if ((lp_status & LP_PERRORP) == 0) status |= kLptIoError;
    return status;
}

PrinterSink lpt_target_sink(const LptTarget& target) {
    g_job.target = target;
    switch (target.kind) {
    case LptTargetKind::device:
    case LptTargetKind::file: return {&g_job, fd_begin, fd_status, fd_put, fd_end};
    case LptTargetKind::command: return {&g_job, command_begin, command_status, command_put, command_end};
    case LptTargetKind::none: break;
    }
    return {&g_job, none_begin, none_status, none_put, none_end};
}

void printer_set_sink(const PrinterSink* sink) {
    g_test_sink = sink;
    g_job_started = false;
}

void printer_reread_environment() { g_env_read = false; }

uint8_t printer_status() {
    if (!g_job_started) {
        if (g_test_sink == nullptr) {
            if (!g_env_read) {
                const char* value = std::getenv("TELVARA_LPT1");
                g_env_set = value != nullptr;
                g_env_value = value != nullptr ? value : "";
                g_env_read = true;
            }
            // The target is looked at again for every job, so that a printer plugged
            // in while the program runs is found.
            g_sink = lpt_target_sink(lpt_parse_target(g_env_set ? g_env_value.c_str() : nullptr, host_path_kind));
        }
        const PrinterSink* sink = current_sink();
        uint8_t refused = sink->begin(sink->context);
        if (refused != 0) return refused;
        g_job_started = true;
    }
    const PrinterSink* sink = current_sink();
    return sink->status(sink->context);
}

void printer_put(const uint8_t* bytes, size_t count) {
    if (!g_job_started || count == 0) return;
    const PrinterSink* sink = current_sink();
    sink->put(sink->context, bytes, count);
}

void printer_cancel_job() {
    if (!g_job_started) return;
    g_job_started = false;
    const PrinterSink* sink = current_sink();
    if (sink->context == &g_job && g_job.target.kind == LptTargetKind::command) {
        command_stop(&g_job);
        command_close(&g_job);
        return;
    }
    sink->end(sink->context);
}

uint8_t printer_end_job() {
    if (!g_job_started) return 0;
    g_job_started = false;
    const PrinterSink* sink = current_sink();
    return sink->end(sink->context);
}
