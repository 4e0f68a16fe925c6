// Setup program tests: a temporary folder, a valid settings record in g_setup, and key
// names.
#pragma once

#include <cstring>
#include <string>

#include "config/temp_dir_fixture.h"
#include "key_names.h"
#include "platform/headless/headless.h"
#include "platform/core/keycodes.h"
#include "screen/clock.h"
#include "setup/setup_state.h"

inline const std::string kMark = "\xFB";

// Every setting in range, COLOR, with dial strings and directories filled in.
inline SetupConfig valid_setup() {
    SetupConfig c{};
    c.com_port = 1;
    c.dial_method = 1;
    std::memcpy(c.prefix_suffix, "9,    *70,  1     ,,    #     ", 30);
    c.printer_port = 0;
    c.return_address = 1;
    c.envelope_feed = 1;
    c.log_calls = 1;
    c.label_size = 1;
    c.envelope_size = 1;
    c.printer_type = 1;
    c.word_processor = 1;
    c.monitor = 1;
    c.second_screen_key = 0;
    std::memset(c.merge_dir, ' ', sizeof c.merge_dir);
    std::memset(c.user_dir, ' ', sizeof c.user_dir);
    return c;
}

class SetupTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        g_setup = valid_setup();
        g_setup_changed = false;
        g_start_monitor = 1;
        setup_clock_follow_monitor();
        headless_set_clock(DosDate{5, 9, 1990, 3}, DosTime{13, 5, 0});
        // The COLOR screen background under the setup screens.
        set_window(1, 1, 25, 80);
        set_background(7);
        clear_window();
    }
    void TearDown() override {
        headless_use_host_clock();
        g_clock_layout = &kClockMain;
        TempDirTest::TearDown();
    }
    // Runs f with the keys; afterwards the cells are those shown when the script ran
    // out (the script then answers Esc).
    template <typename F>
    void look(const std::string& keys, F f) {
        headless_set_keys(keys);
        headless_snapshot_at(keys.size());
        f();
        headless_show_snapshot();
    }
    template <typename F>
    void run(const std::string& keys, F f) {
        headless_set_keys(keys);
        f();
    }
};

inline std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
