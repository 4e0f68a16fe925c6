// PRINTER OPTIONS of the setup program: printer type, port and return address, and
// the size settings of the printer type: the label size of the dot matrix printer, or
// the envelope feed, label sheet and envelope size of the laser printer. A label size
// outside the printer type's range is brought into it only when its list is reached.
#include "screen/screen.h"
#include "setup/option_screens.h"
#include "setup/setup_components.h"
#include "setup/setup_state.h"

namespace {

const char kTypes[] = " DOT MATRIX    HP LASER     ";
const char kPorts[] = "   LPT1        LPT2     ";
const char kReturnAddress[] = "    ALWAYS        NEVER         CHOOSE    ";
const char kDotLabels[] = " 1-7/16 x 4     15/16 x 3-1/2 ";
const char kEnvelopes[] = " 4 x 9         4-1/8 x 9-1/2";
// The adjoining literals join into one string of four 31-character entries; the padding inside
// each piece keeps the next one in place.
const char kLaserLabels[] =
    " 4 x 1     (2 across & 10 down)"
    " 4 x 1-1/2 (2 across & 7 down) "
    " 4 x 2     (2 across & 5 down) "
    " 2-5/8 x 1 (3 across & 10 down)";
const char kFeeds[] = " ALWAYS AUTO   ALWAYS MANUAL    CHOOSE    ";

// The lists are cut by position, so these checks catch an entry whose padding no longer fits its
// width.
static_assert(sizeof kTypes - 1 == 2 * 14 && sizeof kPorts - 1 == 2 * 12 && sizeof kReturnAddress - 1 == 3 * 14);
static_assert(sizeof kDotLabels - 1 == 2 * 15 && sizeof kEnvelopes - 1 == 2 * 14);
static_assert(sizeof kLaserLabels - 1 == 4 * 31 && sizeof kFeeds - 1 == 3 * 14);

// The fields form a ring: type, port, return address, then either the dot matrix label or feed,
// laser label and envelope, and back to type.
enum class Field { type, port, return_address, feed, dot_label, laser_label, envelope, done };

// Any type but dot matrix offers the laser printer's settings, as Tab from the return
// address does.
bool laser() { return g_setup.printer_type != 1; }

void mark_type() { mark_choice(6, 45, 2, g_setup.printer_type); }

// The size settings of the printer type, shown in style 3; the stored values do not
// change.
void show_sizes() {
    // Both printer types share label_size: 1 and 2 are the dot matrix labels, 3 to 6 the laser
    // sheets. A value of the other type is shown as this type's first entry.
    if (!laser()) {
        show_title(17, 31, 40, "LABEL SIZE");
        mark_type();
        // A laser size such as 5 is displayed as 1 here, without touching g_setup.
        const int v = g_setup.label_size > 2 ? 1 : g_setup.label_size;
        mark_choice(18, 46, 2, v);
        choose_setting(18, 28, 21, 44, 2, kDotLabels, 15, kStyleShow, v - 1);
        return;
    }
    show_title(17, 64, 77, "ENVELOPE SIZE");
    mark_choice(18, 80, 2, g_setup.envelope_size);
    choose_setting(18, 63, 23, 78, 2, kEnvelopes, 14, kStyleShow, g_setup.envelope_size - 1);
    // Laser sizes start at 3, so the mark is v - 2 and the entry v - 3: size 5 gets its mark on
    // row 21 and highlights entry 2, the 4 x 2 sheet.
    const int v = g_setup.label_size < 3 ? 3 : g_setup.label_size;
    show_title(17, 40, 49, "LABEL SIZE");
    mark_choice(18, 62, 4, v - 2);
    choose_setting(18, 28, 23, 60, 4, kLaserLabels, 31, kStyleShow, v - 3);
    show_title(11, 51, 63, "ENVELOPE FEED");
    mark_choice(12, 67, 3, g_setup.envelope_feed);
    choose_setting(12, 50, 16, 65, 3, kFeeds, 14, kStyleShow, g_setup.envelope_feed - 1);
}

void draw_screen() {
    show_title(5, 51, 62, "PRINTER PORT");
    // The port is stored from 0, unlike the other settings here, so the mark needs 1 added while
    // the start entry takes the value as it is.
    mark_choice(6, 65, 2, g_setup.printer_port + 1);
    choose_setting(6, 50, 9, 63, 2, kPorts, 12, kStyleShow, g_setup.printer_port);
    show_title(11, 29, 42, "RETURN ADDRESS");
    mark_choice(12, 45, 3, g_setup.return_address);
    choose_setting(12, 28, 16, 43, 3, kReturnAddress, 14, kStyleShow, g_setup.return_address - 1);
    show_sizes();
    // Only the title is drawn for this list, since printer_type runs first and draws the list
    // itself.
    show_title(5, 30, 41, "PRINTER TYPE");
}

// F10 and Esc from every field: the whole area cleared.
bool leaves(int k) {
    if (k != kSettingF10 && k != kSettingEsc) return false;
    // One area covers every list, title and mark column of the screen, whichever printer type is
    // showing.
    clear_area(5, 28, 23, 80);
    if (k == kSettingF10) g_setup_changed = true;
    return true;
}

// One step of a field: the next field, the same field again, or done.
Field printer_type() {
    mark_type();
    const int k = choose_setting(6, 28, 10, 43, 2, kTypes, 14, kStyleMenu, g_setup.printer_type - 1);
    if (leaves(k)) return Field::done;
    if (k == 0) {
        g_setup.printer_type = 1;
        // The laser lists are wider than the dot matrix one and include the feed list higher up,
        // so both areas must go before the label sizes are drawn.
        clear_area(17, 28, 23, 80);
        clear_area(11, 50, 16, 67);
    } else if (k == 1) {
        g_setup.printer_type = 2;
        // Removes the dot matrix label list and its marks. Picking the laser printer again clears
        // part of the laser label list too, which show_sizes then redraws.
        clear_area(17, 28, 21, 46);
    } else {
        // Tab moves on without storing a type; the remaining keys stay on this list.
        return k == kSettingTab ? Field::port : Field::type;
    }
    // Needs the new type already stored and the old lists cleared, because it chooses what to draw
    // from g_setup.printer_type.
    show_sizes();
    // show_sizes marks the type only for dot matrix, so the laser choice gets its mark here.
    mark_type();
    return Field::port;
}

Field printer_port() {
    mark_choice(6, 65, 2, g_setup.printer_port + 1);
    const int k = choose_setting(6, 50, 10, 63, 2, kPorts, 12, kStyleField, g_setup.printer_port);
    if (leaves(k)) return Field::done;
    if (k >= 0) {
        // Stored as the entry number itself: LPT1 is 0 and LPT2 is 1.
        g_setup.printer_port = static_cast<int16_t>(k);
        mark_choice(6, 65, 2, k + 1);
        return Field::return_address;
    }
    if (k == kSettingTab) return Field::return_address;
    if (k == kSettingBack) return Field::type;
    return Field::port;
}

Field return_address() {
    mark_choice(12, 45, 3, g_setup.return_address);
    const int k = choose_setting(12, 28, 16, 43, 3, kReturnAddress, 14, kStyleField, g_setup.return_address - 1);
    if (leaves(k)) return Field::done;
    if (k >= 0) {
        g_setup.return_address = static_cast<int16_t>(k + 1);
        mark_choice(12, 45, 3, g_setup.return_address);
    }
    // A pick and Tab both move on, and the way splits here by printer type. The later fields need
    // no such test, as each belongs to one type only.
    if (k >= 0 || k == kSettingTab) return laser() ? Field::feed : Field::dot_label;
    if (k == kSettingBack) return Field::port;
    return Field::return_address;
}

Field envelope_feed() {
    mark_choice(12, 67, 3, g_setup.envelope_feed);
    const int k = choose_setting(12, 50, 16, 65, 3, kFeeds, 14, kStyleField, g_setup.envelope_feed - 1);
    if (leaves(k)) return Field::done;
    if (k >= 0) {
        g_setup.envelope_feed = static_cast<int16_t>(k + 1);
        mark_choice(12, 67, 3, g_setup.envelope_feed);
        return Field::laser_label;
    }
    if (k == kSettingTab) return Field::laser_label;
    if (k == kSettingBack) return Field::return_address;
    // Keys with no move of their own return the same field, and the main loop then runs it again.
    return Field::feed;
}

Field dot_label() {
    // Here the stored value does change: a laser size of 5 becomes 1, and it stays 1 even if the
    // screen is then left with Esc.
    if (g_setup.label_size > 2) g_setup.label_size = 1;
    mark_choice(18, 46, 2, g_setup.label_size);
    const int k = choose_setting(18, 28, 21, 44, 2, kDotLabels, 15, kStyleField, g_setup.label_size - 1);
    if (leaves(k)) return Field::done;
    if (k >= 0) {
        g_setup.label_size = static_cast<int16_t>(k + 1);
        mark_choice(18, 46, 2, g_setup.label_size);
        // The only size setting of this type, so the ring closes here.
        return Field::type;
    }
    if (k == kSettingTab) return Field::type;
    if (k == kSettingBack) return Field::return_address;
    return Field::dot_label;
}

Field laser_label() {
    // The reverse of the dot matrix case: a size of 1 or 2 becomes 3, the first laser sheet, so
    // that the start entry below is not negative.
    if (g_setup.label_size < 3) g_setup.label_size = 3;
    mark_choice(18, 62, 4, g_setup.label_size - 2);
    const int k = choose_setting(18, 28, 23, 60, 4, kLaserLabels, 31, kStyleField, g_setup.label_size - 3);
    if (leaves(k)) return Field::done;
    if (k >= 0) {
        // Entry 1, the 4 x 1-1/2 sheet, is stored as 4, while its mark counts from 1 within the
        // list and lands on row 20.
        g_setup.label_size = static_cast<int16_t>(k + 3);
        mark_choice(18, 62, 4, k + 1);
        return Field::envelope;
    }
    if (k == kSettingTab) return Field::envelope;
    if (k == kSettingBack) return Field::feed;
    return Field::laser_label;
}

Field envelope_size() {
    mark_choice(18, 80, 2, g_setup.envelope_size);
    const int k = choose_setting(18, 63, 23, 78, 2, kEnvelopes, 14, kStyleField, g_setup.envelope_size - 1);
    if (leaves(k)) return Field::done;
    if (k >= 0) {
        g_setup.envelope_size = static_cast<int16_t>(k + 1);
        mark_choice(18, 80, 2, g_setup.envelope_size);
        // Last of the laser fields: a pick or Tab returns to the printer type.
        return Field::type;
    }
    if (k == kSettingTab) return Field::type;
    if (k == kSettingBack) return Field::laser_label;
    return Field::envelope;
}

}  // namespace

void printer_options_screen() {
    // Drawn once only. The loop does not redraw the screen, so each field must keep its own list
    // and marks up to date, and printer_type must swap the size lists.
    draw_screen();
    Field field = Field::type;
    while (field != Field::done) {
        switch (field) {
        case Field::type: field = printer_type(); break;
        case Field::port: field = printer_port(); break;
        case Field::return_address: field = return_address(); break;
        case Field::feed: field = envelope_feed(); break;
        case Field::dot_label: field = dot_label(); break;
        case Field::laser_label: field = laser_label(); break;
        case Field::envelope: field = envelope_size(); break;
        case Field::done: break;
        }
    }
}
