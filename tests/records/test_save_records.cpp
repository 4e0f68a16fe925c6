// The save as a plain operation: the step that failed and why, what each failure
// leaves on disk, and that it draws nothing.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/host/dosfile.h"
#include "platform/host/file_lock.h"
#include "platform/headless/headless.h"
#include "records/datafile.h"
#include "records/save.h"
#include "records_fixture.h"

namespace {

class SaveRecordsTest : public StoreFolderTest {
protected:
    void SetUp() override {
        StoreFolderTest::SetUp();
        std::filesystem::create_directory(root + "/c");
        std::filesystem::create_directory(root + "/a");
        setenv("TELVARA_DRIVE_C", (root + "/c").c_str(), 1);
        setenv("TELVARA_DRIVE_A", (root + "/a").c_str(), 1);
        dos_reread_environment();
        for (const char* name : {"Baker,Bo", "Adams,Ann", "Cole,Cy"}) add(make_record(name));
        toggle_tag(2);
    }
    void TearDown() override {
        unsetenv("TELVARA_DRIVE_C");
        unsetenv("TELVARA_DRIVE_A");
        dos_reread_environment();
        StoreFolderTest::TearDown();
    }
    std::string book() const { return root + "/a/BOOK.FIL"; }
    // The store as the data file holds it.
    std::string store_bytes() {
        int h = dos_create("c:EXPECT.DAT");
        EXPECT_EQ(write_data_file(h), 0);
        dos_close(h);
        std::string bytes = read("c/EXPECT.DAT");
        std::filesystem::remove(root + "/c/EXPECT.DAT");
        return bytes;
    }
};

TEST_F(SaveRecordsTest, ASaveWritesTheFileEmptiesTheBackupAndDrawsNothing) {
    const std::string screen = headless_dump();
    const int flushes = headless_flush_count();
    write("c/KWF$$$.FIL", "old backup");
    SaveResult r = save_records("A:BOOK.FIL", book().c_str(), 0);
    EXPECT_EQ(r.failure, SaveFailure::none);
    EXPECT_EQ(r.reason, DosError::none);
    EXPECT_EQ(read("a/BOOK.FIL"), store_bytes());
    EXPECT_EQ(read("c/KWF$$$.FIL"), "");
    EXPECT_EQ(headless_dump(), screen);
    EXPECT_EQ(headless_flush_count(), flushes);
}

TEST_F(SaveRecordsTest, EveryFailureNamesItsStepAndItsReason) {
    const std::string old_file = "old file";
    const std::string old_backup = "old backup";
    struct Case {
        const char* what;
        void (*provoke)(const std::string& root);
        SaveFailure failure;
        DosError reason;
        bool backup_has_records;
        bool earlier_backup = true;  // the old backup is left as it is for the save to find
    };
    const Case cases[] = {
        {"too little space on C:", [](const std::string&) { g_faults.free_space[3] = 3 * 261 - 1; },
         SaveFailure::backup, DosError::disk_full, false},
        {"the backup cannot be created", [](const std::string&) { g_faults.create_failures = 1; },
         SaveFailure::backup, DosError::access_denied, false},
        // Every close fails: with no earlier backup to keep (whose copy would fail
        // first), the backup's own close.
        {"closing the backup fails",
         [](const std::string& root) {
             std::ofstream(root + "/c/KWF$$$.FIL", std::ios::trunc);
             g_faults.close_fails = true;
         },
         SaveFailure::backup, DosError::io_error, true, false},
        // With an earlier backup its copy fails first: no save, the earlier one stays.
        {"the copy of the earlier backup cannot be closed", [](const std::string&) { g_faults.close_fails = true; },
         SaveFailure::backup, DosError::other, false},
        {"the file grows by three records, A: holds two",
         [](const std::string&) { g_faults.free_space[1] = 2 * 261; }, SaveFailure::data_file,
         DosError::disk_full, true},
        {"the data file is a folder",
         [](const std::string& root) {
             std::filesystem::remove(root + "/a/BOOK.FIL");
             std::filesystem::create_directory(root + "/a/BOOK.FIL");
         },
         SaveFailure::data_file, DosError::is_directory, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform_reset_faults();
        write("c/KWF$$$.FIL", old_backup);
        write("a/BOOK.FIL", old_file);
        c.provoke(root);
        SaveResult r = save_records("A:BOOK.FIL", book().c_str(), 0);
        platform_reset_faults();
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.reason, c.reason);
        if (c.backup_has_records) {
            EXPECT_EQ(read("c/KWF$$$.FIL"), store_bytes());
        }
        // The earlier backup held something: it is where it was, or under the name
        // that the result gives, never lost.
        if (c.earlier_backup) {
            EXPECT_EQ(read(r.kept_backup[0] != '\0' ? "c/" + std::string(r.kept_backup) : "c/KWF$$$.FIL"), old_backup);
        }
        if (r.kept_backup[0] != '\0') std::filesystem::remove(root + "/c/" + r.kept_backup);
        if (std::filesystem::is_directory(root + "/a/BOOK.FIL")) std::filesystem::remove(root + "/a/BOOK.FIL");
        else EXPECT_EQ(read("a/BOOK.FIL"), old_file);
    }
}

TEST_F(SaveRecordsTest, OnlyTheGrowthNeedsSpaceOnTheDataFileDrive) {
    g_faults.free_space[1] = 0;
    EXPECT_EQ(save_records("A:BOOK.FIL", book().c_str(), 3).failure, SaveFailure::none);
    EXPECT_EQ(save_records("A:BOOK.FIL", book().c_str(), 2).failure, SaveFailure::data_file);
    g_faults.free_space[1] = 261;
    EXPECT_EQ(save_records("A:BOOK.FIL", book().c_str(), 2).failure, SaveFailure::none);
}

int g_waits_told = 0;
void count_wait() { ++g_waits_told; }

// The backup is flushed before the data file is written over, so that the disk always
// holds the records whole. Only an import into a book that holds nothing on the disk
// leaves it unflushed: the disk then has nothing to lose, and the records are still
// in the import's input files. The first flush made to fail shows which comes first.
TEST_F(SaveRecordsTest, TheBackupReachesTheDiskFirstUnlessTheDiskHoldsNothingToLose) {
    struct Case {
        const char* what;
        RecordsKept kept;
        bool book_on_disk;  // the data file holds a book of two records, else nothing
        SaveFailure first_flush_fails;
    };
    const Case cases[] = {
        {"the full-screen save of a new book", RecordsKept::only_here, false, SaveFailure::backup},
        {"the full-screen save of a book", RecordsKept::only_here, true, SaveFailure::backup},
        {"an import into a book", RecordsKept::also_in_inputs, true, SaveFailure::backup},
        {"an import into a new book", RecordsKept::also_in_inputs, false, SaveFailure::data_file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform_reset_faults();
        write("c/KWF$$$.FIL", "");
        const std::string before = c.book_on_disk ? std::string("\x02\0", 2) + std::string(2 * 261, 'x') + std::string(2, '\0')
                                                  : std::string();
        write("a/BOOK.FIL", before);
        g_faults.commit_failures = 1;
        const SaveResult r = save_records("A:BOOK.FIL", book().c_str(), c.book_on_disk ? 2 : 0, c.kept);
        platform_reset_faults();
        EXPECT_EQ(r.failure, c.first_flush_fails);
        if (r.failure == SaveFailure::data_file) {
            EXPECT_EQ(read("c/KWF$$$.FIL"), store_bytes());
        }
        if (r.failure == SaveFailure::backup) {
            EXPECT_EQ(read("a/BOOK.FIL"), before);
        }
        // Without a failure both are flushed or the backup is not: the same files.
        EXPECT_EQ(save_records("A:BOOK.FIL", book().c_str(), c.book_on_disk ? 2 : 0, c.kept).failure,
                  SaveFailure::none);
        EXPECT_EQ(read("a/BOOK.FIL"), store_bytes());
        EXPECT_EQ(read("c/KWF$$$.FIL"), "");
    }
}

// The files refused as data files and as outputs: the backup on C: (under any name
// that is the same file) and the kept backups on C: by their names.
TEST_F(SaveRecordsTest, BackupFilesAreKnownOnCOnly) {
    for (const char* name : {"c/KWF$$$.FIL", "c/KWF$$$01.FIL", "c/kwf$$$42.fil", "c/KWF$$$99.FIL", "c/KWF$$$00.FIL",
                             "c/KWF$$$1.FIL", "c/KWF$$$100.FIL", "c/KWF$$$01.FILE", "a/KWF$$$01.FIL", "c/BOOK.FIL"})
        write(name, "x");
    ASSERT_EQ(link((root + "/c/KWF$$$.FIL").c_str(), (root + "/c/LINKED.FIL").c_str()), 0);
    const struct {
        const char* name;
        bool backup;
    } cases[] = {
        {"c/KWF$$$.FIL", true},     {"c/LINKED.FIL", true},     {"c/KWF$$$01.FIL", true},
        {"c/kwf$$$42.fil", true},   {"c/KWF$$$99.FIL", true},   {"c/KWF$$$00.FIL", false},
        {"c/KWF$$$1.FIL", false},   {"c/KWF$$$100.FIL", false}, {"c/KWF$$$01.FILE", false},
        {"a/KWF$$$01.FIL", false},  {"c/BOOK.FIL", false},      {"c/KWF$$$02.FIL", false},  // not there
    };
    for (const auto& c : cases) EXPECT_EQ(is_backup_file((root + "/" + c.name).c_str()), c.backup) << c.name;
}

TEST_F(SaveRecordsTest, ASaveWaitsForTheBackupOfAnotherSaveAndSaysSoWhenItTakesLong) {
    // Another program's save holds the backup (here: another open of it, which flock
    // tells apart as it tells programs apart) for a little over the time that is told.
    write("c/KWF$$$.FIL", "");
    FileLock other = kNoFileLock;
    ASSERT_EQ(file_lock_take((root + "/c/KWF$$$.FIL").c_str(), &other), FileLockResult::locked);
    std::thread holder([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kBackupWaitTold + 200));
        file_lock_release(&other);
    });
    g_waits_told = 0;
    save_set_wait_notice(count_wait);
    const SaveResult r = save_records("A:BOOK.FIL", book().c_str(), 0);
    holder.join();
    save_set_wait_notice(nullptr);
    EXPECT_EQ(r.failure, SaveFailure::none);
    EXPECT_EQ(g_waits_told, 1);
    EXPECT_EQ(read("a/BOOK.FIL"), store_bytes());
    EXPECT_EQ(read("c/KWF$$$.FIL"), "");
    EXPECT_STREQ(r.kept_backup, "") << "an empty backup is nothing to keep";
    // Held and given back at once: no notice.
    EXPECT_EQ(save_records("A:BOOK.FIL", book().c_str(), 3).failure, SaveFailure::none);
    EXPECT_EQ(g_waits_told, 1);
}

TEST(SaveRecords, DataFileDrive) {
    struct Case { const char* name; int drive; };
    const Case cases[] = {{"a:BOOK.FIL", 1}, {"A:BOOK.FIL", 1}, {"b:X.FIL", 2}, {"B:X.FIL", 2}, {"z:X.FIL", 26},
                          {"D:BOOK.FIL", 4}, {"c:X.FIL", 3},    {"BOOK.FIL", dos_current_drive()},
                          {"X", dos_current_drive()}};
    for (const Case& c : cases) EXPECT_EQ(data_file_drive(c.name), c.drive) << c.name;
}

}  // namespace
