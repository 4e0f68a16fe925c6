// Phone mode from main mode: the selection, the dial and hang-up commands on the
// port, the log prompt, and the boxes as the user sees them.
#include "phone_fixture.h"
#include "key_names.h"

namespace phonetest {
namespace {

// Entry index 0-3 as highlighted: the 17 characters blinking bright white on black.
void expect_highlighted(const Shot& s, int row, int left, const char* text) {
    EXPECT_EQ(s.text(row, left, 17), text);
    for (int c = left; c <= left + 17; ++c) {
        EXPECT_EQ(s.bg(row, c), 0) << row << "," << c;
        if (c < left + 17) {
            EXPECT_EQ(s.colour(row, c), 31) << row << "," << c;
        }
    }
}

// As on the card: white digits, yellow punctuation, on blue.
void expect_plain(int row, int left, const char* text) {
    EXPECT_EQ(headless_text(row, left, 17), text);
    for (int i = 0; i < 18; ++i) {
        const int c = left + i;
        EXPECT_EQ(headless_bg(row, c), 1) << row << "," << c;
        if (i >= 17) continue;
        const bool punctuation = i == 0 || i == 1 || i == 5 || i == 9 || i == 14 || i == 16;
        EXPECT_EQ(headless_colour(row, c), punctuation ? 14 : 15) << row << "," << c;
    }
}

TEST_F(PhoneTest, F6ShowsTheModeWithEntryOneAndEscHangsUp) {
    f6(kEsc);
    const Shot& s = before(0);
    EXPECT_EQ(s.text(22, 71, 8), "  PHONE ");
    EXPECT_EQ(s.text(23, 71, 8), "  MODE  ");
    expect_highlighted(s, 19, 18, "1(416)555-1234(O)");
    for (int r = 4; r <= 6; ++r)
        for (int c = 65; c <= 79; ++c) ASSERT_EQ(s.bg(r, c), 7) << r << "," << c;
    // Esc leaves the entry as the card shows it, and hangs up although nothing was
    // dialed.
    expect_plain(19, 18, "1(416)555-1234(O)");
    EXPECT_EQ(modem(), "ATH\r");
    EXPECT_EQ(headless_text(22, 72, 5), " MAIN");
}

TEST_F(PhoneTest, LeftAndRightGoRoundTheFourEntries) {
    // Left from 1 is 4, Right from 4 is 1; then Right twice and dial entry 3.
    const std::string left = ext(kScanLeft), right = ext(kScanRight);
    f6(left + right + right + right + kEnter + kEnter + kEsc);
    const Shot& at4 = before(2);
    expect_highlighted(at4, 21, 43, "1(   )555-0003(F)");
    EXPECT_EQ(at4.colour(19, 18), 14) << "entry 1 is plain again";
    EXPECT_EQ(at4.bg(19, 18), 1);
    const Shot& at1 = before(4);
    expect_highlighted(at1, 19, 18, "1(416)555-1234(O)");
    EXPECT_EQ(at1.colour(21, 48), 14) << "entry 4 shows its punctuation in yellow";
    EXPECT_EQ(at1.bg(21, 48), 1);
    expect_highlighted(before(8), 21, 18, "1(*  )555-0002(C)");
    EXPECT_EQ(modem(), "ATDT5550002\rATH\r");
    expect_plain(19, 18, "1(416)555-1234(O)");
    expect_plain(21, 43, "1(   )555-0003(F)");
    expect_plain(21, 18, "1(*  )555-0002(C)");
}

TEST_F(PhoneTest, LogPromptIgnoresOtherKeysAndEscDialsNothing) {
    // x, F1 and Shift-F6 (whose scan code is the letter Y) are not answers.
    f6(kEnter + "x" + ext(kScanF1) + ext(0x59) + kEsc + kEnter + kEnter + kEsc);
    const Shot& s = before(6);  // at the Esc
    EXPECT_EQ(s.text(13, 25, 26), "\xC9" + std::string(24, '\xCD') + "\xBB");
    EXPECT_EQ(s.text(14, 29, 18), "Log Telephone Call");
    EXPECT_EQ(s.text(16, 35, 3), "Yes");
    EXPECT_EQ(s.text(17, 32, 12), "<ENTER> = No");
    struct Colour {
        int row, col, colour;
    } colours[] = {{13, 25, 0}, {14, 29, 0}, {16, 35, 14}, {16, 36, 0}, {17, 32, 14}, {17, 39, 0}, {18, 50, 0}};
    for (const Colour& c : colours) {
        EXPECT_EQ(s.colour(c.row, c.col), c.colour) << c.row << "," << c.col;
        EXPECT_EQ(s.bg(c.row, c.col), 4) << c.row << "," << c.col;
    }
    EXPECT_EQ(s.bg(19, 25), 0) << "the box has no shadow; entry 1 is still highlighted there";
    // After Esc the card is back, and Enter at once gets the prompt again.
    const Shot& again = before(7);
    EXPECT_EQ(again.text(13, 20, 10), "Smith,John");
    expect_highlighted(again, 19, 18, "1(416)555-1234(O)");
    EXPECT_EQ(modem(), "ATDT14165551234\rATH\r");
}

DosTime clock_now() {
    DosTime t;
    platform_get_time(&t);
    return t;
}

TEST_F(PhoneTest, TenSecondsWithoutAKeyHangUp) {
    f6(kEnter + kEnter + no_key_for(10) + kEsc);
    EXPECT_EQ(modem(), "ATDT14165551234\rATH\r" "ATH\r");
    EXPECT_EQ(clock_now().second, 10);
    EXPECT_EQ(before(2 + 4).bg(5, 67), 7) << "the pickup box is gone";
    // Over midnight the deadline still comes ten seconds later.
    headless_set_clock(DosDate{22, 12, 2026, 2}, DosTime{23, 59, 55});
    std::filesystem::remove(modem_);
    f6(kEnter + kEnter + no_key_for(10) + kEsc);
    EXPECT_EQ(modem(), "ATDT14165551234\rATH\r" "ATH\r");
    EXPECT_EQ(clock_now().hour, 0);
    EXPECT_EQ(clock_now().second, 5);
}

TEST_F(PhoneTest, AKeyWithinTenSecondsKeepsTheModemOffHook) {
    struct Case {
        const char* what;
        std::string keys;
        const char* sent;
        int seconds;  // on the clock at the end
    } cases[] = {
        // The key at the ninth second leaves the modem off hook; the next Enter hangs
        // up and dials again after two seconds.
        {"key at the ninth second", kEnter + kEnter + no_key_for(9) + "a" + kEnter + no_key_for(2) + kEnter + kEsc,
         "ATDT14165551234\rATH\rATDT14165551234\rATH\r", 11},
        // A key within the two seconds after the hang-up stops the dial; the mark
        // stays, so the next Enter hangs up again first.
        {"key during the pause", kEnter + kEnter + "a" + kEnter + no_key_for(1) + "b" + kEnter + no_key_for(2) + kEnter +
             kEsc,
         "ATDT14165551234\rATH\rATH\rATDT14165551234\rATH\r", 3},
        // Moving the selection clears the mark without a hang-up.
        {"selection moved", kEnter + kEnter + "a" + ext(kScanRight) + ext(kScanLeft) + kEnter + kEnter + kEsc,
         "ATDT14165551234\rATDT14165551234\rATH\r", 0},
    };
    for (const Case& c : cases) {
        headless_set_clock(DosDate{22, 12, 2026, 2}, DosTime{10, 0, 0});
        std::filesystem::remove(modem_);
        f6(c.keys);
        EXPECT_EQ(modem(), c.sent) << c.what;
        EXPECT_EQ(clock_now().second, c.seconds) << c.what;
    }
}

TEST_F(PhoneTest, F6InSearchModeDialsTheRecordFoundAndComesBackToIt) {
    // F5, Name, "smith": the first record is found; F6 there, a dial, Esc, and Esc
    // once more for main mode.
    const std::string search = ext(kScanF5) + kEnter + "smith" + kEnter;
    headless_set_keys(search + ext(kScanF6) + kEnter + kEnter + kEsc + kEsc);
    main_mode_key();
    const size_t in_phone = search.size() + 2;
    const Shot& s = shots()[in_phone];
    EXPECT_EQ(s.text(22, 71, 7), "  PHONE");
    expect_highlighted(s, 19, 18, "1(416)555-1234(O)");
    const Shot& back = shots()[in_phone + 3];  // the Esc that leaves search mode
    EXPECT_EQ(back.text(22, 71, 7), " SEARCH");
    EXPECT_EQ(back.text(13, 20, 10), "Smith,John");
    EXPECT_EQ(modem(), "ATDT14165551234\rATH\r");
}

TEST_F(PhoneTest, NoRecordOnTheCardSendsNothing) {
    // Past the last record (left by deleting tagged records), and an empty store.
    g_current_record = 3;
    f6(kEnter + kEnter + kEsc);
    EXPECT_EQ(headless_keys_left(), 3u) << "phone mode returns without reading a key";
    ASSERT_EQ(load(file_bytes({})), Loaded::ok);
    g_current_record = 1;
    f6(kEnter + kEnter + kEsc);
    EXPECT_EQ(headless_keys_left(), 3u);
    EXPECT_FALSE(exists(modem_.string()));
}

TEST_F(PhoneTest, DialOnAPseudoTerminalAt2400Baud8N1Raw) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    setenv("TELVARA_COM1", slave.c_str(), 1);
    std::memcpy(g_dialout, "9 ", 3);
    g_dial_method = 2;
    f6(kEnter + kEnter + kEsc);
    std::string got;
    char buf[64];
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) {
        got.append(buf, static_cast<size_t>(n));
        if (got.size() >= 22) break;
    }
    EXPECT_EQ(got, "ATDP9,14165551234\rATH\r");
    int fd = open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    close(fd);
    close(master);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B2400));
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

TEST_F(PhoneTest, APortOutsideOneToFourDialsNothingAndSaysSo) {
    for (int port : {5, 0}) {
        g_com_port = static_cast<int16_t>(port);
        shots().clear();
        f6(kEnter + "q" + kEsc);
        const Shot& s = before(1);
        EXPECT_EQ(s.text(14, 27, 20), "No modem port is set") << port;
        EXPECT_EQ(s.text(16, 27, 19), "nothing was dialed.") << port;
        EXPECT_EQ(s.text(17, 27, 13), "Press any key") << port;
        EXPECT_EQ(s.bg(14, 27), 4);
        // The key that closes the box brings the card back; no log prompt followed.
        const Shot& after = before(2);
        EXPECT_EQ(after.text(13, 20, 10), "Smith,John");
        EXPECT_FALSE(exists(modem_.string())) << port;
    }
}

}  // namespace
}  // namespace phonetest

namespace phonetest {
namespace {

TEST_F(PhoneTest, APortThatCannotBeOpenedIsToldBeforeTheLogPrompt) {
    const auto fifo = std::filesystem::path(dir_) / "modem.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setenv("TELVARA_COM1", fifo.c_str(), 1);
    f6(kEnter + "q" + kEsc);
    expect_port_box(before(1), "COM1 cannot be used: nothing was dialed.", fifo.string(), "No program reads from it.");
    // The key that closes it brings the card back, with the entry highlighted.
    const Shot& after = before(2);
    EXPECT_EQ(after.text(13, 20, 10), "Smith,John");
    expect_highlighted(after, 19, 18, "1(416)555-1234(O)");
    EXPECT_EQ(after.bg(14, 15), 1);
}

TEST_F(PhoneTest, APortThatTakesNoBytesIsToldInsteadOfPickupPhone) {
    // A FIFO whose reader reads nothing, filled to the brim; a logged call.
    const auto fifo = std::filesystem::path(dir_) / "modem.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (write(filler, block.data(), block.size()) > 0) {
    }
    while (write(filler, block.data(), 1) > 0) {
    }
    close(filler);
    setenv("TELVARA_COM1", fifo.c_str(), 1);
    f6(kEnter + "y" + "q" + kEnter + "q" + kEsc);
    close(reader);
    expect_port_box(before(2), "COM1 cannot be used: nothing was dialed.", fifo.string(), "It takes no bytes.");
    // No connect prompt follows and no log is started; the next Enter asks again.
    const Shot& after = before(3);
    EXPECT_EQ(after.text(13, 20, 10), "Smith,John");
    EXPECT_NE(after.text(14, 29, 5), "Press") << "a connect prompt";
    EXPECT_FALSE(exists(std::string(dir_) + "/PHONE.LOG"));
    EXPECT_EQ(before(4).text(14, 29, 18), "Log Telephone Call");
}

int g_socat_master = -1;
std::filesystem::path g_socat_link;
void socat_ends(size_t position) {
    capture(position);
    if (position == 2 + 6) {  // the third Enter, ten seconds after the dial
        close(g_socat_master);
        std::filesystem::remove(g_socat_link);
    }
}

TEST_F(PhoneTest, AVanishedPtyLinkIsToldAndNeverMadeIntoAFile) {
    // COM1 at a link to a pty, as socat makes it; the call goes out, then socat ends.
    const auto link = std::filesystem::path(dir_) / "ttyV0";
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    ASSERT_EQ(symlink(ptsname(master), link.c_str()), 0);
    setenv("TELVARA_COM1", link.c_str(), 1);
    g_socat_master = master;
    g_socat_link = link;
    headless_set_read_hook(socat_ends);
    f6(kEnter + kEnter + no_key_for(10) + kEnter + "q" + kEsc);
    expect_port_box(before(7), "COM1 cannot be used: nothing was dialed.", link.string(),
                    "The terminal that was there has gone.");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link))) << "a file was made at the link's path";
}

}  // namespace
}  // namespace phonetest
