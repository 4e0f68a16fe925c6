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

std::string slurp(const std::string& path) { return read_whole_file(path); }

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

TEST_F(RecoveryTest, AnEarlierRecoveryFileIsNeverReplaced) {
    std::ofstream(dir + "/BOOK$.FIL") << "earlier";
    char written[4096];
    int error = 0;
    ASSERT_TRUE(write_recovery_file(data.c_str(), written, sizeof written, &error));
    EXPECT_EQ(std::string(written), dir + "/BOOK$1.FIL");
    EXPECT_EQ(slurp(dir + "/BOOK$.FIL"), "earlier");
    for (int slot = 2; slot < kRecoverySlots; ++slot)
        ASSERT_TRUE(write_recovery_file(data.c_str(), written, sizeof written, &error));
    EXPECT_FALSE(write_recovery_file(data.c_str(), written, sizeof written, &error));
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(names().size(), static_cast<size_t>(kRecoverySlots) + 1);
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

TEST_F(RecoveryTest, TheNewestRecoveryFileIsFound) {
    char found[4096];
    HostFileTime time{};
    EXPECT_FALSE(find_recovery_file(data.c_str(), found, sizeof found, &time));
    std::ofstream(dir + "/BOOK$.FIL") << "a";
    std::ofstream(dir + "/BOOK$2.FIL") << "b";
    // BOOK$.FIL is the newer one: 2026-12-24 10:30 against a day earlier.
    struct tm tm{};
    tm.tm_year = 126, tm.tm_mon = 11, tm.tm_mday = 24, tm.tm_hour = 10, tm.tm_min = 30, tm.tm_isdst = -1;
    const time_t t = mktime(&tm);
    struct timeval newer[2] = {{t, 0}, {t, 0}}, older[2] = {{t - 86400, 0}, {t - 86400, 0}};
    utimes((dir + "/BOOK$.FIL").c_str(), newer);
    utimes((dir + "/BOOK$2.FIL").c_str(), older);
    ASSERT_TRUE(find_recovery_file(data.c_str(), found, sizeof found, &time));
    EXPECT_EQ(std::string(found), dir + "/BOOK$.FIL");
    EXPECT_EQ(time.year, 2026);
    EXPECT_EQ(time.month, 12);
    EXPECT_EQ(time.day, 24);
    EXPECT_EQ(time.hour, 10);
    EXPECT_EQ(time.minute, 30);
}

}  // namespace
