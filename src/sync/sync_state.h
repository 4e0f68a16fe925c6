// The state of a pair of a data file and a vdir: which record is which card, and what
// each side held at the last sync. Kept beside the data file, in FILE.sync/state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "records/record.h"

struct SyncPair {
    std::string uid;        // the card's UID (empty when the card has none)
    std::string href;       // the card's file name in the vdir
    FileStamp stamp;        // the card file as the last sync left it
    uint64_t card_hash = 0; // bytes_hash of the card's bytes then
    AddressRecord record;   // the record's bytes then
};

struct SyncState {
    std::string dir;               // the vdir's absolute path
    std::vector<SyncPair> pairs;   // in href order
};

constexpr int kSyncStateVersion = 1;

// The folder of the state and of the removed cards: FILE.sync beside the data file.
std::string sync_state_folder(const std::string& data_path);
std::string sync_state_path(const std::string& data_path);

// The text of the state: a first line "telvara sync state 1", a "dir" line, one "pair"
// line a card (tab-separated: UID, file name, size, modification and change times in
// nanoseconds, inode, card hash and the record's bytes in hex; UID, file name and dir
// with bytes below 0x21, 0x7F and "%" written as %XX), and "end" with the count.
std::string sync_state_text(const SyncState& state);
// Reads that text; false with *problem when it is not a state of this version.
bool sync_state_parse(const std::string& text, SyncState* state, std::string* problem);
