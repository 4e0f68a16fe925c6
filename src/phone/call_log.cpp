// PHONE.LOG in the working directory: opened for appending when a logged call starts,
// its entry written whole and the file closed when the call ends. It is opened for
// reading and appending and never created anew, so what it holds is never cut.
#include "phone/phone.h"

#include "platform/host/host.h"

CallLog g_call_log = {false, -1, nullptr, {}, {}};

namespace {

constexpr const char* kLogName = "PHONE.LOG";
constexpr int kLineLengths[4] = {kCallLogLine1, kCallLogLine2, kCallLogLine3, kCallLogLine4};

}  // namespace

void call_log_start() {
    call_log_abandon();
    platform_get_time(&g_call_log.start_time);
    platform_get_date(&g_call_log.start_date);
    g_call_log.started = true;
    g_call_log.handle = dos_open_append(kLogName);
    g_call_log.why = g_call_log.handle < 0 ? dos_last_error_text() : nullptr;
}

const char* call_log_finish(const PhoneEntry& entry, const char name[30], const char company[40]) {
    if (!g_call_log.started) return nullptr;
    DosTime finish;
    platform_get_time(&finish);
    g_call_log.started = false;
    if (g_call_log.handle < 0) return g_call_log.why;
    char text[kCallLogEntrySize];
    format_call_log_entry(g_call_log.start_date, g_call_log.start_time, finish, entry, name, company, text);
    const char* why = nullptr;
    const char* line = text;
    for (int length : kLineLengths) {
        if (why == nullptr && dos_write(g_call_log.handle, line, length) != length) why = dos_last_error_text();
        line += length;
    }
    if (!dos_close(g_call_log.handle) && why == nullptr) why = dos_last_error_text();
    g_call_log.handle = -1;
    return why;
}

void call_log_abandon() {
    if (g_call_log.handle >= 0) dos_close(g_call_log.handle);
    g_call_log.handle = -1;
    g_call_log.started = false;
}
