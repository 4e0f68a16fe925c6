// Logged calls in phone mode: the connect and end prompts, PHONE.LOG growing by one
// entry per call, calls whose entry is never written, and a log that cannot be used.
#include <sys/stat.h>

#include "phone_fixture.h"
#include "key_names.h"

namespace phonetest {
namespace {

constexpr const char* kLog = "PHONE.LOG";

TEST_F(PhoneTest, ConnectAndEndPromptsAndThePickupBox) {
    // A key within the ten seconds (a) keeps the modem off hook; the key after it
    // (b) ends the log.
    f6(kEnter + "y" + " " + "a" + "b" + kEsc);
    const Shot& connect = before(2);
    EXPECT_EQ(connect.text(14, 29, 17), "Press <space bar>");
    EXPECT_EQ(connect.text(15, 29, 18), " when connected or");
    EXPECT_EQ(connect.text(16, 27, 16), " <ESC>if busy or");
    EXPECT_EQ(connect.text(17, 35, 11), " no answer.");
    EXPECT_EQ(connect.colour(14, 29), 0);
    EXPECT_EQ(connect.colour(14, 35), 15);
    EXPECT_EQ(connect.colour(16, 28), 14);
    EXPECT_EQ(connect.colour(16, 33), 0);
    EXPECT_EQ(connect.text(5, 67, 12), "Pickup Phone");
    EXPECT_EQ(connect.colour(5, 67), 31);
    EXPECT_EQ(connect.text(4, 65, 2), "\xC9\xCD");
    EXPECT_EQ(connect.colour(4, 65), 15);
    EXPECT_EQ(connect.bg(4, 65), 4);

    const Shot& end = before(3);
    EXPECT_EQ(end.text(13, 25, 28), "\xC9" + std::string(26, '\xCD') + "\xBB");
    EXPECT_EQ(end.text(14, 26, 24), "Press any key to end log");
    EXPECT_EQ(end.colour(14, 26), 0);
    EXPECT_EQ(end.colour(14, 31), 31);
    EXPECT_EQ(end.colour(14, 39), 0);
    EXPECT_EQ(end.text(16, 14, 8), "Address:") << "rows 16-18 still show the card";
    EXPECT_EQ(end.bg(5, 67), 7) << "the pickup box goes when the key is read";

    EXPECT_EQ(modem(), "ATDT14165551234\rATH\r") << "no hang-up before Esc";
    const std::string log = read_file(kLog);
    ASSERT_EQ(log.size(), 210u);
    EXPECT_EQ(log.substr(0, 79),
              "2026-12-22    START  10:00:00    (416)555-1234 Smith,John                    \r\n");
    EXPECT_EQ(log.substr(79 + 33, 9), "Acme Ltd.");
}

TEST_F(PhoneTest, ALoggedCallOverMidnightHangsUpAtTheDeadlineAndLogsUnderItsStartDate) {
    headless_set_clock(DosDate{22, 12, 2026, 2}, DosTime{23, 59, 50});
    // Ten seconds to the hang-up, fifteen more of conversation, then a key.
    f6(kEnter + "y" + " " + no_key_for(10) + no_key_for(15) + "x" + kEsc);
    EXPECT_EQ(modem(), "ATDT14165551234\rATH\r" "ATH\r");
    const std::string log = read_file(kLog);
    ASSERT_EQ(log.size(), 210u);
    EXPECT_EQ(log.substr(0, 29), "2026-12-22    START  23:59:50");
    EXPECT_EQ(log.substr(79, 29), "             FINISH  00:00:15");
    EXPECT_EQ(log.substr(154, 54), "         TOTAL TIME  00 Hours 00 Minutes 25 Seconds \r\n");
    // Until the key the end prompt stayed, with the pickup box gone.
    const Shot& s = before(3 + 8);
    EXPECT_EQ(s.text(14, 26, 24), "Press any key to end log");
    EXPECT_EQ(s.bg(5, 67), 7);
}

TEST_F(PhoneTest, ALoggedCallGivenUpForANewDialIsNotWritten) {
    write_file(kLog, "kept\r\n");
    // Enter within the ten seconds: the old call is hung up and given up, and the new
    // one is not logged.
    f6(kEnter + "y" + " " + kEnter + no_key_for(2) + kEnter + no_key_for(10) + kEsc);
    EXPECT_EQ(read_file(kLog), "kept\r\n");
    EXPECT_EQ(open_count(kLog), 0);
    EXPECT_EQ(modem(), "ATDT14165551234\rATH\rATDT14165551234\rATH\r" "ATH\r");
}

TEST_F(PhoneTest, EveryLoggedCallAppendsOneEntry) {
    write_file(kLog, "kept\r\n");
    // Left and Right between the calls clear the off-hook mark without a hang-up, so
    // the second Enter dials at once.
    const std::string call = kEnter + "Y" + " " + "a" + "b";
    f6(call + ext(kScanLeft) + ext(kScanRight) + call + kEsc);
    EXPECT_EQ(modem(), "ATDT14165551234\rATDT14165551234\rATH\r");
    const std::string log = read_file(kLog);
    ASSERT_EQ(log.size(), 6u + 2 * 210u);
    EXPECT_EQ(log.substr(0, 6), "kept\r\n");
    EXPECT_EQ(log.substr(6, 210), log.substr(216, 210));
    EXPECT_EQ(open_count(kLog), 0);
}

TEST_F(PhoneTest, CallsWhoseLogNeverStartsLeaveNoFile) {
    // Enter at the log prompt (no log), and Esc at the connect prompt: that hangs up
    // at once.
    f6(kEnter + kEnter + ext(kScanLeft) + ext(kScanRight) + kEnter + "y" + kEsc + kEsc);
    EXPECT_FALSE(exists(kLog));
    EXPECT_EQ(modem(), "ATDT14165551234\r" "ATDT14165551234\r" "ATH\r" "ATH\r");
}

TEST_F(PhoneTest, ALoggedCallLeftWithEscLeavesTheLogUntouchedAndClosed) {
    write_file(kLog, "kept\r\n");
    f6(kEnter + "y" + " " + kEsc);
    EXPECT_EQ(read_file(kLog), "kept\r\n");
    EXPECT_EQ(open_count(kLog), 0);
}

TEST_F(PhoneTest, ALogThatCannotBeWrittenIsReportedOnceAndTheCallStillDialed) {
    struct Case {
        const char* what;
        void (*make)();
        const char* why;
    } cases[] = {
        {"directory", [] { std::filesystem::create_directory(kLog); }, "is a directory"},
        {"read-only", [] { write_file(kLog, "kept\r\n"); chmod(kLog, 0400); }, "permission denied"},
        // The log is opened for reading and writing, as it always was: one that may
        // only be written is not used either.
        {"write-only", [] { write_file(kLog, "kept\r\n"); chmod(kLog, 0200); }, "permission denied"},
        {"link into a missing folder", [] { std::filesystem::create_symlink("gone/PHONE.LOG", kLog); }, "file not found"},
    };
    for (const Case& c : cases) {
        const bool kept = c.why == std::string("permission denied");
        if (kept && geteuid() == 0) {
            std::printf("skipped the %s log: root may use it\n", c.what);
            continue;
        }
        std::error_code ignored;
        std::filesystem::remove_all(kLog, ignored);
        std::filesystem::remove(modem_, ignored);
        c.make();
        shots().clear();
        f6(kEnter + "y" + " " + "a" + "b" + "n" + kEsc);
        const Shot& s = before(5);
        EXPECT_EQ(s.text(14, 27, 24), "This call is not logged.") << c.what;
        EXPECT_EQ(s.text(15, 27, 25), "PHONE.LOG cannot be used:") << c.what;
        EXPECT_EQ(s.text(16, 27, std::strlen(c.why)), c.why) << c.what;
        // One box: the key after it is a phone-mode key again (Esc leaves).
        EXPECT_EQ(before(6).text(14, 27, 10), before(0).text(14, 27, 10)) << c.what;
        EXPECT_EQ(modem(), "ATDT14165551234\rATH\r") << c.what;
        EXPECT_EQ(open_count(kLog), 0) << c.what;
        if (kept) {
            chmod(kLog, 0600);
            EXPECT_EQ(read_file(kLog), "kept\r\n") << c.what;
        }
        chmod(kLog, 0600);
    }
}

}  // namespace
}  // namespace phonetest
