// Print mode with scripted keys: the cascade of bars and where PgUp, F10 and Esc
// lead, the return address questions and file, the job from start to end sequence,
// and the screen put back for the caller.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/host/dosfile.h"
#include "platform/headless/faults.h"
#include "platform/core/keycodes.h"
#include "platform/devices/printer_port.h"
#include "print/card_print.h"
#include "print/label_print.h"
#include "print/print_menu.h"
#include "print/return_address.h"
#include "config/temp_dir_fixture.h"
#include "print_fixture.h"
#include "key_names.h"

namespace {

// A process of which only its exit status is left, waiting for its parent.
bool zombie(pid_t pid) {
    // The Linux stat line reads like "123 (sleep) Z 1". The name in parentheses may itself hold
    // blanks or parentheses, so the state letter is found from the last one, two characters on. A
    // process that is gone altogether has no such file and counts as no zombie.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Labels and envelopes share this end. It has no form feed, because each label and envelope sends
// its own.
const std::string kLabelEnd = std::string("\x1bP\x1b" "C\x42\x1b" "2\x12");

TEST(JobSequences, EveryForm) {
    struct Case {
        int kind, size, return_address;
        std::string start, end;
    } cases[] = {
        {kKindCard, kLabelLarge, 0, std::string("\x1bM\x1b" "C\x42\x1b" "2\x12"), "\x0C\x1bP"},
        {kKindLabel, kLabelLarge, 0, std::string("\x1bM\x1b" "C\x09\x1b" "2\x12\n"), kLabelEnd},
        {kKindLabel, kLabelSmall, 0, std::string("\x1bP\x1b" "C\x06\x1b" "0\x0F\n"), kLabelEnd},
        {kKindLabel, kLabelFolder, 0, std::string("\x1bP\x1b" "C\x06\x1b" "2\x12\n"), kLabelEnd},
        {kKindEnvelope, kLabelLarge, 1, std::string("\x1bM\x1b" "C\x06\x1b" "2\x12") + std::string(7, '\n'), kLabelEnd},
        {kKindEnvelope, kLabelLarge, 0, std::string("\x1bM\x1b" "C\x06\x1b" "2\x12") + std::string(12, '\n'), kLabelEnd},
    };
    for (const Case& c : cases) {
        PrintChoices choices{kSetAll, c.kind, c.size, kFolderCompany, kFolderCompanyFirst, c.return_address};
        // The longest start is that of an envelope without return address: 8 bytes of codes and 12
        // line feeds, 20 in all.
        uint8_t out[32];
        int n = job_start_sequence(choices, out);
        // The sequence is bounded by the returned length, not by a terminating zero.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), c.start) << c.kind << c.size;
        n = job_end_sequence(choices, out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), c.end) << c.kind;
    }
}

// The name stops at the first blank, so "my file" gives "my", and a leading blank leaves nothing,
// which falls back to RETADDR. An extension that was typed stays, and .ENV is added behind it.
TEST(ReturnAddressName, FromTheField) {
    struct Case {
        const char* typed;
        const char* name;
    } cases[] = {
        {"", "RETADDR.ENV"},         {"HOME", "HOME.ENV"},
        {"HOME.TXT", "HOME.TXT.ENV"}, {"my file", "my.ENV"},
        {" lead", "RETADDR.ENV"},    {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST.ENV"},
    };
    for (const Case& c : cases) {
        char field[kReturnNameField];
        put_field(field, kReturnNameField, c.typed);
        char name[kReturnFileNameSize];
        return_address_file_name(field, name);
        EXPECT_STREQ(name, c.name) << c.typed;
    }
}

// Print mode in a temporary working directory, where the return address files are.
class PrintMenu : public TempDirTest, public PrintStage {
protected:
    // Kept beside the store so that the set-up can list them in sorted order. Record 2, Brown, is
    // the one run() displays unless told otherwise.
    std::vector<AddressRecord> records;

    void SetUp() override {
        TempDirTest::SetUp();
        open_stage();
        records = {make_print_record({"Adams,Ann", "Acme Ltd", "1 Bay St", "", "Toronto", "ON", "M5J2N8"}),
                   make_print_record({"Brown,Bob", "", "2 Elm St", "12", "Ottawa", "ON", "K1A0B1"}),
                   make_print_record({"Chan,Cy", "", "3 Oak Ave", "", "Hull", "QC", "J8X1C6"})};
        store(records);
    }
    void TearDown() override {
        // The reverse of the set-up: the printer job is ended and the sink taken away while the
        // temporary directory still exists.
        close_stage();
        TempDirTest::TearDown();
    }
    // Runs print mode over the keys; the script must be used up by the end.
    void run(const std::string& keys, int displayed = 2) {
        headless_set_keys(keys);
        print_menu("ADDRESS.FIL", displayed);
        // Catches a script that is too long. One that is too short goes unnoticed here, since a
        // finished script keeps answering Esc; the bytes printed have to show it.
        EXPECT_EQ(headless_keys_left(), 0u) << "keys left over";
    }
public:
    // What print_label / print_card send for one record, to build the job from.
    std::string label(int n, int kind, int size = kLabelLarge, int content = 1, int order = 1) {
        // A copy of the whole printer, counters included, so that aside() can put it back after
        // this extra printing.
        const MemoryPrinter before = printer;
        EXPECT_EQ(print_label(n, kind, size, content, order), 0);
        return aside(before);
    }
    // The first card gets the set-up and heading, and the rest follow bare. That matches a real
    // job up to six cards; a seventh would need a heading on a new page. The set decides the count
    // in the heading.
    std::string cards(int set, std::vector<int> numbers) {
        const MemoryPrinter before = printer;
        for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(print_card("ADDRESS.FIL", numbers[i], 0, i == 0, set), 0);
        return aside(before);
    }
    // The bytes sent since before, as a job of their own that leaves no trace.
    std::string aside(const MemoryPrinter& before) {
        // Ends the job that the direct print call began, so that the next run starts one of its
        // own.
        printer_end_job();
        std::string piece = printer.bytes.substr(before.bytes.size());
        // Assigned in place because the sink was made from the address of this object. The
        // restored counters let a test call label() or cards() before it checks jobs_begun and
        // jobs_ended.
        printer = before;
        return piece;
    }

protected:
    // Binary on both sides, since return address files are compared byte for byte.
    void write_file(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read_file(const std::string& name) {
        std::ifstream in(path(name), std::ios::binary);
        // Stream buffer iterators skip no blanks, so the padding of the lines is kept. A file that
        // does not exist reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

const std::string kCardStart = std::string("\x1bM\x1b" "C\x42\x1b" "2\x12");
const std::string kCardEnd = "\x0C\x1bP";
const std::string kLargeStart = std::string("\x1bM\x1b" "C\x09\x1b" "2\x12\n");
const std::string kFolderStart = std::string("\x1bP\x1b" "C\x06\x1b" "2\x12\n");
// Left without its line feeds, unlike the label starts: the tests add 7 with a return address or
// 12 without.
const std::string kEnvelopeStart = std::string("\x1bM\x1b" "C\x06\x1b" "2\x12");

// In these scripts one Up or two Downs at Set reach all records. At Kind, Down leads to labels and
// Up to envelopes, and at the label size Up leads to the folder label. The expected bytes come
// from functions taking a PrintMenu pointer. Through that pointer a derived test class cannot
// reach protected members, which is why label() and cards() are public.
TEST_F(PrintMenu, CascadePaths) {
    struct Case {
        const char* what;
        std::string keys;
        std::string (*expected)(PrintMenu*);
    } cases[] = {
        {"displayed card", kEnter + kEnter,
         [](PrintMenu* t) { return kCardStart + t->cards(kSetDisplayed, {2}) + kCardEnd; }},
        {"PgUp at Set shows Set again", kPgUp + kDown + kDown + kEnter + kEnter,
         [](PrintMenu* t) { return kCardStart + t->cards(kSetAll, {1, 2, 3}) + kCardEnd; }},
        {"PgUp at Kind goes back to Set", kEnter + kPgUp + kDown + kDown + kEnter + kEnter,
         [](PrintMenu* t) { return kCardStart + t->cards(kSetAll, {1, 2, 3}) + kCardEnd; }},
        {"F10 at Kind shows Kind again", kEnter + kF10 + kDown + kEnter + kEnter,
         [](PrintMenu* t) { return kLargeStart + t->label(2, kKindLabel) + kLabelEnd; }},
        {"Up wraps to the last entry", kUp + kEnter + kDown + kEnter + kDown + kEnter,
         [](PrintMenu* t) {
             // Small labels have a start of their own, with no constant above. Three labels
             // follow, since Up at Set chose all records.
             return std::string("\x1bP\x1b" "C\x06\x1b" "0\x0F\n") + t->label(1, kKindLabel, kLabelSmall) +
                    t->label(2, kKindLabel, kLabelSmall) + t->label(3, kKindLabel, kLabelSmall) + kLabelEnd;
         }},
        {"folder label, name only", kEnter + kDown + kEnter + kUp + kEnter + kDown + kEnter,
         [](PrintMenu* t) { return kFolderStart + t->label(2, kKindLabel, kLabelFolder, kFolderName) + kLabelEnd; }},
        {"folder label, company+name, name first", kEnter + kDown + kEnter + kUp + kEnter + kUp + kEnter + kDown + kEnter,
         [](PrintMenu* t) { return kFolderStart + t->label(2, kKindLabel, kLabelFolder, 3, kFolderNameFirst) + kLabelEnd; }},
        {"PgUp from folder order and folder content",
         kEnter + kDown + kEnter + kUp + kEnter + kUp + kEnter + kPgUp + kPgUp + kEnter,
         [](PrintMenu* t) { return kLargeStart + t->label(2, kKindLabel) + kLabelEnd; }},
        {"PgUp from label size to kind", kEnter + kDown + kEnter + kPgUp + kEnter,
         [](PrintMenu* t) { return kCardStart + t->cards(kSetDisplayed, {2}) + kCardEnd; }},
        {"Esc at Set", kEsc, [](PrintMenu*) { return std::string(); }},
        {"Esc at Kind", kEnter + kEsc, [](PrintMenu*) { return std::string(); }},
        {"Esc at folder order", kEnter + kDown + kEnter + kUp + kEnter + kUp + kEnter + kEsc,
         [](PrintMenu*) { return std::string(); }},
        {"envelope without return address", kEnter + kUp + kEnter + "x" + ext(kScanF1) + "n",
         [](PrintMenu* t) { return kEnvelopeStart + std::string(12, '\n') + t->label(2, kKindEnvelope) + kLabelEnd; }},
        {"envelope after backing out of a folder label",
         kEnter + kDown + kEnter + kUp + kEnter + kPgUp + kPgUp + kUp + kEnter + "n",
         [](PrintMenu* t) { return kEnvelopeStart + std::string(12, '\n') + t->label(2, kKindEnvelope) + kLabelEnd; }},
        {"Esc at the return address question", kEnter + kUp + kEnter + kEsc, [](PrintMenu*) { return std::string(); }},
    };
    for (const Case& c : cases) {
        // A fresh printer for each case clears the counters too, so the job counts below are those
        // of this run.
        printer = MemoryPrinter{};
        run(c.keys);
        // The expected bytes are built after the run, on the same printer. aside() puts the
        // printer back before the two are compared.
        EXPECT_EQ(printer.bytes, c.expected(this)) << c.what;
        // A job that sent nothing was never started.
        EXPECT_EQ(printer.jobs_begun, printer.bytes.empty() ? 0 : 1) << c.what;
        EXPECT_EQ(printer.jobs_ended, printer.jobs_begun) << c.what;
    }
}

TEST_F(PrintMenu, ScreenIsPutBackForTheCaller) {
    // Goes down to the folder order, the deepest bar of the cascade, so that Esc has every level
    // of it to clear away.
    run(kEnter + kDown + kEnter + kUp + kEnter + kUp + kEnter + kEsc);
    for (int row = 4; row <= 19; ++row) {
        // The strip to the right of the card starts at column 65 down to row 9 and at 69 below
        // that, so 15 or 11 columns are checked up to the edge at 79.
        int left = row <= 9 ? 65 : 69;
        EXPECT_EQ(headless_text(row, left, 80 - left), blanks(static_cast<size_t>(80 - left))) << headless_dump();
        for (int col = left; col <= 79; ++col) EXPECT_EQ(headless_bg(row, col), 7) << row << "," << col;
    }
    // The front card shows the displayed record again.
    EXPECT_EQ(headless_text(13, 20, 9), "Brown,Bob") << headless_dump();
    EXPECT_EQ(headless_bg(13, 20), 1);
}

TEST_F(PrintMenu, NowPrintingBoxWhileTheJobRuns) {
    // The printer fails at the job-start sequence, so the box is still up when the
    // failure prompt is answered; after Esc print mode has put the card back.
    printer.statuses = {kLptNotBusy | kLptOutOfPaper};
    // Two Enters choose the displayed card; the Esc answers the failure prompt.
    run(kEnter + kEnter + kEsc);
    EXPECT_EQ(printer.bytes, "");
    EXPECT_EQ(printer.jobs_ended, 1);
    // Drawn by hand the same way, for its cells.
    PrintChoices c{kSetDisplayed, kKindCard, kLabelLarge, 1, 1, 0};
    printer = MemoryPrinter{};
    // Called without the menu around it, print_records leaves its box on the screen, where
    // print_menu would have put the card back. The box spans rows 15 to 19 and columns 32 to 52.
    print_records("ADDRESS.FIL", 2, c);
    EXPECT_EQ(headless_text(17, 34, 17), "Now Printing.....");
    EXPECT_EQ(headless_colour(17, 34), 31);
    EXPECT_EQ(headless_bg(17, 34), 4);
    EXPECT_EQ(headless_text(15, 32, 1), "\xC9");
    EXPECT_EQ(headless_text(19, 52, 1), "\xBC");
}

TEST_F(PrintMenu, CancelStopsTheJobWithNothingMoreSent) {
    // Ready for the job start and the first label's first line, then out of paper.
    printer.statuses = {kLptReady, kLptReady, kLptNotBusy | kLptOutOfPaper};
    // All records, label, large size; the Esc is for the failure prompt.
    run(kDown + kDown + kEnter + kDown + kEnter + kEnter + kEsc);
    // The fault is met by the address line of the first record, so only its company line has gone
    // out.
    EXPECT_EQ(printer.bytes, kLargeStart + "  " + pad("Acme Ltd", 40) + "\r\n");
    // No query follows the fault, which shows that not even the end sequence was tried.
    EXPECT_EQ(printer.status_queries, 3u);
    EXPECT_EQ(printer.jobs_ended, 1);
}

TEST_F(PrintMenu, EscAtThePromptStopsASpoolerThatTakesNothingAtOnce) {
    // A spooler that never reads and never ends: the job fills its pipe and times out,
    // and Esc at the failure prompt ends the command with everything it started,
    // there and then.
    for (int i = 0; i < 200; ++i) {
        // Counting from 1000 keeps four digits in each name, so the records stay in sorted order
        // behind Chan.
        const std::string name = "Zed" + std::to_string(1000 + i) + ",Al";
        append_record(make_print_record({name.c_str(), "A company of some length", "1 Long Street", "", "Toronto",
                                         "ON", "M5J2N8"}));
    }
    const std::string pid_file = path("spooler.pid");
    // The shell starts a sleep in the background, writes down its process number and waits.
    // Stopping the shell alone would leave the sleep running, which is what the test looks for.
    const PrinterSink spooler =
        lpt_target_sink({LptTargetKind::command, "sleep 100000 & echo $! > '" + pid_file + "'; wait"});
    printer_set_sink(&spooler);
    // Shortens the wait for a busy printer from 30 seconds. It is a global, so it is put back
    // straight after the run, ahead of the assertion that could leave the test early.
    g_lpt_busy_limit_ms = 300;
    // All records as cards: 203 cards of 10 lines with 73 bytes each come to about 148,000 bytes,
    // more than the 64 KiB a Linux pipe usually holds.
    run(kDown + kDown + kEnter + kEnter + kEsc);
    g_lpt_busy_limit_ms = 30000;
    std::ifstream in(pid_file);
    long child = 0;
    ASSERT_TRUE(in >> child);
    // Signal 0 only asks whether the process exists. One that has ended but has not been collected
    // by its parent still exists in that sense, so zombies are left out.
    EXPECT_NE(kill(static_cast<pid_t>(child), 0) == 0 && !zombie(static_cast<pid_t>(child)), true)
        << "the spooler's child is still running";
    errno = 0;
    // With WNOHANG, 0 would mean a child still running and a positive number one that had ended
    // uncollected. ECHILD means that no child is left at all.
    EXPECT_TRUE(waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) << "the spooler was not reaped";
    EXPECT_EQ(headless_text(13, 20, 9), "Brown,Bob") << headless_dump();
}

TEST_F(PrintMenu, RetryAfterTheFaultGoesOn) {
    // Job start and first line pass, the second line meets the fault, and the retry finds the
    // printer ready.
    printer.statuses = {kLptReady, kLptReady, kLptNotBusy | kLptOutOfPaper, kLptReady};
    run(kDown + kDown + kEnter + kDown + kEnter + kEnter + "R");
    // The whole job, the line at the fault sent once.
    std::string expected = kLargeStart + label(1, kKindLabel) + label(2, kKindLabel) + label(3, kKindLabel) + kLabelEnd;
    EXPECT_EQ(printer.bytes, expected);
}

TEST_F(PrintMenu, JobThatFailsAtItsEndCanBePrintedAgain) {
    // The fault is reported when the job is ended, after all its bytes were taken. A retry of the
    // last line would not do, so the job is repeated from its start sequence.
    printer.end_result = kLptIoError;
    // R prints the job again as a new job; it fails again and Esc gives up.
    run(kEnter + kEnter + "R" + kEsc);
    std::string job = kCardStart + cards(kSetDisplayed, {2}) + kCardEnd;
    EXPECT_EQ(printer.bytes, job + job);
    EXPECT_EQ(printer.jobs_begun, 2);
    EXPECT_EQ(printer.jobs_ended, 2);
}

TEST_F(PrintMenu, ShownRecordPastTheLastStopsTheJob) {
    // Three records are stored and 4 is displayed.
    run(kEnter + kEnter, 4);
    EXPECT_EQ(printer.bytes, kCardStart);  // the set-up went out, no card, no reset
}

// Takes exactly 160 characters, four lines of 40 with nothing between them, as the file holds
// them. Each prints as a blank, 40 characters and CR LF, 43 bytes; with the leading CR LF the
// block is 2 + 4 * 43 = 174 bytes, the length other tests cut off to compare.
std::string return_block(const std::string& lines) {
    std::string out = "\r\n";
    for (int n = 0; n < 4; ++n) out += " " + lines.substr(static_cast<size_t>(n) * 40, 40) + "\r\n";
    return out;
}

const std::string kEnvelopeKeys = kEnter + kUp + kEnter;  // displayed, envelope

TEST_F(PrintMenu, ExistingReturnAddressFileIsPrintedWithoutQuestions) {
    const std::string lines = pad("Jo Sender", 40) + pad("9 Home Rd", 40) + pad("Kingston ON", 40) + pad("K7L3N6", 40);
    write_file("RETADDR.ENV", lines);
    // Enter on the empty name field takes the default, RETADDR.ENV.
    run(kEnvelopeKeys + "y" + kEnter);
    // The return address goes out ahead of the start sequence of the job.
    std::string expected = return_block(lines) + kEnvelopeStart + std::string(7, '\n') + label(2, kKindEnvelope) + kLabelEnd;
    EXPECT_EQ(printer.bytes, expected);
    // The addressee starts after twelve line feeds, as it does without a return
    // address, where the job start carries all twelve.
    const std::string before = expected.substr(0, expected.size() - label(2, kKindEnvelope).size() - kLabelEnd.size());
    EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), 12);
}

TEST_F(PrintMenu, TypedNameGetsEnvAppended) {
    const std::string lines = pad("Office", 40) + pad("", 40) + pad("", 40) + pad("X", 40);
    write_file("home.txt.env", lines);  // found whatever its case
    // The typed extension does not replace .ENV: the name looked for is HOME.TXT.ENV.
    run(kEnvelopeKeys + "Y" + "HOME.TXT" + kEnter);
    EXPECT_EQ(printer.bytes.substr(0, 2 + 4 * 43), return_block(lines));
}

TEST_F(PrintMenu, UpOrDownAtTheFileNameAsksAgain) {
    write_file("RETADDR.ENV", std::string(160, 'r'));
    write_file("HOME.ENV", std::string(160, 'h'));
    // Up throws away the "RET" typed so far. Both files exist with different letters, so the block
    // printed tells which name was taken.
    run(kEnvelopeKeys + "y" + "RET" + kUp + "HOME" + kEnter);
    EXPECT_EQ(printer.bytes.substr(0, 2 + 4 * 43), return_block(std::string(160, 'h')));
}

TEST_F(PrintMenu, NewReturnAddressFileIsTypedIn) {
    // Down in the second line drops "9 Home" and asks for that same line again, so the line is
    // typed in full after it.
    run(kEnvelopeKeys + "y" + "HOME" + kEnter + "Jo Sender" + kEnter + "9 Home" + kDown + "9 Home Rd" + kEnter +
        "Kingston" + kEnter + "K7L3N6" + kEnter);
    const std::string lines = pad("Jo Sender", 40) + pad("9 Home Rd", 40) + pad("Kingston", 40) + pad("K7L3N6", 40);
    // The new file holds the four padded lines, 160 bytes without line ends, just what a later run
    // reads back.
    EXPECT_EQ(read_file("HOME.ENV"), lines);
    EXPECT_EQ(printer.bytes,
              return_block(lines) + kEnvelopeStart + std::string(7, '\n') + label(2, kKindEnvelope) + kLabelEnd);
}

TEST_F(PrintMenu, EscWhileTypingKeepsTheLinesWrittenAndPrintsBlanksForTheRest) {
    // Esc in the third line drops "Kings" but does not stop the printing, unlike Esc at the file
    // name. The file ends after the two finished lines, 80 bytes, and the other 80 print as
    // blanks.
    run(kEnvelopeKeys + "y" + kEnter + "Jo Sender" + kEnter + "9 Home Rd" + kEnter + "Kings" + kEsc);
    const std::string written = pad("Jo Sender", 40) + pad("9 Home Rd", 40);
    EXPECT_EQ(read_file("RETADDR.ENV"), written);
    EXPECT_EQ(printer.bytes.substr(0, 2 + 4 * 43), return_block(written + blanks(80)));
}

TEST_F(PrintMenu, ShortFileNeverPrintsStaleBytes) {
    // A full file first, so that any buffer that kept its lines would show them.
    write_file("FULL.ENV", std::string(160, 'F'));
    run(kEnvelopeKeys + "y" + "FULL" + kEnter);
    write_file("SHORT.ENV", "Jo Sender, 9 Home Rd");
    printer = MemoryPrinter{};
    run(kEnvelopeKeys + "y" + "SHORT" + kEnter);
    // The 20 bytes of the file fill half of the first line; the other 140 must be blanks and not
    // the F of the run before.
    EXPECT_EQ(printer.bytes.substr(0, 2 + 4 * 43), return_block(pad("Jo Sender, 9 Home Rd", 160)));
}

TEST_F(PrintMenu, FileThatCannotBeCreatedLeavesPrintMode) {
    g_faults.create_failures = 1;
    // The message goes to the cursor and print mode ends at once: the key after the
    // name is the caller's.
    headless_set_keys(kEnvelopeKeys + "y" + "NEW" + kEnter + "x");
    // Called directly because run() demands that the script be used up, and here the "x" has to be
    // left over.
    print_menu("ADDRESS.FIL", 2);
    EXPECT_EQ(headless_keys_left(), 1u);
    EXPECT_EQ(headless_text(13, 20, 9), "Brown,Bob") << headless_dump();
    EXPECT_EQ(printer.bytes, "");
    EXPECT_EQ(printer.jobs_begun, 0);
    // The failed attempt must leave no file behind, not even an empty one.
    EXPECT_EQ(access((root + "/NEW.ENV").c_str(), F_OK), -1);
}

TEST_F(PrintMenu, EscAtTheFileNameLeavesPrintMode) {
    run(kEnvelopeKeys + "y" + "HOME" + kEsc);
    EXPECT_EQ(printer.bytes, "");
    // A name that was typed but not confirmed with Enter creates no file.
    EXPECT_EQ(access((root + "/HOME.ENV").c_str(), F_OK), -1);
}

TEST_F(PrintMenu, OnlyTheFirstOfSeveralEnvelopesCarriesTheReturnAddress) {
    const std::string lines(160, 'a');
    write_file("RETADDR.ENV", lines);
    run(kDown + kDown + kEnter + kUp + kEnter + "y" + kEnter);
    // The block and its seven line feeds stand once, before the first envelope. The other two
    // follow directly, each after the form feed of the one before.
    EXPECT_EQ(printer.bytes, return_block(lines) + kEnvelopeStart + std::string(7, '\n') + label(1, kKindEnvelope) +
                                 label(2, kKindEnvelope) + label(3, kKindEnvelope) + kLabelEnd);
}

}  // namespace
