// The two-way sync of a data file and a vdir.
//
// State. Beside the data file, in the folder FILE.sync (ADDRESS.FIL.sync): "state"
// and "removed/". Not in the vdir, which is shared with vdirsyncer and khard
// (vdirsyncer with "collections" takes subfolders for address books, and what lies
// there goes to the server), and the state describes the data file as much as the
// folder. One data file is paired
// with one vdir; the state names it, and another folder is refused unless --force
// starts a new pairing with it. The state is text, versioned by its first line, one
// line a pair: the card's UID and file name, the file's size, modification and change
// times and inode (a file with the same stamp is not read again), the hash of its
// bytes, and the record's 261 bytes as they were at the last sync. It is written
// whole or not at all: a temporary file, fsync, rename, fsync of the folder.
//
// Pairing. A card is its file name: the state's pair with that name. A record is
// recognised as pairing.h says: the same bytes as at the last sync, then of the rest
// the same name key, then a number in common. Records and cards that no pair claims
// are paired with each other before they count as new: a card whose UID is the one
// this record's card would be given (derived_uid: it was written for these bytes),
// or whose contents fit into exactly these bytes (imported from it, or the same
// contact on both sides already).
//
// Changes. A side differs from the last sync when its record bytes or card hash do.
// Changed here only: the card in the folder is read again and only the properties of
// the record's changed fields are rewritten (card_patched), so that everything the
// record has no field for, and every value that did not fit, stays. Changed there
// only: the card is fitted into the record, with the report of import. Both sides,
// to the same record: in step. Otherwise a conflict, which changes nothing unless
// --prefer settles it. A deleted record's card, or a deleted card's record written as
// a card, is kept in FILE.sync/removed before it goes.
//
// Crash safety. The order of a run: the removed cards and the cards are written
// (each under a temporary name, renamed into place), then one syncfs makes the batch
// durable, then the data file is saved through save_records (backup first), then the
// state, last. A run killed at any moment leaves whole files; the next run finds the
// cards written before the kill as the records they came from: a new card carries
// the derived UID of its record, and a rewritten card fits into the record it was
// written for, so both sides agree and nothing is duplicated.
#include "sync/sync.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unistd.h>
#include <vector>

#include "interchange/fit.h"
#include "interchange/source.h"
#include "interchange/vcard_reader.h"
#include "platform/host/host.h"
#include "records/datafile.h"
#include "records/save.h"
#include "records/store.h"
#include "sync/card_text.h"
#include "sync/pairing.h"
#include "sync/sync_state.h"

namespace {

const char kCommand[] = "telvara sync";

enum class CardSide { unchanged, changed, gone, broken };

// A card file of the vdir.
struct Card {
    std::string href;
    FileStamp stamp;
    bool read = false;
    std::string bytes;
    uint64_t hash = 0;
    bool readable = false;
    std::string problem;
    std::string uid;
    AddressRecord record;
    FitReport report;
    long line = 1;
    int pair = -1;         // the state's pair with this file name
    bool claimed = false;  // paired in this run
};

struct CardReading {
    int count = 0;
    Contact first;
};

bool take_contact(void* context, const Contact& contact) {
    CardReading* r = static_cast<CardReading*>(context);
    if (r->count++ == 0) r->first = contact;
    return true;
}
void drop_notice(void*, long, const std::string&) {}

void read_card(const std::string& dir, Card* c) {
    if (c->read) return;
    c->read = true;
    if (!file_read_whole((dir + "/" + c->href).c_str(), &c->bytes)) {
        c->problem = std::strerror(errno);
        return;
    }
    c->hash = bytes_hash(c->bytes.data(), c->bytes.size());
    CardReading reading;
    ContactSink sink{&reading, take_contact, drop_notice};
    ByteSource source = source_from_memory(c->bytes.data(), c->bytes.size());
    const ReadResult result = vcard_read(&source, &sink);
    if (result == ReadResult::not_format) c->problem = "not a vCard";
    else if (result != ReadResult::ok) c->problem = "read error";
    else if (reading.count == 0) c->problem = "no complete card (no END:VCARD)";
    else if (reading.count > 1) c->problem = "holds " + std::to_string(reading.count) + " cards, not one";
    else if (!fit_contact(reading.first, &c->record, &c->report)) c->problem = c->report.skipped;
    else c->readable = true;
    c->line = reading.first.line;
    c->uid = card_uid(c->bytes);
}

bool same(const AddressRecord& a, const AddressRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
    return out;
}

// The path of the folder as the state names it: resolved, also before it exists.
std::string absolute_dir(const std::string& dir) {
    std::string resolved;
    if (real_path(dir.c_str(), &resolved)) return resolved;
    std::string path = dir;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // Folders that do not exist yet are made by the run: the path is the one of the
    // nearest that does, with the rest of the names after it.
    if (parent == path) return path;
    const std::string above = absolute_dir(parent);
    if (base.empty() || base == ".") return above;
    if (base == "..") {
        const size_t up = above.rfind('/');
        return up == std::string::npos || up == 0 ? "/" : above.substr(0, up);
    }
    return (above == "/" ? "" : above) + "/" + base;
}

// Everything a run decides before it changes anything.
struct Plan {
    std::vector<std::string> lines;  // the change lines, in order
    std::vector<SyncPair> next;      // the state after the run
    struct Write {
        std::string href;
        std::string bytes;
        int next_index;  // the pair of next that gets the new file's stamp
    };
    std::vector<Write> writes;
    std::vector<std::string> deletes;                          // card files to remove
    std::vector<std::pair<std::string, std::string>> removed;  // kept cards: name, bytes
    std::vector<int> record_removals;                          // indices of the records
    std::vector<AddressRecord> record_adds;
    std::vector<AddressRecord> retag;  // new versions of tagged records
    int here_added = 0, here_changed = 0, here_removed = 0;
    int there_added = 0, there_changed = 0, there_removed = 0;
    int conflicts = 0, unreadable = 0;
    std::vector<std::string> left;  // the cards not added: the data file is full
};

struct Run {
    const SyncOptions* o;
    std::vector<AddressRecord> records;
    std::vector<bool> tagged;
    std::vector<int> ordinals;
    std::vector<Card> cards;
    std::unordered_map<std::string, int> card_by_href;
    SyncState last;
    Plan plan;
    int final_count = 0;
};

void line(Run* run, const std::string& text) { run->plan.lines.push_back(text); }

void fit_report(Run* run, const Card& c, const AddressRecord& r) {
    if (c.report.changes.empty()) return;
    line(run, run->o->dir + "/" + c.href + ":" + std::to_string(c.line) + ": " + shown_name(r) + ": " +
                  joined(c.report.changes, "; "));
}

SyncPair pair_of(const std::string& uid, const Card& c, const AddressRecord& r) {
    SyncPair p;
    p.uid = uid;
    p.href = c.href;
    p.stamp = c.stamp;
    p.card_hash = c.hash;
    p.record = r;
    return p;
}

void write_card(Run* run, const std::string& href, const std::string& bytes, SyncPair p) {
    p.href = href;
    run->plan.next.push_back(p);
    run->plan.writes.push_back(Plan::Write{href, bytes, static_cast<int>(run->plan.next.size()) - 1});
}

void change_record(Run* run, int i, const AddressRecord& to) {
    run->plan.record_removals.push_back(i);
    run->plan.record_adds.push_back(to);
    if (run->tagged[i]) run->plan.retag.push_back(to);
    ++run->plan.here_changed;
}

void remove_record_here(Run* run, int i, const std::string& href, const std::string& uid) {
    run->plan.record_removals.push_back(i);
    run->plan.removed.emplace_back(href, card_for_record(run->records[i], uid));
    --run->final_count;
    ++run->plan.here_removed;
    line(run, "-here " + shown_name(run->records[i]));
}

bool add_record_here(Run* run, const Card& c, const std::string& uid) {
    if (run->final_count >= kMaxRecords) {
        run->plan.left.push_back(c.href);
        return false;
    }
    ++run->final_count;
    run->plan.record_adds.push_back(c.record);
    run->plan.next.push_back(pair_of(uid, c, c.record));
    ++run->plan.here_added;
    line(run, "+here " + shown_name(c.record));
    fit_report(run, c, c.record);
    return true;
}

void remove_card_there(Run* run, Card* c, const AddressRecord& r) {
    read_card(run->o->dir, c);
    run->plan.removed.emplace_back(c->href, c->bytes);
    run->plan.deletes.push_back(c->href);
    ++run->plan.there_removed;
    line(run, "-there " + shown_name(r));
}

void conflict(Run* run, const AddressRecord& named, const std::string& what) {
    ++run->plan.conflicts;
    line(run, "conflict " + shown_name(named) + ": " + what);
}

// Both versions where they differ: phone 1 here "416-555-0100 O", there "416-555-0199 O".
std::string both_versions(const AddressRecord& here, const AddressRecord& there) {
    const std::vector<std::string> diff = changed_fields(here, there);
    std::vector<std::string> parts;
    for (int f = 0; f < kRecordFieldCount; ++f) {
        if (std::find(diff.begin(), diff.end(), record_field_label(f)) == diff.end()) continue;
        parts.push_back(std::string(record_field_label(f)) + " here \"" + record_field_text(here, f) + "\", there \"" +
                        record_field_text(there, f) + "\"");
    }
    return joined(parts, "; ");
}

// One pair of the last sync.
void plan_pair(Run* run, int k, int i, PairedBy how, CardSide side) {
    const SyncOptions& o = *run->o;
    Plan& plan = run->plan;
    const SyncPair& p = run->last.pairs[k];
    const AddressRecord& base = p.record;
    Card* c = nullptr;
    if (side != CardSide::gone) c = &run->cards[run->card_by_href[p.href]];
    if (side == CardSide::broken) {
        plan.next.push_back(p);
        return;
    }
    const bool here_gone = i < 0;
    const bool here_changed = !here_gone && how != PairedBy::same_bytes;
    const std::string uid = !p.uid.empty() ? p.uid : c && !c->uid.empty() ? c->uid : derived_uid(base, 1);
    if (here_gone) {
        if (side == CardSide::gone) return;
        if (side == CardSide::unchanged) {
            remove_card_there(run, c, base);
        } else if (o.prefer == Prefer::here) {
            remove_card_there(run, c, base);
        } else if (o.prefer == Prefer::there) {
            add_record_here(run, *c, uid);
        } else {
            conflict(run, c->record, "deleted here, changed there");
            plan.next.push_back(p);
        }
        return;
    }
    const AddressRecord& now = run->records[i];
    if (side == CardSide::gone) {
        if (!here_changed || o.prefer == Prefer::there) {
            remove_record_here(run, i, p.href, uid);
        } else if (o.prefer == Prefer::here) {
            SyncPair q = p;
            q.uid = uid;
            q.record = now;
            write_card(run, p.href, card_for_record(now, uid), q);
            ++plan.there_added;
            line(run, "+there " + shown_name(now));
        } else {
            conflict(run, now, "changed here, deleted there");
            plan.next.push_back(p);
        }
        return;
    }
    if (side == CardSide::unchanged) {
        SyncPair q = p;
        q.stamp = c->stamp;
        if (!here_changed) {
            plan.next.push_back(q);
            return;
        }
        read_card(o.dir, c);
        q.uid = uid;
        q.record = now;
        write_card(run, p.href, card_patched(c->bytes, base, now, uid), q);
        ++plan.there_changed;
        line(run, "~there " + shown_name(now) + ": " + joined(changed_fields(base, now), ", "));
        return;
    }
    // Changed there.
    const AddressRecord& fitted = c->record;
    const std::string card_uid_now = !c->uid.empty() ? c->uid : uid;
    if (!here_changed) {
        if (!same(fitted, base)) {
            line(run, "~here " + shown_name(fitted) + ": " + joined(changed_fields(base, fitted), ", "));
            fit_report(run, *c, fitted);
            change_record(run, i, fitted);
        }
        plan.next.push_back(pair_of(card_uid_now, *c, fitted));
        return;
    }
    if (same(fitted, now)) {
        plan.next.push_back(pair_of(card_uid_now, *c, now));
        return;
    }
    if (o.prefer == Prefer::here) {
        SyncPair q = pair_of(card_uid_now, *c, now);
        write_card(run, p.href, card_patched(c->bytes, fitted, now, card_uid_now), q);
        ++plan.there_changed;
        line(run, "~there " + shown_name(now) + ": " + joined(changed_fields(fitted, now), ", "));
    } else if (o.prefer == Prefer::there) {
        line(run, "~here " + shown_name(fitted) + ": " + joined(changed_fields(now, fitted), ", "));
        fit_report(run, *c, fitted);
        change_record(run, i, fitted);
        plan.next.push_back(pair_of(card_uid_now, *c, fitted));
    } else {
        conflict(run, now, both_versions(now, fitted));
        plan.next.push_back(p);
    }
}

// Builds the plan from both sides and the state.
void make_plan(Run* run) {
    const SyncOptions& o = *run->o;
    const std::vector<SyncPair>& pairs = run->last.pairs;
    // The card side of each pair.
    std::vector<CardSide> sides(pairs.size(), CardSide::gone);
    for (size_t k = 0; k < pairs.size(); ++k) {
        auto it = run->card_by_href.find(pairs[k].href);
        if (it == run->card_by_href.end()) continue;
        Card& c = run->cards[it->second];
        c.pair = static_cast<int>(k);
        if (c.stamp == pairs[k].stamp) {
            sides[k] = CardSide::unchanged;
            c.hash = pairs[k].card_hash;
            continue;
        }
        read_card(o.dir, &c);
        if (!c.readable) sides[k] = CardSide::broken;
        else sides[k] = c.hash == pairs[k].card_hash ? CardSide::unchanged : CardSide::changed;
    }
    for (Card& c : run->cards)
        if (c.pair < 0) read_card(o.dir, &c);

    // The record side: the same bytes first.
    std::vector<AddressRecord> last_records;
    last_records.reserve(pairs.size());
    for (const SyncPair& p : pairs) last_records.push_back(p.record);
    std::vector<int> entry_of;
    std::vector<bool> taken;
    pair_same_bytes(run->records, last_records, &entry_of, &taken);
    // A card changed there whose pair's record is gone here, and a record here that
    // holds exactly what the card fits into: the record was taken from the card by a
    // run cut off before it wrote the state. They are a pair, with nothing to do.
    std::vector<int> fit_pairs;
    {
        std::unordered_map<std::string, std::vector<int>> unpaired;
        bool listed = false;
        for (size_t k = 0; k < pairs.size(); ++k) {
            if (sides[k] != CardSide::changed || taken[k]) continue;
            if (!listed) {
                listed = true;
                for (int i = static_cast<int>(run->records.size()) - 1; i >= 0; --i)
                    if (entry_of[i] == -1)
                        unpaired[std::string(reinterpret_cast<const char*>(&run->records[i]), kRecordSize)]
                            .push_back(i);
            }
            const Card& c = run->cards[run->card_by_href[pairs[k].href]];
            auto f = unpaired.find(std::string(reinterpret_cast<const char*>(&c.record), kRecordSize));
            if (f == unpaired.end() || f->second.empty()) continue;
            const int i = f->second.back();
            f->second.pop_back();
            entry_of[i] = static_cast<int>(k);
            taken[k] = true;
            fit_pairs.push_back(i);
        }
    }

    // Records and cards that no pair claims: a card written for the record (its
    // derived UID), or one that fits into exactly its bytes.
    std::unordered_map<std::string, int> card_by_uid;
    std::unordered_map<std::string, std::vector<int>> card_by_fit;
    for (int ci = static_cast<int>(run->cards.size()) - 1; ci >= 0; --ci) {
        const Card& c = run->cards[ci];
        if (c.pair >= 0 || !c.readable) continue;
        if (!c.uid.empty()) card_by_uid[c.uid] = ci;
        card_by_fit[std::string(reinterpret_cast<const char*>(&c.record), sizeof c.record)].push_back(ci);
    }
    std::vector<int> card_of(run->records.size(), -1);
    for (size_t i = 0; i < run->records.size(); ++i) {
        if (entry_of[i] != -1 || (card_by_uid.empty() && card_by_fit.empty())) continue;
        int ci = -1;
        auto u = card_by_uid.find(derived_uid(run->records[i], run->ordinals[i]));
        if (u != card_by_uid.end() && !run->cards[u->second].claimed) ci = u->second;
        if (ci < 0) {
            auto f = card_by_fit.find(std::string(reinterpret_cast<const char*>(&run->records[i]), kRecordSize));
            if (f != card_by_fit.end()) {
                while (!f->second.empty() && run->cards[f->second.back()].claimed) f->second.pop_back();
                if (!f->second.empty()) ci = f->second.back();
            }
        }
        if (ci < 0) continue;
        run->cards[ci].claimed = true;
        entry_of[i] = -2;
        card_of[i] = ci;
    }
    std::vector<PairedBy> how;
    pair_left_over(run->records, last_records, &entry_of, &taken, &how);
    for (const int i : fit_pairs) how[i] = PairedBy::card_fit;
    for (size_t i = 0; i < run->records.size(); ++i)
        if (entry_of[i] >= 0 && how[i] == PairedBy::none) how[i] = PairedBy::same_bytes;

    std::vector<int> record_of(pairs.size(), -1);
    for (size_t i = 0; i < run->records.size(); ++i)
        if (entry_of[i] >= 0) record_of[entry_of[i]] = static_cast<int>(i);

    run->final_count = static_cast<int>(run->records.size());
    for (size_t k = 0; k < pairs.size(); ++k) {
        const int i = record_of[k];
        plan_pair(run, static_cast<int>(k), i, i >= 0 ? how[i] : PairedBy::none, sides[k]);
    }
    // Pairs found in this run.
    for (size_t i = 0; i < run->records.size(); ++i) {
        if (card_of[i] < 0) continue;
        const Card& c = run->cards[card_of[i]];
        const AddressRecord& now = run->records[i];
        if (same(c.record, now)) {
            run->plan.next.push_back(pair_of(c.uid, c, now));
        } else {
            // A card written for these bytes and changed there since.
            line(run, "~here " + shown_name(c.record) + ": " + joined(changed_fields(now, c.record), ", "));
            fit_report(run, c, c.record);
            change_record(run, static_cast<int>(i), c.record);
            run->plan.next.push_back(pair_of(c.uid, c, c.record));
        }
    }
    // New here: a card each.
    std::unordered_map<std::string, bool> names_used;
    for (const Card& c : run->cards) names_used[c.href] = true;
    for (size_t i = 0; i < run->records.size(); ++i) {
        if (entry_of[i] != -1) continue;
        const AddressRecord& now = run->records[i];
        const std::string uid = derived_uid(now, run->ordinals[i]);
        std::string href = card_file_name(uid);
        for (int n = 2; names_used.count(href); ++n) href = card_file_name(uid + "-" + std::to_string(n));
        names_used[href] = true;
        SyncPair q;
        q.uid = uid;
        q.record = now;
        write_card(run, href, card_for_record(now, uid), q);
        ++run->plan.there_added;
        line(run, "+there " + shown_name(now));
    }
    // New there: a record each, sorted in; unreadable cards are named and left.
    for (Card& c : run->cards) {
        if (c.read && !c.readable) {
            ++run->plan.unreadable;
            continue;
        }
        if (c.pair >= 0 || c.claimed) continue;
        add_record_here(run, c, c.uid);
    }
}

// Removals, then the new versions and the new records in sorted order, then the tags
// of the records changed, last in the TagList as a modification leaves them.
bool apply_to_store(const Plan& plan) {
    std::vector<int> removals = plan.record_removals;
    std::sort(removals.begin(), removals.end());
    for (auto it = removals.rbegin(); it != removals.rend(); ++it) {
        remove_record(*it + 1);
        renumber_tags_for_deletion(*it + 1);
    }
    std::vector<AddressRecord> adds = plan.record_adds;
    std::stable_sort(adds.begin(), adds.end(), [](const AddressRecord& a, const AddressRecord& b) {
        return compare_sort_keys(sort_key(a), sort_key(b)) < 0;
    });
    for (const AddressRecord& r : adds)
        if (store_add(r) != AddResult::ok) return false;
    for (const AddressRecord& r : plan.retag) {
        for (int n = 1; n <= g_record_count; ++n) {
            if (is_tagged(n) || !same(*record_at(n), r)) continue;
            toggle_tag(n);
            break;
        }
    }
    g_changed = true;
    return true;
}

int fail(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", kCommand, text.c_str());
    return 2;
}

// A name in the folder that is not taken yet: NAME, NAME-2.vcf, ...
std::string free_name(const std::string& folder, const std::string& name) {
    std::string candidate = name;
    const std::string stem = name.size() > 4 ? name.substr(0, name.size() - 4) : name;
    for (int n = 2; access((folder + "/" + candidate).c_str(), F_OK) == 0; ++n)
        candidate = stem + "-" + std::to_string(n) + ".vcf";
    return candidate;
}

// An empty store, for a data file that does not exist yet and for one to be read.
bool empty_store() {
    if (!g_block1 && !alloc_first_block()) {
        std::fprintf(stderr, "%s: memory allocation failed\n", kCommand);
        return false;
    }
    reset_store();
    return true;
}

bool load_records(const std::string& path) {
    if (!empty_store()) return false;
    const int handle = host_open(path.c_str(), HostOpen::read);
    if (handle < 0) {
        std::fprintf(stderr, "%s: %s: %s\n", kCommand, path.c_str(), dos_last_error_text());
        return false;
    }
    const DataFileProblem problem = read_data_file(handle);
    dos_close(handle);
    if (problem != DataFileProblem::ok) {
        std::fprintf(stderr, "%s: %s: not loaded: %s\n", kCommand, path.c_str(), data_file_problem_text(problem));
        return false;
    }
    return true;
}

bool lock_file(const std::string& path, FileLock* lock) {
    const FileLockResult taken = file_lock_take(path.c_str(), lock);
    if (taken == FileLockResult::locked) return true;
    if (taken == FileLockResult::in_use)
        std::fprintf(stderr, "%s: %s is open in another telvara; leave it there first\n", kCommand, path.c_str());
    else
        std::fprintf(stderr, "%s: %s: cannot be locked (%s)\n", kCommand, path.c_str(), std::strerror(lock->error));
    return false;
}

// Reads the state beside the data file; false (with a message) when one is there
// and cannot be used.
bool read_state(const std::string& data_path, SyncState* state, std::string* text, bool* have) {
    *have = false;
    const std::string path = sync_state_path(data_path);
    if (!file_read_whole(path.c_str(), text)) {
        if (errno == ENOENT) return true;
        std::fprintf(stderr, "%s: %s: %s\n", kCommand, path.c_str(), std::strerror(errno));
        return false;
    }
    std::string problem;
    if (!sync_state_parse(*text, state, &problem)) {
        std::fprintf(stderr, "%s: %s: not a sync state this program can use (%s); move it away to pair the two "
                             "sides again from their contents\n", kCommand, path.c_str(), problem.c_str());
        return false;
    }
    *have = true;
    return true;
}

int sync_locked(const SyncOptions& o, FileLock* lock) {
    Run run;
    run.o = &o;
    if (o.data_exists ? !load_records(o.data_path) : !empty_store()) return 2;
    for (int n = 1; n <= g_record_count; ++n) {
        run.records.push_back(*record_at(n));
        run.tagged.push_back(is_tagged(n));
    }
    run.ordinals = equal_ordinals(run.records);
    const int records_on_disk = g_record_count;

    std::string state_text;
    bool have_state = false;
    if (!read_state(o.data_path, &run.last, &state_text, &have_state)) return 2;
    const std::string dir_abs = absolute_dir(o.dir);
    if (have_state && run.last.dir != dir_abs) {
        if (!o.force)
            return fail(o.data_path + " is synced with " + run.last.dir + "; name that folder, or give --force to " +
                        "pair it with " + dir_abs + " instead");
        run.last.pairs.clear();
    }
    run.last.dir = dir_abs;

    const bool dir_exists = folder_exists(o.dir.c_str());
    std::vector<FolderEntry> entries;
    if (dir_exists && !folder_list(o.dir.c_str(), ".vcf", &entries))
        return fail(o.dir + ": " + std::strerror(errno));
    if (!dir_exists && access(o.dir.c_str(), F_OK) == 0) return fail(o.dir + ": not a folder");
    if (!run.last.pairs.empty() && !o.force) {
        const std::string had = std::to_string(run.last.pairs.size());
        if (run.records.empty() && !entries.empty())
            return fail(o.data_path + " holds no records any more (" + had + " at the last sync); syncing would " +
                        "remove every card of " + o.dir + ": give --force to do that");
        if (entries.empty() && !run.records.empty())
            return fail(o.dir + " holds no cards any more (" + had + " at the last sync); syncing would remove " +
                        "every record of " + o.data_path + ": give --force to do that");
    }
    run.cards.reserve(entries.size());
    for (const FolderEntry& e : entries) {
        Card c;
        c.href = e.name;
        c.stamp = e.stamp;
        run.card_by_href[c.href] = static_cast<int>(run.cards.size());
        run.cards.push_back(std::move(c));
    }

    make_plan(&run);
    Plan& plan = run.plan;
    for (const Card& c : run.cards)
        if (c.read && !c.readable)
            std::fprintf(stderr, "%s: %s/%s: cannot be read (%s); skipped, left as it is\n", kCommand, o.dir.c_str(),
                         c.href.c_str(), c.problem.c_str());
    for (const std::string& href : plan.left)
        std::fprintf(stderr, "%s: %s/%s: not added, the data file holds %d records, the most it can; left as it is\n",
                     kCommand, o.dir.c_str(), href.c_str(), kMaxRecords);
    // The change lines and the summary: for a dry run at once, for a run once every
    // change is made (a run that fails on the way says so, and lists nothing as done).
    const auto report = [&plan, &o] {
        for (const std::string& l : plan.lines) std::printf("%s\n", l.c_str());
        if (!plan.left.empty())
            std::printf("the data file holds %d records, the most it can: %zu card(s) not added\n", kMaxRecords,
                        plan.left.size());
        if (o.dry_run) std::printf("dry run: nothing changed\n");
        std::printf("here: %d added, %d changed, %d removed; there: %d added, %d changed, %d removed; %d conflict%s, "
                    "%d unreadable\n",
                    plan.here_added, plan.here_changed, plan.here_removed, plan.there_added, plan.there_changed,
                    plan.there_removed, plan.conflicts, plan.conflicts == 1 ? "" : "s", plan.unreadable);
        std::fflush(stdout);
    };
    const bool records_change = !plan.record_removals.empty() || !plan.record_adds.empty();
    const int status = plan.conflicts + plan.unreadable > 0 || !plan.left.empty() ? 1 : 0;
    if (o.dry_run) {
        report();
        return status;
    }

    // 1. The cards, and the removed ones kept first; one flush for the batch.
    if (!plan.writes.empty() && !folder_make(o.dir.c_str())) return fail(o.dir + ": " + std::strerror(errno));
    const std::string removed_dir = sync_state_folder(o.data_path) + "/removed";
    for (const auto& [name, bytes] : plan.removed) {
        FileStamp ignored;
        if (!folder_make(removed_dir.c_str()) ||
            !folder_write_file(removed_dir.c_str(), free_name(removed_dir, name), bytes, &ignored))
            return fail(removed_dir + ": " + std::strerror(errno) + "; nothing removed");
    }
    if (!plan.removed.empty() && !folder_flush(removed_dir.c_str()))
        return fail(removed_dir + ": " + std::strerror(errno) + "; nothing removed");
    for (const Plan::Write& w : plan.writes) {
        SyncPair& p = plan.next[w.next_index];
        if (!folder_write_file(o.dir.c_str(), w.href, w.bytes, &p.stamp))
            return fail(o.dir + "/" + w.href + ": " + std::strerror(errno) + "; the data file was not changed");
        p.card_hash = bytes_hash(w.bytes.data(), w.bytes.size());
    }
    for (const std::string& href : plan.deletes)
        if (!folder_remove_file(o.dir.c_str(), href))
            return fail(o.dir + "/" + href + ": " + std::strerror(errno) + "; the data file was not changed");
    if ((!plan.writes.empty() || !plan.deletes.empty()) && !folder_flush(o.dir.c_str()))
        return fail(o.dir + ": " + std::strerror(errno) + "; the data file was not changed");

    // 2. The data file, through the save of the full-screen program.
    if (records_change) {
        if (!o.data_exists) {
            // Never cut: one that another program made meanwhile is left as it is.
            const int handle = host_open(o.data_path.c_str(), HostOpen::rewrite);
            if (handle < 0) return fail(o.data_path + ": cannot be created (" + dos_last_error_text() + ")");
            dos_close(handle);
            if (!lock_file(o.data_path, lock)) return 2;
            if (host_file_size(o.data_path.c_str()) != 0)
                return fail(o.data_path + " was made by another program during the run; it was not changed, sync " +
                            "again");
        }
        if (!apply_to_store(plan)) return fail("memory allocation failed; " + o.data_path + " was not changed");
        // The drive whose free space counts: the data file is reached from C:, as the
        // other commands reach it.
        const SaveResult saved = save_records("C:", o.data_path.c_str(), records_on_disk);
        if (saved.kept_backup[0] != '\0')
            std::fprintf(stderr, "%s: an earlier backup that held records is kept as %s on C:\n", kCommand,
                         saved.kept_backup);
        if (saved.failure == SaveFailure::backup)
            return fail("error writing backup to C: (" + std::string(dos_error_text(saved.reason)) + "); " +
                        o.data_path + " was not changed");
        if (saved.failure == SaveFailure::data_file)
            return fail("error writing " + o.data_path + " (" + dos_error_text(saved.reason) +
                        "); use the backup 'KWF$$$.FIL' on C:");
    }

    // 3. The state, last, in the order of the file names; a run that changed nothing
    // leaves it as it was.
    std::sort(plan.next.begin(), plan.next.end(), [](const SyncPair& a, const SyncPair& b) { return a.href < b.href; });
    const std::string next_text = sync_state_text(SyncState{dir_abs, plan.next});
    if (next_text != state_text) {
        const std::string folder = sync_state_folder(o.data_path);
        if (!folder_make(folder.c_str()) || !file_replace_durably(sync_state_path(o.data_path).c_str(), next_text))
            return fail(sync_state_path(o.data_path) + ": " + std::strerror(errno) +
                        "; the next sync finds both sides by their contents");
    }
    report();
    return status;
}

}  // namespace

int sync_run(const SyncOptions& o) {
    FileLock lock = kNoFileLock;
    if (o.data_exists && !o.dry_run && !lock_file(o.data_path, &lock)) return 2;
    const int status = sync_locked(o, &lock);
    file_lock_release(&lock);
    return status;
}

std::vector<std::string> sync_record_uids(const std::string& data_path) {
    // The store's records where they lie; a copy only for the pairing with a state.
    std::vector<const AddressRecord*> where(static_cast<size_t>(g_record_count));
    for (int n = 1; n <= g_record_count; ++n) where[static_cast<size_t>(n - 1)] = record_at(n);
    const std::vector<int> ordinals = equal_ordinals(where);
    std::vector<std::string> uids(where.size());
    SyncState state;
    std::string text, problem;
    std::vector<int> entry_of(where.size(), -1);
    if (file_read_whole(sync_state_path(data_path).c_str(), &text) && sync_state_parse(text, &state, &problem)) {
        std::vector<AddressRecord> records, last;
        records.reserve(where.size());
        for (const AddressRecord* r : where) records.push_back(*r);
        for (const SyncPair& p : state.pairs) last.push_back(p.record);
        std::vector<bool> taken;
        std::vector<PairedBy> how;
        pair_same_bytes(records, last, &entry_of, &taken);
        pair_left_over(records, last, &entry_of, &taken, &how);
    }
    for (size_t i = 0; i < where.size(); ++i) {
        const int k = entry_of[i];
        uids[i] = k >= 0 && !state.pairs[k].uid.empty() ? state.pairs[k].uid : derived_uid(*where[i], ordinals[i]);
    }
    return uids;
}
