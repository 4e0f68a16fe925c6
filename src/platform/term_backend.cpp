// Terminal backend: presents the cell array on a real terminal through ncursesw and
// reads its keys in keypad mode. Only the cells that changed since the last flush are
// sent; the 80 x 25 screen stands at the top left of a larger terminal, and a smaller
// one shows a one-line notice until it is made large enough again. Every way out of
// the program (normal end, fatal signal) restores the terminal and prints the kept
// messages.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <initializer_list>
#include <langinfo.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace {

constexpr const char kTooSmallNotice[] = "Please make the terminal at least 80 x 25 characters.";

SCREEN* g_screen = nullptr;
bool g_open = false;
bool g_atexit_set = false;
bool g_utf8 = false;
bool g_too_small = false;

// What the terminal shows now; g_shown_valid false forces a full redraw.
Cell g_shown[kScreenRows][kScreenCols];
bool g_shown_valid = false;
int g_shown_row = 0;
int g_shown_col = 0;
CursorShape g_shown_shape = CursorShape::underline;
bool g_shape_valid = false;

// Colour pairs: pair number and extra attribute for each text colour and background.
short g_pair[16][8];
attr_t g_attr[16][8];

// Decoded key bytes not read yet.
uint8_t g_queue[64];
int g_queue_head = 0;
int g_queue_tail = 0;
KeyDecoder g_decoder{};
int g_failed_waits = 0;
constexpr int kLostTerminalWaits = 1000;

// The kept messages as one block of lines, so that a signal handler can write it
// without allocating.
char g_kept[16384];
size_t g_kept_len = 0;
volatile size_t g_kept_printed = 0;  // how much of g_kept is on the terminal already
volatile sig_atomic_t g_in_signal = 0;

// DOS colour numbers (blue is 1, red 4) against the terminal's (red is 1, blue 4).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void set_up_colours() {
    for (int fg = 0; fg < 16; ++fg)
        for (int bg = 0; bg < 8; ++bg) {
            g_pair[fg][bg] = 0;
            g_attr[fg][bg] = A_NORMAL;
        }
    if (!has_colors()) {
        // Monochrome: light panels in reverse, bright text in bold.
        for (int fg = 0; fg < 16; ++fg)
            for (int bg = 0; bg < 8; ++bg)
                g_attr[fg][bg] = (bg != 0 ? A_REVERSE : A_NORMAL) | (fg >= 8 ? A_BOLD : A_NORMAL);
        return;
    }
    start_color();
    bool sixteen = COLORS >= 16 && COLOR_PAIRS >= 129;
    // A terminal with exactly 64 pairs (screen, tmux) has no pair to spare: pair 0,
    // the default colours, becomes light grey on black and takes that combination.
    bool use_pair_zero = !sixteen && COLOR_PAIRS < 65;
    if (use_pair_zero) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int fg = 0; fg < 16; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
            short pair;
            short fg_colour = kCursesColour[fg & 7];
            if (sixteen) {
                pair = static_cast<short>(1 + fg * 8 + bg);
                if (fg >= 8) fg_colour = static_cast<short>(fg_colour + 8);
            } else {
                pair = static_cast<short>((fg & 7) * 8 + bg + (use_pair_zero ? 0 : 1));
                if (fg >= 8) g_attr[fg][bg] = A_BOLD;
            }
            if (use_pair_zero) {
                int grey_on_black = 7 * 8 + 0;
                if (pair == grey_on_black) pair = 0;
                else if (pair == 0) pair = static_cast<short>(grey_on_black);
            }
            if (pair != 0 && pair < COLOR_PAIRS) init_pair(pair, fg_colour, kCursesColour[bg]);
            g_pair[fg][bg] = pair < COLOR_PAIRS ? pair : 0;
        }
    }
}

void draw_cell(int row, int col, const Cell& cell) {
    int fg = cell.attr & 15;
    int bg = (cell.attr >> 4) & 7;
    attr_t attrs = g_attr[fg][bg] | ((cell.attr & 0x80) != 0 ? A_BLINK : A_NORMAL);
    wchar_t text[2] = {0, 0};
    text[0] = g_utf8 ? static_cast<wchar_t>(cp437_unicode(cell.ch)) : static_cast<wchar_t>(cp437_ascii(cell.ch));
    cchar_t cc;
    setcchar(&cc, text, attrs, g_pair[fg][bg], nullptr);
    // The bottom right cell of a terminal exactly 80 x 25 reports an error for the
    // wrap that cannot happen; the character is shown all the same.
    mvwadd_wch(stdscr, row, col, &cc);
}

// The terminal's cursor-style capability (Ss), where it has one.
const char* cursor_style_capability() {
    const char* cap = tigetstr("Ss");
    return (cap == nullptr || cap == reinterpret_cast<const char*>(-1)) ? nullptr : cap;
}

// Hidden, underline and block become the terminal's cursor visibility (0, 1, 2) and,
// where the terminal can set a cursor style, a blinking underline or block as the
// PC's cursor is. Called after a refresh, so that the style follows the drawing.
void show_cursor_shape() {
    if (g_shape_valid && g_shown_shape == g_cursor_shape) return;
    int visibility = g_cursor_shape == CursorShape::hidden ? 0 : g_cursor_shape == CursorShape::underline ? 1 : 2;
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    const char* style = cursor_style_capability();
    if (style != nullptr && visibility != 0) {
        putp(tiparm(style, visibility == 2 ? 1 : 3));
        std::fflush(stdout);
    }
    g_shown_shape = g_cursor_shape;
    g_shape_valid = true;
}

void check_size() {
    bool small = LINES < kScreenRows || COLS < kScreenCols;
    if (small) {
        werase(stdscr);
        mvwaddnstr(stdscr, 0, 0, kTooSmallNotice, COLS > 0 ? COLS : 0);
        curs_set(0);
        g_shape_valid = false;
        wrefresh(stdscr);
    } else if (g_too_small) {
        werase(stdscr);
    }
    if (small != g_too_small) g_shown_valid = false;
    g_too_small = small;
}

void handle_resize() {
    g_shown_valid = false;
    clearok(curscr, TRUE);
    check_size();
    platform_flush();
}

bool queue_empty() { return g_queue_head == g_queue_tail; }

void queue_bytes(const KeyBytes& k) {
    for (int i = 0; i < k.count; ++i) {
        int next = (g_queue_tail + 1) % static_cast<int>(sizeof g_queue);
        if (next == g_queue_head) return;  // a full queue drops keys, as a full BIOS buffer does
        g_queue[g_queue_tail] = k.bytes[i];
        g_queue_tail = next;
    }
}

long now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

// A wait for a key that fails at once, again and again, means that the terminal is
// gone (end of input without a hangup signal); ending as on a hangup is better than
// spinning on it for ever.
void note_failed_wait(long start_ms, int timeout_ms) {
    long waited = now_ms() - start_ms;
    if (timeout_ms > 0 && waited >= timeout_ms / 2) {
        g_failed_waits = 0;
        return;
    }
    if (++g_failed_waits < kLostTerminalWaits) return;
    platform_close();
    std::exit(128 + SIGHUP);
}

// Reads one report of the terminal, waiting up to timeout_ms (-1 forever), and
// decodes it. Returns false when nothing came.
bool read_report(int timeout_ms) {
    wtimeout(stdscr, timeout_ms);
    wint_t ch = 0;
    long start = timeout_ms != 0 ? now_ms() : 0;
    int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) {
        if (timeout_ms != 0) note_failed_wait(start, timeout_ms);
        return false;
    }
    g_failed_waits = 0;
    if (kind == KEY_CODE_YES) {
        if (ch == KEY_RESIZE) {
            handle_resize();
            return true;
        }
        const char* name = keyname(static_cast<int>(ch));
        queue_bytes(key_decode_named(&g_decoder, name != nullptr ? name : ""));
    } else {
        queue_bytes(key_decode_char(&g_decoder, static_cast<char32_t>(ch)));
    }
    return true;
}

// Takes the terminal's reports into the queue, waiting up to timeout_ms for the
// first; an Esc is held until the next report or the end of the Alt-prefix time.
void pump(int timeout_ms) {
    if (!read_report(timeout_ms)) return;
    while (g_decoder.esc_pending) {
        // The library has already waited its escape delay for a key sequence, so a
        // byte that belongs to this Esc is there at once.
        if (!read_report(0)) queue_bytes(key_decode_pause(&g_decoder));
    }
    while (read_report(0)) {
        while (g_decoder.esc_pending)
            if (!read_report(0)) queue_bytes(key_decode_pause(&g_decoder));
    }
}

void write_all(int fd, const char* text, size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, text, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        len -= static_cast<size_t>(n);
    }
}

void print_kept_messages() {
    size_t from = g_kept_printed;
    g_kept_printed = g_kept_len;
    if (from < g_kept_len) write_all(STDOUT_FILENO, g_kept + from, g_kept_len - from);
}

// SIGINT, SIGTERM, SIGHUP, SIGQUIT: restore the terminal and end with 128 + signal.
// endwin is not strictly async-signal-safe, but it only writes the terminal's reset
// strings and restores its modes, which is what this must do.
void on_quit_signal(int sig) {
    if (!g_in_signal) {
        g_in_signal = 1;
        if (g_open) endwin();
        g_open = false;
        print_kept_messages();
    }
    _exit(128 + sig);
}

// A crash restores the terminal too, then takes its normal course (core dump).
void on_crash_signal(int sig) {
    if (!g_in_signal) {
        g_in_signal = 1;
        if (g_open) endwin();
        g_open = false;
        print_kept_messages();
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

void install_signal_handlers() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_quit_signal;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&sa.sa_mask, sig);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
    sa.sa_handler = on_crash_signal;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL}) sigaction(sig, &sa, nullptr);
}

void close_at_exit() { platform_close(); }

}  // namespace

void platform_open() {
    for (auto& row : g_cells)
        for (auto& cell : row) cell = Cell{' ', make_attr(7, 0)};
    g_cursor_row = 1;
    g_cursor_col = 1;
    g_cursor_shape = CursorShape::underline;
    if (g_open) {
        g_shown_valid = false;
        return;
    }
    if (g_screen == nullptr) {
        std::setlocale(LC_ALL, "");
        const char* codeset = nl_langinfo(CODESET);
        g_utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
        g_screen = newterm(nullptr, stdout, stdin);
        if (g_screen == nullptr) {
            const char* term = std::getenv("TERM");
            std::fprintf(stderr, "cannot use the terminal (TERM=%s)\n", term != nullptr ? term : "");
            std::exit(1);
        }
        set_term(g_screen);
        cbreak();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, TRUE);
        set_escdelay(kAltPrefixMs);
        set_up_colours();
    } else {
        // Opened again after a close: the library takes the terminal back.
        reset_prog_mode();
        clearok(curscr, TRUE);
    }
    g_open = true;
    g_shown_valid = false;
    g_shape_valid = false;
    install_signal_handlers();
    if (!g_atexit_set) {
        std::atexit(close_at_exit);
        g_atexit_set = true;
    }
    werase(stdscr);
    check_size();
}

void platform_close() {
    if (g_open) {
        curs_set(1);
        const char* reset_style = tigetstr("Se");
        if (cursor_style_capability() != nullptr && reset_style != nullptr &&
            reset_style != reinterpret_cast<const char*>(-1)) {
            putp(reset_style);
            std::fflush(stdout);
        }
        endwin();
        g_open = false;
    }
    print_kept_messages();
}

void platform_flush() {
    if (!g_open) return;
    if (g_too_small) {
        check_size();
        if (g_too_small) return;
    }
    bool cells_same = g_shown_valid && std::memcmp(g_shown, g_cells, sizeof g_cells) == 0;
    bool cursor_same = g_shape_valid && g_shown_shape == g_cursor_shape &&
                       (g_cursor_shape == CursorShape::hidden ||
                        (g_shown_row == g_cursor_row && g_shown_col == g_cursor_col));
    if (cells_same && cursor_same) return;
    for (int r = 0; r < kScreenRows; ++r) {
        for (int c = 0; c < kScreenCols; ++c) {
            const Cell& cell = g_cells[r][c];
            if (g_shown_valid && g_shown[r][c].ch == cell.ch && g_shown[r][c].attr == cell.attr) continue;
            draw_cell(r, c, cell);
            g_shown[r][c] = cell;
        }
    }
    g_shown_valid = true;
    int row = g_cursor_row < 1 ? 1 : g_cursor_row > kScreenRows ? kScreenRows : g_cursor_row;
    int col = g_cursor_col < 1 ? 1 : g_cursor_col > kScreenCols ? kScreenCols : g_cursor_col;
    wmove(stdscr, row - 1, col - 1);
    g_shown_row = g_cursor_row;
    g_shown_col = g_cursor_col;
    wrefresh(stdscr);
    show_cursor_shape();
}

bool platform_key_waiting() {
    if (!queue_empty()) return true;
    if (!g_open) return false;
    platform_flush();
    pump(0);
    return !queue_empty();
}

int platform_read_key() {
    if (queue_empty()) {
        if (!g_open) return 0x1B;
        platform_flush();
        while (queue_empty()) pump(-1);
    }
    int byte = g_queue[g_queue_head];
    g_queue_head = (g_queue_head + 1) % static_cast<int>(sizeof g_queue);
    return byte;
}

bool platform_wait_key(int timeout_ms) {
    if (!queue_empty()) return true;
    if (!g_open) return false;
    platform_flush();
    long deadline = now_ms() + (timeout_ms > 0 ? timeout_ms : 0);
    for (;;) {
        long left = deadline - now_ms();
        pump(left > 0 ? static_cast<int>(left) : 0);
        if (!queue_empty()) return true;
        if (left <= 0) return false;
    }
}

void platform_bell() {
    if (g_open) beep();
    else write_all(STDOUT_FILENO, "\a", 1);
}

void platform_keep_message(const char* text) {
    size_t len = std::strlen(text);
    if (g_kept_len + len + 1 > sizeof g_kept) return;
    std::memcpy(g_kept + g_kept_len, text, len);
    g_kept_len += len;
    g_kept[g_kept_len++] = '\n';
}
