// The address record: blanking, the named/unnamed rule, the sort key comparison and
// the lengths of blank-padded fields.
#include "records/record.h"

#include <cstring>

// Blanks records, picks the bytes a record sorts by and compares them. sort_key relies on
// is_named_for_sort, so an unnamed record takes its place among the names by its company.
void blank_record(AddressRecord* record) { std::memset(record, ' ', sizeof(AddressRecord)); }

bool is_named_for_sort(const AddressRecord& record) {
    return !(record.name[0] == ' ' && record.name[1] == ' ');
}

const char* sort_key(const AddressRecord& record) {
    return is_named_for_sort(record) ? record.name : record.company;
}

namespace {
constexpr int kSortKeyBytes = 30;
}  // namespace

int compare_sort_keys(const char* a, const char* b) {
    for (int i = 0; i < kSortKeyBytes; ++i) {
        const int d = fold_lower(a[i]) - fold_lower(b[i]);
        if (d != 0) return d;
    }
    return 0;
}

int length_before_blanks(const char* field, int width, int run) {
    // With width 30 and run 2 the last start tried is 28, so a single blank in the final byte
    // still counts as text.
    for (int i = 0; i + run <= width; ++i) {
        int k = 0;
        while (k < run && field[i + k] == ' ') ++k;
        if (k == run) return i;
    }
    return width;
}
