// Fuzz target: the CSV reader with its layouts, and the fitting of each contact it
// passes on. Any bytes are read to the end or refused; every record fitted has a
// valid kind letter in each telephone entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "interchange/fit.h"
#include "interchange/csv_layouts.h"

namespace {

bool check(void*, const Contact& contact) {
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

void ignore(void*, long, const std::string& text) {
    if (text.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteSource in = source_from_memory(data, size);
    ContactSink sink{nullptr, check, ignore};
    const ReadResult result = csv_read_contacts(&in, &sink);
    if (result == ReadResult::stopped || result == ReadResult::read_error) std::abort();
    return 0;
}
