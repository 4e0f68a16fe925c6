// Fuzz target: the ESC/P interpreter of telvara-escp2pdf, on streams of any bytes.
// Every page must have a height, every mark must lie on its page inside the widest
// carriage, and the skipped commands must add up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "escp2pdf/escp_interp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EscpJob job = escp_interpret(data, size);
    if (job.pages.size() > kEscpMaxPages) std::abort();
    long counted = 0;
    for (const EscpSkip& s : job.skipped) counted += s.count;
    if (counted != job.skipped_total) std::abort();
    for (const EscpPage& page : job.pages) {
        if (page.height <= 0 || page.form_length <= 0) std::abort();
        for (const EscpMark& m : page.marks) {
            if (m.y < 0 || m.y >= page.height || m.x < 0 || m.width <= 0) std::abort();
            if (m.x + m.width > 138 * 216 || m.height < 0 || m.height > kEscpUnitsPerInch) std::abort();
        }
    }
    return 0;
}
