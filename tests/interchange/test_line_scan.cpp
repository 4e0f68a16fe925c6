// The walk that finds a line's end and what the line holds: the word walk and the
// block walk against a byte walk, with every kind of byte put at every offset around
// the edges of words and blocks, before and after the LF, and at the end of the bytes
// at hand.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "interchange/line_scan.h"

namespace {

// The answer, byte by byte.
bool reference(const std::string& bytes, size_t max, LineScan* s) {
    *s = LineScan();
    for (size_t i = 0; i < bytes.size() && i <= max; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            s->lf = i;
            return true;
        }
        if (c == '\\') s->last_backslash = i + 1;
        if (c == ',') s->last_comma = i + 1;
        if (c >= 0x80) s->last_high = i + 1;
    }
    return false;
}

using Walk = bool (*)(const char*, size_t, size_t, LineScan*);

void expect_same(Walk walk, const char* name, const std::string& bytes, size_t max) {
    LineScan want, got;
    const bool found = reference(bytes, max, &want);
    // The walk reads no byte past the ones it is given: they lie at the very end of
    // their own allocation.
    const std::string copy(bytes);
    ASSERT_EQ(walk(copy.data(), copy.size(), max, &got), found) << name << " on " << testing::PrintToString(bytes);
    if (!found) return;
    EXPECT_EQ(got.lf, want.lf) << name << " on " << testing::PrintToString(bytes);
    EXPECT_EQ(got.last_backslash, want.last_backslash) << name << " on " << testing::PrintToString(bytes);
    EXPECT_EQ(got.last_comma, want.last_comma) << name << " on " << testing::PrintToString(bytes);
    EXPECT_EQ(got.last_high, want.last_high) << name << " on " << testing::PrintToString(bytes);
}

void expect_all_walks(const std::string& bytes, size_t max) {
    expect_same(line_scan_words, "words", bytes, max);
#if defined(__SSE2__)
    expect_same(line_scan_blocks, "blocks", bytes, max);
#endif
    expect_same(line_scan, "line_scan", bytes, max);
}

TEST(LineScan, EveryKindOfByteAtEveryOffsetAroundTheEdges) {
    const char kinds[] = {'\\', ',', '\xE9', '\x80', '\xFF', '\n', 'a', '\r'};
    for (size_t length = 0; length <= 40; ++length) {
        for (size_t lf = 0; lf <= length; ++lf) {
            std::string line(length, 'x');
            if (lf < length) line[lf] = '\n';
            expect_all_walks(line, 64 * 1024);
            for (size_t at = 0; at < length; ++at) {
                if (at == lf) continue;
                for (char kind : kinds) {
                    std::string marked = line;
                    marked[at] = kind;
                    expect_all_walks(marked, 64 * 1024);
                }
            }
        }
    }
}

TEST(LineScan, AnLfPastTheLongestLineIsNotFound) {
    for (size_t max = 0; max <= 40; ++max)
        for (size_t lf = 0; lf <= 40; ++lf) {
            std::string line(48, 'y');
            line[lf] = '\n';
            line[lf / 2] = ',';
            expect_all_walks(line, max);
        }
}

TEST(LineScan, RandomLinesOfTheBytesThatMatter) {
    std::mt19937 random(20261225);
    const char alphabet[] = {'\n', '\\', ',', '\x80', '\xC3', 'A', ':', ';', '\r', ' '};
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(random() % 70, 'z');
        for (char& c : bytes)
            if (random() % 4 == 0) c = alphabet[random() % sizeof alphabet];
        expect_all_walks(bytes, random() % 3 == 0 ? random() % 70 : 64 * 1024);
    }
}

}  // namespace
