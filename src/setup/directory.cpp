// Directory entry check of the setup program: three forms pass at once, anything else
// is looked for on the disk with the DOS directory search (existing files and
// directories, case-insensitive, wildcards), and a name not found gets the red box.
#include "setup/directory.h"

#include <cstring>

#include "platform/host/host.h"
#include "screen/screen.h"
#include "setup/setup_state.h"

namespace {

constexpr int kMaxField = 64;

bool blanks_from(const char* text, int from, int n) {
    for (int i = from; i < n; ++i)
        if (text[i] != ' ') return false;
    return true;
}

void reject_box(int n) {
    const int top = n == 29 ? 6 : 12;
    const int left = n == 29 ? 50 : 28;
    draw_box(top, left, top + 3, left + 27, kRed, live_colours().frame, false);
    set_text_colour(kBlink + kWhite);
    put_text_at(2, 2, "Directory does not exist.");
    put_text_at(3, 2, "Press any key to continue.");
    platform_read_whole_key();
    set_text_colour(kWhite);
    set_background(live_colours().screen_background);
    clear_window();
}

}  // namespace

bool directory_accepted(const char* text, int n) {
    if (n < 1) return true;
    if (n > kMaxField) n = kMaxField;
    if (blanks_from(text, 0, n)) return true;
    // "X:\" with any first character, then blanks.
    if (n >= 3 && text[1] == ':' && text[2] == '\\' && blanks_from(text, 3, n)) return true;
    if (text[0] == '\\' && blanks_from(text, 1, n)) return true;
    // The name ends at the first blank, or at a zero byte (a settings file cut short):
    // a field of zero bytes names nothing until a name is typed over its start.
    char name[kMaxField + 1];
    int length = 0;
    while (length < n && text[length] != ' ' && text[length] != '\0') ++length;
    std::memcpy(name, text, static_cast<size_t>(length));
    name[length] = '\0';
    return dos_find_first(name);
}

int check_directory(const char* text, int n) {
    if (directory_accepted(text, n)) return 0;
    reject_box(n);
    return 1;
}
