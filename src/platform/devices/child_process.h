// Commands of the host that the ports run: a print job's spooler on LPT1 and the dial
// command of a serial port given as "|COMMAND". Each runs as /bin/sh -c COMMAND in a
// session, and so a process group, of its own, so that the terminal's signals do not
// reach it, it cannot write to the terminal, and the whole of it (the shell and
// whatever it started) can be ended at once. Its standard
// input, output and error are the descriptors given; every other descriptor of the
// program is closed for it, and its signals are those a shell expects.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

// Starts the command. env is its environment (nullptr: the program's own). Returns
// the pid (also the id of its process group), or -errno when it could not be started
// (fork failed, or /bin/sh could not be run).
pid_t child_start(const char* command, char* const* env, int in, int out, int err);
// Reaps the command once it has ended; with wait set, waits for that. True when it
// has ended (or is no child of ours any more); *status is waitpid's status then, or
// -1 for a child that was not there to reap.
bool child_reap(pid_t pid, bool wait, int* status);
// Ends the command's process group: SIGTERM (and SIGCONT, for a stopped member) to
// all of it, and SIGKILL to what is left after grace_ms. The command is reaped.
// Returns its waitpid status.
int child_end_group(pid_t pid, int grace_ms);

// Where a command's standard error goes: a file of its own that nobody else can see
// (unnamed, in TMPDIR or /tmp), so that a command that writes a lot can neither
// block on a full pipe nor die of a closed one; /dev/null when no such file can be
// made. -1 when not even that opens.
int child_error_file();
// The last line with text of such a file (its last 2 KB), without its line end, in
// out (size bytes with the NUL); "" when there is none.
void child_last_error_line(int fd, char* out, size_t size);

// A command that is given a short time and then left to run: the dial and hang-up
// commands of a serial port. It gets input on its standard input, its output goes
// nowhere, and the last line of its standard error is kept. It runs as a grandchild
// of ours whose parent ends at once, so that a command still running after the wait
// is no child of the program: it never becomes a zombie of ours and nothing has to
// wait for it, neither the screen nor the end of the program.
struct BriefRun {
    enum class State { ended, running, not_started };
    State state;
    int status;                // waitpid's status when ended
    int error;                 // errno when not started
    char last_error_line[160]; // the last line with text of its standard error, when ended
};
// Runs the command, waiting at most wait_ms (real time) for it to end.
BriefRun child_run_briefly(const char* command, char* const* env, const uint8_t* input, size_t size, int wait_ms);
