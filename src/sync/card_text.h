// The cards of a vdir as text: their content lines, the UID, the hash that tells one
// version from another, the UID and file name a record's card is given, and a card
// rewritten in the properties the record owns and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/record.h"

// One content line, unfolded for reading, with its physical text kept for writing it
// back unchanged.
struct CardLine {
    std::string raw;     // the physical lines as read, joined by CR LF, without the last
    std::string group;   // "item1" of item1.TEL, or empty
    std::string name;    // upper case, without the group
    std::string params;  // from the first ';' up to the colon, or empty
    std::string value;   // after the colon, unfolded
};

// The lines of the first card in the bytes, BEGIN:VCARD to END:VCARD; false when the
// bytes hold no complete card.
bool card_lines(const std::string& bytes, std::vector<CardLine>* lines);
// The card's UID, without blanks around it; empty when it has none.
std::string card_uid(const std::string& bytes);

// FNV-1a, 64 bits, of the bytes: what the state keeps of a card's version.
uint64_t bytes_hash(const void* bytes, size_t length);
// The UID a record's card is given when nothing else names one: "telvara-", the hash
// of the record's 261 bytes in hex, "-" and its ordinal among the records with the
// same bytes (1 for the first in the file's order). The same bytes in the same order
// give the same UID at every run.
std::string derived_uid(const AddressRecord& record, int ordinal);
// The file name of a card with that UID: characters outside A-Z a-z 0-9 - _ . become
// "_", then ".vcf".
std::string card_file_name(const std::string& uid);

// A new card for the record: vCard 3.0 with the UID.
std::string card_for_record(const AddressRecord& record, const std::string& uid);
// The card rewritten for a record that changed from before to after: only the
// properties whose record field changed are replaced (N and FN, ORG, TITLE,
// CATEGORIES, the parts of the address, the TEL of each number, NOTE); every other
// line stays as it is, the UID is added when the card has none, the version becomes
// 3.0. A card that cannot be read is replaced by card_for_record.
std::string card_patched(const std::string& card, const AddressRecord& before, const AddressRecord& after,
                         const std::string& uid);
