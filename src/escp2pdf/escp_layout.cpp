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

std::vector<EscpSheetPage> escp_layout(const EscpJob& job, EscpSheet sheet) {
    std::vector<EscpSheetPage> sheets;
    if (sheet == EscpSheet::form) {
        for (size_t i = 0; i < job.pages.size(); ++i) {
            double width = escp_form_width(job, job.pages[i]);
            double height = std::min(static_cast<double>(job.pages[i].height), kLongestPage);
            sheets.push_back({width, height, {{i, 0, 0, width, kEscpPaperLeft}}});
        }
        return sheets;
    }
    // Letter is 8.5 x 11 inches, A4 210 x 297 mm.
    double width = sheet == EscpSheet::letter ? 8.5 * kInch : 210 / 25.4 * kInch;
    double height = sheet == EscpSheet::letter ? 11 * kInch : 297 / 25.4 * kInch;
    double used = height;
    for (size_t i = 0; i < job.pages.size(); ++i) {
        double form_height = std::min(static_cast<double>(job.pages[i].height), height);
        if (sheets.empty() || (used + form_height > height && used > 0)) {
            sheets.push_back({width, height, {}});
            used = 0;
        }
        sheets.back().forms.push_back({i, 0, used, escp_form_width(job, job.pages[i]), kEscpPaperLeft});
        used += form_height;
    }
    return sheets;
}
