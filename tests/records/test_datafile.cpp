// The data file byte for byte on real files: the layouts the writer produces, reading
// and writing back unchanged, every kind of file that is refused, and short writes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/host/dosfile.h"
#include "records/datafile.h"
#include "records_fixture.h"

// Failures name the problem in words.
void PrintTo(DataFileProblem problem, std::ostream* out) { *out << data_file_problem_text(problem); }

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first by masking and shifting: 1001 gives E9 03, and -1 gives FF FF, so
// negative counts can be put in a file too.
void put_word(Bytes* b, int v) {
    b->push_back(static_cast<uint8_t>(v & 0xFF));
    b->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
// Copies the record as it lies in memory, so the expected bytes hold its fields in order with
// their padding blanks.
void put_record(Bytes* b, const AddressRecord& r) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
    b->insert(b->end(), p, p + kRecordSize);
}

// A data file of n records whose bytes are anything at all (not only 20h-7Dh), with
// the given tag entries; tag_count < 0 leaves the tag count out, as in a new file.
Bytes file_of(int n, const std::vector<int>& tag_entries, unsigned seed = 7, int tag_count = -2) {
    // A fixed seed makes the generator repeat the same bytes on every run, so a failure can be
    // reproduced.
    std::mt19937 rng(seed);
    Bytes b;
    put_word(&b, n);
    for (int i = 0; i < n * kRecordSize; ++i) b.push_back(static_cast<uint8_t>(rng()));
    // -2 takes the count from the entries given, while -1 ends the file right after the records,
    // without even a zero count.
    if (tag_count == -2) tag_count = static_cast<int>(tag_entries.size());
    if (tag_count == -1) return b;
    put_word(&b, tag_count);
    for (int e : tag_entries) put_word(&b, e);
    return b;
}

// Runs the reader and writer on a real ADDRESS.FIL in a folder of the test's own. put_file and
// get_file reach it by its host path, load and save through drive D, so both sides must point at
// the same folder.
class DataFileTest : public StoreTest {
protected:
    std::string root;

    void SetUp() override {
        StoreTest::SetUp();
        char tmpl[] = "/tmp/telvara_datafile_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        // The variable must be set before the environment is read again, or D: would not lead to
        // the new folder.
        setenv("TELVARA_DRIVE_D", root.c_str(), 1);
        dos_reread_environment();
    }
    void TearDown() override {
        // Drive D is taken off the folder before the folder is deleted, so no later test inherits
        // a path that is gone.
        unsetenv("TELVARA_DRIVE_D");
        dos_reread_environment();
        const std::string cmd = "rm -rf '" + root + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        StoreTest::TearDown();
    }
    void put_file(const Bytes& b) {
        // Truncating matters when a test loads several files in turn: a shorter one must not keep
        // the tail of the one before.
        std::ofstream out(root + "/ADDRESS.FIL", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // A file that cannot be opened comes back as no bytes, the same as an empty one.
    Bytes get_file() {
        std::ifstream in(root + "/ADDRESS.FIL", std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Puts the bytes on disk and reads them through a DOS handle. The store keeps whatever the
    // reader left, so tests check it afterwards.
    DataFileProblem load(const Bytes& b) {
        put_file(b);
        const int h = dos_open_read("D:ADDRESS.FIL");
        EXPECT_GE(h, 0);
        const DataFileProblem p = read_data_file(h);
        dos_close(h);
        return p;
    }
    // Returns the writer's result, 0 for success and 1 for a write that fell short.
    int save() {
        const int h = dos_create("D:ADDRESS.FIL");
        EXPECT_GE(h, 0);
        const int r = write_data_file(h);
        dos_close(h);
        return r;
    }
};

TEST_F(DataFileTest, EmptyStoreIsWrittenAsFourZeroBytes) {
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(get_file(), Bytes({0, 0, 0, 0}));
}

// The size is 2 for the record count, 3 * 261 for the records, 2 for the tag count and 2 * 2 for
// the entries: 791. The second record has a blank name and only a company.
TEST_F(DataFileTest, ThreeRecordsWithTwoTagsAreWrittenAs791Bytes) {
    const AddressRecord r[3] = {make_record("Adams"), make_record("  ", "Acme"), make_record("Carter")};
    for (const AddressRecord& x : r) append_record(x);
    toggle_tag(1);
    toggle_tag(3);
    EXPECT_EQ(save(), 0);
    Bytes expected = {3, 0};
    for (const AddressRecord& x : r) put_record(&expected, x);
    for (uint8_t b : {2, 0, 1, 0, 3, 0}) expected.push_back(b);
    const Bytes written = get_file();
    EXPECT_EQ(written.size(), 791u);
    EXPECT_EQ(written, expected);
}

TEST_F(DataFileTest, ReadingAndWritingBackGivesTheSameBytes) {
    // The counts sit on both sides of 500, where the second block becomes necessary, and the tags
    // are out of order because their order must survive the round trip.
    struct Case {
        int n;
        std::vector<int> tags;
    } cases[] = {
        {0, {}},
        {3, {1, 3}},
        {250, {250, 1}},
        {251, {251}},
        {500, {500, 2, 499}},
        {501, {501, 1, 500}},
        {750, {}},
        {1000, {1000, 501, 500, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("records " + std::to_string(c.n));
        // Seeding with the count gives each case different records, so ones left over from the
        // case before would not match.
        const Bytes original = file_of(c.n, c.tags, static_cast<unsigned>(c.n));
        ASSERT_EQ(load(original), DataFileProblem::ok);
        ASSERT_EQ(g_record_count, c.n);
        EXPECT_EQ(g_block2_present, c.n > 500);
        if (c.n > 0) {
            // Records are numbered from 1, so the last starts after the count and n - 1 records:
            // for 501 at 2 + 261 * 500 = 130502.
            EXPECT_EQ(std::memcmp(record_at(c.n), original.data() + 2 + 261L * (c.n - 1), kRecordSize), 0);
        }
        EXPECT_EQ(std::vector<int>(g_tag_list, g_tag_list + g_tag_count), c.tags);
        ASSERT_EQ(save(), 0);
        EXPECT_TRUE(get_file() == original);
    }
}

TEST_F(DataFileTest, AFileWithoutTagCountLoadsWithNoTags) {
    // A stale count shows that loading clears the tags even when the file says nothing about them.
    g_tag_count = 2;
    ASSERT_EQ(load({0, 0}), DataFileProblem::ok);
    EXPECT_EQ(g_record_count, 0);
    EXPECT_EQ(g_tag_count, 0);
    ASSERT_EQ(load(file_of(2, {}, 7, -1)), DataFileProblem::ok);
    EXPECT_EQ(g_record_count, 2);
    EXPECT_EQ(g_tag_count, 0);
}

TEST_F(DataFileTest, FilesTheSystemCouldNotHaveWrittenAreRefusedAndLeaveTheStoreEmpty) {
    // The helpers take the file by value, so each case changes a copy and the shared file stays
    // intact.
    auto with = [](Bytes b, int at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t x : bytes) b[at++] = x;
        return b;
    };
    auto plus = [](Bytes b, std::initializer_list<uint8_t> bytes) {
        b.insert(b.end(), bytes);
        return b;
    };
    // The drop must not exceed the file's size, since the unsigned subtraction would wrap to a
    // huge length.
    auto cut = [](Bytes b, size_t drop) {
        b.resize(b.size() - drop);
        return b;
    };
    const Bytes two = file_of(2, {2});
    // The tag count follows the record count and two records, at offset 524.
    const int tag_count_at = 2 + 2 * kRecordSize;
    // Some files break more than one rule, and the expected problem then fixes the order of the
    // checks: 1001 records are refused for the count although the bytes are missing as well, and
    // three tags for two records for the count although one repeats.
    struct Case {
        const char* what;
        Bytes file;
        DataFileProblem problem;
    } cases[] = {
        {"nothing at all", {}, DataFileProblem::too_short},
        {"half a record count", {0}, DataFileProblem::too_short},
        {"record count 1001", with(two, 0, {0xE9, 0x03}), DataFileProblem::bad_record_count},
        {"record count -1", with(two, 0, {0xFF, 0xFF}), DataFileProblem::bad_record_count},
        {"a record missing", with(two, 0, {3, 0}), DataFileProblem::too_short},
        {"records cut short", cut(file_of(2, {}, 7, -1), 1), DataFileProblem::too_short},
        {"half a tag count", plus(file_of(2, {}, 7, -1), {0}), DataFileProblem::too_short},
        {"tag count -1", with(two, tag_count_at, {0xFF, 0xFF}), DataFileProblem::bad_tag_count},
        {"tag count above the records", file_of(2, {1, 2, 1}), DataFileProblem::bad_tag_count},
        {"a tag entry missing", cut(file_of(2, {1, 2}), 2), DataFileProblem::too_short},
        {"half a tag entry", cut(two, 1), DataFileProblem::too_short},
        {"a byte after the tags", plus(two, {0}), DataFileProblem::too_long},
        {"tags after a zero tag count", plus(file_of(2, {}), {1, 0}), DataFileProblem::too_long},
        {"tag entry 0", file_of(2, {0}), DataFileProblem::bad_tag_entry},
        {"tag entry past the records", file_of(2, {1, 3}), DataFileProblem::bad_tag_entry},
        {"tag entry -1", file_of(2, {0xFFFF}), DataFileProblem::bad_tag_entry},
        {"a record tagged twice", file_of(3, {2, 1, 2}), DataFileProblem::duplicate_tag},
    };
    ASSERT_TRUE(alloc_second_block());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A store loaded before must not survive a refused file.
        ASSERT_EQ(load(two), DataFileProblem::ok);
        ASSERT_EQ(g_record_count, 2);
        EXPECT_EQ(load(c.file), c.problem);
        EXPECT_EQ(g_record_count, 0);
        EXPECT_EQ(g_tag_count, 0);
    }
    // The largest file the system writes, then longer ones.
    std::vector<int> all(1000);
    // Tags every record once, from 1000 down to 1, which is as many entries as the checks let
    // through.
    for (int i = 0; i < 1000; ++i) all[i] = 1000 - i;
    Bytes full = file_of(1000, all);
    EXPECT_EQ(load(full), DataFileProblem::ok);
    EXPECT_EQ(g_tag_count, 1000);
    EXPECT_EQ(load(plus(full, {0})), DataFileProblem::too_long);
    // Pads the 263004 bytes to 300000 with blanks, to try an excess far larger than the single
    // byte before.
    full.resize(300000, 0x20);
    EXPECT_EQ(load(full), DataFileProblem::too_long);
    EXPECT_EQ(g_record_count, 0);
}

TEST_F(DataFileTest, SecondBlockThatCannotBeAllocatedLeavesTheStoreEmpty) {
    // The fixture has already allocated the first block, so the one failure strikes the second,
    // which 501 records need and 500 do not.
    g_faults.alloc_failures = 1;
    EXPECT_EQ(load(file_of(501, {501})), DataFileProblem::no_memory);
    EXPECT_EQ(g_record_count, 0);
    EXPECT_EQ(g_tag_count, 0);
    EXPECT_FALSE(g_block2_present);
    EXPECT_EQ(load(file_of(500, {500})), DataFileProblem::ok);
    EXPECT_FALSE(g_block2_present);
}

TEST_F(DataFileTest, AnUnreadableHandleIsAReadError) {
    // Without a record in the store beforehand, the zero count below would prove nothing.
    append_record(make_record("Adams"));
    EXPECT_EQ(read_data_file(9999), DataFileProblem::read_error);
    EXPECT_EQ(g_record_count, 0);
}

TEST_F(DataFileTest, TheFirstShortWriteEndsWithFailure) {
    ASSERT_EQ(load(file_of(3, {1, 3})), DataFileProblem::ok);
    const long size = 791;
    // The budgets end the file at each kind of place: before and inside the record count, after
    // it, inside the third record (624), after the records (785), inside and after the tag count,
    // and one byte before the end.
    for (long budget : {0L, 1L, 2L, 2L + 261 * 2 + 100, 2L + 261 * 3, 2L + 261 * 3 + 1, 2L + 261 * 3 + 2, size - 1}) {
        SCOPED_TRACE("budget " + std::to_string(budget));
        g_faults.write_budget = budget;
        EXPECT_EQ(save(), 1);
        // Nothing is written after the write that fell short.
        EXPECT_LE(static_cast<long>(get_file().size()), budget);
    }
    // A budget of exactly the file's size is enough, and the failed saves before it have left the
    // store whole.
    g_faults.write_budget = size;
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(get_file().size(), 791u);
}

}  // namespace
