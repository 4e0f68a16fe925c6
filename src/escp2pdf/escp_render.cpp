// Drawing a job with cairo. The user space of every page is the printer's units, so
// each mark goes exactly where the interpreter put it. Characters are set glyph by
// glyph at their cell's left edge with the text they stand for, which keeps the PDF
// searchable and lets text extraction give each character back in its column.
#include "escp2pdf/escp_render.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "escp2pdf/escp_boxes.h"
#include "platform/core/core.h"

namespace {

// The printer's characters are 10 points high at every pitch, standing on a baseline
// 7 points below the top of their cell (the seven dots of a capital letter).
constexpr double kEmHeight = 300;  // 10 pt in printer units
constexpr double kBaseline = 210;  // 7 pt
constexpr double kUnderline = 45;  // 1.5 pt below the baseline
constexpr double kUnitsPerPoint = kEscpUnitsPerInch / 72.0;

// One FreeType library for the process: cairo keeps faces in its caches after we
// let go of them, and each face is freed only when cairo drops its last reference.
FT_Library g_library = nullptr;
const cairo_user_data_key_t kFaceKey = {};

void done_face(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

cairo_font_face_t* cairo_face_for(const std::string& file, bool bold, FT_Face* out, std::string* error) {
    FT_Face face = nullptr;
    if (FT_New_Face(g_library, file.c_str(), 0, &face) != 0) {
        *error = "cannot read the font " + file;
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        *error = "the font " + file + " has no outlines";
        return nullptr;
    }
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (cairo_font_face_set_user_data(cf, &kFaceKey, face, done_face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cf);
        FT_Done_Face(face);
        *error = "out of memory";
        return nullptr;
    }
    if (bold) cairo_ft_font_face_set_synthesize(cf, CAIRO_FT_SYNTHESIZE_BOLD);
    *out = face;
    return cf;
}

// Characters of one width and style, shown with one call.
struct TextRun {
    int32_t width = -1;
    uint8_t style = 0;
    std::string utf8;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
};

void show_run(cairo_t* cr, const EscpFont& font, TextRun* run) {
    if (run->glyphs.empty()) return;
    cairo_set_font_face(cr, run->style & kEscpBold ? font.bold : font.regular);
    cairo_matrix_t m;
    cairo_matrix_init(&m, run->width / font.advance_em, 0, run->style & kEscpItalic ? -0.2 * kEmHeight : 0,
                      kEmHeight, 0, 0);
    cairo_set_font_matrix(cr, &m);
    cairo_show_text_glyphs(cr, run->utf8.data(), static_cast<int>(run->utf8.size()), run->glyphs.data(),
                           static_cast<int>(run->glyphs.size()), run->clusters.data(),
                           static_cast<int>(run->clusters.size()), cairo_text_cluster_flags_t(0));
    run->utf8.clear();
    run->glyphs.clear();
    run->clusters.clear();
}

cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
    EscpTarget* t = static_cast<EscpTarget*>(closure);
    if (!t->failed && !t->write(t->closure, data, length)) t->failed = true;
    return t->failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

void png_out(png_structp png, png_bytep data, size_t length) {
    EscpTarget* t = static_cast<EscpTarget*>(png_get_io_ptr(png));
    if (!t->failed && !t->write(t->closure, data, static_cast<unsigned int>(length))) t->failed = true;
}

void png_flush(png_structp) {}

// Encodes grey rows, one byte a pixel. Only plain locals live across setjmp, which
// libpng's errors return to.
bool encode_gray_png(const png_byte* gray, png_uint_32 w, png_uint_32 h, EscpTarget* target) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, target, png_out, png_flush);
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_UP);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < h; ++y) png_write_row(png, gray + static_cast<size_t>(y) * w);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The page is black on white with greys between: one grey byte a pixel, compressed
// for speed (a picture is for a quick look), a third of the bytes of colour.
bool write_gray_png(cairo_surface_t* surface, EscpTarget* target) {
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    std::vector<png_byte> gray(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint32_t* line = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        png_byte* out = gray.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) out[x] = static_cast<png_byte>((line[x] >> 8) & 0xFF);  // green = grey
    }
    return encode_gray_png(gray.data(), static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), target);
}

// One form at its place on the sheet, clipped to itself.
void draw_placed(cairo_t* cr, const EscpPage& page, const EscpPlaced& placed, const EscpFont& font) {
    cairo_save(cr);
    cairo_translate(cr, placed.x, placed.y);
    cairo_rectangle(cr, 0, 0, placed.width, static_cast<double>(page.height));
    cairo_clip(cr);
    cairo_translate(cr, placed.left, 0);
    escp_draw_form(cr, page, font);
    cairo_restore(cr);
}

// A thin dashed line under a form where stacked forms are to be cut apart.
void draw_cut(cairo_t* cr, const EscpSheetPage& sheet, double bottom) {
    double dash = 4 * kUnitsPerPoint;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_set_line_width(cr, 0.25 * kUnitsPerPoint);
    cairo_set_dash(cr, &dash, 1, 0);
    cairo_move_to(cr, 0, bottom);
    cairo_line_to(cr, sheet.width, bottom);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The present sheet is complete: the PDF page is shown, the picture handed on.
void finish_sheet(EscpOutput* out) {
    if (out->pdf_cr) {
        cairo_show_page(out->pdf_cr);
        cairo_destroy(out->pdf_cr);
        out->pdf_cr = nullptr;
        if (out->pdf.failed) out->failed = true;
    }
    if (out->image_cr) {
        cairo_destroy(out->image_cr);
        out->image_cr = nullptr;
        cairo_surface_flush(out->image);
        if (!out->failed &&
            (cairo_surface_status(out->image) != CAIRO_STATUS_SUCCESS ||
             out->picture(out->picture_closure, out->image_number, out->image) != 0))
            out->failed = true;
        cairo_surface_destroy(out->image);
        out->image = nullptr;
    }
}

void begin_sheet(EscpOutput* out) {
    const EscpSheetPage& sheet = out->placer.current;
    if (out->pdf.write) {
        if (!out->pdf_surface) {
            out->pdf_surface = cairo_pdf_surface_create_for_stream(write_out, &out->pdf, sheet.width / kUnitsPerPoint,
                                                                   sheet.height / kUnitsPerPoint);
            cairo_pdf_surface_set_metadata(out->pdf_surface, CAIRO_PDF_METADATA_CREATE_DATE, out->date.c_str());
            cairo_pdf_surface_set_metadata(out->pdf_surface, CAIRO_PDF_METADATA_MOD_DATE, out->date.c_str());
            cairo_pdf_surface_set_metadata(out->pdf_surface, CAIRO_PDF_METADATA_CREATOR,
                                           "telvara-escp2pdf " TELVARA_VERSION);
        }
        cairo_pdf_surface_set_size(out->pdf_surface, sheet.width / kUnitsPerPoint, sheet.height / kUnitsPerPoint);
        out->pdf_cr = cairo_create(out->pdf_surface);
        cairo_scale(out->pdf_cr, 1 / kUnitsPerPoint, 1 / kUnitsPerPoint);
    }
    if (out->picture) {
        double scale = static_cast<double>(kEscpPngDpi) / kEscpUnitsPerInch;
        int w = std::max(1, static_cast<int>(std::ceil(sheet.width * scale)));
        int h = std::max(1, static_cast<int>(std::ceil(sheet.height * scale)));
        out->image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        out->image_number = out->placer.sheets;
        out->image_cr = cairo_create(out->image);
        cairo_set_source_rgb(out->image_cr, 1, 1, 1);
        cairo_paint(out->image_cr);
        cairo_scale(out->image_cr, scale, scale);
    }
}

}  // namespace

std::string escp_default_font_file() {
    std::string found;
    if (FcInit()) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Mono:style=Regular"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            std::string(reinterpret_cast<char*>(family)) == "Liberation Mono")
            found = reinterpret_cast<char*>(file);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        // Nothing else asks fontconfig: the face is opened from its file.
        FcFini();
    }
    if (!found.empty()) return found;
    for (const char* path : {"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
                             "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf"}) {
        struct stat st;
        if (stat(path, &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return "";
}

int escp_font_open(const std::string& file, EscpFont* font, std::string* error) {
    if (!g_library && FT_Init_FreeType(&g_library) != 0) {
        g_library = nullptr;
        *error = "cannot start FreeType";
        return 1;
    }
    *font = EscpFont();
    font->regular = cairo_face_for(file, false, &font->face, error);
    if (!font->regular) return 1;
    FT_Face bold_face;
    font->bold = cairo_face_for(file, true, &bold_face, error);
    if (!font->bold) {
        escp_font_close(font);
        return 1;
    }
    // The advance of a character in ems, from the face's own zero (a monospaced face
    // gives every character that width).
    FT_UInt zero = FT_Get_Char_Index(font->face, '0');
    if (zero && FT_Load_Glyph(font->face, zero, FT_LOAD_NO_SCALE) == 0 && font->face->units_per_EM > 0 &&
        font->face->glyph->advance.x > 0)
        font->advance_em = static_cast<double>(font->face->glyph->advance.x) / font->face->units_per_EM;
    font->file = file;
    return 0;
}

void escp_font_close(EscpFont* font) {
    if (font->regular) cairo_font_face_destroy(font->regular);
    if (font->bold) cairo_font_face_destroy(font->bold);
    *font = EscpFont();
}

void escp_draw_form(cairo_t* cr, const EscpPage& page, const EscpFont& font) {
    std::vector<BoxSegment> segments, underlines;
    std::vector<BoxFill> fills;
    TextRun run;
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const EscpMark& m : page.marks) {
        double x = static_cast<double>(m.x), y = static_cast<double>(m.y);
        if (m.style & kEscpUnderline)
            underlines.push_back({x, y + kBaseline + kUnderline, x + m.width, y + kBaseline + kUnderline});
        if (m.code == ' ') continue;
        if (box_is_drawn(m.code)) {
            box_shapes(m.code, x, y, m.width, m.height, &segments, &fills);
            continue;
        }
        uint8_t style = m.style & (kEscpBold | kEscpItalic);
        if (m.width != run.width || style != run.style) {
            show_run(cr, font, &run);
            run.width = m.width;
            run.style = style;
        }
        char bytes[4];
        char32_t u = cp437_unicode(m.code);
        const size_t n = static_cast<size_t>(utf8_encode(u, bytes));
        run.utf8.append(bytes, n);
        run.glyphs.push_back({FT_Get_Char_Index(font.face, u), x, y + kBaseline});
        run.clusters.push_back({static_cast<int>(n), 1});
    }
    show_run(cr, font, &run);

    for (const BoxFill& f : fills) {
        cairo_set_source_rgb(cr, f.gray, f.gray, f.gray);
        cairo_rectangle(cr, f.x, f.y, f.width, f.height);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    box_merge(&segments);
    box_merge(&underlines);
    segments.insert(segments.end(), underlines.begin(), underlines.end());
    if (!segments.empty()) {
        cairo_set_line_width(cr, kBoxStroke);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        for (const BoxSegment& s : segments) {
            cairo_move_to(cr, s.x0, s.y0);
            cairo_line_to(cr, s.x1, s.y1);
        }
        cairo_stroke(cr);
    }
}

void escp_output_form(EscpOutput* out, const EscpPage& page) {
    if (out->failed) return;
    EscpPlaced placed;
    if (out->forms == 0) out->placer.sheet = out->sheet;
    if (escp_place(&out->placer, *out->job, page, out->forms++, &placed)) {
        finish_sheet(out);
        if (out->failed) return;
        begin_sheet(out);
    }
    const EscpSheetPage& sheet = out->placer.current;
    for (cairo_t* cr : {out->pdf_cr, out->image_cr}) {
        if (!cr) continue;
        draw_placed(cr, page, placed, *out->font);
        // Stacked forms get a cut line under each, the first one's drawn once a
        // second shares its sheet.
        if (sheet.forms.size() == 2) draw_cut(cr, sheet, placed.y);
        if (sheet.forms.size() >= 2) draw_cut(cr, sheet, placed.y + static_cast<double>(page.height));
    }
}

int escp_output_end(EscpOutput* out) {
    if (!out->failed) finish_sheet(out);
    if (out->pdf_cr) cairo_destroy(out->pdf_cr);
    if (out->image_cr) cairo_destroy(out->image_cr);
    if (out->image) cairo_surface_destroy(out->image);
    out->pdf_cr = out->image_cr = nullptr;
    out->image = nullptr;
    if (out->pdf_surface) {
        cairo_surface_finish(out->pdf_surface);
        if (cairo_surface_status(out->pdf_surface) != CAIRO_STATUS_SUCCESS || out->pdf.failed) out->failed = true;
        cairo_surface_destroy(out->pdf_surface);
        out->pdf_surface = nullptr;
    }
    return out->failed ? 1 : 0;
}

int escp_write_picture(cairo_surface_t* image, EscpWrite write, void* closure) {
    EscpTarget target = {write, closure, false};
    return write_gray_png(image, &target) && !target.failed ? 0 : 1;
}
