// The serial ports COM1 to COM4 as the modem dialer uses them: COMn is the device or
// file named by TELVARA_COMn (default /dev/ttyS0 ... /dev/ttyS3). Initialising opens
// the port without making it the controlling terminal and without waiting for
// carrier, and sets 2400 baud, 8 data bits, no parity, 1 stop bit, raw, no flow
// control. A regular file, or a path that does not exist yet (created 0600), is
// opened for appending and receives the bytes unchanged. No status is read back: a
// missing or failing port takes the bytes silently. A port number outside 1 to 4
// addresses nothing.
#pragma once

#include <cstdint>

constexpr int kSerialPorts = 4;

// True for the port numbers 1 to 4 that name a port at all.
bool serial_port_exists(int port);
// The host path behind COMn (TELVARA_COMn or its default); nullptr outside 1 to 4.
const char* serial_port_path(int port);
// Opens COMn (unless it is open) and sets 2400 8N1 raw. Returns true when the port
// is open afterwards; the dialer does not look at it.
bool serial_init(int port);
// Writes one byte to COMn; a port not initialised yet is opened as it is, with
// whatever settings it has. Never waits for long: a port that cannot take the byte
// within a moment loses it.
void serial_send(int port, uint8_t byte);
// Closes COMn if it is open.
void serial_close(int port);
