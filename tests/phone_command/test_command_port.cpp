// Phone mode with COM1 set as "|COMMAND": what the command gets for each dial and
// hang-up, as a recording script sees it, the box of a command that fails, and a
// command that never ends.
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "phone/phone_fixture.h"
#include "key_names.h"

namespace phonetest {
namespace {

// One line per run: the action, the URI, the name (or "unset") and the standard
// input with CR shown as "~", written with one write so that runs do not mix.
const char* kRecorder =
    "#!/bin/sh\n"
    "input=$(tr '\\r' '~')\n"
    "printf '%s|%s|%s|%s\\n' \"$TELVARA_ACTION\" \"${TELVARA_TEL-unset}\" \"${TELVARA_NAME-unset}\" \"$input\""
    " >> calls.log\n"
    "echo 'this goes nowhere'\n"
    "echo 'nor does this' >&2\n";

class CommandPort : public PhoneTest {
protected:
    void SetUp() override {
        PhoneTest::SetUp();
        std::ofstream(std::string(dir_) + "/record.sh") << kRecorder;
        use("|sh record.sh");
    }
    void TearDown() override {
        if (sleeper_ > 0) kill(sleeper_, SIGKILL);
        PhoneTest::TearDown();
    }
    void use(const std::string& value) { setenv("TELVARA_COM1", value.c_str(), 1); }
    // The runs recorded, once there are count of them (hang-ups are not waited for),
    // in sorted order: the hang-ups run beside the program.
    std::vector<std::string> calls(size_t count) {
        std::vector<std::string> lines;
        for (int i = 0; i < 500; ++i) {
            lines.clear();
            std::ifstream in(std::string(dir_) + "/calls.log");
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    pid_t sleeper_ = -1;
};

const std::string kHangUp = "hangup|unset|unset|ATH~";

TEST_F(CommandPort, EachDialAndHangUpRunsTheCommandWithTheNumberAsATelUri) {
    // Dial-out "9", tone: the modem bytes hold "9,", the URI does not. Entry 1 with
    // its area code, then entries 2 ("1" alone), 3 ("*") and 4 (blank area): the
    // local form. Each call ends at the ten seconds; Esc hangs up once more.
    std::memcpy(g_dialout, "9 ", 3);
    const std::string right = ext(kScanRight);
    const std::string call = kEnter + kEnter + no_key_for(10);
    f6(call + right + call + right + call + right + call + kEsc);
    const std::vector<std::string> expected = {
        "dial|tel:+1-416-555-1234|John Smith|ATDT9,14165551234~",
        "dial|tel:555-0001|John Smith|ATDT9,15550001~",
        "dial|tel:555-0002|John Smith|ATDT5550002~",
        "dial|tel:555-0003|John Smith|ATDT9,5550003~",
        kHangUp, kHangUp, kHangUp, kHangUp, kHangUp,
    };
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(calls(expected.size()), sorted);
    EXPECT_FALSE(exists(modem_.string())) << "nothing goes to a device or a file";
}

TEST_F(CommandPort, TheNextDialHangsUpFirstAndACompanyCardGivesItsCompany) {
    ASSERT_EQ(load(file_bytes({make_record("", "Acme Office Furniture")})), Loaded::ok);
    AddressRecord r = *record_at(1);
    set_phone(&r, 0, "905", "555", "0100", 'O');
    *record_at(1) = r;
    f6(kEnter + kEnter + "a" + kEnter + no_key_for(2) + kEnter + kEsc);
    const std::string dial = "dial|tel:+1-905-555-0100|Acme Office Furniture|ATDT19055550100~";
    std::vector<std::string> expected = {dial, dial, kHangUp, kHangUp};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(calls(4), expected);
}

TEST_F(CommandPort, ACommandThatFailsGetsABoxWithTheLastLineOfItsErrors) {
    struct Case {
        const char* what;
        std::string value;
        std::string line1, line3;
    } cases[] = {
        {"exit status", "|echo 'adb: no devices found' >&2; echo 'the last one' >&2; exit 3",
         "The dial command failed (exit 3).", "the last one"},
        {"unknown command", "|no-such-dialer-here \"$TELVARA_TEL\"", "The dial command failed (exit 127).",
         "sh: 1: no-such-dialer-here: not found"},
        {"killed", "|kill -9 $$", "The dial command failed (exit 137).", ""},
        {"blank", "|  ", "The dial command could not be started.", "No command is given."},
    };
    for (const Case& c : cases) {
        use(c.value);
        shots().clear();
        f6(kEnter + kEnter + "q" + kEsc);
        std::string shown = c.value.size() > 47 ? c.value.substr(0, 44) + "..." : c.value;
        expect_port_box(before(2), c.line1, shown, c.line3);
        // No "Pickup Phone", and the card is back after the key.
        EXPECT_EQ(before(3).text(13, 20, 10), "Smith,John") << c.what;
        EXPECT_EQ(before(3).bg(14, 15), 1) << c.what;
    }
}

TEST_F(CommandPort, ACommandThatNeverEndsIsLeftToRunAndHoldsNothingUp) {
    use("|[ \"$TELVARA_ACTION\" = dial ] || exit 0; echo $$ > sleeper.pid; exec sleep 100000");
    // A logged call, given up at the connect prompt.
    f6(kEnter + "y" + kEsc + kEsc);
    std::ifstream in(std::string(dir_) + "/sleeper.pid");
    long pid = 0;
    ASSERT_TRUE(in >> pid);
    sleeper_ = static_cast<pid_t>(pid);
    // Dialed: the pickup box came after the short wait.
    EXPECT_EQ(before(2).text(5, 67, 12), "Pickup Phone");
    EXPECT_EQ(before(2).text(14, 29, 5), "Press") << "the connect prompt";
    EXPECT_EQ(kill(sleeper_, 0), 0) << "the command was stopped";
    // It is no child of ours: nothing to reap, now or when it ends.
    errno = 0;
    EXPECT_TRUE(waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
    EXPECT_EQ(headless_text(22, 72, 5), " MAIN");
}

}  // namespace
}  // namespace phonetest
