// The quit signal noted by a handler, acted on at the next wait for a key.
#include "platform/host/quit.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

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
