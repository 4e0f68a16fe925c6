// Card printing: the card's pieces go out through print_line, the fixed text of each
// piece at the start of the card's own line buffer and the field placed behind it.
#include "print/card_print.h"

#include <cstdio>
#include <cstring>

#include "platform/host/host.h"
#include "print/print_line.h"
#include "records/store.h"
#include "screen/screen.h"

namespace {

constexpr int kCardWidth = 71;
constexpr int kFileNameMax = 64;

// Each piece is built over the one before, so it has to go through print_line before the next is
// started.
uint8_t g_line[kPrintLineSize];

// The label text, then the field of width bytes behind it.
int labelled(const char* label, const char* field, int width, bool end_of_line) {
    return print_text_and_field(g_line, label, field, width, end_of_line);
}

// n blanks and the closing frame character, ending the line.
int closing(int blanks) {
    std::memset(g_line, ' ', static_cast<size_t>(blanks));
    // The frame character follows the blanks, so a call fills blanks + 1 columns: closing(10)
    // takes 11.
    g_line[blanks] = kFrameVertical;
    return print_line(g_line, g_line, blanks + 1, 0, 0, true);
}

int rule(uint8_t left, uint8_t right) {
    g_line[0] = left;
    std::memset(g_line + 1, kFrameHorizontal, kCardWidth - 2);
    g_line[kCardWidth - 1] = right;
    return print_line(g_line, g_line, kCardWidth, 0, 0, true);
}

// "1(416)555-1234(O)" in its five pieces, label first.
int phone(const char* label, const PhoneEntry& entry) {
    // The label brings the opening "1(" with it. What follows it always takes 15 columns: 3 + 1 +
    // 3 + 1 + 4 + 1 + 1 + 1.
    if (labelled(label, entry.area, 3, false)) return 1;
    if (labelled(")", entry.exchange, 3, false)) return 1;
    if (labelled("-", entry.number, 4, false)) return 1;
    if (labelled("(", &entry.kind, 1, false)) return 1;
    return labelled(")", nullptr, 0, false);
}

int heading(const char* file_name, bool new_page, int set) {
    // Any set other than displayed or tagged counts the whole store.
    int count = set == kSetDisplayed ? 1 : set == kSetTagged ? g_tag_count : g_record_count;
    char name[kFileNameMax + 1];
    // The name is cut to kFileNameMax characters first, because snprintf returns the length it
    // wanted, not the length it stored, and that result is passed on as the piece's length.
    std::snprintf(name, sizeof name, "%s", file_name);
    int n = std::snprintf(reinterpret_cast<char*>(g_line), kPrintLineSize, "%s  %s        %4d Records",
                          new_page ? "\x0C\n" : "\n", name, count);
    if (print_line(g_line, g_line, n, 0, 0, false)) return 1;
    DosDate date;
    platform_get_date(&date);
    // The empty string padded to 15 puts that many blanks before the date, on the same line as the
    // file name; only the "Notes:" piece ends the line.
    n = std::snprintf(reinterpret_cast<char*>(g_line), kPrintLineSize, "%15s%2d/%2d/%d", "", date.month, date.day,
                      date.year);
    if (print_line(g_line, g_line, n, 0, 0, false)) return 1;
    n = std::snprintf(reinterpret_cast<char*>(g_line), kPrintLineSize, "%25sNotes:", "");
    return print_line(g_line, g_line, n, 0, 0, true);
}

}  // namespace

int print_card(const char* file_name, int n, bool new_page, bool first_card, int set) {
    if (g_record_count <= 0 || n < 1 || n > g_record_count) return 1;
    // A copy, so every row of the card comes from the same state of the record.
    const AddressRecord r = *record_at(n);
    if (first_card) {
        static const uint8_t kInit[] = {0x1B, 'M', 0x1B, 'C', 66};
        std::memcpy(g_line, kInit, sizeof kInit);
        if (print_line(g_line, g_line, sizeof kInit, 0, 0, true)) return 1;
    }
    // The first card gets a heading even without new_page; it then starts with a plain newline
    // instead of a form feed.
    if ((new_page || first_card) && heading(file_name, new_page, set)) return 1;

    if (rule(kFrameTopLeft, kFrameTopRight)) return 1;
    // Pieces go out left to right, and the first nonzero result skips the rest of the card.
    // Labels, fields and closing must add up to kCardWidth, here 9 + 30 + 12 + 9 + 11 = 71, so a
    // changed label or width needs a changed closing.
    if (labelled("\xBA  Name: ", r.name, 30, false) || labelled("     Group: ", r.group, 9, false) || closing(10)) return 1;
    if (labelled("\xBA  Title: ", r.title, 39, false) || closing(21)) return 1;
    if (labelled("\xBA  Company: ", r.company, 40, false) || closing(18)) return 1;
    if (labelled("\xBA  Address: ", r.address, 27, false) || labelled("     Suite: ", r.suite, 5, false) || closing(14)) return 1;
    if (labelled("\xBA  City: ", r.city, 17, false) || labelled("    Prov/St: ", r.prov_st, 3, false) ||
        labelled("     Pcode: ", r.pcode, 7, false) || closing(9))
        return 1;
    // Two labels of 15 and 17 columns, 15 more for each number and 9 for the closing make 71.
    if (phone("\xBA  Phone #1: 1(", r.phone[0]) || phone("     Phone #2: 1(", r.phone[1]) || closing(8)) return 1;
    if (phone("\xBA  Phone #3: 1(", r.phone[2]) || phone("     Phone #4: 1(", r.phone[3]) || closing(8)) return 1;
    if (labelled("\xBA  Note: ", r.note, 40, false) || closing(21)) return 1;
    return rule(kFrameBottomLeft, kFrameBottomRight);
}
