// The orders of a record's name, each rule once for the form, the printing and the
// exports.
#include "records/names.h"

#include <cstring>

#include "records/record.h"

void last_name_first(char name[kNameWidth]) {
    const int end = static_cast<int>(trimmed_length(name, kNameWidth));
    if (end == 0) return;  // a blank name: a company-only record
    if (std::memchr(name, ',', kNameWidth) != nullptr) return;
    int start = end - 1;
    while (start > 0 && name[start - 1] != ' ') --start;
    const int word_len = end - start;
    if (start == 0 && word_len == kNameWidth) return;  // no room for the comma

    char out[kNameWidth];
    std::memset(out, ' ', kNameWidth);
    std::memcpy(out, name + start, word_len);
    out[word_len] = ',';
    // The one blank just before the last word separated the words and is dropped.
    if (start > 1) std::memcpy(out + word_len + 1, name, start - 1);
    std::memcpy(name, out, kNameWidth);
}

int name_comma(const char name[kNameWidth]) {
    for (int i = 0; i < kNameWidth; ++i)
        if (name[i] == ',') return i;
    return 0;
}

void natural_name(const char name[kNameWidth], char out[kNameWidth]) {
    const int c = name_comma(name);
    if (c == 0) {
        std::memcpy(out, name, kNameWidth);
        return;
    }
    std::memset(out, ' ', kNameWidth);
    const int first = c + 1;
    const int given = length_before_blanks(name + first, kNameWidth - first, 2);
    std::memcpy(out, name + first, static_cast<size_t>(given));
    // given + 1 + c never passes the field: given <= 29 - c.
    std::memcpy(out + given + 1, name, static_cast<size_t>(c));
}

std::string natural_name(const char name[kNameWidth]) {
    char natural[kNameWidth];
    natural_name(name, natural);
    size_t first = 0;
    while (first < kNameWidth && natural[first] == ' ') ++first;
    return std::string(natural + first, trimmed_length(natural + first, kNameWidth - first));
}

void folder_name(const char name[kNameWidth], char out[kNameWidth]) {
    std::memset(out, ' ', kNameWidth);
    const int end = static_cast<int>(trimmed_length(name, kNameWidth));
    // A blank name has an empty last word: the result is ", " and blanks.
    int start = end;
    while (start > 0 && name[start - 1] != ' ') --start;
    char turned[2 * kNameWidth + 2];
    int n = end - start;
    std::memcpy(turned, name + start, static_cast<size_t>(n));
    turned[n++] = ',';
    turned[n++] = ' ';
    std::memcpy(turned + n, name, static_cast<size_t>(start));
    n += start;
    std::memcpy(out, turned, static_cast<size_t>(n < kNameWidth ? n : kNameWidth));
}
