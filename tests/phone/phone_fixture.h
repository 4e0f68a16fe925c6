// Shared fixture of the phone mode flow tests: a loaded file whose first record has
// four different telephone entries, COM1 pointed at a file in the test folder, and
// screens captured just before chosen keys are read.
#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "app/app_fixture.h"
#include "config/config.h"
#include "phone/phone.h"
#include "phone/phone_entry.h"
#include "platform/devices/serial_port.h"

namespace phonetest {

using namespace apptest;

inline void set_phone(AddressRecord* r, int i, const char* area, const char* exchange, const char* number,
                      char kind) {
    r->phone[i] = phone_entry(area, exchange, number, kind);
}

// The screen as the user saw it when one key was about to be read.
struct Shot {
    Cell cells[kScreenRows][kScreenCols];
    std::string text(int row, int col, int len) const {
        std::string out;
        for (int c = col; c < col + len; ++c) out += static_cast<char>(cells[row - 1][c - 1].ch);
        return out;
    }
    int colour(int row, int col) const {
        int a = cells[row - 1][col - 1].attr;
        return (a & 15) + ((a & 0x80) != 0 ? 16 : 0);
    }
    int bg(int row, int col) const { return (cells[row - 1][col - 1].attr >> 4) & 7; }
};

inline std::map<size_t, Shot>& shots() {
    static std::map<size_t, Shot> s;
    return s;
}
inline void capture(size_t position) { std::memcpy(shots()[position].cells, g_cells, sizeof g_cells); }

// Open descriptors of this process that name path.
inline int open_count(const std::filesystem::path& path) {
    int n = 0;
    std::error_code ec;
    const auto wanted = std::filesystem::weakly_canonical(path, ec);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code e2;
        if (std::filesystem::read_symlink(fd.path(), e2) == wanted) ++n;
    }
    return n;
}

// The box of a port or a dial command that failed, as the user saw it: red with a
// black frame at rows 13-18, columns 15-65, the three lines and "Press any key".
inline void expect_port_box(const Shot& s, const std::string& line1, const std::string& line2, const std::string& line3) {
    EXPECT_EQ(s.text(13, 15, 51), "\xC9" + std::string(49, '\xCD') + "\xBB");
    EXPECT_EQ(s.text(18, 15, 51), "\xC8" + std::string(49, '\xCD') + "\xBC");
    auto row = [](const std::string& text) { return " " + text + std::string(48 - text.size(), ' '); };
    EXPECT_EQ(s.text(14, 16, 49), row(line1));
    EXPECT_EQ(s.text(15, 16, 49), row(line2));
    EXPECT_EQ(s.text(16, 16, 49), row(line3));
    EXPECT_EQ(s.text(17, 16, 49), row("Press any key"));
    for (int r = 13; r <= 18; ++r)
        for (int c = 15; c <= 65; ++c) {
            ASSERT_EQ(s.bg(r, c), 4) << r << "," << c;
            const bool frame = r == 13 || r == 18 || c == 15 || c == 65;
            if (frame) {
                ASSERT_EQ(s.colour(r, c), 0) << r << "," << c;
            }
        }
    const std::string lines[] = {line1, line2, line3};
    for (int i = 0; i < 3; ++i)
        for (size_t c = 0; c < lines[i].size(); ++c) ASSERT_EQ(s.colour(14 + i, 17 + static_cast<int>(c)), 0) << i << "," << c;
    for (int c = 17; c <= 21; ++c) EXPECT_EQ(s.colour(17, c), 0) << "\"Press\"";
    for (int c = 22; c <= 29; ++c) EXPECT_EQ(s.colour(17, c), 31) << "\" any key\" blinks";
    EXPECT_EQ(s.bg(12, 15), 1) << "nothing above the box";
    EXPECT_EQ(s.bg(13, 14), 1) << "no shadow";
    for (int r = 4; r <= 6; ++r)
        for (int c = 65; c <= 79; ++c) ASSERT_EQ(s.bg(r, c), 7) << "no \"Pickup Phone\" at " << r << "," << c;
}

class PhoneTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        modem_ = std::filesystem::path(dir_) / "modem.out";
        setenv("TELVARA_COM1", modem_.c_str(), 1);
        g_com_port = 1;
        g_dial_method = 1;
        std::memcpy(g_dialout, "  ", 3);
        AddressRecord r = make_record("Smith,John", "Acme Ltd.");
        set_phone(&r, 0, "416", "555", "1234", 'O');
        set_phone(&r, 1, "1", "555", "0001", 'H');
        set_phone(&r, 2, "*", "555", "0002", 'C');
        set_phone(&r, 3, "", "555", "0003", 'F');
        ASSERT_EQ(load(file_bytes({r, make_record("Zed,Zoe")})), Loaded::ok);
        g_current_record = 1;
        shots().clear();
        headless_set_read_hook(capture);
    }
    void TearDown() override {
        headless_set_read_hook(nullptr);
        for (int port = 1; port <= kSerialPorts; ++port) serial_close(port);
        unsetenv("TELVARA_COM1");
        AppTest::TearDown();
    }
    // F6 in main mode, then keys for phone mode (Esc when they run out).
    void f6(const std::string& keys) {
        headless_set_keys(ext(kScanF6) + keys);
        main_mode_key();
    }
    // The screen before the key at position n of the keys given to f6 (0 = first).
    const Shot& before(size_t n) {
        auto it = shots().find(n + 2);
        EXPECT_NE(it, shots().end()) << "key " << n << " was never read";
        static Shot none{};
        return it == shots().end() ? none : it->second;
    }
    std::string modem() const { return read_file(modem_.string()); }

    std::filesystem::path modem_;
};

}  // namespace phonetest
