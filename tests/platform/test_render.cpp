// The terminal update planner: exact bytes for the cases where the cheapest choice is
// clear, and, for whole sequences of screens, a small model terminal that plays the
// bytes back and must end up showing exactly the cells (and never scroll).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <vector>
#include <string>

#include "platform/core/render.h"

namespace {

constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour number to ANSI

std::string utf8(unsigned u) {
    std::string s;
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

struct CapsOptions {
    int colours = 16;
    bool xenl = true;
    bool rmam = true;
    bool insert = true;
    bool cud1_returns = false;
    bool rep = true;
    int term_rows = kScreenRows;
    int term_cols = kScreenCols;
    int row_offset = 0;  // where the screen stands in the terminal
    int col_offset = 0;
};

// An xterm-like terminal. Printable ASCII stands for itself, every other byte for a
// two-byte UTF-8 character U+0100 + byte, so the model can tell all 256 apart.
RenderCaps make_caps(const CapsOptions& o = {}) {
    RenderCaps caps;
    auto csi = [](int n, const char* final) { return "\x1b[" + std::to_string(n) + final; };
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenCols; ++c)
            caps.cup[r][c] = "\x1b[" + std::to_string(r + o.row_offset) + ";" + std::to_string(c + o.col_offset) + "H";
    for (int c = 1; c <= kScreenCols; ++c) {
        caps.hpa[c] = csi(c + o.col_offset, "G");
        caps.cuf[c] = csi(c, "C");
        caps.cub[c] = csi(c, "D");
    }
    for (int r = 1; r <= kScreenRows; ++r) {
        caps.vpa[r] = csi(r + o.row_offset, "d");
        caps.cud[r] = csi(r, "B");
        caps.cuu[r] = csi(r, "A");
    }
    caps.cuf1 = "\x1b[C";
    caps.cub1 = "\b";
    caps.cud1 = "\n";
    caps.cuu1 = "\x1b[A";
    caps.cr = "\r";
    caps.home = "\x1b[H";
    caps.cud1_returns = o.cud1_returns;
    caps.clear = "\x1b[H\x1b[2J";
    caps.colours = o.colours;
    for (int c = 0; c < 16; ++c) {
        int shown = o.colours == 16 ? c : c & 7;
        int ansi = kAnsi[shown & 7];
        if (o.colours != 0) caps.fg[c] = shown >= 8 ? csi(90 + ansi, "m") : csi(30 + ansi, "m");
    }
    for (int c = 0; c < 8; ++c)
        if (o.colours != 0) caps.bg[c] = csi(40 + kAnsi[c], "m");
    caps.sgr0 = "\x1b(B\x1b[m";
    caps.bold = "\x1b[1m";
    caps.blink = "\x1b[5m";
    caps.reverse = "\x1b[7m";
    caps.am = true;
    caps.xenl = o.xenl;
    caps.term_rows = o.term_rows;
    caps.term_cols = o.term_cols;
    caps.row_offset = o.row_offset;
    caps.col_offset = o.col_offset;
    if (o.rmam) {
        caps.rmam = "\x1b[?7l";
        caps.smam = "\x1b[?7h";
    }
    if (o.insert) {
        caps.smir = "\x1b[4h";
        caps.rmir = "\x1b[4l";
    }
    if (o.rep)
        for (int n = 2; n <= kScreenCols; ++n) caps.rep_tail[n] = csi(n - 1, "b");
    for (int ch = 0; ch < 256; ++ch)
        caps.glyph[ch] = ch >= 0x20 && ch < 0x7F ? std::string(1, static_cast<char>(ch)) : utf8(0x100 + ch);
    return caps;
}

// What a cell looks like on the model terminal.
struct Shown {
    int ch = ' ';
    int fg = -1, bg = -1;
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Shown&) const = default;
};

// A model of the terminal that the caps above describe: a grid, a cursor with the
// pending wrap of xenl terminals, the pen, automatic margins and insert mode.
struct ModelTerminal {
    int rows, cols;
    bool xenl, newline_returns;
    Shown grid[40][120];
    int r = 1, c = 1;
    bool pending = false, am = true, insert = false, scrolled = false;
    Shown pen;
    int last_ch = -1;

    ModelTerminal(const CapsOptions& o)
        : rows(o.term_rows), cols(o.term_cols), xenl(o.xenl), newline_returns(o.cud1_returns) {}

    void line_feed() {
        if (++r > rows) {
            r = rows;
            scrolled = true;
        }
    }
    void print(int ch) {
        if (pending) {
            pending = false;
            line_feed();
            c = 1;
        }
        Shown* row = grid[r - 1];
        if (insert)
            for (int i = cols - 1; i >= c; --i) row[i] = row[i - 1];
        row[c - 1] = pen;
        row[c - 1].ch = ch;
        last_ch = ch;
        if (c < cols) ++c;
        else if (am && xenl) pending = true;
        else if (am) {
            line_feed();
            c = 1;
        }
    }
    void sgr(int n) {
        if (n == 0) pen = Shown{};
        else if (n == 1) pen.bold = true;
        else if (n == 5) pen.blink = true;
        else if (n == 7) pen.reverse = true;
        else if (n >= 30 && n <= 37) pen.fg = n - 30;
        else if (n >= 90 && n <= 97) pen.fg = n - 90 + 8;
        else if (n >= 40 && n <= 47) pen.bg = n - 40;
        else ADD_FAILURE() << "unexpected SGR " << n;
    }
    void play(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '(') {
                i += 2;
            } else if (b == 0x1B) {
                size_t j = i + 2;
                bool private_mode = j < bytes.size() && bytes[j] == '?';
                if (private_mode) ++j;
                int params[2] = {-1, -1};
                int count = 0;
                for (; j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';'); ++j) {
                    if (bytes[j] == ';') ++count;
                    else if (count < 2) params[count] = (params[count] < 0 ? 0 : params[count] * 10) + (bytes[j] - '0');
                }
                char final = bytes[j];
                i = j;
                int n = params[0] < 0 ? 1 : params[0];
                if (final == 'm') {
                    sgr(params[0] < 0 ? 0 : params[0]);
                    continue;
                }
                if (final == 'h' || final == 'l') {
                    if (private_mode && params[0] == 7) am = final == 'h';
                    else if (!private_mode && params[0] == 4) insert = final == 'h';
                    else ADD_FAILURE() << "unexpected mode " << params[0];
                    continue;
                }
                if (final == '@') {
                    Shown* row = grid[r - 1];
                    for (int k = cols - 1; k >= c - 1 + n; --k) row[k] = row[k - n];
                    for (int k = c - 1; k < c - 1 + n && k < cols; ++k) row[k] = Shown{};
                    continue;
                }
                if (final == 'b') {
                    EXPECT_GE(last_ch, 0) << "repeat without a character";
                    for (int k = 0; k < n; ++k) print(last_ch);
                    continue;
                }
                pending = false;
                switch (final) {
                case 'H': r = n; c = params[1] < 0 ? 1 : params[1]; break;
                case 'G': c = n; break;
                case 'd': r = n; break;
                case 'A': r -= n; break;
                case 'B': r += n; break;
                case 'C': c += n; break;
                case 'D': c -= n; break;
                case 'J':
                    for (auto& row : grid)
                        for (auto& cell : row) cell = Shown{};
                    break;
                default: ADD_FAILURE() << "unexpected sequence ending " << final;
                }
                EXPECT_TRUE(r >= 1 && r <= rows && c >= 1 && c <= cols) << "cursor left the screen";
            } else if (b == '\n') {
                pending = false;
                line_feed();
                if (newline_returns) c = 1;
            } else if (b == '\r') {
                pending = false;
                c = 1;
            } else if (b == '\b') {
                pending = false;
                if (c > 1) --c;
            } else if (b >= 0xC0) {
                int u = ((b & 0x1F) << 6) | (static_cast<unsigned char>(bytes[++i]) & 0x3F);
                print(u - 0x100);
            } else {
                print(b);
            }
        }
    }
};

// The look a PC attribute must have on the model terminal.
Shown expected_look(const CapsOptions& o, const Cell& cell) {
    Shown s;
    s.ch = cell.ch;
    int fg = cell.attr & 15, bg = (cell.attr >> 4) & 7;
    s.blink = (cell.attr & 0x80) != 0;
    if (o.colours == 16) {
        s.fg = kAnsi[fg & 7] + (fg & 8);
        s.bg = kAnsi[bg];
    } else if (o.colours == 8) {
        s.fg = kAnsi[fg & 7];
        s.bg = kAnsi[bg];
        s.bold = fg >= 8;
    } else {
        s.bold = fg >= 8;
        s.reverse = bg != 0;
    }
    return s;
}

using Screen = Cell[kScreenRows][kScreenCols];

void fill(Screen& s, uint8_t ch, uint8_t attr) {
    for (auto& row : s)
        for (auto& cell : row) cell = Cell{ch, attr};
}

void put_text(Screen& s, int row, int col, const char* text, uint8_t attr) {
    for (int i = 0; text[i] != 0; ++i) s[row - 1][col - 1 + i] = Cell{static_cast<uint8_t>(text[i]), attr};
}

// A terminal known to show `before` with the pen of attribute 0x1F and the cursor at
// (1, 1); returns the bytes of the update to `after`.
std::string update(const RenderCaps& caps, const Screen& before, const Screen& after, bool show_cursor = false,
                   int row = 1, int col = 1, TermState* state_out = nullptr) {
    TermState state;
    state.pos_known = true;
    state.pen_known = true;
    state.pen = pen_for(caps, 0x1F);
    std::string out;
    render_update(caps, before, after, show_cursor, row, col, &state, &out);
    if (state_out != nullptr) *state_out = state;
    return out;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fill(before, ' ', 0x1F);
        std::memcpy(after, before, sizeof before);
    }
    RenderCaps caps = make_caps();
    Screen before, after;
};

TEST_F(RenderTest, UnchangedScreenSendsNothing) { EXPECT_EQ(update(caps, before, after), ""); }

TEST_F(RenderTest, OneChangedCellIsOneMotionAndOneCharacter) {
    after[4][9].ch = 'X';
    EXPECT_EQ(update(caps, before, after), "\x1b[5;10HX");
}

TEST_F(RenderTest, NearbyRunsAreJoinedAndDistantOnesMovedBetween) {
    put_text(before, 3, 1, "abcdefghijklmnopqrstuvwxyz", 0x1F);
    put_text(after, 3, 1, "abcdefghijklmnopqrstuvwxyz", 0x1F);
    after[2][9].ch = 'X';   // column 10
    after[2][13].ch = 'Y';  // three unchanged cells later
    after[2][25].ch = 'Z';  // column 26, eleven cells later: moving is cheaper
    EXPECT_EQ(update(caps, before, after), "\n\n\x1b[9CXklmY\x1b[11CZ");
}

TEST_F(RenderTest, ColoursAreSentOnlyWhenTheyChange) {
    struct Case {
        uint8_t attr;
        const char* bytes;
    };
    const Case cases[] = {
        {0x1F, "\x1b[5;10HX"},               // same pen: no colour at all
        {0x1E, "\x1b[5;10H\x1b[93mX"},       // text colour only
        {0x4F, "\x1b[5;10H\x1b[41mX"},       // background only
        {0x20, "\x1b[5;10H\x1b[30m\x1b[42mX"},  // both
    };
    for (const Case& c : cases) {
        Screen next;
        std::memcpy(next, before, sizeof before);
        next[4][9] = Cell{'X', c.attr};
        EXPECT_EQ(update(caps, before, next), c.bytes) << "attribute " << int(c.attr);
    }
}

TEST_F(RenderTest, RepeatedCharactersGoOutOnceWhereThatIsShorter) {
    struct Case {
        int from, to;      // changed columns, all '-'
        const char* bytes;
    };
    const Case cases[] = {
        {1, 5, "-----"},              // too short to gain
        {1, 20, "-\x1b[19b"},
        {61, 80, "\x1b[60C-\x1b[18b-"},  // stops short of the last column
    };
    for (const Case& c : cases) {
        Screen next;
        std::memcpy(next, before, sizeof before);
        for (int col = c.from; col <= c.to; ++col) next[0][col - 1].ch = '-';
        EXPECT_EQ(update(caps, before, next), c.bytes) << c.from << "-" << c.to;
    }
    // Unchanged identical cells are taken along when they lead to the next change,
    // and the repeat never covers a character that is not one byte.
    put_text(before, 2, 4, "===", 0x1F);
    put_text(after, 2, 1, "==========", 0x1F);
    std::string wide;
    for (int col = 1; col <= 6; ++col) {
        after[2][col - 1].ch = 0xCD;
        wide += caps.glyph[0xCD];
    }
    EXPECT_EQ(update(caps, before, after), "\n=\x1b[9b\r\n" + wide);
}

TEST_F(RenderTest, BlinkOffResetsAndSendsBothColoursAgain) {
    after[0][0] = Cell{'A', 0x9F};
    after[0][1] = Cell{'B', 0x1F};
    EXPECT_EQ(update(caps, before, after), "\x1b[5mA\x1b(B\x1b[m\x1b[97m\x1b[44mB");
}

TEST_F(RenderTest, BrightTextOnEightColoursIsBoldAndLeavesItByReset) {
    RenderCaps eight = make_caps({.colours = 8});
    after[0][0] = Cell{'A', 0x1E};
    after[0][1] = Cell{'B', 0x17};
    // The pen before is 0x1F: bold white on blue; yellow stays bold, grey resets.
    EXPECT_EQ(update(eight, before, after), "\x1b[33mA\x1b(B\x1b[m\x1b[37m\x1b[44mB");
}

TEST_F(RenderTest, HiddenCursorStaysWhereTheLastCellLeftIt) {
    after[4][9].ch = 'X';
    TermState state;
    EXPECT_EQ(update(caps, before, after, false, 20, 30, &state), "\x1b[5;10HX");
    EXPECT_EQ(state.row, 5);
    EXPECT_EQ(state.col, 11);
    EXPECT_EQ(update(caps, before, after, true, 5, 30), "\x1b[5;10HX\x1b[19C");
    // Only the cursor moved.
    EXPECT_EQ(update(caps, before, before, true, 1, 4), "\x1b[3C");
}

TEST_F(RenderTest, NewlineIsUsedAsTheTerminalLineTreatsIt) {
    after[0][8].ch = 'W';  // (1, 9): the cursor ends in column 10
    after[1][9].ch = 'X';  // (2, 10)
    after[2][0].ch = 'Y';  // (3, 1)
    EXPECT_EQ(update(caps, before, after), "\x1b[8CW\nX\r\nY");
    // A line that returns the carriage on a newline: down by count, or the newline
    // when the first column is wanted anyway.
    RenderCaps returning = make_caps({.cud1_returns = true});
    EXPECT_EQ(update(returning, before, after), "\x1b[8CW\x1b[1BX\nY");
}

TEST_F(RenderTest, AfterTheLastColumnOnlyAnAbsoluteMotionIsTrusted) {
    after[0][79].ch = 'X';
    after[1][0].ch = 'Y';
    EXPECT_EQ(update(caps, before, after), "\x1b[79CX\x1b[H\nY");
    // A wider terminal: the cursor is simply in column 81.
    RenderCaps wide = make_caps({.term_rows = 30, .term_cols = 100});
    EXPECT_EQ(update(wide, before, after), "\x1b[79CX\r\nY");
}

TEST_F(RenderTest, BottomRightCornerIsWrittenWithoutScrolling) {
    after[24][78].ch = 'Y';
    after[24][79].ch = 'Z';
    // The newline glitch: the terminal waits at the margin, so the cell is just sent.
    EXPECT_EQ(update(caps, before, after), "\x1b[25;79HYZ");
    RenderCaps no_glitch = make_caps({.xenl = false});
    EXPECT_EQ(update(no_glitch, before, after), "\x1b[25;79HY\x1b[?7lZ\x1b[?7h");
    RenderCaps insert_only = make_caps({.xenl = false, .rmam = false});
    EXPECT_EQ(update(insert_only, before, after), "\x1b[25;79HY\bZ\b\x1b[4hY\x1b[4l");
}

TEST_F(RenderTest, AScreenInTheMiddleOfALargerTerminalMovesOnlyToItsOwnCells) {
    caps = make_caps({.term_rows = 31, .term_cols = 100, .row_offset = 3, .col_offset = 10});
    TermState state;
    std::string out;
    render_update(caps, nullptr, after, false, 1, 1, &state, &out);
    // The clear leaves the cursor at the terminal's home, outside the screen.
    const std::string start = "\x1b(B\x1b[m\x1b[H\x1b[2J\x1b[4;11H";
    EXPECT_EQ(out.substr(0, start.size()), start);
    // No carriage return and no home: both land outside the screen.
    after[0][79].ch = 'X';
    after[1][0].ch = 'Y';
    after[9][0].ch = 'Z';
    const std::string bytes = update(caps, before, after);
    EXPECT_EQ(bytes.find('\r'), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("\x1b[H"), std::string::npos) << bytes;
}

TEST_F(RenderTest, FullRepaintClearsAndSendsEveryCell) {
    TermState state;  // nothing known
    std::string out;
    caps = make_caps({.rep = false});
    render_update(caps, nullptr, after, false, 1, 1, &state, &out);
    EXPECT_EQ(out.substr(0, 23), "\x1b(B\x1b[m\x1b[H\x1b[2J\x1b[97m\x1b[44m");
    // One blank per cell (the motions and colours have none) and the pen set once.
    EXPECT_EQ(std::count(out.begin(), out.end(), ' '), kScreenRows * kScreenCols);
    EXPECT_EQ(out.find("\x1b[44m"), out.rfind("\x1b[44m"));
}

// Random screens played through the model terminal must show exactly the cells, on
// every kind of terminal the planner knows.
TEST(RenderModel, EverySequenceOfScreensEndsExactlyRight) {
    const CapsOptions kinds[] = {
        {},
        {.colours = 8},
        {.colours = 0},
        {.xenl = false},
        {.xenl = false, .rmam = false},
        {.cud1_returns = true},
        {.term_rows = 30, .term_cols = 100},
        {.colours = 8, .xenl = false, .cud1_returns = true, .term_cols = 81},
        // The screen away from the terminal's first row and column, and once with its
        // bottom right corner on the terminal's.
        {.term_rows = 31, .term_cols = 100, .row_offset = 3, .col_offset = 10},
        {.colours = 8, .cud1_returns = true, .term_rows = 28, .term_cols = 83, .row_offset = 1, .col_offset = 1},
        {.xenl = false, .term_rows = 26, .term_cols = 81, .row_offset = 1, .col_offset = 1},
        {.xenl = false, .rmam = false, .term_rows = 27, .term_cols = 82, .row_offset = 2, .col_offset = 2},
    };
    const uint8_t attrs[] = {0x07, 0x1F, 0x1E, 0x17, 0x4F, 0x70, 0x9F, 0xF4, 0x8E, 0x00, 0x71};
    for (size_t k = 0; k < std::size(kinds); ++k) {
        const CapsOptions& o = kinds[k];
        RenderCaps caps = make_caps(o);
        ModelTerminal term(o);
        std::mt19937 random(1234 + static_cast<unsigned>(k));
        Screen shown, cells;
        fill(cells, ' ', 0x07);
        TermState state;
        for (int step = 0; step < 60; ++step) {
            if (step > 0) {
                // A few boxes of one attribute, scattered cells, and the corner.
                int edits = 1 + static_cast<int>(random() % 6);
                for (int e = 0; e < edits; ++e) {
                    int r0 = static_cast<int>(random() % kScreenRows), c0 = static_cast<int>(random() % kScreenCols);
                    int h = 1 + static_cast<int>(random() % 4), w = 1 + static_cast<int>(random() % 30);
                    uint8_t attr = attrs[random() % std::size(attrs)];
                    for (int r = r0; r < r0 + h && r < kScreenRows; ++r)
                        for (int c = c0; c < c0 + w && c < kScreenCols; ++c)
                            if (random() % 5 != 0)
                                cells[r][c] = Cell{static_cast<uint8_t>(e % 2 == 0 ? ' ' : random() % 256), attr};
                }
                if (step % 7 == 0) cells[24][79] = Cell{static_cast<uint8_t>('A' + step % 26), attrs[step % 11]};
                if (step % 5 == 0) cells[random() % kScreenRows][79] = Cell{'|', 0x1E};
            }
            bool show = random() % 2 == 0;
            int to_row = 1 + static_cast<int>(random() % kScreenRows), to_col = 1 + static_cast<int>(random() % kScreenCols);
            std::string out;
            render_update(caps, step == 0 ? nullptr : shown, cells, show, to_row, to_col, &state, &out);
            term.play(out);
            std::memcpy(shown, cells, sizeof cells);
            ASSERT_FALSE(term.scrolled) << "kind " << k << " step " << step;
            // The screen at its offset, and nothing drawn around it.
            for (int r = 0; r < o.term_rows; ++r)
                for (int c = 0; c < o.term_cols; ++c) {
                    const int sr = r - o.row_offset, sc = c - o.col_offset;
                    const bool inside = sr >= 0 && sr < kScreenRows && sc >= 0 && sc < kScreenCols;
                    ASSERT_EQ(term.grid[r][c], inside ? expected_look(o, cells[sr][sc]) : Shown{})
                        << "kind " << k << " step " << step << " terminal cell " << r + 1 << "," << c + 1;
                }
            if (show) {
                EXPECT_EQ(term.r, to_row + o.row_offset) << "kind " << k << " step " << step;
                EXPECT_EQ(term.c, to_col + o.col_offset) << "kind " << k << " step " << step;
            }
            if (state.pos_known) {
                ASSERT_FALSE(term.pending) << "kind " << k << " step " << step;
                ASSERT_EQ(term.r, state.row + o.row_offset) << "kind " << k << " step " << step;
                ASSERT_EQ(term.c, state.col + o.col_offset) << "kind " << k << " step " << step;
            }
        }
    }
}

}  // namespace

namespace {

// The notice of a terminal too small is wrapped at blanks to the columns there are, a
// word wider than the terminal is cut, and only the rows there are get a line.
TEST(TooSmallNotice, WrapsToTheWidthAndTheRowsThereAre) {
    const char* text = "Please make the terminal at least 80 x 25 characters.";
    struct Case {
        int cols, rows;
        std::vector<std::string> lines;
    } cases[] = {
        {79, 24, {"Please make the terminal at least 80 x 25 characters."}},
        {40, 25, {"Please make the terminal at least 80 x", "25 characters."}},
        {20, 25, {"Please make the", "terminal at least 80", "x 25 characters."}},
        {20, 2, {"Please make the", "terminal at least 80"}},
        {6, 25, {"Please", "make", "the", "termin", "al at", "least", "80 x", "25", "charac", "ters."}},
        {1, 3, {"P", "l", "e"}},
        {0, 25, {}},
        {40, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        EXPECT_EQ(wrap_notice(text, c.cols, c.rows), c.lines);
    }
}

}  // namespace
