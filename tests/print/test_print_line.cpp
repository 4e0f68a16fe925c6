// print_line: the piece placed at its column, the end of line, one status test per
// call, the bounded wait for a busy printer, and the failure prompt with its retry.
#include <string>

#include "platform/core/keycodes.h"
#include "platform/devices/printer_port.h"
#include "print/print_line.h"
#include "print_fixture.h"

namespace {

class PrintLine : public PrintTest {
protected:
    uint8_t line[kPrintLineSize];
    void SetUp() override {
        PrintTest::SetUp();
        std::memcpy(line, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26);
    }
};

TEST_F(PrintLine, PiecesAndLineEnds) {
    struct Case {
        int column, offset, count, end_of_line;
        const char* source;  // nullptr: the line buffer itself
        std::string sent;
    } cases[] = {
        {3, 1, 4, 0, "wxyz!", "ABCxyz!"},
        {3, 0, 2, 1, "wx", "ABCwx\r\n"},
        {0, 0, 0, 1, "", "\r\n"},       // only CR LF
        {5, 0, 0, 1, "", "ABCDE\r\n"},  // the fixed text and CR LF
        {5, 0, 0, 0, "", "ABCDE"},      // control codes and fixed texts go this way
        {0, 0, 0, 0, "", ""},
        {2, 4, 3, 0, nullptr, "ABEFG"},  // from the buffer itself, overlapping
    };
    for (const Case& c : cases) {
        std::memcpy(line, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26);
        printer.bytes.clear();
        printer.status_queries = 0;
        const void* source = c.source ? static_cast<const void*>(c.source) : line;
        EXPECT_EQ(print_line(line, source, c.column, c.offset, c.count, c.end_of_line), kPrintSent);
        EXPECT_EQ(printer.bytes, c.sent) << "column " << c.column << " count " << c.count;
        EXPECT_EQ(printer.status_queries, 1u) << "one status test per call";
    }
    // The buffer behind what a call wrote stays as it was.
    std::memcpy(line, "ABCDEFGH", 8);
    print_line(line, "xy", 2, 0, 2, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(line), 8), std::string("ABxy\r\nGH"));
}

TEST_F(PrintLine, WaitsWhileBusyThenSends) {
    printer.statuses = {kLptSelected, kLptSelected, kLptReady};
    EXPECT_EQ(print_line(line, "xy", 0, 0, 2, 0), kPrintSent);
    EXPECT_EQ(printer.bytes, "xy");
    EXPECT_EQ(printer.status_queries, 3u);
    EXPECT_EQ(headless_keys_left(), 0u);  // no prompt was asked
}

TEST_F(PrintLine, BusyPastTheLimitIsATimeOut) {
    printer.statuses.assign(2000, kLptSelected);  // busy for longer than the limit
    headless_set_keys("\x1b");
    EXPECT_EQ(print_line(line, "xy", 0, 0, 2, 0), kPrintCancelled);
    EXPECT_EQ(printer.bytes, "");
    EXPECT_EQ(headless_keys_left(), 0u);  // the prompt took the Esc
    // 30 seconds in steps of 50 ms, and the first query.
    EXPECT_EQ(printer.status_queries, 601u);
}

TEST_F(PrintLine, FailurePromptRetriesAndCancels) {
    struct Case {
        std::vector<uint8_t> statuses;
        std::string keys;
        int result;
        std::string sent;
        size_t queries;
    } cases[] = {
        // Each fault bit alone; Esc cancels with nothing sent.
        {{kLptNotBusy | kLptTimeOut}, "\x1b", kPrintCancelled, "", 1},
        {{kLptNotBusy | kLptIoError}, "\x1b", kPrintCancelled, "", 1},
        {{kLptNotBusy | kLptOutOfPaper}, "\x1b", kPrintCancelled, "", 1},
        // R after the fault is cleared sends the line once; r works as R.
        {{kLptNotBusy | kLptOutOfPaper, kLptReady}, "R", kPrintSent, "xy", 2},
        {{kLptNotBusy | kLptOutOfPaper, kLptReady}, "r", kPrintSent, "xy", 2},
        // R with the fault still there asks again; other keys are ignored.
        {{kLptNotBusy | kLptIoError, kLptNotBusy | kLptIoError}, "xR\r" + ext(kScanF1) + "\x1b", kPrintCancelled, "", 2},
        {{kLptNotBusy | kLptIoError, kLptNotBusy | kLptIoError, kLptReady}, "RR", kPrintSent, "xy", 3},
        // The bits that are not faults print.
        {{kLptNotBusy | kLptSelected | 0x40 | 0x06}, "", kPrintSent, "xy", 1},
    };
    for (const Case& c : cases) {
        printer = MemoryPrinter{};
        printer.statuses = c.statuses;
        headless_set_keys(c.keys);
        EXPECT_EQ(print_line(line, "xy", 0, 0, 2, 0), c.result) << c.keys;
        EXPECT_EQ(printer.bytes, c.sent) << c.keys;
        EXPECT_EQ(printer.status_queries, c.queries) << c.keys;
        EXPECT_EQ(headless_keys_left(), 0u) << c.keys;
    }
}

TEST_F(PrintLine, FailurePromptScreen) {
    draw_failure_prompt();
    EXPECT_EQ(headless_text(16, 25, 36), "\xC9" + std::string(34, '\xCD') + "\xBB") << headless_dump();
    EXPECT_EQ(headless_text(20, 25, 36), "\xC8" + std::string(34, '\xCD') + "\xBC");
    EXPECT_EQ(headless_text(17, 30, 28), "Print failed. Check Printer.");
    EXPECT_EQ(headless_text(19, 34, 16), "<R>etry or <Esc>");
    struct Spot {
        int row, col, colour, background;
    } cells[] = {{16, 25, 0, 4}, {17, 30, 0, 4}, {19, 34, 14, 4}, {19, 36, 14, 4},
                 {19, 37, 0, 4}, {19, 43, 0, 4}, {19, 44, 15, 4}, {19, 49, 15, 4}};
    for (const Spot& c : cells) {
        EXPECT_EQ(headless_colour(c.row, c.col), c.colour) << c.row << "," << c.col;
        EXPECT_EQ(headless_bg(c.row, c.col), c.background) << c.row << "," << c.col;
    }
    for (int row = 17; row <= 19; ++row)
        for (int col = 26; col <= 59; ++col) EXPECT_EQ(headless_bg(row, col), 4) << row << "," << col;
    // Answered, it leaves the front card drawn empty in its place.
    headless_set_keys("r");
    EXPECT_TRUE(print_failure_prompt());
    EXPECT_EQ(headless_text(12, 12, 1), "\xC9");
    EXPECT_NE(headless_text(17, 30, 28), "Print failed. Check Printer.");
    EXPECT_EQ(headless_bg(17, 30), 1);
}

}  // namespace
