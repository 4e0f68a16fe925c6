// The record form: edits a copy of one address record field by field on the front
// card, shows the legend of the phone kinds while a kind is typed, and on saving puts
// the name in last-name-first order and appends the record to the store.
#include <cstring>

#include "editing/editing.h"
#include "platform/core/core.h"
#include "platform/host/host.h"
#include "records/names.h"
#include "records/store.h"
#include "screen/card.h"
#include "screen/click_map.h"
#include "screen/group_list.h"
#include "screen/line_input.h"
#include "screen/screen.h"

// The windows lie over the value places of the front card (rows 12-24, columns 12-68).
const FormStep kFormStepTable[kFormSteps] = {
    {0, 30, 13, 20, false, false},   //  1 name
    {30, 9, 13, 59, false, false},   //  2 group
    {39, 39, 14, 21, false, false},  //  3 title
    {78, 40, 15, 23, false, false},  //  4 company
    {118, 27, 16, 23, false, false}, //  5 address
    {145, 5, 16, 63, false, false},  //  6 suite
    {150, 17, 17, 20, false, false}, //  7 city
    {167, 3, 17, 48, false, false},  //  8 prov_st
    {170, 7, 17, 59, false, false},  //  9 pcode
    {177, 3, 19, 20, true, false},   // 10 phone 1 area
    {180, 3, 19, 24, true, false},   // 11 phone 1 exchange
    {183, 4, 19, 28, true, false},   // 12 phone 1 number
    {187, 1, 19, 33, true, true},    // 13 phone 1 kind
    {188, 3, 19, 45, true, false},   // 14 phone 2 area
    {191, 3, 19, 49, true, false},   // 15 phone 2 exchange
    {194, 4, 19, 53, true, false},   // 16 phone 2 number
    {198, 1, 19, 58, true, true},    // 17 phone 2 kind
    {199, 3, 21, 20, true, false},   // 18 phone 3 area
    {202, 3, 21, 24, true, false},   // 19 phone 3 exchange
    {205, 4, 21, 28, true, false},   // 20 phone 3 number
    {209, 1, 21, 33, true, true},    // 21 phone 3 kind
    {210, 3, 21, 45, true, false},   // 22 phone 4 area
    {213, 3, 21, 49, true, false},   // 23 phone 4 exchange
    {216, 4, 21, 53, true, false},   // 24 phone 4 number
    {220, 1, 21, 58, true, true},    // 25 phone 4 kind
    {221, 40, 23, 20, false, false}, // 26 note
};

namespace {

constexpr int kGroupOffset = 30;
constexpr int kProvStOffset = 167;
constexpr int kPcodeOffset = 170;
constexpr int kNoteOffset = 221;
constexpr int kNoteWidth = 40;

// Writes width bytes at (1, 1) of the current window, stopping at a zero byte as
// the screen text operation does.
void put_field(const char* text, int width) {
    char line[kNoteWidth + 1];
    std::memcpy(line, text, width);
    line[width] = '\0';
    set_position(1, 1);
    put_text(line);
}

// The fields of the form while one is edited: a click on another is the Downs or Ups
// that move there, field by field. The wheel is left alone: Up and Down move between
// fields here, not through records.
ClickList form_clicks(int step) {
    ClickList list{};
    list.count = kFormSteps;
    for (int i = 0; i < kFormSteps; ++i) {
        const FormStep& f = kFormStepTable[i];
        list.entries[i] = ClickEntry{f.row, f.left, f.row, f.left + f.width - 1};
    }
    list.current = step - 1;
    list.back_scan = kScanUp;
    list.on_scan = kScanDown;
    list.take_key = 0;
    list.wheel = false;
    return list;
}

void set_step_window(const FormStep& step) {
    set_window(step.row, step.left, step.row, step.left + step.width - 1);
}

// Waits for one key; the second byte of an extended key is read with it.
void wait_any_key() {
    platform_read_whole_key();
}

void show_memory_box() {
    draw_box(16, 15, 22, 64, kRed, kBlink + kWhite, false);
    set_text_colour(kWhite);
    set_position(2, 5);
    put_text("Memory allocation failed.");
    set_position(3, 5);
    put_text("Unable to allocate enough");
    set_position(4, 5);
    put_text("memory for 500 more records.");
    set_position(5, 5);
    put_text("Press any key to return to Main Mode.");
}

// One legend entry: the letter in bright white, its meaning in black.
void put_legend_entry(int row, int col, const char* letter, const char* meaning) {
    set_position(row, col);
    set_text_colour(kWhite);
    put_text(letter);
    set_text_colour(kBlack);
    put_text(meaning);
}

// The form while it is open, for a quit signal that comes in the middle of a field.
struct OpenForm {
    bool open;
    AddressRecord original;  // the record the form opened with
    const char* bytes;       // the form's copy
    int step;                // 1 to 26, the field being typed
    int replaces;            // the record a modification replaces; 0 when adding
};
OpenForm g_open_form{};
int g_next_replaces = 0;

FormResult run_form(AddressRecord* form, int text_mode, int phone_mode);

}  // namespace

void form_replaces(int n) { g_next_replaces = n; }

bool form_record_being_typed(AddressRecord* record, int* replaces) {
    if (!g_open_form.open) return false;
    std::memcpy(record, g_open_form.bytes, kRecordSize);
    char* bytes = reinterpret_cast<char*>(record);
    const FormStep& field = kFormStepTable[g_open_form.step - 1];
    char typed[kNoteWidth];
    if (line_input_typed_so_far(field.width, typed)) {
        std::memcpy(bytes + field.offset, typed, static_cast<size_t>(field.width));
        if (field.kind || field.offset == kProvStOffset || field.offset == kPcodeOffset)
            for (int i = 0; i < field.width; ++i) bytes[field.offset + i] = fold_upper(bytes[field.offset + i]);
    }
    if (std::memcmp(record, &g_open_form.original, kRecordSize) == 0) return false;
    last_name_first(record->name);
    *replaces = g_open_form.replaces;
    return true;
}

bool terminator_advances(unsigned char terminator) {
    switch (terminator) {
    case kTermEsc:
    case kTermF10:
    case kTermUp:
    case kTermPgUp:
    case kTermPgDn:
    case kTermF6:
        return false;
    default:
        return true;
    }
}

int next_form_step(int step, unsigned char terminator) {
    switch (terminator) {
    case kTermEsc:
        return kFormCancel;
    case kTermF10:
        return kFormSave;
    case kTermUp:
        return step > 1 ? step - 1 : 1;
    case kTermPgUp:
        return 1;
    case kTermPgDn:
        return kFormSteps;
    case kTermF6:
        return kFormFirstPhoneStep;
    default:
        return step + 1;  // after the note this is kFormSave
    }
}

KindCheck check_kind_letter(char letter) {
    switch (letter) {
    case ' ':
    case 'C':
    case 'F':
    case 'H':
    case 'O':
    case 'P':
        return KindCheck::accepted;
    default:
        beep();
        return KindCheck::refused;
    }
}

void show_kind_legend() {
    int colour = get_text_colour();
    set_window(23, 26, 24, 64);
    set_background(kBlack);
    clear_window();
    set_window(22, 27, 23, 65);
    set_background(kRed);
    clear_window();
    put_legend_entry(1, 2, "O", " - OFFICE");
    put_legend_entry(1, 15, "H", " - HOME");
    put_legend_entry(1, 26, "P", " - PAGER");
    put_legend_entry(2, 2, "C", " - CAR");
    put_legend_entry(2, 15, "F", " - FAX");
    set_text_colour(colour);
}

void hide_kind_legend() {
    set_window(23, 26, 24, 64);
    set_background(kBlue);
    clear_window();
    set_window(22, 27, 23, 65);
    clear_window();
    // The shadow covered part of the card's bottom edge; the labels lie outside it.
    set_window(12, 12, 24, 68);
    set_text_colour(kRed);
    draw_frame(13, 57);
    set_text_colour(kWhite);
}

FormResult record_form(const AddressRecord* record, int text_mode, int phone_mode) {
    set_text_colour(kWhite);
    AddressRecord copy;
    std::memcpy(&copy, record, kRecordSize);
    char* bytes = reinterpret_cast<char*>(&copy);

    const int replaces = g_next_replaces;
    g_next_replaces = 0;
    const AddResult room = store_reserve_slot();
    if (room == AddResult::no_memory) {
        show_memory_box();
        wait_any_key();
        return FormResult::cancelled;
    }
    if (room != AddResult::ok) return FormResult::cancelled;

    g_open_form = OpenForm{true, *record, bytes, 1, replaces};
    const FormResult result = run_form(&copy, text_mode, phone_mode);
    g_open_form.open = false;
    return result;
}

namespace {

// The steps of the form on its copy, which is appended when it is saved.
FormResult run_form(AddressRecord* form, int text_mode, int phone_mode) {
    AddressRecord& copy = *form;
    char* bytes = reinterpret_cast<char*>(form);
    int step = 1;
    for (;;) {
        g_open_form.step = step;
        const FormStep& field = kFormStepTable[step - 1];
        if (field.kind) show_kind_legend();
        set_step_window(field);
        const int mode = field.phone ? phone_mode : text_mode;
        const LineRules& rules = field.offset == kGroupOffset ? group_field_rules(mode) : line_rules(mode);
        click_list_set(form_clicks(step));
        const char* result = line_input_by(field.width, field.offset, bytes, rules);
        click_list_clear();
        unsigned char terminator = static_cast<unsigned char>(result[field.width]);

        char* value = bytes + field.offset;
        std::memcpy(value, result, field.width);
        if (field.kind || field.offset == kProvStOffset || field.offset == kPcodeOffset)
            for (int i = 0; i < field.width; ++i) value[i] = fold_upper(value[i]);

        set_text_colour(kWhite);
        set_background(kBlue);
        put_field(value, field.width);

        if (field.kind) {
            hide_kind_legend();
            set_window(23, 20, 23, 59);
            put_field(bytes + kNoteOffset, kNoteWidth);
            if (terminator_advances(terminator) && check_kind_letter(*value) == KindCheck::refused) {
                *value = ' ';
                set_step_window(field);
                put_text(" ");
                continue;  // the same kind again, with the legend
            }
        }

        step = next_form_step(step, terminator);
        if (step == kFormCancel) return FormResult::cancelled;
        if (step == kFormSave) break;
    }

    last_name_first(copy.name);
    // The slot was reserved before editing.
    return append_record(copy) == AddResult::ok ? FormResult::saved : FormResult::cancelled;
}

}  // namespace
