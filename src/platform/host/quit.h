// Ending the program on a quit signal (SIGHUP, SIGTERM, SIGINT, SIGQUIT) without
// losing the work in memory: the handler only notes the signal, and the program ends
// at its next key wait, where the quit hook keeps what is unsaved, the terminal is
// restored and the exit status is 128 + signal. A save under way reads no keys, so it
// always finishes first.
#pragma once

#include <cstddef>

// Runs once when the program ends on a quit signal; may leave one line (without a
// newline) in line for standard error, to be printed after the terminal is restored.
using QuitHook = void (*)(int signal, char* line, size_t size);
void platform_set_quit_hook(QuitHook hook);

// From a signal handler (async-signal-safe): remembers the first quit signal.
void platform_note_quit(int signal);
// The quit signal noted and not yet acted on, or 0.
int platform_pending_quit();
// Ends the program now when a quit signal is pending; returns otherwise.
void platform_check_quit();
// For a program without the terminal (a shell command that writes a data file): from
// here on the quit signals are noted as the full-screen program notes them, so that
// the work under way (a save) is never cut short; platform_check_quit, called when it
// is done, then ends the program with 128 + signal (after the hook's line).
void platform_defer_quit_signals();
