// The printer port on the host: the TELVARA_LPT1 target, the device status bits, and
// print jobs through the file and command sinks on real files and real commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/devices/printer_port.h"
#include "platform/headless/headless.h"
#include "platform/host/quit.h"
#include "whole_file.h"

namespace {

// A host where /dev/lp0 exists, /dev/usb/lp0 only when told, /dev/null is a device.
bool g_usb_present = false;
bool g_lp0_present = true;
HostPathKind fake_kind(const char* path) {
    std::string p = path;
    if (p == "/dev/usb/lp0") return g_usb_present ? HostPathKind::char_device : HostPathKind::missing;
    if (p == "/dev/lp0") return g_lp0_present ? HostPathKind::char_device : HostPathKind::missing;
    if (p == "/dev/null") return HostPathKind::char_device;
    if (p == "/tmp/out.prn") return HostPathKind::other;
    if (p == "/dev/usb/lp1") return HostPathKind::other;  // a file that an earlier run made there
    return HostPathKind::missing;
}

TEST(LptTarget, ValuesAndDefaults) {
    struct Case {
        const char* value;
        bool usb, lp0;
        LptTargetKind kind;
        const char* text;
    } cases[] = {
        {nullptr, true, true, LptTargetKind::device, "/dev/usb/lp0"},
        {nullptr, false, true, LptTargetKind::device, "/dev/lp0"},
        {nullptr, false, false, LptTargetKind::none, ""},
        {"", false, true, LptTargetKind::device, "/dev/lp0"},
        {"|lp -d epson -o raw", false, true, LptTargetKind::command, "lp -d epson -o raw"},
        {"|", false, true, LptTargetKind::command, ""},
        {"/dev/null", false, false, LptTargetKind::device, "/dev/null"},
        {"/tmp/out.prn", false, false, LptTargetKind::file, "/tmp/out.prn"},
        {"new/file.prn", false, false, LptTargetKind::file, "new/file.prn"},  // not there yet
        {" |x", false, false, LptTargetKind::file, " |x"},                  // only a leading bar
        // A name under /dev is a device, there or not: never made as a file.
        {"/dev/lp1", false, false, LptTargetKind::device, "/dev/lp1"},
        {"/dev/usb/lp1", false, false, LptTargetKind::device, "/dev/usb/lp1"},
    };
    for (const Case& c : cases) {
        g_usb_present = c.usb;
        g_lp0_present = c.lp0;
        LptTarget t = lpt_parse_target(c.value, fake_kind);
        EXPECT_EQ(t.kind, c.kind) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(t.text, c.text) << (c.value ? c.value : "(unset)");
    }
}

TEST(LptStatus, DriverBitsInBiosForm) {
    // A printer on line and idle: not busy, selected, error line high (no error).
    const int idle = LP_PBUSY | LP_PSELECD | LP_PERRORP;
    struct Case {
        int lp;
        bool busy_line;
        uint8_t bios;
    } cases[] = {
        {idle, true, kLptNotBusy | kLptSelected},
        {LP_PSELECD | LP_PERRORP, true, kLptSelected},                               // busy
        {idle | LP_POUTPA, true, kLptNotBusy | kLptSelected | kLptOutOfPaper},
        {LP_PBUSY | LP_PSELECD, true, kLptNotBusy | kLptSelected | kLptIoError},      // error
        {LP_PBUSY | LP_PERRORP, true, kLptNotBusy},                                   // off line
        {LP_PSELECD | LP_PERRORP, false, kLptNotBusy | kLptSelected},                 // USB: no busy bit
        {LP_PSELECD | LP_POUTPA, false, kLptNotBusy | kLptSelected | kLptOutOfPaper | kLptIoError},
        {-1, true, kLptReady},                                                        // driver gives none
    };
    for (const Case& c : cases)
        EXPECT_EQ(lpt_status_from_lp(c.lp, c.busy_line), c.bios) << "lp status " << c.lp << " busy line " << c.busy_line;
}

class PrinterJob : public ::testing::Test {
protected:
    std::string dir;
    PrinterSink sink{};

    void SetUp() override {
        char tmpl[] = "/tmp/telvara_lpt_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        g_lpt_busy_limit_ms = 5000;  // generous: the commands of these tests end at once
    }
    void TearDown() override {
        printer_set_sink(nullptr);
        g_lpt_busy_limit_ms = 30000;
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    void use(LptTargetKind kind, const std::string& text) {
        sink = lpt_target_sink(LptTarget{kind, text});
        printer_set_sink(&sink);
    }
    static void put(const std::string& bytes) {
        printer_put(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::string read(const std::string& name) { return read_whole_file(dir + "/" + name); }
    // Status queries until one shows a fault, at most about five seconds.
    static uint8_t status_until_fault() {
        uint8_t status = printer_status();
        for (int i = 0; i < 500 && (status & kLptFailureMask) == 0; ++i) {
            usleep(10000);
            status = printer_status();
        }
        return status;
    }
};

TEST_F(PrinterJob, FileIsCreatedOwnerOnlyAndAppendedPerJob) {
    use(LptTargetKind::file, dir + "/out.prn");
    EXPECT_EQ(printer_status(), kLptReady);
    put(std::string("\x1b@one\r\n\0\xff", 9));
    EXPECT_EQ(printer_end_job(), 0);
    EXPECT_EQ(printer_status(), kLptReady);
    put("two");
    EXPECT_EQ(printer_end_job(), 0);
    EXPECT_EQ(read("out.prn"), std::string("\x1b@one\r\n\0\xfftwo", 12));
    struct stat st;
    ASSERT_EQ(stat((dir + "/out.prn").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(printer_end_job(), 0);  // no job open: nothing to end
}

TEST_F(PrinterJob, FileThatCannotBeOpenedIsAnIoErrorUntilItCan) {
    use(LptTargetKind::file, dir + "/sub/out.prn");
    EXPECT_EQ(printer_status(), kLptNotBusy | kLptIoError);
    put("lost");  // no job was started: nothing is written anywhere
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
    EXPECT_EQ(printer_status(), kLptReady);  // the retry opens it
    put("kept");
    EXPECT_EQ(printer_end_job(), 0);
    EXPECT_EQ(read("sub/out.prn"), "kept");
}

TEST_F(PrinterJob, DeviceWithoutPrinterStatusIsReady) {
    use(LptTargetKind::device, "/dev/null");
    EXPECT_EQ(printer_status(), kLptReady);
    put("bytes");
    EXPECT_EQ(printer_end_job(), 0);
}

// A printer behind a terminal line (a serial printer, or a pty standing in for one)
// gets the job's bytes as they are: the line is raw, LF is not made CR LF.
TEST_F(PrinterJob, ATerminalLineGetsTheBytesAsTheyAre) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    use(LptTargetKind::device, ptsname(master));
    EXPECT_EQ(printer_status(), kLptReady);
    const std::string job("\x1bM\nline\r\n\x0c\t\x7f", 12);
    put(job);
    EXPECT_EQ(printer_end_job(), 0);
    std::string got;
    char buf[256];
    pollfd p{master, POLLIN, 0};
    while (got.size() < job.size() && poll(&p, 1, 500) == 1) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, job);
    close(master);
}

TEST_F(PrinterJob, MissingDeviceAndNoTargetAreTimeOuts) {
    use(LptTargetKind::device, dir + "/lp9");
    EXPECT_EQ(printer_status(), kLptNotBusy | kLptTimeOut);
    use(LptTargetKind::none, "");
    EXPECT_EQ(printer_status(), kLptNotBusy | kLptTimeOut);
    EXPECT_EQ(printer_end_job(), 0);
}

TEST_F(PrinterJob, CommandGetsTheWholeJobOnItsInput) {
    use(LptTargetKind::command, "cat > '" + dir + "/spool.out'");
    EXPECT_EQ(printer_status(), kLptReady);
    // More than a pipe holds, so that the writes must wait for the command.
    std::string job;
    for (int i = 0; i < 300000; ++i) job += static_cast<char>(i * 7);
    put(job);
    EXPECT_EQ(printer_status(), kLptReady);
    EXPECT_EQ(printer_end_job(), 0);
    EXPECT_EQ(read("spool.out"), job);
}

// A failure is kept for after the end with the command's exit status and the last
// line it wrote on standard error.
TEST_F(PrinterJob, CommandFailuresAreIoErrors) {
    struct Case {
        const char* command;
        bool fault_while_running;  // seen by a status query before the end
        const char* kept;          // the message kept for after the end
    } cases[] = {
        {"cat >/dev/null; echo first >&2; printf 'last words\\n\\n' >&2; exit 3", false,
         "print command failed (exit 3): last words"},
        {"true", true, "print command ended before it read the whole job"},
        {"head -c 4 >/dev/null", true, "print command ended before it read the whole job"},
        {"no-such-command-here", true, "print command failed (exit 127): sh: 1: no-such-command-here: not found"},
        {"kill -9 $$", true, "print command failed (signal 9)"},
        {"cat >/dev/null; printf 'no line end' >&2; exit 1", false, "print command failed (exit 1): no line end"},
    };
    for (const Case& c : cases) {
        use(LptTargetKind::command, c.command);
        // A command that fails at once may be gone by the first query already.
        const uint8_t first = printer_status();
        if (!c.fault_while_running) {
            ASSERT_EQ(first, kLptReady) << c.command;
        }
        put("0123456789");
        if (c.fault_while_running) {
            usleep(100000);
            put(std::string(200000, 'x'));  // the program survives writing to it
            EXPECT_EQ(status_until_fault(), kLptNotBusy | kLptIoError) << c.command;
        }
        EXPECT_EQ(printer_end_job() & kLptIoError, kLptIoError) << c.command;
        ASSERT_FALSE(headless_kept_messages().empty()) << c.command;
        EXPECT_EQ(headless_kept_messages().back(), c.kept);
    }
}

TEST_F(PrinterJob, CommandThatEndsWithUnreadBytesFails) {
    // It ends by itself, with status 0, but never read the job.
    use(LptTargetKind::command, "sleep 0.2");
    ASSERT_EQ(printer_status(), kLptReady);
    put("never read");
    EXPECT_EQ(printer_end_job(), kLptIoError);
}

TEST_F(PrinterJob, BlankCommandCannotStart) {
    use(LptTargetKind::command, "  ");
    EXPECT_EQ(printer_status(), kLptNotBusy | kLptIoError);
    EXPECT_EQ(printer_end_job(), 0);
}

// A command whose shell stays and has a child of its own; the child's pid in a file.
// With ignore_term, both ignore SIGTERM.
std::string sleeper(const std::string& dir, bool ignore_term = false) {
    return std::string(ignore_term ? "trap '' TERM; " : "") + "sleep 100000 & echo $! > '" + dir + "/sleeper.pid'; wait";
}

// The pid in the file, once the command has written it.
pid_t pid_in(const std::string& path) {
    for (int i = 0; i < 300; ++i) {
        std::ifstream in(path);
        long pid = 0;
        if (in >> pid && pid > 0) return static_cast<pid_t>(pid);
        usleep(10000);
    }
    return -1;
}

// A process is gone when it is not there or only a zombie (of init) is left of it;
// given a moment, since a killed grandchild is reaped by others.
bool gone(pid_t pid) {
    for (int i = 0; i < 300; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        const size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
        usleep(10000);
    }
    return false;
}

// No child of this process is left unreaped.
bool no_children() {
    errno = 0;
    return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST_F(PrinterJob, ACommandStoppedGoesWithAllItStarted) {
    // A command that does not end after its job is stopped at the limit. One that
    // reads nothing fills the pipe and the job times out; the user gives up at the
    // failure prompt, which must not wait the (long) limit out. Either way its whole
    // process group goes, also when it ignores SIGTERM.
    for (bool given_up : {false, true}) {
        for (bool ignore_term : {false, true}) {
            g_lpt_busy_limit_ms = 300;
            use(LptTargetKind::command, sleeper(dir, ignore_term));
            ASSERT_EQ(printer_status(), kLptReady);
            const pid_t child = pid_in(dir + "/sleeper.pid");
            ASSERT_GT(child, 0);
            if (given_up) {
                put(std::string(200000, 'x'));
                EXPECT_EQ(printer_status(), kLptNotBusy | kLptTimeOut);
                g_lpt_busy_limit_ms = 600000;
                printer_cancel_job();
                EXPECT_EQ(printer_end_job(), 0) << "the job is over";
            } else {
                EXPECT_EQ(printer_end_job() & kLptTimeOut, kLptTimeOut) << ignore_term;
            }
            EXPECT_TRUE(gone(child)) << "the command's own child is left running; given up " << given_up
                                     << ", ignore TERM " << ignore_term;
            EXPECT_TRUE(no_children());
            unlink((dir + "/sleeper.pid").c_str());
        }
    }
}

TEST_F(PrinterJob, TheProgramsEndStopsACommandStillRunning) {
    // A quit signal at the failure prompt ends the program in the middle of a job: the
    // wait for a command that takes nothing gives way to it, and the command goes too.
    struct Case {
        const char* what;
        int code;
    } cases[] = {{"normal end", 0}, {"quit signal", 128 + SIGTERM}};
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                g_lpt_busy_limit_ms = 600000;
                use(LptTargetKind::command, sleeper(dir));
                if (printer_status() != kLptReady || pid_in(dir + "/sleeper.pid") < 0) std::_Exit(99);
                if (c.code != 0) {
                    platform_note_quit(SIGTERM);
                    put(std::string(200000, 'x'));  // returns at once with the quit pending
                    platform_check_quit();
                }
                std::exit(0);
            },
            ::testing::ExitedWithCode(c.code), "")
            << c.what;
        const pid_t child = pid_in(dir + "/sleeper.pid");
        ASSERT_GT(child, 0) << c.what;
        EXPECT_TRUE(gone(child)) << c.what;
        unlink((dir + "/sleeper.pid").c_str());
    }
}

TEST_F(PrinterJob, CommandThatStopsReadingTimesOut) {
    g_lpt_busy_limit_ms = 300;
    use(LptTargetKind::command, "exec sleep 100");
    ASSERT_EQ(printer_status(), kLptReady);
    put(std::string(200000, 'x'));  // fills the pipe, then waits the limit out
    EXPECT_EQ(printer_status(), kLptNotBusy | kLptTimeOut);
    printer_cancel_job();
}

}  // namespace
