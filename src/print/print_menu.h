// Print mode: a cascade of option bars chooses the records (displayed, tagged, all)
// and the form (card, mailing label of two sizes, folder label, envelope); envelopes
// ask for a return address; the printer is set up for the form, the records are
// printed one after the other and the printer is reset.
#pragma once

#include <cstdint>

// What print mode has chosen.
struct PrintChoices {
    int set;             // PrintSet
    int kind;            // PrintKind
    int size;            // LabelSize
    int content;         // FolderContent
    int order;           // FolderOrder
    int return_address;  // 1: an envelope return address is printed first
};

// The bytes that set the printer up for the chosen form; returns their number.
int job_start_sequence(const PrintChoices& choices, uint8_t out[32]);
// The bytes that reset the printer after the job; returns their number.
int job_end_sequence(const PrintChoices& choices, uint8_t out[16]);

// Prints the records of the chosen set in the chosen form, from the job-start to the
// job-end sequence, "Now Printing....." on the screen meanwhile. Returns 0, or 1 when
// the job stopped (cancelled, an empty store, a record out of range).
int print_records(const char* file_name, int displayed, const PrintChoices& choices);

// The whole of print mode, from the first option bar to the screen put back for the
// caller. file_name is printed in the card headings.
void print_menu(const char* file_name, int displayed);
