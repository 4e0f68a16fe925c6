// What phone mode draws: the telephone entries of the front card, highlighted or
// plain, and its boxes (the log, connect and end prompts over the card, the pickup
// box at the top right, and the notices of a call that cannot be dialed or logged).
#include <cstring>
#include <initializer_list>

#include "phone/phone.h"
#include "screen/screen.h"

namespace {

// One row of 18 columns over each telephone entry of the front card.
struct EntryPlace {
    int row, left, right;
};
constexpr EntryPlace kEntryPlaces[4] = {{19, 18, 35}, {19, 43, 60}, {21, 18, 35}, {21, 43, 60}};

// Where the yellow punctuation of an entry stands in its window, as on the card.
struct Punctuation {
    int col;
    const char* text;
};
constexpr Punctuation kPunctuation[] = {{1, "1("}, {6, ")"}, {10, "-"}, {15, "("}, {17, ")"}};

// "1(416)555-1212(O)": 17 characters and a zero byte.
void entry_text(const PhoneEntry& e, char out[18]) {
    char* p = out;
    *p++ = '1';
    *p++ = '(';
    std::memcpy(p, e.area, 3);
    p += 3;
    *p++ = ')';
    std::memcpy(p, e.exchange, 3);
    p += 3;
    *p++ = '-';
    std::memcpy(p, e.number, 4);
    p += 4;
    *p++ = '(';
    *p++ = e.kind;
    *p++ = ')';
    *p = '\0';
}

// Texts of a box in pieces of their own colours, one piece after the other.
struct Piece {
    const char* text;
    int colour;
};
void put_pieces(int row, int col, std::initializer_list<Piece> pieces) {
    set_position(row, col);
    for (const Piece& p : pieces) {
        set_text_colour(p.colour);
        put_text(p.text);
    }
}

}  // namespace

void draw_phone_entry(int index, const PhoneEntry& entry, bool highlighted) {
    char text[18];
    entry_text(entry, text);
    const EntryPlace& place = kEntryPlaces[index];
    set_window(place.row, place.left, place.row, place.right);
    set_background(highlighted ? kBlack : kBlue);
    clear_window();
    if (highlighted) {
        set_text_colour(kBlink + kWhite);
        put_text_at(1, 1, text);
        set_text_colour(kWhite);
        return;
    }
    set_text_colour(kWhite);
    put_text_at(1, 1, text);
    set_text_colour(kYellow);
    for (const Punctuation& p : kPunctuation) put_text_at(1, p.col, p.text);
}

void show_log_prompt() {
    draw_box(13, 25, 18, 50, kRed, kBlack, false);
    put_pieces(2, 5, {{"Log Telephone Call", kBlack}});
    put_pieces(4, 11, {{"Y", kYellow}, {"es", kBlack}});
    put_pieces(5, 8, {{"<ENTER>", kYellow}, {" = No", kBlack}});
}

void show_connect_prompt() {
    draw_box(13, 25, 18, 50, kRed, kBlack, false);
    put_pieces(2, 5, {{"Press", kBlack}, {" <space bar>", kWhite}});
    put_pieces(3, 5, {{" when connected or", kBlack}});
    put_pieces(4, 3, {{" <ESC>", kYellow}, {"if busy or", kBlack}});
    put_pieces(5, 11, {{" no answer.", kBlack}});
}

void show_end_prompt() {
    draw_box(13, 25, 15, 52, kRed, kBlack, false);
    put_pieces(2, 2, {{"Press", kBlack}, {" any key", kBlink + kWhite}, {" to end log", kBlack}});
}

void show_pickup_box() {
    draw_box(4, 65, 6, 79, kRed, kWhite, false);
    put_pieces(2, 3, {{"Pickup Phone", kBlink + kWhite}});
}

void clear_pickup_box() {
    set_window(4, 65, 6, 79);
    set_background(kLightGrey);
    clear_window();
}

void show_phone_notice(const char* line1, const char* line2, const char* line3) {
    draw_box(13, 25, 18, 52, kRed, kBlack, false);
    put_pieces(2, 3, {{line1, kBlack}});
    put_pieces(3, 3, {{line2, kBlack}});
    put_pieces(4, 3, {{line3, kBlack}});
    put_pieces(5, 3, {{"Press", kBlack}, {" any key", kBlink + kWhite}});
}

void show_port_notice(const char* line1, const char* line2, const char* line3) {
    draw_box(kPortNoticeTop, kPortNoticeLeft, kPortNoticeTop + 5, kPortNoticeLeft + 50, kRed, kBlack, false);
    put_pieces(2, 3, {{line1, kBlack}});
    put_pieces(3, 3, {{line2, kBlack}});
    put_pieces(4, 3, {{line3, kBlack}});
    put_pieces(5, 3, {{"Press", kBlack}, {" any key", kBlink + kWhite}});
}
