// Fuzz target: the ESC/P interpreter of telvara-escp2pdf, on streams of any bytes.
// Every page must have a height, every mark must lie on its page inside the widest
// carriage, the skipped commands must add up, and a pass for the sizes alone must
// find the same pages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <vector>

#include "escp2pdf/escp_interp.h"

namespace {

void keep_height(void* closure, EscpPage* page, size_t) {
    if (page) static_cast<std::vector<int64_t>*>(closure)->push_back(page->height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EscpJob job = escp_interpret(data, size);
    if (job.pages.size() > kEscpMaxPages) std::abort();
    std::vector<int64_t> heights;
    EscpJob sizes = escp_run(data, size, {&heights, keep_height, false});
    if (heights.size() != job.pages.size() || sizes.widest != job.widest) std::abort();
    for (size_t i = 0; i < heights.size(); ++i)
        if (heights[i] != job.pages[i].height) std::abort();
    long counted = 0;
    for (const EscpSkip& s : job.skipped) counted += s.count;
    if (counted != job.skipped_total) std::abort();
    for (const EscpPage& page : job.pages) {
        if (page.height <= 0 || page.form_length <= 0) std::abort();
        for (const EscpMark& m : page.marks) {
            if (m.y < 0 || m.y >= page.height || page.height > kEscpLongestPage + 22 * kEscpUnitsPerInch || m.x < 0 || m.width <= 0) std::abort();
            if (m.x + m.width > 138 * 216 || m.height < 0 || m.height > kEscpUnitsPerInch) std::abort();
        }
    }
    return 0;
}
