// Terminal backend: presents the cell array on a real terminal and reads its keys in
// keypad mode. ncursesw sets the terminal up, reads and decodes the keys and draws
// only the notice of a terminal too small; the screen itself goes out as the update
// planner's bytes (render.h), built from terminfo capabilities and sent with one write
// per flush. Only the cells that changed since the last flush are sent; the 80 x 25
// screen stands in the middle of a larger terminal, and a smaller one shows a
// one-line notice until it is made large enough again. The terminal reports mouse
// buttons (unless TELVARA_MOUSE=0), and a click becomes the keys it stands for
// (platform/host/keyboard.h). Every way out of the program (normal end, fatal signal)
// restores the terminal, the mouse to the terminal's own use, and prints the kept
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
#include <deque>
#include <initializer_list>
#include <langinfo.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "platform/core/cp437.h"
#include "platform/core/keys.h"
#include "platform/host/keyboard.h"
#include "platform/core/screen_cells.h"
#include "platform/host/terminal.h"
#include "platform/host/quit.h"
#include "platform/core/render.h"

namespace {

constexpr const char kTooSmallNotice[] = "Please make the terminal at least 80 x 25 characters.";

SCREEN* g_screen = nullptr;
bool g_open = false;
bool g_atexit_set = false;
bool g_utf8 = false;
bool g_too_small = false;

// Button reports in the SGR form, no motion; off again at every way out and while
// the program is stopped. The terminal ignores what it does not know.
constexpr const char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr const char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";
bool g_mouse_wanted = false;       // TELVARA_MOUSE is not 0
volatile sig_atomic_t g_mouse_on = 0;  // the terminal has been asked for reports

// What the terminal shows now; g_shown_valid false forces a full redraw.
Cell g_shown[kScreenRows][kScreenCols];
bool g_shown_valid = false;
int g_shown_row = 0;
int g_shown_col = 0;
CursorShape g_shown_shape = CursorShape::underline;
bool g_shape_valid = false;

// Decoded key bytes not read yet. The queue grows as needed, so that a paste of any
// length arrives whole.
std::deque<uint8_t> g_queue;
KeyDecoder g_decoder{};
int g_failed_waits = 0;
constexpr int kLostTerminalWaits = 1000;
constexpr int kQuitPollMs = 500;

// The kept messages as one block of lines, so that a signal handler can write it
// without allocating.
char g_kept[16384];
size_t g_kept_len = 0;
volatile size_t g_kept_printed = 0;  // how much of g_kept is on the terminal already
volatile sig_atomic_t g_in_signal = 0;
// Set when the program has been stopped (Ctrl-Z) and continued: the terminal has been
// used by others meanwhile and is drawn again from scratch.
volatile sig_atomic_t g_resumed = 0;
struct sigaction g_library_tstp;  // the library's own stop handler, which this wraps

// A write held up by the terminal (output stopped, a connection that hangs) gives up
// when a quit signal interrupts it, so that the program can end.
void write_all(int fd, const char* text, size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, text, len);
        if (n < 0 && errno == EINTR && platform_pending_quit() == 0) continue;
        if (n <= 0) return;
        text += n;
        len -= static_cast<size_t>(n);
    }
}

// Both are safe in a signal handler (the stop handler turns reports off and on).
void mouse_on() {
    if (!g_mouse_wanted || g_mouse_on) return;
    write_all(STDOUT_FILENO, kMouseOn, sizeof kMouseOn - 1);
    g_mouse_on = 1;
}

void mouse_off() {
    if (!g_mouse_on) return;
    write_all(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
    g_mouse_on = 0;
}

// The terminal's capabilities as the update planner needs them, what it knows of the
// terminal's cursor and pen, and the bytes of the update being built.
// Made at its first use and kept to the end: its thousands of strings are of no use
// to the shell commands, which never open the screen, and would cost each of them
// their construction at start-up and their destruction at the end.
RenderCaps& term_caps() {
    static RenderCaps* const caps = new RenderCaps;
    return *caps;
}
TermState g_term;
std::string g_out;
// sgr0 and the original colours, kept as plain bytes for the signal handlers.
char g_reset[128];
size_t g_reset_len = 0;

// DOS colour numbers (blue is 1, red 4) against the terminal's ANSI order (red 1, blue 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string* g_capture = nullptr;
int capture_char(int c) {
    *g_capture += static_cast<char>(c);
    return c;
}

// Whether the terminal has the capability (terminfo gives nullptr or -1 when not).
bool terminal_has(const char* cap) { return cap != nullptr && cap != reinterpret_cast<const char*>(-1); }

// A capability string with its padding worked out, as the terminal is sent it.
std::string expand(const char* cap) {
    std::string text;
    if (!terminal_has(cap)) return text;
    if (std::strstr(cap, "$<") == nullptr) return text.assign(cap);
    g_capture = &text;
    tputs(cap, 1, capture_char);
    g_capture = nullptr;
    return text;
}

// A parameterised capability with its parameters filled in, padding worked out.
std::string expand_with(const char* cap, int a) { return terminal_has(cap) ? expand(tiparm(cap, a)) : std::string(); }
std::string expand_with(const char* cap, int a, int b) {
    return terminal_has(cap) ? expand(tiparm(cap, a, b)) : std::string();
}

std::string utf8(char32_t u) {
    char bytes[4];
    return std::string(bytes, static_cast<size_t>(utf8_encode(u, bytes)));
}

// Whether the terminal line turns a newline into carriage return and newline.
bool newline_returns() {
    termios modes;
    if (tcgetattr(STDOUT_FILENO, &modes) != 0) return true;
    return (modes.c_oflag & OPOST) != 0 && (modes.c_oflag & ONLCR) != 0;
}

// The terminal's size, and where the screen stands in it: in the middle of a larger
// terminal, rounded towards the top left. When the place changes, the absolute
// motions are expanded anew.
void take_size() {
    RenderCaps& caps = term_caps();
    caps.term_rows = LINES;
    caps.term_cols = COLS;
    const int row_offset = LINES > kScreenRows ? (LINES - kScreenRows) / 2 : 0;
    const int col_offset = COLS > kScreenCols ? (COLS - kScreenCols) / 2 : 0;
    if (row_offset == caps.row_offset && col_offset == caps.col_offset) return;
    caps.row_offset = row_offset;
    caps.col_offset = col_offset;
    for (auto& row : caps.cup_ready)
        for (bool& ready : row) ready = false;
    caps.hpa.reset(caps.hpa.expand);
    caps.vpa.reset(caps.vpa.expand);
}

// The terminal's cursor-style capability (Ss), where it has one.
const char* cursor_style_capability() {
    const char* cap = tigetstr("Ss");
    return (cap == nullptr || cap == reinterpret_cast<const char*>(-1)) ? nullptr : cap;
}

// Fills term_caps() from terminfo for the terminal's present size and line modes.
void load_caps() {
    RenderCaps& caps = term_caps();
    for (auto& row : caps.cup_ready)
        for (bool& ready : row) ready = false;
    caps.cup_expand = [](int row, int col) {
        return expand_with(cursor_address, row - 1 + term_caps().row_offset, col - 1 + term_caps().col_offset);
    };
    caps.hpa.reset([](int c) { return expand_with(column_address, c - 1 + term_caps().col_offset); });
    caps.cuf.reset([](int n) { return expand_with(parm_right_cursor, n); });
    caps.cub.reset([](int n) { return expand_with(parm_left_cursor, n); });
    caps.vpa.reset([](int r) { return expand_with(row_address, r - 1 + term_caps().row_offset); });
    caps.cud.reset([](int n) { return expand_with(parm_down_cursor, n); });
    caps.cuu.reset([](int n) { return expand_with(parm_up_cursor, n); });
    caps.cuf1 = expand(cursor_right);
    caps.cub1 = expand(cursor_left);
    caps.cud1 = expand(cursor_down);
    caps.cuu1 = expand(cursor_up);
    caps.cr = expand(carriage_return);
    caps.home = expand(cursor_home);
    caps.cud1_returns = caps.cud1.find('\n') != std::string::npos && newline_returns();
    caps.clear = expand(clear_screen);
    caps.sgr0 = expand(exit_attribute_mode);
    caps.bold = expand(enter_bold_mode);
    caps.blink = expand(enter_blink_mode);
    caps.reverse = expand(enter_reverse_mode);
    bool ansi = terminal_has(set_a_foreground) && terminal_has(set_a_background);
    bool pc = terminal_has(set_foreground) && terminal_has(set_background);
    caps.colours = !(ansi || pc) || max_colors < 8 ? 0 : max_colors >= 16 ? 16 : 8;
    for (int c = 0; c < 16; ++c) {
        int shown = caps.colours == 16 ? c : c & 7;
        if (caps.colours == 0) caps.fg[c].clear();
        else if (ansi) caps.fg[c] = expand_with(set_a_foreground, kAnsiColour[shown & 7] + (shown & 8));
        else caps.fg[c] = expand_with(set_foreground, shown);
    }
    for (int c = 0; c < 8; ++c) {
        if (caps.colours == 0) caps.bg[c].clear();
        else if (ansi) caps.bg[c] = expand_with(set_a_background, kAnsiColour[c]);
        else caps.bg[c] = expand_with(set_background, c);
    }
    caps.am = auto_right_margin;
    caps.xenl = eat_newline_glitch;
    take_size();
    caps.rmam = expand(exit_am_mode);
    caps.smam = expand(enter_am_mode);
    caps.smir = expand(enter_insert_mode);
    caps.rmir = expand(exit_insert_mode);
    caps.ich1 = terminal_has(insert_character) ? expand(insert_character) : expand_with(parm_ich, 1);
    // The repeat is used only where it is the character followed by a tail that does
    // not depend on the character.
    caps.rep_tail.reset([](int n) {
        if (n < 2 || !terminal_has(repeat_char)) return std::string();
        std::string a = expand(tiparm(repeat_char, 'a', n));
        std::string b = expand(tiparm(repeat_char, 'b', n));
        if (a.size() > 1 && a[0] == 'a' && b[0] == 'b' && a.compare(1, std::string::npos, b, 1) == 0)
            return a.substr(1);
        return std::string();
    });
    for (int ch = 0; ch < 256; ++ch) {
        auto byte = static_cast<uint8_t>(ch);
        caps.glyph[ch] = g_utf8 ? utf8(cp437_unicode(byte)) : std::string(1, cp437_ascii(byte));
    }
    std::string reset = caps.sgr0 + (caps.colours != 0 ? expand(orig_pair) : std::string());
    // The terminal's own cursor style back, on every way out (a crash and a stop too).
    const char* reset_style = tigetstr("Se");
    if (cursor_style_capability() != nullptr && reset_style != nullptr &&
        reset_style != reinterpret_cast<const char*>(-1))
        reset += expand(reset_style);
    g_reset_len = reset.size() < sizeof g_reset ? reset.size() : 0;
    std::memcpy(g_reset, reset.data(), g_reset_len);
}

// After the library has drawn (the first time, after a resize, for the notice) the
// terminal's cursor and pen are unknown and everything is sent again.
void forget_terminal() {
    g_term = TermState{};
    g_shown_valid = false;
}

// Lets the library bring the terminal into its mode and clear it, so that nothing
// of its own is pending that a later key read would send.
void library_refresh() {
    clearok(curscr, TRUE);
    werase(stdscr);
    wrefresh(stdscr);
    forget_terminal();
}


// Hidden, underline and block become the terminal's cursor visibility (0, 1, 2) and,
// where the terminal can set a cursor style, a blinking underline or block as the
// PC's cursor is. The library keeps track of the visibility (and restores it at the
// end); the style goes straight to the terminal, as the library would hold it back.
void show_cursor_shape() {
    if (g_shape_valid && g_shown_shape == g_cursor_shape) return;
    int visibility = g_cursor_shape == CursorShape::hidden ? 0 : g_cursor_shape == CursorShape::underline ? 1 : 2;
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    const char* style = cursor_style_capability();
    if (style != nullptr && visibility != 0) {
        std::string bytes = expand(tiparm(style, visibility == 2 ? 1 : 3));
        write_all(STDOUT_FILENO, bytes.data(), bytes.size());
    }
    g_shown_shape = g_cursor_shape;
    g_shape_valid = true;
}

void check_size() {
    bool small = LINES < kScreenRows || COLS < kScreenCols;
    if (small) {
        clearok(curscr, TRUE);
        werase(stdscr);
        const std::vector<std::string> notice = wrap_notice(kTooSmallNotice, COLS, LINES);
        for (size_t i = 0; i < notice.size(); ++i)
            mvwaddnstr(stdscr, static_cast<int>(i), 0, notice[i].c_str(), COLS);
        curs_set(0);
        g_shape_valid = false;
        wrefresh(stdscr);
        forget_terminal();
    }
    if (small != g_too_small) g_shown_valid = false;
    g_too_small = small;
}

// The library has taken the new size and marked its screen for a redraw: let it do
// that now, not at the next key read, and then send everything again.
void handle_resize() {
    take_size();
    check_size();
    if (!g_too_small) library_refresh();
    platform_flush();
}

// After a stop and continue: the library's own redraw is followed by the full screen.
void redraw_after_stop() {
    g_resumed = 0;
    if (!g_open) return;
    g_shape_valid = false;  // the stop gave the terminal its own cursor style back
    take_size();
    check_size();
    if (!g_too_small) library_refresh();
    platform_flush();
}

bool queue_empty() { return g_queue.empty(); }

// A mouse report: taken to the screen's own rows and columns and turned into the keys
// it stands for. Nothing while the notice of a terminal too small shows.
void queue_click(const MouseReport& report) {
    if (g_too_small) return;
    MouseReport at = report;
    at.row -= term_caps().row_offset;
    at.col -= term_caps().col_offset;
    uint8_t keys[kMaxClickKeys];
    const int count = platform_click_keys(at, keys, kMaxClickKeys);
    for (int i = 0; i < count; ++i) g_queue.push_back(keys[i]);
}

// The number of keys in the bytes of one report: an extended key is 0 and its scan code.
int key_count(const KeyBytes& k) {
    int keys = 0;
    for (int i = 0; i < k.count; ++i, ++keys)
        if (k.bytes[i] == 0) ++i;
    return keys;
}

// While the notice of a terminal too small shows, the program's screen cannot be
// seen: a key is not acted on but refused with a bell, so that nothing happens unseen.
void queue_bytes(const KeyBytes& k) {
    if (g_too_small) {
        for (int i = key_count(k); i > 0; --i) beep();
        return;
    }
    for (int i = 0; i < k.count; ++i) g_queue.push_back(k.bytes[i]);
    if (k.has_mouse) queue_click(k.mouse);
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
    platform_note_quit(SIGHUP);
    platform_check_quit();
}

// Reads one report of the terminal, waiting up to timeout_ms (-1 forever), and
// decodes it. Returns false when nothing came.
bool read_report(int timeout_ms) {
    wtimeout(stdscr, timeout_ms);
    wint_t ch = 0;
    long start = timeout_ms != 0 ? now_ms() : 0;
    int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) {
        if (platform_pending_quit() != 0) return false;
        if (g_resumed) {
            redraw_after_stop();
            return false;
        }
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
    platform_check_quit();
    if (!read_report(timeout_ms)) return;
    while (key_decoder_waiting(&g_decoder)) {
        // The library has already waited its escape delay for a key sequence, so a
        // byte that belongs to this Esc is there at once.
        if (!read_report(0)) queue_bytes(key_decode_pause(&g_decoder));
    }
    while (read_report(0)) {
        while (key_decoder_waiting(&g_decoder))
            if (!read_report(0)) queue_bytes(key_decode_pause(&g_decoder));
    }
}

void print_kept_messages() {
    size_t from = g_kept_printed;
    g_kept_printed = g_kept_len;
    if (from < g_kept_len) write_all(STDERR_FILENO, g_kept + from, g_kept_len - from);
}

// A crash: restore the terminal and print the kept messages from the handler.
// endwin is not strictly async-signal-safe, but it only writes the terminal's reset
// strings and restores its modes, which is what this must do.
void restore_in_signal() {
    if (g_in_signal) return;
    g_in_signal = 1;
    if (g_open) {
        mouse_off();
        write_all(STDOUT_FILENO, g_reset, g_reset_len);
        endwin();
    }
    g_open = false;
    print_kept_messages();
}

// SIGINT, SIGTERM, SIGHUP, SIGQUIT: noted here; a wait for a key that it interrupts
// (the handler is installed without SA_RESTART) ends the program (platform/quit.h).
void on_quit_signal(int sig) {
    const int saved_errno = errno;
    platform_note_quit(sig);
    errno = saved_errno;
}

// A crash restores the terminal too, then takes its normal course (core dump).
void on_crash_signal(int sig) {
    restore_in_signal();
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

// A terminal that cannot place the cursor (TERM=dumb, a printing terminal) cannot show
// the screen: the program ends before it draws anything.
[[noreturn]] void refuse_terminal() {
    const char* term = std::getenv("TERM");
    endwin();
    delscreen(g_screen);
    g_screen = nullptr;
    std::fprintf(stderr, "%s: the terminal (TERM=%s) cannot move the cursor; a full-screen terminal is needed\n",
                 program_invocation_short_name, term != nullptr ? term : "");
    std::exit(1);
}


// The keys come in more forms than a terminal's entry lists: tmux and screen send
// their own (xterm's F1 to F12, Shift-Tab, Ins, Del, PgUp and PgDn, and ESC [ 1 ~ and
// ESC [ 4 ~ for Home and End) whatever TERM the program is given (TERM=xterm-256color
// or linux in tmux is common, and those entries list other forms for some of them);
// xterm sends ESC [ H and ESC [ F outside keypad mode, rxvt ESC [ 7 ~ and ESC [ 8 ~,
// the Linux console ESC [ [ A to ESC [ [ E for F1 to F5. The forms an entry lacks are
// added to the library's key database, unless one is already another key or the
// start of one.
void add_other_key_forms() {
    static const struct {
        const char* sequence;
        int key;
    } kForms[] = {
        {"\033OP", KEY_F(1)},     {"\033OQ", KEY_F(2)},     {"\033OR", KEY_F(3)},     {"\033OS", KEY_F(4)},
        {"\033[11~", KEY_F(1)},   {"\033[12~", KEY_F(2)},   {"\033[13~", KEY_F(3)},   {"\033[14~", KEY_F(4)},
        {"\033[[A", KEY_F(1)},    {"\033[[B", KEY_F(2)},    {"\033[[C", KEY_F(3)},    {"\033[[D", KEY_F(4)},
        {"\033[[E", KEY_F(5)},    {"\033[15~", KEY_F(5)},   {"\033[17~", KEY_F(6)},   {"\033[18~", KEY_F(7)},
        {"\033[19~", KEY_F(8)},   {"\033[20~", KEY_F(9)},   {"\033[21~", KEY_F(10)},  {"\033[Z", KEY_BTAB},
        {"\033[2~", KEY_IC},      {"\033[3~", KEY_DC},      {"\033[5~", KEY_PPAGE},   {"\033[6~", KEY_NPAGE},
        {"\033[A", KEY_UP},       {"\033[B", KEY_DOWN},     {"\033[C", KEY_RIGHT},    {"\033[D", KEY_LEFT},
        {"\033OA", KEY_UP},       {"\033OB", KEY_DOWN},     {"\033OC", KEY_RIGHT},    {"\033OD", KEY_LEFT},
        {"\033[1~", KEY_HOME},    {"\033[7~", KEY_HOME},    {"\033[H", KEY_HOME},     {"\033OH", KEY_HOME},
        {"\033[4~", KEY_END},     {"\033[8~", KEY_END},     {"\033[F", KEY_END},      {"\033OF", KEY_END},
    };
    for (const auto& form : kForms)
        if (key_defined(form.sequence) == 0) define_key(form.sequence, form.key);
}
// SIGTSTP: the terminal's colours go back to its defaults before the library hands
// the terminal to the shell and stops the program; once continued, the screen is
// drawn again (the library only knows a blank one). Installed without SA_RESTART, so
// that a wait for a key returns and the redraw happens at once.
void on_stop_signal(int sig) {
    int saved_errno = errno;
    const bool mouse = g_mouse_on;
    if (g_open) {
        mouse_off();
        write_all(STDOUT_FILENO, g_reset, g_reset_len);
    }
    if (g_library_tstp.sa_handler != SIG_DFL && g_library_tstp.sa_handler != SIG_IGN) {
        g_library_tstp.sa_handler(sig);
    } else {
        if (g_open) endwin();
        signal(SIGTSTP, SIG_DFL);
        raise(SIGTSTP);
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sigemptyset(&sa.sa_mask);
        sa.sa_handler = on_stop_signal;
        sigaction(SIGTSTP, &sa, nullptr);
        if (g_open) reset_prog_mode();
    }
    if (g_open && mouse) mouse_on();
    g_resumed = 1;
    errno = saved_errno;
}

void install_stop_handler() {
    struct sigaction current;
    sigaction(SIGTSTP, nullptr, &current);
    if (current.sa_handler == on_stop_signal || current.sa_handler == SIG_IGN) return;
    g_library_tstp = current;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_stop_signal;
    sigaction(SIGTSTP, &sa, nullptr);
}

}  // namespace

void platform_open() {
    reset_screen_cells();
    if (g_open) {
        g_shown_valid = false;
        return;
    }
    if (g_screen == nullptr) {
        // Only the character type matters here (UTF-8 or not); loading the other
        // categories would cost a third of the start-up's system calls.
        std::setlocale(LC_CTYPE, "");
        const char* codeset = nl_langinfo(CODESET);
        g_utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
        g_screen = newterm(nullptr, stdout, stdin);
        if (g_screen == nullptr) {
            const char* term = std::getenv("TERM");
            std::fprintf(stderr, "cannot use the terminal (TERM=%s)\n", term != nullptr ? term : "");
            std::exit(1);
        }
        set_term(g_screen);
        if (!terminal_has(cursor_address)) refuse_terminal();
        cbreak();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, TRUE);
        add_other_key_forms();
        set_escdelay(kAltPrefixMs);
        // Mouse reports reach the key decoder whole: the library's own mouse key
        // (kmous, the start of a report on some terminals) is switched off.
        keyok(KEY_MOUSE, FALSE);
        const char* mouse = std::getenv("TELVARA_MOUSE");
        g_mouse_wanted = mouse == nullptr || std::strcmp(mouse, "0") != 0;
    } else {
        // Opened again after a close: the library takes the terminal back.
        reset_prog_mode();
    }
    g_open = true;
    g_shown_valid = false;
    g_shape_valid = false;
    install_signal_handlers();
    install_stop_handler();
    if (!g_atexit_set) {
        std::atexit(close_at_exit);
        g_atexit_set = true;
    }
    // From here on the library only reads keys; the screen is sent by platform_flush.
    library_refresh();
    load_caps();
    g_too_small = false;
    check_size();
    mouse_on();
}

void platform_close() {
    if (g_open) {
        std::fflush(stdout);
        mouse_off();
        write_all(STDOUT_FILENO, g_reset, g_reset_len);
        curs_set(1);
        endwin();
        g_open = false;
    }
    print_kept_messages();
}

void platform_flush() {
    if (!g_open) return;
    if (g_resumed) {
        redraw_after_stop();
        return;
    }
    if (g_too_small) {
        check_size();
        if (g_too_small) return;
    }
    bool cells_same = g_shown_valid && std::memcmp(g_shown, g_cells, sizeof g_cells) == 0;
    bool cursor_same = g_shape_valid && g_shown_shape == g_cursor_shape && g_shown_row == g_cursor_row &&
                       g_shown_col == g_cursor_col;
    if (cells_same && cursor_same) return;
    bool visible = g_cursor_shape != CursorShape::hidden;
    // A hidden cursor is put where the program leaves it only when it is hidden or
    // moved; the drawing itself leaves it where the last cell was sent.
    bool place = visible || !cursor_same;
    // The cursor goes out of sight before the drawing and comes back after it.
    if (!visible) show_cursor_shape();
    g_out.clear();
    render_update(term_caps(), g_shown_valid ? g_shown : nullptr, g_cells, place, g_cursor_row, g_cursor_col, &g_term,
                  &g_out);
    std::memcpy(g_shown, g_cells, sizeof g_cells);
    g_shown_valid = true;
    g_shown_row = g_cursor_row;
    g_shown_col = g_cursor_col;
    std::fflush(stdout);
    write_all(STDOUT_FILENO, g_out.data(), g_out.size());
    if (visible) show_cursor_shape();
}

bool platform_key_waiting() {
    platform_check_quit();
    if (!queue_empty()) return true;
    if (!g_open) return false;
    platform_flush();
    pump(0);
    return !queue_empty();
}

int platform_read_key() {
    platform_check_quit();
    if (queue_empty()) {
        if (!g_open) return 0x1B;
        platform_flush();
        // A signal that comes just before the wait starts cannot interrupt it: the
        // wait wakes up now and then to look.
        while (queue_empty()) pump(kQuitPollMs);
    }
    int byte = g_queue.front();
    g_queue.pop_front();
    return byte;
}

bool platform_wait_key(int timeout_ms) {
    platform_check_quit();
    if (!queue_empty()) return true;
    if (!g_open) return false;
    platform_flush();
    long deadline = now_ms() + (timeout_ms > 0 ? timeout_ms : 0);
    for (;;) {
        long left = deadline - now_ms();
        long slice = left < kQuitPollMs ? left : kQuitPollMs;
        pump(slice > 0 ? static_cast<int>(slice) : 0);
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
