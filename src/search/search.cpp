// Search mode: choose a field (or the tagged records), type a text, and step through
// the records found on the front card, tagging, modifying and deleting them there.
#include "search/search.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "editing/editing.h"
#include "phone/phone.h"
#include "platform/core/core.h"
#include "platform/host/host.h"
#include "print/print_menu.h"
#include "records/match.h"
#include "records/store.h"
#include "screen/bars.h"
#include "screen/card.h"
#include "screen/click_map.h"
#include "screen/clock.h"
#include "screen/group_list.h"
#include "screen/line_input.h"
#include "screen/mode_entry.h"
#include "screen/option.h"
#include "screen/screen.h"

namespace {

// F9 untags all found records when set and tags them when clear.
bool g_all_tagged = false;
// Set by F5: leaving the field choice or the search text shows the last results again.
bool g_return_path = false;
// 1-based index into the FoundList of the record on the front card.
int g_position = 1;
// The data file's name, for the card headings of the print menu.
const char* g_file_name = "";

// offset and width locate a fixed-width field inside AddressRecord; label is used in the prompt.
struct SearchField {
    const char* label;
    int offset;
    int width;
};

// Besides locating the field, this offset is how enter_search_text recognises the Phone choice.
constexpr int kPhoneNumberOffset = static_cast<int>(offsetof(AddressRecord, phone[0].number));
// The widest entry of kFields, Company with 40. The text buffers of enter_search_text are sized by
// it, so a wider field needs a larger value here.
constexpr int kTextMax = 40;
constexpr int kGroupOffset = static_cast<int>(offsetof(AddressRecord, group));

// The order must match kChoices, since the chosen index is used directly as the index here.
// Tagged, choice 6, has no entry and is handled before the table is read.
constexpr SearchField kFields[] = {
    {"Name", static_cast<int>(offsetof(AddressRecord, name)), 30},
    {"Group", static_cast<int>(offsetof(AddressRecord, group)), 9},
    {"Title", static_cast<int>(offsetof(AddressRecord, title)), 39},
    {"Company", static_cast<int>(offsetof(AddressRecord, company)), 40},
    {"Pcode", static_cast<int>(offsetof(AddressRecord, pcode)), 7},
    {"Phone", kPhoneNumberOffset, 4},
};
constexpr int kChoiceCount = 7;
constexpr int kChoiceTagged = 6;
// Nine characters per choice with no separators, as choose_option expects: entry i starts at 9 *
// i.
constexpr char kChoices[] = " Name     Group    Title    Company  Pcode    Phone    Tagged  ";
static_assert(sizeof kChoices == kChoiceCount * 9 + 1, "seven choices of nine characters");

// What run_search_mode does next; each step function returns its successor.
enum class Step { choose_field, show_results, leave };

// Needs g_position between 1 and g_found_count, so callers check for an empty list first.
int current_record() { return g_found_list[g_position - 1]; }

void clear_grey(int top, int left, int bottom, int right) {
    set_window(top, left, bottom, right);
    set_background(kLightGrey);
    clear_window();
}

void clear_field_choice_area() { clear_grey(6, 69, 14, 79); }

// The old tabs are cleared first because the new stack can be shorter than the one on screen.
void refill_tabs() {
    clear_tabs();
    show_found_stack(g_position, g_found_count);
}

// The front card redrawn for the record at the new position, the stack behind it.
void move_to(int position) {
    // The position is set before drawing because current_record and refill_tabs both read it.
    g_position = position;
    draw_front_card();
    show_record(current_record());
    refill_tabs();
}

// Reads one whole key, both bytes of an extended one.
int read_key() {
    // An extended key takes two calls: the first returns 0, the second the scan code.
    wait_for_key(0, 0);
    return platform_read_key();
}

// The way back to the results works once per F5: the flag is cleared here, so a later Esc at the
// field choice leaves search mode unless F5 has been pressed again.
Step after_escape() {
    if (!g_return_path) return Step::leave;
    g_return_path = false;
    return Step::show_results;
}

// The search text box; the length of the text up to its first two blanks in a row.
int search_text_length(const char* edited, int width) {
    // A leading blank counts as no text at all. Single blanks inside the text are kept: "Jo Ann"
    // followed by blanks gives 6, and a text without two blanks in a row gives the full width.
    if (edited[0] == ' ') return 0;
    for (int i = 0; i + 1 < width; ++i)
        if (edited[i] == ' ' && edited[i + 1] == ' ') return i;
    return width;
}

Step enter_search_text(const SearchField& field) {
    clear_field_choice_area();
    draw_box(16, 23, 21, 67, kRed, kBlack, true);
    set_text_colour(kWhite);
    set_position(2, 10);
    char prompt[40];
    std::snprintf(prompt, sizeof prompt, "Enter Search Data (%s)", field.label);
    put_text(prompt);
    if (field.offset == kPhoneNumberOffset) {
        set_position(4, 10);
        put_text("Enter last 4 digits");
    }
    for (;;) {
        char blank[kTextMax + 1];
        std::memset(blank, ' ', kTextMax);
        blank[kTextMax] = '\0';
        // The line input needs a one-row window as wide as the field: Name, 30 wide, covers
        // columns 25 to 54. Window and colours are set again on each round because editing may
        // have changed them.
        set_window(19, 25, 19, 24 + field.width);
        set_text_colour(kWhite);
        set_background(kCyan);
        clear_window();
        // Ends with the group pick list's 9 characters and a zero byte, too: Enter.
        const LineRules& rules = field.offset == kGroupOffset ? group_field_rules(kModePrompt) : line_rules(kModePrompt);
        const char* edited = line_input_by(field.width, 0, blank, rules);
        const unsigned char terminator = static_cast<unsigned char>(edited[field.width]);
        if (terminator == kTermEsc) return after_escape();
        // F1 starts the input over with a blank field; what was typed is dropped.
        if (terminator == kTermF1) continue;
        const int length = search_text_length(edited, field.width);
        // An empty text is treated like Esc.
        if (length == 0) return after_escape();
        char text[kTextMax];
        // The edit buffer is valid only until the next line input, so the search gets its own
        // copy. It has no closing zero; length goes with it.
        std::memcpy(text, edited, length);
        // The new search replaces the old results, so there is nothing left to return to.
        g_return_path = false;
        search_records(field.offset, field.width, text, length);
        return Step::show_results;
    }
}

Step choose_field() {
    for (;;) {
        const int choice = choose_option(6, 69, 14, 79, kChoiceCount, kChoices, 9, 0);
        if (choice == kOptionEsc) return after_escape();
        // With the PgUp flag 0 only F10 gets here with a negative code; the list is simply offered
        // again.
        if (choice < 0 || choice >= kChoiceCount) continue;
        if (choice == kChoiceTagged) {
            find_tagged();
            // Every record in this list is tagged already, so the first F9 has to untag.
            g_all_tagged = true;
            g_return_path = false;
            return Step::show_results;
        }
        return enter_search_text(kFields[choice]);
    }
}

// toggle_tag only flips a tag, so records already tagged are skipped; otherwise they would lose
// theirs.
void tag_all_found() {
    for (int i = 0; i < g_found_count; ++i)
        if (!is_tagged(g_found_list[i])) toggle_tag(g_found_list[i]);
}

void untag_all_found() {
    for (int i = 0; i < g_found_count; ++i)
        if (is_tagged(g_found_list[i])) toggle_tag(g_found_list[i]);
}

// The form takes over the key bar, so the help bar goes first. Afterwards card, record and tabs
// are drawn again to show the changes, and the bars and labels of search mode are put back.
void modify_current() {
    show_mode_label(kLabelModify);
    show_search_help_bar(0);
    show_form_key_bar(1);
    show_f1_label(0);
    modify_record(current_record(), g_found_count);
    draw_front_card();
    show_record(current_record());
    refill_tabs();
    show_form_key_bar(0);
    show_f1_label(1);
    show_mode_label(kLabelSearch);
}

void phone_current() {
    show_search_help_bar(0);
    run_mode(kLabelPhone, phone_mode, current_record(), kLabelSearch);
}

void delete_current() {
    show_mode_label(kLabelDelete);
    show_search_help_bar(0);
    show_f1_label(0);
    // The number is kept because the deletion can renumber the FoundList, after which
    // current_record() may name another record.
    const int shown = current_record();
    const DeleteResult result = delete_records(shown, kDeleteInteractive, g_found_count);
    if (result.what == Deleted::nothing) {
        show_record(shown);
        refill_tabs();
    } else {
        if (result.what == Deleted::shown) {
            // The renumbering takes an int pointer while g_found_count is 16 bits wide, hence the
            // copy there and back.
            int count = g_found_count;
            renumber_found_for_deletion(shown, &count);
            g_found_count = static_cast<int16_t>(count);
        } else {
            // The tagged deletion has renumbered the FoundList itself.
            g_found_count = static_cast<int16_t>(g_found_count - result.found_taken);
        }
        show_found_box(g_found_count);
        set_background(kBlue);
        clear_tabs();
        // With nothing left the tabs stay clear and show_results keeps waiting for keys with an
        // empty list.
        if (g_found_count > 0) {
            // The position may now lie past the end: with 4 records left, position 5 falls back to
            // 4.
            if (g_position > g_found_count) g_position = g_found_count;
            show_record(current_record());
            refill_tabs();
        }
    }
    show_f1_label(1);
    show_mode_label(kLabelSearch);
}

void print_current() {
    show_search_help_bar(0);
    // A lambda that captures nothing converts to the plain function pointer ModeRun; that is why
    // the file name comes from g_file_name and not from a parameter.
    run_mode(kLabelPrint, [](int n) { print_menu(g_file_name, n); }, current_record(), kLabelSearch);
}

// Acts on the scan code of an extended key; returns the step to go on with.
Step results_extended_key(int scan) {
    // show_results does not enter its key loop with an empty list, but F4 can empty it there, so
    // the keys that need a record test this.
    const bool empty = g_found_count == 0;
    const int last = g_found_count;
    switch (scan) {
    case kScanF1:
        // The help stays up until the next key, when the loop in show_results removes it and
        // brings back the F1 label.
        show_search_help_bar(1);
        show_f1_label(0);
        break;
    case kScanF3:
        // With no record found there is no current record to work on.
        if (!empty) modify_current();
        break;
    case kScanF4:
        if (!empty) delete_current();
        break;
    case kScanF5:
        show_search_help_bar(0);
        show_f1_label(0);
        // F9 starts with tagging again, whether a new search follows or Esc brings back these
        // results.
        g_all_tagged = false;
        g_return_path = true;
        return Step::choose_field;
    case kScanF6:
        if (!empty) phone_current();
        break;
    case kScanF7:
        if (!empty) print_current();
        break;
    case kScanF9:
        // The flag records what F9 does next, not the state of the tags: tagging a single record
        // with Enter leaves it alone.
        if (g_all_tagged) {
            g_all_tagged = false;
            untag_all_found();
        } else {
            g_all_tagged = true;
            tag_all_found();
        }
        if (!empty) {
            show_record(current_record());
            refill_tabs();
        }
        break;
    case kScanUp:
        if (empty) break;
        if (g_position == 1)
            beep();
        else
            move_to(g_position - 1);
        break;
    case kScanDown:
        if (empty) break;
        if (g_position == last)
            beep();
        else
            move_to(g_position + 1);
        break;
    case kScanPgUp:
        if (empty) break;
        // Six records back, stopping at the first: position 10 goes to 4, position 5 to 1. The
        // bell rings only when already there.
        if (g_position == 1)
            beep();
        else
            move_to(g_position > 6 ? g_position - 6 : 1);
        break;
    case kScanPgDn:
        if (empty) break;
        // Six records on, stopping at the last: of 10 found, position 3 goes to 9 and position 5
        // to 10.
        if (g_position == last)
            beep();
        else
            move_to(g_position + 6 < last ? g_position + 6 : last);
        break;
    case kScanHome:
        if (empty) break;
        if (g_position == 1)
            beep();
        else
            move_to(1);
        break;
    case kScanEnd:
        if (empty) break;
        if (g_position == last)
            beep();
        else
            move_to(last);
        break;
    default:
        break;
    }
    // For the caller this means staying in its key loop; the results are not started over.
    return Step::show_results;
}

Step show_results() {
    clear_tabs();
    clear_field_choice_area();
    if (g_found_count == 0) {
        show_found_box(0);
        draw_front_card();
        // The second read takes the scan code of an extended key, so that it is not left over as a
        // key for the caller.
        if (read_key() == 0) read_key();
        return Step::leave;
    }
    draw_front_card();
    // Results start at the first record, also when Esc brings them back after F5.
    show_record(g_found_list[0]);
    show_found_stack(1, g_found_count);
    show_found_box(g_found_count);
    show_f1_label(1);
    g_position = 1;

    for (;;) {
        // The found records behind the front card take clicks and the wheel.
        click_list_set(click_list_stack(g_found_count - g_position));
        const int key = read_key();
        // The clicks apply only while this loop waits; the modes and dialogs started below must
        // not inherit them.
        click_list_clear();
        if (key == kKeyEsc) {
            show_search_help_bar(0);
            return Step::leave;
        }
        show_help_bar(0);
        show_f1_label(1);
        if (key == kKeyEnter) {
            // The list can be empty here after a deletion; Enter then leaves as Esc does.
            if (g_found_count == 0) {
                show_search_help_bar(0);
                return Step::leave;
            }
            toggle_tag(current_record());
            show_record(current_record());
            refill_tabs();
        } else if (key == 0) {
            const Step next = results_extended_key(read_key());
            if (next != Step::show_results) return next;
        }
    }
}

}  // namespace

// Returns the record the caller should go on with: the one last on the front card, or current when
// the FoundList is empty.
int run_search_mode(const char* file_name, int current) {
    g_file_name = file_name;
    g_all_tagged = false;
    g_return_path = false;
    // Main mode changes records without keeping the FoundList; a list from an earlier
    // visit would name the wrong records, so search mode starts without one.
    g_found_count = 0;
    g_position = 1;

    // The steps return to this loop instead of calling each other, so repeated searches with F5 do
    // not nest.
    Step step = Step::choose_field;
    while (step != Step::leave) step = step == Step::choose_field ? choose_field() : show_results();

    const int next = g_found_count > 0 ? current_record() : current;
    clear_grey(1, 62, 3, 79);
    clear_field_choice_area();
    draw_front_card();
    show_record_count();
    return next;
}

// The frame fills the cleared window exactly, columns 62 to 79 being 18 wide. The box is left as
// the current window, with yellow text on light grey.
void show_found_box(int count) {
    clear_grey(1, 62, 3, 79);
    set_text_colour(kBlack);
    draw_frame(3, 18);
    set_position(2, 3);
    put_text("FOUND:");
    set_text_colour(kYellow);
    set_position(2, 10);
    char text[8];
    std::snprintf(text, sizeof text, "%d", count);
    put_text(text);
}

void show_found_stack(int position, int count) {
    // position is 1-based and the list 0-based, so index position is already the record after the
    // front card. At most five tabs are drawn: position 1 of 8 shows indices 1 to 5.
    const int end = position + 5 < count ? position + 5 : count;
    for (int i = position; i < end; ++i) {
        const int n = i - position;
        // Each tab sits two rows higher and two columns further left: rows 11, 9, 7, 5, 3 from
        // columns 17, 15, 13, 11, 9.
        const int row = 11 - 2 * n;
        const int c = 17 - 2 * n;
        const int record_number = g_found_list[i];
        const AddressRecord* record = record_at(record_number);
        char text[31];
        set_text_colour(kLightGrey);
        // 31 columns hold a margin column and the 30 characters of the name; the group's window
        // below has 10 for a margin and 9.
        set_window(row, c, row, c + 30);
        set_background(kBlue);
        clear_window();
        set_position(1, 2);
        // The fields are fixed-width, so each is copied and given the closing zero that put_text
        // needs.
        std::memcpy(text, record->name, sizeof record->name);
        text[sizeof record->name] = '\0';
        put_text(text);
        set_window(row, c + 39, row, c + 48);
        clear_window();
        set_position(1, 2);
        std::memcpy(text, record->group, sizeof record->group);
        text[sizeof record->group] = '\0';
        put_text(text);
        show_tab_mark(row, c + 31, is_tagged(record_number));
    }
}
