// Shared fixture of the main program's flow tests: a temporary working directory that
// is drive C:, a fixed clock, a fresh headless screen and program state, and helpers
// that build data files byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "whole_file.h"
#include "app/app.h"
#include "platform/headless/headless.h"
#include "platform/core/keycodes.h"
#include "platform/host/dosfile.h"
#include "platform/headless/faults.h"
#include "platform/host/terminal.h"
#include "platform/host/time_of_day.h"
#include "records/store.h"
#include "record_fixture.h"
#include "screen/clock.h"
#include "screen/screen.h"

namespace apptest {

inline void put_word(std::string* out, int value) {
    out->push_back(static_cast<char>(value & 0xFF));
    out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

using ::file_bytes;

// Records named "Name01,Test" ... in sorted order.
inline std::vector<AddressRecord> numbered_records(int count) {
    std::vector<AddressRecord> records;
    for (int i = 1; i <= count; ++i) {
        char name[31];
        std::snprintf(name, sizeof name, "Name%02d,Test", i);
        records.push_back(make_record(name));
    }
    return records;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path) { return read_whole_file(path); }

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

inline const char* kBackupFile = "KWF$$$.FIL";

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/telvara-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        for (char d = 'A'; d <= 'Z'; ++d) {
            std::string name = "TELVARA_DRIVE_";
            name += d;
            unsetenv(name.c_str());
        }
        dos_reread_environment();
        platform_open();
        screen_reset();
        platform_reset_faults();
        headless_set_clock(DosDate{22, 12, 2026, 2}, DosTime{10, 0, 0});
        headless_set_keys("");
        release_blocks();
        reset_pass();
        std::strcpy(g_data_file_name, "ADDRESS.FIL");
        // The host file found for a name is kept until another name is chosen; the
        // tests load without the prompt, so an earlier test's folder is forgotten here.
        g_data_host_path[0] = '\0';
    }
    void TearDown() override {
        platform_reset_faults();
        release_blocks();
        reset_store();
        std::filesystem::current_path(old_dir_);
        std::error_code ignored;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(dir_, ignored);
        dos_reread_environment();
    }

    // Writes the file and loads it as Enter at the prompt would, without the prompt.
    Loaded load(const std::string& bytes, const char* name = "ADDRESS.FIL") {
        write_file(name, bytes);
        std::strcpy(g_data_file_name, name);
        return load_data_file();
    }

    // Runs main-mode keys one dispatch at a time until the script is used up.
    Next run_keys(const std::string& keys) {
        headless_set_keys(keys);
        Next next = Next::stay;
        while (next == Next::stay && headless_keys_left() > 0) next = main_mode_key();
        return next;
    }

    std::string dir_;
    std::filesystem::path old_dir_;
};

}  // namespace apptest
