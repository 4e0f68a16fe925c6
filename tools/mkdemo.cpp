// telvara_mkdemo: writes a data file from a readable list of records (see
// demo-records.txt for the format). The records go through the store's own
// store_add, so the file is in sort-key order exactly as the program keeps it, and
// the tags marked in the list are stored with it.
//
//   telvara_mkdemo LIST OUTPUT.FIL [COUNT]
//
// With COUNT the list is repeated (with numbered names) until COUNT records are
// written, for trying large files; COUNT is at most 1000.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/cp437.h"
#include "platform/host/dosfile.h"
#include "records/datafile.h"
#include "records/record.h"
#include "records/store.h"

namespace {

// The tag mark travels beside the record because the store tags by place number, which is not
// known until all records are in.
struct ListEntry {
    AddressRecord record;
    bool tagged;
};

// UTF-8 text to code page 437 bytes; false when a character has no byte there.
bool to_cp437(const std::string& text, std::string* out) {
    // On failure out may hold the part converted so far, so callers must not use it.
    out->clear();
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t u;
        int length;
        if (c < 0x80) { u = c; length = 1; }
        else if ((c & 0xE0) == 0xC0) { u = c & 0x1F; length = 2; }
        else if ((c & 0xF0) == 0xE0) { u = c & 0x0F; length = 3; }
        else if ((c & 0xF8) == 0xF0) { u = c & 0x07; length = 4; }
        else return false;
        // A sequence cut short by the end of the text is refused before its missing bytes are
        // read.
        if (i + length > text.size()) return false;
        // Each following byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29 = 0xE9.
        for (int k = 1; k < length; ++k) u = (u << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        if (u < 0x80) {
            out->push_back(static_cast<char>(u));
            continue;
        }
        int byte = cp437_from_unicode(u);
        if (byte < 0) return false;
        out->push_back(static_cast<char>(byte));
    }
    return true;
}

// Writes only the bytes of the text, with no terminator; the rest of the field keeps what
// blank_record put there.
bool put_field(char* field, size_t width, const std::string& text, int line, const char* what) {
    std::string bytes;
    if (!to_cp437(text, &bytes)) {
        std::fprintf(stderr, "line %d: %s holds a character outside code page 437\n", line, what);
        return false;
    }
    // The width is checked after conversion, so an accented letter counts as one character though
    // it takes two bytes in the list.
    if (bytes.size() > width) {
        std::fprintf(stderr, "line %d: %s is longer than %zu characters\n", line, what, width);
        return false;
    }
    std::memcpy(field, bytes.data(), bytes.size());
    return true;
}

// "AAA-EEE-NNNN K" into a phone entry.
bool put_phone(PhoneEntry* phone, const std::string& text, int line) {
    // An empty field is valid and leaves the entry blank.
    if (text.empty()) return true;
    int n = 0;
    char area[4], exchange[4], number[5], kind = ' ';
    // The %n count is not part of the return value, so 3 means all three numbers were read. For
    // "416-555-0134 H" n is 12 and the rest is " H". The widths are upper limits, so shorter
    // groups of digits pass too.
    int got = std::sscanf(text.c_str(), "%3[0-9]-%3[0-9]-%4[0-9]%n", area, exchange, number, &n);
    if (got != 3) {
        std::fprintf(stderr, "line %d: phone '%s' is not AAA-EEE-NNNN K\n", line, text.c_str());
        return false;
    }
    std::string rest = text.substr(n);
    while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (!rest.empty()) kind = rest[0];
    // The kind must be a single letter: "Home" is refused although it begins with H. With nothing
    // after the number the kind stays blank.
    if (std::strchr("OHPCF ", kind) == nullptr || rest.size() > 1) {
        std::fprintf(stderr, "line %d: phone kind '%s' is not one of O H P C F\n", line, rest.c_str());
        return false;
    }
    // Copying by strlen keeps the terminators out of the fixed-width fields.
    std::memcpy(phone->area, area, std::strlen(area));
    std::memcpy(phone->exchange, exchange, std::strlen(exchange));
    std::memcpy(phone->number, number, std::strlen(number));
    phone->kind = kind;
    return true;
}

// Empty parts are kept, so positions hold: "a||b" gives three parts, and a line with n bars gives
// n + 1. There is no way to escape a bar inside a field.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t bar = line.find('|', start);
        parts.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return parts;
        start = bar + 1;
    }
}

// Field 0 is the tag mark, 1 to 9 run from name to postal code, 10 to 13 are the phones and 14 is
// the note. Checking stops at the first bad field, leaving the entry partly filled.
bool parse_line(const std::string& line, int number, ListEntry* entry) {
    std::vector<std::string> f = split(line);
    if (f.size() != 15) {
        std::fprintf(stderr, "line %d: %zu fields, 15 expected\n", number, f.size());
        return false;
    }
    AddressRecord& r = entry->record;
    // Must come before any put_field or put_phone, which write only the characters given;
    // otherwise the ends of the fields would keep whatever was in memory.
    blank_record(&r);
    entry->tagged = f[0] == "*";
    bool ok = put_field(r.name, sizeof r.name, f[1], number, "name") &&
              put_field(r.group, sizeof r.group, f[2], number, "group") &&
              put_field(r.title, sizeof r.title, f[3], number, "title") &&
              put_field(r.company, sizeof r.company, f[4], number, "company") &&
              put_field(r.address, sizeof r.address, f[5], number, "address") &&
              put_field(r.suite, sizeof r.suite, f[6], number, "suite") &&
              put_field(r.city, sizeof r.city, f[7], number, "city") &&
              put_field(r.prov_st, sizeof r.prov_st, f[8], number, "prov_st") &&
              put_field(r.pcode, sizeof r.pcode, f[9], number, "pcode") &&
              put_field(r.note, sizeof r.note, f[14], number, "note");
    for (int k = 0; ok && k < 4; ++k) ok = put_phone(&r.phone[k], f[10 + k], number);
    return ok;
}

// Appends the entries in file order and stops at the first bad line; those read before it stay in
// the vector, and main gives up.
bool read_list(const char* path, std::vector<ListEntry>* entries) {
    FILE* file = std::fopen(path, "r");
    if (!file) {
        std::perror(path);
        return false;
    }
    // A list line has to fit here with its line end, as fgets would hand over the remainder as
    // another line.
    char buffer[1024];
    int number = 0;
    bool ok = true;
    while (ok && std::fgets(buffer, sizeof buffer, file)) {
        // Counted before comments and blank lines are skipped, so messages give the line's real
        // place in the file.
        ++number;
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        ListEntry entry;
        ok = parse_line(line, number, &entry);
        if (ok) entries->push_back(entry);
    }
    std::fclose(file);
    return ok;
}

// Copy k of an entry, for repeating the list: the name (or company) gets a number.
ListEntry numbered_copy(const ListEntry& entry, int k) {
    ListEntry copy = entry;
    // Only the list's own entries carry tags, however often the list is repeated.
    copy.tagged = false;
    // The number goes into the field that is_named_for_sort points to, the name or else the
    // company.
    char* field = is_named_for_sort(copy.record) ? copy.record.name : copy.record.company;
    size_t width = is_named_for_sort(copy.record) ? sizeof copy.record.name : sizeof copy.record.company;
    char suffix[8];
    int length = std::snprintf(suffix, sizeof suffix, " %d", k);
    // Steps back over the padding so the number follows the text: "Smith,John" becomes "Smith,John
    // 2". In a field without room, the number overwrites the last characters instead of running
    // past the end.
    size_t end = width;
    while (end > 0 && field[end - 1] == ' ') --end;
    if (end + length > width) end = width - length;
    std::memcpy(field + end, suffix, length);
    return copy;
}

}  // namespace

// Returns 2 for wrong arguments and 1 when reading, storing or writing fails. The list is read
// completely before the store is touched or the folder changed, so a relative LIST path is still
// resolved from the starting folder.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: telvara_mkdemo LIST OUTPUT.FIL [COUNT]\n");
        return 2;
    }
    std::vector<ListEntry> list;
    if (!read_list(argv[1], &list)) return 1;
    int count = argc == 4 ? std::atoi(argv[3]) : static_cast<int>(list.size());
    // An empty list has to be refused because the loop below takes i % n with n as its size. A
    // count of 0 is accepted.
    if (count < 0 || count > kMaxRecords || list.empty()) {
        std::fprintf(stderr, "telvara_mkdemo: COUNT must be 0 to %d and the list not empty\n", kMaxRecords);
        return 2;
    }
    if (!alloc_first_block()) {
        std::fprintf(stderr, "telvara_mkdemo: out of memory\n");
        return 1;
    }
    reset_store();
    std::vector<AddressRecord> tagged;
    for (int i = 0; i < count; ++i) {
        size_t n = list.size();
        // With 10 entries, i = 10 gives entry 0 with number 2, and i = 25 gives entry 5 with
        // number 3. A COUNT below the list's size uses just its first entries.
        ListEntry entry = i < static_cast<int>(n) ? list[i] : numbered_copy(list[i % n], i / n + 1);
        if (store_add(entry.record) != AddResult::ok) {
            std::fprintf(stderr, "telvara_mkdemo: out of memory\n");
            return 1;
        }
        // Kept as a copy of the record, not a place number, because later additions can shift the
        // places in sort order.
        if (entry.tagged) tagged.push_back(entry.record);
    }
    // Tags in the order of the list, on the records' final places.
    for (const AddressRecord& want : tagged)
        for (int n = 1; n <= g_record_count; ++n)
            if (std::memcmp(record_at(n), &want, sizeof want) == 0 && !is_tagged(n)) {
                // The is_tagged test sends a second identical record to the next matching place;
                // without it the toggle would take the first one's tag off again.
                toggle_tag(n);
                break;
            }

    // The output is a host path: go to its folder and create the file there.
    std::string output = argv[2];
    // For "out/demo.fil" the folder is "out" and the file "demo.fil"; a slash in first place means
    // the root folder. A name without a slash is created where the program was started.
    size_t slash = output.rfind('/');
    if (slash != std::string::npos) {
        std::string folder = slash == 0 ? "/" : output.substr(0, slash);
        if (chdir(folder.c_str()) != 0) {
            std::perror(folder.c_str());
            return 1;
        }
        output = output.substr(slash + 1);
    }
    int handle = dos_create(output.c_str());
    if (handle < 0) {
        std::fprintf(stderr, "telvara_mkdemo: cannot create %s: %s\n", argv[2], dos_last_error_text());
        return 1;
    }
    bool ok = write_data_file(handle) == 0;
    // dos_close stands first so that the file is closed even after a failed write, and either
    // failure makes the result false.
    ok = dos_close(handle) && ok;
    if (!ok) {
        std::fprintf(stderr, "telvara_mkdemo: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
