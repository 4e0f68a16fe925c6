// The state file's text, written and read line by line.
#include "sync/sync_state.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Opens the text and is matched again on reading. sizeof counts the closing NUL, so sizeof
// kFirstLine - 1 is the length, 18, and also the index of the space before the version.
const char kFirstLine[] = "telvara sync state";

// Escapes what would break the line format: a tab or newline in a name would otherwise split a
// field or a line, and a bare % would read as an escape. "a b%" becomes "a%20b%25". Bytes from
// 0x80 up pass unchanged, so UTF-8 names stay readable.
void put_escaped(std::string* out, const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    for (char ch : text) {
        // Unsigned, since a plain char may be negative from 0x80 up and would then pass the < 0x21
        // test and index kHex out of range.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c == 0x7F || c == '%') {
            out->push_back('%');
            out->push_back(kHex[c >> 4]);
            out->push_back(kHex[c & 15]);
        } else {
            out->push_back(ch);
        }
    }
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool get_escaped(const std::string& text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out->push_back(text[i]);
            continue;
        }
        // An escape cut off by the end of the text gives -1 here, so "%4" fails like "%zz" instead
        // of reading past the end.
        const int hi = i + 1 < text.size() ? hex_value(text[i + 1]) : -1;
        const int lo = i + 2 < text.size() ? hex_value(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

// The tab-separated fields of a line, into fields (kept from line to line).
void fields_of(const std::string& text, size_t from, size_t to, std::vector<std::string>* fields) {
    size_t n = 0;
    for (;;) {
        size_t tab = text.find('\t', from);
        // The search runs over the whole text, so a tab found in a later line is clamped to this
        // line's end. An empty line still gives one empty field, which is why the parser may read
        // f[0] unchecked.
        if (tab == std::string::npos || tab > to) tab = to;
        if (fields->size() <= n) fields->emplace_back();
        (*fields)[n++].assign(text, from, tab - from);
        if (tab == to) break;
        from = tab + 1;
    }
    // Drops fields left over from a longer line before, as the parser tells lines apart by their
    // exact field count.
    fields->resize(n);
}

bool number_of(const std::string& text, long long* value, int base = 10) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoull reports overflow only through errno and never clears it, so an old error would
    // otherwise reject a good number.
    errno = 0;
    // Unsigned parsing takes the full 64 bits of a hash or inode. A negative time survives too:
    // "-5" wraps to 2^64 - 5 and the cast turns it back into -5.
    const unsigned long long v = std::strtoull(text.c_str(), &end, base);
    if (errno != 0 || *end != '\0') return false;
    *value = static_cast<long long>(v);
    return true;
}

}  // namespace

std::string sync_state_folder(const std::string& data_path) { return data_path + ".sync"; }
std::string sync_state_path(const std::string& data_path) { return sync_state_folder(data_path) + "/state"; }

std::string sync_state_text(const SyncState& state) {
    std::string out;
    out.reserve(64 + state.pairs.size() * 640);
    out += kFirstLine;
    out += ' ';
    out += std::to_string(kSyncStateVersion);
    out += '\n';
    out += "dir\t";
    put_escaped(&out, state.dir);
    out += "\n";
    static const char kHex[] = "0123456789abcdef";
    for (const SyncPair& p : state.pairs) {
        out += "pair\t";
        put_escaped(&out, p.uid);
        out += "\t";
        put_escaped(&out, p.href);
        char numbers[160];
        // At most 102 characters and the NUL. The last tab opens the record field that follows.
        std::snprintf(numbers, sizeof numbers, "\t%lld\t%lld\t%lld\t%llu\t%016llx\t",
                      static_cast<long long>(p.stamp.size), static_cast<long long>(p.stamp.mtime_ns),
                      static_cast<long long>(p.stamp.ctime_ns), static_cast<unsigned long long>(p.stamp.inode),
                      static_cast<unsigned long long>(p.card_hash));
        out += numbers;
        // Raw memory of the record, so the text depends on the layout of AddressRecord. The parser
        // notices a changed size, but not fields moved within the same size; such a change needs a
        // new kSyncStateVersion.
        const unsigned char* r = reinterpret_cast<const unsigned char*>(&p.record);
        for (size_t i = 0; i < sizeof p.record; ++i) {
            out.push_back(kHex[r[i] >> 4]);
            out.push_back(kHex[r[i] & 15]);
        }
        out += "\n";
    }
    // The count lets the parser notice a text that lost whole lines.
    out += "end\t";
    out += std::to_string(state.pairs.size());
    out += '\n';
    return out;
}

// Fills state as it reads, so after false it may hold some of the pairs and must not be used.
// *problem is set only on failure.
bool sync_state_parse(const std::string& text, SyncState* state, std::string* problem) {
    state->dir.clear();
    state->pairs.clear();
    size_t pos = 0;
    int line_no = 0;
    bool ended = false, have_dir = false;
    std::vector<std::string> f;
    state->pairs.reserve(text.size() / 600);
    const auto fail = [&](const std::string& why) {
        *problem = "line " + std::to_string(line_no) + ": " + why;
        return false;
    };
    while (pos < text.size()) {
        size_t lf = text.find('\n', pos);
        if (lf == std::string::npos) {
            ++line_no;
            return fail("cut short");
        }
        const size_t line_start = pos;
        pos = lf + 1;
        ++line_no;
        if (ended) return fail("text after the end");
        if (line_no == 1) {
            const std::string line = text.substr(line_start, lf - line_start);
            const std::string want = std::string(kFirstLine) + " " + std::to_string(kSyncStateVersion);
            // The name is tested before the version, so that "telvara sync state 2" is reported as
            // another version (2) and unrelated text as no sync state.
            if (line.compare(0, sizeof kFirstLine - 1, kFirstLine) != 0) return fail("not a sync state");
            if (line.size() < sizeof kFirstLine || line[sizeof kFirstLine - 1] != ' ')
                return fail("not a sync state");
            if (line != want) return fail("a state of another version (" + line.substr(sizeof kFirstLine) + ")");
            continue;
        }
        fields_of(text, line_start, lf, &f);
        if (f[0] == "dir" && f.size() == 2) {
            if (!get_escaped(f[1], &state->dir)) return fail("bad folder name");
            have_dir = true;
        } else if (f[0] == "pair" && f.size() == 9) {
            SyncPair p;
            long long size, mtime, ctime, inode, hash;
            // An empty UID is allowed, an empty file name is not. The length check on f[8] must
            // pass before the loop below indexes two digits for each record byte.
            if (!get_escaped(f[1], &p.uid) || !get_escaped(f[2], &p.href) || p.href.empty() ||
                !number_of(f[3], &size) || !number_of(f[4], &mtime) || !number_of(f[5], &ctime) ||
                !number_of(f[6], &inode) || !number_of(f[7], &hash, 16) || f[8].size() != 2 * sizeof p.record)
                return fail("bad pair");
            p.stamp = FileStamp{size, mtime, ctime, static_cast<uint64_t>(inode)};
            p.card_hash = static_cast<uint64_t>(hash);
            unsigned char* r = reinterpret_cast<unsigned char*>(&p.record);
            for (size_t i = 0; i < sizeof p.record; ++i) {
                const int hi = hex_value(f[8][2 * i]), lo = hex_value(f[8][2 * i + 1]);
                if (hi < 0 || lo < 0) return fail("bad record bytes");
                r[i] = static_cast<unsigned char>(hi * 16 + lo);
            }
            state->pairs.push_back(p);
        } else if (f[0] == "end" && f.size() == 2) {
            // Compared as text, so "03" does not match three pairs.
            if (f[1] != std::to_string(state->pairs.size())) return fail("the count does not match");
            ended = true;
        } else {
            return fail("unknown line");
        }
    }
    if (line_no == 0) return fail("empty");
    // Reached when the text stops at a line end without its "end" line, or has no "dir" line.
    if (!ended || !have_dir) return fail("cut short");
    return true;
}
