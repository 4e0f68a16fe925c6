// The address record: 261 bytes of blank-padded character fields, no terminators.
#pragma once

#include <cstddef>
#include <cstdint>

struct PhoneEntry {
    char area[3];
    char exchange[3];
    char number[4];
    char kind;  // 'O', 'H', 'P', 'C', 'F' or a blank
};

struct AddressRecord {
    char name[30];
    char group[9];
    char title[39];
    char company[40];
    char address[27];
    char suite[5];
    char city[17];
    char prov_st[3];
    char pcode[7];
    PhoneEntry phone[4];
    char note[40];
};
static_assert(sizeof(AddressRecord) == 261, "an address record is 261 bytes on disk");

constexpr int kRecordSize = 261;

// Fills the record with blanks: a new, empty record.
void blank_record(AddressRecord* record);
// A record whose name begins with two blanks has no name: it sorts by company.
bool is_named_for_sort(const AddressRecord& record);
// The 30 bytes the record sorts by: the name, or the company for an unnamed record.
const char* sort_key(const AddressRecord& record);
// Compares two sort keys over 30 bytes, A-Z folded to a-z, bytes unsigned: <0, 0, >0.
int compare_sort_keys(const char* a, const char* b);

// A-Z as a-z, every other byte as it is (unsigned): how names and texts compare.
constexpr int fold_lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
// a-z as A-Z, every other byte as it is: the fields a record keeps in upper case.
constexpr char fold_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The length of a blank-padded field without its trailing blanks.
inline size_t trimmed_length(const char* field, size_t width) {
    while (width > 0 && field[width - 1] == ' ') --width;
    return width;
}
// The length of a field up to the first place where run blanks follow one another
// (width when there is none).
int length_before_blanks(const char* field, int width, int run);

// A field as the screen shows it, into out (width + 1 bytes): its bytes up to a zero
// byte (a damaged file), blanks from there to its width, then a terminating zero.
inline void shown_field(const char* field, size_t width, char* out) {
    size_t n = 0;
    for (; n < width && field[n] != '\0'; ++n) out[n] = field[n];
    for (; n < width; ++n) out[n] = ' ';
    out[width] = '\0';
}
