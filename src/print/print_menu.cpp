// Print mode: the cascade of option bars, the return address of envelopes, the job
// from its start sequence to its end sequence, and the screen put back afterwards.
#include "print/print_menu.h"

#include <cstdio>
#include <cstring>

#include "platform/core/core.h"
#include "platform/host/host.h"
#include "platform/devices/devices.h"
#include "print/card_print.h"
#include "print/label_print.h"
#include "print/print_line.h"
#include "print/return_address.h"
#include "records/store.h"
#include "screen/card.h"
#include "screen/line_input.h"
#include "screen/option.h"
#include "screen/screen.h"

namespace {

constexpr int kCardsPerPage = 6;

uint8_t g_line[kPrintLineSize];

enum class Step { set, kind, label_size, folder_content, folder_order, print, leave };

// How the return address questions ended.
enum class Return { none, printed, leave };

constexpr uint8_t kEsc = 0x1B, kDc2 = 0x12, kSi = 0x0F, kFf = 0x0C;

void clear_grey(int top, int left, int bottom, int right) {
    set_window(top, left, bottom, right);
    set_background(kLightGrey);
    clear_window();
}

// The red heading over a choice bar that names the choice made on the bar before.
void show_bar_heading(int row, const char* text) {
    set_window(row, 65, row, 79);
    set_background(kRed);
    clear_window();
    set_text_colour(kWhite);
    put_text(text);
}

// One step of the cascade: the bar, then where Enter and PgUp lead.
Step cascade_step(Step step, PrintChoices* c) {
    int r;
    switch (step) {
    case Step::set:
        r = choose_option(10, 69, 14, 79, 3, " Dsplayd  Tagged   All     ", 9, 1);
        if (r == kOptionEsc) return Step::leave;
        if (r < 0) return Step::set;
        c->set = r + 1;
        return Step::kind;
    case Step::kind:
        r = choose_option(15, 69, 19, 79, 3, " Card     Label    Envlope ", 9, 1);
        if (r == kOptionEsc) return Step::leave;
        if (r == kOptionF10) return Step::kind;
        if (r == kOptionPgUp) {
            clear_grey(15, 69, 19, 79);
            return Step::set;
        }
        c->kind = r + 1;
        // A label size chosen before PgUp led back here belongs to labels only: an
        // envelope must not come out as a folder label.
        c->size = kLabelLarge;
        return c->kind == kKindLabel ? Step::label_size : Step::print;
    case Step::label_size:
        r = choose_option(5, 65, 9, 79, 3, " 1-7/16 x 4  15/16 x 3-1/2 Folder Label", 13, 1);
        if (r == kOptionEsc) return Step::leave;
        if (r == kOptionF10) return Step::label_size;
        if (r == kOptionPgUp) {
            clear_grey(5, 65, 9, 79);
            return Step::kind;
        }
        c->size = r + 1;
        return c->size == kLabelFolder ? Step::folder_content : Step::print;
    case Step::folder_content:
        show_bar_heading(4, "  Folder Label");
        r = choose_option(5, 65, 9, 79, 3, " Company only Name only    Company+Name", 13, 1);
        if (r == kOptionEsc) return Step::leave;
        if (r == kOptionF10) return Step::folder_content;
        if (r == kOptionPgUp) {
            clear_grey(4, 65, 9, 79);
            return Step::label_size;
        }
        c->content = r + 1;
        return c->content == kFolderBoth ? Step::folder_order : Step::print;
    case Step::folder_order:
        show_bar_heading(5, "  Company+Name");
        r = choose_option(6, 65, 9, 79, 2, "Company first Name first  ", 13, 1);
        if (r == kOptionEsc) return Step::leave;
        if (r == kOptionF10) return Step::folder_order;
        if (r == kOptionPgUp) {
            clear_grey(6, 65, 9, 79);
            return Step::folder_content;
        }
        c->order = r == 0 ? kFolderCompanyFirst : kFolderNameFirst;
        return Step::print;
    default: return step;
    }
}

// Reads keys until one of the two letters (either case) or Esc; extended keys are
// ignored. Returns the letter in upper case, or Esc.
int read_answer(char yes, char no) {
    for (;;) {
        int key = platform_read_key();
        if (key == 0) {
            platform_read_key();
            continue;
        }
        if (key == kKeyEsc) return kKeyEsc;
        if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
        if (key == yes || key == no) return key;
    }
}

void red_box(int top, int left, int bottom, int right) {
    draw_box(top, left, bottom, right, kRed, kBlack, false);
}

// A line input of width characters starting blank, in the black field at row, from
// column left. Returns the edit buffer (the text, then the terminator).
const char* field_input(int row, int left, int width) {
    char blank[kReturnLineWidth + 1];
    std::memset(blank, ' ', sizeof blank);
    set_window(row, left, row, left + width - 1);
    set_background(kBlack);
    clear_window();
    const char* result = line_input(width, 0, blank, kModeField);
    set_background(kBlack);
    clear_window();
    return result;
}

bool asks_again(unsigned char terminator) { return terminator == kTermUp || terminator == kTermDown; }

// Step 6: a new file gets its lines typed in; Esc stops and keeps what was written.
void new_return_address_file(int handle, int displayed) {
    for (int n = 1; n <= kReturnLines;) {
        red_box(14, 21, 19, 65);
        set_text_colour(kWhite);
        put_text_at(2, 11, "New Return Address File");
        char text[40];  // room for any int, so the compiler can see nothing is cut
        std::snprintf(text, sizeof text, "Return Address, Line %d", n);
        put_text_at(3, 11, text);
        const char* line = field_input(18, 24, kReturnLineWidth);
        unsigned char terminator = static_cast<unsigned char>(line[kReturnLineWidth]);
        if (asks_again(terminator)) continue;
        if (terminator == kTermEsc) {
            redraw_front_card(displayed);
            return;
        }
        dos_write(handle, line, kReturnLineWidth);
        ++n;
    }
}

// The questions of an envelope's return address. Reads the file (creating it when it
// does not exist) into lines.
Return ask_return_address(int displayed, char lines[kReturnAddressSize]) {
    red_box(16, 30, 21, 54);
    put_text_at(2, 2, "Return Address Required");
    set_text_colour(kYellow);
    put_text_at(4, 12, "Y");
    set_text_colour(kBlack);
    put_text("es");
    set_text_colour(kYellow);
    put_text_at(5, 12, "N");
    set_text_colour(kBlack);
    put_text("o");
    int answer = read_answer('Y', 'N');
    if (answer == kKeyEsc) return Return::leave;
    redraw_front_card(displayed);
    if (answer == 'N') return Return::none;

    const char* field;
    for (;;) {
        red_box(14, 21, 18, 61);
        set_text_colour(kWhite);
        put_text_at(2, 11, "File Name or <ENTER>");
        put_text("\n");
        field = field_input(17, 31, kReturnNameField);
        unsigned char terminator = static_cast<unsigned char>(field[kReturnNameField]);
        if (asks_again(terminator)) continue;
        if (terminator == kTermEsc) {
            redraw_front_card(displayed);
            return Return::leave;
        }
        break;
    }
    char name[kReturnFileNameSize];
    return_address_file_name(field, name);
    int handle = dos_open_read(name);
    if (handle < 0) {
        handle = dos_create(name);
        if (handle < 0) {
            put_text("cannot create file");
            return Return::leave;
        }
        new_return_address_file(handle, displayed);
        // What the file holds now is printed, from its start.
        dos_seek(handle, 0, DosSeek::start);
    }
    read_return_address(handle, lines);
    dos_close(handle);
    return Return::printed;
}

// The whole job: the return address, then the records.
int run_job(const char* file_name, int displayed, const PrintChoices& c, const char* lines) {
    if (c.return_address) {
        if (print_return_address(lines)) return 1;
        redraw_front_card(displayed);
    }
    return print_records(file_name, displayed, c);
}

int print_one(const char* file_name, const PrintChoices& c, int n, int index) {
    if (c.kind == kKindCard) {
        const bool new_page = index >= kCardsPerPage && index % kCardsPerPage == 0;
        return print_card(file_name, n, new_page, index == 0, c.set);
    }
    return print_label(n, c.kind, c.size, c.content, c.order);
}

}  // namespace

int job_start_sequence(const PrintChoices& c, uint8_t out[32]) {
    uint8_t pitch = 'M', length = 6, spacing = '2', condensed = kDc2;
    int feeds = 1;
    if (c.kind == kKindCard) {
        length = 66;
        feeds = 0;
    } else if (c.kind == kKindEnvelope) {
        feeds = c.return_address ? 7 : 12;
    } else if (c.size == kLabelLarge) {
        length = 9;
    } else if (c.size == kLabelSmall) {
        pitch = 'P';
        spacing = '0';
        condensed = kSi;
    } else {
        pitch = 'P';
    }
    const uint8_t head[] = {kEsc, pitch, kEsc, 'C', length, kEsc, spacing, condensed};
    std::memcpy(out, head, sizeof head);
    std::memset(out + sizeof head, '\n', static_cast<size_t>(feeds));
    return static_cast<int>(sizeof head) + feeds;
}

int job_end_sequence(const PrintChoices& c, uint8_t out[16]) {
    if (c.kind == kKindCard) {
        const uint8_t end[] = {kFf, kEsc, 'P'};
        std::memcpy(out, end, sizeof end);
        return sizeof end;
    }
    const uint8_t end[] = {kEsc, 'P', kEsc, 'C', 66, kEsc, '2', kDc2};
    std::memcpy(out, end, sizeof end);
    return sizeof end;
}

int print_records(const char* file_name, int displayed, const PrintChoices& c) {
    red_box(15, 32, 19, 52);
    set_text_colour(kBlink + kWhite);
    put_text_at(3, 3, "Now Printing.....");
    // Shown now: the job may take a while, and no key is read until it ends.
    platform_flush();

    uint8_t sequence[32];
    int length = job_start_sequence(c, sequence);
    if (print_line(g_line, sequence, 0, 0, length, false)) return 1;
    if (c.set == kSetDisplayed) {
        if (print_one(file_name, c, displayed, 0)) return 1;
    } else if (c.set == kSetTagged) {
        // The count is read afresh: printing changes no tags, but a copy would be
        // one more thing to keep right.
        for (int i = 0; i < g_tag_count; ++i)
            if (print_one(file_name, c, g_tag_list[i], i)) return 1;
    } else {
        for (int n = 1; n <= g_record_count; ++n)
            if (print_one(file_name, c, n, n - 1)) return 1;
    }
    length = job_end_sequence(c, sequence);
    return print_line(g_line, sequence, 0, 0, length, false);
}

void print_menu(const char* file_name, int displayed) {
    PrintChoices c{kSetDisplayed, kKindCard, kLabelLarge, kFolderCompany, kFolderCompanyFirst, 0};
    Step step = Step::set;
    while (step != Step::print && step != Step::leave) step = cascade_step(step, &c);

    char lines[kReturnAddressSize];
    std::memset(lines, ' ', sizeof lines);
    if (step == Step::print && c.kind == kKindEnvelope) {
        Return r = ask_return_address(displayed, lines);
        if (r == Return::leave) step = Step::leave;
        c.return_address = r == Return::printed ? 1 : 0;
    }
    if (step == Step::print) {
        g_print_given_up = false;
        int stopped = run_job(file_name, displayed, c, lines);
        // A job that went out whole can still fail at its end (a spooler command that
        // failed); R prints it again as a new job.
        while (stopped == 0 && (printer_end_job() & kLptFailureMask) != 0 && print_failure_prompt())
            stopped = run_job(file_name, displayed, c, lines);
        // A job given up on at the failure prompt is not waited for; one stopped by an
        // empty store is ended as any other, so that a spooler gets what was sent.
        if (stopped != 0 && g_print_given_up) printer_cancel_job();
        printer_end_job();
    }
    redraw_front_card(displayed);
    clear_grey(4, 65, 9, 79);
    clear_grey(10, 69, 19, 79);
}
