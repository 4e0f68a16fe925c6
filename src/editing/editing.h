// Record editing: the record form, adding, modifying and deleting records.
#pragma once

#include <cstdint>

#include "records/record.h"

// Edits a copy of record; 0 when accepted and appended to the store, 1 when
// cancelled (or the second block could not be allocated).
int record_form(const AddressRecord* record, int text_mode, int phone_mode);
void show_kind_legend();
void hide_kind_legend();
// 0 for a blank or C, F, H, O, P; otherwise the bell and 1.
int check_kind_letter(char letter);
// Turns "John Smith" into "Smith,John" in place (30 characters).
void last_name_first(char name[30]);

// The record in the form, with the field being typed as far as it is typed and the
// name in the order a save gives it, while the form is open and differs from the
// record it opened with; false otherwise. replaces is the number of the record that a
// modification would replace (0 when adding). What a quit signal keeps (recovery).
bool form_record_being_typed(AddressRecord* record, int* replaces);
// Tells the next record_form that it modifies record n (modify_record).
void form_replaces(int n);

// 0 when a record was added, 1 when adding is over.
int add_record();
// Edits record n; 0 when the store is empty or the change was stored, else the
// form's cancel value.
int modify_record(int n, int found_count);

enum DeleteMode : int { kDeleteInteractive = 0, kDeleteSilent = 1 };
// 1 when nothing was done; else the FoundList entries taken out, plus 2 for the
// tagged records.
int delete_records(int n, int mode, int found_count);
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
