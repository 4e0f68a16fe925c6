// The option bar selector: a framed list on a light grey panel, one entry highlighted,
// moved with the cursor keys that the line input editor reports in key mode.
#include "screen/option.h"

#include <cstring>

#include "platform/keycodes.h"
#include "screen/line_input.h"
#include "screen/screen.h"

namespace {

constexpr int kMaxEntryWidth = kScreenCols;

// Writes entry i at the text position, terminated in a display buffer first because
// the entries in the table are not.
void put_entry(const char* entries, int width, int i) {
    char display[kMaxEntryWidth + 1];
    int w = width < 0 ? 0 : (width > kMaxEntryWidth ? kMaxEntryWidth : width);
    std::memcpy(display, entries + static_cast<long>(width) * i, static_cast<size_t>(w));
    display[w] = '\0';
    put_text(display);
}

}  // namespace

int choose_option(int top, int left, int bottom, int right, int count, const char* entries, int width,
                  int pgup_flag) {
    int colour = get_text_colour();
    int background = get_background();
    set_window(top, left, bottom, right);
    set_background(7);
    clear_window();
    set_text_colour(0);
    draw_frame(bottom - top + 1, right - left + 1);
    for (int i = 0; i < count; ++i) {
        set_position(i + 2, 2);
        put_entry(entries, width, i);
    }

    int result = kOptionEsc;
    // A list without entries has nothing to highlight; it is left as Esc would leave it.
    int i = 0;
    bool done = count < 1;
    char unused[1] = {0};
    while (!done) {
        set_window(top + i + 1, left + 1, top + i + 1, right - 1);
        set_background(4);
        clear_window();
        set_text_colour(31);
        put_entry(entries, width, i);

        char key = edit_line(right - left - 1, unused, kModeKey)[0];

        set_background(7);
        set_text_colour(0);
        clear_window();
        put_entry(entries, width, i);

        switch (key) {
        case kKeyEnter:
            set_background(4);
            clear_window();
            set_text_colour(15);
            put_entry(entries, width, i);
            result = i;
            done = true;
            break;
        case kKeyEsc:
            result = kOptionEsc;
            done = true;
            break;
        case 'D':
            result = kOptionF10;
            done = true;
            break;
        case 'H': i = i == 0 ? count - 1 : i - 1; break;
        case 'P': i = i == count - 1 ? 0 : i + 1; break;
        case 'I':
            if (pgup_flag == 1) {
                result = kOptionPgUp;
                done = true;
            } else {
                i = 0;
            }
            break;
        case 'Q':
            if (pgup_flag != 1) i = count - 1;
            break;
        default: break;
        }
    }
    set_background(background);
    set_text_colour(colour);
    return result;
}
