// Work that must not be lost or done unseen: unsaved changes kept in NAME$.FIL when the
// program ends on a signal (and told at the next opening), the file opened is the file
// saved, the backup is never the only victim, one program at a time on a data file,
// and the boxes before slow work reach the terminal.
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/time.h>
#include <sys/xattr.h>

#include <csignal>
#include <ctime>

#include "app_fixture.h"
#include "box_check.h"
#include "platform/host/file_lock.h"
#include "platform/host/quit.h"

namespace apptest {
namespace {

class UnsavedWorkTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The child of a death test shares this test's folder (the fork style).
        GTEST_FLAG_SET(death_test_style, "fast");
        original_ = file_bytes(numbered_records(3), {2});
        write_file("ADDRESS.FIL", original_);
    }
    // Loads ADDRESS.FIL as Enter at the prompt does.
    void open_address() {
        headless_set_keys("\r");
        ASSERT_EQ(choose_data_file(), Choice::chosen);
        headless_set_keys("x");  // past the tagged-records notice
        ASSERT_EQ(load_data_file(), Loaded::ok);
    }
    // Opens the typed name (Enter alone: ADDRESS.FIL) and shows the screen as the box
    // that the opening shows before the file is used leaves it, waiting for its key.
    void open_seeing_box(const std::string& typed = "") {
        headless_set_keys(typed + "\r");
        ASSERT_EQ(choose_data_file(), Choice::chosen);
        headless_set_keys("k");
        headless_snapshot_at(0);
        ASSERT_EQ(load_data_file(), Loaded::ok);
        EXPECT_EQ(headless_keys_left(), 0u) << "the box waits for a key";
        headless_show_snapshot();
    }
    // Runs main-mode keys and a quit signal just before the key at position quit_at.
    void keys_then_quit(const std::string& keys, size_t quit_at, int signal) {
        platform_set_quit_hook(keep_changes_on_quit);
        headless_set_keys(keys);
        headless_quit_at(quit_at, signal);
        while (main_mode_key() == Next::stay) {
        }
        std::exit(99);  // not reached: the signal ends the program
    }
    std::string original_;
};

TEST_F(UnsavedWorkTest, QuitSignalsKeepUnsavedChangesInTheRecoveryFile) {
    struct Case {
        const char* what;
        std::string keys;
        int signal;
        std::string kept;  // what ADDRESS$.FIL holds; empty: no file
    };
    std::vector<AddressRecord> without_first = numbered_records(3);
    without_first.erase(without_first.begin());
    const Case cases[] = {
        {"a deletion, then the terminal is closed", ext(kScanF4) + "d" + ext(kScanDown), SIGHUP,
         file_bytes(without_first, {1})},
        {"a tag, then SIGTERM", "\r" + ext(kScanDown), SIGTERM, file_bytes(numbered_records(3), {2, 1})},
        {"Ctrl-C with nothing changed", ext(kScanDown) + ext(kScanDown), SIGINT, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("ADDRESS$.FIL");
        open_address();
        const std::string line = c.kept.empty() ? "^$" : "unsaved changes kept in ADDRESS\\$\\.FIL";
        EXPECT_EXIT(keys_then_quit(c.keys, c.keys.size() - 2, c.signal), ::testing::ExitedWithCode(128 + c.signal),
                    line);
        EXPECT_EQ(read_file("ADDRESS.FIL"), original_) << "the data file is never touched";
        EXPECT_FALSE(exists(kBackupFile)) << "nor the backup";
        if (c.kept.empty()) {
            EXPECT_FALSE(exists("ADDRESS$.FIL"));
            continue;
        }
        EXPECT_EQ(read_file("ADDRESS$.FIL"), c.kept);
        struct stat st;
        ASSERT_EQ(stat("ADDRESS$.FIL", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

// The record being typed into the add or modify form is not in the store yet: a quit
// signal keeps it too, as the last record of the recovery file, which stays a valid
// data file; a note on the file (the attribute user.telvara.form) tells what it is.
TEST_F(UnsavedWorkTest, QuitSignalKeepsTheRecordBeingTyped) {
    AddressRecord added = make_record("Smith,John");
    std::memcpy(added.group, "Pals", 4);
    AddressRecord changed = numbered_records(3)[0];
    std::memcpy(changed.name, "Zed", 3);
    std::vector<AddressRecord> full = numbered_records(1000);
    AddressRecord changed_in_full = full[0];
    std::memcpy(changed_in_full.name, "Zed", 3);
    struct Case {
        const char* what;
        std::string keys;  // the last byte is never read: the signal comes first
        int signal;
        int records;       // in ADDRESS.FIL
        std::string kept;  // empty: no recovery file
        const char* note;
    };
    std::vector<AddressRecord> with_added = numbered_records(3);
    with_added.push_back(added);
    std::vector<AddressRecord> with_changed = numbered_records(3);
    with_changed.push_back(changed);
    std::vector<AddressRecord> full_changed = full;
    full_changed[0] = changed_in_full;  // no room for one more: in place of the old
    const Case cases[] = {
        {"a record half typed in the add form", ext(kScanF2) + "John Smith\rPals" + "x", SIGHUP, 3,
         file_bytes(with_added, {2}), "added"},
        {"a record changed in the modify form", ext(kScanF3) + "Zed" + "x", SIGTERM, 3, file_bytes(with_changed, {2}),
         "changed"},
        {"a record changed in a store of 1000", ext(kScanF3) + "Zed" + "x", SIGHUP, 1000, file_bytes(full_changed, {2}),
         "changed"},
        {"an add form left blank", ext(kScanF2) + ext(kScanDown) + "x", SIGHUP, 3, "", nullptr},
        {"a modify form with nothing changed", ext(kScanF3) + "\r" + "x", SIGINT, 3, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("ADDRESS$.FIL");
        const std::string data = c.records == 3 ? original_ : file_bytes(full, {2});
        write_file("ADDRESS.FIL", data);
        reset_pass();
        open_address();
        const std::string line = c.kept.empty() ? "^$"
                                                : std::string("unsaved changes kept in ADDRESS\\$\\.FIL, including the "
                                                              "record being ") + c.note;
        EXPECT_EXIT(keys_then_quit(c.keys, c.keys.size() - 1, c.signal), ::testing::ExitedWithCode(128 + c.signal),
                    line);
        EXPECT_EQ(read_file("ADDRESS.FIL"), data) << "the data file is never touched";
        if (c.kept.empty()) {
            EXPECT_FALSE(exists("ADDRESS$.FIL"));
            continue;
        }
        EXPECT_EQ(read_file("ADDRESS$.FIL"), c.kept);
        char note[32] = "";
        const ssize_t n = getxattr("ADDRESS$.FIL", "user.telvara.form", note, sizeof note - 1);
        EXPECT_EQ(std::string(note, n > 0 ? static_cast<size_t>(n) : 0), c.note);
    }
    // The next opening says what the recovery file holds.
    write_file("ADDRESS.FIL", original_);
    std::filesystem::remove("ADDRESS$.FIL");
    reset_pass();
    open_address();
    EXPECT_EXIT(keys_then_quit(cases[0].keys, cases[0].keys.size() - 1, SIGHUP), ::testing::ExitedWithCode(128 + SIGHUP),
                "including");
    reset_pass();
    headless_set_keys("\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    headless_set_keys("kx");
    headless_snapshot_at(0);
    ASSERT_EQ(load_data_file(), Loaded::ok);
    headless_show_snapshot();
    EXPECT_EQ(headless_text(12, 18, 26), "were kept in ADDRESS$.FIL,");
    EXPECT_EQ(headless_text(13, 18, 33), "including the record being added.");
    EXPECT_EQ(headless_text(14, 18, 34), "Open it at the prompt to see them.");
}

TEST_F(UnsavedWorkTest, ASignalDuringASaveLetsTheSaveFinish) {
    open_address();
    remove_record(1);
    renumber_tags_for_deletion(1);
    g_changed = true;
    std::vector<AddressRecord> saved = numbered_records(3);
    saved.erase(saved.begin());
    auto save_under_signal = [] {
        platform_set_quit_hook(keep_changes_on_quit);
        platform_note_quit(SIGTERM);  // arrives as the save starts
        g_save_and_stay = true;
        if (save_data(1) != Next::stay) std::exit(98);
        platform_read_key();  // the next wait for a key ends the program
        std::exit(99);
    };
    EXPECT_EXIT(save_under_signal(), ::testing::ExitedWithCode(128 + SIGTERM), "^$");
    EXPECT_EQ(read_file("ADDRESS.FIL"), file_bytes(saved, {1}));
    EXPECT_EQ(read_file(kBackupFile), "");
    EXPECT_FALSE(exists("ADDRESS$.FIL")) << "nothing was left unsaved";
}

TEST_F(UnsavedWorkTest, TheNextOpeningTellsOfTheRecoveryFile) {
    write_file("ADDRESS$.FIL", original_);
    struct tm tm{};
    tm.tm_year = 126, tm.tm_mon = 11, tm.tm_mday = 24, tm.tm_hour = 22, tm.tm_min = 5, tm.tm_isdst = -1;
    const time_t t = mktime(&tm);
    struct timeval times[2] = {{t, 0}, {t, 0}}, before[2] = {{t - 60, 0}, {t - 60, 0}};
    ASSERT_EQ(utimes("ADDRESS$.FIL", times), 0);
    ASSERT_EQ(utimes("ADDRESS.FIL", before), 0);
    open_seeing_box();
    const std::string screen = headless_dump();
    EXPECT_NE(screen.find("Unsaved changes of Dec 24,2026 10:05 PM"), std::string::npos) << screen;
    EXPECT_NE(screen.find("were kept in ADDRESS$.FIL."), std::string::npos) << screen;
    EXPECT_TRUE(exists("ADDRESS$.FIL")) << "never removed by the program";
}

TEST_F(UnsavedWorkTest, EveryRecoveryFileNewerThanTheDataFileIsToldNewestFirst) {
    struct tm tm{};
    tm.tm_year = 126, tm.tm_mon = 11, tm.tm_mday = 24, tm.tm_hour = 22, tm.tm_min = 5, tm.tm_isdst = -1;
    const time_t t = mktime(&tm);
    const auto set_time = [](const char* path, time_t s, long ns) {
        struct timespec times[2] = {{s, ns}, {s, ns}};
        ASSERT_EQ(utimensat(AT_FDCWD, path, times, 0), 0) << path;
    };
    // Two hang-ups within one minute, and one recovery file from before the last save.
    for (const char* name : {"ADDRESS$.FIL", "ADDRESS$1.FIL", "ADDRESS$2.FIL"}) write_file(name, original_);
    set_time("ADDRESS.FIL", t - 600, 0);
    set_time("ADDRESS$.FIL", t, 1000);
    set_time("ADDRESS$1.FIL", t, 2000);
    set_time("ADDRESS$2.FIL", t - 900, 0);
    open_seeing_box();
    expect_box({10, 15, 16, 65, 4, 15, true, 7,
                {{11, 18, "Unsaved changes of Dec 24,2026 10:05 PM        ", 15},
                 {12, 18, "were kept in ADDRESS$1.FIL.                    ", 15},
                 {13, 18, "Earlier: ADDRESS$.FIL                          ", 15},
                 {14, 18, "Open it at the prompt to see them.             ", 15},
                 {15, 34, "Press any key", 15}}});

    // The newest holds the record that was being typed: that line comes before the
    // earlier files, and the hint gives way.
    if (setxattr("ADDRESS$1.FIL", "user.telvara.form", "added", 5, 0) == 0) {
        set_time("ADDRESS$1.FIL", t, 2000);
        reset_pass();
        open_seeing_box();
        EXPECT_EQ(headless_text(12, 18, 27), "were kept in ADDRESS$1.FIL,");
        EXPECT_EQ(headless_text(13, 18, 33), "including the record being added.");
        EXPECT_EQ(headless_text(14, 18, 34), "Earlier: ADDRESS$.FIL             ");
    }

    // Saved since: none is newer than the data file, and no box comes.
    set_time("ADDRESS.FIL", t + 60, 0);
    reset_pass();
    headless_set_keys("\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    headless_set_keys("x");
    ASSERT_EQ(load_data_file(), Loaded::ok);
    EXPECT_EQ(headless_keys_left(), 1u) << "no box waits for a key";
    EXPECT_EQ(headless_dump().find("Unsaved changes of"), std::string::npos);
}

TEST_F(UnsavedWorkTest, TheEleventhRecoveryIsKeptUnderANameOfItsOwn) {
    write_file("ADDRESS$.FIL", "earlier");
    for (int n = 1; n <= 9; ++n) write_file("ADDRESS$" + std::to_string(n) + ".FIL", "earlier");
    open_address();
    const std::string keys = "\r" + ext(kScanDown);
    EXPECT_EXIT(keys_then_quit(keys, keys.size() - 2, SIGHUP), ::testing::ExitedWithCode(128 + SIGHUP),
                "unsaved changes kept in ADDRESS\\$10\\.FIL");
    EXPECT_EQ(read_file("ADDRESS$10.FIL"), file_bytes(numbered_records(3), {2, 1}));
    EXPECT_EQ(read_file("ADDRESS$9.FIL"), "earlier");
}

TEST_F(UnsavedWorkTest, TheFileOpenedIsTheFileSaved) {
    // BOOK.FIL and book.FIL side by side: "book" opens book.FIL, and the save goes there.
    const std::string thirty = file_bytes(numbered_records(30));
    write_file("BOOK.FIL", thirty);
    write_file("book.FIL", file_bytes(numbered_records(3)));
    headless_set_keys("book\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    ASSERT_EQ(load_data_file(), Loaded::ok);
    EXPECT_EQ(g_record_count, 3);
    EXPECT_STREQ(g_data_file_name, "BOOK.FIL") << "shown upper case";
    g_changed = true;
    headless_set_keys("\x1b");
    EXPECT_EQ(leaving_dialog(1), Next::quit);
    EXPECT_EQ(read_file("BOOK.FIL"), thirty);
    EXPECT_EQ(read_file("book.FIL"), file_bytes(numbered_records(3)));

    // Only book.fil: "Book" finds it; no Book.FIL is made, nothing else is written.
    std::filesystem::remove("BOOK.FIL");
    std::filesystem::rename("book.FIL", "book.fil");
    reset_pass();
    headless_set_keys("Book\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    ASSERT_EQ(load_data_file(), Loaded::ok);
    append_record(make_record("Zed,Zoe"));
    g_changed = true;
    headless_set_keys("\x1b");
    EXPECT_EQ(leaving_dialog(1), Next::quit);
    EXPECT_FALSE(exists("Book.FIL"));
    EXPECT_FALSE(exists("BOOK.FIL"));
    EXPECT_EQ(read_file("book.fil").size(), 4u + 4 * 261);
}

TEST_F(UnsavedWorkTest, TheBackupIsRefusedAsADataFile) {
    write_file(kBackupFile, original_);
    write_file("KWF$$$01.FIL", original_);
    for (const char* typed : {"KWF$$$\r", "kwf$$$01\r"}) {
        SCOPED_TRACE(typed);
        reset_pass();
        headless_set_keys(std::string(typed) + "x");
        EXPECT_EQ(choose_data_file(), Choice::again);
        EXPECT_NE(headless_dump().find("This is the backup of a save."), std::string::npos) << headless_dump();
        EXPECT_NE(headless_dump().find("Copy it to another name first"), std::string::npos);
    }
    EXPECT_EQ(read_file(kBackupFile), original_);
    EXPECT_EQ(read_file("KWF$$$01.FIL"), original_);
}

TEST_F(UnsavedWorkTest, ABackupThatHoldsRecordsIsToldAndKeptBeforeAnotherSave) {
    // A save of BOOK that did not finish: the backup is whole, BOOK.FIL is cut short.
    const std::string good = file_bytes(numbered_records(29), {3});
    write_file(kBackupFile, good);
    write_file("BOOK.FIL", good.substr(0, 5000));
    write_file("OTHER.FIL", file_bytes(numbered_records(4)));
    headless_set_keys("book\rx");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    EXPECT_EQ(load_data_file(), Loaded::bad_file);
    EXPECT_NE(headless_dump().find("The backup KWF$$$.FIL on C: holds 29 records."), std::string::npos)
        << headless_dump();

    // OTHER opened, a record deleted, F10: the backup of BOOK is kept first, and told.
    reset_pass();
    headless_set_keys("other\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    ASSERT_EQ(load_data_file(), Loaded::ok);
    headless_set_keys(ext(kScanF4) + "d" + ext(kScanF10) + "x");
    headless_snapshot_at(3 + 2);
    Next next = Next::stay;
    while (next == Next::stay && headless_keys_left() > 0) next = main_mode_key();
    EXPECT_EQ(read_file("KWF$$$01.FIL"), good);
    EXPECT_EQ(read_file(kBackupFile), "");
    EXPECT_EQ(read_file("OTHER.FIL").size(), 4u + 3 * 261);
    headless_show_snapshot();
    EXPECT_NE(headless_dump().find("KWF$$$01.FIL"), std::string::npos) << headless_dump();
    EXPECT_NE(headless_dump().find("still held records."), std::string::npos);
}

// Once both files are written nothing is unsaved, also while the box about the kept
// backup waits for its key: a quit signal there keeps no recovery file.
TEST_F(UnsavedWorkTest, AQuitWhileTheKeptBackupIsToldKeepsNothing) {
    write_file(kBackupFile, file_bytes(numbered_records(29), {3}));
    write_file("OTHER.FIL", file_bytes(numbered_records(4)));
    headless_set_keys("other\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    ASSERT_EQ(load_data_file(), Loaded::ok);
    const std::string keys = ext(kScanF4) + "d" + ext(kScanF10) + "x";
    EXPECT_EXIT(keys_then_quit(keys, keys.size() - 1, SIGHUP), ::testing::ExitedWithCode(128 + SIGHUP), "^$");
    EXPECT_EQ(read_file("OTHER.FIL").size(), 4u + 3 * 261);
    EXPECT_TRUE(exists("KWF$$$01.FIL"));
    EXPECT_FALSE(exists("OTHER$.FIL")) << "the saved records kept again as unsaved";
}

TEST_F(UnsavedWorkTest, ASaveCutAfterTheRecordsIsToldBeforeTheFileIsUsed) {
    // The save of BOOK was cut between the records and the tag count: BOOK.FIL reads
    // as a valid file without tags, and the backup holds all of it.
    std::vector<AddressRecord> records = numbered_records(3);
    const std::string whole = file_bytes(records, {2, 3});
    write_file(kBackupFile, whole);
    write_file("BOOK.FIL", whole.substr(0, 2 + 3 * 261));
    open_seeing_box("book");
    const std::string blank(61, ' ');
    expect_box({9, 7, 17, 74, 4, 15, true, 7,
                {{10, 8, "  The last save of BOOK.FIL did not finish.                   ", 15},
                 {11, 8, "  The backup KWF$$$.FIL on C: holds 3 records and 2 tags.     ", 15},
                 {12, 8, "  " + blank},
                 {13, 8, "  To take it, leave now (nothing is saved) and copy it        ", 15},
                 {14, 8, "  over the data file. A save here keeps a copy of it first.   ", 15},
                 {15, 8, "  " + blank},
                 {16, 8, "                          Press any key                       ", 15}}});
    EXPECT_EQ(read_file(kBackupFile), whole) << "told, never touched";

    // Used all the same and saved: the backup is kept before it is written over.
    EXPECT_EQ(g_record_count, 3);
    EXPECT_EQ(g_tag_count, 0);
    g_changed = true;
    headless_set_keys("\x1b");
    EXPECT_EQ(leaving_dialog(1), Next::quit);
    EXPECT_EQ(read_file("KWF$$$01.FIL"), whole);
    EXPECT_EQ(read_file(kBackupFile), "");
}

// The box is wider than the cards: once its key is read, nothing of it or of its
// shadow stays beside them on the main screen.
TEST_F(UnsavedWorkTest, TheMainScreenAfterTheUnfinishedSaveBoxIsClean) {
    const std::string whole = file_bytes(numbered_records(3), {2, 3});
    write_file(kBackupFile, whole);
    write_file("BOOK.FIL", whole.substr(0, 2 + 3 * 261));
    headless_set_keys("book\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    headless_set_keys("k");
    ASSERT_EQ(load_data_file(), Loaded::ok);
    for (int row = 9; row <= 18; ++row)
        for (int col = 69; col <= 75; ++col) {
            ASSERT_EQ(headless_text(row, col, 1), " ") << row << "," << col << "\n" << headless_dump();
            ASSERT_EQ(headless_bg(row, col), 7) << row << "," << col;
        }
}

TEST_F(UnsavedWorkTest, ASaveCutWhileItWroteTheDataFileOverIsRefusedAndTheBackupTold) {
    // The save writes the data file over in place, its record count last: cut on the
    // way, BOOK.FIL begins with the new records and ends with the old ones, and its
    // count is one no file holds. The file is refused as it is; the box names the backup.
    const std::string before = file_bytes(numbered_records(5), {1});
    const std::string after = file_bytes(numbered_records(3), {2, 3});
    write_file(kBackupFile, after);
    const std::string cut = "\xFF\xFF" + after.substr(2, 400) + before.substr(402);
    write_file("BOOK.FIL", cut);
    headless_set_keys("book\rx");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    EXPECT_EQ(load_data_file(), Loaded::bad_file);
    for (const char* line : {"Cannot load book.FIL", "record count above 1000 or below 0", "The file is left as it was.",
                             "The backup KWF$$$.FIL on C: holds 3 records."})
        EXPECT_NE(headless_dump().find(line), std::string::npos) << line << "\n" << headless_dump();
    EXPECT_EQ(read_file("BOOK.FIL"), cut);
    EXPECT_EQ(read_file(kBackupFile), after);
}

TEST_F(UnsavedWorkTest, ASaveCutBeforeItWroteTheDataFileIsToldToo) {
    // The backup names the data file it was written for (an extended attribute); a
    // file system that keeps none leaves only the case above to tell.
    write_file("probe", "");
    if (setxattr("probe", "user.telvara.probe", "1", 1, 0) != 0) GTEST_SKIP() << "no extended attributes here";
    std::filesystem::create_directory("floppy");
    setenv("TELVARA_DRIVE_A", (dir_ + "/floppy").c_str(), 1);
    dos_reread_environment();
    // A save that wrote its backup and stopped before the data file (A: has no room for
    // the record added): BOOK.FIL is as it was, the backup holds the save whole.
    const std::string before = file_bytes(numbered_records(3), {1});
    write_file("floppy/BOOK.FIL", before);
    headless_set_keys("A:BOOK\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    headless_set_keys("k");
    ASSERT_EQ(load_data_file(), Loaded::ok);
    append_record(make_record("Name04,Test"));
    g_changed = true;
    g_faults.free_space[1] = 0;
    headless_set_keys("\x1by");
    ASSERT_EQ(leaving_dialog(1), Next::failed);
    platform_reset_faults();
    ASSERT_EQ(read_file("floppy/BOOK.FIL"), before);
    ASSERT_EQ(read_file(kBackupFile), file_bytes(numbered_records(4), {1}));

    reset_pass();
    platform_open();
    open_seeing_box("A:BOOK");
    EXPECT_EQ(headless_text(10, 10, 45), "The last save of A:BOOK.FIL did not finish.  ");
    EXPECT_EQ(headless_text(11, 10, 61), "The backup KWF$$$.FIL on C: holds 4 records and 1 tag.       ");
    // The same backup is not this file's for another data file.
    write_file("OTHER.FIL", before);
    reset_pass();
    headless_set_keys("other\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    headless_set_keys("k");
    ASSERT_EQ(load_data_file(), Loaded::ok);
    EXPECT_EQ(headless_keys_left(), 1u) << "no box waits for a key";
}

TEST_F(UnsavedWorkTest, ABackupThatIsNotTheFilesOwnCutSaveIsNotToldAtTheOpening) {
    const std::string whole = file_bytes(numbered_records(3), {2, 3});
    struct Case {
        const char* what;
        std::string data;    // BOOK.FIL
        std::string backup;  // the backup after the opening
    };
    const Case cases[] = {
        // The save wrote the whole file and was cut before it emptied the backup: the
        // opening finishes it.
        {"the data file holds the whole backup", whole, ""},
        // Another file's save did not finish: that backup is not this file's.
        {"another file's backup", file_bytes(numbered_records(2)), whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_pass();
        write_file(kBackupFile, whole);
        write_file("BOOK.FIL", c.data);
        headless_set_keys("book\r");
        ASSERT_EQ(choose_data_file(), Choice::chosen);
        headless_set_keys("k");
        ASSERT_EQ(load_data_file(), Loaded::ok);
        EXPECT_EQ(headless_keys_left(), 1u) << "no box waits for a key";
        EXPECT_EQ(read_file(kBackupFile), c.backup);
        EXPECT_EQ(read_file("BOOK.FIL"), c.data);
    }
}

TEST_F(UnsavedWorkTest, NoBackupNoSave) {
    // C: unmapped (its folder is missing): no backup can be written, so the data file
    // is never cut; the changes go to the recovery file, and the screen says so.
    setenv("TELVARA_DRIVE_C", (dir_ + "/nowhere").c_str(), 1);
    dos_reread_environment();
    open_address();
    append_record(make_record("Zed,Zoe"));
    g_changed = true;
    headless_set_keys("\x1by");
    EXPECT_EQ(leaving_dialog(1), Next::failed);
    EXPECT_EQ(read_file("ADDRESS.FIL"), original_);
    EXPECT_EQ(headless_text(12, 20, 27), "Error writing backup to C:.");
    EXPECT_EQ(headless_text(18, 20, 37), "Unsaved changes kept in ADDRESS$.FIL.");
    EXPECT_EQ(read_file("ADDRESS$.FIL").size(), 4u + 4 * 261 + 2);
    // A link planted as the backup is not followed (nor kept as an earlier backup): the
    // save fails, and the file it points to stays as it was.
    setenv("TELVARA_DRIVE_C", dir_.c_str(), 1);
    dos_reread_environment();
    write_file("victim", "someone else's");
    ASSERT_EQ(symlink((dir_ + "/victim").c_str(), kBackupFile), 0);
    reset_pass();
    open_address();
    g_changed = true;
    headless_set_keys("\x1by");
    EXPECT_EQ(leaving_dialog(1), Next::failed);
    EXPECT_EQ(read_file("victim"), "someone else's");
    EXPECT_EQ(read_file("ADDRESS.FIL"), original_);
}

TEST_F(UnsavedWorkTest, ASecondProgramOnTheFileIsTurnedAway) {
    FileLock other = kNoFileLock;
    ASSERT_EQ(file_lock_take("ADDRESS.FIL", &other), FileLockResult::locked);
    headless_set_keys("\rx");
    EXPECT_EQ(choose_data_file(), Choice::again);
    EXPECT_NE(headless_dump().find("ADDRESS.FIL is in use"), std::string::npos) << headless_dump();
    file_lock_release(&other);
    // Free again: this program takes it, and then a second one is turned away.
    reset_pass();
    open_address();
    EXPECT_EQ(file_lock_take("ADDRESS.FIL", &other), FileLockResult::in_use);
    reset_pass();  // the pass is over: the lock goes
    EXPECT_EQ(file_lock_take("ADDRESS.FIL", &other), FileLockResult::locked);
    file_lock_release(&other);
}

TEST_F(UnsavedWorkTest, BoxesBeforeSlowWorkReachTheTerminal) {
    open_address();
    g_changed = true;
    g_save_and_stay = true;
    const int before = headless_flush_count();
    EXPECT_EQ(save_data(1), Next::stay);  // reads no key, so only an explicit flush counts
    EXPECT_GT(headless_flush_count(), before);
    // A name that cannot be created: its box's text is printed again after the end.
    reset_pass();
    headless_set_keys("a*b\rx");
    EXPECT_EQ(choose_data_file(), Choice::refused);
    ASSERT_FALSE(headless_kept_messages().empty());
    EXPECT_EQ(headless_kept_messages().back(), "cannot create file a*b.FIL: invalid file name");
}

}  // namespace
}  // namespace apptest
