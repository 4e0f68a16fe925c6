// The save cut at every step: each open, write, flush and close of the save is made to
// fail in turn (alone, and with every call after it, as if the program died there).
// Whatever the step, a complete copy of the records is on the disk, and the result
// says which copy to trust.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/dosfile.h"
#include "platform/headless/headless.h"
#include "records/datafile.h"
#include "records/save.h"
#include "records_fixture.h"

namespace {

class SaveFaultsTest : public StoreFolderTest {
protected:
    void SetUp() override {
        StoreFolderTest::SetUp();
        setenv("TELVARA_DRIVE_C", root.c_str(), 1);
        dos_reread_environment();
    }
    void TearDown() override {
        unsetenv("TELVARA_DRIVE_C");
        dos_reread_environment();
        StoreFolderTest::TearDown();
    }
    std::string store_bytes() {
        const std::string path = root + "/expect.bin";
        const int h = host_open(path.c_str(), HostOpen::create);
        EXPECT_EQ(write_data_file(h), 0);
        dos_close(h);
        std::string bytes = read("expect.bin");
        std::filesystem::remove(path);
        return bytes;
    }
};

TEST_F(SaveFaultsTest, EveryStepCutLeavesACompleteCopyAndTheResultSaysWhich) {
    // 600 records: the file is written in several runs and needs the second block.
    for (int i = 0; i < 600; ++i) {
        char name[31];
        std::snprintf(name, sizeof name, "Name%04d,Test", i);
        add(make_record(name));
    }
    toggle_tag(5);
    const std::string before = store_bytes();
    remove_record(1);
    renumber_tags_for_deletion(1);
    const std::string after = store_bytes();
    const std::string data = root + "/BOOK.FIL";

    int cuts = 0;
    // Also when the free space of C: cannot be asked: that is no reason to go without
    // a backup.
    for (int mode = 0; mode < 4; ++mode) {
        const bool dies = (mode & 1) != 0, no_space_answer = (mode & 2) != 0;
        for (int call = 1;; ++call) {
            SCOPED_TRACE((dies ? "dies at call " : "call fails: ") + std::to_string(call) +
                         (no_space_answer ? ", no free-space answer for C:" : ""));
            write("BOOK.FIL", before);
            std::filesystem::remove(root + "/KWF$$$.FIL");
            platform_reset_faults();
            g_faults.fail_call = call;
            g_faults.fail_after = dies;
            if (no_space_answer) g_faults.free_space[3] = -2;
            const SaveResult r = save_records("BOOK.FIL", data.c_str(), 600);
            const bool reached = g_faults.calls >= call;
            platform_reset_faults();
            const std::string d = read("BOOK.FIL"), b = read("KWF$$$.FIL");
            EXPECT_TRUE(d == before || d == after || b == before || b == after) << "no complete copy";
            switch (r.failure) {
            case SaveFailure::none: EXPECT_EQ(d, after) << "a save reported done is on the disk"; break;
            case SaveFailure::backup: EXPECT_EQ(d, before) << "the data file is untouched"; break;
            case SaveFailure::data_file: EXPECT_EQ(b, after) << "the backup holds the records"; break;
            }
            if (!reached) break;  // the save made fewer calls: every step has been cut
            ++cuts;
        }
    }
    // Opens, writes (a header, three runs of records, the tags), flushes, closes and
    // the folder's flush, for the backup, the data file and the emptying.
    EXPECT_GE(cuts, 4 * 12);
    std::printf("save cut at %d steps\n", cuts);
}

}  // namespace
