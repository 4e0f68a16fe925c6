// Where the printer's forms go on the output pages: one page per form, or forms
// stacked top to bottom on letter or A4 sheets for label and envelope stock that is
// cut by hand. Sizes are in the printer's units (1/2160 inch).
#pragma once

#include <cstddef>
#include <vector>

#include "escp2pdf/escp_interp.h"

enum class EscpSheet { form, letter, a4 };

struct EscpPlaced {
    size_t page;       // index into the job's pages
    double x, y;       // the form's top left corner on the sheet
    double width;      // the form's width (its height is the page's)
    double left;       // from the form's left edge to the printer's first column
};

// The printer's first column stands a quarter inch in from the paper's left edge,
// inside what any office printer can reach.
constexpr double kEscpPaperLeft = kEscpUnitsPerInch / 4.0;

struct EscpSheetPage {
    double width, height;
    std::vector<EscpPlaced> forms;
};

// The width of the job's forms: 8.5 inches for continuous paper (forms of 3 inches or
// more); shorter forms (labels, envelopes) as wide as the job's widest printed line,
// rounded up to a half inch and never narrower than 3-1/2 inch label stock.
double escp_form_width(const EscpJob& job, const EscpPage& page);

// Places the forms of a job one after the other as the interpreter finishes them.
struct EscpPlacer {
    EscpSheet sheet = EscpSheet::form;
    size_t sheets = 0;      // sheets begun so far
    double used = 0;        // the height taken on the present sheet
    EscpSheetPage current;  // the present sheet: its size and the forms on it
};

// Puts the next form (page number index of the job) on the present sheet or a new
// one; true when it begins a new sheet. placed receives where it goes.
bool escp_place(EscpPlacer* placer, const EscpJob& job, const EscpPage& page, size_t index, EscpPlaced* placed);

// Every sheet of a job whose pages are all at hand.
std::vector<EscpSheetPage> escp_layout(const EscpJob& job, EscpSheet sheet);
