// The address record: blanking, the named/unnamed rule and the sort key comparison.
#include "records/record.h"

#include <cstring>

void blank_record(AddressRecord* record) { std::memset(record, ' ', sizeof(AddressRecord)); }

bool is_named_for_sort(const AddressRecord& record) {
    return !(record.name[0] == ' ' && record.name[1] == ' ');
}

const char* sort_key(const AddressRecord& record) {
    return is_named_for_sort(record) ? record.name : record.company;
}

namespace {
constexpr int kSortKeyBytes = 30;

int fold(const char c) {
    const int b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') ? b - 'A' + 'a' : b;
}
}  // namespace

int compare_sort_keys(const char* a, const char* b) {
    for (int i = 0; i < kSortKeyBytes; ++i) {
        const int d = fold(a[i]) - fold(b[i]);
        if (d != 0) return d;
    }
    return 0;
}
