// Dialing with a phone of today: a serial port set as "|COMMAND" runs that command
// for each dial and hang-up of phone mode instead of talking to a modem. The command
// gets the number as a tel: URI, the name of the record, and the modem's bytes on its
// standard input, so that it can ring a mobile phone, a softphone or the desktop's
// tel: handler, or pass the Hayes bytes on to a modem elsewhere.
#pragma once

#include <cstdint>
#include <string>

#include "platform/devices/devices.h"
#include "records/record.h"

// How long a dial waits for its command to end, to tell a command that failed.
constexpr int kDialCommandWait_ms = 2000;

// The number of an entry as a tel: URI (RFC 3966), as a phone dials it. With an area
// code (the modem's rule: the second character of `area` is not blank, and the first
// is no "*") the global form of a North American number, "tel:+1-416-555-1212";
// without one the local form, "tel:555-1212". Only digits count; the dial-out digits
// are never in it. Empty for an entry without a digit.
std::string tel_uri(const PhoneEntry& entry);
// The record's name, first name first ("Smith,John" is "John Smith"), or its company
// for a record without a name; in UTF-8.
std::string dial_name(const AddressRecord& record);

// Runs the command of COMn for a dial: TELVARA_ACTION=dial, TELVARA_TEL and
// TELVARA_NAME of the entry, and the modem's dial command on its standard input;
// waits for it at most kDialCommandWait_ms.
SerialCommandRun run_dial_command(int port, const AddressRecord& record, const PhoneEntry& entry,
                                  const uint8_t* bytes, int count);
// Runs the command of COMn for a hang-up: TELVARA_ACTION=hangup (TELVARA_TEL and
// TELVARA_NAME unset) and the hang-up command on its standard input. Nothing waits
// for it.
void run_hang_up_command(int port, const uint8_t* bytes, int count);
