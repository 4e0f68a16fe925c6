// The orders of a record's name: last name first as the record form stores it, and
// the natural and folder orders that labels, envelopes and the exports show.
#pragma once

#include <string>

constexpr int kNameWidth = 30;

// Turns "John Smith" into "Smith,John" in place; a blank name, one that holds a
// comma, and a 30-character word stay as they are.
void last_name_first(char name[kNameWidth]);
// The position (1-29) of the first comma of a last-name-first name, or 0 when the
// name has none (a comma in position 0 does not count).
int name_comma(const char name[kNameWidth]);
// "Smith,John A" as "John A Smith", blank-filled (the given names end at two blanks
// in a row); a name without a comma as stored.
void natural_name(const char name[kNameWidth], char out[kNameWidth]);
// The natural name as a text: the same bytes without the blanks around them.
std::string natural_name(const char name[kNameWidth]);
// For a name without a comma: "John Smith" as "Smith, John ", blank-filled.
void folder_name(const char name[kNameWidth], char out[kNameWidth]);
