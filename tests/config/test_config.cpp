// TELVRA.CFG on real files: the main program's six modem bytes (created, read, short
// files, rewritten in place) and the setup program's whole record in file order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "config/config.h"
#include "config/temp_dir_fixture.h"

namespace {

class ConfigTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        g_com_port = 77;
        g_dial_method = 77;
        std::strcpy(g_dialout, "xx");
    }
};

TEST_F(ConfigTest, MissingFileIsCreatedWithTheSixDefaultBytes) {
    EXPECT_EQ(config_bootstrap(), 0);
    EXPECT_EQ(get("TELVRA.CFG"), Bytes({0x01, 0x00, 0x01, 0x00, 0x20, 0x20}));
    EXPECT_EQ(g_com_port, 1);
    EXPECT_EQ(g_dial_method, 1);
    EXPECT_STREQ(g_dialout, "  ");
}

TEST_F(ConfigTest, ExistingFileGivesTheModemSettingsAndIsLeftAlone) {
    Bytes b = pattern_bytes();
    const Bytes head = {0x02, 0x00, 0x02, 0x00, ' ', '9'};
    std::copy(head.begin(), head.end(), b.begin());
    put("telvra.cfg", b);  // found whatever the case of its name
    EXPECT_EQ(config_bootstrap(), 0);
    EXPECT_EQ(g_com_port, 2);
    EXPECT_EQ(g_dial_method, 2);
    EXPECT_STREQ(g_dialout, " 9");
    EXPECT_EQ(get("telvra.cfg"), b);
    EXPECT_FALSE(exists("TELVRA.CFG"));
}

TEST_F(ConfigTest, ShortFileReadsMinusOneForMissingWordsAndIsNotRewritten) {
    struct Case {
        Bytes file;
        int com_port;
        int dial_method;
        const char* dialout;
    } cases[] = {
        {{}, -1, -1, "  "},
        {{0x03}, -1, -1, "  "},
        {{0x03, 0x00, 0x02}, 3, -1, "  "},
        {{0x03, 0x00, 0x02, 0x00, '7'}, 3, 2, "7 "},
        {{0xFF, 0x7F, 0x00, 0x80, '1', '2'}, 32767, -32768, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.file.size()) + " bytes");
        put("TELVRA.CFG", c.file);
        EXPECT_EQ(config_bootstrap(), 0);
        EXPECT_EQ(g_com_port, c.com_port);
        EXPECT_EQ(g_dial_method, c.dial_method);
        EXPECT_STREQ(g_dialout, c.dialout);
        EXPECT_EQ(get("TELVRA.CFG"), c.file);
    }
}

TEST_F(ConfigTest, FileThatCannotBeCreatedLeavesTheSettingsZero) {
    g_faults.create_failures = 1;
    EXPECT_EQ(config_bootstrap(), 1);
    EXPECT_EQ(g_com_port, 0);
    EXPECT_EQ(g_dial_method, 0);
    EXPECT_STREQ(g_dialout, "");
    EXPECT_FALSE(exists("TELVRA.CFG"));
}

// A first start on a full disk: the file is made whole or not at all, so that later
// starts never find a short file that the disk cut.
TEST_F(ConfigTest, FileThatCannotBeWrittenWholeIsNotLeftBehind) {
    for (const int64_t budget : {0, 3}) {
        SCOPED_TRACE(budget);
        platform_reset_faults();
        g_faults.write_budget = budget;
        EXPECT_EQ(config_bootstrap(), 1);
        EXPECT_EQ(g_com_port, 0);
        EXPECT_FALSE(exists("TELVRA.CFG"));
        EXPECT_EQ(std::system(("test -z \"$(ls -A '" + root + "')\"").c_str()), 0) << "a temporary file was left";
    }
    platform_reset_faults();
    EXPECT_EQ(config_bootstrap(), 0);
    EXPECT_EQ(get("TELVRA.CFG"), Bytes({0x01, 0x00, 0x01, 0x00, 0x20, 0x20}));
}

// A symbolic link to nothing in TELVRA.CFG's place is neither followed nor replaced.
TEST_F(ConfigTest, LinkToNothingInTheFilesPlaceIsLeftAsItIs) {
    ASSERT_EQ(symlink("gone/SETTINGS.CFG", path("TELVRA.CFG").c_str()), 0);
    EXPECT_EQ(config_bootstrap(), 1);
    char target[64] = "";
    ASSERT_GT(readlink(path("TELVRA.CFG").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "gone/SETTINGS.CFG");
    EXPECT_FALSE(exists("gone"));
}

TEST_F(ConfigTest, FileThatExistsButCannotBeReadIsNotCut) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    put("TELVRA.CFG", pattern_bytes());
    ASSERT_EQ(chmod(path("TELVRA.CFG").c_str(), 0200), 0);
    EXPECT_EQ(config_bootstrap(), 1);
    EXPECT_EQ(g_com_port, 0);
    ASSERT_EQ(chmod(path("TELVRA.CFG").c_str(), 0600), 0);
    EXPECT_EQ(get("TELVRA.CFG"), pattern_bytes());
}

TEST_F(ConfigTest, SavingTheModemRewritesOnlyTheFirstSixBytes) {
    const Bytes before = pattern_bytes();
    put("TELVRA.CFG", before);
    g_com_port = 2;
    g_dial_method = 2;
    std::strcpy(g_dialout, "9 ");
    EXPECT_EQ(config_save_modem(), 0);
    Bytes expected = before;
    const Bytes head = {0x02, 0x00, 0x02, 0x00, '9', ' '};
    std::copy(head.begin(), head.end(), expected.begin());
    EXPECT_EQ(get("TELVRA.CFG"), expected);
}

TEST_F(ConfigTest, SavingTheModemWithoutAFileFailsAndCreatesNothing) {
    g_com_port = 1;
    EXPECT_EQ(config_save_modem(), 1);
    EXPECT_FALSE(exists("TELVRA.CFG"));
}

TEST_F(ConfigTest, WholeRecordIsReadInFileOrderAndWrittenBackUnchanged) {
    Bytes b = pattern_bytes();
    // Recognisable words at their offsets.
    auto word_at = [&b](int offset, int v) {
        b[offset] = static_cast<uint8_t>(v & 0xFF);
        b[offset + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    const int offsets[] = {0, 2, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52};
    for (int i = 0; i < 12; ++i) word_at(offsets[i], 100 * (i + 1) - 300);
    put("Setup.Cfg", b);
    SetupConfig c{};
    ASSERT_EQ(config_read(path("SETUP.CFG").c_str(), &c), 0);
    const int16_t words[] = {c.com_port,  c.dial_method, c.printer_port,   c.return_address,
                             c.envelope_feed, c.log_calls, c.label_size,   c.envelope_size,
                             c.printer_type, c.word_processor, c.monitor, c.second_screen_key};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(words[i], 100 * (i + 1) - 300) << "word at offset " << offsets[i];
    EXPECT_EQ(std::memcmp(c.prefix_suffix, b.data() + 4, 30), 0);
    EXPECT_EQ(std::memcmp(c.merge_dir, b.data() + 54, 29), 0);
    EXPECT_EQ(std::memcmp(c.user_dir, b.data() + 83, 38), 0);

    put("NEW.CFG", Bytes(121, 0));
    ASSERT_EQ(config_write(path("NEW.CFG").c_str(), c), 0);
    EXPECT_EQ(get("NEW.CFG"), b);
}

TEST_F(ConfigTest, SetupReadOfTheSixByteFileGivesMinusOneFromPrinterPortOn) {
    ASSERT_EQ(config_bootstrap(), 0);
    SetupConfig c;
    std::memset(&c, 'x', sizeof c);
    ASSERT_EQ(config_read(path("TELVRA.CFG").c_str(), &c), 0);
    EXPECT_EQ(c.com_port, 1);
    EXPECT_EQ(c.dial_method, 1);
    // The two dial-out blanks were read; the rest of the field keeps what it held.
    EXPECT_EQ(std::string(c.prefix_suffix, 30), "  " + std::string(28, 'x'));
    const int16_t words[] = {c.printer_port, c.return_address, c.envelope_feed, c.log_calls, c.label_size,
                             c.envelope_size, c.printer_type, c.word_processor, c.monitor, c.second_screen_key};
    for (int16_t w : words) EXPECT_EQ(w, -1);
    EXPECT_EQ(std::string(c.merge_dir, 29), std::string(29, 'x'));
    EXPECT_EQ(std::string(c.user_dir, 38), std::string(38, 'x'));

    // Saving it from the setup program writes the full record, the unread words as -1.
    std::memset(c.prefix_suffix + 2, 0, 28);
    std::memset(c.merge_dir, 0, 29);
    std::memset(c.user_dir, 0, 38);
    ASSERT_EQ(config_write(path("TELVRA.CFG").c_str(), c), 0);
    const Bytes after = get("TELVRA.CFG");
    ASSERT_EQ(after.size(), 121u);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 6), Bytes({1, 0, 1, 0, ' ', ' '}));
    EXPECT_EQ(Bytes(after.begin() + 34, after.begin() + 54), Bytes(20, 0xFF));
    EXPECT_EQ(Bytes(after.begin() + 54, after.end()), Bytes(67, 0));
}

TEST_F(ConfigTest, SetupWriteUpdatesInPlaceWithoutCuttingTheFile) {
    Bytes longer = pattern_bytes();
    longer.insert(longer.end(), {'t', 'a', 'i', 'l'});
    put("TELVRA.CFG", longer);
    SetupConfig c;
    std::memset(&c, 0, sizeof c);
    ASSERT_EQ(config_write(path("TELVRA.CFG").c_str(), c), 0);
    Bytes expected(121, 0);
    expected.insert(expected.end(), {'t', 'a', 'i', 'l'});
    EXPECT_EQ(get("TELVRA.CFG"), expected);
}

TEST_F(ConfigTest, SetupReadOfAMissingFileFails) {
    SetupConfig c{};
    EXPECT_EQ(config_read(path("NONE.CFG").c_str(), &c), 1);
    EXPECT_EQ(config_write(path("nodir/TELVRA.CFG").c_str(), c), 1);
    // Saving opens the file for update only: one that has gone is not made again.
    EXPECT_EQ(config_write(path("NONE.CFG").c_str(), c), 1);
    EXPECT_FALSE(exists("NONE.CFG"));
}

// The setup program's save over a file that another program wrote meanwhile: each
// setting changed in the session is written whole, every other byte is the file's.
TEST(ConfigMerge, OnlyTheSettingsChangedInTheSessionAreWrittenOverTheFile) {
    SetupConfig start{};
    config_decode(pattern_bytes().data(), 121, &start);
    Bytes other = pattern_bytes();  // what the file holds at the save
    for (int i = 0; i < 6; ++i) other[static_cast<size_t>(i)] = static_cast<uint8_t>(0xA0 + i);
    other[60] = 'X';
    struct Case {
        const char* what;
        void (*change)(SetupConfig*);
        std::vector<int> written;  // offsets taken from the session, not the file
    } cases[] = {
        {"nothing changed", [](SetupConfig*) {}, {}},
        {"the monitor", [](SetupConfig* c) { c->monitor = 2; }, {50, 51}},
        {"the port: its word only", [](SetupConfig* c) { c->com_port = 4; }, {0, 1}},
        {"the tail of dial string 1: not the dial-out digits", [](SetupConfig* c) { c->prefix_suffix[3] = '#'; },
         {6, 7, 8, 9}},
        {"a dial-out digit", [](SetupConfig* c) { c->prefix_suffix[1] = '7'; }, {4, 5}},
        {"the merge directory: all of it", [](SetupConfig* c) { c->merge_dir[0] = 'D'; },
         [] { std::vector<int> v; for (int i = 54; i < 83; ++i) v.push_back(i); return v; }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetupConfig now = start;
        c.change(&now);
        uint8_t session[121], out[121];
        config_merge(pattern_bytes().data(), 121, start, now, session);  // nobody else wrote
        config_merge(other.data(), other.size(), start, now, out);
        for (int i = 0; i < 121; ++i) {
            const bool ours = std::find(c.written.begin(), c.written.end(), i) != c.written.end();
            EXPECT_EQ(out[i], ours ? session[i] : other[static_cast<size_t>(i)]) << "byte " << i;
        }
    }
    // A file cut short: what it lacks comes from the session, as a whole save gives.
    SetupConfig now = start;
    uint8_t out[121], whole[121];
    config_merge(other.data(), 6, start, now, out);
    config_merge(pattern_bytes().data(), 121, start, now, whole);
    EXPECT_EQ(Bytes(out, out + 6), Bytes(other.begin(), other.begin() + 6));
    EXPECT_EQ(Bytes(out + 6, out + 121), Bytes(whole + 6, whole + 121));
    // Cut inside a word: the word read as -1 and is written as the session holds it,
    // not as the file's lone byte with the session's other half; cut inside a text,
    // the text's bytes that the file has stay.
    struct Cut {
        size_t length;
        size_t whole_to;  // the file's bytes up to here, the session's after
    };
    for (const Cut& cut : {Cut{3, 2}, Cut{49, 48}, Cut{60, 60}}) {
        SCOPED_TRACE(cut.length);
        config_merge(other.data(), cut.length, start, now, out);
        EXPECT_EQ(Bytes(out, out + cut.whole_to), Bytes(other.begin(), other.begin() + cut.whole_to));
        EXPECT_EQ(Bytes(out + cut.whole_to, out + 121), Bytes(whole + cut.whole_to, whole + 121));
    }
}

}  // namespace
