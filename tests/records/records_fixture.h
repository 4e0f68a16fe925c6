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
#include "whole_file.h"
#include "record_fixture.h"
#include "records/record.h"
#include "records/store.h"
#include "screen/screen.h"

inline std::string note_of(int n) { return trimmed(record_at(n)->note, 40); }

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
        if (!std::filesystem::exists(root + "/" + rel)) return "<missing>";
        return read_whole_file(root + "/" + rel);
    }
    void write(const std::string& rel, const std::string& bytes) {
        std::ofstream(root + "/" + rel, std::ios::binary) << bytes;
    }
};
