// The record store: the records of the open data file in sort-key order, in a first
// block of 500 slots and an optional second block of 501, with the TagList and the
// changed flag; it renumbers the FoundList (records/match.h) as records move. Record
// numbers are 1-based positions in that order.
#pragma once

#include <cstdint>

#include "records/record.h"

constexpr int kMaxRecords = 1000;
constexpr int kFirstBlockSlots = 500;
constexpr int kSecondBlockSlots = 501;

extern AddressRecord* g_block1;     // records 1-500; nullptr until a file is loaded
extern AddressRecord* g_block2;     // records 501-1001; nullptr until needed
extern bool g_block2_present;       // the second block is allocated
extern int16_t g_record_count;      // 0-1000 (1001 for a moment while modifying)
extern int16_t g_tag_list[kMaxRecords];    // tagged record numbers in tagging order
extern int16_t g_tag_count;                // valid TagList entries
extern bool g_changed;                     // records changed since the last save

enum class MoveMode { add, modify };

// What the store answers when it is asked to take a record.
enum class AddResult {
    ok,
    full,       // 1000 records (for a new version being edited: all 1001 slots in use)
    no_memory,  // the second block was needed and could not be allocated
};

// The slot of record number n, 1 <= n <= record count (+1 while appending).
AddressRecord* record_at(int n);
// Allocates the first block (500 slots); false when the allocation fails.
bool alloc_first_block();
// Allocates the second block (501 slots) and sets its flag; false (flag clear) on failure.
bool alloc_second_block();
// Releases both blocks and clears the second-block flag.
void release_blocks();
// True when the store holds the most records a file may hold.
bool store_full();
// Makes sure the store has slots for records 1 to count: the second block is
// allocated when count reaches into it; full beyond the 1001 slots.
AddResult store_reserve(int count);
// The slot after the last record, as store_reserve. The record form asks this before
// editing, as the new version of a modified record takes that slot for a moment too.
AddResult store_reserve_slot();
// Adds a record: the same answers as store_reserve_slot, full at 1000 records, and
// on ok the record is in its sorted place. Nothing changes unless it is ok.
AddResult store_add(const AddressRecord& record);
// Copies the record into slot record count + 1 (reserved as above) and raises the
// record count; the store is unchanged unless it is ok.
AddResult append_record(const AddressRecord& record);
// Puts every record in its sorted place, equal keys keeping their order: the store
// that adding them one by one with store_add would have made, for a store taken
// whole by append_record (an import into an empty book). Tags name records by their
// numbers: with tags, false and nothing moves.
bool store_sort();
// Moves the last record back to its sorted place and renumbers the lists. For
// modify, old_number is the number the old version had (already removed) and
// found_count the number of valid FoundList entries.
void move_into_place(MoveMode mode, int old_number, int found_count);
// Removes record n, closing the gap; the lists are the caller's.
void remove_record(int n);
// Tags an untagged record (appended last) or untags a tagged one; returns the new
// tag count, which is also stored.
int toggle_tag(int n);
void untag_all();
// True when n is among the first tag-count TagList entries.
bool is_tagged(int n);
// Where record n stands in the TagList: 1 for the first tagged, 0 when untagged.
int tag_position(int n);
// TagList renumbering for the deletion of record n: its entry goes, higher entries
// are lowered by one.
void renumber_tags_for_deletion(int n);
// The same over the first *found_count FoundList entries; lowers *found_count by the
// entries taken out and returns how many that were (0 or 1).
int renumber_found_for_deletion(int n, int* found_count);
// Empties the store for a new file: no records, no tags, nothing changed (blocks stay
// as they are).
void reset_store();
