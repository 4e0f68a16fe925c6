// The places of the screen that clicks stand for keys at: the table of key labels,
// the click list of the loop reading keys, and the resolver the keyboard layer asks.
#include "screen/click_map.h"

#include <cstring>

#include "platform/host/host.h"
#include "platform/core/core.h"

namespace {

// A key as the table names it: a plain key byte, or kExtended plus a scan code.
constexpr int kExtended = 0x100;

// A key label: the text that the screen draws at (row, col), or anywhere on the row
// where col is 0 (the function-key bars, whose pieces move with the bar drawn). A
// click on any cell of the text is the key, while the screen shows the text there.
struct KeyLabel {
    int row, col;
    const char* text;
    int key;
};

// Longer texts first where one begins another ("F6PHONE #1" of the form key bar).
constexpr KeyLabel kKeyLabels[] = {
    // main mode: the F1 label, the help bar, the form key bar, the search help bar
    {24, 2, " F1=HELP", kExtended + kScanF1},
    {25, 0, "F2ADD", kExtended + kScanF2},
    {25, 0, "F3MODIFY", kExtended + kScanF3},
    {25, 0, "F4DELETE", kExtended + kScanF4},
    {25, 0, "F5SEARCH", kExtended + kScanF5},
    {25, 0, "F6PHONE #1", kExtended + kScanF6},
    {25, 0, "F6PHONE", kExtended + kScanF6},
    {25, 0, "F7PRINT", kExtended + kScanF7},
    {25, 0, "F8FILES", kExtended + kScanF8},
    {25, 0, "F9UNTAGALL", kExtended + kScanF9},
    {25, 0, "F9(UN)TAGALL", kExtended + kScanF9},
    {25, 0, "F10SAVE", kExtended + kScanF10},
    // the file prompt of the start-up screen, its F1 label; the F10 label of the
    // setup screens
    {13, 44, "<ENTER>", kKeyEnter},
    {24, 2, "F1=Setup", kExtended + kScanF1},
    {24, 2, "F1=SETUP", kExtended + kScanF1},  // as the modem setup leaves it
    {24, 2, "F10=SAVE", kExtended + kScanF10},
    // the leaving dialog and its "Save Tagged Records" box
    {20, 32, "<Esc> Exit", kKeyEsc},
    {21, 32, "<ENTER> Return", kKeyEnter},
    {19, 38, "Yes", 'Y'},
    {20, 38, "No", 'N'},
    // the delete box
    {18, 32, "<D>isplayed record", 'D'},
    {19, 32, "<T>agged records", 'T'},
    {20, 35, "<Esc> to Exit", kKeyEsc},
    // the F8 box
    {15, 28, "Press <Esc> to return", kKeyEsc},
    {17, 34, "<Enter> to 'NEW FILE'", kKeyEnter},
    // the print menu's return address question and file name prompt, the print
    // failure box
    {19, 41, "Yes", 'Y'},
    {20, 41, "No", 'N'},
    {15, 44, "<ENTER>", kKeyEnter},
    {19, 34, "<R>etry", 'R'},
    {19, 45, "<Esc>", kKeyEsc},
    // phone mode: logging the call, waiting for the connection
    {16, 35, "Yes", 'Y'},
    {17, 32, "<ENTER> = No", kKeyEnter},
    {14, 35, "<space bar>", ' '},
    {16, 28, "<ESC>", kKeyEsc},
    // telvset's directory boxes
    {7, 59, "<ENTER>", kKeyEnter},
    {14, 58, "<ENTER>", kKeyEnter},
};

ClickList g_list{};

// True when the screen shows text from (row, col) on.
bool shows(int row, int col, const char* text) {
    const int len = static_cast<int>(std::strlen(text));
    if (col < 1 || col + len - 1 > kScreenCols) return false;
    for (int i = 0; i < len; ++i)
        if (g_cells[row - 1][col - 1 + i].ch != static_cast<uint8_t>(text[i])) return false;
    return true;
}

// The key of the label under (row, col), or -1.
int label_key(int row, int col) {
    for (const KeyLabel& label : kKeyLabels) {
        if (label.row != row) continue;
        const int len = static_cast<int>(std::strlen(label.text));
        const int first = label.col != 0 ? label.col : col - len + 1;
        const int last = label.col != 0 ? label.col : col;
        for (int start = first; start <= last; ++start)
            if (col >= start && col < start + len && shows(row, start, label.text)) return label.key;
    }
    return -1;
}

int entry_at(const ClickList& list, int row, int col) {
    for (int i = 0; i < list.count; ++i) {
        const ClickEntry& e = list.entries[i];
        if (row >= e.top && row <= e.bottom && col >= e.left && col <= e.right) return i;
    }
    return -1;
}

// The keys of one click; a click whose keys do not all fit stands for none.
struct KeyOut {
    uint8_t* keys;
    int max;
    int count;
    bool full;
    int total() const { return full ? 0 : count; }
    void add(int key) {
        const int size = key >= kExtended ? 2 : 1;
        if (count + size > max) full = true;
        if (full) return;
        if (key >= kExtended) {
            keys[count++] = 0;
            keys[count++] = static_cast<uint8_t>(key - kExtended);
        } else {
            keys[count++] = static_cast<uint8_t>(key);
        }
    }
};

}  // namespace

void click_list_set(const ClickList& list) { g_list = list; }
void click_list_clear() { g_list = ClickList{}; }
ClickList click_list_get() { return g_list; }

ClickList click_list_rows(int top, int left, int right, int count, int current) {
    ClickList list{};
    list.count = count < kMaxClickEntries ? count : kMaxClickEntries;
    for (int i = 0; i < list.count; ++i) list.entries[i] = ClickEntry{top + i, left, top + i, right};
    list.current = current;
    list.back_scan = kScanUp;
    list.on_scan = kScanDown;
    list.take_key = kKeyEnter;
    list.wheel = true;
    return list;
}

// The card i behind the front one (0 the nearest) shows its top edge and its tab
// line on the rows 10 - 2i and 11 - 2i, columns 10 - 2i to 66 - 2i.
ClickList click_list_stack(int shown) {
    ClickList list{};
    list.count = shown < 0 ? 0 : shown > 5 ? 5 : shown;
    for (int i = 0; i < list.count; ++i) list.entries[i] = ClickEntry{10 - 2 * i, 10 - 2 * i, 11 - 2 * i, 66 - 2 * i};
    list.current = -1;
    list.back_scan = kScanUp;
    list.on_scan = kScanDown;
    list.take_key = 0;
    list.wheel = true;
    return list;
}

int click_map_keys(const MouseReport& report, uint8_t* keys, int max) {
    KeyOut out{keys, max, 0, false};
    // Only plain presses: a click with Ctrl or Alt, a release, a motion and the other
    // buttons are left alone.
    if (!report.press || report.motion || report.ctrl || report.alt || report.shift) return 0;
    if (report.button == kMouseWheelUp || report.button == kMouseWheelDown) {
        if (g_list.wheel)
            out.add(kExtended + (report.button == kMouseWheelUp ? g_list.back_scan : g_list.on_scan));
        return out.total();
    }
    if (report.button != kMouseLeft) return 0;
    const int key = label_key(report.row, report.col);
    if (key >= 0) {
        out.add(key);
        return out.total();
    }
    const int i = entry_at(g_list, report.row, report.col);
    if (i < 0) return 0;
    for (int step = g_list.current; step < i; ++step) out.add(kExtended + g_list.on_scan);
    for (int step = g_list.current; step > i; --step) out.add(kExtended + g_list.back_scan);
    if (g_list.take_key != 0) out.add(g_list.take_key);
    return out.total();
}

void click_map_install() { platform_set_click_resolver(click_map_keys); }
