// Commands of the host: fork and exec of /bin/sh -c in a process group of its own,
// reaping, ending the whole group, and the brief run of a command left to run.
#include "platform/devices/child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

extern char** environ;

namespace {

constexpr int kPollMs = 10;

void sleep_ms(int ms) {
    struct timespec ts = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

long now_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

// In the child, before exec: every descriptor from 3 on closes at exec, whatever the
// program opened without O_CLOEXEC (a data file, PHONE.LOG).
void close_others_at_exec() {
#ifdef SYS_close_range
    constexpr unsigned kCloseRangeCloexec = 1u << 2;  // CLOSE_RANGE_CLOEXEC
    if (syscall(SYS_close_range, 3u, ~0u, kCloseRangeCloexec) == 0) return;
#endif
    long limit = sysconf(_SC_OPEN_MAX);
    if (limit < 0 || limit > 65536) limit = 65536;
    for (int fd = 3; fd < limit; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Whether a process of the group is still alive: kill(-pgid, 0) also counts the
// zombies that an orphan leaves until its new parent reaps it, which some inits do
// only now and then, so the process table says it.
bool group_alive(pid_t pgid) {
    if (kill(-pgid, 0) != 0) return false;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return true;
    bool alive = false;
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char text[512];
        ssize_t n = read(fd, text, sizeof text - 1);
        close(fd);
        if (n <= 0) continue;
        text[n] = '\0';
        // "pid (name) state ppid pgrp ...": the name may hold anything but the last ')'.
        const char* close_paren = std::strrchr(text, ')');
        char state = 0;
        long ppid = 0, pgrp = 0;
        if (close_paren == nullptr || std::sscanf(close_paren + 1, " %c %ld %ld", &state, &ppid, &pgrp) != 3) continue;
        if (pgrp == pgid && state != 'Z' && state != 'X') {
            alive = true;
            break;
        }
    }
    closedir(proc);
    return alive;
}

bool all_blank(const char* text) {
    for (; *text != '\0'; ++text)
        if (*text != ' ' && *text != '\t') return false;
    return true;
}

}  // namespace

pid_t child_start(const char* command, char* const* env, int in, int out, int err) {
    if (command == nullptr || all_blank(command)) return -ENOEXEC;
    // The report pipe closes at exec; a word on it means the shell did not start.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -errno;
    pid_t pid = fork();
    if (pid == 0) {
        // The child. Only async-signal-safe calls from here on. A session of its own
        // is a process group of its own without the terminal: what the command
        // might write to /dev/tty cannot reach the screen either.
        setsid();
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD})
            signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        close_others_at_exec();
        char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(command), nullptr};
        execve("/bin/sh", argv, env != nullptr ? env : environ);
        int error = errno;
        ssize_t ignored = write(report[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    const int fork_error = errno;
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return -fork_error;
    }
    // Once the report pipe has closed, the command runs in its own group (its setsid
    // came before the exec).
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got > 0) {
        int status;
        child_reap(pid, true, &status);
        return -(error != 0 ? error : ENOEXEC);
    }
    return pid;
}

bool child_reap(pid_t pid, bool wait, int* status) {
    int st = 0;
    pid_t r;
    do {
        r = waitpid(pid, &st, wait ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    *status = r == pid ? st : -1;
    return true;
}

int child_end_group(pid_t pid, int grace_ms) {
    kill(-pid, SIGTERM);
    kill(-pid, SIGCONT);
    int status = -1;
    bool reaped = false;
    const long until = now_ms() + grace_ms;
    for (;;) {
        if (!reaped) reaped = child_reap(pid, false, &status);
        // Done when the shell is reaped and nothing of its group is left.
        if (reaped && !group_alive(pid)) return status;
        if (now_ms() >= until) break;
        sleep_ms(kPollMs);
    }
    kill(-pid, SIGKILL);
    if (!reaped) child_reap(pid, true, &status);
    return status;
}

void child_last_error_line(int fd, char* out, size_t size) {
    out[0] = '\0';
    char tail[2048];
    const off_t end = lseek(fd, 0, SEEK_END);
    if (end <= 0) return;
    const off_t from = end > static_cast<off_t>(sizeof tail) ? end - static_cast<off_t>(sizeof tail) : 0;
    ssize_t n = pread(fd, tail, static_cast<size_t>(end - from), from);
    if (n <= 0) return;
    auto blank = [](char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; };
    ssize_t stop = n;
    while (stop > 0 && blank(tail[stop - 1])) --stop;
    ssize_t start = stop;
    while (start > 0 && tail[start - 1] != '\n') --start;
    size_t length = static_cast<size_t>(stop - start);
    if (length >= size) length = size - 1;
    std::memcpy(out, tail + start, length);
    out[length] = '\0';
}

int child_error_file() {
    const char* dir = std::getenv("TMPDIR");
    if (dir == nullptr || dir[0] == '\0') dir = "/tmp";
    int fd = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && std::strcmp(dir, "/tmp") != 0) fd = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    return fd;
}

BriefRun child_run_briefly(const char* command, char* const* env, const uint8_t* input, size_t size, int wait_ms) {
    BriefRun run{};
    run.state = BriefRun::State::not_started;
    int in[2];
    int report[2];
    if (pipe2(in, O_CLOEXEC | O_NONBLOCK) != 0) {
        run.error = errno;
        return run;
    }
    // The input is in the pipe before the command starts: nothing of ours can meet a
    // closed pipe, whenever the command ends.
    if (size > 0) {
        ssize_t ignored = write(in[1], input, size);
        (void)ignored;
    }
    close(in[1]);
    fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) & ~O_NONBLOCK);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int err = child_error_file();
    if (null < 0 || err < 0 || pipe2(report, O_CLOEXEC) != 0) {
        run.error = errno;
        close(in[0]);
        if (null >= 0) close(null);
        if (err >= 0) close(err);
        return run;
    }
    pid_t middle = fork();
    if (middle == 0) {
        // The go-between: starts the command, watches it for the wait, reports and
        // ends, leaving a command still running to the system.
        close(report[0]);
        BriefRun seen{};
        pid_t pid = child_start(command, env, in[0], null, err);
        if (pid < 0) {
            seen.state = BriefRun::State::not_started;
            seen.error = -pid;
        } else {
            seen.state = BriefRun::State::running;
            const long until = now_ms() + wait_ms;
            for (;;) {
                int status;
                if (child_reap(pid, false, &status)) {
                    seen.state = BriefRun::State::ended;
                    seen.status = status;
                    break;
                }
                if (now_ms() >= until) break;
                sleep_ms(kPollMs / 2);
            }
        }
        ssize_t ignored = write(report[1], &seen, sizeof seen);
        (void)ignored;
        _exit(0);
    }
    const int fork_error = errno;
    close(in[0]);
    close(null);
    close(report[1]);
    if (middle < 0) {
        run.error = fork_error;
    } else {
        BriefRun seen{};
        ssize_t got;
        do {
            got = read(report[0], &seen, sizeof seen);
        } while (got < 0 && errno == EINTR);
        int status;
        child_reap(middle, true, &status);
        if (got == static_cast<ssize_t>(sizeof seen)) {
            run = seen;
        } else {
            run.state = BriefRun::State::running;  // the go-between died: not ours to know
        }
        if (run.state == BriefRun::State::ended) child_last_error_line(err, run.last_error_line, sizeof run.last_error_line);
    }
    close(report[0]);
    close(err);
    return run;
}
