// Helpers for the record tests: records built from short texts, and a fixture that
// gives each test a fresh store with its first block allocated.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/faults.h"
#include "platform/terminal.h"
#include "record_fixture.h"
#include "records/record.h"
#include "records/store.h"
#include "screen/screen.h"

// A blank record with the given name, company and note, each cut to its field.
inline AddressRecord make_record(const std::string& name, const std::string& company = "",
                                 const std::string& note = "") {
    return record_with({.name = name, .company = company, .note = note});
}

inline std::string field(const char* f, size_t width) {
    std::string s(f, width);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}
inline std::string name_of(int n) { return field(record_at(n)->name, 30); }
inline std::string note_of(int n) { return field(record_at(n)->note, 40); }

// Adds in sorted order, as adding a record does.
inline void add(const AddressRecord& r) { ASSERT_EQ(store_add(r), AddResult::ok); }

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        screen_reset();
        platform_reset_faults();
        release_blocks();
        ASSERT_TRUE(alloc_first_block());
        reset_store();
    }
    void TearDown() override {
        platform_reset_faults();
        release_blocks();
        reset_store();
    }
};
