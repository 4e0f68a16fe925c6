// The pairing rules and the record's fields by name.
#include "sync/pairing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "interchange/text.h"
#include "sync/card_text.h"

namespace {

struct FieldPlace {
    const char* label;
    size_t offset;
    size_t width;
};

const FieldPlace kFields[kRecordFieldCount] = {
    {"name", offsetof(AddressRecord, name), 30},
    {"group", offsetof(AddressRecord, group), 9},
    {"title", offsetof(AddressRecord, title), 39},
    {"company", offsetof(AddressRecord, company), 40},
    {"address", offsetof(AddressRecord, address), 27},
    {"suite", offsetof(AddressRecord, suite), 5},
    {"city", offsetof(AddressRecord, city), 17},
    {"province/state", offsetof(AddressRecord, prov_st), 3},
    {"postal code", offsetof(AddressRecord, pcode), 7},
    {"phone 1", offsetof(AddressRecord, phone), 11},
    {"phone 2", offsetof(AddressRecord, phone) + 11, 11},
    {"phone 3", offsetof(AddressRecord, phone) + 22, 11},
    {"phone 4", offsetof(AddressRecord, phone) + 33, 11},
    {"note", offsetof(AddressRecord, note), 40},
};

const char* bytes_of(const AddressRecord& r, int field) {
    return reinterpret_cast<const char*>(&r) + kFields[field].offset;
}

std::string key_of(const AddressRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

// Area, exchange and number lie back to back at the start of the entry.
bool has_number(const PhoneEntry& p) { return std::memcmp(&p, "          ", 10) != 0; }

bool share_a_number(const AddressRecord& a, const AddressRecord& b) {
    for (const PhoneEntry& x : a.phone) {
        if (!has_number(x)) continue;
        for (const PhoneEntry& y : b.phone)
            if (std::memcmp(&x, &y, 10) == 0) return true;
    }
    return false;
}

// Pairs the records left (entry_of -1) with the state's records left under the rule:
// of all the pairs the rule allows, those with the most equal fields first, so that a
// new record listed before a changed one of the same name does not take its card;
// equal scores go in the order of the records, then of the state.
template <typename Rule>
void pair_best_first(const std::vector<AddressRecord>& records, const std::vector<AddressRecord>& last,
                     std::vector<int>* entry_of, std::vector<bool>* taken, std::vector<PairedBy>* how, PairedBy by,
                     Rule rule) {
    struct Candidate {
        int score;
        size_t i, k;
    };
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < records.size(); ++i) {
        if ((*entry_of)[i] != -1) continue;
        for (size_t k = 0; k < last.size(); ++k)
            if (!(*taken)[k] && rule(records[i], last[k])) candidates.push_back({equal_fields(records[i], last[k]), i, k});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    for (const Candidate& c : candidates) {
        if ((*entry_of)[c.i] != -1 || (*taken)[c.k]) continue;
        (*entry_of)[c.i] = static_cast<int>(c.k);
        (*taken)[c.k] = true;
        (*how)[c.i] = by;
    }
}

}  // namespace

void pair_same_bytes(const std::vector<AddressRecord>& records, const std::vector<AddressRecord>& last,
                     std::vector<int>* entry_of, std::vector<bool>* taken) {
    entry_of->assign(records.size(), -1);
    taken->assign(last.size(), false);
    std::unordered_map<std::string, std::vector<int>> by_bytes;
    by_bytes.reserve(last.size() * 2);
    for (int k = static_cast<int>(last.size()) - 1; k >= 0; --k) by_bytes[key_of(last[k])].push_back(k);
    for (size_t i = 0; i < records.size(); ++i) {
        auto it = by_bytes.find(key_of(records[i]));
        if (it == by_bytes.end() || it->second.empty()) continue;
        const int k = it->second.back();  // the first of the state's order
        it->second.pop_back();
        (*entry_of)[i] = k;
        (*taken)[k] = true;
    }
}

void pair_left_over(const std::vector<AddressRecord>& records, const std::vector<AddressRecord>& last,
                    std::vector<int>* entry_of, std::vector<bool>* taken, std::vector<PairedBy>* how) {
    how->resize(records.size(), PairedBy::none);
    const auto same_name = [](const AddressRecord& a, const AddressRecord& b) {
        return is_named_for_sort(a) == is_named_for_sort(b) && compare_sort_keys(sort_key(a), sort_key(b)) == 0;
    };
    const auto same_numbers = [](const AddressRecord& a, const AddressRecord& b) { return share_a_number(a, b); };
    pair_best_first(records, last, entry_of, taken, how, PairedBy::same_name, same_name);
    pair_best_first(records, last, entry_of, taken, how, PairedBy::same_numbers, same_numbers);
}

namespace {

// A hash of a record's bytes for telling equal records apart in memory only (never
// stored, unlike the UID's): eight bytes at a time, so that export, which counts the
// equal records of the whole file, does not pay for a second walk of every byte.
uint64_t grouping_hash(const AddressRecord& r) {
    const auto* b = reinterpret_cast<const unsigned char*>(&r);
    uint64_t h = 0x9e3779b97f4a7c15ull;
    size_t i = 0;
    for (; i + 8 <= sizeof r; i += 8) {
        uint64_t w;
        std::memcpy(&w, b + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    for (; i < sizeof r; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    return h;
}

}  // namespace

std::vector<int> equal_ordinals(const std::vector<AddressRecord>& records) {
    std::vector<const AddressRecord*> where(records.size());
    for (size_t i = 0; i < records.size(); ++i) where[i] = &records[i];
    return equal_ordinals(where);
}

std::vector<int> equal_ordinals(const std::vector<const AddressRecord*>& records) {
    std::vector<int> ordinals(records.size());
    // By the hash of the bytes, each with the first record that had it and how many
    // records so far have that record's bytes; a record whose hash is taken by other
    // bytes (which practically never happens) is counted by comparing with those before.
    struct Seen {
        size_t first;
        int count;
    };
    std::unordered_map<uint64_t, Seen> seen;
    seen.reserve(records.size() * 2);
    for (size_t i = 0; i < records.size(); ++i) {
        const auto [it, fresh] = seen.try_emplace(grouping_hash(*records[i]), Seen{i, 0});
        if (fresh || std::memcmp(records[it->second.first], records[i], sizeof(AddressRecord)) == 0) {
            ordinals[i] = ++it->second.count;
            continue;
        }
        int k = 1;
        for (size_t j = 0; j < i; ++j) k += std::memcmp(records[j], records[i], sizeof(AddressRecord)) == 0;
        ordinals[i] = k;
    }
    return ordinals;
}

const char* record_field_label(int field) { return kFields[field].label; }

std::vector<std::string> changed_fields(const AddressRecord& a, const AddressRecord& b) {
    std::vector<std::string> out;
    for (int f = 0; f < kRecordFieldCount; ++f)
        if (std::memcmp(bytes_of(a, f), bytes_of(b, f), kFields[f].width) != 0) out.push_back(kFields[f].label);
    return out;
}

int equal_fields(const AddressRecord& a, const AddressRecord& b) {
    int n = 0;
    for (int f = 0; f < kRecordFieldCount; ++f)
        n += std::memcmp(bytes_of(a, f), bytes_of(b, f), kFields[f].width) == 0;
    return n;
}

std::string record_field_text(const AddressRecord& r, int field) {
    const char* bytes = bytes_of(r, field);
    if (field >= 9 && field <= 12) {
        const PhoneEntry& p = r.phone[field - 9];
        std::string text;
        for (const std::string& part : {trim(std::string(p.area, 3)), trim(std::string(p.exchange, 3)),
                                        trim(std::string(p.number, 4))})
            if (!part.empty()) text += (text.empty() ? "" : "-") + part;
        if (!text.empty() && p.kind != ' ') text += std::string(" ") + p.kind;
        return cp437_to_utf8(text.data(), text.size());
    }
    const std::string text = field_text(bytes, kFields[field].width);
    return cp437_to_utf8(text.data(), text.size());
}

std::string shown_name(const AddressRecord& r) {
    return is_named_for_sort(r) ? record_field_text(r, 0) : trim(record_field_text(r, 3));
}
