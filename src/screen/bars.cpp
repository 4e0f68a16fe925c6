// Function-key bars on row 25, the " F1=HELP" label and the mode label box at the
// bottom right of the main program's screen.
#include "screen/bars.h"

#include "screen/screen.h"

namespace {

// One piece of a bar: the key name in red, then its label in black.
struct BarPiece {
    const char* key;
    const char* label;
};

constexpr BarPiece kHelpBar[] = {
    {"F2", "ADD "},    {"F3", "MODIFY "}, {"F4", "DELETE "},   {"F5", "SEARCH "}, {"F6", "PHONE "},
    {"F7", "PRINT "},  {"F8", "FILES "},  {"F9", "UNTAGALL "}, {"F10", "SAVE"},
};
constexpr BarPiece kFormKeyBar[] = {{"F6", "PHONE #1 "}, {"F10", "SAVE"}};
constexpr BarPiece kSearchHelpBar[] = {
    {"F3", "MODIFY "}, {"F4", "DELETE "}, {"F5", "SEARCH "},
    {"F6", "PHONE "},  {"F7", "PRINT "},  {"F9", "(UN)TAGALL"},
};

constexpr int kBarRow = 25;
constexpr int kKeyColour = kRed;
constexpr int kLabelColour = kBlack;
constexpr int kGrey = kLightGrey;

// The texts of a mode label: two rows inside the box and the column they start at.
struct ModeTexts {
    const char* first;
    const char* second;
    int col;
};
constexpr ModeTexts kModeTexts[] = {
    {"  ADD", "  MODE", 2},   {" MODIFY", "  MODE", 2}, {" DELETE", "  MODE", 2}, {" SEARCH", "  MODE", 2},
    {" MAIN", " MODE", 3},    {"  PRINT", "  MODE", 2}, {"  PHONE", "  MODE", 2}, {" FILE", " MODE", 3},
};

// The caller's colours, read on entry and set back on exit.
struct SavedColours {
    int text, background;
};
SavedColours save_colours() { return SavedColours{get_text_colour(), get_background()}; }
void restore_colours(const SavedColours& s) {
    set_background(s.background);
    set_text_colour(s.text);
}

template <int N>
void show_bar(int left, int right, const BarPiece (&pieces)[N], int on) {
    SavedColours saved = save_colours();
    set_window(kBarRow, left, kBarRow, right);
    set_background(kGrey);
    clear_window();
    if (on == 1) {
        for (const BarPiece& piece : pieces) {
            set_text_colour(kKeyColour);
            put_text(piece.key);
            set_text_colour(kLabelColour);
            put_text(piece.label);
        }
    }
    restore_colours(saved);
}

}  // namespace

void show_help_bar(int on) { show_bar(3, 79, kHelpBar, on); }
void show_form_key_bar(int on) { show_bar(27, 45, kFormKeyBar, on); }
void show_search_help_bar(int on) { show_bar(13, 72, kSearchHelpBar, on); }

void show_f1_label(int on) {
    SavedColours saved = save_colours();
    set_window(24, 2, 24, 10);
    if (on == 1) {
        set_background(kRed);
        clear_window();
        set_text_colour(kWhite);
        put_text(" F1=HELP");
    } else {
        set_background(kGrey);
        clear_window();
    }
    restore_colours(saved);
}

void show_mode_label(int code) {
    SavedColours saved = save_colours();
    set_window(21, 70, 24, 79);
    set_text_colour(kWhite);
    set_background(kRed);
    clear_window();
    draw_frame(4, 10);
    if (code >= kLabelAdd && code <= kLabelFile) {
        const ModeTexts& t = kModeTexts[code - kLabelAdd];
        set_position(2, t.col);
        put_text(t.first);
        set_position(3, t.col);
        put_text(t.second);
    }
    restore_colours(saved);
}
