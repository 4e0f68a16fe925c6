// Which record of the data file is which record of the last sync. A data file has no
// room for an identity, so records are recognised by what they hold:
// 1. the same 261 bytes as at the last sync (equal records in their order);
// 2. of the records left, the same name key (the sort key, any case);
// 3. of those still left, a telephone number in common.
// In 2 and 3 the candidate with the most equal fields is taken, the first of the
// state's order on a tie. What is left over is new here (records) or was deleted here
// (the last sync's records).
#pragma once

#include <string>
#include <vector>

#include "records/record.h"

// card_fit: the record holds exactly what the pair's card, changed there, fits into
// (a run cut off after it took the change and before it wrote the state).
enum class PairedBy { none, same_bytes, same_name, same_numbers, card_fit };

// Rule 1. taken[k] marks the state's records already paired (it is sized here);
// entry_of[i] is the state record of record i, or -1.
void pair_same_bytes(const std::vector<AddressRecord>& records, const std::vector<AddressRecord>& last,
                     std::vector<int>* entry_of, std::vector<bool>* taken);
// Rules 2 and 3 for the records whose entry_of is -1 (others, -2 included, are left
// alone); how[i] tells the rule for each record paired here.
void pair_left_over(const std::vector<AddressRecord>& records, const std::vector<AddressRecord>& last,
                    std::vector<int>* entry_of, std::vector<bool>* taken, std::vector<PairedBy>* how);
// For each record, its ordinal among the records with the same bytes (1 for the first).
std::vector<int> equal_ordinals(const std::vector<AddressRecord>& records);
// The same for records where they lie (the store's, without a copy).
std::vector<int> equal_ordinals(const std::vector<const AddressRecord*>& records);

// The record's fields by name for the change lines, in record order.
constexpr int kRecordFieldCount = 14;
const char* record_field_label(int field);
// The labels of the fields that differ.
std::vector<std::string> changed_fields(const AddressRecord& a, const AddressRecord& b);
// The field as text (UTF-8, no trailing blanks; a number as 416-555-0100 O).
std::string record_field_text(const AddressRecord& r, int field);
// How many of the fields are equal.
int equal_fields(const AddressRecord& a, const AddressRecord& b);
// The name the lines show: the name, or the company for a record without one (UTF-8).
std::string shown_name(const AddressRecord& r);
