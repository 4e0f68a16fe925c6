// Record editing: the record form, adding, modifying and deleting records.
#pragma once

#include <cstdint>

#include "records/record.h"

// How the record form ended.
enum class FormResult {
    saved,      // the record was accepted and appended to the store
    cancelled,  // Esc, or the second block could not be allocated
};
// Edits a copy of record and appends it to the store when it is saved.
FormResult record_form(const AddressRecord* record, int text_mode, int phone_mode);
void show_kind_legend();
void hide_kind_legend();
enum class KindCheck { accepted, refused };
// Accepts a blank and C, F, H, O, P; any other letter sounds the bell.
KindCheck check_kind_letter(char letter);

// The record in the form, with the field being typed as far as it is typed and the
// name in the order a save gives it, while the form is open and differs from the
// record it opened with; false otherwise. replaces is the number of the record that a
// modification would replace (0 when adding). What a quit signal keeps (recovery).
bool form_record_being_typed(AddressRecord* record, int* replaces);
// Tells the next record_form that it modifies record n (modify_record).
void form_replaces(int n);

enum class AddStep {
    added,  // a record was added: the F2 loop asks for the next one
    over,   // the form was cancelled or the store is full
};
AddStep add_record();
// Edits record n and moves it to its sorted place; saved also when there is no
// record n to modify.
FormResult modify_record(int n, int found_count);

enum DeleteMode : int { kDeleteInteractive = 0, kDeleteSilent = 1 };
enum class Deleted { nothing, shown, tagged };
struct DeleteResult {
    Deleted what;
    int found_taken;  // FoundList entries a tagged deletion took out (and renumbered)
};
// Deletes record n or, as the dialog answers, the tagged records.
DeleteResult delete_records(int n, int mode, int found_count);
// The delete dialog and the refusal box shown when every record is tagged; both lie
// on the front card, which delete_records redraws afterwards.
void show_delete_dialog();
void show_all_tagged_box();

// ---- The form's steps ---------------------------------------------------------------

constexpr int kFormSteps = 26;
// Results of next_form_step besides the step numbers 1 to 26.
constexpr int kFormCancel = 0;
constexpr int kFormSave = kFormSteps + 1;
constexpr int kFormFirstPhoneStep = 10;  // phone 1 area code, where F6 jumps to

// One field of the form: where it lies in the record and on the screen (a one-row
// window of width columns from left), and whether it is a phone part or a kind.
struct FormStep {
    int16_t offset;
    int16_t width;
    int16_t row;
    int16_t left;
    bool phone;  // edited in the caller's phone (auto-advance) mode
    bool kind;   // a phone kind letter: legend shown, letter checked
};
// Steps 1 to 26 are kFormStepTable[0] to [25].
extern const FormStep kFormStepTable[kFormSteps];

// The step that follows step for the terminator code that ended its field:
// 1-26, kFormSave or kFormCancel. The kind check is not part of it.
int next_form_step(int step, unsigned char terminator);
// True for the terminators that move on in order (Enter, Down, a filled phone part),
// the only ones after which a kind letter is checked.
bool terminator_advances(unsigned char terminator);
