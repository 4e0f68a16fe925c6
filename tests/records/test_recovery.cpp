// Recovery files: the store and its tags written whole beside the data file, owner-only,
// never over an earlier recovery file, nothing left behind when the write fails, and
// the tags compared with those on disk to tell whether anything needs keeping.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "records/datafile.h"
#include "records/recovery.h"
#include "records_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RecoveryTest : public StoreTest {
protected:
    std::string dir;
    std::string data;

    void SetUp() override {
        StoreTest::SetUp();
        char tmpl[] = "/tmp/telvara_recovery_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        data = dir + "/BOOK.FIL";
        std::ofstream(data, std::ios::binary) << std::string("\x01\x00", 2);
        append_record(make_record("Adams,Ann"));
        append_record(make_record("Baker,Bob"));
        append_record(make_record("Cole,Cy"));
        toggle_tag(3);
        recovery_note_saved();
    }
    void TearDown() override {
        fs::remove_all(dir);
        StoreTest::TearDown();
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // What a save of the store now would write.
    std::string saved_bytes() {
        const std::string path = dir + "/expected.bin";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(write_data_file(fd), 0);
        close(fd);
        std::string bytes = slurp(path);
        fs::remove(path);
        return bytes;
    }
};

TEST(RecoveryPath, DollarBeforeTheExtension) {
    struct Case {
        const char* data;
        int slot;
        const char* recovery;
    } cases[] = {
        {"/d/ADDRESS.FIL", 0, "/d/ADDRESS$.FIL"},
        {"/d/book.fil", 0, "/d/book$.fil"},
        {"/d/BOOK.FIL", 3, "/d/BOOK$3.FIL"},
        {"BOOK.FIL", 0, "BOOK$.FIL"},
        {"/dir.x/NOEXT", 0, "/dir.x/NOEXT$"},
        {"/d/MY.OLD.FIL", 0, "/d/MY.OLD$.FIL"},
    };
    for (const Case& c : cases) {
        char out[256];
        ASSERT_TRUE(recovery_path(c.data, c.slot, out, sizeof out)) << c.data;
        EXPECT_STREQ(out, c.recovery);
    }
    char tiny[8];
    EXPECT_FALSE(recovery_path("/d/ADDRESS.FIL", 0, tiny, sizeof tiny));
}

TEST_F(RecoveryTest, StoreAndTagsWrittenWholeOwnerOnlyBesideTheDataFile) {
    const mode_t old_mask = umask(0);
    toggle_tag(1);
    const std::string expected = saved_bytes();
    char written[4096];
    int error = 0;
    ASSERT_TRUE(write_recovery_file(data.c_str(), written, sizeof written, &error)) << error;
    umask(old_mask);
    EXPECT_EQ(std::string(written), dir + "/BOOK$.FIL");
    EXPECT_EQ(slurp(written), expected);
    // It loads as a data file of its own, tags and all.
    const std::string bytes = slurp(written);
    reset_store();
    ASSERT_EQ(load_data_file_bytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<long>(bytes.size())),
              DataFileProblem::ok);
    EXPECT_EQ(g_record_count, 3);
    EXPECT_EQ(g_tag_count, 2);
    struct stat st;
    ASSERT_EQ(stat(written, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The data file is untouched, no backup is made, no temporary file is left.
    EXPECT_EQ(slurp(data), std::string("\x01\x00", 2));
    EXPECT_EQ(names(), (std::vector<std::string>{"BOOK$.FIL", "BOOK.FIL"}));
}

TEST_F(RecoveryTest, AnEarlierRecoveryFileIsNeverReplacedAndATakenNameNeverLosesTheWork) {
    std::ofstream(dir + "/BOOK$.FIL") << "earlier";
    char written[4096];
    int error = 0;
    ASSERT_TRUE(write_recovery_file(data.c_str(), written, sizeof written, &error));
    EXPECT_EQ(std::string(written), dir + "/BOOK$1.FIL");
    EXPECT_EQ(slurp(dir + "/BOOK$.FIL"), "earlier");
    for (int slot = 2; slot <= 9; ++slot) ASSERT_TRUE(write_recovery_file(data.c_str(), written, sizeof written, &error));
    EXPECT_EQ(std::string(written), dir + "/BOOK$9.FIL");
    // NAME$ and NAME$1 ... NAME$9 taken: the eleventh and twelfth go on counting.
    ASSERT_TRUE(write_recovery_file(data.c_str(), written, sizeof written, &error)) << error;
    EXPECT_EQ(std::string(written), dir + "/BOOK$10.FIL");
    ASSERT_TRUE(write_recovery_file(data.c_str(), written, sizeof written, &error)) << error;
    EXPECT_EQ(std::string(written), dir + "/BOOK$11.FIL");
    EXPECT_EQ(slurp(written), saved_bytes());
    EXPECT_EQ(names().size(), 13u);
}

TEST_F(RecoveryTest, FailedWriteLeavesNothingBehind) {
    g_faults.write_budget = 300;  // the first record only
    char written[4096];
    int error = 0;
    EXPECT_FALSE(write_recovery_file(data.c_str(), written, sizeof written, &error));
    EXPECT_EQ(names(), std::vector<std::string>{"BOOK.FIL"});
    platform_reset_faults();
    // A folder that cannot be written: the reason comes back.
    EXPECT_FALSE(write_recovery_file((dir + "/missing/BOOK.FIL").c_str(), written, sizeof written, &error));
    EXPECT_EQ(error, ENOENT);
}

TEST_F(RecoveryTest, NeededOnlyForChangesOrTagsNotOnDisk) {
    EXPECT_FALSE(recovery_needed());
    toggle_tag(1);
    EXPECT_TRUE(recovery_needed());
    toggle_tag(1);
    EXPECT_FALSE(recovery_needed());
    // The same count of tags on other records is a change too.
    toggle_tag(3);
    toggle_tag(2);
    EXPECT_TRUE(recovery_needed());
    recovery_note_saved();
    EXPECT_FALSE(recovery_needed());
    g_changed = true;
    EXPECT_TRUE(recovery_needed());
    g_changed = false;
}

// Sets a file's modification time to t seconds and ns nanoseconds.
void set_time(const std::string& path, time_t t, long ns) {
    struct timespec times[2] = {{t, ns}, {t, ns}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST_F(RecoveryTest, TheRecoveryFilesNewerThanTheDataFileAreFoundNewestFirst) {
    RecoveryFound found[4];
    EXPECT_EQ(find_recovery_files(data.c_str(), found, 4), 0);
    struct tm tm{};
    tm.tm_year = 126, tm.tm_mon = 11, tm.tm_mday = 24, tm.tm_hour = 22, tm.tm_min = 30, tm.tm_isdst = -1;
    const time_t t = mktime(&tm);
    for (const char* name : {"BOOK$.FIL", "BOOK$1.FIL", "BOOK$2.FIL", "BOOK$12.FIL", "BOOK$x.FIL", "OTHER$.FIL"})
        std::ofstream(dir + "/" + name) << "r";
    // Within one second of one minute: only the nanoseconds tell BOOK$1 from BOOK$12.
    set_time(data, t - 3600, 0);
    set_time(dir + "/BOOK$.FIL", t, 100);
    set_time(dir + "/BOOK$1.FIL", t, 300);
    set_time(dir + "/BOOK$12.FIL", t, 200);
    set_time(dir + "/BOOK$2.FIL", t - 7200, 0);  // older than the data file: saved since
    set_time(dir + "/BOOK$x.FIL", t + 60, 0);    // not a name the program gives
    set_time(dir + "/OTHER$.FIL", t + 60, 0);
    ASSERT_EQ(find_recovery_files(data.c_str(), found, 4), 3);
    EXPECT_STREQ(found[0].name, "BOOK$1.FIL");
    EXPECT_STREQ(found[1].name, "BOOK$12.FIL");
    EXPECT_STREQ(found[2].name, "BOOK$.FIL");
    EXPECT_EQ(found[0].time.year, 2026);
    EXPECT_EQ(found[0].time.month, 12);
    EXPECT_EQ(found[0].time.day, 24);
    EXPECT_EQ(found[0].time.hour, 22);
    EXPECT_EQ(found[0].time.minute, 30);
    // Fewer places than files: the newest are given, the count is all of them.
    EXPECT_EQ(find_recovery_files(data.c_str(), found, 1), 3);
    EXPECT_STREQ(found[0].name, "BOOK$1.FIL");
}

}  // namespace
