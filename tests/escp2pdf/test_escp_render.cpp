// The filter's documents as a PDF reader sees them: page sizes per form, text in
// place, the embedded font, byte-identical output, and the command line's exit
// codes. The PDF checks read the files with poppler's tools and are skipped where
// those are not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "whole_file.h"
#include "../../tools/escp_jobs.h"
#include "child_memory.h"
#include "escp2pdf/escp_interp.h"
#include "escp2pdf/escp_layout.h"
#include "escp2pdf/escp_render.h"

namespace {

using namespace std::string_literals;

const std::string kFilter = std::string(TELVARA_BINARY_DIR) + "/telvara-escp2pdf";

std::string run_output(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
}

int run_status(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have_poppler() { return run_status("command -v pdftotext pdfinfo pdffonts >/dev/null 2>&1") == 0; }

std::string read_file(const std::string& path) { return read_whole_file(path); }

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

bool write_string(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return true;
}

class Render : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/escp2pdf-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::string error;
        std::string file = escp_default_font_file();
        if (file.empty()) GTEST_SKIP() << "Liberation Mono is not installed (fonts-liberation2)";
        ASSERT_EQ(escp_font_open(file, &font, &error), 0) << error;
    }
    void TearDown() override {
        escp_font_close(&font);
        if (!dir.empty()) run_status("rm -rf '" + dir + "'");
    }
    // The stream rendered in-process as a PDF, its bytes.
    std::string pdf_of(const std::string& stream, EscpSheet sheet = EscpSheet::form) {
        EscpJob job = escp_interpret(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
        std::string bytes;
        EscpOutput out;
        out.job = &job;
        out.font = &font;
        out.sheet = sheet;
        out.date = "2000-01-01T00:00:00Z";
        out.pdf = {write_string, &bytes, false};
        for (const EscpPage& page : job.pages) escp_output_form(&out, page);
        EXPECT_EQ(escp_output_end(&out), 0);
        return bytes;
    }
    // The first sheet's picture, through the same output as the PDF.
    std::string first_picture(const std::string& stream) {
        EscpJob job = escp_interpret(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
        EscpOutput out;
        out.job = &job;
        out.font = &font;
        std::vector<std::string> pictures;
        out.picture = [](void* closure, size_t, cairo_surface_t* image) {
            auto* all = static_cast<std::vector<std::string>*>(closure);
            all->emplace_back();
            return escp_write_picture(image, write_string, &all->back());
        };
        out.picture_closure = &pictures;
        for (const EscpPage& page : job.pages) escp_output_form(&out, page);
        EXPECT_EQ(escp_output_end(&out), 0);
        EXPECT_EQ(pictures.size(), job.pages.size());
        return pictures.empty() ? "" : pictures[0];
    }
    std::string pdf_file(const std::string& stream, const std::string& name, EscpSheet sheet = EscpSheet::form) {
        std::string path = dir + "/" + name;
        write_file(path, pdf_of(stream, sheet));
        return path;
    }

    std::string dir;
    EscpFont font;
};

// "W x H" of every page, in points.
std::vector<std::string> page_sizes(const std::string& pdf) {
    std::istringstream info(run_output("pdfinfo -f 1 -l 100000 '" + pdf + "'"));
    std::vector<std::string> sizes;
    std::string line;
    while (std::getline(info, line)) {
        size_t at = line.find(" size: ");
        if (line.rfind("Page", 0) == 0 && at != std::string::npos) {
            std::string size = line.substr(line.find_first_not_of(' ', at + 7));
            sizes.push_back(size.substr(0, size.find(" pts")));
        }
    }
    return sizes;
}

TEST_F(Render, OnePagePerFormOfItsOwnSize) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    struct Case {
        const char* what;
        std::string stream;
        std::vector<std::string> sizes;
    };
    const Case cases[] = {
        {"cards, six to a letter page", job_cards(13), {"612 x 792", "612 x 792", "612 x 792"}},
        {"1-7/16 x 4 labels", job_labels(2, JobLabel::large), {"288 x 108", "288 x 108"}},
        {"15/16 x 3-1/2 labels", job_labels(2, JobLabel::small), {"252 x 72", "252 x 72"}},
        {"folder labels", job_labels(2, JobLabel::folder), {"324 x 72", "324 x 72"}},
        {"envelopes", job_labels(2, JobLabel::envelope), {"540 x 288", "540 x 72"}},
    };
    for (const Case& c : cases) EXPECT_EQ(page_sizes(pdf_file(c.stream, "form.pdf")), c.sizes) << c.what;
}

TEST_F(Render, SheetsStackFormsFromTheTop) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    // Seven 1.5 inch labels fill 10.5 of a letter sheet's 11 inches; A4 takes seven too.
    EXPECT_EQ(page_sizes(pdf_file(job_labels(15, JobLabel::large), "l.pdf", EscpSheet::letter)),
              (std::vector<std::string>{"612 x 792", "612 x 792", "612 x 792"}));
    std::vector<std::string> a4 = page_sizes(pdf_file(job_labels(15, JobLabel::large), "a.pdf", EscpSheet::a4));
    ASSERT_EQ(a4.size(), 3u);
    EXPECT_EQ(a4[0].substr(0, 5), "595.2");
    std::string text = run_output("pdftotext -f 1 -l 1 -layout '" + dir + "/l.pdf' -");
    EXPECT_NE(text.find("Northern Widget Co. 7"), std::string::npos);
    EXPECT_EQ(text.find("Northern Widget Co. 8"), std::string::npos);
}

// Words of the first page from pdftotext -bbox: text to (xMin, yMin) in points.
std::multimap<std::string, std::pair<double, double>> word_boxes(const std::string& pdf) {
    std::string html = run_output("pdftotext -f 1 -l 1 -bbox '" + pdf + "' -");
    std::multimap<std::string, std::pair<double, double>> words;
    size_t at = 0;
    while ((at = html.find("<word xMin=\"", at)) != std::string::npos) {
        double x = std::atof(html.c_str() + at + 12);
        size_t y_at = html.find("yMin=\"", at);
        double y = std::atof(html.c_str() + y_at + 6);
        size_t open = html.find('>', at) + 1;
        size_t close = html.find("</word>", open);
        words.insert({html.substr(open, close - open), {x, y}});
        at = close;
    }
    return words;
}

TEST_F(Render, TextStandsInItsColumnsAndLines) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    auto card = word_boxes(pdf_file(job_cards(1), "card.pdf"));
    ASSERT_EQ(card.count("Name:"), 1u);
    ASSERT_EQ(card.count("Group:"), 1u);
    ASSERT_EQ(card.count("Title:"), 1u);
    // A quarter inch in, then 12 characters per inch: "Name:" in column 3, "Group:" in
    // column 44 of the card; the lines 1/6 inch apart.
    auto name = card.find("Name:")->second, group = card.find("Group:")->second, title = card.find("Title:")->second;
    EXPECT_NEAR(name.first, 18 + 3 * 6, 0.5);
    EXPECT_NEAR(group.first, 18 + 44 * 6, 0.5);
    EXPECT_NEAR(group.second, name.second, 0.01);
    EXPECT_NEAR(title.second - name.second, 12, 0.01);
    // Condensed pica on 1/8 inch lines: columns of 7/120 inch, lines 9 points apart.
    auto label = word_boxes(pdf_file(job_labels(1, JobLabel::small), "small.pdf"));
    auto company = label.find("Northern"), street = label.find("Queen");
    ASSERT_TRUE(company != label.end() && street != label.end());
    EXPECT_NEAR(company->second.first, 18 + 2 * 4.2, 0.5);
    EXPECT_NEAR(street->second.second - company->second.second, 9, 0.01);
}

TEST_F(Render, LayoutTextGivesTheCardBack) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    std::string text = run_output("pdftotext -layout '" + pdf_file(job_cards(2), "c.pdf") + "' -");
    for (const char* line : {"ADDRESS.FIL", "2 Records", "6/15/1990", "Notes:", "Name: Tremblay1,Marie",
                             "Group: CLIENT", "Phone #1: 1(416)555-0001(O)", "Note: Call before noon"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(Render, TheFontIsEmbedded) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    std::string fonts = run_output("pdffonts '" + pdf_file(job_cards(1) + "\x1b" "EBold", "f.pdf") + "'");
    EXPECT_NE(fonts.find("LiberationMono"), std::string::npos) << fonts;
    std::istringstream lines(fonts);
    std::string line;
    int faces = 0;
    while (std::getline(lines, line))
        if (line.find("LiberationMono") != std::string::npos) {
            ++faces;
            EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << line;  // embedded, subset, Unicode
        }
    EXPECT_GE(faces, 1);
}

TEST_F(Render, TheSameStreamGivesTheSameBytes) {
    std::string job = job_cards(8) + "\x1b" "4\x1b" "E\x1b-\x01" "styled\xb0\xb1\xdb";
    EXPECT_EQ(pdf_of(job), pdf_of(job));
    std::string a = first_picture(job), b = first_picture(job);
    EXPECT_EQ(a, b);
    // 8.5 x 11 inches at 100 pixels per inch.
    ASSERT_GT(a.size(), 24u);
    auto be32 = [&a](size_t at) {
        return (static_cast<unsigned char>(a[at]) << 24) | (static_cast<unsigned char>(a[at + 1]) << 16) |
               (static_cast<unsigned char>(a[at + 2]) << 8) | static_cast<unsigned char>(a[at + 3]);
    };
    EXPECT_EQ(be32(16), 850u);
    EXPECT_EQ(be32(20), 1100u);
}

// The program itself: options, exit codes, standard input read to its end.
class Command : public Render {};

TEST_F(Command, ExitCodesAndMessages) {
    std::string job = dir + "/job.prn";
    write_file(job, job_cards(7));
    EXPECT_EQ(run_status(kFilter + " --help >/dev/null"), 0);
    EXPECT_NE(run_output(kFilter + " --help").find("--sheet form|letter|a4"), std::string::npos);
    EXPECT_EQ(run_output(kFilter + " --version").rfind("telvara-escp2pdf ", 0), 0u);
    EXPECT_EQ(run_status(kFilter + " --bogus <'" + job + "' 2>/dev/null"), 2);
    EXPECT_EQ(run_status(kFilter + " --sheet legal -o x.pdf <'" + job + "' 2>/dev/null"), 2);
    EXPECT_EQ(run_status(kFilter + " -o <'" + job + "' 2>/dev/null"), 2);
    std::string unwritable = run_output(kFilter + " -o /nonexistent/dir/x.pdf <'" + job + "' 2>&1; echo rc=$?");
    EXPECT_NE(unwritable.find("cannot write /nonexistent/dir/x.pdf: No such file or directory"), std::string::npos);
    EXPECT_NE(unwritable.find("rc=1"), std::string::npos);
    std::string empty = run_output(kFilter + " -o '" + dir + "/e.pdf' </dev/null 2>&1; echo rc=$?");
    EXPECT_NE(empty.find("prints nothing"), std::string::npos);
    EXPECT_NE(empty.find("rc=1"), std::string::npos);
    EXPECT_NE(access((dir + "/e.pdf").c_str(), F_OK), 0);
    // A PDF and a picture per page; the PDF also to a pipe.
    EXPECT_EQ(run_status(kFilter + " -o '" + dir + "/c.pdf' --png '" + dir + "/png' <'" + job + "'"), 0);
    EXPECT_EQ(access((dir + "/png/page-002.png").c_str(), F_OK), 0);
    EXPECT_NE(access((dir + "/png/page-003.png").c_str(), F_OK), 0);
    EXPECT_EQ(run_output(kFilter + " <'" + job + "' | head -c 5"), "%PDF-");
    EXPECT_EQ(read_file(dir + "/c.pdf"), run_output(kFilter + " <'" + job + "'"));
    std::string skipped = run_output("printf 'A\\033K\\002\\000xyB\\033z' | " + kFilter + " -o '" + dir + "/s.pdf' 2>&1");
    EXPECT_NE(skipped.find("skipped 2 commands: ESC K, ESC z"), std::string::npos) << skipped;
}

TEST_F(Command, FontFromTheCommandLine) {
    std::string job = dir + "/job.prn";
    write_file(job, job_cards(1));
    std::string missing = run_output(kFilter + " --font /nonexistent.ttf -o '" + dir + "/m.pdf' <'" + job + "' 2>&1; echo rc=$?");
    EXPECT_NE(missing.find("cannot read the font /nonexistent.ttf"), std::string::npos) << missing;
    EXPECT_NE(missing.find("rc=1"), std::string::npos);
    const char* other = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (access(other, R_OK) != 0 || !have_poppler()) GTEST_SKIP() << "no second monospaced face to try";
    ASSERT_EQ(run_status(kFilter + " --font=" + other + " -o '" + dir + "/d.pdf' <'" + job + "'"), 0);
    EXPECT_NE(run_output("pdffonts '" + dir + "/d.pdf'").find("DejaVuSansMono"), std::string::npos);
    EXPECT_NE(run_output("pdftotext -layout '" + dir + "/d.pdf' -").find("Name: Tremblay1,Marie"), std::string::npos);
}

TEST_F(Command, InputIsReadToItsEndEvenOnAUsageError) {
    // head is not cut off by a closed pipe: the filter took all three megabytes, also
    // when it only gave its help or version.
    for (const char* args : {" --bogus", " --help", " --version"})
        EXPECT_EQ(run_status("bash -c 'head -c 3000000 /dev/zero | " + kFilter + args + " >/dev/null 2>&1; "
                             "test ${PIPESTATUS[0]} = 0'"),
                  0)
            << args;
}

// A job longer than the filter keeps in memory goes through a temporary file: the
// page at its very end still comes out, and the writer is not cut off.
TEST_F(Command, AJobOfManyMegabytesIsReadWhole) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    // Bit image data that holds form feeds is stepped over, not fed.
    write_file(dir + "/tail.prn", "\x1bMA\x1bK\x02\x00\f\f\fZ end\f"s);
    EXPECT_EQ(run_status("bash -c '{ head -c 40000000 /dev/zero; cat \"" + dir + "/tail.prn\"; } | " + kFilter +
                         " -o \"" + dir + "/long.pdf\" 2>/dev/null; test ${PIPESTATUS[0]}$? = 00'"),
              0);
    EXPECT_EQ(page_sizes(dir + "/long.pdf").size(), 2u);
    EXPECT_NE(run_output("pdftotext -f 2 -l 2 '" + dir + "/long.pdf' -").find("Z end"), std::string::npos);
}

// --png DIR after an earlier, longer job: the folder holds exactly this job's
// pictures; other files, also of names like them, stay.
TEST_F(Command, PicturesOfAnEarlierJobAreReplaced) {
    const std::string png = dir + "/png";
    write_file(dir + "/long.prn", job_cards(20));
    write_file(dir + "/short.prn", job_cards(7));
    ASSERT_EQ(run_status(kFilter + " --png '" + png + "' <'" + dir + "/long.prn'"), 0);
    ASSERT_EQ(access((png + "/page-004.png").c_str(), F_OK), 0);
    for (const char* other : {"notes.txt", "page-1.png", "page-002.png.bak", "mypage-009.png"})
        write_file(png + "/" + other, "kept");
    write_file(png + "/page-0005.png", "from a job of a thousand pages");
    ASSERT_EQ(run_status(kFilter + " --png '" + png + "' <'" + dir + "/short.prn'"), 0);
    EXPECT_EQ(run_output("ls '" + png + "'"),
              "mypage-009.png\nnotes.txt\npage-001.png\npage-002.png\npage-002.png.bak\npage-1.png\n");
    EXPECT_NE(run_output(kFilter + " --help").find("1 the job prints nothing or the output"), std::string::npos);
}

// A page that prints 24 MB of text at line spacing 0 (every line over the one
// before) keeps only what one page may hold: the rest is dropped with its count on
// standard error, and the filter stays within a few tens of megabytes.
TEST_F(Command, APageOfOverprintedTextIsCapped) {
    {
        // Written in pieces: the child's memory, measured below, starts as a copy of ours.
        std::ofstream out(dir + "/over.prn", std::ios::binary);
        out << "\x1b" "3" << '\0';
        const std::string line = std::string(79, 'A') + "\r\n";
        for (int i = 0; i < 300000; ++i) out << line;
        out << '\f';
    }
    const std::string err = run_output(kFilter + " -o '" + dir + "/over.pdf' <'" + dir + "/over.prn' 2>&1; echo rc=$?");
    EXPECT_NE(err.find("a page prints more than " + std::to_string(kEscpMaxMarks) + " characters; " +
                       std::to_string(300000 * 79 - kEscpMaxMarks) + " characters left out"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("rc=0"), std::string::npos) << err;
    // More under the sanitizer, for its shadow memory and red zones.
    EXPECT_LT(peak_child_kb(), (kSanitized ? 160 : 48) * 1024) << "kilobytes at most";
}

// -o names something that is not a plain file (a pipe, a link): the PDF goes
// through it, and the name stays what it was.
TEST_F(Command, OutputThroughAPipeOrALinkLeavesThemInPlace) {
    std::string job = dir + "/job.prn";
    write_file(job, job_cards(1));
    ASSERT_EQ(run_status("mkfifo '" + dir + "/fifo'"), 0);
    EXPECT_EQ(run_status("{ timeout 20 cat '" + dir + "/fifo' >'" + dir + "/from-fifo.pdf' & } ; " + kFilter + " -o '" +
                         dir + "/fifo' <'" + job + "' && wait"),
              0);
    EXPECT_EQ(run_status("test -p '" + dir + "/fifo'"), 0);
    EXPECT_EQ(read_file(dir + "/from-fifo.pdf").substr(0, 5), "%PDF-");
    ASSERT_EQ(run_status("ln -s real.pdf '" + dir + "/link.pdf'"), 0);
    EXPECT_EQ(run_status(kFilter + " -o '" + dir + "/link.pdf' <'" + job + "'"), 0);
    EXPECT_EQ(run_status("test -L '" + dir + "/link.pdf'"), 0);
    EXPECT_EQ(read_file(dir + "/real.pdf").substr(0, 5), "%PDF-");
    // A closed pipe is an output that cannot be written, not a signal.
    // (the reader has gone long before the job has come in)
    std::string closed = run_output("bash -c '{ sleep 0.5; cat \"" + job + "\"; } | " + kFilter +
                                    " | (exec 0<&-; sleep 1); echo rc=${PIPESTATUS[1]}' 2>&1");
    EXPECT_NE(closed.find("rc=1\n"), std::string::npos) << closed;
}

TEST_F(Command, SourceDateEpochDatesTheDocument) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    std::string job = dir + "/job.prn";
    write_file(job, job_cards(1));
    run_status("SOURCE_DATE_EPOCH=1000000000 " + kFilter + " -o '" + dir + "/d.pdf' <'" + job + "'");
    EXPECT_NE(run_output("pdfinfo '" + dir + "/d.pdf'").find("Sun Sep  9 01:46:40 2001 UTC"), std::string::npos);
    run_status("env -u SOURCE_DATE_EPOCH " + kFilter + " -o '" + dir + "/f.pdf' <'" + job + "'");
    EXPECT_NE(run_output("pdfinfo '" + dir + "/f.pdf'").find("Thu Jan  1 00:00:00 1970 UTC"), std::string::npos);
}

}  // namespace
