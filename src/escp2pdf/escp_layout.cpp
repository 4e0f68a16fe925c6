// Output pages for a job: each form on a page of its own size, or forms stacked on
// sheets from the top, a new sheet when the next form does not fit.
#include "escp2pdf/escp_layout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kInch = static_cast<double>(kEscpUnitsPerInch);
// The largest page a PDF reader must show; paper fed further without a form feed
// is cut there.
constexpr double kLongestPage = 200 * kInch;
// The narrowest label stock a dot-matrix printer feeds: 3-1/2 inches.
constexpr double kNarrowestLabel = 3.5 * kInch;

}  // namespace

double escp_form_width(const EscpJob& job, const EscpPage& page) {
    if (page.form_length >= kEscpContinuousForm) return 8.5 * kInch;
    double half = kInch / 2;
    double width = std::ceil((static_cast<double>(job.widest) + kEscpPaperLeft) / half) * half;
    return std::clamp(width, kNarrowestLabel, 14 * kInch);
}

bool escp_place(EscpPlacer* placer, const EscpJob& job, const EscpPage& page, size_t index, EscpPlaced* placed) {
    double form_width = escp_form_width(job, page);
    if (placer->sheet == EscpSheet::form) {
        double height = std::min(static_cast<double>(page.height), kLongestPage);
        *placed = {index, 0, 0, form_width, kEscpPaperLeft};
        placer->current = {form_width, height, {*placed}};
        ++placer->sheets;
        return true;
    }
    // Letter is 8.5 x 11 inches, A4 210 x 297 mm.
    double width = placer->sheet == EscpSheet::letter ? 8.5 * kInch : 210 / 25.4 * kInch;
    double height = placer->sheet == EscpSheet::letter ? 11 * kInch : 297 / 25.4 * kInch;
    double form_height = std::min(static_cast<double>(page.height), height);
    bool fresh = placer->sheets == 0 || (placer->used + form_height > height && placer->used > 0);
    if (fresh) {
        placer->current = {width, height, {}};
        placer->used = 0;
        ++placer->sheets;
    }
    *placed = {index, 0, placer->used, form_width, kEscpPaperLeft};
    placer->current.forms.push_back(*placed);
    placer->used += form_height;
    return fresh;
}

std::vector<EscpSheetPage> escp_layout(const EscpJob& job, EscpSheet sheet) {
    std::vector<EscpSheetPage> sheets;
    EscpPlacer placer;
    placer.sheet = sheet;
    for (size_t i = 0; i < job.pages.size(); ++i) {
        EscpPlaced placed;
        if (escp_place(&placer, job, job.pages[i], i, &placed)) sheets.push_back(placer.current);
        else sheets.back().forms.push_back(placed);
    }
    return sheets;
}
