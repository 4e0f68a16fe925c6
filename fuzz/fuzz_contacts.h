// The checks the contact reader fuzz targets share: every record fitted has a valid
// kind letter in each telephone entry, a refused contact says why, and a reader
// given any bytes reads them to the end or refuses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

}  // namespace fuzz_contacts
