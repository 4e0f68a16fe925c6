// Pages of a job drawn with cairo: text as real text in one embedded monospaced font
// (stretched to the pitch, never in height), box characters as strokes and fills,
// into a PDF document or one PNG picture per output page.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "escp2pdf/escp_interp.h"
#include "escp2pdf/escp_layout.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct _cairo_font_face cairo_font_face_t;
typedef struct _cairo cairo_t;

// Pixels per inch of the PNG pictures.
constexpr int kEscpPngDpi = 100;

struct EscpFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* bold = nullptr;  // the same face, emboldened
    double advance_em = 0.6;            // a character's advance in ems
    std::string file;
};

// The default face: Liberation Mono through fontconfig, else at its Debian path.
// "" when there is none.
std::string escp_default_font_file();
// Opens a TrueType or OpenType file; 0 on success, 1 with the reason in error.
int escp_font_open(const std::string& file, EscpFont* font, std::string* error);
void escp_font_close(EscpFont* font);

// Draws one form with its top left corner at the origin of cr, whose user space is
// in the printer's units.
void escp_draw_form(cairo_t* cr, const EscpPage& page, const EscpFont& font);

// Receives the bytes of the output; false when they could not be written.
typedef bool (*EscpWrite)(void* closure, const unsigned char* data, unsigned int length);

typedef struct _cairo_surface cairo_surface_t;

// Where a PDF or a picture goes, and whether it all got there.
struct EscpTarget {
    EscpWrite write = nullptr;
    void* closure = nullptr;
    bool failed = false;
};

// A document written while the job is interpreted: each form goes onto its sheet
// of the PDF and of the picture as soon as the interpreter hands it on, and each
// sheet is finished when the next one begins, so a job of any length holds one
// sheet at a time.
struct EscpOutput {
    // Set by the caller before the first form.
    const EscpJob* job = nullptr;  // the job's summary (its widest line) from a first pass
    const EscpFont* font = nullptr;
    EscpSheet sheet = EscpSheet::form;
    std::string date;     // of the PDF, ISO 8601 ("2000-01-01T00:00:00Z")
    EscpTarget pdf;       // no write: no PDF
    // Called with each finished sheet's picture (numbered from 1) when set; returns
    // 0 when it was written.
    int (*picture)(void* closure, size_t number, cairo_surface_t* image) = nullptr;
    void* picture_closure = nullptr;

    // The work in progress.
    EscpPlacer placer;
    size_t forms = 0;
    cairo_surface_t* pdf_surface = nullptr;
    cairo_t* pdf_cr = nullptr;
    cairo_surface_t* image = nullptr;
    cairo_t* image_cr = nullptr;
    size_t image_number = 0;
    bool failed = false;
};

// The next form of the job; the page is only read.
void escp_output_form(EscpOutput* out, const EscpPage& page);
// Finishes the last sheet and the document; 0 when everything was written.
int escp_output_end(EscpOutput* out);

// A picture of a sheet as a grey PNG; 0 on success, 1 otherwise.
int escp_write_picture(cairo_surface_t* image, EscpWrite write, void* closure);

