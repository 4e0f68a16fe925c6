// Phone mode: one of the four numbers of the record on display dialed through a
// Hayes modem on COMn, which serves only as a dialer (it hangs up ten seconds after
// dialing, when the user has picked up the handset), and the call log PHONE.LOG.
#pragma once

#include <cstdint>

#include "platform/host/host.h"
#include "records/record.h"

// ---- Dial command ------------------------------------------------------------------

// "ATD", the method, two dial-out digits, ",", "1", three area characters, seven
// digits and CR.
constexpr int kDialCommandMax = 19;

// The dial command for one telephone entry, ending in CR: tone or pulse dialing; the
// dial-out digits and the long-distance 1 with the area code, unless the area code
// starts with "*" (a local number); exchange and number. Returns its length in out.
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

// The log of the call in progress: its start, taken at the space bar, and the open
// PHONE.LOG. The entry is written whole at the end of the call.
struct CallLog {
    bool started;
    int handle;        // -1 when PHONE.LOG could not be opened
    const char* why;   // the reason then, for the box at the end of the call
    DosDate start_date;
    DosTime start_time;
};
extern CallLog g_call_log;

// Start of a logged call: the time, then the date, and PHONE.LOG in the working
// directory opened for appending (created when it is missing).
void call_log_start();
// End of a logged call: the finish time, and the entry written and the file closed.
// Returns nullptr when the entry is in the file, otherwise why it is not.
const char* call_log_finish(const PhoneEntry& entry, const char name[30], const char company[40]);
// A call whose entry will not be written: the file is closed untouched.
void call_log_abandon();

// ---- What phone mode draws ---------------------------------------------------------

// Telephone entry index (0-3) of the front card in its one-row window: highlighted
// (blinking bright white on black) or plain (as the card shows it, the punctuation
// in yellow on blue).
void draw_phone_entry(int index, const PhoneEntry& entry, bool highlighted);
// The red boxes over the card (rows 13-18 or 13-15 from column 25).
void show_log_prompt();
void show_connect_prompt();
void show_end_prompt();
// Three lines of what went wrong and "Press any key".
void show_phone_notice(const char* line1, const char* line2, const char* line3);
// The wider box of a port that failed, in place of "Pickup Phone": rows 13-18,
// columns 15-65 over the card, red with a black frame, three lines of at most
// kPortNoticeText characters and "Press any key".
constexpr int kPortNoticeTop = 13;
constexpr int kPortNoticeLeft = 15;
constexpr int kPortNoticeText = 47;
void show_port_notice(const char* line1, const char* line2, const char* line3);
// "Pickup Phone" at the top right, and its place cleared in light grey.
void show_pickup_box();
void clear_pickup_box();

// ---- Phone mode ----------------------------------------------------------------------

// Phone mode for record number n (1-based) of the store, until Esc. The caller shows
// the mode label before and restores its own labels afterwards.
void phone_mode(int n);
