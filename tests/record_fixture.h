// Records for tests: a blank record with the fields a test names, each text cut to its
// field's width, so that a long text never runs on into the next field; the store's
// records and lists read back and set as plain values.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "records/match.h"
#include "records/record.h"
#include "records/store.h"

// A fixed-width field: blanks, then the text cut to width.
inline void set_field(char* field, size_t width, const std::string& text) {
    std::memset(field, ' ', width);
    std::memcpy(field, text.data(), std::min(width, text.size()));
}
template <size_t N>
inline void set_field(char (&field)[N], const std::string& text) {
    set_field(field, N, text);
}

// The text fields of a record, in record order; every field left out is blank.
struct RecordFields {
    std::string name = "";
    std::string group = "";
    std::string title = "";
    std::string company = "";
    std::string address = "";
    std::string suite = "";
    std::string city = "";
    std::string prov_st = "";
    std::string pcode = "";
    std::string note = "";
};

inline AddressRecord record_with(const RecordFields& f) {
    AddressRecord r;
    blank_record(&r);
    set_field(r.name, f.name);
    set_field(r.group, f.group);
    set_field(r.title, f.title);
    set_field(r.company, f.company);
    set_field(r.address, f.address);
    set_field(r.suite, f.suite);
    set_field(r.city, f.city);
    set_field(r.prov_st, f.prov_st);
    set_field(r.pcode, f.pcode);
    set_field(r.note, f.note);
    return r;
}

// A blank record with the given name, company and note, each cut to its field.
inline AddressRecord make_record(const std::string& name, const std::string& company = "",
                                 const std::string& note = "") {
    return record_with({.name = name, .company = company, .note = note});
}

// A fixed-width field as a string with its trailing blanks cut.
inline std::string trimmed(const char* field, size_t width) {
    std::string s(field, width);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}
inline std::string name_of(int n) { return trimmed(record_at(n)->name, 30); }

inline std::vector<int> tag_list() { return std::vector<int>(g_tag_list, g_tag_list + g_tag_count); }
inline void set_tags(const std::vector<int>& tags) {
    g_tag_count = static_cast<int16_t>(tags.size());
    for (size_t i = 0; i < tags.size(); ++i) g_tag_list[i] = static_cast<int16_t>(tags[i]);
}
// The first count FoundList entries (the valid ones unless told).
inline std::vector<int> found_list(int count = g_found_count) {
    return std::vector<int>(g_found_list, g_found_list + count);
}
inline void set_found(const std::vector<int>& found) {
    for (size_t i = 0; i < found.size(); ++i) g_found_list[i] = static_cast<int16_t>(found[i]);
}

// A data file as the system writes it: count, records, tag count, tag entries, each
// word low byte first.
inline std::string file_bytes(const std::vector<AddressRecord>& records, const std::vector<int>& tags = {}) {
    std::string out;
    const auto word = [&](int v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    word(static_cast<int>(records.size()));
    for (const AddressRecord& r : records) out.append(reinterpret_cast<const char*>(&r), sizeof r);
    word(static_cast<int>(tags.size()));
    for (int t : tags) word(t);
    return out;
}
