// Start-up: the start-up screen and file prompt, the name rule, opening or creating
// the data file, loading with the tagged-records notice, and the refusal of files and
// names that cannot be trusted or opened.
#include "app_fixture.h"
#include "box_check.h"

#include "records/datafile.h"
#include "screen_golden.h"

#include <sys/stat.h>

#include <algorithm>

namespace apptest {
namespace {

using StartupTest = AppTest;

TEST_F(StartupTest, StartupScreenAndPromptBoxCells) {
    reset_pass();
    draw_startup_screen();
    draw_file_prompt_box();
    // Shadow one row down and one column left, the box with the frame from column 21.
    // 24, 10: the label window is not cleared
    expect_screen({.left = 1, .legend = {{'7', -1, 7}, {'k', 0, 7}, {'4', -1, 4}, {'a', 0, 4}, {'0', -1, 0}, {'W', 15, 4}}, .rows = R"(
         1|                                                             |7777777777777777777777777777777777777777777777777777777777777|
         2|                                 TELVARA                     |777777777777777777777777777777777kkkkkkk777777777777777777777|
         4|                                   Version 3.20              |77777777777777777777777777777777777kkkkkkk7kkkk77777777777777|
        12|                    ╔══════════════════════════════════════╗ |77777777777777777774aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa4|
        13|                    ║         File Name or <ENTER>         ║ |77777777777777777704a444444444WWWW4WWWW4WW4WWWWWWW444444444a4|
        16|                    ╚══════════════════════════════════════╝ |77777777777777777704aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa4|
        17|                                                             |7777777777777777770000000000000000000000000000000000000000007|
        24| F1=Setup                Address book - Esc leaves           |7WWWWWWWW7777777777777777kkkkkkk7kkkk7k7kkk7kkkkkk77777777777|)"});
    EXPECT_EQ(g_clock_layout, &kClockStartup);
}

TEST_F(StartupTest, NameRule) {
    struct Case { const char* field; const char* name; };
    const Case cases[] = {
        {"                    ", "ADDRESS.FIL"},
        {"MY FILE             ", "MY.FIL"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST.FIL"},
        {"book.dat            ", "book.dat.FIL"},
        {" LEADING            ", "ADDRESS.FIL"},
        {"a:names             ", "a:names.FIL"},
    };
    for (const Case& c : cases) {
        char out[kDataFileNameSize];
        data_file_name_from_field(c.field, out);
        EXPECT_STREQ(out, c.name) << "field '" << c.field << "'";
    }
}

TEST_F(StartupTest, EnterCreatesAddressFilAndMainModeStartsEmpty) {
    headless_set_keys("\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    EXPECT_STREQ(g_data_file_name, "ADDRESS.FIL");
    EXPECT_EQ(read_file("ADDRESS.FIL"), std::string(2, '\0'));
    struct stat st;
    ASSERT_EQ(stat("ADDRESS.FIL", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(load_data_file(), Loaded::ok);
    EXPECT_EQ(g_record_count, 0);
    EXPECT_FALSE(g_no_file_yet);
    EXPECT_EQ(g_clock_counter, kClockRedraw);
    EXPECT_EQ(g_clock_layout, &kClockMain);
    EXPECT_EQ(headless_text(1, 25, 11), "ADDRESS.FIL");
    EXPECT_EQ(headless_text(2, 63, 11), " RECORDS: 0");
}

TEST_F(StartupTest, TypedNamesOpenTheirFiles) {
    headless_set_keys("my file\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    EXPECT_STREQ(g_data_file_name, "my.FIL");
    EXPECT_TRUE(exists("my.FIL"));

    headless_set_keys("ABCDEFGHIJKLMNOPQRST\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    EXPECT_STREQ(g_data_file_name, "ABCDEFGHIJKLMNOPQRST.FIL");
    EXPECT_EQ(read_file("ABCDEFGHIJKLMNOPQRST.FIL").size(), 2u);

    // An existing file is opened, not created again: its bytes stay.
    std::string bytes = file_bytes({make_record("Adams,Ann")});
    write_file("KEEP.FIL", bytes);
    headless_set_keys("KEEP\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    EXPECT_EQ(read_file("KEEP.FIL"), bytes);
}

// The refusal boxes of the file prompt: red, white frame, shadow, the lines from
// column 18, "Press any key" below; a key closes them and the prompt comes back.
void expect_prompt_refusal(const std::vector<std::string>& lines) {
    std::vector<BoxText> texts;
    for (size_t i = 0; i < lines.size(); ++i) texts.push_back({11 + static_cast<int>(i), 18, lines[i], kWhite});
    texts.push_back({15, 34, "Press any key", kWhite});
    expect_box({10, 15, 16, 65, kRed, kWhite, true, -1, texts});
    for (size_t i = lines.size(); i < 4; ++i) EXPECT_EQ(headless_text(11 + static_cast<int>(i), 18, 47), std::string(47, ' '));
}

// Two host files that differ only in case: a name that is neither of them exactly is
// not made a third file; the box lists both and the prompt asks again. The typed part
// of the name chooses exactly, whatever the case of the ".FIL" that the prompt adds.
TEST_F(StartupTest, CaseTwinsAreListedAndNeverMadeAThird) {
    const std::string upper = file_bytes({make_record("Upper,Ann")});
    const std::string lower = file_bytes({make_record("Lower,Bo")});
    write_file("BOOK.FIL", upper);
    write_file("book.fil", lower);
    for (const char* typed : {"Book", "bOOK"}) {
        SCOPED_TRACE(typed);
        platform_open();
        headless_set_keys(std::string(typed) + "\rx");
        EXPECT_EQ(choose_data_file(), Choice::again);
        EXPECT_EQ(headless_keys_left(), 0u);
        expect_prompt_refusal({"Several files match " + std::string(typed) + ".FIL:", "BOOK.FIL  book.fil",
                               "Type the name exactly as it is written."});
    }
    struct Case {
        const char* typed;
        const char* host;
        const std::string& bytes;
    } cases[] = {{"BOOK", "BOOK.FIL", upper}, {"book", "book.fil", lower}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        reset_pass();
        headless_set_keys(std::string(c.typed) + "\r");
        ASSERT_EQ(choose_data_file(), Choice::chosen);
        EXPECT_STREQ(g_data_host_path, c.host);
        ASSERT_EQ(load_data_file(), Loaded::ok);
        EXPECT_EQ(g_record_count, 1);
        EXPECT_EQ(std::memcmp(record_at(1), c.bytes.data() + 2, 261), 0);
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"BOOK.FIL", "book.fil"}));
}

// A symbolic link whose target does not exist is not created through: the box names
// the link and where it points.
TEST_F(StartupTest, DanglingLinkAsTheDataFileIsRefusedWithItsTarget) {
    ASSERT_EQ(symlink("gone/ELSEWHERE.FIL", "LINK.FIL"), 0);
    const std::string far = "/tmp/telvara-app-nowhere/" + std::string(40, 'd') + "/TARGET.FIL";
    ASSERT_EQ(symlink(far.c_str(), "FAR.FIL"), 0);
    headless_set_keys("link\rx");
    EXPECT_EQ(choose_data_file(), Choice::again);
    expect_prompt_refusal({"LINK.FIL is a symbolic link to", "gone/ELSEWHERE.FIL,",
                           "which does not exist. Nothing was created."});
    headless_set_keys("FAR\rx");
    EXPECT_EQ(choose_data_file(), Choice::again);
    // A long target is shown by its end.
    expect_prompt_refusal({"FAR.FIL is a symbolic link to", "..." + far.substr(far.size() - 43) + ",",
                           "which does not exist. Nothing was created."});
    EXPECT_FALSE(exists("gone"));
    EXPECT_FALSE(exists("/tmp/telvara-app-nowhere"));
    // A link to a file that exists is opened as before.
    write_file("REAL.FIL", file_bytes({make_record("Adams,Ann")}));
    ASSERT_EQ(symlink("REAL.FIL", "GOOD.FIL"), 0);
    headless_set_keys("GOOD\r");
    EXPECT_EQ(choose_data_file(), Choice::chosen);
}

TEST_F(StartupTest, F1ReturnsToAnEmptyPromptAndEscLeaves) {
    headless_set_keys("XY" + ext(kScanF1) + "\x1b\r");  // Esc leaves the modem setup screen
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    EXPECT_STREQ(g_data_file_name, "ADDRESS.FIL");

    headless_set_keys("\x1b");
    EXPECT_EQ(choose_data_file(), Choice::leave);
    EXPECT_EQ(headless_bg(13, 30), 7) << "Esc clears the whole screen";
}

TEST_F(StartupTest, MainScreenAfterLoading) {
    ASSERT_EQ(load(file_bytes({make_record("Adams,Ann"), make_record("  ", "Acme Tools"),
                               make_record("Miller,Max")})),
              Loaded::ok);
    expect_screen({.left = 2, .legend = {{'r', 4, 1}, {'7', -1, 7}, {'k', 0, 7}, {'a', 4, 7}, {'1', -1, 1}, {'Y', 14, 1}, {'W', 15, 1}, {'d', 15, 4}, {'4', -1, 4}}, .rows = R"(
         2|╔═══════════════════════════════════════════════════════╗   ║ RECORDS: 3   |rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr777k7kkkkkkkk7a777|
        13|║ ║ ║ ║ ║ ║ Name: Adams,Ann                       Group:          ║        |r1r1r1r1r1r1YYYYY1WWWWWWWWW11111111111111111111111YYYYYY1111111111r77777777|
        22|        ╚═║                                                       ║ ║  MAIN|77777777rrr1111111111111111111111111111111111111111111111111111111r7d44dddd|
        24| F1=HELP  ╚═══════════════════════════════════════════════════════╝ ╚══════|4ddddddd47rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr7ddddddd|)"});
    // Every stacked card from the one at the back to the front one.
    for (int k = 0; k <= 5; ++k)
        EXPECT_EQ(static_cast<uint8_t>(headless_text(2 + 2 * k, 2 + 2 * k, 1)[0]), kFrameTopLeft) << k;
    EXPECT_EQ(g_current_record, 1);
    EXPECT_EQ(g_records_on_disk, 3);
    EXPECT_EQ(g_tags_on_disk, 0);
}

TEST_F(StartupTest, TaggedNoticeWaitsThreeSecondsWithoutReadingKeys) {
    headless_set_keys("abc");
    ASSERT_EQ(load(file_bytes(numbered_records(3), {3, 1})), Loaded::ok);
    EXPECT_EQ(headless_keys_left(), 3u) << "no key is read during the notice";
    DosTime now;
    platform_get_time(&now);
    EXPECT_EQ(now.second, 3);
    EXPECT_EQ(g_tags_on_disk, 2);
    // The front card is drawn again over the notice.
    expect_screen({.left = 29, .legend = {{'1', -1, 1}, {'r', 20, 7}}, .rows = R"(
        16|                    |11111111111111111111|
        20|      TAGGED        |111111rrrrrr11111111|)"});
}

TEST_F(StartupTest, TaggedNoticeAcrossMidnightEnds) {
    headless_set_clock(DosDate{22, 12, 2026, 2}, DosTime{23, 59, 59});
    ASSERT_EQ(load(file_bytes(numbered_records(1), {1})), Loaded::ok);
    DosTime now;
    platform_get_time(&now);
    EXPECT_EQ(now.hour, 0);
    EXPECT_EQ(now.second, 2);
}

TEST_F(StartupTest, FileOf501RecordsLoadsIntoTheSecondBlock) {
    ASSERT_EQ(load(file_bytes(numbered_records(500))), Loaded::ok);
    EXPECT_FALSE(g_block2_present);
    release_blocks();
    ASSERT_EQ(load(file_bytes(numbered_records(501))), Loaded::ok);
    EXPECT_TRUE(g_block2_present);
    EXPECT_EQ(g_record_count, 501);
}

TEST_F(StartupTest, BadDataFilesAreRefusedAndNeverWritten) {
    std::vector<AddressRecord> two = numbered_records(2);
    std::string good = file_bytes(two, {1});
    std::string count_1001;
    put_word(&count_1001, 1001);
    std::string count_negative;
    put_word(&count_negative, -1);
    std::string bad_tag_count = good.substr(0, 2 + 2 * 261);
    put_word(&bad_tag_count, 3);
    put_word(&bad_tag_count, 1);
    put_word(&bad_tag_count, 2);
    put_word(&bad_tag_count, 1);
    struct Case { const char* what; std::string bytes; DataFileProblem problem; };
    const Case cases[] = {
        {"count above 1000", count_1001, DataFileProblem::bad_record_count},
        {"count below 0", count_negative, DataFileProblem::bad_record_count},
        {"shorter than its records", good.substr(0, 2 + 261), DataFileProblem::too_short},
        {"cut inside its tag count", good.substr(0, 2 + 2 * 261 + 1), DataFileProblem::too_short},
        {"cut inside its tag entries", good.substr(0, good.size() - 1), DataFileProblem::too_short},
        {"bytes after the tags", good + "x", DataFileProblem::too_long},
        {"tag count above N", bad_tag_count, DataFileProblem::bad_tag_count},
        {"tag entry 0", file_bytes(two, {0}), DataFileProblem::bad_tag_entry},
        {"tag entry N + 1", file_bytes(two, {3}), DataFileProblem::bad_tag_entry},
        {"the same tag twice", file_bytes(two, {2, 2}), DataFileProblem::duplicate_tag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform_open();
        headless_set_keys("x");
        EXPECT_EQ(load(c.bytes, "BAD.FIL"), Loaded::bad_file);
        EXPECT_EQ(headless_keys_left(), 0u) << "the box waits for a key";
        EXPECT_NE(headless_dump().find("Cannot load BAD.FIL"), std::string::npos) << headless_dump();
        EXPECT_NE(headless_dump().find(data_file_problem_text(c.problem)), std::string::npos) << headless_dump();
        EXPECT_NE(headless_dump().find("Press any key"), std::string::npos);
        EXPECT_EQ(g_record_count, 0);
        EXPECT_EQ(read_file("BAD.FIL"), c.bytes);
    }
}

TEST_F(StartupTest, RefusedFileGoesBackToThePromptAndLeavingWritesNothing) {
    std::string bad = file_bytes(numbered_records(2), {5});
    write_file("ADDRESS.FIL", bad);
    // Enter loads the bad file, a key closes the box, the prompt takes OTHER, and
    // Esc Esc leave.
    headless_set_keys("\rxOTHER\r\x1b\x1b");
    EXPECT_EQ(run_pass(), Next::quit);
    EXPECT_EQ(read_file("ADDRESS.FIL"), bad);
    EXPECT_EQ(read_file("OTHER.FIL"), std::string(2, '\0'));
    EXPECT_FALSE(exists(kBackupFile));
}

TEST_F(StartupTest, RecordsWithBytesOutsideAsciiLoadAsTheyAre) {
    AddressRecord r = make_record("C\x82t\x82,Ren\x82");
    ASSERT_EQ(load(file_bytes({r})), Loaded::ok);
    EXPECT_EQ(headless_text(13, 20, 9), "C\x82t\x82,Ren\x82");
}

TEST_F(StartupTest, NamesThatCannotBeOpenedGetABoxThenTheLeavingDialog) {
    std::filesystem::create_directory("FOLDER.FIL");
    struct Case { const char* typed; const char* headline; const char* reason; };
    std::vector<Case> cases = {
        {"FOLDER\r", "cannot create file", "is a directory"},
        {"Q:NAME\r", "cannot create file", "drive not mapped"},
        {"NODIR\\NAME\r", "cannot create file", "file not found"},
    };
    if (geteuid() != 0) {
        write_file("LOCKED.FIL", file_bytes(numbered_records(1)));
        chmod("LOCKED.FIL", 0);
        cases.push_back({"LOCKED\r", "cannot create file", "permission denied"});
        write_file("RDONLY.FIL", file_bytes(numbered_records(1)));
        chmod("RDONLY.FIL", 0400);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        platform_open();
        headless_set_keys(std::string(c.typed) + "x");
        EXPECT_EQ(choose_data_file(), Choice::refused);
        EXPECT_EQ(headless_keys_left(), 0u);
        std::string screen = headless_dump();
        EXPECT_NE(screen.find(c.headline), std::string::npos) << screen;
        EXPECT_NE(screen.find(c.reason), std::string::npos) << screen;
    }
    if (geteuid() != 0) {
        chmod("LOCKED.FIL", 0600);
        EXPECT_EQ(read_file("LOCKED.FIL"), file_bytes(numbered_records(1)));
        // Readable but not writable: it opens at the prompt, loading refuses it.
        headless_set_keys("RDONLY\rx");
        ASSERT_EQ(choose_data_file(), Choice::chosen);
        EXPECT_EQ(load_data_file(), Loaded::bad_file);
        EXPECT_NE(headless_dump().find("permission denied"), std::string::npos);
    }
}

TEST_F(StartupTest, NameThatCannotBeOpenedLeadsToTheLeavingDialog) {
    // The box, a key, then the leaving dialog: Enter there starts again at the prompt,
    // Esc ends the program; nothing is written either way.
    headless_set_keys("Q:NAME\rx\r");
    headless_snapshot_at(8);
    EXPECT_EQ(run_pass(), Next::restart);
    // The dialog over the start-up screen as the name left it, the box gone.
    headless_show_snapshot();
    const std::string screen = headless_dump();
    EXPECT_NE(screen.find("You are leaving"), std::string::npos) << screen;
    EXPECT_EQ(headless_text(2, 34, 7), "TELVARA") << screen;
    EXPECT_EQ(headless_text(13, 31, 20), "File Name or <ENTER>") << screen;
    EXPECT_EQ(screen.find("Press any key"), std::string::npos) << screen;
    headless_set_keys("Q:NAME\rx\x1b");
    EXPECT_EQ(run_pass(), Next::quit);
    EXPECT_FALSE(exists(kBackupFile));
}

TEST_F(StartupTest, FailedCreateOfANewNameGetsABox) {
    g_faults.create_failures = 1;
    headless_set_keys("NEW\rx");
    EXPECT_EQ(choose_data_file(), Choice::refused);
    EXPECT_NE(headless_dump().find("cannot create file"), std::string::npos);
    EXPECT_FALSE(exists("NEW.FIL"));
}

TEST_F(StartupTest, ConfigurationThatCannotBeCreatedLeadsToTheLeavingDialog) {
    g_faults.create_failures = 1;
    headless_set_keys("\x1b");
    EXPECT_EQ(run_telvara(), 0);
    EXPECT_FALSE(exists("TELVRA.CFG"));
    ASSERT_EQ(headless_kept_messages().size(), 1u);
    EXPECT_EQ(headless_kept_messages()[0], "cannot create file");
}

TEST_F(StartupTest, ConfigurationThatIsNotARegularFileGetsTheBoxWithTheReason) {
    // A FIFO as TELVRA.CFG: the line, then a box that says why, a key, the leaving
    // dialog; the FIFO is left as it was and the reason outlives the screen.
    ASSERT_EQ(mkfifo("TELVRA.CFG", 0600), 0);
    headless_set_keys("x\x1b");
    headless_snapshot_at(0);
    EXPECT_EQ(run_telvara(), 0);
    EXPECT_EQ(headless_keys_left(), 0u);
    headless_show_snapshot();
    const std::string screen = headless_dump();
    EXPECT_NE(screen.find("TELVRA.CFG"), std::string::npos);
    EXPECT_NE(screen.find("not a regular file"), std::string::npos) << screen;
    struct stat st {};
    ASSERT_EQ(lstat("TELVRA.CFG", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(headless_kept_messages().size(), 1u);
    EXPECT_EQ(headless_kept_messages()[0], "cannot create file TELVRA.CFG: not a regular file");
    // After its key the box is gone: the line where it was printed, and the dialog.
    headless_snapshot_at(1);
    headless_set_keys("x\x1b");
    EXPECT_EQ(run_telvara(), 0);
    headless_show_snapshot();
    const std::string dialog = headless_dump();
    EXPECT_NE(dialog.find("You are leaving"), std::string::npos) << dialog;
    EXPECT_EQ(headless_text(1, 1, 18), "cannot create file") << dialog;
    EXPECT_EQ(dialog.find("not a regular file"), std::string::npos) << dialog;
}

TEST_F(StartupTest, ConfigurationIsCreatedAndEnterInTheLeavingDialogRestarts) {
    // Esc at the prompt, Enter in the leaving dialog: the prompt again; then Esc Esc.
    headless_set_keys("\x1b\r\x1b\x1b");
    EXPECT_EQ(run_telvara(), 0);
    EXPECT_EQ(read_file("TELVRA.CFG"), std::string("\x01\x00\x01\x00\x20\x20", 6));
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_FALSE(exists("ADDRESS.FIL"));
}

TEST_F(StartupTest, MemoryFailureIsPrintedAndKept) {
    g_faults.alloc_failures = 1;
    headless_set_keys("x");
    EXPECT_EQ(load(file_bytes(numbered_records(1))), Loaded::no_memory);
    EXPECT_EQ(headless_keys_left(), 0u);
    ASSERT_EQ(headless_kept_messages().size(), 1u);
    EXPECT_EQ(headless_kept_messages()[0], "memory allocation failed");

    // The second block: a file of 501 records.
    platform_reset_faults();
    release_blocks();
    ASSERT_TRUE(alloc_first_block());
    g_faults.alloc_failures = 1;
    headless_set_keys("x");
    EXPECT_EQ(load(file_bytes(numbered_records(501))), Loaded::no_memory);
    EXPECT_FALSE(g_block2_present);
}

}  // namespace
}  // namespace apptest
