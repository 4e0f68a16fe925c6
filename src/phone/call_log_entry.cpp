// The text of one PHONE.LOG entry and the length of the call it records.
#include <cstring>

#include "phone/phone.h"

namespace {

constexpr int kDaySeconds = 86400;

// Writes value with at least two digits (leading zeros), as "%.2d" does, at out.
// Returns the position after it.
char* put_number(char* out, int value, int digits = 2) {
    char text[12];
    int n = 0;
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        text[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n < digits) text[n++] = '0';
    while (n > 0) *out++ = text[--n];
    return out;
}

char* put_text(char* out, const char* text) {
    size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

char* put_field(char* out, const char* field, int width) {
    std::memcpy(out, field, static_cast<size_t>(width));
    return out + width;
}

char* put_blanks(char* out, int count) {
    std::memset(out, ' ', static_cast<size_t>(count));
    return out + count;
}

char* put_time(char* out, const DosTime& t) {
    out = put_number(out, t.hour);
    *out++ = ':';
    out = put_number(out, t.minute);
    *out++ = ':';
    return put_number(out, t.second);
}

char* put_crlf(char* out) {
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

}  // namespace

int call_duration_seconds(const DosTime& start, const DosTime& finish) {
    long finish_s = (finish.hour * 60L + finish.minute) * 60L + finish.second;
    long to_midnight = ((24L - start.hour) * 60L - start.minute) * 60L - start.second;
    long total = finish_s + to_midnight;
    if (total >= kDaySeconds) total -= kDaySeconds;
    return static_cast<int>(total);
}

void format_call_log_entry(const DosDate& start_date, const DosTime& start, const DosTime& finish,
                           const PhoneEntry& entry, const char name[30], const char company[40],
                           char out[kCallLogEntrySize]) {
    char* p = out;
    // Line 1: the date always takes ten columns, so that the times of lines 1 and 2
    // line up in columns 21-28 and the company stands under the number.
    p = put_number(p, start_date.year % 10000, 4);
    *p++ = '-';
    p = put_number(p, start_date.month);
    *p++ = '-';
    p = put_number(p, start_date.day);
    p = put_text(p, "    START  ");
    p = put_time(p, start);
    p = put_blanks(p, 4);
    *p++ = '(';
    p = put_field(p, entry.area, 3);
    *p++ = ')';
    p = put_field(p, entry.exchange, 3);
    *p++ = '-';
    p = put_field(p, entry.number, 4);
    *p++ = ' ';
    p = put_field(p, name, 30);
    p = put_crlf(p);

    p = put_blanks(p, 13);
    p = put_text(p, "FINISH  ");
    p = put_time(p, finish);
    p = put_blanks(p, 4);
    p = put_field(p, company, 40);
    p = put_crlf(p);

    const int total = call_duration_seconds(start, finish);
    const int hours = total / 3600;
    const int minutes = (total - hours * 3600) / 60;
    const int seconds = total - hours * 3600 - minutes * 60;
    p = put_blanks(p, 9);
    p = put_text(p, "TOTAL TIME  ");
    p = put_number(p, hours);
    p = put_text(p, " Hours ");
    p = put_number(p, minutes);
    p = put_text(p, " Minutes ");
    p = put_number(p, seconds);
    p = put_text(p, " Seconds");
    *p++ = ' ';
    p = put_crlf(p);

    put_crlf(p);
}
