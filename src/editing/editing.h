// Record editing: the record form, adding, modifying and deleting records.
#pragma once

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

// 0 when a record was added, 1 when adding is over.
int add_record();
// Edits record n; 0 when the store is empty or the change was stored, else the
// form's cancel value.
int modify_record(int n, int found_count);

enum DeleteMode : int { kDeleteInteractive = 0, kDeleteSilent = 1 };
// 1 when nothing was done; else the FoundList entries taken out, plus 2 for the
// tagged records.
int delete_records(int n, int mode, int found_count);
