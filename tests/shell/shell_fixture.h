// Helpers for the command tests: the built telvara run as a whole process in a
// folder of its own, with its exit status, standard output and standard error, and
// data files written byte by byte.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "whole_file.h"
#include "record_fixture.h"
#include "records/record.h"

struct RunResult {
    int status;
    std::string out, err;
};

inline std::string read_file(const std::string& path) { return read_whole_file(path); }

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

inline AddressRecord rec(const std::string& name, const std::string& company = "", const std::string& group = "") {
    AddressRecord r;
    std::memset(&r, ' ', sizeof r);
    std::memcpy(r.name, name.data(), name.size());
    std::memcpy(r.company, company.data(), company.size());
    std::memcpy(r.group, group.data(), group.size());
    return r;
}

inline void set_phone(AddressRecord* r, int i, const char* digits10, char kind) {
    std::memcpy(r->phone[i].area, digits10, 10);
    r->phone[i].kind = kind;
}


class CommandTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        char templ[] = "/tmp/telvara-shell-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // Runs "telvara ARGS" in the folder; ARGS is shell text.
    RunResult telvara(const std::string& args, const std::string& input = "") const {
        const std::string in = path(".stdin"), out = path(".stdout"), err = path(".stderr");
        write_file(in, input);
        const std::string command = "cd '" + dir + "' && env -u TELVARA_DRIVE_C '" TELVARA_BINARY_DIR "/telvara' " +
                                    args + " <'" + in + "' >'" + out + "' 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        RunResult r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
        return r;
    }
};
