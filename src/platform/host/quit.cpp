// The quit signal noted by a handler, acted on at the next wait for a key.
#include "platform/host/quit.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/host/terminal.h"

namespace {

volatile sig_atomic_t g_pending = 0;
bool g_quitting = false;
QuitHook g_hook = nullptr;

}  // namespace

void platform_set_quit_hook(QuitHook hook) { g_hook = hook; }

void platform_note_quit(int signal) {
    // The first signal decides; a second one (a terminal closing sends SIGHUP after
    // SIGTERM) must not cut the work of the first short.
    if (g_pending == 0) g_pending = signal;
}

int platform_pending_quit() { return g_quitting ? 0 : static_cast<int>(g_pending); }

namespace {

void note_quit_signal(int signal) {
    const int saved_errno = errno;
    platform_note_quit(signal);
    errno = saved_errno;
}

}  // namespace

void platform_defer_quit_signals() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&sa.sa_mask, signal);
    sa.sa_handler = note_quit_signal;
    // Restarted: the save's reads, writes and flushes go on as if nothing came.
    sa.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &sa, nullptr);
}

void platform_check_quit() {
    const int signal = platform_pending_quit();
    if (signal == 0) return;
    g_quitting = true;
    char line[512];
    line[0] = '\0';
    if (g_hook != nullptr) g_hook(signal, line, sizeof line);
    platform_close();
    if (line[0] != '\0') std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
    std::exit(128 + signal);
}
