// The directory check: the three forms that pass without a search, names looked for
// on the disk (case-insensitive, wildcards, only up to the first blank), and the box
// that rejects a name, placed by the field's width.
#include "setup/directory.h"

#include <sys/stat.h>

#include "setup/setup_fixture.h"

namespace {

std::string field(const std::string& text, int n) { return text + blanks(n - static_cast<int>(text.size())); }

using DirectoryTest = SetupTest;

TEST_F(DirectoryTest, AcceptedAndRejectedTexts) {
    ASSERT_EQ(mkdir(path("Letters").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(path("Letters/2024").c_str(), 0700), 0);
    put("notes.txt", {'x'});
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"", true},
        {"C:\\", true},
        {"c:\\", true},
        {"Q:\\", true},  // a drive root passes without a search, mapped or not
        {"#:\\", true},
        {"\\", true},
        {"LETTERS", true},
        {"letters\\2024", true},
        {"C:\\LETTERS\\2024", true},
        {"C:\\LETTERS\\2025", false},
        {"NOTES.TXT", true},  // a file matches the search too
        {"LET*", true},
        {"L?TTERS", true},
        {"X*", false},
        {"LETTERS NOWHERE", true},  // only up to the first blank
        {"NOWHERE LETTERS", false},
        {"Q:\\LETTERS", false},  // an unmapped drive
        {"\\ X", true},   // searched as "\\", the root of the current drive
        {"C:\\ X", true},  // searched as "C:\", the root
        {" LETTERS", false},  // a leading blank leaves an empty name, which names nothing
    };
    for (const Case& c : cases) {
        for (int n : {29, 38}) {
            SCOPED_TRACE(c.text + " in " + std::to_string(n));
            const std::string text = field(c.text, n);
            EXPECT_EQ(directory_accepted(text.c_str(), n), c.accepted);
        }
    }
    // Zero bytes (a settings file cut short) end the name as a blank does: a field of
    // zeros names nothing until a name is typed over its start.
    std::string zeros(29, '\0');
    EXPECT_FALSE(directory_accepted(zeros.c_str(), 29));
    zeros = "LETTERS" + std::string(22, '\0');
    EXPECT_TRUE(directory_accepted(zeros.c_str(), 29));
    zeros = "NOWHERE" + std::string(22, '\0');
    EXPECT_FALSE(directory_accepted(zeros.c_str(), 29));
}

TEST_F(DirectoryTest, RejectionBoxStandsByTheFieldWidthAndGoesAfterAKey) {
    struct Case {
        int n, top, left;
    } cases[] = {{29, 6, 50}, {38, 12, 28}};
    for (const Case& c : cases) {
        for (int monitor : {1, 2}) {
            SCOPED_TRACE(std::to_string(c.n) + " monitor " + std::to_string(monitor));
            g_setup.monitor = static_cast<int16_t>(monitor);
            const int screen_bg = monitor == 1 ? 7 : 0;
            set_window(1, 1, 25, 80);
            set_background(3);
            clear_window();
            const std::string text = field("C:\\NOWHERE", c.n);
            // An extended key is read whole; the key after it stays unread.
            const std::string keys = kF10 + "x";
            headless_set_keys(keys);
            headless_snapshot_at(0);
            EXPECT_EQ(check_directory(text.c_str(), c.n), 1);
            EXPECT_EQ(headless_keys_left(), 1u);
            EXPECT_EQ(text, field("C:\\NOWHERE", c.n));
            for (int row = c.top; row <= c.top + 3; ++row) {
                EXPECT_EQ(headless_text(row, c.left, 28), blanks(28));
                EXPECT_EQ(headless_bg(row, c.left), screen_bg);
                EXPECT_EQ(headless_bg(row, c.left + 27), screen_bg);
                EXPECT_EQ(headless_bg(row, c.left + 28), 3);
            }
            EXPECT_EQ(get_text_colour(), 15);
            headless_show_snapshot();
            EXPECT_EQ(headless_text(c.top, c.left, 1), "\xC9");
            EXPECT_EQ(headless_text(c.top + 3, c.left + 27, 1), "\xBC");
            EXPECT_EQ(headless_colour(c.top, c.left), monitor == 1 ? 0 : 15);
            EXPECT_EQ(headless_text(c.top + 1, c.left + 1, 25), "Directory does not exist.");
            EXPECT_EQ(headless_text(c.top + 2, c.left + 1, 26), "Press any key to continue.");
            EXPECT_EQ(headless_colour(c.top + 1, c.left + 1), 31);
            EXPECT_EQ(headless_bg(c.top + 1, c.left + 1), 4);
        }
    }
}

TEST_F(DirectoryTest, AcceptedTextShowsNoBox) {
    ASSERT_EQ(mkdir(path("MERGE").c_str(), 0700), 0);
    const std::string text = field("merge", 29);
    headless_set_keys("x");
    EXPECT_EQ(check_directory(text.c_str(), 29), 0);
    EXPECT_EQ(headless_keys_left(), 1u);
    EXPECT_EQ(headless_bg(6, 50), 7);
}

}  // namespace
