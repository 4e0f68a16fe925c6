// The serial ports behind the modem dialer: termios on a character device, plain
// appending on a file, a command for a "|COMMAND" port. Descriptors are opened
// non-blocking, so that neither the open (a port waiting for carrier) nor a write (a
// port that does not drain) can hang the program: a port that takes no byte for a
// short wait has failed, and the rest of the bytes are not tried.
#include "platform/devices/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/devices/child_process.h"
#include "platform/host/host_io.h"

extern char** environ;

namespace {

// How long a port may take no byte before the send has failed: a modem at 2400 baud
// takes a dial command in 80 ms, and its driver buffers far more than that.
constexpr int kStallWait_ms = 200;

struct Port {
    int fd = -1;
    std::string terminal;  // the path where a terminal was opened in this run
    char fault[160] = "";
};
Port s_port[kSerialPorts + 1];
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

void say(Port* p, const char* text) { std::snprintf(p->fault, sizeof p->fault, "%s", text); }

// The reason of a failed open or write as the user reads it.
void say_errno(Port* p, int error, bool fifo) {
    if (fifo && (error == ENXIO || error == EPIPE)) return say(p, "No program reads from it.");
    std::snprintf(p->fault, sizeof p->fault, "%s.", std::strerror(error));
}

// A character device is the port itself; a regular file gets the bytes appended, and
// a path that is not there yet is created as such a file. A path where a terminal
// was in this run is not made into a file when the terminal has gone (a link of
// socat's that went with it), and a link that leads nowhere is not followed.
int open_port(Port* p, const char* path) {
    struct stat st {};
    const bool there = stat(path, &st) == 0;
    // A name under /dev is a device even when it is not there: opened as one, so that
    // a missing port is told as such and never made as a file in /dev.
    const bool device = there ? S_ISCHR(st.st_mode) : std::strncmp(path, "/dev/", 5) == 0;
    if (!device && p->terminal == path) {
        say(p, "The terminal that was there has gone.");
        return -1;
    }
    struct stat link {};
    if (!there && lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
        say(p, "It is a link that leads nowhere.");
        return -1;
    }
    const int fd = host_io_open_port(path, device, O_RDWR);
    if (fd < 0) {
        say_errno(p, -fd, there && S_ISFIFO(st.st_mode));
        return -1;
    }
    if (device && isatty(fd)) p->terminal = path;
    return fd;
}

bool open_if_closed(int port) {
    Port* p = &s_port[port];
    if (p->fd < 0) p->fd = open_port(p, serial_port_path(port));
    return p->fd >= 0;
}

void close_port(Port* p) {
    if (p->fd >= 0) host_io_close(p->fd);
    p->fd = -1;
}

// A port that takes no byte is given one short wait for room.
bool room_in_time(void* context, int) {
    pollfd waiting{*static_cast<int*>(context), POLLOUT, 0};
    int ready;
    do ready = poll(&waiting, 1, kStallWait_ms);
    while (ready < 0 && errno == EINTR);
    return ready == 1 && (waiting.revents & POLLOUT) != 0;
}

bool is_fifo(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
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

bool serial_port_is_command(int port) {
    const char* path = serial_port_path(port);
    return path != nullptr && path[0] == '|';
}

bool serial_init(int port) {
    if (!serial_port_exists(port)) return false;
    if (serial_port_is_command(port)) return true;
    s_port[port].fault[0] = '\0';
    // A port already open is set up again on the same descriptor: closing and
    // opening it again would drop and raise DTR, which resets some modems just
    // before the dial command reaches them. Unless its path has gone or names
    // another port now (a pty of socat's that ended, or came back anew).
    Port* p = &s_port[port];
    struct stat now {}, open_one {};
    if (p->fd >= 0 && (stat(serial_port_path(port), &now) != 0 || fstat(p->fd, &open_one) != 0 ||
                       now.st_dev != open_one.st_dev || now.st_ino != open_one.st_ino))
        close_port(p);
    if (!open_if_closed(port)) return false;
    set_line(s_port[port].fd);
    return true;
}

bool serial_write(int port, const uint8_t* bytes, size_t count) {
    if (!serial_port_exists(port) || serial_port_is_command(port)) return false;
    Port* p = &s_port[port];
    p->fault[0] = '\0';
    if (!open_if_closed(port)) return false;
    // A FIFO whose reader has gone must not end the program.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old);
    const HostWritten written = host_io_write_all(p->fd, bytes, count, room_in_time, &p->fd);
    const bool ok = written.error == 0;
    if (written.error == EAGAIN) {
        say(p, "It takes no bytes.");
    } else if (!ok) {
        say_errno(p, written.error, is_fifo(p->fd));
    }
    sigaction(SIGPIPE, &old, nullptr);
    if (!ok) close_port(p);
    return ok;
}

const char* serial_fault(int port) { return serial_port_exists(port) ? s_port[port].fault : ""; }

void serial_close(int port) {
    if (serial_port_exists(port)) close_port(&s_port[port]);
}

SerialCommandRun serial_run_command(int port, const char* const* settings, const uint8_t* bytes, size_t count,
                                    int wait_ms) {
    SerialCommandRun result{};
    result.state = SerialCommandRun::State::not_started;
    if (!serial_port_is_command(port)) {
        std::snprintf(result.why, sizeof result.why, "COM%d is no command.", port);
        return result;
    }
    // The program's environment, with the settings in place of their names.
    auto name_length = [](const char* setting) {
        const char* equals = std::strchr(setting, '=');
        return equals != nullptr ? static_cast<size_t>(equals - setting) : std::strlen(setting);
    };
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        bool replaced = false;
        for (const char* const* s = settings; *s != nullptr && !replaced; ++s) {
            const size_t n = name_length(*s);
            replaced = std::strncmp(*e, *s, n) == 0 && (*e)[n] == '=';
        }
        if (!replaced) env.push_back(*e);
    }
    for (const char* const* s = settings; *s != nullptr; ++s)
        if (std::strchr(*s, '=') != nullptr) env.push_back(const_cast<char*>(*s));
    env.push_back(nullptr);

    const BriefRun run = child_run_briefly(serial_port_path(port) + 1, env.data(), bytes, count, wait_ms);
    switch (run.state) {
    case BriefRun::State::not_started:
        std::snprintf(result.why, sizeof result.why, "%s.",
                      run.error == ENOEXEC ? "No command is given" : std::strerror(run.error));
        break;
    case BriefRun::State::running: result.state = SerialCommandRun::State::running; break;
    case BriefRun::State::ended:
        if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) {
            result.state = SerialCommandRun::State::ok;
            break;
        }
        result.state = SerialCommandRun::State::failed;
        result.exit_code = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : 128 + WTERMSIG(run.status);
        std::snprintf(result.why, sizeof result.why, "%s", run.last_error_line);
        break;
    }
    return result;
}
