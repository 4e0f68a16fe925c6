// The serial ports behind the modem dialer: termios on a character device, plain
// appending on a file. Descriptors are opened non-blocking, so that neither the open
// (a port waiting for carrier) nor a write (a port that does not drain) can hang the
// program; a byte the port cannot take within a short wait is dropped, as a BIOS
// send that times out would drop it.
#include "platform/devices/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/host/host_io.h"

namespace {

// Time a full output buffer is given to drain before a byte is dropped: a dial
// command is at most 19 bytes, so a port that never drains costs two seconds at most.
constexpr int kDrainWait_ms = 100;

int s_fd[kSerialPorts + 1] = {-1, -1, -1, -1, -1};
char s_path[kSerialPorts + 1][32];

void set_line(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return;  // not a terminal (/dev/null): bytes only
    cfmakeraw(&tio);
    cfsetispeed(&tio, B2400);
    cfsetospeed(&tio, B2400);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &tio);
}

// A character device is the port itself; anything else (a regular file, a path not
// there yet) is a file the bytes are appended to.
int open_port(const char* path) {
    struct stat st {};
    const int fd = host_io_open_port(path, stat(path, &st) == 0 && S_ISCHR(st.st_mode), O_RDWR);
    return fd < 0 ? -1 : fd;
}

// A full output buffer is given a short wait to drain; a byte it cannot take then is
// dropped.
bool drained(void* context, int) {
    pollfd p{*static_cast<int*>(context), POLLOUT, 0};
    return poll(&p, 1, kDrainWait_ms) == 1 && (p.revents & POLLOUT) != 0;
}

}  // namespace

bool serial_port_exists(int port) { return port >= 1 && port <= kSerialPorts; }

const char* serial_port_path(int port) {
    if (!serial_port_exists(port)) return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "TELVARA_COM%d", port);
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
    std::snprintf(s_path[port], sizeof s_path[port], "/dev/ttyS%d", port - 1);
    return s_path[port];
}

bool serial_init(int port) {
    if (!serial_port_exists(port)) return false;
    // A port already open is set up again on the same descriptor: closing and
    // opening it again would drop and raise DTR, which resets some modems just
    // before the dial command reaches them.
    if (s_fd[port] < 0) s_fd[port] = open_port(serial_port_path(port));
    if (s_fd[port] < 0) return false;
    set_line(s_fd[port]);
    return true;
}

void serial_send(int port, uint8_t byte) {
    if (!serial_port_exists(port)) return;
    if (s_fd[port] < 0) s_fd[port] = open_port(serial_port_path(port));
    if (s_fd[port] < 0) return;
    host_io_write_all(s_fd[port], &byte, 1, drained, &s_fd[port]);
}

void serial_close(int port) {
    if (!serial_port_exists(port) || s_fd[port] < 0) return;
    host_io_close(s_fd[port]);
    s_fd[port] = -1;
}
