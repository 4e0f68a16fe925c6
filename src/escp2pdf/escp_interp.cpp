// The ESC/P interpreter: one pass over the bytes with the state of a 9-pin printer
// (pitch, condensed and double width, line spacing, form length and top of form,
// margins, tabs, print styles). Each command takes exactly its own parameter bytes,
// so that a parameter is never taken for text; commands that would change the page
// in ways not drawn here are stepped over and counted.
#include "escp2pdf/escp_interp.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int64_t kPica = 216;            // 10 cpi
constexpr int64_t kElite = 180;           // 12 cpi
constexpr int64_t kMicron = 144;          // 15 cpi
constexpr int64_t kCondensedPica = 126;   // 17.14 cpi
constexpr int64_t kCondensedElite = 108;  // 20 cpi
constexpr int64_t kSixthInch = 360;
constexpr int64_t kEighthInch = 270;
constexpr int64_t kDefaultRightMargin = 80 * kPica;  // 80 columns of pica
constexpr int64_t kWidestCarriage = 136 * kPica;     // a 15 inch printer's 13.6 inches

struct Printer {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;  // the next byte to read

    int64_t pitch = kPica;
    bool condensed = false;
    bool double_width = false;     // ESC W, ESC ! bit 5
    bool one_line_wide = false;    // SO, until the line ends
    bool emphasized = false;
    bool double_strike = false;
    bool italic = false;
    bool underline = false;

    int64_t line_spacing = kSixthInch;
    int64_t form_length = 66 * kSixthInch;
    int64_t top_of_form = 0;  // on the paper, from its first line
    int64_t left_margin = 0;
    int64_t right_margin = kDefaultRightMargin;
    bool tabs_set = false;    // false: a stop every eight characters
    std::vector<int64_t> tabs;

    int64_t x = 0;           // from the paper's left edge
    int64_t y = 0;           // from the paper's first line
    int64_t page_start = 0;  // where the page being printed began on the paper
    EscpPage page;
    size_t page_marks = 0;   // the characters printed on the page so far
    size_t line_first = 0;   // the first mark of page that still waits for its height
    int64_t lowest = 0;      // the lowest line printed on the page (after a reverse feed
                             // the head may stand above it)
    int64_t line_lowest = -1;  // the lowest line printed since the paper last moved on
    int64_t page_bottom = -1;  // the lowest cell bottom printed on the page, -1 for none

    EscpPageSink sink;
    EscpJob job;
};

// The width of one character at the present pitch and styles.
int64_t char_width(const Printer& p) {
    int64_t w = p.pitch;
    if (p.condensed) {
        if (p.pitch == kPica) w = kCondensedPica;
        else if (p.pitch == kElite) w = kCondensedElite;
    }
    if (p.double_width || p.one_line_wide) w *= 2;
    return w;
}

// The column width that margins and tab stops are counted in: the pitch with
// condensed, without double width.
int64_t column_width(const Printer& p) {
    bool wide = p.double_width || p.one_line_wide;
    return wide ? char_width(p) / 2 : char_width(p);
}

void count_skip(Printer* p, const std::string& name) {
    ++p->job.skipped_total;
    for (EscpSkip& s : p->job.skipped)
        if (s.name == name) {
            ++s.count;
            return;
        }
    p->job.skipped.push_back({name, 1});
}

std::string command_name(uint8_t command) {
    char text[16];
    if (command > 0x20 && command < 0x7F) std::snprintf(text, sizeof text, "ESC %c", command);
    else std::snprintf(text, sizeof text, "ESC %02Xh", command);
    return text;
}

// The marks of the line being left take its height from the paper's move.
void close_line(Printer* p, int64_t height) {
    int64_t cell = std::clamp<int64_t>(height, 0, kEscpUnitsPerInch);
    for (size_t i = p->line_first; i < p->page.marks.size(); ++i) p->page.marks[i].height = static_cast<int32_t>(cell);
    p->line_first = p->page.marks.size();
    if (p->line_lowest >= 0) p->page_bottom = std::max(p->page_bottom, p->line_lowest + std::max<int64_t>(cell, 1));
    p->line_lowest = -1;
}

int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void finish_page(Printer* p, int64_t end) {
    p->page.height = end - p->page_start;
    p->page.form_length = p->form_length;
    if (p->job.page_count < kEscpMaxPages) {
        ++p->job.page_count;
        if (p->sink.page) p->sink.page(p->sink.closure, &p->page, p->at);
    } else {
        p->job.pages_capped = true;
        if (p->sink.page) p->sink.page(p->sink.closure, nullptr, p->at);
    }
    p->page.marks.clear();
    p->page_marks = 0;
    p->line_first = 0;
    p->page_bottom = -1;
    p->page_start = end;
}

// Where the paper leaving the page being printed ends it without a form feed: on
// continuous paper at the end of the form (the first top of form a whole form
// length below where the page began, as a form feed from the page would reach),
// on short forms at the last top of form within the longest page.
// A top of form set on a line that holds characters already cannot end the page
// there: the page then ends at a later top of form, below its lowest character.
int64_t page_limit(const Printer& p) {
    int64_t length = p.form_length;
    int64_t limit;
    if (length >= kEscpContinuousForm) {
        limit = p.top_of_form + floor_div(p.page_start + 2 * length - 1 - p.top_of_form, length) * length;
    } else {
        limit = p.top_of_form + floor_div(p.page_start + kEscpLongestPage - p.top_of_form, length) * length;
        if (limit <= p.page_start) limit = p.page_start + kEscpLongestPage;
    }
    if (p.lowest >= p.page_start && limit <= p.lowest)
        limit += (floor_div(p.lowest - limit, length) + 1) * length;
    return limit;
}

// The paper moved down: pages it left behind are finished.
void paper_moved(Printer* p) {
    for (int64_t limit = page_limit(*p); p->y >= limit; limit = page_limit(*p)) finish_page(p, limit);
}

void line_feed(Printer* p, int64_t advance) {
    close_line(p, advance);
    p->y += advance;
    p->x = p->left_margin;
    p->one_line_wide = false;
    paper_moved(p);
}

void form_feed(Printer* p) {
    close_line(p, p->line_spacing);
    int64_t from = std::max(p->y, p->lowest);
    int64_t next = p->top_of_form + (floor_div(from - p->top_of_form, p->form_length) + 1) * p->form_length;
    finish_page(p, next);
    p->y = next;
    p->x = p->left_margin;
    p->one_line_wide = false;
}

void print_char(Printer* p, uint8_t code) {
    int64_t w = char_width(*p);
    if (p->x + w > p->right_margin && p->x > p->left_margin) line_feed(p, p->line_spacing);
    uint8_t style = 0;
    if (p->emphasized || p->double_strike) style |= kEscpBold;
    if (p->italic) style |= kEscpItalic;
    if (p->underline) style |= kEscpUnderline;
    if (code != ' ' || style & kEscpUnderline) {
        p->lowest = std::max(p->lowest, p->y);
        p->line_lowest = std::max(p->line_lowest, p->y);
        // Counted on every pass, kept only when the sink wants them.
        if (p->page_marks >= kEscpMaxMarks) {
            p->job.marks_capped = true;
            ++p->job.marks_dropped;
        } else {
            ++p->page_marks;
            if (p->sink.keep_marks && p->job.page_count < kEscpMaxPages) {
                EscpMark m;
                m.x = p->x;
                m.y = p->y - p->page_start;
                m.width = static_cast<int32_t>(w);
                m.code = code;
                m.style = style;
                p->page.marks.push_back(m);
            }
        }
    }
    p->x += w;
    p->job.widest = std::max(p->job.widest, p->x);
}

void horizontal_tab(Printer* p) {
    int64_t from = p->x - p->left_margin;
    int64_t next = -1;
    if (!p->tabs_set) {
        int64_t step = 8 * column_width(*p);
        next = (floor_div(from, step) + 1) * step;
    } else {
        for (int64_t stop : p->tabs)
            if (stop > from) {
                next = stop;
                break;
            }
    }
    if (next >= 0 && p->left_margin + next <= p->right_margin) p->x = p->left_margin + next;
}

void reset(Printer* p) {
    p->pitch = kPica;
    p->condensed = p->double_width = p->one_line_wide = false;
    p->emphasized = p->double_strike = p->italic = p->underline = false;
    p->line_spacing = kSixthInch;
    p->form_length = 66 * kSixthInch;
    p->top_of_form = p->y;
    paper_moved(p);
    p->left_margin = 0;
    p->right_margin = kDefaultRightMargin;
    p->tabs_set = false;
    p->tabs.clear();
    p->x = 0;
}

// Takes n parameter bytes; false (and the command counted as cut) when the stream
// ends first.
bool take(Printer* p, size_t n, const std::string& name, const uint8_t** params) {
    if (p->size - p->at < n) {
        p->at = p->size;
        count_skip(p, name + " (cut short)");
        return false;
    }
    *params = p->data + p->at;
    p->at += n;
    return true;
}

// Steps over n bytes of data that belong to a skipped command.
void skip_bytes(Printer* p, size_t n, const std::string& name) {
    const uint8_t* unused;
    if (take(p, n, name, &unused)) count_skip(p, name);
}

// Takes bytes up to and including a NUL, at most limit of them before it.
bool take_list(Printer* p, size_t limit, const std::string& name, std::vector<uint8_t>* list) {
    list->clear();
    while (p->at < p->size) {
        uint8_t b = p->data[p->at++];
        if (b == 0) return true;
        if (list->size() < limit) list->push_back(b);
    }
    count_skip(p, name + " (cut short)");
    return false;
}

bool on_off(uint8_t n, bool* flag) {
    if (n == 0 || n == '0') *flag = false;
    else if (n == 1 || n == '1') *flag = true;
    else return false;
    return true;
}

void set_form_length(Printer* p, const std::string& name) {
    const uint8_t* a;
    if (!take(p, 1, name, &a)) return;
    int64_t length = 0;
    if (a[0] == 0) {
        if (!take(p, 1, name, &a)) return;
        if (a[0] >= 1 && a[0] <= 22) length = a[0] * kEscpUnitsPerInch;
    } else if (a[0] <= 127 && a[0] * p->line_spacing <= 22 * kEscpUnitsPerInch) {
        length = a[0] * p->line_spacing;  // fixed now: a later spacing does not change it
    }
    if (length <= 0) {
        count_skip(p, name + " (out of range)");
        return;
    }
    p->form_length = length;
    p->top_of_form = p->y;
    // The new form may end the page right here: what follows goes on the next one.
    paper_moved(p);
}

// Bit image data of n columns of the density m of ESC *.
size_t image_bytes(uint8_t m, size_t columns) {
    if (m >= 32 && m <= 40) return columns * 3;
    if (m >= 71 && m <= 73) return columns * 6;
    return columns;
}

// ESC . raster graphics: the header, then m rows of n dots, plain or run-length coded.
void skip_raster(Printer* p, const std::string& name) {
    const uint8_t* a;
    if (!take(p, 6, name, &a)) return;
    size_t want = static_cast<size_t>(a[3]) * ((a[4] + 256u * a[5] + 7) / 8);
    if (a[0] != 1) {
        skip_bytes(p, a[0] == 0 ? want : 0, name);
        return;
    }
    size_t got = 0;
    while (got < want) {
        const uint8_t* run;
        if (!take(p, 1, name, &run)) return;
        size_t n = run[0] < 128 ? run[0] + 1u : 257u - run[0];
        const uint8_t* unused;
        if (!take(p, run[0] < 128 ? n : 1, name, &unused)) return;
        got += n;
    }
    count_skip(p, name);
}

void escape(Printer* p) {
    if (p->at >= p->size) {
        count_skip(p, "ESC (cut short)");
        return;
    }
    uint8_t c = p->data[p->at++];
    std::string name = command_name(c);
    const uint8_t* a = nullptr;
    switch (c) {
    // Pitch, widths and styles.
    case 'P': p->pitch = kPica; break;
    case 'M': p->pitch = kElite; break;
    case 'g': p->pitch = kMicron; break;
    case 0x0F: p->condensed = true; break;
    case 0x0E: p->one_line_wide = true; break;
    case 'E': p->emphasized = true; break;
    case 'F': p->emphasized = false; break;
    case 'G': p->double_strike = true; break;
    case 'H': p->double_strike = false; break;
    case '4': p->italic = true; break;
    case '5': p->italic = false; break;
    case '-':
        if (take(p, 1, name, &a) && !on_off(a[0], &p->underline)) count_skip(p, name + " (out of range)");
        break;
    case 'W':
        if (take(p, 1, name, &a)) {
            if (!on_off(a[0], &p->double_width)) count_skip(p, name + " (out of range)");
            else if (!p->double_width) p->one_line_wide = false;  // ESC W 0 ends SO too
        }
        break;
    case '!':
        if (take(p, 1, name, &a)) {
            p->pitch = a[0] & 1 ? kElite : kPica;
            p->condensed = a[0] & 4;
            p->emphasized = a[0] & 8;
            p->double_strike = a[0] & 16;
            p->double_width = a[0] & 32;
            p->italic = a[0] & 64;
            p->underline = a[0] & 128;
        }
        break;
    // Line spacing and paper movement.
    case '0': p->line_spacing = kEighthInch; break;
    case '1': p->line_spacing = 7 * 30; break;
    case '2': p->line_spacing = kSixthInch; break;
    case '3': if (take(p, 1, name, &a)) p->line_spacing = a[0] * 10; break;
    case 'A': if (take(p, 1, name, &a)) p->line_spacing = a[0] * 30; break;
    case '+': if (take(p, 1, name, &a)) p->line_spacing = a[0] * 6; break;
    case 'C': set_form_length(p, name); break;
    case 'J':
        if (take(p, 1, name, &a) && a[0] > 0) {
            close_line(p, a[0] * 10);
            p->y += a[0] * 10;
            paper_moved(p);
        }
        break;
    case 'j':
        if (take(p, 1, name, &a)) p->y = std::max(p->page_start, p->y - a[0] * 10);
        break;
    case '@': reset(p); break;
    case 'O': break;  // skip-over-perforation off, which is how it always is here
    // Horizontal position, margins and tabs.
    case 'l':
        if (take(p, 1, name, &a)) {
            int64_t m = a[0] * column_width(*p);
            if (m + column_width(*p) <= p->right_margin) {
                p->left_margin = m;
                p->x = std::max(p->x, m);
            } else count_skip(p, name + " (out of range)");
        }
        break;
    case 'Q':
        if (take(p, 1, name, &a)) {
            int64_t m = a[0] * column_width(*p);
            if (m > p->left_margin && m <= kWidestCarriage) p->right_margin = m;
            else count_skip(p, name + " (out of range)");
        }
        break;
    case '$':
        if (take(p, 2, name, &a)) {
            int64_t to = p->left_margin + (a[0] + 256 * a[1]) * 36;  // 1/60 inch
            if (to <= p->right_margin) p->x = to;
        }
        break;
    case '\\':
        if (take(p, 2, name, &a)) {
            int64_t to = p->x + static_cast<int16_t>(a[0] | a[1] << 8) * 18;  // 1/120 inch
            if (to >= p->left_margin && to <= p->right_margin) p->x = to;
        }
        break;
    case 'D': {
        std::vector<uint8_t> list;
        if (!take_list(p, 32, name, &list)) break;
        p->tabs_set = true;
        p->tabs.clear();
        for (uint8_t column : list) {
            int64_t stop = column * column_width(*p);
            if (!p->tabs.empty() && stop <= p->tabs.back()) break;  // stops only ascend
            p->tabs.push_back(stop);
        }
        break;
    }
    // Settings that change nothing on the page drawn here: print quality, typeface,
    // head direction and speed, the paper-out sensor, the upper control codes, the
    // sheet feeder; the PC graphics character table and the USA character set are
    // the ones printed anyway.
    case '6': case '7': case '8': case '9': case '<': break;
    case 'x': case 'k': case 'U': case 's': case 'I': case 'i': case 0x19: take(p, 1, name, &a); break;
    case 't':
        if (take(p, 1, name, &a) && a[0] != 1 && a[0] != '1') count_skip(p, name);
        break;
    case 'R':
        if (take(p, 1, name, &a) && a[0] != 0) count_skip(p, name);
        break;
    // Commands whose effect is not drawn: stepped over with their parameters.
    case 'T': case '#': case '=': case '>': count_skip(p, name); break;
    case 'N': case 'S': case 'w': case 'p': case ' ': case 'r': case 'm': case '/': case '%':
    case 'a': case 'h': case 'q': case 'u': case 'y':
        skip_bytes(p, 1, name);
        break;
    case 'e': case 'f': case '?': case 'c': skip_bytes(p, 2, name); break;
    case ':': case 'X': skip_bytes(p, 3, name); break;
    case 'B': {
        std::vector<uint8_t> list;
        if (take_list(p, 16, name, &list)) count_skip(p, name);
        break;
    }
    case 'b': {
        std::vector<uint8_t> list;
        if (take(p, 1, name, &a) && take_list(p, 16, name, &list)) count_skip(p, name);
        break;
    }
    case 'K': case 'L': case 'Y': case 'Z':
        if (take(p, 2, name, &a)) skip_bytes(p, a[0] + 256u * a[1], name);
        break;
    case '*':
        if (take(p, 3, name, &a)) skip_bytes(p, image_bytes(a[0], a[1] + 256u * a[2]), name);
        break;
    case '^':
        if (take(p, 3, name, &a)) skip_bytes(p, (a[1] + 256u * a[2]) * 2u, name);
        break;
    case '(':
        if (take(p, 3, name, &a)) {
            std::string full = name + " " + std::string(1, static_cast<char>(a[0] > 0x20 && a[0] < 0x7F ? a[0] : '?'));
            skip_bytes(p, a[1] + 256u * a[2], full);
        }
        break;
    case '&':
        // Characters n to m of 12 bytes each: an attribute byte and 11 columns.
        if (take(p, 3, name, &a)) skip_bytes(p, a[2] >= a[1] ? (a[2] - a[1] + 1u) * 12u : 0, name);
        break;
    case '.': skip_raster(p, name); break;
    default: count_skip(p, name); break;
    }
}

void control(Printer* p, uint8_t c) {
    char name[24];
    switch (c) {
    case 0x00: case 0x07: case 0x11: case 0x13: break;  // NUL, bell, select, deselect
    case 0x08: p->x = std::max(p->left_margin, p->x - char_width(*p)); break;
    case 0x09: horizontal_tab(p); break;
    case 0x0A: case 0x0B: line_feed(p, p->line_spacing); break;
    case 0x0C: form_feed(p); break;
    case 0x0D:  // on this printer CR also ends SO's double width
        p->x = p->left_margin;
        p->one_line_wide = false;
        break;
    case 0x0E: p->one_line_wide = true; break;
    case 0x0F: p->condensed = true; break;
    case 0x12: p->condensed = false; break;
    case 0x14: p->one_line_wide = false; break;
    case 0x1B: escape(p); break;
    default:
        std::snprintf(name, sizeof name, "control %02Xh", c);
        count_skip(p, name);
        break;
    }
}

}  // namespace

EscpJob escp_run(const uint8_t* data, size_t size, const EscpPageSink& sink) {
    Printer p;
    p.data = data;
    p.size = size;
    p.sink = sink;
    constexpr size_t kReadStep = 1u << 20;
    size_t next_told = kReadStep;
    while (p.at < p.size) {
        if (p.at >= next_told && sink.read) {
            sink.read(sink.closure, p.at);
            next_told = p.at + kReadStep;
        }
        uint8_t c = p.data[p.at++];
        if (c < 0x20) control(&p, c);
        else if (c == 0x7F) count_skip(&p, "control 7Fh");
        else print_char(&p, c);
    }
    // A page the stream left unfinished comes out as a form feed would leave it.
    close_line(&p, p.line_spacing);
    if (p.page_bottom >= 0) {
        int64_t end = std::max(p.y, p.page_bottom);
        int64_t k = floor_div(end - p.top_of_form + p.form_length - 1, p.form_length);
        int64_t next = p.top_of_form + k * p.form_length;
        if (next <= p.page_start) next += p.form_length;
        finish_page(&p, std::min(next, page_limit(p)));
    }
    return std::move(p.job);
}

namespace {

void keep_page(void* closure, EscpPage* page, size_t) {
    if (page) static_cast<EscpJob*>(closure)->pages.push_back(std::move(*page));
}

}  // namespace

EscpJob escp_interpret(const uint8_t* data, size_t size) {
    EscpJob pages;
    EscpJob job = escp_run(data, size, {&pages, keep_page, true});
    job.pages = std::move(pages.pages);
    return job;
}

std::string escp_skip_summary(const EscpJob& job) {
    if (job.skipped_total == 0) return "";
    std::string line = "skipped " + std::to_string(job.skipped_total) +
                       (job.skipped_total == 1 ? " command:" : " commands:");
    for (size_t i = 0; i < job.skipped.size(); ++i) {
        line += i ? ", " : " ";
        line += job.skipped[i].name;
        if (job.skipped[i].count > 1) line += " x" + std::to_string(job.skipped[i].count);
    }
    return line;
}
