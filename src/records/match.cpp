// The matcher behind search mode and the list command: a text anywhere in a field,
// letters in any case, with the four telephone numbers searched in turn.
#include "records/match.h"

#include <cstddef>
#include <cstring>

int16_t g_found_list[kMaxRecords];
int16_t g_found_count = 0;

namespace {

constexpr int kPhoneNumberOffset = static_cast<int>(offsetof(AddressRecord, phone[0].number));
constexpr int kPhoneEntrySize = static_cast<int>(sizeof(PhoneEntry));
constexpr int kTextMax = 40;  // the widest field searched

// The text at every start position of the field; past the field's end lie blanks.
bool field_contains(const char* field, int width, const char* text, int length) {
    char buffer[2 * kTextMax];
    std::memset(buffer, ' ', sizeof buffer);
    std::memcpy(buffer, field, width);
    for (int p = 0; p < width; ++p) {
        int i = 0;
        while (i < length && fold_lower(text[i]) == fold_lower(buffer[p + i])) ++i;
        if (i == length) return true;
    }
    return false;
}

bool in_found_list(int n) {
    for (int i = 0; i < g_found_count; ++i)
        if (g_found_list[i] == n) return true;
    return false;
}

}  // namespace

int search_records(int offset, int width, const char* text, int length) {
    g_found_count = 0;
    if (width < 1 || width > kTextMax || offset < 0 || offset + width > kRecordSize) return 0;
    if (length > width) length = width;
    // Phone compares the number of each of the four entries in turn, one pass each,
    // so that matches in phone 1 come first.
    const int passes = offset == kPhoneNumberOffset ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int field_offset = offset + pass * kPhoneEntrySize;
        for (int k = 1; k <= g_record_count; ++k) {
            const char* record = reinterpret_cast<const char*>(record_at(k));
            if (!field_contains(record + field_offset, width, text, length)) continue;
            if (pass > 0 && in_found_list(k)) continue;
            g_found_list[g_found_count++] = static_cast<int16_t>(k);
        }
    }
    return g_found_count;
}

int find_tagged() {
    std::memcpy(g_found_list, g_tag_list, sizeof(int16_t) * g_tag_count);
    g_found_count = g_tag_count;
    return g_found_count;
}
