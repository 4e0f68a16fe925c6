// The setup program as a whole on real files: what it draws at start and clears at
// the end, which keys write the settings file and what the file then holds, and the
// files it cannot open.
#include "setup/setup_program.h"

#include <sys/stat.h>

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

}  // namespace
