// Leaving and saving: the leaving dialog and the tagged-records question, the save
// with its backup, every failure of the save with what it leaves on disk and the
// messages on screen and kept for the restored terminal.
#include "app_fixture.h"
#include "box_check.h"

namespace apptest {
namespace {

class SaveTest : public AppTest {
protected:
    // A loaded file of three records with a change in memory: record 2's note, and
    // a fourth record appended (the file grows by one record).
    // A name on A: is written to the folder floppy/ that the test maps to A:.
    void load_changed(const char* name = "ADDRESS.FIL") {
        original_ = file_bytes(numbered_records(3), {1});
        std::string host = name;
        if (host.rfind("A:", 0) == 0) host = "floppy/" + host.substr(2);
        write_file(host, original_);
        std::strcpy(g_data_file_name, name);
        ASSERT_EQ(load_data_file(), Loaded::ok);
        record_at(2)->note[0] = '!';
        append_record(make_record("Name04,Test"));
        g_changed = true;
        std::vector<AddressRecord> records = numbered_records(4);
        records[1].note[0] = '!';
        saved_ = file_bytes(records, {1});
    }
    std::string original_;
    std::string saved_;
};

TEST_F(SaveTest, LeavingDialogCells) {
    ASSERT_EQ(load(file_bytes(numbered_records(2))), Loaded::ok);
    headless_set_keys("x\r");
    EXPECT_EQ(leaving_dialog(1), Next::stay);
    EXPECT_EQ(headless_bg(16, 31), 1) << "Enter draws the front card again over the box";
    // Before a file is loaded Enter restarts; the box stays on screen for its cells.
    g_no_file_yet = true;
    platform_open();
    headless_set_keys("\r");
    EXPECT_EQ(leaving_dialog(0), Next::restart);
    expect_box({15, 26, 23, 51, 4, 31, true, -1,
                {{16, 31, "You are leaving", 15},
                 {18, 30, "TELVARA", -1},
                 {20, 32, "<Esc> Exit", -1},
                 {21, 32, "<ENTER> Return", -1}}});
}

TEST_F(SaveTest, LeavingWithoutChangesTouchesNoFile) {
    std::string bytes = file_bytes(numbered_records(3));
    ASSERT_EQ(load(bytes), Loaded::ok);
    headless_set_keys("\x1b");
    EXPECT_EQ(leaving_dialog(1), Next::quit);
    EXPECT_EQ(read_file("ADDRESS.FIL"), bytes);
    EXPECT_FALSE(exists(kBackupFile));
    EXPECT_EQ(g_block1, nullptr);
    EXPECT_EQ(headless_bg(12, 20), 0) << "the finish leaves a cleared black screen";
    EXPECT_EQ(g_cursor_shape, CursorShape::underline);
}

TEST_F(SaveTest, SaveTaggedRecordsQuestion) {
    struct Case {
        const char* what;
        std::vector<int> tags_on_disk;
        bool tag_in_memory;  // Enter on record 2 before leaving
        const char* answer;
        bool written;
        std::vector<int> tags_after;
    };
    const Case cases[] = {
        {"Y keeps the tags, also without changes", {}, true, "y", true, {2}},
        {"N without changes or tags on disk saves nothing", {}, true, "xN", false, {}},
        {"N with tags on disk saves without tags", {1}, false, "n", true, {}},
        {"Y with the file's own tags rewrites it", {1}, false, "Y", true, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(kBackupFile);
        std::string bytes = file_bytes(numbered_records(3), c.tags_on_disk);
        ASSERT_EQ(load(bytes), Loaded::ok);
        if (c.tag_in_memory) toggle_tag(2);
        headless_set_keys(std::string("\x1b") + c.answer);
        EXPECT_EQ(leaving_dialog(1), Next::quit);
        EXPECT_EQ(headless_keys_left(), 0u);
        if (c.written) {
            EXPECT_EQ(read_file("ADDRESS.FIL"), file_bytes(numbered_records(3), c.tags_after));
            EXPECT_EQ(read_file(kBackupFile), "");
        } else {
            EXPECT_EQ(read_file("ADDRESS.FIL"), bytes);
            EXPECT_FALSE(exists(kBackupFile));
        }
    }
}

TEST_F(SaveTest, SuccessfulSaveWritesBackupFirstThenEmptiesIt) {
    load_changed();
    headless_set_keys("\x1by");
    EXPECT_EQ(leaving_dialog(1), Next::quit);
    EXPECT_EQ(read_file("ADDRESS.FIL"), saved_);
    EXPECT_EQ(read_file(kBackupFile), "");
    struct stat st;
    ASSERT_EQ(stat(kBackupFile, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(headless_kept_messages().empty());
}

TEST_F(SaveTest, ALowerCaseNameIsSavedIntoTheSameHostFile) {
    headless_set_keys("book\r");
    ASSERT_EQ(choose_data_file(), Choice::chosen);
    ASSERT_EQ(load_data_file(), Loaded::ok);
    EXPECT_STREQ(g_data_file_name, "BOOK.FIL") << "upper case once shown";
    append_record(make_record("Adams,Ann"));
    g_changed = true;
    headless_set_keys("\x1b");
    EXPECT_EQ(leaving_dialog(1), Next::quit);
    EXPECT_EQ(read_file("book.FIL"), file_bytes({make_record("Adams,Ann")}));
    EXPECT_FALSE(exists("BOOK.FIL")) << "no second file under the upper-case name";
}

TEST_F(SaveTest, EveryFailureLeavesTheDiskAsItSays) {
    const std::string old_backup = "old backup";
    struct Case {
        const char* what;
        void (*provoke)(size_t backup_size);
        SaveFailure failure;
        bool data_untouched;
        enum { backup_as_it_was, backup_incomplete, backup_complete } backup;
    };
    const Case cases[] = {
        {"too little space on C:", [](size_t) { g_faults.free_space[3] = 261 * 4 - 1; },
         SaveFailure::backup, true, Case::backup_as_it_was},
        {"the backup cannot be created", [](size_t) { g_faults.create_failures = 1; },
         SaveFailure::backup, true, Case::backup_as_it_was},
        // The writes start with the copy of the old backup (10 bytes) that the save keeps.
        {"a short write to the backup", [](size_t) { g_faults.write_budget = 10 + 100; },
         SaveFailure::backup, true, Case::backup_incomplete},
        // Every close fails: with no earlier backup to keep (whose copy would fail
        // first), the backup's own close.
        {"closing the backup fails",
         [](size_t) {
             std::ofstream(kBackupFile, std::ios::trunc);
             g_faults.close_fails = true;
         },
         SaveFailure::backup, true, Case::backup_complete},
        {"too little space on the data file's drive A:", [](size_t) { g_faults.free_space[1] = 260; },
         SaveFailure::data_file, true, Case::backup_complete},
        {"a short write to the data file",
         [](size_t backup) { g_faults.write_budget = 10 + static_cast<int64_t>(backup) + 10; },
         SaveFailure::data_file, false, Case::backup_complete},
        {"the data file cannot be created", nullptr, SaveFailure::data_file, true, Case::backup_complete},
    };
    std::filesystem::create_directory("floppy");
    setenv("TELVARA_DRIVE_A", (dir_ + "/floppy").c_str(), 1);
    dos_reread_environment();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform_open();
        platform_reset_faults();
        write_file(kBackupFile, old_backup);
        load_changed("A:BOOK.FIL");
        if (c.provoke) c.provoke(saved_.size());
        if (c.provoke == nullptr) {
            // The data file turns into a folder after loading: creating it fails, also for root.
            std::filesystem::remove("floppy/BOOK.FIL");
            std::filesystem::create_directory("floppy/BOOK.FIL");
        }
        headless_set_keys("\x1by");
        EXPECT_EQ(leaving_dialog(1), Next::failed);
        platform_reset_faults();

        if (c.provoke == nullptr) {
            EXPECT_TRUE(std::filesystem::is_directory("floppy/BOOK.FIL"));
            std::filesystem::remove("floppy/BOOK.FIL");
        } else if (c.data_untouched) {
            EXPECT_EQ(read_file("floppy/BOOK.FIL"), original_);
        } else {
            // Written over in place and cut: the first ten bytes written, the record
            // count among them still the one no file holds, then the old file's bytes.
            ASSERT_GT(original_.size(), 10u);
            EXPECT_EQ(read_file("floppy/BOOK.FIL"), "\xFF\xFF" + saved_.substr(2, 8) + original_.substr(10))
                << "incomplete";
        }
        // The earlier backup held something: before the save wrote a new backup it was
        // copied to another name, which the last line tells.
        const std::vector<std::string>& kept = headless_kept_messages();
        std::string kept_as;
        if (!kept.empty() && kept.back().rfind("An earlier backup is kept as ", 0) == 0) {
            kept_as = kept.back().substr(29, 12);
            EXPECT_EQ(read_file(kept_as), old_backup);
            std::filesystem::remove(kept_as);
        }
        std::string backup = read_file(kBackupFile);
        switch (c.backup) {
        case Case::backup_as_it_was: EXPECT_EQ(backup, old_backup); break;
        case Case::backup_incomplete: EXPECT_EQ(backup.size(), 100u); break;
        case Case::backup_complete: EXPECT_EQ(backup, saved_); break;
        }

        const std::vector<std::string> expected =
            c.failure == SaveFailure::backup
                ? std::vector<std::string>{"Error writing backup to C:.", "Changes not saved. Program terminated."}
                : std::vector<std::string>{"Error writing file to disk.", "Use backup 'KWF$$$.FIL' on C:.",
                                           "Changes not saved. Program terminated."};
        // Then the line about the unsaved changes (a recovery file beside the data file,
        // or why there is none: a short write fails it too), and the kept backup.
        ASSERT_GE(kept.size(), expected.size() + 1);
        EXPECT_EQ(std::vector<std::string>(kept.begin(), kept.begin() + expected.size()), expected);
        EXPECT_EQ(kept[expected.size()].rfind("Unsaved changes ", 0), 0u) << kept[expected.size()];
        EXPECT_EQ(headless_text(18, 20, kept[expected.size()].size()), kept[expected.size()]);
        for (const auto& e : std::filesystem::directory_iterator("floppy"))
            if (e.path().filename().string().rfind("BOOK$", 0) == 0) std::filesystem::remove(e.path());
        EXPECT_EQ(headless_text(12, 20, expected[0].size()), expected[0]);
        EXPECT_EQ(headless_text(16, 20, expected.back().size()), expected.back());
        EXPECT_EQ(headless_colour(12, 20), 7);
        EXPECT_EQ(headless_bg(12, 20), 0);
        if (c.failure == SaveFailure::data_file) EXPECT_EQ(headless_text(14, 20, 30), "Use backup 'KWF$$$.FIL' on C:.");
        else EXPECT_EQ(headless_text(14, 20, 30), std::string(30, ' '));
        EXPECT_EQ(g_block1, nullptr);
    }
}

TEST_F(SaveTest, FailedFreeSpaceQueriesAreNoFailure) {
    std::filesystem::create_directory("floppy");
    setenv("TELVARA_DRIVE_A", (dir_ + "/floppy").c_str(), 1);
    dos_reread_environment();
    // C: cannot be asked: no backup is made, the data file is written directly.
    write_file(kBackupFile, "old");
    load_changed("A:BOOK.FIL");
    g_faults.free_space[3] = -2;
    headless_set_keys("\x1by");
    EXPECT_EQ(leaving_dialog(1), Next::quit);
    EXPECT_EQ(read_file("floppy/BOOK.FIL"), saved_);
    EXPECT_EQ(read_file(kBackupFile), "") << "the backup is emptied after the save";

    // The data file's drive cannot be asked: it is written all the same.
    platform_reset_faults();
    load_changed("A:BOOK.FIL");
    g_faults.free_space[1] = -2;
    headless_set_keys("\x1by");
    EXPECT_EQ(leaving_dialog(1), Next::quit);
    EXPECT_EQ(read_file("floppy/BOOK.FIL"), saved_);
}

TEST_F(SaveTest, GrowthOnlyCountsForTheDataFileDrive) {
    std::filesystem::create_directory("floppy");
    setenv("TELVARA_DRIVE_A", (dir_ + "/floppy").c_str(), 1);
    dos_reread_environment();
    // No growth: no space is needed on A: at all.
    write_file("floppy/BOOK.FIL", file_bytes(numbered_records(3)));
    std::strcpy(g_data_file_name, "A:BOOK.FIL");
    ASSERT_EQ(load_data_file(), Loaded::ok);
    record_at(1)->note[0] = '*';
    g_changed = true;
    g_faults.free_space[1] = 0;
    headless_set_keys("\x1b");
    EXPECT_EQ(leaving_dialog(1), Next::quit);
    EXPECT_EQ(read_file("floppy/BOOK.FIL")[2 + 221], '*');
}

TEST_F(SaveTest, FreeSpaceIsAskedOfTheDataFilesOwnDrive) {
    // D: full, C: with room: the data file on D: must not be cut by a write that fails.
    std::filesystem::create_directory("disk_d");
    setenv("TELVARA_DRIVE_D", (dir_ + "/disk_d").c_str(), 1);
    dos_reread_environment();
    const std::string original = file_bytes(numbered_records(3));
    write_file("disk_d/BOOK.FIL", original);
    std::strcpy(g_data_file_name, "D:BOOK.FIL");
    ASSERT_EQ(load_data_file(), Loaded::ok);
    append_record(make_record("Name04,Test"));
    g_changed = true;
    g_faults.free_space[4] = 260;
    headless_set_keys("\x1b");
    EXPECT_EQ(leaving_dialog(1), Next::failed);
    EXPECT_EQ(read_file("disk_d/BOOK.FIL"), original);
    EXPECT_EQ(read_file(kBackupFile), file_bytes(numbered_records(4)));
    EXPECT_EQ(headless_text(12, 20, 27), "Error writing file to disk.");
}

TEST_F(SaveTest, FailedSaveEndsTheProgramWithExitStatus1) {
    write_file("ADDRESS.FIL", file_bytes(numbered_records(2)));
    // Enter at the prompt, Enter tags record 1, Esc Esc and Y save it with the tag.
    g_faults.free_space[3] = 10;
    headless_set_keys("\r\r\x1b\x1by");
    EXPECT_EQ(run_telvara(), 1);
    EXPECT_EQ(read_file("ADDRESS.FIL"), file_bytes(numbered_records(2)));
    ASSERT_FALSE(headless_kept_messages().empty());
    EXPECT_EQ(headless_kept_messages().front(), "Error writing backup to C:.");
}

TEST_F(SaveTest, FailedF10SaveEndsMainMode) {
    ASSERT_EQ(load(file_bytes(numbered_records(2))), Loaded::ok);
    g_changed = true;
    g_faults.free_space[3] = 10;
    EXPECT_EQ(run_keys(ext(kScanF10)), Next::failed);
    EXPECT_EQ(headless_text(12, 20, 27), "Error writing backup to C:.");
    EXPECT_FALSE(exists(kBackupFile));
}

}  // namespace
}  // namespace apptest
