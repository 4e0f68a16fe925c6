// The dot-matrix printer as data: an ESC/P byte stream in, pages of placed characters
// out. Positions are exact integers in 1/2160 inch, a unit in which every pitch
// (10, 12, 15, 17.14 and 20 characters per inch) and every line spacing (n/216, n/72,
// n/360, 1/6, 1/8 inch) is a whole number, so no position is ever rounded or drifts.
// Nothing here knows how a page is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Units per inch of every position and size below.
constexpr int64_t kEscpUnitsPerInch = 2160;

// Style bits of a placed character.
enum EscpStyle : uint8_t {
    kEscpBold = 1,       // emphasized or double-strike
    kEscpItalic = 2,
    kEscpUnderline = 4,
};

// One character the head printed: its cell is width wide (the pitch, doubled for
// double width) and height high (the line spacing with which the paper left its
// line), with its top left corner at x, y from the page's top left corner.
struct EscpMark {
    int64_t x = 0;
    int64_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t code = 0;  // the code page 437 byte
    uint8_t style = 0;
};

// The paper from one form feed to the next: height is the distance from where the
// page began to the top of the form that the form feed moved to.
struct EscpPage {
    int64_t height = 0;
    int64_t form_length = 0;  // the form length in force when the page ended
    std::vector<EscpMark> marks;
};

// Commands the interpreter passed over without acting on them, by name.
struct EscpSkip {
    std::string name;  // "ESC K", "ESC ( C", "control 01h", "cut ESC C"
    long count = 0;
};

struct EscpJob {
    std::vector<EscpPage> pages;    // only from escp_interpret: escp_run hands them on
    size_t page_count = 0;          // pages finished (at most kEscpMaxPages)
    std::vector<EscpSkip> skipped;  // in the order first met
    long skipped_total = 0;
    int64_t widest = 0;        // the right end of the furthest character cell of the job
    bool pages_capped = false;  // the job fed more than kEscpMaxPages pages
    bool marks_capped = false;  // a page held more than kEscpMaxMarks characters
    size_t marks_dropped = 0;   // the characters left out of such pages, all told
};

// A stream that feeds more pages than this is still read to its end, but the pages
// after these are dropped (a page of random bytes may hold one form feed in 256).
constexpr size_t kEscpMaxPages = 20000;
// Characters kept on one page; more can only come from printing over the same
// places again and again (a full 22 inch form at 20 cpi and 1/8 inch lines holds
// some 28000, a 200 inch label strip at 1/6 inch lines some 165000), and they are
// dropped, and counted, so that one page never takes more than a few megabytes to
// hold and draw.
constexpr size_t kEscpMaxMarks = 1u << 18;
// The longest page: paper fed further on short forms without a form feed is cut
// at the last top of form before this (the largest page a PDF reader must show).
constexpr int64_t kEscpLongestPage = 200 * kEscpUnitsPerInch;

// Forms at least this long are continuous paper (cards, listings); shorter ones are
// labels and envelopes.
constexpr int64_t kEscpContinuousForm = 3 * kEscpUnitsPerInch;

// Receives each page as soon as it is finished, in order, with how many bytes of
// the stream have been read so far; the page is the sink's to keep or drop. Past
// kEscpMaxPages the page is null: only the reading goes on.
struct EscpPageSink {
    void* closure = nullptr;
    void (*page)(void* closure, EscpPage* page, size_t read) = nullptr;
    bool keep_marks = true;  // false: pages come without their marks (sizes only)
    // When set, told every megabyte of the stream read, also inside one long page.
    void (*read)(void* closure, size_t read) = nullptr;
};

// Runs the whole stream through a printer fresh from power-on (10 cpi, 1/6 inch
// lines, an 11 inch form whose top is the paper's first line, margins at 0 and 8
// inches) and returns its pages. Any bytes at all are accepted. A page ends at a
// form feed; on continuous paper (forms of 3 inches or more) also where the paper
// passes the end of a form, as the perforation parts the sheets; short forms
// (labels, envelopes) run on to the form feed.
EscpJob escp_interpret(const uint8_t* data, size_t size);
// The same, handing each page to sink instead of keeping it: a job of any length
// holds one page at a time. The job returned has no pages, only the summary.
EscpJob escp_run(const uint8_t* data, size_t size, const EscpPageSink& sink);

// One line for standard error that names what was skipped, or "" when nothing was.
std::string escp_skip_summary(const EscpJob& job);
