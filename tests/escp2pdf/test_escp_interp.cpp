// The ESC/P interpreter as a table of streams and where their characters land, then
// the forms of whole print jobs, what is skipped, and streams cut anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../../tools/escp_jobs.h"
#include "escp2pdf/escp_interp.h"

namespace {

using namespace std::string_literals;

constexpr int64_t kInch = kEscpUnitsPerInch;
constexpr int64_t kLine = kInch / 6;  // 360

EscpJob run(const std::string& s) { return escp_interpret(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

// The placed marks of every page as "c@x,y/w" (page breaks as "|"), so that a
// failing row shows the whole picture.
std::string placed(const EscpJob& job) {
    std::string out;
    for (size_t p = 0; p < job.pages.size(); ++p) {
        if (p) out += " | ";
        for (size_t i = 0; i < job.pages[p].marks.size(); ++i) {
            const EscpMark& m = job.pages[p].marks[i];
            if (i) out += " ";
            out += m.code >= 0x21 && m.code < 0x7F ? std::string(1, static_cast<char>(m.code)) : "#";
            out += '@';
            out += std::to_string(m.x) + "," + std::to_string(m.y) + "/" + std::to_string(m.width);
        }
    }
    return out;
}

struct PlaceCase {
    const char* what;
    std::string stream;
    std::string expected;
};

class Placement : public testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, CharactersLandWhereThePrinterPutsThem) {
    EXPECT_EQ(placed(run(GetParam().stream)), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Placement,
    testing::Values(
        PlaceCase{"pica is 10 per inch", "AB", "A@0,0/216 B@216,0/216"},
        PlaceCase{"elite is 12 per inch", "\x1bMAB", "A@0,0/180 B@180,0/180"},
        PlaceCase{"15 per inch", "\x1bgAB", "A@0,0/144 B@144,0/144"},
        PlaceCase{"condensed pica is 17.14 per inch", "\x0f" "AB", "A@0,0/126 B@126,0/126"},
        PlaceCase{"condensed elite is 20 per inch", "\x1bM\x0f" "AB", "A@0,0/108 B@108,0/108"},
        PlaceCase{"DC2 ends condensed", "\x0f" "A\x12" "B", "A@0,0/126 B@126,0/216"},
        PlaceCase{"a blank moves the head and leaves no mark", "A B", "A@0,0/216 B@432,0/216"},
        PlaceCase{"condensed leaves the line height", "\x0f" "A\r\nB", "A@0,0/126 B@0,360/126"},
        PlaceCase{"ESC W doubles the width until cancelled", "\x1bW\x01" "A\x1bW0B", "A@0,0/432 B@432,0/216"},
        PlaceCase{"SO doubles one line; LF ends it", "\x0e" "A\nB", "A@0,0/432 B@0,360/216"},
        PlaceCase{"DC4 ends SO", "\x0e" "A\x14" "B", "A@0,0/432 B@432,0/216"},
        PlaceCase{"CR ends SO too", "\x0e" "A\rB", "A@0,0/432 B@0,0/216"},
        PlaceCase{"ESC W 0 ends SO", "\x0e" "A\x1bW0B", "A@0,0/432 B@432,0/216"},
        PlaceCase{"ESC ! elite with double width", "\x1b!\x21" "AB", "A@0,0/360 B@360,0/360"},
        PlaceCase{"1/8 inch lines", "\x1b" "0A\nB\nC", "A@0,0/216 B@0,270/216 C@0,540/216"},
        PlaceCase{"7/72 inch lines", "\x1b" "1A\nB", "A@0,0/216 B@0,210/216"},
        PlaceCase{"n/216 inch lines", "\x1b" "3\x24" "A\nB", "A@0,0/216 B@0,360/216"},
        PlaceCase{"n/72 inch lines", "\x1b" "A\x09" "A\nB", "A@0,0/216 B@0,270/216"},
        PlaceCase{"n/360 inch lines", "\x1b+\x3c" "A\nB", "A@0,0/216 B@0,360/216"},
        PlaceCase{"LF returns the carriage too", "AB\nC", "A@0,0/216 B@216,0/216 C@0,360/216"},
        PlaceCase{"CR alone overprints the line", "AB\rC", "A@0,0/216 B@216,0/216 C@0,0/216"},
        PlaceCase{"ESC J feeds n/216 without a carriage return", "A\x1bJ\x12" "B", "A@0,0/216 B@216,180/216"},
        PlaceCase{"backspace steps back one character", "AB\bC", "A@0,0/216 B@216,0/216 C@216,0/216"},
        PlaceCase{"backspace stops at the margin", "\bA", "A@0,0/216"},
        PlaceCase{"tab stops every eight characters", "A\tB", "A@0,0/216 B@1728,0/216"},
        PlaceCase{"tab stops set by ESC D", "\x1b" "D\x03\x05" "\x00" "A\tB\tC\tD"s, "A@0,0/216 B@648,0/216 C@1080,0/216 D@1296,0/216"},
        PlaceCase{"ESC $ places at n/60 inch", "A\x1b$\x3c\x00" "B"s, "A@0,0/216 B@2160,0/216"},
        PlaceCase{"ESC \\ moves by n/120 inch, either way", "AB\x1b\\\xf4\xff" "C", "A@0,0/216 B@216,0/216 C@216,0/216"},
        PlaceCase{"ESC l sets where CR returns", "\x1bl\x05" "A\rB", "A@1080,0/216 B@1080,0/216"},
        PlaceCase{"a line longer than the margin goes on below", "\x1bQ\x02" "ABC", "A@0,0/216 B@216,0/216 C@0,360/216"},
        PlaceCase{"ESC @ brings pica and 1/6 inch lines back", "\x1bM\x1b" "0A\n\x1b@B\nC", "A@0,0/180 B@0,270/216 C@0,630/216"},
        PlaceCase{"code page 437 bytes are printed", "\xc9\xcd\x82", "#@0,0/216 #@216,0/216 #@432,0/216"},
        PlaceCase{"a form feed begins a new page", "A\fB", "A@0,0/216 | B@0,0/216"}));

// A position is the exact sum of the widths before it: after 137 condensed
// characters the head is at 137 x 126 units, inside the 8 inch line, and the 138th
// goes on the next line.
TEST(Interpreter, PositionsStayExactAcrossALongCondensedLine) {
    EscpJob job = run("\x0f" + std::string(138, 'x'));
    ASSERT_EQ(job.pages.size(), 1u);
    const std::vector<EscpMark>& m = job.pages[0].marks;
    ASSERT_EQ(m.size(), 138u);
    EXPECT_EQ(m[136].x, 136 * 126);
    EXPECT_EQ(m[136].y, 0);
    EXPECT_EQ(m[137].x, 0);
    EXPECT_EQ(m[137].y, kLine);
}

struct FormCase {
    const char* what;
    std::string stream;
    std::vector<int64_t> heights;
};

class Forms : public testing::TestWithParam<FormCase> {};

TEST_P(Forms, PagesBreakWhereTheFormsBreak) {
    EscpJob job = run(GetParam().stream);
    std::vector<int64_t> heights;
    for (const EscpPage& p : job.pages) heights.push_back(p.height);
    EXPECT_EQ(heights, GetParam().heights) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Forms,
    testing::Values(
        FormCase{"nothing printed gives no page", "", {}},
        FormCase{"commands alone give no page", "\x1bM\x1b" "C\x09\x1b" "2\r\n\n", {}},
        FormCase{"a form feed ejects even a blank page", "\f", {66 * kLine}},
        FormCase{"an unfinished page ends with its form", "A\nB", {66 * kLine}},
        FormCase{"ESC C counts lines of the spacing in force", "\x1b" "C\x09" "A\f", {9 * kLine}},
        FormCase{"a later spacing leaves the form length", "\x1bP\x1b" "C\x06\x1b" "0\x0f\nA\f", {6 * kLine}},
        FormCase{"the length in lines of 1/8 inch", "\x1b" "0\x1b" "C\x08" "A\f", {8 * 270}},
        FormCase{"ESC C 0 n gives n inches", "\x1b" "C\x00\x02" "A\f"s, {2 * kInch}},
        FormCase{"a length in lines may reach 22 inches", "\x1b" "A\x48\x1b" "C\x16" "A\f", {22 * kInch}},
        FormCase{"a length in lines past 22 inches is refused", "\x1b" "A\x48\x1b" "C\x17" "A\f", {66 * kLine}},
        FormCase{"ESC C 0 0 is refused", "\x1b" "C\x00\x00" "A\f"s, {66 * kLine}},
        FormCase{"the top of form is the line where the length was set", "\n\n\x1b" "C\x06" "A\fB\f",
                 {8 * kLine, 6 * kLine}},
        FormCase{"printing past the form's end keeps the page to the next form", "\x1b" "C\x06" +
                 std::string(12, '\n') + "A\f", {18 * kLine}},
        FormCase{"on continuous paper the perforation ends a page without a form feed",
                 "A" + std::string(66, '\n') + "B" + std::string(70, '\n') + "C", {66 * kLine, 66 * kLine, 66 * kLine}},
        FormCase{"a short form runs on to 200 inches, cut at a top of form", "\x1b" "C\x06" +
                 std::string(1300, '\n') + "A\f", {1200 * kLine, 102 * kLine}},
        FormCase{"a form set at a printed line keeps that line on its page", "\x1b" "C\x06" +
                 std::string(1190, '\n') + "A\x1b" "C\x42\nB\f", {1256 * kLine}},
        FormCase{"a form feed on the top of form still feeds a form", "\x1b" "C\x06\f\f", {6 * kLine, 6 * kLine}},
        FormCase{"ESC @ sets an 11 inch form at the present line", "\x1b" "C\x06" "A\n\x1b@" "B\f",
                 {kLine + 66 * kLine}}));

// Every form of the print menu, from the same bytes it sends.
TEST(Interpreter, PrintMenuJobsGiveOnePagePerForm) {
    struct Job {
        const char* what;
        std::string stream;
        size_t pages;
        int64_t first, rest;
    };
    const Job jobs[] = {
        {"13 cards: a heading and six cards a page", job_cards(13), 3, 66 * kLine, 66 * kLine},
        {"1-7/16 x 4 labels on 1.5 inch forms", job_labels(4, JobLabel::large), 4, 9 * kLine, 9 * kLine},
        {"15/16 x 3-1/2 labels on 1 inch forms", job_labels(4, JobLabel::small), 4, 6 * kLine, 6 * kLine},
        {"folder labels on 1 inch forms", job_labels(4, JobLabel::folder), 4, 6 * kLine, 6 * kLine},
        // The address block stands 12 lines down and runs past the one-inch form; the
        // following envelopes begin right after the form feed.
        // (records 2 and 3 have no attention line and fit their one-inch form).
        {"envelopes without a return address", job_labels(3, JobLabel::envelope), 3, 24 * kLine, 6 * kLine},
        // The return address moves the top of form five lines down.
        {"envelopes with a return address", job_labels(3, JobLabel::envelope, true), 3, 23 * kLine, 6 * kLine},
    };
    for (const Job& j : jobs) {
        EscpJob job = run(j.stream);
        ASSERT_EQ(job.pages.size(), j.pages) << j.what;
        EXPECT_EQ(job.pages[0].height, j.first) << j.what;
        for (size_t i = 1; i < job.pages.size(); ++i) EXPECT_EQ(job.pages[i].height, j.rest) << j.what << " page " << i;
        EXPECT_EQ(job.skipped_total, 0) << j.what << ": " << escp_skip_summary(job);
    }
}

// The first card page: the heading on the third line (the initialisation's CR LF and
// the heading's own LF come first), the frame below it at 12 characters per inch.
TEST(Interpreter, CardPageLaysOutHeadingAndFrames) {
    EscpJob job = run(job_cards(7));
    ASSERT_EQ(job.pages.size(), 2u);
    const std::vector<EscpMark>& m = job.pages[0].marks;
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m[0].code, 'A');  // ADDRESS.FIL after two blanks
    EXPECT_EQ(m[0].x, 2 * 180);
    EXPECT_EQ(m[0].y, 2 * kLine);
    size_t corners = 0;
    for (const EscpMark& c : m)
        if (c.code == 0xC9) {
            EXPECT_EQ(c.x, 0);
            EXPECT_EQ(c.y, (3 + 10 * static_cast<int64_t>(corners)) * kLine);
            EXPECT_EQ(c.height, kLine);
            ++corners;
        }
    EXPECT_EQ(corners, 6u);
    // The second page's heading follows the form feed on its second line.
    EXPECT_EQ(job.pages[1].marks[0].y, kLine);
}

// Each mark's cell is as high as the paper moved after its line.
TEST(Interpreter, CellsTakeTheLineSpacingTheirLineWasLeftWith) {
    EscpJob job = run("\xba\r\n\x1b" "0\xba\r\n\x1b" "3\x05\xba\x1bJ\x32\xba");
    ASSERT_EQ(job.pages.size(), 1u);
    const std::vector<EscpMark>& m = job.pages[0].marks;
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].height, 360);
    EXPECT_EQ(m[1].height, 270);
    EXPECT_EQ(m[2].height, 500);  // left by ESC J 50
    EXPECT_EQ(m[3].height, 50);   // still on its line at the end: the spacing in force
}

TEST(Interpreter, StylesFollowTheirCommands) {
    EscpJob job = run("\x1b" "EA\x1b" "F\x1b" "GB\x1b" "H\x1b" "4C\x1b" "5\x1b-\x01" "D \x1b-0E");
    ASSERT_EQ(job.pages.size(), 1u);
    const std::vector<EscpMark>& m = job.pages[0].marks;
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[0].style, kEscpBold);
    EXPECT_EQ(m[1].style, kEscpBold);  // double strike prints bold too
    EXPECT_EQ(m[2].style, kEscpItalic);
    EXPECT_EQ(m[3].style, kEscpUnderline);
    EXPECT_EQ(m[4].code, ' ');  // an underlined blank is a mark
    EXPECT_EQ(m[4].style, kEscpUnderline);
    EXPECT_EQ(m[5].style, 0);
}

// Parameter bytes are never printed, whatever they hold, and what is stepped over is
// counted by name.
TEST(Interpreter, SkippedCommandsTakeTheirParametersAndAreCounted) {
    struct Case {
        const char* what;
        std::string stream;
        std::string expected;
        std::string summary;
    };
    const Case cases[] = {
        {"bit image of 3 columns", ("\x1bK\x03\x00" "ABCD"s), "D@0,0/216", "skipped 1 command: ESC K"},
        {"ESC * with 24-dot columns", ("\x1b*\x27\x01\x00" "XYZW"s), "W@0,0/216", "skipped 1 command: ESC *"},
        {"extended command with a length", ("\x1b(c\x02\x00" "ABZ"s), "Z@0,0/216",
         "skipped 1 command: ESC ( c"},
        {"spacing values that are letters", "\x1b" "3AB", "B@0,0/216", ""},
        {"international set and superscript", "\x1bR\x02\x1bS\x00" "A"s, "A@0,0/216",
         "skipped 2 commands: ESC R, ESC S"},
        {"vertical tabs to their NUL", ("\x1b" "B\x02\x05\x00" "A"s), "A@0,0/216", "skipped 1 command: ESC B"},
        {"an unknown command takes its letter only", "\x1bzA\x1bzB", "A@0,0/216 B@216,0/216",
         "skipped 2 commands: ESC z x2"},
        {"control codes that do nothing", "\x01" "A\x7f", "A@0,0/216", "skipped 2 commands: control 01h, control 7Fh"},
        {"a bit image cut short", ("\x1bK\x05\x00" "AB"s), "", "skipped 1 command: ESC K (cut short)"},
        {"ESC at the very end", "A\x1b", "A@0,0/216", "skipped 1 command: ESC (cut short)"},
        {"the graphics character table is what is printed", "\x1bt\x01\x1bR\x00\x1bx\x01" "A"s, "A@0,0/216", ""},
        {"RLE raster graphics", ("\x1b.\x01\x0a\x0a\x01\x18\x00" "\xff\x41" "\x00\x42" "Z"s), "Z@0,0/216",
         "skipped 1 command: ESC ."},
    };
    for (const Case& c : cases) {
        EscpJob job = run(c.stream);
        EXPECT_EQ(placed(job), c.expected) << c.what;
        EXPECT_EQ(escp_skip_summary(job), c.summary) << c.what;
    }
}

struct Collected {
    std::vector<EscpPage> pages;
    size_t most_marks = 0;
};

void collect(void* closure, EscpPage* page, size_t) {
    Collected* c = static_cast<Collected*>(closure);
    if (!page) return;
    c->most_marks = std::max(c->most_marks, page->marks.size());
    c->pages.push_back(std::move(*page));
}

// Random bytes and every cut of a real job: pages stay whole, every mark lies on
// its page, the job always ends, and a pass without the marks finds the same pages.
TEST(Interpreter, AnyBytesGiveSoundPages) {
    std::mt19937 rng(12);
    std::vector<std::string> streams;
    for (int i = 0; i < 50; ++i) {
        std::string s(1 + rng() % 4000, '\0');
        for (char& c : s) c = static_cast<char>(rng());
        streams.push_back(s);
    }
    std::string card = job_cards(2);
    for (size_t cut = 0; cut <= card.size(); cut += 7) streams.push_back(card.substr(0, cut));
    for (const std::string& s : streams) {
        EscpJob job = run(s);
        // The pass for sizes only finds the same pages.
        Collected sizes;
        EscpJob summary = escp_run(reinterpret_cast<const uint8_t*>(s.data()), s.size(), {&sizes, collect, false});
        ASSERT_EQ(sizes.pages.size(), job.pages.size());
        for (size_t i = 0; i < job.pages.size(); ++i) ASSERT_EQ(sizes.pages[i].height, job.pages[i].height);
        EXPECT_EQ(summary.widest, job.widest);
        long counted = 0;
        for (const EscpSkip& k : job.skipped) counted += k.count;
        EXPECT_EQ(counted, job.skipped_total);
        for (const EscpPage& p : job.pages) {
            ASSERT_GT(p.height, 0);
            for (const EscpMark& m : p.marks) {
                ASSERT_GE(m.y, 0);
                ASSERT_LT(m.y, p.height);
                ASSERT_GE(m.x, 0);
                ASSERT_LE(m.x + m.width, 136 * 216 + 2 * 216);
            }
        }
    }
}

// Pages go to the sink as they are finished, so a long job never holds more than
// the page being printed; without marks only the sizes come.
TEST(Interpreter, PagesAreHandedOnOneAtATime) {
    std::string listing;
    for (int line = 0; line < 300 * 66; ++line) {
        char text[16];
        std::snprintf(text, sizeof text, "line %05d\r\n", line);
        listing += text;
    }
    Collected c;
    EscpJob job = escp_run(reinterpret_cast<const uint8_t*>(listing.data()), listing.size(), {&c, collect, true});
    EXPECT_TRUE(job.pages.empty());
    EXPECT_EQ(job.page_count, 300u);
    ASSERT_EQ(c.pages.size(), 300u);
    EXPECT_EQ(c.most_marks, 66u * 9);
    ASSERT_EQ(c.pages[299].marks.size(), 66u * 9);
    EXPECT_EQ(c.pages[299].marks[0].code, 'l');
    EXPECT_EQ(c.pages[299].marks[0].y, 0);
    Collected sizes;
    EscpJob summary = escp_run(reinterpret_cast<const uint8_t*>(listing.data()), listing.size(), {&sizes, collect, false});
    EXPECT_EQ(summary.page_count, 300u);
    EXPECT_EQ(summary.widest, job.widest);
    EXPECT_EQ(sizes.most_marks, 0u);
    EXPECT_EQ(sizes.pages[0].height, 66 * kLine);
}

TEST(Interpreter, PrintingOverOnePlaceStopsAtTheLimit) {
    std::string over;
    for (size_t i = 0; i < kEscpMaxMarks + 10; ++i) over += "A\r";
    EscpJob job = run(over + "\fB");
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(job.pages[0].marks.size(), kEscpMaxMarks);
    EXPECT_EQ(job.pages[1].marks.size(), 1u);
    EXPECT_TRUE(job.marks_capped);
    EXPECT_EQ(job.marks_dropped, 10u);
    // Counted the same on a pass that keeps no marks.
    EXPECT_EQ(escp_run(reinterpret_cast<const uint8_t*>(over.data()), over.size(), {nullptr, nullptr, false}).marks_dropped,
              10u);
}

TEST(Interpreter, AStreamOfFormFeedsStopsAtTheLimit) {
    EscpJob job = run(std::string(kEscpMaxPages + 5, '\f') + "A");
    EXPECT_EQ(job.pages.size(), kEscpMaxPages);
    EXPECT_TRUE(job.pages_capped);
}

}  // namespace
