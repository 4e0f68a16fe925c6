// The record store: two blocks of record slots kept in sort-key order, the TagList,
// and the operations that keep record numbers and lists in step.
#include "records/store.h"

#include <algorithm>
#include <cstring>

#include "platform/host/host.h"
#include "records/match.h"

AddressRecord* g_block1 = nullptr;
AddressRecord* g_block2 = nullptr;
bool g_block2_present = false;
int16_t g_record_count = 0;
int16_t g_tag_list[kMaxRecords];
int16_t g_tag_count = 0;
bool g_changed = false;

AddressRecord* record_at(int n) {
    if (n <= kFirstBlockSlots) return g_block1 ? &g_block1[n - 1] : nullptr;
    return g_block2 ? &g_block2[n - kFirstBlockSlots - 1] : nullptr;
}

bool alloc_first_block() {
    if (g_block1) return true;
    g_block1 = static_cast<AddressRecord*>(platform_alloc(sizeof(AddressRecord) * kFirstBlockSlots));
    return g_block1 != nullptr;
}

bool alloc_second_block() {
    if (!g_block2) {
        g_block2 = static_cast<AddressRecord*>(platform_alloc(sizeof(AddressRecord) * kSecondBlockSlots));
    }
    g_block2_present = g_block2 != nullptr;
    return g_block2_present;
}

void release_blocks() {
    if (g_block1) platform_free(g_block1);
    if (g_block2) platform_free(g_block2);
    g_block1 = nullptr;
    g_block2 = nullptr;
    g_block2_present = false;
}

bool store_full() { return g_record_count >= kMaxRecords; }

AddResult store_reserve(int count) {
    if (count > kFirstBlockSlots + kSecondBlockSlots) return AddResult::full;
    if (count > kFirstBlockSlots && !g_block2_present && !alloc_second_block()) return AddResult::no_memory;
    if (count > 0 && record_at(count) == nullptr) return AddResult::no_memory;
    return AddResult::ok;
}

AddResult store_reserve_slot() { return store_reserve(g_record_count + 1); }

AddResult append_record(const AddressRecord& record) {
    const AddResult room = store_reserve_slot();
    if (room != AddResult::ok) return room;
    std::memcpy(record_at(g_record_count + 1), &record, sizeof(AddressRecord));
    ++g_record_count;
    return AddResult::ok;
}

AddResult store_add(const AddressRecord& record) {
    if (store_full()) return AddResult::full;
    const AddResult appended = append_record(record);
    if (appended == AddResult::ok) move_into_place(MoveMode::add, 0, 0);
    return appended;
}

namespace {

// Takes entry index i out of a list of count entries, the later ones moving up.
void take_out(int16_t* list, int count, int i) {
    for (int k = i; k < count - 1; ++k) list[k] = list[k + 1];
}

int index_in(const int16_t* list, int count, int n) {
    for (int i = 0; i < count; ++i)
        if (list[i] == n) return i;
    return -1;
}

void renumber_tags_for_modify(int a, int p) {
    const int i = index_in(g_tag_list, g_tag_count, a);
    const int others = i >= 0 ? g_tag_count - 1 : g_tag_count;
    if (i >= 0) take_out(g_tag_list, g_tag_count, i);
    for (int k = 0; k < others; ++k) {
        int e = g_tag_list[k];
        if (e > a) --e;
        if (e >= p) ++e;
        g_tag_list[k] = static_cast<int16_t>(e);
    }
    // The modified record stays tagged, its entry now the last one.
    if (i >= 0) g_tag_list[g_tag_count - 1] = static_cast<int16_t>(p);
}

void renumber_found_for_modify(int a, int p, int found_count) {
    for (int k = 0; k < found_count; ++k) {
        const int f = g_found_list[k];
        if (f == a) {
            g_found_list[k] = static_cast<int16_t>(p);
        } else if (p > a && f > a && f <= p) {
            g_found_list[k] = static_cast<int16_t>(f - 1);
        } else if (p < a && f >= p && f < a) {
            g_found_list[k] = static_cast<int16_t>(f + 1);
        }
    }
}

// Records first..last - 1 go up one place each, across the two blocks.
void shift_up(int first, int last) {
    constexpr size_t kSize = sizeof(AddressRecord);
    constexpr int kBoundary = kFirstBlockSlots;
    if (first >= last) return;
    if (first > kBoundary || last <= kBoundary) {
        std::memmove(record_at(first + 1), record_at(first), static_cast<size_t>(last - first) * kSize);
        return;
    }
    std::memmove(record_at(kBoundary + 2), record_at(kBoundary + 1), static_cast<size_t>(last - 1 - kBoundary) * kSize);
    std::memcpy(record_at(kBoundary + 1), record_at(kBoundary), kSize);
    std::memmove(record_at(first + 1), record_at(first), static_cast<size_t>(kBoundary - first) * kSize);
}

}  // namespace

void move_into_place(MoveMode mode, int old_number, int found_count) {
    const int n = g_record_count;
    // The last record goes down past every predecessor that is greater, and stops at
    // the first that is not, so that equal keys keep their order of arrival. The
    // records it passes go up one place together.
    AddressRecord moving;
    std::memcpy(&moving, record_at(n), sizeof moving);
    const char* key = sort_key(moving);
    int pos = n;
    while (pos > 1 && compare_sort_keys(key, sort_key(*record_at(pos - 1))) < 0) --pos;
    if (pos < n) {
        shift_up(pos, n);
        std::memcpy(record_at(pos), &moving, sizeof moving);
    }
    const int p = pos;
    if (mode == MoveMode::add) {
        for (int k = 0; k < g_tag_count; ++k)
            if (g_tag_list[k] >= p) ++g_tag_list[k];
        return;
    }
    renumber_tags_for_modify(old_number, p);
    renumber_found_for_modify(old_number, p, found_count);
}

namespace {

bool key_before(int a, int b) { return compare_sort_keys(sort_key(*record_at(a)), sort_key(*record_at(b))) < 0; }

}  // namespace

bool store_sort() {
    if (g_tag_count != 0) return false;
    const int n = g_record_count;
    // Input that comes sorted (an export of a book, read back) is left as it is.
    int first_out_of_order = 2;
    while (first_out_of_order <= n && !key_before(first_out_of_order, first_out_of_order - 1)) ++first_out_of_order;
    if (first_out_of_order > n) return true;
    // The record numbers in sorted order (stable: n log n comparisons, where adding
    // one by one takes up to n * n / 2 of them and moves as many records).
    static int16_t from[kMaxRecords + 1];
    for (int i = 0; i < n; ++i) from[i] = static_cast<int16_t>(i + 1);
    std::stable_sort(from, from + n, key_before);
    // Slot i + 1 takes record from[i]: each cycle of the permutation is followed with
    // one record held aside.
    static bool placed[kMaxRecords + 2];
    for (int i = 1; i <= n; ++i) placed[i] = false;
    AddressRecord held;
    for (int start = 1; start <= n; ++start) {
        if (placed[start] || from[start - 1] == start) continue;
        std::memcpy(&held, record_at(start), sizeof held);
        int slot = start;
        for (;;) {
            placed[slot] = true;
            const int source = from[slot - 1];
            if (source == start) {
                std::memcpy(record_at(slot), &held, sizeof held);
                break;
            }
            std::memcpy(record_at(slot), record_at(source), sizeof held);
            slot = source;
        }
    }
    return true;
}

void remove_record(int n) {
    const int count = g_record_count;
    if (n < 1 || n > count) return;
    const int first_end = count < kFirstBlockSlots ? count : kFirstBlockSlots;
    for (int k = n; k < first_end; ++k) std::memcpy(&g_block1[k - 1], &g_block1[k], sizeof(AddressRecord));
    if (count > kFirstBlockSlots) {
        const int in_second = count - kFirstBlockSlots;
        if (n <= kFirstBlockSlots) {
            std::memcpy(&g_block1[kFirstBlockSlots - 1], &g_block2[0], sizeof(AddressRecord));
            for (int s = 1; s < in_second; ++s) std::memcpy(&g_block2[s - 1], &g_block2[s], sizeof(AddressRecord));
        } else {
            for (int s = n - kFirstBlockSlots; s < in_second; ++s)
                std::memcpy(&g_block2[s - 1], &g_block2[s], sizeof(AddressRecord));
        }
    }
    g_record_count = static_cast<int16_t>(count - 1);
}

int toggle_tag(int n) {
    const int i = index_in(g_tag_list, g_tag_count, n);
    if (i >= 0) {
        take_out(g_tag_list, g_tag_count, i);
        --g_tag_count;
    } else if (g_tag_count < kMaxRecords) {
        g_tag_list[g_tag_count++] = static_cast<int16_t>(n);
    }
    return g_tag_count;
}

void untag_all() { g_tag_count = 0; }

bool is_tagged(int n) { return index_in(g_tag_list, g_tag_count, n) >= 0; }

int tag_position(int n) { return index_in(g_tag_list, g_tag_count, n) + 1; }

namespace {
// Takes n out of the list and lowers the entries above it; returns the entries taken.
int renumber_list_for_deletion(int16_t* list, int* count, int n) {
    int taken = 0;
    const int i = index_in(list, *count, n);
    if (i >= 0) {
        take_out(list, *count, i);
        --*count;
        taken = 1;
    }
    for (int k = 0; k < *count; ++k)
        if (list[k] > n) --list[k];
    return taken;
}
}  // namespace

void renumber_tags_for_deletion(int n) {
    int count = g_tag_count;
    renumber_list_for_deletion(g_tag_list, &count, n);
    g_tag_count = static_cast<int16_t>(count);
}

int renumber_found_for_deletion(int n, int* found_count) {
    return renumber_list_for_deletion(g_found_list, found_count, n);
}

void reset_store() {
    g_record_count = 0;
    g_tag_count = 0;
    g_changed = false;
}
