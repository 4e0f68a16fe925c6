// A test that works in a fresh temporary folder, made the current directory for the
// test's run (the main program finds TELVRA.CFG there), with small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/dosfile.h"
#include "platform/headless/faults.h"
#include "platform/host/terminal.h"
#include "screen/screen.h"

using Bytes = std::vector<uint8_t>;

class TempDirTest : public ::testing::Test {
protected:
    std::string root;
    std::string old_cwd;

    void SetUp() override {
        platform_open();
        screen_reset();
        platform_reset_faults();
        char tmpl[] = "/tmp/telvara_cfgdir_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd = cwd;
        ASSERT_EQ(chdir(root.c_str()), 0);
        dos_reread_environment();
    }
    void TearDown() override {
        platform_reset_faults();
        ASSERT_EQ(chdir(old_cwd.c_str()), 0);
        dos_reread_environment();
        const std::string cmd = "chmod -R u+rwx '" + root + "' && rm -rf '" + root + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string path(const std::string& name) const { return root + "/" + name; }
    void put(const std::string& name, const Bytes& b) const {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    Bytes get(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return access(path(name).c_str(), F_OK) == 0; }
};

// A 121-byte file whose every byte differs from its neighbours: byte i holds 3i + 1.
inline Bytes pattern_bytes() {
    Bytes b(121);
    for (int i = 0; i < 121; ++i) b[i] = static_cast<uint8_t>(3 * i + 1);
    return b;
}
