// A small sorted store for the search tests: named and unnamed records, the same
// phone digits in several entries, letters in both cases and a few signs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "record_fixture.h"
#include "platform/headless/headless.h"
#include "records/store.h"
#include "screen/clock.h"
#include "screen/screen.h"
#include "search/search.h"

// Builds the store that the search tests run on and copies the result lists into vectors for
// comparing. Before each test SearchTest resets the screen, faults, clock counter and found count,
// then fill_search_store turns the rows of search_rows into records. Tests name records by their
// place in that table, so adding or moving a row changes the numbers they expect.
struct SearchRow {
    const char* name;
    const char* company;
    const char* group;
    const char* pcode;
    const char* numbers[4];
};

// Record numbers 1 to 9 in store order.
inline const std::vector<SearchRow>& search_rows() {
    // The rows have to stand in sort order, ignoring case; the unnamed sixth takes its place by
    // company, "Smith & Co" coming before "smith,jo".
    static const std::vector<SearchRow> rows = {
        {"Adams,Ann", "Smithers Ltd", "Work", "K1A0B1X", {"1234", "", "5678", ""}},
        {"Brown,Bob", "", "family", "", {"", "1234", "", ""}},
        {"d`Arcy,Pat", "", "", "", {"", "", "", ""}},
        {"Lee,Jo  Ann", "", "", "", {"", "", "", ""}},
        {"Lee,Jo Ann", "", "Club", "", {"", "", "", ""}},
        {"", "Smith & Co", "Work", "", {"", "", "", ""}},
        {"smith,jo", "", "Family", "", {"", "", "", ""}},
        {"SMITHSON,AL", "", "", "", {"9999", "", "1234", ""}},
        {"Xu,Li", "", "", "", {"1234", "", "1234", ""}},
    };
    return rows;
}

// Tests also call this midway to get all nine records back after a deletion.
inline void fill_search_store() {
    reset_store();
    ASSERT_TRUE(alloc_first_block());
    for (const SearchRow& row : search_rows()) {
        AddressRecord r =
            record_with({.name = row.name, .group = row.group, .company = row.company, .pcode = row.pcode});
        for (int i = 0; i < 4; ++i) set_field(r.phone[i].number, row.numbers[i]);
        append_record(r);
    }
    // Starts at 2 because each record is compared with the one before; equal keys fail too.
    for (int n = 2; n <= g_record_count; ++n)
        ASSERT_LT(compare_sort_keys(sort_key(*record_at(n - 1)), sort_key(*record_at(n))), 0)
            << "the fixture must be in store order at " << n;
}

inline std::vector<int> found_list() {
    return std::vector<int>(g_found_list, g_found_list + g_found_count);
}

// The order is that of tagging, not of record numbers.
inline std::vector<int> tag_list() { return std::vector<int>(g_tag_list, g_tag_list + g_tag_count); }

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        screen_reset();
        platform_reset_faults();
        g_clock_counter = 0;
        g_found_count = 0;
        fill_search_store();
    }
};
