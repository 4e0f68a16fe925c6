// The serial port service over a real pseudo-terminal (TELVARA_COM1 at its slave side,
// the bytes read from the master) and over plain files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/devices/serial_port.h"
#include "whole_file.h"

namespace {

struct Pty {
    int master = -1;
    std::string slave;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        slave = ptsname(master);
    }
    ~Pty() {
        if (master >= 0) close(master);
    }
    // Everything the slave side has sent so far.
    std::string drain() const {
        std::string out;
        char buf[256];
        pollfd p{master, POLLIN, 0};
        while (poll(&p, 1, 200) == 1 && (p.revents & POLLIN) != 0) {
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
};

std::string slurp(const std::filesystem::path& path) { return read_whole_file(path.string()); }

bool send_text(int port, const std::string& text) {
    return serial_write(port, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

class SerialPort : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/telvara-serial.XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override {
        for (int port = 1; port <= kSerialPorts; ++port) serial_close(port);
        for (const char* v : {"TELVARA_COM1", "TELVARA_COM2", "TELVARA_COM3", "TELVARA_COM4"}) unsetenv(v);
        std::filesystem::remove_all(dir);
    }
};

TEST_F(SerialPort, PtyGetsTheBytesUnchangedOnA2400Baud8N1RawLine) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    setenv("TELVARA_COM1", pty.slave.c_str(), 1);
    ASSERT_TRUE(serial_init(1));
    // CR and LF pass untranslated, a byte above 127 keeps its eighth bit, Ctrl-C and
    // Ctrl-S are plain bytes.
    const std::string sent = std::string("ATDT9,14165551234\r\n") + "\x03\x13\xe9";
    send_text(1, sent);
    EXPECT_EQ(pty.drain(), sent);

    int fd = open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    close(fd);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B2400));
    EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B2400));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(tio.c_cflag & CLOCAL, 0u);  // carrier is not waited for
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);

    // Settings changed behind the port's back are set again by the next
    // initialisation, on the port that is still open.
    fd = open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    cfsetospeed(&tio, B9600);
    tio.c_lflag |= ICANON;
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
    ASSERT_TRUE(serial_init(1));
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    close(fd);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B2400));
    EXPECT_EQ(tio.c_lflag & ICANON, 0u);
    send_text(1, "ATH\r");
    EXPECT_EQ(pty.drain(), "ATH\r");
}

TEST_F(SerialPort, InitialisingNeverMakesThePortTheControllingTerminal) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    setenv("TELVARA_COM1", pty.slave.c_str(), 1);
    // A new session has no controlling terminal; opening a terminal there without
    // O_NOCTTY would make it one.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid();
        if (!serial_init(1)) _exit(2);
        int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
        _exit(tty < 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the port became the controlling terminal, 2: it did not open";
}

TEST_F(SerialPort, SendBeforeInitOpensThePortAsItIs) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    setenv("TELVARA_COM2", pty.slave.c_str(), 1);
    send_text(2, "ATH\r");
    EXPECT_EQ(pty.drain(), "ATH\r");
}

TEST_F(SerialPort, AFileIsAppendedToAndAMissingOneCreatedOwnerOnly) {
    const auto existing = dir / "modem.out";
    { std::ofstream(existing, std::ios::binary) << "before|"; }
    setenv("TELVARA_COM3", existing.c_str(), 1);
    ASSERT_TRUE(serial_init(3));
    send_text(3, "ATDP5551234\r");
    serial_close(3);
    ASSERT_TRUE(serial_init(3));  // a second dial appends again
    send_text(3, "ATH\r");
    serial_close(3);
    EXPECT_EQ(slurp(existing), "before|ATDP5551234\rATH\r");

    const auto fresh = dir / "new.out";
    setenv("TELVARA_COM4", fresh.c_str(), 1);
    ASSERT_TRUE(serial_init(4));
    send_text(4, "AT\r");
    serial_close(4);
    EXPECT_EQ(slurp(fresh), "AT\r");
    struct stat st {};
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A device that is not there (the default /dev/ttyS3 on a machine without it, or
    // one named under /dev) cannot be used: it is never made as a file.
    setenv("TELVARA_COM4", "/dev/ttyS-not-there", 1);
    EXPECT_FALSE(serial_init(4));
    EXPECT_NE(access("/dev/ttyS-not-there", F_OK), 0);
}

TEST_F(SerialPort, APortThatCannotBeOpenedSaysWhyAndIsNeverCreatedThroughALink) {
    const auto fifo = dir / "modem.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto link = dir / "ttyV0";
    ASSERT_EQ(symlink((dir / "gone").c_str(), link.c_str()), 0);
    struct Case {
        std::string path;
        const char* fault;
    } cases[] = {
        {(dir / "no-such-dir" / "modem").string(), "No such file or directory."},
        {dir.string(), "Is a directory."},
        {fifo.string(), "No program reads from it."},  // a FIFO that nobody reads
        {link.string(), "It is a link that leads nowhere."},
    };
    for (const Case& c : cases) {
        setenv("TELVARA_COM1", c.path.c_str(), 1);
        EXPECT_FALSE(serial_init(1)) << c.path;
        EXPECT_STREQ(serial_fault(1), c.fault) << c.path;
        EXPECT_FALSE(send_text(1, "ATH\r")) << c.path;
        EXPECT_STREQ(serial_fault(1), c.fault) << c.path;
        serial_close(1);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-dir"));
    EXPECT_FALSE(std::filesystem::exists(dir / "gone")) << "the link's target was created";
}

TEST_F(SerialPort, APtyWhoseOtherSideClosedFailsAndItsPathNeverBecomesAFile) {
    // As socat leaves it: a link to the pty's slave side, both gone when it ends.
    const auto link = dir / "ttyV0";
    {
        Pty pty;
        ASSERT_FALSE(pty.slave.empty());
        ASSERT_EQ(symlink(pty.slave.c_str(), link.c_str()), 0);
        setenv("TELVARA_COM1", link.c_str(), 1);
        ASSERT_TRUE(serial_init(1));
        ASSERT_TRUE(send_text(1, "ATDT5551234\r"));
        EXPECT_EQ(pty.drain(), "ATDT5551234\r");
    }
    // The master is closed: the open port takes nothing any more.
    EXPECT_FALSE(send_text(1, "ATH\r"));
    EXPECT_STREQ(serial_fault(1), "Input/output error.");
    // Then the link goes too: the next dial must not make a file there.
    std::filesystem::remove(link);
    EXPECT_FALSE(serial_init(1));
    EXPECT_STREQ(serial_fault(1), "The terminal that was there has gone.");
    EXPECT_FALSE(send_text(1, "ATDT5551234\r"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link))) << "a file was made at the link's path";
}

TEST_F(SerialPort, AFifoThatStallsOrLosesItsReaderFailsWithoutHangingOrEndingTheProgram) {
    const auto fifo = dir / "modem.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    setenv("TELVARA_COM1", fifo.c_str(), 1);
    ASSERT_TRUE(serial_init(1));
    ASSERT_TRUE(send_text(1, "ATDT5551234\r"));
    // A reader that reads no more: the FIFO is filled up to the brim.
    int filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'x');
    while (write(filler, block.data(), block.size()) > 0) {
    }
    while (write(filler, block.data(), 1) > 0) {
    }
    close(filler);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(send_text(1, "ATDT9,14165551234\r"));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    RecordProperty("stalled_send_ms", static_cast<int>(took.count()));
    EXPECT_STREQ(serial_fault(1), "It takes no bytes.");
    // The reader goes: the next dial opens the FIFO again and finds nobody; a FIFO
    // that loses its reader while open does not end the program (SIGPIPE).
    close(reader);
    EXPECT_FALSE(send_text(1, "ATH\r"));
    EXPECT_STREQ(serial_fault(1), "No program reads from it.");
    reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(serial_init(1));
    close(reader);
    EXPECT_FALSE(send_text(1, "ATH\r"));
    EXPECT_STREQ(serial_fault(1), "No program reads from it.");
}

TEST_F(SerialPort, OnlyPortsOneToFourExistWithTheirDefaultDevices) {
    for (int port : {0, 5, -1, 256}) {
        EXPECT_FALSE(serial_port_exists(port));
        EXPECT_EQ(serial_port_path(port), nullptr);
        EXPECT_FALSE(serial_init(port));
        EXPECT_FALSE(send_text(port, "A"));
        serial_close(port);
    }
    EXPECT_STREQ(serial_port_path(1), "/dev/ttyS0");
    EXPECT_STREQ(serial_port_path(4), "/dev/ttyS3");
    setenv("TELVARA_COM4", "/dev/ttyACM0", 1);
    EXPECT_STREQ(serial_port_path(4), "/dev/ttyACM0");
}

}  // namespace
