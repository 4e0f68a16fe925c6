// One PHONE.LOG entry: every column of its four lines, and the length of the call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "phone/phone.h"

namespace {

// Turns one call's date, times and parties into the text of its log entry, which the tests then
// cut at fixed offsets and compare. The entry's parts go into blank-filled fields of fixed width
// without a terminator, as the formatter takes them. Nothing checks the lengths, so area, name and
// company must fit their fields, name in 30 characters and company in 40. The length of the call
// has a test of its own through call_duration_seconds, which takes the two clock times without a
// date.
std::string entry_text(const DosDate& date, const DosTime& start, const DosTime& finish, const char* area,
                       const char* name, const char* company) {
    PhoneEntry e;
    std::memset(&e, ' ', sizeof e);
    std::memcpy(e.area, area, std::strlen(area));
    std::memcpy(e.exchange, "555", 3);
    std::memcpy(e.number, "0123", 4);
    e.kind = 'H';
    char name_field[30], company_field[40];
    std::memset(name_field, ' ', sizeof name_field);
    std::memset(company_field, ' ', sizeof company_field);
    std::memcpy(name_field, name, std::strlen(name));
    std::memcpy(company_field, company, std::strlen(company));
    char out[kCallLogEntrySize + 1];
    // The byte just behind the entry is a sentinel: a terminating zero or one character too many
    // from the formatter would replace it.
    out[kCallLogEntrySize] = '\x7F';
    format_call_log_entry(date, start, finish, e, name_field, company_field, out);
    EXPECT_EQ(out[kCallLogEntrySize], '\x7F') << "written past the entry";
    return std::string(out, kCallLogEntrySize);
}

TEST(CallLogEntry, FourLinesWithEveryColumnInPlace) {
    // The date is given day first, so {5, 3, 2026, 4} must come out as 2026-03-05; single-digit
    // values show the zero padding.
    std::string text = entry_text({5, 3, 2026, 4}, {9, 7, 3}, {10, 8, 4}, "416", "Smith,John", "Acme Widgets Ltd.");
    // 210 is the sum of the four lines with their CR LF: 79 + 75 + 54 + 2, hence the offsets 79,
    // 154 and 208.
    ASSERT_EQ(text.size(), 210u);
    const std::string line1 = text.substr(0, 79), line2 = text.substr(79, 75), line3 = text.substr(154, 54),
                      line4 = text.substr(208, 2);
    EXPECT_EQ(line1, "2026-03-05    START  09:07:03    (416)555-0123 Smith,John                    \r\n");
    EXPECT_EQ(line2, "             FINISH  10:08:04    Acme Widgets Ltd.                       \r\n");
    EXPECT_EQ(line3, "         TOTAL TIME  01 Hours 01 Minutes 01 Seconds \r\n");
    EXPECT_EQ(line4, "\r\n");
    // The times line up, and the company stands under the number.
    EXPECT_EQ(line1.substr(21, 8), "09:07:03");
    EXPECT_EQ(line2.substr(21, 8), "10:08:04");
    EXPECT_EQ(line1.find('('), 33u);
    EXPECT_EQ(line2.find('A'), 33u);
}

TEST(CallLogEntry, BlankAreaFullFieldsAndTheFinishOnTheNextDay) {
    // The name takes all 30 characters, leaving no blank before the CR LF. The finish is 10
    // seconds to midnight plus 15 after it, 25 in all.
    std::string text = entry_text({31, 12, 2026, 4}, {23, 59, 50}, {0, 0, 15}, "   ",
                                  "Abcdefghijklmnopqrstuvwxyz0123", "Company name that fills all forty chars");
    EXPECT_EQ(text.substr(0, 79),
              "2026-12-31    START  23:59:50    (   )555-0123 Abcdefghijklmnopqrstuvwxyz0123\r\n");
    EXPECT_EQ(text.substr(79, 75), "             FINISH  00:00:15    Company name that fills all forty chars \r\n");
    EXPECT_EQ(text.substr(154, 54), "         TOTAL TIME  00 Hours 00 Minutes 25 Seconds \r\n");
}

TEST(CallLogEntry, DurationOverMidnightAndLongCalls) {
    struct Case {
        DosTime start, finish;
        int seconds;
    } cases[] = {
        {{23, 59, 50}, {0, 0, 15}, 25},
        {{12, 0, 0}, {12, 0, 0}, 0},
        {{0, 0, 0}, {23, 59, 59}, 86399},
        {{8, 15, 30}, {19, 16, 40}, 11 * 3600 + 70},
        {{22, 0, 0}, {9, 30, 5}, 11 * 3600 + 30 * 60 + 5},
        {{0, 0, 1}, {0, 0, 0}, 86399},  // a finish before the start counts as the next day
    };
    for (const Case& c : cases)
        EXPECT_EQ(call_duration_seconds(c.start, c.finish), c.seconds)
            << c.start.hour << ":" << c.start.minute << ":" << c.start.second;
    // Empty name and company leave their fields all blank. From 8:15:30 to 19:16:40 is 39670
    // seconds, split into 11 hours, 1 minute and 10 seconds.
    std::string text = entry_text({1, 1, 2027, 5}, {8, 15, 30}, {19, 16, 40}, "1  ", "", "");
    EXPECT_EQ(text.substr(154 + 9, 42), "TOTAL TIME  11 Hours 01 Minutes 10 Seconds");
}

}  // namespace
