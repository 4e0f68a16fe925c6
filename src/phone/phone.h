// Phone mode: one of the four numbers of the record on display dialed through a
// Hayes modem on COMn, which serves only as a dialer (it hangs up ten seconds after
// dialing, when the user has picked up the handset), and the call log PHONE.LOG.
#pragma once

#include <cstdint>

#include "platform/time_of_day.h"
#include "records/record.h"

// ---- Dial command ------------------------------------------------------------------

// "ATD", the method, two dial-out digits, ",", "1", three area characters, seven
// digits and CR.
constexpr int kDialCommandMax = 19;

// The dial command for one telephone entry: "ATDT" (dial_method 1) or "ATDP"; unless
// the area code starts with "*", the dial-out digits (other characters skipped) and
// "," after them, then "1" and the area code as stored when its second character is
// not a blank, or "1" alone for an area code "1  "; then the digits of exchange and
// number without blanks; then CR. Returns the number of bytes in out.
int build_dial_command(const PhoneEntry& entry, int dial_method, const char dialout[2],
                       uint8_t out[kDialCommandMax]);

// ---- Call log ----------------------------------------------------------------------

// One entry of PHONE.LOG: four CR LF lines of 79, 75, 54 and 2 bytes.
constexpr int kCallLogLine1 = 79;
constexpr int kCallLogLine2 = 75;
constexpr int kCallLogLine3 = 54;
constexpr int kCallLogLine4 = 2;
constexpr int kCallLogEntrySize = kCallLogLine1 + kCallLogLine2 + kCallLogLine3 + kCallLogLine4;

// Length of a call in whole seconds, 0 to 86399: a call that runs over midnight once
// is measured from the start to the finish time of the next day.
int call_duration_seconds(const DosTime& start, const DosTime& finish);

// The four lines of one entry: start date and time with the dialed entry and the
// name, the finish time with the company, the total time, and an empty line.
void format_call_log_entry(const DosDate& start_date, const DosTime& start, const DosTime& finish,
                           const PhoneEntry& entry, const char name[30], const char company[40],
                           char out[kCallLogEntrySize]);
