// The commands of telvara for the shell: list, query, phone, export, import, sync
// and completion work on a data file without the screen, print to standard output (the
// messages to standard error) and end with 0 (found), 1 (nothing found) or 2 (a usage
// or file error).
#pragma once

#include <cstdio>

constexpr int kExitFound = 0;
constexpr int kExitNothing = 1;
constexpr int kExitError = 2;

// True when the word names one of the commands.
bool shell_is_command(const char* word);
// Runs the command in argv[1] with its arguments; returns the exit status.
int shell_run(int argc, char** argv);
// The exit status once standard output is flushed: 2, with "WHO: standard output:
// write error", when what was printed could not be written (a full disk, a closed
// output); a status of 2 already stands and is not told twice.
int shell_output_status(const char* who, int status);
// The usage lines of all of them (for telvara --help).
void shell_print_usages(FILE* out);
