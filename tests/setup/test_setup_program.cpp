// The setup program as a whole on real files: what it draws at start and clears at
// the end, which keys write the settings file and what the file then holds, and the
// files it cannot open.
#include "setup/setup_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <regex>
#include <utility>
#include <vector>

#include "platform/headless/faults.h"
#include "screen/screen.h"
#include "setup/setup_fixture.h"

namespace {

class SetupProgram : public SetupTest {
protected:
    std::string cfg() const { return path("TELVRA.CFG"); }
    int start(const std::string& keys, const char* file) {
        headless_set_keys(keys);
        return run_telvset(file);
    }
    int start(const std::string& keys) { return start(keys, cfg().c_str()); }
};

const Bytes kSixBytes = {0x01, 0x00, 0x01, 0x00, 0x20, 0x20};

// The 121 bytes of a valid record with every word and text recognisable.
Bytes valid_bytes() {
    Bytes b = pattern_bytes();
    const int words[] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    const int offsets[] = {0, 2, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52};
    for (int i = 0; i < 12; ++i) {
        b[offsets[i]] = static_cast<uint8_t>(words[i]);
        b[offsets[i] + 1] = 0;
    }
    for (int i = 54; i < 121; ++i) b[i] = ' ';
    return b;
}

void expect_unable_message() {
    EXPECT_EQ(headless_text(22, 24, 25), "unable to open TELVRA.CFG");
    EXPECT_EQ(headless_colour(22, 24), 31);
    EXPECT_EQ(headless_bg(21, 17), 4);
    ASSERT_FALSE(headless_kept_messages().empty());
    EXPECT_EQ(headless_kept_messages().back(), "unable to open TELVRA.CFG");
}

TEST_F(SetupProgram, FilesThatCannotBeOpenedShowTheMessageAndWriteNothing) {
    ASSERT_EQ(mkdir(path("ADIR").c_str(), 0700), 0);
    const std::string missing = path("MISSING.CFG"), dir = path("ADIR");
    const char* paths[] = {nullptr, missing.c_str(), dir.c_str()};
    for (const char* p : paths) {
        SCOPED_TRACE(p ? p : "no argument");
        platform_open();
        EXPECT_EQ(start(kF10, p), 1);
        expect_unable_message();
        EXPECT_EQ(headless_keys_left(), 2u) << "no menu, no key read";
        EXPECT_EQ(headless_text(6, 3, 22), blanks(22));
        EXPECT_FALSE(exists("MISSING.CFG"));
    }
}

TEST_F(SetupProgram, StartScreenAndWhatLeavingClears) {
    put("TELVRA.CFG", valid_bytes());
    headless_set_keys("");
    headless_snapshot_at(0);
    EXPECT_EQ(run_telvset(cfg().c_str()), 0);
    // Leaving clears the clock, the title, the menu and the label.
    EXPECT_EQ(headless_text(2, 1, 80), blanks(80));
    EXPECT_EQ(headless_text(5, 6, 18), blanks(18));
    for (int row = 6; row <= 13; ++row) EXPECT_EQ(headless_text(row, 3, 22), blanks(22)) << row;
    EXPECT_EQ(headless_text(24, 2, 9), blanks(9));
    EXPECT_EQ(headless_bg(24, 2), 7);
    EXPECT_EQ(headless_bg(5, 6), 7);
    EXPECT_EQ(headless_bg(5, 24), 7) << "column 24 of the title row was never red";

    headless_show_snapshot();
    EXPECT_EQ(headless_text(2, 2, 18), "Wed Sept 5,1990   ");
    EXPECT_EQ(headless_text(2, 70, 9), " 1:05 PM ");
    EXPECT_EQ(headless_colour(2, 71), 0);
    EXPECT_EQ(headless_bg(2, 71), 7);
    EXPECT_EQ(headless_text(5, 6, 18), "CONFIGURATION LIST");
    EXPECT_EQ(headless_colour(5, 6), 15);
    EXPECT_EQ(headless_bg(5, 23), 4);
    EXPECT_EQ(headless_text(24, 2, 8), "F10=SAVE");
    EXPECT_EQ(headless_colour(24, 2), 31);
    EXPECT_EQ(headless_bg(24, 9), 4);
    EXPECT_EQ(headless_bg(24, 11), 7);
    EXPECT_EQ(headless_text(6, 3, 22), "\xC9" + std::string(20, '\xCD') + "\xBB");
    EXPECT_EQ(headless_text(7, 4, 20), " USER FILE DIRECTORY");
    EXPECT_EQ(headless_colour(7, 4), 31);
    EXPECT_EQ(headless_text(12, 4, 20), " KEYPAD             ");
    EXPECT_EQ(headless_text(13, 3, 1), "\xC8");
}

TEST_F(SetupProgram, SixByteFileOpensOnValidEntriesAndSavesAllBytes) {
    put("TELVRA.CFG", kSixBytes);
    // The printer screen with every word at -1: each list starts on an entry.
    look(ext(kScanDown) + kDown + kEnter, [this] { run_telvset(cfg().c_str()); });
    EXPECT_EQ(headless_text(7, 29, 14), " DOT MATRIX   ");
    EXPECT_EQ(headless_colour(7, 29), 31);
    for (int row = 7; row <= 8; ++row) EXPECT_EQ(headless_text(row, 45, 1), " ") << "no mark for -1";

    platform_open();
    EXPECT_EQ(start(kF10), 0);
    Bytes expected = kSixBytes;
    expected.resize(34, 0);
    for (int i = 0; i < 10; ++i) {
        expected.push_back(0xFF);
        expected.push_back(0xFF);
    }
    expected.resize(121, 0);
    EXPECT_EQ(get("TELVRA.CFG"), expected);
}

TEST_F(SetupProgram, WhichKeysWriteTheFile) {
    const std::string monitor = kDown + kDown + kDown + kDown + kEnter;  // the MONITOR screen
    struct Case {
        const char* name;
        std::string keys;
        bool written;
        int monitor;  // in the file afterwards
    };
    const Case cases[] = {
        {"esc at the menu", kEsc, false, 1},
        {"a change left with esc, esc at the menu", monitor + kDown + kEnter + kEsc + kEsc, false, 1},
        {"a change left with esc, f10 at the menu", monitor + kDown + kEnter + kEsc + kF10, true, 2},
        {"a change left with f10, esc at the menu", monitor + kDown + kEnter + kF10 + kEsc, true, 2},
        {"f10 on a screen without a change, esc at the menu", monitor + kF10 + kEsc, true, 1},
        {"f10 at the menu without a change", kF10, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes before = valid_bytes();
        before.push_back('T');  // a longer file keeps its tail
        put("TELVRA.CFG", before);
        ASSERT_EQ(chmod(cfg().c_str(), 0644), 0);
        struct stat st0 {};
        ASSERT_EQ(stat(cfg().c_str(), &st0), 0);
        EXPECT_EQ(start(c.keys), 0);
        Bytes after = get("TELVRA.CFG");
        Bytes expected = before;
        expected[50] = static_cast<uint8_t>(c.monitor);
        EXPECT_EQ(after, expected);
        if (!c.written) {
            // Not opened for writing at all: the file is as it was, to the second.
            struct stat st1 {};
            ASSERT_EQ(stat(cfg().c_str(), &st1), 0);
            EXPECT_EQ(st1.st_mtim.tv_nsec, st0.st_mtim.tv_nsec);
        }
    }
}

TEST_F(SetupProgram, MenuKeepsItsColoursAfterMonochromeAndOtherResultsOpenTheUserDirectory) {
    put("TELVRA.CFG", valid_bytes());
    look(kDown + kDown + kDown + kDown + kEnter + kDown + kEnter + kEsc, [this] { run_telvset(cfg().c_str()); });
    EXPECT_EQ(headless_bg(8, 4), 7);
    EXPECT_EQ(headless_colour(8, 4), 0);
    EXPECT_EQ(headless_colour(7, 4), 31);
    for (const std::string& key : {kTab, kShiftTab, kF2, kF6, kAltSpace, kEnter}) {
        look(key, [this] { run_telvset(cfg().c_str()); });
        EXPECT_EQ(headless_text(7, 30, 36), " Directory for user files or <ENTER>");
    }
}

TEST_F(SetupProgram, PathFoundWhateverTheCaseOfItsLastPart) {
    put("telvra.cfg", valid_bytes());
    EXPECT_EQ(start(kDown + kDown + kDown + kDown + kEnter + kDown + kEnter + kEsc + kF10), 0);
    EXPECT_EQ(get("telvra.cfg")[50], 2);
    EXPECT_FALSE(exists("TELVRA.CFG"));
}

TEST_F(SetupProgram, SaveThatCannotOpenTheFileSaysSo) {
    put("TELVRA.CFG", valid_bytes());
    // The file calls of the start: open and close. The save's open is the next one.
    start(kEsc);
    const int64_t start_calls = g_faults.calls;
    platform_reset_faults();
    g_faults.fail_call = start_calls + 1;
    platform_open();
    EXPECT_EQ(start(kDown + kDown + kDown + kDown + kEnter + kDown + kEnter + kEsc + kF10), 1);
    expect_unable_message();
    EXPECT_EQ(get("TELVRA.CFG"), valid_bytes());
}

// The modem setup screen of the main program saves bytes 0-5 while the setup program
// is open (as another writer would): the setup program's save writes only the settings
// changed in its session over what the file holds then.
std::string g_other_writer_path;
size_t g_other_writer_at = 0;
void other_writer_saves_the_modem(size_t position) {
    if (position != g_other_writer_at) return;
    const int fd = open(g_other_writer_path.c_str(), O_WRONLY);
    const uint8_t modem[6] = {0x02, 0x00, 0x02, 0x00, '9', ' '};
    ASSERT_EQ(write(fd, modem, 6), 6);
    close(fd);
}

TEST_F(SetupProgram, SaveKeepsWhatAnotherProgramWroteMeanwhile) {
    const std::string monitor_mono = kDown + kDown + kDown + kDown + kEnter + kDown + kEnter + kF10;
    struct Case {
        const char* what;
        std::string keys;
        std::vector<std::pair<int, uint8_t>> changed;  // bytes the setup program changed
    } cases[] = {
        {"monitor changed here, modem bytes there", monitor_mono + kF10, {{50, 2}}},
        {"modem port changed here too: only its word wins",
         kDown + kEnter + kDown + kEnter + kEsc + monitor_mono + kF10, {{0, 2}, {1, 0}, {50, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("TELVRA.CFG", valid_bytes());
        g_other_writer_path = cfg();
        g_other_writer_at = c.keys.size() - kF10.size();  // just before F10 at the menu
        headless_set_read_hook(other_writer_saves_the_modem);
        EXPECT_EQ(start(c.keys), 0);
        headless_set_read_hook(nullptr);
        Bytes expected = valid_bytes();
        const Bytes modem = {0x02, 0x00, 0x02, 0x00, '9', ' '};
        std::copy(modem.begin(), modem.end(), expected.begin());
        for (const auto& [offset, value] : c.changed) expected[static_cast<size_t>(offset)] = value;
        EXPECT_EQ(get("TELVRA.CFG"), expected);
    }
}

// Settings taken with F10 on an option screen but not yet saved at the menu are kept
// beside the file on a quit signal, never over it, and told at the next start.
TEST_F(SetupProgram, QuitSignalKeepsTakenSettingsBesideTheFile) {
    GTEST_FLAG_SET(death_test_style, "fast");
    put("TELVRA.CFG", valid_bytes());
    // An hour old: what is kept now is newer, however coarse the clock of the disk.
    struct timeval hour_ago[2];
    gettimeofday(&hour_ago[0], nullptr);
    hour_ago[0].tv_sec -= 3600;
    hour_ago[1] = hour_ago[0];
    ASSERT_EQ(utimes(cfg().c_str(), hour_ago), 0);
    const std::string monitor_mono = kDown + kDown + kDown + kDown + kEnter + kDown + kEnter + kF10;
    auto quit_before_last_key = [this](const std::string& keys, int signal) {
        headless_set_keys(keys);
        headless_quit_at(keys.size() - 1, signal);
        run_telvset(cfg().c_str());
        std::exit(99);  // not reached
    };
    // Nothing taken with F10: nothing to keep.
    EXPECT_EXIT(quit_before_last_key(kDown + kDown + kDown + kDown + kEnter + kDown + kEnter + kEsc, SIGTERM),
                ::testing::ExitedWithCode(128 + SIGTERM), "^$");
    EXPECT_FALSE(exists("TELVRA$.CFG"));
    Bytes kept = valid_bytes();
    kept[50] = 2;
    struct Case {
        int signal;
        const char* name;
    } cases[] = {{SIGHUP, "TELVRA$.CFG"}, {SIGINT, "TELVRA$1.CFG"}, {SIGQUIT, "TELVRA$2.CFG"}, {SIGTERM, "TELVRA$3.CFG"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = "telvset: unsaved settings kept in " + path(c.name);
        line = std::regex_replace(line, std::regex("[$.]"), "\\$&");
        EXPECT_EXIT(quit_before_last_key(monitor_mono + kEsc, c.signal), ::testing::ExitedWithCode(128 + c.signal),
                    line);
        EXPECT_EQ(get("TELVRA.CFG"), valid_bytes()) << "never written over";
        EXPECT_EQ(get(c.name), kept);
        struct stat st {};
        ASSERT_EQ(stat(path(c.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // The next start tells of the newest, on the screen and after the end.
    auto start_and_look = [this] {
        platform_open();
        headless_set_keys(kEsc);
        headless_snapshot_at(0);  // the menu waiting for its first key
        run_telvset(cfg().c_str());
        headless_show_snapshot();
    };
    start_and_look();
    EXPECT_EQ(headless_text(22, 24, 30), "Settings kept in TELVRA$3.CFG ");
    EXPECT_EQ(headless_colour(22, 24), 31);
    ASSERT_FALSE(headless_kept_messages().empty());
    EXPECT_EQ(headless_kept_messages().back(), "telvset: settings kept by a run that ended on a signal are in " +
                                                   path("TELVRA$3.CFG") + "; copy it over " + cfg() +
                                                   " to use them");
    // Once TELVRA.CFG is saved again it is the newer one: nothing more is told.
    platform_open();
    EXPECT_EQ(start(kF10), 0);
    start_and_look();
    EXPECT_EQ(headless_text(22, 24, 16), blanks(16));
    EXPECT_TRUE(headless_kept_messages().empty());
}

}  // namespace
