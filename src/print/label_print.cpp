// Label and envelope printing through print_line, with the label's own line buffer.
#include "print/label_print.h"

#include <cstring>

#include "print/print_line.h"
#include "records/store.h"

namespace {

constexpr int kLabelIndent = 2;
constexpr int kEnvelopeIndent = 46;
constexpr int kSecondFolderLineIndent = 5;  // more than the first

uint8_t g_line[kPrintLineSize];

bool all_blank(const char* field, int width) {
    for (int i = 0; i < width; ++i)
        if (field[i] != ' ') return false;
    return true;
}

// indent blanks, then the field, sent as one piece.
int indented(int indent, const char* field, int width, bool end_of_line) {
    std::memset(g_line, ' ', static_cast<size_t>(indent));
    return print_line(g_line, field, indent, 0, width, end_of_line);
}

// The text, then the field of width bytes behind it.
int text_and_field(const char* text, const char* field, int width, bool end_of_line) {
    return print_text_and_field(g_line, text, field, width, end_of_line);
}

int folder_label(const AddressRecord& r, int content, int order) {
    // The name of the folder: a name without a comma is turned round for it.
    char name[kNameWidth];
    if (name_comma(r.name) != 0) std::memcpy(name, r.name, kNameWidth);
    else folder_name(r.name, name);
    const int i = kLabelIndent;
    const int i2 = kLabelIndent + kSecondFolderLineIndent;
    switch (content) {
    case kFolderCompany:
        return indented(i, r.company, 40, true) || text_and_field("\n", nullptr, 0, true);
    case kFolderName:
        return indented(i, name, kNameWidth, true) || text_and_field("\n", nullptr, 0, true);
    default:
        if (order == kFolderCompanyFirst) return indented(i, r.company, 40, true) || indented(i2, r.name, kNameWidth, true);
        return indented(i, name, kNameWidth, true) || indented(i2, r.company, 40, true);
    }
}

int address_block(const AddressRecord& r, int kind) {
    const int i = kind == kKindEnvelope ? kEnvelopeIndent : kLabelIndent;
    char natural[kNameWidth];
    natural_name(r.name, natural);
    const bool has_company = !all_blank(r.company, 40);
    if (has_company) {
        if (indented(i, r.company, 40, true)) return 1;
    } else {
        // A turned-round name starts one column to the left of the other lines.
        if (indented(name_comma(r.name) != 0 ? i - 1 : i, natural, kNameWidth, true)) return 1;
    }
    const bool has_suite = !all_blank(r.suite, 5);
    if (indented(i, r.address, trimmed_address_length(r.address), has_suite ? 0 : 1)) return 1;
    if (has_suite && text_and_field("   Ste: ", r.suite, 5, true)) return 1;
    if (indented(i, r.city, trimmed_city_length(r.city), false) || text_and_field(", ", r.prov_st, 3, true)) return 1;
    if (indented(i, r.pcode, 7, true)) return 1;
    if (has_company && !all_blank(r.name, kNameWidth)) {
        const char* attention = kind == kKindEnvelope ? "\n\n\n\n  ATTENTION: " : "\n  ATTENTION: ";
        if (text_and_field(attention, natural, kNameWidth, true)) return 1;
    }
    return 0;
}

}  // namespace

int trimmed_address_length(const char* address) { return length_before_blanks(address, 27, 3); }
int trimmed_city_length(const char* city) { return length_before_blanks(city, 17, 2); }

int print_label(int n, int kind, int size, int content, int order) {
    if (g_record_count <= 0 || n < 1 || n > g_record_count) return 1;
    const AddressRecord r = *record_at(n);
    int stopped = size == kLabelFolder ? folder_label(r, content, order) : address_block(r, kind);
    if (stopped) return 1;
    return text_and_field("\x0C", nullptr, 0, false);
}
