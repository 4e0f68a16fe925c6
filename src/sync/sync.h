// telvara sync: a data file and a vdir (a folder of vCards, one a .vcf file, as khard
// reads and vdirsyncer syncs it) kept in step both ways.
#pragma once

#include <string>
#include <vector>

enum class Prefer { none, here, there };

struct SyncOptions {
    std::string data_path;  // the host path of the data file
    bool data_exists = false;
    std::string dir;        // the vdir, created when missing
    bool dry_run = false;
    bool force = false;     // take over a side that has become empty; pair with another vdir
    Prefer prefer = Prefer::none;
};

// Runs one sync: locks and loads the data file, compares both sides with the state of
// the last sync, changes what changed on the other side, prints one line a change and
// a summary. Returns 0 in step, 1 when something is left (a conflict, a card that
// cannot be read, cards beyond the 1000 records), 2 for a lock or file error or a
// side that became empty.
int sync_run(const SyncOptions& options);

// The UIDs of the records in the store (loaded from data_path), for export: the UID
// of each record's card in the sync state beside the data file, else the derived one.
std::vector<std::string> sync_record_uids(const std::string& data_path);
