// Shared set-up of the editing tests: a fresh headless screen, an empty store with
// its first block, and helpers that build records and read them back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/core/keycodes.h"
#include "records/store.h"
#include "record_fixture.h"
#include "screen/screen.h"

// A record with the given name, company and group, everything else blank.
inline AddressRecord make_record(const std::string& name, const std::string& company = "",
                                 const std::string& group = "") {
    return record_with({.name = name, .group = group, .company = company});
}

// A fixed-width field as a string with its trailing blanks cut.
inline std::string trimmed(const char* field, int width) {
    std::string s(field, width);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

inline std::string name_of(int n) { return trimmed(record_at(n)->name, 30); }

inline std::vector<std::string> all_names() {
    std::vector<std::string> out;
    for (int n = 1; n <= g_record_count; ++n) out.push_back(name_of(n));
    return out;
}

inline std::vector<int> tag_list() { return std::vector<int>(g_tag_list, g_tag_list + g_tag_count); }

inline void set_tags(const std::vector<int>& tags) {
    g_tag_count = static_cast<int16_t>(tags.size());
    for (size_t i = 0; i < tags.size(); ++i) g_tag_list[i] = static_cast<int16_t>(tags[i]);
}

// Appends records in the order given (callers give them sorted).
inline void fill_store(const std::vector<std::string>& names) {
    for (const auto& name : names) append_record(make_record(name));
}

// Appends count records named Name0001, Name0002, ..., allocating the second block
// when the store needs it.
inline void fill_store_numbered(int count) {
    char name[31];
    for (int i = 1; i <= count; ++i) {
        if (i == kFirstBlockSlots + 1) alloc_second_block();
        std::snprintf(name, sizeof name, "Name%04d", i);
        append_record(make_record(name));
    }
}

// Clears the whole screen to one background, so that untouched cells show.
inline void paint_screen(int background) {
    set_window(1, 1, kScreenRows, kScreenCols);
    set_background(background);
    clear_window();
}

inline std::string enter() { return std::string(1, static_cast<char>(kKeyEnter)); }
inline std::string esc() { return std::string(1, static_cast<char>(kKeyEsc)); }

class EditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        screen_reset();
        platform_reset_faults();
        release_blocks();
        reset_store();
        ASSERT_TRUE(alloc_first_block());
        g_changed = false;
        g_tag_count = 0;
        headless_set_keys("");
    }
    void TearDown() override {
        platform_reset_faults();
        release_blocks();
        reset_store();
    }
};
