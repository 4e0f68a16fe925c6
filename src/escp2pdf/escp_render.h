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

// The whole job as one PDF document, dated date (ISO 8601, "2000-01-01T00:00:00Z").
// 0 when every byte was written, 1 otherwise.
int escp_write_pdf(const EscpJob& job, const std::vector<EscpSheetPage>& sheets,
                   const EscpFont& font, const std::string& date, EscpWrite write, void* closure);
// One output page as a PNG picture of kEscpPngDpi; 0 on success, 1 otherwise.
int escp_write_png(const EscpJob& job, const EscpSheetPage& sheet, const EscpFont& font,
                   EscpWrite write, void* closure);
