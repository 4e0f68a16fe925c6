// The serial ports COM1 to COM4 of the dialer: the device, file or "|COMMAND" named
// by TELVARA_COMn. A device is set to 2400 baud 8N1, raw, without flow control and
// never becomes the controlling terminal; a file is appended to. A port that cannot be
// opened or takes no byte says why (serial_fault). Numbers outside 1 to 4 address nothing.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kSerialPorts = 4;

// True for the port numbers 1 to 4 that name a port at all.
bool serial_port_exists(int port);
// The host path behind COMn (TELVARA_COMn or its default, "|COMMAND" for a command);
// nullptr outside 1 to 4.
const char* serial_port_path(int port);
// True when TELVARA_COMn is "|COMMAND".
bool serial_port_is_command(int port);

// Opens COMn (unless it is open) and sets 2400 8N1 raw. False when it cannot be
// opened; serial_fault says why. A command port has nothing to open.
bool serial_init(int port);
// Writes the bytes to COMn, in order; a port not initialised yet is opened as it is,
// with whatever settings it has. Never waits for long: a port that takes no byte for
// a moment has failed. False when not every byte went out; serial_fault says why,
// and the port is closed, so that the next use opens it afresh.
bool serial_write(int port, const uint8_t* bytes, size_t count);
// Why the last serial_init or serial_write of COMn failed, as a sentence.
const char* serial_fault(int port);
// Closes COMn if it is open.
void serial_close(int port);

// ---- A command as the port ------------------------------------------------------------

// How the port's command went, within the short wait it is given.
struct SerialCommandRun {
    enum class State { ok, running, failed, not_started };
    State state;
    int exit_code;             // failed: its exit status, or 128 + the signal that ended it
    char why[160];             // failed: the last line of its standard error;
                               // not_started: the reason
};

// Runs the command of COMn: /bin/sh -c COMMAND with the settings ("NAME=value") put
// into its environment, in place of those names there (a setting "NAME" alone takes
// the name out), and the bytes on its standard input. Waits at most wait_ms for it
// to end; a command still running then is left to run, and nothing waits for it.
SerialCommandRun serial_run_command(int port, const char* const* settings, const uint8_t* bytes, size_t count,
                                    int wait_ms);
