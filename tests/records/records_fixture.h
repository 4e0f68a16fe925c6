// Helpers for the record tests: records built from short texts, a fixture that gives
// each test a fresh store with its first block allocated, and one that adds a folder
// of its own for the files of the test.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/headless/faults.h"
#include "platform/host/terminal.h"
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

// A fresh store and an empty folder under /tmp, removed after the test; read and write
// take paths relative to it.
class StoreFolderTest : public StoreTest {
protected:
    std::string root;

    void SetUp() override {
        StoreTest::SetUp();
        char tmpl[] = "/tmp/telvara_records_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
    }
    void TearDown() override {
        std::filesystem::remove_all(root);
        StoreTest::TearDown();
    }
    std::string read(const std::string& rel) {
        std::ifstream in(root + "/" + rel, std::ios::binary);
        if (!in) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& rel, const std::string& bytes) {
        std::ofstream(root + "/" + rel, std::ios::binary) << bytes;
    }
};
