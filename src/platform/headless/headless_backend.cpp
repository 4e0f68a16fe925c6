// Headless backend: the screen is the cell array with nothing behind it, keys come
// from a script that may hold idle steps, and time can be frozen. Used by every unit
// and flow test.
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <chrono>

#include "platform/headless/headless.h"
#include "platform/core/keycodes.h"
#include "platform/host/quit.h"

namespace {
// Clicks are rewritten in here as they are reached, so the script's length and its later positions
// can change while it is read.
std::string g_keys;
size_t g_key_pos = 0;
int g_bells = 0;
int g_flushes = 0;
std::vector<std::string> g_messages;
void (*g_read_hook)(size_t) = nullptr;
size_t g_quit_at = std::string::npos;  // script position where a quit signal comes
int g_quit_signal = 0;
bool g_clock_fixed = false;
std::tm g_clock_tm{};
size_t g_snapshot_at = std::string::npos;
Cell g_snapshot[kScreenRows][kScreenCols];
int g_snapshot_cursor[2];
CursorShape g_snapshot_shape = CursorShape::hidden;
int g_clock_ms = 0;  // milliseconds into the frozen second

// An idle step in the script: a 0, this marker (no key has it as its scan code) and
// the seconds as a little-endian word.
constexpr unsigned char kIdleMarker = 0xFF;
constexpr size_t kIdleBytes = 4;
long g_idle_left_ms = -1;  // what is left of the step at g_key_pos; -1 not begun

// A mouse report in the script: a 0, this marker, the row, the column, the button and
// the flags (1 let go, 2 Ctrl).
constexpr unsigned char kClickMarker = 0xFE;
constexpr size_t kClickBytes = 6;

// Wants all six bytes of the report to be there; a 0 and marker with fewer bytes behind them are
// read as plain key bytes.
bool click_pending() {
    return g_key_pos + kClickBytes <= g_keys.size() && g_keys[g_key_pos] == '\0' &&
           static_cast<unsigned char>(g_keys[g_key_pos + 1]) == kClickMarker;
}

// Replaces the mouse reports at the script position by the keys they stand for now.
void take_clicks() {
    // A loop, because a click that stands for no keys vanishes and may bring the next report to
    // the same position.
    while (click_pending()) {
        auto byte = [](size_t i) { return static_cast<unsigned char>(g_keys[g_key_pos + i]); };
        MouseReport report{};
        report.row = byte(2);
        report.col = byte(3);
        report.button = byte(4);
        report.press = (byte(5) & 1) == 0;
        report.ctrl = (byte(5) & 2) != 0;
        uint8_t keys[kMaxClickKeys];
        const int count = platform_click_keys(report, keys, kMaxClickKeys);
        // Every later position moves with this: a report that becomes two keys brings what follows
        // it four bytes nearer, and positions set for a quit or a snapshot count in the changed
        // script.
        g_keys.replace(g_key_pos, kClickBytes, reinterpret_cast<const char*>(keys), static_cast<size_t>(count));
    }
}

bool idle_pending() {
    return g_key_pos + kIdleBytes <= g_keys.size() && g_keys[g_key_pos] == '\0' &&
           static_cast<unsigned char>(g_keys[g_key_pos + 1]) == kIdleMarker;
}

// Call only while idle_pending() holds. The first call loads the step's length, so bytes 0x2C 0x01
// give 300 seconds, 300000 ms; later calls return what use_idle has left of it.
long idle_left_ms() {
    if (g_idle_left_ms < 0) {
        long seconds = static_cast<unsigned char>(g_keys[g_key_pos + 2]) |
                       (static_cast<unsigned char>(g_keys[g_key_pos + 3]) << 8);
        g_idle_left_ms = seconds * 1000;
    }
    return g_idle_left_ms;
}

void advance_clock(long ms) {
    if (!g_clock_fixed || ms <= 0) return;
    long total = g_clock_ms + ms;
    // At 59 s and 700 ms, 500 ms more make 1200: tm_sec becomes 60 and 200 ms stay over. mktime
    // then carries the 60 into the minute, and on into hour and date if need be.
    g_clock_tm.tm_sec += static_cast<int>(total / 1000);
    g_clock_ms = static_cast<int>(total % 1000);
    std::mktime(&g_clock_tm);
}

// Lets up to ms pass in idle steps; returns the time that passed.
long use_idle(long ms) {
    long passed = 0;
    // Steps that follow each other are used up in one call: 5000 ms against steps of 2 and 10
    // seconds take 2000 and 3000, and leave 7000 of the second.
    while (ms > passed && idle_pending()) {
        long take = idle_left_ms();
        if (take > ms - passed) take = ms - passed;
        g_idle_left_ms -= take;
        passed += take;
        if (g_idle_left_ms == 0) {
            g_key_pos += kIdleBytes;
            g_idle_left_ms = -1;
        }
    }
    advance_clock(passed);
    return passed;
}

void take_snapshot_when_due() {
    // Taken once and then disarmed, so that repeated reads at the end of the script do not
    // overwrite the picture.
    if (g_key_pos != g_snapshot_at) return;
    std::memcpy(g_snapshot, g_cells, sizeof g_snapshot);
    g_snapshot_cursor[0] = g_cursor_row;
    g_snapshot_cursor[1] = g_cursor_col;
    g_snapshot_shape = g_cursor_shape;
    g_snapshot_at = std::string::npos;
}
}  // namespace

void platform_open() {
    reset_screen_cells();
    // The key script, the clock, the read hook and the snapshot survive an open, but a quit
    // position does not, so headless_quit_at has to come after it.
    g_quit_at = std::string::npos;
    g_bells = 0;
    g_flushes = 0;
    g_messages.clear();
}

void platform_close() {}
void platform_flush() { ++g_flushes; }

void headless_set_keys(const std::string& keys) {
    g_keys = keys;
    g_key_pos = 0;
    // Forgets a half-used idle step of the old script, whose remainder would otherwise be taken
    // for the new script's first step.
    g_idle_left_ms = -1;
}
void headless_add_keys(const std::string& keys) { g_keys += keys; }
size_t headless_keys_left() { return g_keys.size() - g_key_pos; }
std::string ext(int scan_code) { return std::string(1, '\0') + static_cast<char>(scan_code); }
std::string click_at(int row, int col, int button, bool press, bool ctrl) {
    std::string step(kClickBytes, '\0');
    step[1] = static_cast<char>(kClickMarker);
    step[2] = static_cast<char>(row);
    step[3] = static_cast<char>(col);
    step[4] = static_cast<char>(button);
    step[5] = static_cast<char>((press ? 0 : 1) | (ctrl ? 2 : 0));
    return step;
}
std::string no_key_for(int seconds) {
    std::string step(kIdleBytes, '\0');
    step[1] = static_cast<char>(kIdleMarker);
    // The length is kept in 16 bits, so it holds 0 to 65535 seconds.
    step[2] = static_cast<char>(seconds & 0xFF);
    step[3] = static_cast<char>((seconds >> 8) & 0xFF);
    return step;
}

// An exhausted script keeps answering Esc, so a key is always waiting but during an
// idle step.
bool platform_key_waiting() {
    // No time passes here: a loop that only polls stays without a key during an idle step until
    // something waits, sleeps or reads.
    platform_check_quit();
    take_clicks();
    return !idle_pending();
}
void headless_quit_at(size_t position, int signal) {
    g_quit_at = position;
    g_quit_signal = signal;
}
void headless_set_read_hook(void (*hook)(size_t)) { g_read_hook = hook; }
int platform_read_key() {
    take_clicks();
    // Looked at before the idle steps and again after each, so a snapshot position may be that of
    // a step or of the key behind it.
    take_snapshot_when_due();
    while (idle_pending()) {
        use_idle(idle_left_ms());
        take_clicks();
        take_snapshot_when_due();
    }
    if (g_read_hook != nullptr && g_key_pos < g_keys.size()) g_read_hook(g_key_pos);
    // At or past the position, so a quit set at the script's length comes with the first Esc. It
    // is disarmed first and so is noted once.
    if (g_key_pos >= g_quit_at) {
        g_quit_at = std::string::npos;
        platform_note_quit(g_quit_signal);
    }
    platform_check_quit();
    // Through unsigned char, so that bytes from 0x80 up come back as 128 to 255 and not as
    // negative numbers.
    if (g_key_pos < g_keys.size()) return static_cast<unsigned char>(g_keys[g_key_pos++]);
    return kKeyEsc;
}
bool platform_wait_key(int timeout_ms) {
    platform_check_quit();
    take_clicks();
    // Only idle time passes, never the rest of the timeout. Waiting 1000 ms in a 3-second step
    // returns false twice and true the third time, when the step is used up.
    use_idle(timeout_ms > 0 ? timeout_ms : 0);
    take_clicks();
    return !idle_pending();
}

void platform_bell() { ++g_bells; }
int headless_bell_count() { return g_bells; }
void platform_keep_message(const char* text) { g_messages.emplace_back(text); }
const std::vector<std::string>& headless_kept_messages() { return g_messages; }

void headless_set_clock(const DosDate& date, const DosTime& time) {
    g_clock_fixed = true;
    g_clock_tm = std::tm{};
    g_clock_tm.tm_year = date.year - 1900;
    g_clock_tm.tm_mon = date.month - 1;
    g_clock_tm.tm_mday = date.day;
    g_clock_tm.tm_hour = time.hour;
    g_clock_tm.tm_min = time.minute;
    g_clock_tm.tm_sec = time.second;
    // Leaves it to mktime to find out whether summer time holds on that date.
    g_clock_tm.tm_isdst = -1;
    g_clock_ms = 0;
    std::mktime(&g_clock_tm);  // fills in the day of the week
}
void headless_use_host_clock() { g_clock_fixed = false; }

static std::tm now_tm() {
    if (g_clock_fixed) return g_clock_tm;
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

void platform_get_time(DosTime* time) {
    std::tm tm = now_tm();
    *time = DosTime{tm.tm_hour, tm.tm_min, tm.tm_sec};
}
void platform_get_date(DosDate* date) {
    std::tm tm = now_tm();
    *date = DosDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_wday};
}
void platform_sleep_ms(int ms) {
    if (ms <= 0) return;
    long idle = use_idle(ms);
    if (g_clock_fixed) {
        // use_idle has already moved the clock by the idle part, so only the rest is added: 5000
        // ms over a 2-second step add 3000 here.
        advance_clock(ms - idle);
        return;
    }
    if (idle == 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
int platform_ms_to_next_minute() {
    std::tm tm = now_tm();
    // At second 0 this is a whole minute, 60000, not 0. Frozen at 59 s and 250 ms it is 750.
    return (60 - tm.tm_sec) * 1000 - (g_clock_fixed ? g_clock_ms : 0);
}

std::string headless_text(int row, int col, int len) {
    std::string out;
    // Stops at the right edge, so the text may be shorter than len; row and col themselves are not
    // checked.
    for (int c = col; c < col + len && c <= kScreenCols; ++c) out += static_cast<char>(g_cells[row - 1][c - 1].ch);
    return out;
}
int headless_attr(int row, int col) { return g_cells[row - 1][col - 1].attr; }
int headless_fg(int row, int col) { return headless_attr(row, col) & 15; }
int headless_bg(int row, int col) { return (headless_attr(row, col) >> 4) & 7; }
bool headless_blink(int row, int col) { return (headless_attr(row, col) & 0x80) != 0; }
// Attribute 0x9E has foreground 14, background 1 and the blink bit, which makes colour 30.
int headless_colour(int row, int col) { return headless_fg(row, col) + (headless_blink(row, col) ? 16 : 0); }
std::string headless_dump() {
    std::string out;
    for (int r = 1; r <= kScreenRows; ++r) out += headless_text(r) + "\n";
    return out;
}
int headless_flush_count() { return g_flushes; }

void headless_snapshot_at(size_t key_index) { g_snapshot_at = key_index; }
void headless_show_snapshot() {
    // Overwrites the live cells, so whatever was drawn after the snapshot is gone; the snapshot
    // itself stays and can be shown again.
    std::memcpy(g_cells, g_snapshot, sizeof g_snapshot);
    g_cursor_row = g_snapshot_cursor[0];
    g_cursor_col = g_snapshot_cursor[1];
    g_cursor_shape = g_snapshot_shape;
}
