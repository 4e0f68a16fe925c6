// DOS names on real host folders: drive mapping, case-insensitive lookup, creation
// with the given case, handle operations and their faults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/host/dosfile.h"
#include "platform/headless/faults.h"

namespace {

// Runs the DOS and host file calls on a real temporary folder that is mapped as drive D: for one
// test and then removed. Tests lay out files with make_file and make_dir, reach them by DOS name,
// and compare what host or read_all gives with what the host folder holds. The environment and
// g_faults belong to the whole process, so both are set up afresh around each test, and a changed
// drive variable is followed by dos_reread_environment. E: starts out unmapped and serves as the
// missing drive, except where a test maps it itself.
class DosFileTest : public ::testing::Test {
protected:
    std::string root;

    void SetUp() override {
        platform_reset_faults();
        // mkdtemp writes the unique name over the X's, so this has to be a writable array and root
        // can be copied only afterwards.
        char tmpl[] = "/tmp/telvara_dosfile_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        setenv("TELVARA_DRIVE_D", root.c_str(), 1);
        unsetenv("TELVARA_DRIVE_E");
        dos_reread_environment();
    }
    void TearDown() override {
        platform_reset_faults();
        unsetenv("TELVARA_DRIVE_D");
        dos_reread_environment();
        std::string cmd = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    void make_file(const std::string& rel, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the next DOS call. It bypasses the platform's calls and so uses up no fault count
        // or write budget.
        std::ofstream(root + "/" + rel, std::ios::binary) << text;
    }
    void make_dir(const std::string& rel) { ASSERT_EQ(mkdir((root + "/" + rel).c_str(), 0700), 0); }
    // Only maps the name and opens nothing. The marker lets a refused name stand in the same table
    // column as a path.
    std::string host(const char* dos_name) {
        char path[4096];
        if (!dos_host_path(dos_name, path, sizeof path)) return "<unmapped>";
        return path;
    }
    // Makes a single read, so at most 256 bytes come back. A failed open gives "<error>", which
    // keeps it apart from an empty file, but a failed read also looks empty.
    std::string read_all(const char* dos_name) {
        int h = dos_open_read(dos_name);
        if (h < 0) return "<error>";
        char buf[256];
        long n = dos_read(h, buf, sizeof buf);
        dos_close(h);
        return std::string(buf, n > 0 ? n : 0);
    }
};

TEST_F(DosFileTest, NamesBecomeHostPathsFoundWithoutRegardToCase) {
    make_dir("Data");
    make_file("Data/MyFile.fil", "x");
    make_file("exact.fil", "lower");
    make_file("EXACT.FIL", "upper");
    struct Case {
        const char* dos;
        std::string want;
    } cases[] = {
        {"D:\\DATA\\MYFILE.FIL", root + "/Data/MyFile.fil"},
        {"d:data\\myfile.FIL", root + "/Data/MyFile.fil"},
        {"D:\\exact.fil", root + "/exact.fil"},          // an exact match wins
        {"D:\\EXACT.FIL", root + "/EXACT.FIL"},
        {"D:\\Exact.Fil", root + "/Exact.Fil"},          // two candidates: none chosen
        {"D:\\DATA\\NEWFILE.FIL", root + "/Data/NEWFILE.FIL"},  // new name as given
        {"D:\\LONGFILENAME.TEXT", root + "/LONGFILENAME.TEXT"}, // no 8.3 cutting
        {"E:\\ANY.FIL", "<unmapped>"},
        {"plain\\name.fil", "plain/name.fil"},             // relative to the working directory
    };
    // Parts that exist take the host's spelling and the rest keep the caller's: DATA becomes Data,
    // while NEWFILE.FIL stays as typed.
    for (const Case& c : cases) EXPECT_EQ(host(c.dos), c.want) << c.dos;
    // With exact.fil and EXACT.FIL both present, Exact.fil matches neither exactly. The open fails
    // instead of picking one of them.
    EXPECT_EQ(read_all("D:\\Exact.fil"), "<error>");
    EXPECT_EQ(read_all("D:\\EXACT.FIL"), "upper");
}

// As in DOS, ".." at a drive's root stays at the root: no name leaves its drive's
// folder, nor (for a name without a drive) the working directory.
TEST_F(DosFileTest, DotDotNeverLeavesTheDrive) {
    make_dir("Data");
    struct Case {
        const char* dos;
        std::string want;
    } cases[] = {
        {"D:\\..\\..\\Y.FIL", root + "/Y.FIL"},
        {"D:..\\X.FIL", root + "/X.FIL"},
        {"D:\\..\\..\\..\\..\\..\\..\\..\\X.FIL", root + "/X.FIL"},
        {"D:\\DATA\\..\\Y.FIL", root + "/Y.FIL"},
        {"D:\\DATA\\..\\..\\DATA\\Y.FIL", root + "/Data/Y.FIL"},
        {"D:\\DATA\\.\\..\\..", root},
        {"..\\..\\Y.FIL", "Y.FIL"},
        {"a\\..\\..\\b\\..\\Y.FIL", "Y.FIL"},
        {"..", ""},
    };
    // In D:\DATA\..\..\DATA\Y.FIL the first ".." returns to the root, the second has no effect,
    // and DATA is then found as Data. A bare ".." ends as an empty path, because without a drive
    // there is no folder to put in front.
    for (const Case& c : cases) EXPECT_EQ(host(c.dos), c.want) << c.dos;
    // Mapping is checked above; this shows that a real create lands in the same place.
    const int h = dos_create("D:\\..\\..\\Y.FIL");
    ASSERT_GE(h, 0);
    dos_close(h);
    struct stat st;
    EXPECT_EQ(stat((root + "/Y.FIL").c_str(), &st), 0);
}

TEST_F(DosFileTest, DriveCIsTheWorkingDirectoryByDefault) {
    unsetenv("TELVARA_DRIVE_C");
    // Read again after the variable is gone, so a C: mapping in the tester's own environment does
    // not count.
    dos_reread_environment();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(host("C:\\KWF$$$.FIL"), std::string(cwd) + "/KWF$$$.FIL");
    // A leading backslash without a letter means the root of the current drive. Drives are
    // numbered from A: as 1, so 3 below is C:.
    EXPECT_EQ(host("\\KWF$$$.FIL"), std::string(cwd) + "/KWF$$$.FIL");
    EXPECT_EQ(dos_current_drive(), 3);
}

TEST_F(DosFileTest, CreateWritesOwnerOnlyFileAndUpdateKeepsContents) {
    int h = dos_create("D:\\NewBook.FIL");
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_write(h, "abcdef", 6), 6);
    EXPECT_TRUE(dos_commit(h));
    EXPECT_TRUE(dos_close(h));
    struct stat st;
    ASSERT_EQ(stat((root + "/NewBook.FIL").c_str(), &st), 0);
    // The permission bits are compared whole: any right for group or others fails the test.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    h = dos_open_update("D:\\NEWBOOK.FIL");  // the same host file, found by case
    ASSERT_GE(h, 0);
    // An update open starts at offset 0 and keeps the length, so "XY" over "abcdef" leaves
    // "XYcdef".
    EXPECT_EQ(dos_write(h, "XY", 2), 2);
    EXPECT_TRUE(dos_close(h));
    EXPECT_EQ(read_all("d:\\newbook.fil"), "XYcdef");

    h = dos_create("D:\\NEWBOOK.FIL");  // create truncates the existing file
    ASSERT_GE(h, 0);
    EXPECT_TRUE(dos_close(h));
    EXPECT_EQ(read_all("D:\\NewBook.FIL"), "");
}

TEST_F(DosFileTest, AppendOpenOrCreateAndSeekKeepWhatTheFileHolds) {
    int h = dos_open_append("D:\\LOG.TXT");  // created when missing
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_write(h, "one", 3), 3);
    EXPECT_TRUE(dos_close(h));
    h = dos_open_append("d:\\log.txt");
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_write(h, "two", 3), 3);
    EXPECT_TRUE(dos_close(h));
    EXPECT_EQ(read_all("D:\\LOG.TXT"), "onetwo");
    struct stat st;
    ASSERT_EQ(stat((root + "/LOG.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    h = dos_open_or_create("D:\\LOG.TXT");  // not truncated
    ASSERT_GE(h, 0);
    // The file holds "onetwo", so its end is 6. Writing "TW" at 3 moves the position to 5, one
    // back is 4, and the byte there is the 'W' just written.
    EXPECT_EQ(dos_seek(h, 0, DosSeek::end), 6);
    EXPECT_EQ(dos_seek(h, 3, DosSeek::start), 3);
    EXPECT_EQ(dos_write(h, "TW", 2), 2);
    EXPECT_EQ(dos_seek(h, -1, DosSeek::current), 4);
    char c = 0;
    EXPECT_EQ(dos_read(h, &c, 1), 1);
    EXPECT_EQ(c, 'W');
    // A target before the first byte is refused with -1, which no valid position can equal.
    EXPECT_EQ(dos_seek(h, -10, DosSeek::start), -1);
    EXPECT_TRUE(dos_close(h));
    EXPECT_EQ(read_all("D:\\LOG.TXT"), "oneTWo");

    h = dos_open_or_create("D:\\FRESH.DAT");
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_seek(h, 0, DosSeek::end), 0);
    EXPECT_TRUE(dos_close(h));

    make_file("Telvra.Cfg", "abc");
    h = host_open_read_any_case((root + "/TELVRA.CFG").c_str());  // a host path, its last part found by case
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_read(h, &c, 1), 1);
    EXPECT_EQ(c, 'a');
    EXPECT_TRUE(dos_close(h));
}

TEST_F(DosFileTest, EveryFailedOpenGivesItsReasonAndTheReasonItsText) {
    make_dir("Sub");
    const std::string missing_host = root + "/missing.cfg";
    // The openers share one signature, so a function pointer in each row lets one loop check
    // return value, error code and text together.
    struct Case {
        const char* what;
        int (*open)(const char*);
        std::string name;
        DosError error;
        const char* text;
    };
    const Case cases[] = {
        {"read a missing file", dos_open_read, "D:\\MISSING.FIL", DosError::file_not_found, "file not found"},
        {"create in a missing folder", dos_open_or_create, "D:\\NODIR\\X.FIL", DosError::file_not_found,
         "file not found"},
        {"append to a directory", dos_open_append, "D:\\SUB", DosError::is_directory, "is a directory"},
        {"update a directory", dos_open_or_create, "D:\\SUB", DosError::is_directory, "is a directory"},
        {"append on an unmapped drive", dos_open_append, "E:\\A.FIL", DosError::drive_not_mapped,
         "drive not mapped"},
        {"read a missing host path", host_open_read_any_case, missing_host, DosError::file_not_found, "file not found"},
    };
    for (const Case& c : cases) {
        EXPECT_LT(c.open(c.name.c_str()), 0) << c.what;
        // Read straight after the failed open, as the error is that of the last call.
        EXPECT_EQ(dos_last_error(), c.error) << c.what;
        EXPECT_STREQ(dos_last_error_text(), c.text) << c.what;
    }

    // The budget counts written bytes, so the create still succeeds. The write then returns 0, not
    // a negative value, and the reason is disk_full.
    g_faults.write_budget = 0;
    int h = dos_create("D:\\FULL.FIL");
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_write(h, "x", 1), 0);
    EXPECT_EQ(dos_last_error(), DosError::disk_full);
    EXPECT_STREQ(dos_last_error_text(), "disk full");
    dos_close(h);
}

TEST_F(DosFileTest, OnlyRegularFilesAreOpenedAndNeverWaitedFor) {
    // Opening a FIFO normally blocks until the other end is opened, and nobody opens it here.
    ASSERT_EQ(mkfifo((root + "/PIPE.FIL").c_str(), 0600), 0);
    // /dev supplies character devices, which an ordinary open would accept.
    setenv("TELVARA_DRIVE_E", "/dev", 1);
    dos_reread_environment();
    alarm(10);  // an open that waits for a writer would hang here
    for (const char* name : {"D:PIPE.FIL", "E:NULL", "E:ZERO"}) {
        for (int (*open)(const char*) : {dos_open_read, dos_open_update, dos_create, dos_open_or_create, dos_open_append}) {
            EXPECT_LT(open(name), 0) << name;
            EXPECT_EQ(dos_last_error(), DosError::not_a_file) << name;
        }
    }
    // Cancels the pending signal, which would otherwise end the whole test program during a later
    // test.
    alarm(0);
    EXPECT_STREQ(dos_error_text(DosError::not_a_file), "not a regular file");
    unsetenv("TELVARA_DRIVE_E");
    dos_reread_environment();
}

TEST_F(DosFileTest, NamesWithCharactersDosRefusesAreNeverCreated) {
    // A hex escape runs on as long as hex digits follow; the dot after \x01 and \x7F ends it. The
    // last two names have a second colon and a drive that is not a letter.
    for (const char* name : {"D:A*B.FIL", "D:A?.FIL", "D:A<B.FIL", "D:A>B.FIL", "D:A|B.FIL", "D:A\"B.FIL",
                             "D:A\x01.FIL", "D:TAB\t.FIL", "D:\x7F.FIL", "D:A:B.FIL", "1:BOOK.FIL"}) {
        EXPECT_LT(dos_create(name), 0) << name;
        EXPECT_EQ(dos_last_error(), DosError::bad_name) << name;
        // Reading gives bad_name too, not file_not_found or drive_not_mapped, so the name is
        // judged before anything is looked up.
        EXPECT_LT(dos_open_read(name), 0) << name;
        EXPECT_EQ(dos_last_error(), DosError::bad_name) << name;
    }
    EXPECT_STREQ(dos_error_text(DosError::bad_name), "invalid file name");
    // ls -A lists everything but "." and "..", so the command exits with 0 only when the folder is
    // empty.
    std::string cmd = "test -z \"$(ls -A '" + root + "')\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "something was created";
    // What DOS allows still works: $, digits, a dot, a path.
    int h = dos_create("D:KWF$$$1.FIL");
    EXPECT_GE(h, 0);
    dos_close(h);
}

TEST_F(DosFileTest, NumberedCallFaultsFailOneCallOrEveryCallFromIt) {
    // Call 2 (the first write) fails alone; the calls around it go through.
    g_faults.fail_call = 2;
    int h = dos_create("D:ONE.FIL");
    ASSERT_GE(h, 0);
    // An injected failure is negative, unlike the 0 of a full disk. It leaves no bytes behind, so
    // "cd" then starts the file.
    EXPECT_LT(dos_write(h, "ab", 2), 0);
    EXPECT_EQ(dos_write(h, "cd", 2), 2);
    EXPECT_TRUE(dos_commit(h));
    EXPECT_TRUE(dos_close(h));
    EXPECT_EQ(read_all("D:ONE.FIL"), "cd");
    // From call 3 on everything fails: the flush and the close.
    platform_reset_faults();
    g_faults.fail_call = 3;
    g_faults.fail_after = true;
    h = dos_create("D:TWO.FIL");
    EXPECT_EQ(dos_write(h, "ab", 2), 2);
    EXPECT_FALSE(dos_commit(h));
    EXPECT_EQ(dos_last_error(), DosError::io_error);
    EXPECT_FALSE(dos_close(h));
    EXPECT_LT(dos_create("D:THREE.FIL"), 0);
    // Create, write, flush, close and the second create make five: calls that fail are counted as
    // well.
    EXPECT_EQ(g_faults.calls, 5);
    // A flush that fails on a regular file is a failure.
    platform_reset_faults();
    g_faults.commit_failures = 1;
    h = dos_create("D:FOUR.FIL");
    // commit_failures is used up by the calls it fails, so one failure lets the second flush
    // through.
    EXPECT_FALSE(dos_commit(h));
    EXPECT_TRUE(dos_commit(h));
    dos_close(h);
}

TEST_F(DosFileTest, HostOpensTakeThePathAsItIs) {
    make_file("BOOK.FIL", "thirty");
    // book.FIL differs from BOOK.FIL only in case, and a DOS create would have truncated the
    // existing file. Here a second file appears beside it.
    int h = host_open((root + "/book.FIL").c_str(), HostOpen::create);
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_write(h, "3", 1), 1);
    dos_close(h);
    EXPECT_EQ(read_all("D:BOOK.FIL"), "thirty");
    EXPECT_EQ(host_file_size((root + "/book.FIL").c_str()), 1);
    EXPECT_EQ(host_file_size((root + "/none.FIL").c_str()), -1);
    EXPECT_FALSE(host_same_file((root + "/book.FIL").c_str(), (root + "/BOOK.FIL").c_str()));
    // A hard link gives one file two names, so the comparison must look at the file itself and not
    // at the spelling.
    ASSERT_EQ(link((root + "/BOOK.FIL").c_str(), (root + "/ALIAS.FIL").c_str()), 0);
    EXPECT_TRUE(host_same_file((root + "/ALIAS.FIL").c_str(), (root + "/BOOK.FIL").c_str()));
    EXPECT_LT(host_open((root + "/none.FIL").c_str(), HostOpen::read), 0);
    EXPECT_EQ(dos_last_error(), DosError::file_not_found);
}

TEST_F(DosFileTest, PrivateCopyIsNeverReachedThroughALinkAndIsOwnerOnly) {
    // A link planted under the name: refused, and the file it points to is untouched.
    make_file("victim", "someone else's");
    ASSERT_EQ(symlink((root + "/victim").c_str(), (root + "/KWF$$$.FIL").c_str()), 0);
    EXPECT_LT(host_open((root + "/KWF$$$.FIL").c_str(), HostOpen::private_copy), 0);
    EXPECT_EQ(dos_last_error(), DosError::not_a_file);
    EXPECT_EQ(read_all("D:victim"), "someone else's");
    // An existing copy readable by others becomes owner-only; a new one is created so.
    make_file("OPEN.FIL", "old");
    chmod((root + "/OPEN.FIL").c_str(), 0644);
    for (const char* name : {"/OPEN.FIL", "/NEW.FIL"}) {
        // With the mask at 0 the host takes no permission bits away, so the 0600 below has to come
        // from host_open itself.
        const mode_t mask = umask(0);
        int h = host_open((root + name).c_str(), HostOpen::private_copy);
        // Restored before the assertion, which leaves the test when it fails and would otherwise
        // leave the mask at 0 for later tests.
        umask(mask);
        ASSERT_GE(h, 0) << name;
        dos_close(h);
        struct stat st;
        ASSERT_EQ(stat((root + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        EXPECT_EQ(st.st_size, 0) << name;
    }
}

TEST_F(DosFileTest, FailedOpensSayWhy) {
    make_dir("Sub");
    EXPECT_LT(dos_open_read("D:\\MISSING.FIL"), 0);
    EXPECT_STREQ(dos_last_error_text(), "file not found");
    EXPECT_LT(dos_open_read("D:\\SUB"), 0);
    EXPECT_STREQ(dos_last_error_text(), "is a directory");
    // Finds Sub by case and refuses it, where a case-sensitive create would have made a separate
    // file called sub.
    EXPECT_LT(dos_create("D:\\sub"), 0);
    EXPECT_STREQ(dos_last_error_text(), "is a directory");
    EXPECT_LT(dos_open_update("E:\\A.FIL"), 0);
    EXPECT_STREQ(dos_last_error_text(), "drive not mapped");
    EXPECT_LT(dos_create("E:\\A.FIL"), 0);
    // Root is not held back by permission bits, so the open would succeed and there would be
    // nothing to check.
    if (geteuid() != 0) {
        make_file("locked.fil", "x");
        chmod((root + "/locked.fil").c_str(), 0400);
        EXPECT_LT(dos_open_update("D:\\LOCKED.FIL"), 0);
        EXPECT_STREQ(dos_last_error_text(), "permission denied");
    }
}

TEST_F(DosFileTest, FaultsShortenWritesFailCreatesAndCloses) {
    g_faults.write_budget = 4;
    int h = dos_create("D:\\SHORT.FIL");
    ASSERT_GE(h, 0);
    // Of the budget of 4 this takes 3, which leaves a single byte for the next write and none for
    // the one after.
    EXPECT_EQ(dos_write(h, "abc", 3), 3);
    EXPECT_EQ(dos_write(h, "defgh", 5), 1);  // only the rest of the budget is written
    EXPECT_EQ(dos_write(h, "ij", 2), 0);
    dos_close(h);
    EXPECT_EQ(read_all("D:\\SHORT.FIL"), "abcd");
    g_faults.write_budget = -1;

    g_faults.create_failures = 1;
    EXPECT_LT(dos_create("D:\\ONE.FIL"), 0);
    // create_failures was spent on the call before, so the same name can now be created. The
    // assignment runs once, as the macro evaluates its arguments once.
    EXPECT_GE(h = dos_create("D:\\ONE.FIL"), 0);
    g_faults.close_fails = true;
    EXPECT_FALSE(dos_close(h));
}

TEST_F(DosFileTest, PiecesArriveWholeAndInOrderThroughShortWrites) {
    std::string big(700, 'x');
    // The running alphabet makes a byte that is lost, repeated or out of place show up in the
    // comparison.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    // The lengths 2, 0, 700, 1 and 5 add up to 708. The empty piece checks that it is stepped over
    // and does not end the loop.
    const DosPiece pieces[] = {{"12", 2}, {"", 0}, {big.data(), 700}, {"A", 1}, {big.data(), 5}};
    const std::string whole = "12" + big + "A" + big.substr(0, 5);
    // A write that stops inside a piece, at its end or in the next one goes on where
    // it stopped.
    for (int64_t most : {-1L, 1L, 2L, 3L, 261L, 701L, 702L}) {
        SCOPED_TRACE("at most " + std::to_string(most) + " bytes a write");
        g_faults.write_most = most;
        const int h = dos_create("D:\\PIECES.FIL");
        ASSERT_GE(h, 0);
        EXPECT_EQ(dos_write_pieces(h, pieces, 5), static_cast<long>(whole.size()));
        dos_close(h);
        g_faults.write_most = -1;
        std::ifstream in(root + "/PIECES.FIL", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), whole);
    }
    // A disk that fills tells how much was written, and nothing after it.
    g_faults.write_budget = 300;
    const int h = dos_create("D:\\FULL.FIL");
    ASSERT_GE(h, 0);
    // 300 of the 708 bytes fit, and the count returned says so. With the budget spent, the second
    // call writes nothing and returns 0.
    EXPECT_EQ(dos_write_pieces(h, pieces, 5), 300);
    EXPECT_EQ(dos_write_pieces(h, pieces, 5), 0);
    dos_close(h);
    EXPECT_EQ(read_all("D:\\FULL.FIL").size(), 256u);  // read_all reads one buffer
    g_faults.write_budget = -1;
}

TEST_F(DosFileTest, FreeSpaceComesFromTheDriveOrTheFault) {
    uint64_t bytes = 0;
    EXPECT_TRUE(dos_free_space(4, &bytes));
    EXPECT_GT(bytes, 0u);
    EXPECT_FALSE(dos_free_space(5, &bytes));  // E: is unmapped
    // The index is the drive number, so 4 is D:, and a value of 0 or more would replace the host's
    // figure.
    g_faults.free_space[4] = 1234;
    EXPECT_TRUE(dos_free_space(4, &bytes));
    EXPECT_EQ(bytes, 1234u);
    // -2 makes the query itself fail. Set on drive 3 it also reaches the query for drive 0, so the
    // current drive is turned into its number before the fault is looked up.
    g_faults.free_space[3] = -2;
    EXPECT_FALSE(dos_free_space(3, &bytes));
    EXPECT_FALSE(dos_free_space(0, &bytes));  // 0 is the current drive, C:
}

TEST_F(DosFileTest, FindFirstMatchesFilesAndDirectoriesWithWildcards) {
    make_dir("Letters");
    make_file("Book.FIL", "");
    EXPECT_TRUE(dos_find_first("D:\\LETTERS"));
    EXPECT_TRUE(dos_find_first("D:\\book.fil"));
    EXPECT_TRUE(dos_find_first("D:\\*.FIL"));
    EXPECT_TRUE(dos_find_first("D:\\LETT?RS"));
    EXPECT_FALSE(dos_find_first("D:\\*.ENV"));
    EXPECT_FALSE(dos_find_first("D:\\NOTHING"));
    // An unmapped drive counts as nothing found.
    EXPECT_FALSE(dos_find_first("E:\\"));
    // As in DOS, "*.*" and "NAME.*" take names without an extension too.
    make_dir("Letters/Old");
    make_file("Letters/README", "");
    EXPECT_TRUE(dos_find_first("D:\\LETTERS\\*.*"));
    EXPECT_TRUE(dos_find_first("D:\\LETTERS\\README.*"));
    // Only the missing extension is forgiven: READ must still match the whole name, and README is
    // longer.
    EXPECT_FALSE(dos_find_first("D:\\LETTERS\\READ.*"));
    // Two names that differ only in case: either is a match.
    make_dir("Temp");
    // Host folders here tell case apart, so both can exist. Mapping a name would choose neither,
    // but a search only asks whether something matches.
    make_dir("TEMP");
    EXPECT_TRUE(dos_find_first("D:\\temp"));
}

TEST_F(DosFileTest, HostPathFindsItsLastPartWithoutRegardToCase) {
    make_file("Telvra.Cfg", "");
    char found[4096];
    ASSERT_TRUE(host_find_path((root + "/TELVRA.CFG").c_str(), found, sizeof found));
    EXPECT_EQ(std::string(found), root + "/Telvra.Cfg");
    // A name without a match still succeeds and comes back as given, so it can be used for a new
    // file.
    ASSERT_TRUE(host_find_path((root + "/new.cfg").c_str(), found, sizeof found));
    EXPECT_EQ(std::string(found), root + "/new.cfg");
}

// Needs no folder or drive, so it stands outside the fixture. Only the names listed are searched
// for; drives between A and Z and ports between COM1 and COM4 go unchecked.
TEST(PlatformUsage, ListsEveryHostVariable) {
    std::string text = platform_usage_variables();
    for (const char* name : {"TELVARA_DRIVE_A", "TELVARA_DRIVE_Z", "TELVARA_COM1", "TELVARA_COM4", "TELVARA_LPT1",
                             "TELVARA_MOUSE", "/dev/ttyS0", "/dev/usb/lp0", "/dev/lp0"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

}  // namespace
