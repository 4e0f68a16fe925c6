// Helpers for the reader tests: a sink that keeps every contact and notice, the
// readers run on a string, and the shared contact files found beside the repository.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "whole_file.h"
#include "interchange/contact.h"
#include "interchange/csv_layouts.h"
#include "interchange/vcard_reader.h"

struct Collected {
    std::vector<Contact> contacts;
    std::vector<std::string> notices;
    ReadResult result = ReadResult::ok;
    bool has_notice(const std::string& part) const {
        for (const std::string& n : notices)
            if (n.find(part) != std::string::npos) return true;
        return false;
    }
};

inline ContactSink collecting_sink(Collected* c) {
    return ContactSink{
        c,
        [](void* ctx, const Contact& contact) {
            static_cast<Collected*>(ctx)->contacts.push_back(contact);
            return true;
        },
        [](void* ctx, long line, const std::string& text) {
            static_cast<Collected*>(ctx)->notices.push_back(
                (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + text);
        },
    };
}

inline Collected read_with(ReadResult (*read)(ByteSource*, const ContactSink*), const std::string& text) {
    Collected c;
    ByteSource in = source_from_memory(text.data(), text.size());
    ContactSink sink = collecting_sink(&c);
    c.result = read(&in, &sink);
    return c;
}

inline Collected read_vcard(const std::string& text) { return read_with(vcard_read, text); }
inline Collected read_csv(const std::string& text) { return read_with(csv_read_contacts, text); }

// The shared test data folder beside the repository (TELVARA_TESTDATA names another
// place, for a work tree that has none beside it), or "" when it is not there.
inline std::string contacts_dir() {
    const char* env = std::getenv("TELVARA_TESTDATA");
    const std::string dir = (env && *env ? std::string(env) : std::string(TELVARA_SOURCE_DIR) + "/../shared/testdata") +
                            "/contacts";
    std::ifstream probe(dir + "/SOURCES.md");
    return probe ? dir : std::string();
}

inline std::string slurp(const std::string& path) { return read_whole_file(path); }

#define REQUIRE_CONTACTS_DIR(dir)                                                   \
    const std::string dir = contacts_dir();                                         \
    if (dir.empty()) GTEST_SKIP() << "../shared/testdata/contacts is not there"
