// The checks the contact reader fuzz targets share: every record fitted has a valid
// kind letter in each telephone entry, a refused contact says why, a reader given
// any bytes reads them to the end or refuses them, and the same bytes read from a
// file in small chunks give the same contacts and notices as from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "interchange/fit.h"
#include "interchange/source.h"

namespace fuzz_contacts {

inline bool check(void*, const Contact& contact) {
    AddressRecord record;
    FitReport report;
    if (fit_contact(contact, &record, &report)) {
        for (const PhoneEntry& p : record.phone)
            if (!std::strchr(" OHPCF", p.kind) || p.kind == '\0') std::abort();
    } else if (report.skipped.empty()) {
        std::abort();
    }
    return true;
}

inline void ignore(void*, long, const std::string& text) {
    if (text.empty()) std::abort();
}

// Runs one reader over the input with the checks above as its sink.
inline int run(const uint8_t* data, size_t size, ReadResult (*read)(ByteSource*, const ContactSink*)) {
    ByteSource in = source_from_memory(data, size);
    ContactSink sink{nullptr, check, ignore};
    const ReadResult result = read(&in, &sink);
    if (result == ReadResult::stopped || result == ReadResult::read_error) std::abort();
    return 0;
}

// Every field of every contact and every notice, one after the other.
inline bool describe(void* out, const Contact& c) {
    std::string& d = *static_cast<std::string*>(out);
    d += std::to_string(c.line) + '|' + c.family + '|' + c.given + '|' + c.middle + '|' + c.prefix + '|' + c.suffix +
         '|' + c.formatted + '|' + c.org + '|' + c.department + '|' + c.title + '|' + c.note + '|' +
         (c.is_org ? '1' : '0') + (c.exact ? '1' : '0') + '\n';
    for (const std::string& cat : c.categories) d += "cat " + cat + '\n';
    for (const ContactPhone& p : c.phones) d += "tel " + p.number + p.kind + (p.pref ? '1' : '0') + '\n';
    for (const ContactAddress& a : c.addresses)
        d += "adr " + a.pobox + '|' + a.extended + '|' + a.street + '|' + a.city + '|' + a.region + '|' + a.postcode +
             '|' + a.country + (a.pref ? '1' : '0') + '\n';
    for (const std::string& column : c.columns) d += column + '|';
    d += '\n';
    return true;
}

inline void describe_notice(void* out, long line, const std::string& text) {
    *static_cast<std::string*>(out) += "notice " + std::to_string(line) + ' ' + text + '\n';
}

// Reads the bytes from memory and again through a file read 1 to 64 bytes at a time
// (the first byte chooses), and aborts when the two readings differ in anything.
inline void compare_chunked(const uint8_t* data, size_t size, ReadResult (*read)(ByteSource*, const ContactSink*)) {
    if (size == 0) return;
    std::string from_memory, from_file;
    ByteSource memory = source_from_memory(data, size);
    ContactSink memory_sink{&from_memory, describe, describe_notice};
    const ReadResult memory_result = read(&memory, &memory_sink);
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (f == nullptr) std::abort();
    ByteSource file = source_from_file(f, 1 + data[0] % 64);
    ContactSink file_sink{&from_file, describe, describe_notice};
    const ReadResult file_result = read(&file, &file_sink);
    std::fclose(f);
    if (memory_result != file_result || from_memory != from_file) std::abort();
}

}  // namespace fuzz_contacts
