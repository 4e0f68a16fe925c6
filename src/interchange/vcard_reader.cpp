// The vCard reader. Lines are unfolded (a line that begins with a blank or a tab
// continues the one before; a quoted-printable value that ends with "=" goes on in
// the next line), split into group, name, parameters and value, and mapped by the
// property's name. Values are decoded from quoted-printable and their CHARSET into
// UTF-8; base64 values are skipped without being decoded. Nothing in the input can
// make the reader keep more than one line of kVcardMaxLine bytes.
//
// A line that lies whole in the input's buffer and is not folded is read where it
// is: its name, parameters and value are views into that buffer, and only what a
// contact keeps is copied. A folded line, or one that the buffer cuts, is put
// together in a buffer of the reader's own.
#include "interchange/vcard_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interchange/line_scan.h"
#include "interchange/text.h"

namespace {

constexpr int kMaxLineNotices = 20;
// Property names a file's summary counts one by one; the properties of any further
// names are counted together, so that neither the memory nor the notice grows with
// the number of names in the input.
constexpr size_t kMaxNamesCounted = 32;
constexpr size_t kMaxNameShown = 64;

// Properties skipped, counted by name.
struct NameCounts {
    std::map<std::string, long> by_name;
    long others = 0;  // properties of names past the first kMaxNamesCounted
};

void count_name(NameCounts* counts, std::string_view name) {
    const std::string key(name.substr(0, kMaxNameShown));
    const auto found = counts->by_name.find(key);
    if (found != counts->by_name.end()) ++found->second;
    else if (counts->by_name.size() < kMaxNamesCounted) counts->by_name.emplace(key, 1);
    else ++counts->others;
}

// The keys the reader acts on.
enum class Key { type, encoding, value, charset, pref, other };

// A parameter: its key, and its value as a view into its line, or into the
// parameters' own buffer for a value that had quotes or escapes.
struct Param {
    Key key = Key::other;    // TYPE or ENCODING for the bare values of 2.1
    std::string_view value;  // unquoted, escapes resolved
};

// The key a parameter's name (in any case) is.
Key key_of(std::string_view key) {
    switch (key.size()) {
    case 4:
        if (iequals(key, "type")) return Key::type;
        if (iequals(key, "pref")) return Key::pref;
        return Key::other;
    case 5: return iequals(key, "value") ? Key::value : Key::other;
    case 7: return iequals(key, "charset") ? Key::charset : Key::other;
    case 8: return iequals(key, "encoding") ? Key::encoding : Key::other;
    default: return Key::other;
    }
}

struct Reader {
    ByteSource* in;
    const ContactSink* sink;
    long line_no = 0;   // lines read so far
    std::string line;   // a line put together from its folds or across buffers
    std::string more;   // the physical line that continues it
    bool first = true;
    int line_notices = 0;
    NameCounts no_field;  // properties the record has no field for
    NameCounts unknown;   // properties this reader does not know
};

void notice(Reader* r, long line, const std::string& text) {
    if (line > 0) {
        if (r->line_notices == kMaxLineNotices)
            r->sink->notice(r->sink->context, line, "more notices about single lines not shown");
        if (r->line_notices++ >= kMaxLineNotices) return;
    }
    r->sink->notice(r->sink->context, line, text);
}

// Reads one physical line without its CR LF or LF; false at the end of the input.
bool read_physical(Reader* r, std::string* out, bool* too_long, bool* binary) {
    if (!source_line(r->in, out, kVcardMaxLine, too_long, binary)) return false;
    ++r->line_no;
    if (!out->empty() && out->back() == '\r') out->pop_back();
    if (r->first) {
        r->first = false;
        if (out->compare(0, 3, "\xEF\xBB\xBF") == 0) out->erase(0, 3);
    }
    return true;
}

// The end of the name and parameters: the first colon from "from" on outside
// double quotes.
size_t value_colon(std::string_view line, size_t from = 0) {
    // Nearly always there is no quote before the first colon.
    const size_t colon = line.find(':', from);
    if (colon == std::string::npos || std::memchr(line.data() + from, '"', colon - from) == nullptr) return colon;
    bool quoted = false;
    for (size_t i = from; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') quoted = !quoted;
        else if (c == '\\' && quoted && i + 1 < line.size()) ++i;
        else if (c == ':' && !quoted) return i;
    }
    return std::string::npos;
}

bool is_quoted_printable(std::string_view line) {
    const size_t colon = value_colon(line);
    const std::string_view head = line.substr(0, colon == std::string::npos ? line.size() : colon);
    static const char kWord[] = "quoted-printable";
    for (size_t i = 0; i + sizeof kWord - 1 <= head.size(); ++i)
        if (iequals(head.substr(i, sizeof kWord - 1), kWord)) return true;
    return false;
}

// Whether the input goes on with an END:VCARD line (looked at, not taken).
bool next_is_card_end(ByteSource* in) {
    char head[10];
    const size_t got = source_peek(in, head, sizeof head);
    if (got < 9 || !iequals(std::string_view(head, 9), "end:vcard")) return false;
    return got == 9 || head[9] == '\r' || head[9] == '\n';
}

// One unfolded line, a view into the input's buffer or into r->line; false at the
// end of the input. *scanned tells whether *scan holds what the line holds (a line
// read where it lies in the buffer).
bool next_logical(Reader* r, std::string_view* line, long* line_no, bool* too_long, bool* binary, LineScan* scan,
                  bool* scanned) {
    ByteSource* in = r->in;
    *scanned = false;
    if (!r->first && in->backs == 0 && (in->pos < in->size || source_fill(in))) {
        // Whole in the buffer, with the byte after it there to tell that it goes on
        // in no fold.
        const char* start = reinterpret_cast<const char*>(in->data + in->pos);
        const size_t left = in->size - in->pos;
        if (line_scan(start, left, kVcardMaxLine, scan) && scan->lf + 1 < left && start[scan->lf + 1] != ' ' &&
            start[scan->lf + 1] != '\t') {
            const size_t raw = scan->lf;
            const size_t n = raw > 0 && start[raw - 1] == '\r' ? raw - 1 : raw;
            const std::string_view text(start, n);
            if (n == 0 || text.back() != '=' || !is_quoted_printable(text)) {
                in->pos += raw + 1;
                *line_no = ++r->line_no;
                *line = text;
                *too_long = false;
                *binary = in->nul && std::memchr(start, 0, raw) != nullptr;
                *scanned = true;
                return true;
            }
        }
    }
    std::string& whole = r->line;
    if (!read_physical(r, &whole, too_long, binary)) return false;
    *line_no = r->line_no;
    bool more_long = false, more_binary = false;
    const auto append = [&](size_t from) {
        if (whole.size() + (r->more.size() - from) > kVcardMaxLine) *too_long = true;
        else whole.append(r->more, from, std::string::npos);
        *too_long = *too_long || more_long;
        *binary = *binary || more_binary;
    };
    for (;;) {
        const bool soft_break = !whole.empty() && whole.back() == '=' && is_quoted_printable(whole);
        const int c = source_next_byte(in);
        if (c < 0) break;
        if (!soft_break && c != ' ' && c != '\t') break;
        // A soft break at the end of a card's last value (a broken encoder's) does not
        // take the card's END line into the value, which would lose the whole card.
        if (soft_break && c != ' ' && c != '\t' && next_is_card_end(in)) {
            whole.pop_back();
            break;
        }
        read_physical(r, &r->more, &more_long, &more_binary);
        if (soft_break) {
            whole.pop_back();
            append(0);
        } else {
            append(1);
        }
    }
    *line = whole;
    return true;
}

// The characters of a property name (letters, digits, "-"), each as its upper case;
// 0 for any other byte.
struct NameChars {
    char upper[256];
    constexpr NameChars() : upper() {
        for (int c = 0; c < 256; ++c)
            upper[c] = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ? static_cast<char>(c)
                       : c >= 'a' && c <= 'z'                                     ? static_cast<char>(c - 'a' + 'A')
                                                                                  : 0;
    }
};
constexpr NameChars kNameChars;

// The parameters of a line, kept from line to line so that their buffers are used
// again.
struct Params {
    std::vector<Param> items;
    size_t count = 0;
    // The values that had quotes or escapes, unquoted. It is given room for the whole
    // text of the parameters before a line is read, so that it never moves while the
    // views into it are in use.
    std::string decoded;
    const Param* begin() const { return items.data(); }
    const Param* end() const { return items.data() + count; }
    Param& add(Key key) {
        if (items.size() <= count) items.emplace_back();
        Param& p = items[count++];
        p.key = key;
        p.value = std::string_view();
        return p;
    }
};

// A bare parameter value of 2.1, a type or an encoding.
void add_bare(std::string_view segment, Params* params) {
    const std::string_view v = trim_view(segment);
    const bool encoding = iequals(v, "quoted-printable") || iequals(v, "base64") || iequals(v, "b") ||
                          iequals(v, "8bit") || iequals(v, "7bit");
    params->add(encoding ? Key::encoding : Key::type).value = v;
}

// Whether the byte has a meaning inside a parameter's value.
bool value_special(char c) { return c == ',' || c == '"' || c == '^' || c == '\\'; }

// The values of one parameter: [from, end) of head, split at its commas (every comma
// of TYPE, commas outside quotes for any other key), unquoted and unescaped.
void parse_values(std::string_view head, size_t from, size_t end, Key key, Params* params) {
    const bool list = key == Key::type;
    size_t k = from;
    // Nearly always: no quote, caret or backslash, each value a view into the line.
    while (k < end && head[k] != '"' && head[k] != '^' && head[k] != '\\') {
        size_t comma = k;
        while (comma < end && head[comma] != ',' && head[comma] != '"' && head[comma] != '^' && head[comma] != '\\')
            ++comma;
        if (comma < end && head[comma] != ',') break;  // the rest has quotes or escapes
        params->add(key).value = head.substr(k, comma - k);
        if (comma == end) return;
        k = comma + 1;
        if (k == end) {
            params->add(key);  // a comma at the end leaves an empty value
            return;
        }
    }
    std::string& out = params->decoded;
    size_t start = out.size();
    Param* param = &params->add(key);
    const auto finish = [&]() { param->value = std::string_view(out.data() + start, out.size() - start); };
    bool in_quotes = false;
    for (; k < end; ++k) {
        // The characters up to the next one that means something go in at once.
        size_t run = k;
        while (run < end && !value_special(head[run])) ++run;
        if (run > k) {
            out.append(head.data() + k, run - k);
            k = run;
            if (k == end) break;
        }
        const char c = head[k];
        if (c == ',' && (!in_quotes || list)) {
            finish();
            start = out.size();
            param = &params->add(key);
            continue;
        }
        if (c == '"') {
            in_quotes = !in_quotes;
        } else if (c == '^' && k + 1 < end && (head[k + 1] == 'n' || head[k + 1] == '^' || head[k + 1] == '\'')) {
            const char e = head[++k];
            out.push_back(e == 'n' ? '\n' : e == '^' ? '^' : '"');
        } else if (c == '\\' && k + 1 < end) {
            out.push_back(head[++k]);
        } else {
            out.push_back(c);
        }
    }
    finish();
}

// The parameters of the text from the first ';' to the colon, walked once: segments
// at unquoted semicolons, values at unquoted commas.
void parse_params(std::string_view head, Params* params) {
    params->count = 0;
    params->decoded.clear();
    params->decoded.reserve(head.size());
    const size_t n = head.size();
    // Nearly always there is neither a quote nor a backslash: segments end at the next
    // ';', their value begins after the first '='.
    const bool plain = std::memchr(head.data(), '"', n) == nullptr && std::memchr(head.data(), '\\', n) == nullptr;
    size_t i = 0;
    while (i < n) {
        if (head[i] == ';') ++i;
        // One segment: [start, end).
        const size_t start = i;
        size_t eq = std::string::npos;
        if (plain) {
            const void* semi = std::memchr(head.data() + i, ';', n - i);
            i = semi == nullptr ? n : static_cast<size_t>(static_cast<const char*>(semi) - head.data());
            const void* equals = std::memchr(head.data() + start, '=', i - start);
            if (equals != nullptr) eq = static_cast<size_t>(static_cast<const char*>(equals) - head.data());
        } else {
            bool quoted = false;
            for (; i < n; ++i) {
                const char c = head[i];
                if (c == '"') quoted = !quoted;
                else if (c == '\\' && i + 1 < n) ++i;
                else if (!quoted && c == ';') break;
                else if (!quoted && c == '=' && eq == std::string::npos) eq = i;
            }
        }
        const size_t end = i;
        if (end == start) continue;
        if (eq == std::string::npos) {
            // vCard 2.1 writes bare values: TEL;WORK;FAX, NOTE;QUOTED-PRINTABLE.
            add_bare(head.substr(start, end - start), params);
            continue;
        }
        parse_values(head, eq + 1, end, key_of(trim_view(head.substr(start, eq - start))), params);
    }
}

// What each byte is to the walk of plain parameters.
enum ParamChar : uint8_t { kPlain, kSemicolon, kColon, kEquals, kComma, kQuoting };
struct ParamChars {
    uint8_t of[256];
    constexpr ParamChars() : of() {
        of[static_cast<int>(';')] = kSemicolon;
        of[static_cast<int>(':')] = kColon;
        of[static_cast<int>('=')] = kEquals;
        of[static_cast<int>(',')] = kComma;
        of[static_cast<int>('"')] = kQuoting;
        of[static_cast<int>('\\')] = kQuoting;
        of[static_cast<int>('^')] = kQuoting;
    }
};
constexpr ParamChars kParamChars;

// The parameters from the ';' at "from" to the colon, as parse_params reads them,
// for the parameters nearly every line has: no quote, caret, backslash, nor a comma
// in a bare value. Sets *colon and returns true; false (with nothing to rely on in
// *params) for any other line, which parse_params reads.
bool parse_plain_params(std::string_view line, size_t from, Params* params, size_t* colon) {
    params->count = 0;
    const size_t n = line.size();
    size_t i = from;
    for (;;) {
        const size_t start = ++i;  // after the ';'
        uint8_t t = kPlain;
        while (i < n && (t = kParamChars.of[static_cast<unsigned char>(line[i])]) == kPlain) ++i;
        if (i == n || t == kComma || t == kQuoting) return false;
        if (line[i] != '=') {
            if (i > start) add_bare(line.substr(start, i - start), params);
        } else {
            const Key key = key_of(trim_view(line.substr(start, i - start)));
            size_t value_start = ++i;
            for (; i < n; ++i) {
                t = kParamChars.of[static_cast<unsigned char>(line[i])];
                if (t == kPlain || t == kEquals) continue;
                if (t == kQuoting) return false;
                params->add(key).value = line.substr(value_start, i - value_start);
                if (t != kComma) break;
                value_start = i + 1;
            }
            if (i == n) return false;
        }
        if (line[i] == ':') {
            *colon = i;
            return true;
        }
    }
}

// Eight bytes at a time: every byte once, in a word.
using byte_words::kHighs;
using byte_words::kOnes;
using byte_words::zero_bytes;

// What a value holds, found in one walk: what the property's reading may skip.
struct ValueFacts {
    bool ascii = true;     // no byte of 80h or more
    bool escapes = false;  // a backslash
    bool commas = false;   // a comma, escaped or not
};

ValueFacts facts_of(std::string_view text) {
    uint64_t high = 0, backslash = 0, comma = 0;
    const auto take = [&](uint64_t word) {
        high |= word;
        backslash |= zero_bytes(word ^ (kOnes * '\\'));
        comma |= zero_bytes(word ^ (kOnes * ','));
    };
    const auto word_at = [&](size_t i) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        return word;
    };
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) take(word_at(i));
    if (i < text.size() && text.size() >= 8) {
        take(word_at(text.size() - 8));  // the last eight bytes, some seen already, which changes nothing
    } else {
        // A short value byte by byte: a word put together by a short copy would be
        // read back before the copy's bytes reach it.
        for (; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            high |= c;
            backslash |= c == '\\';
            comma |= c == ',';
        }
    }
    return ValueFacts{(high & kHighs) == 0, backslash != 0, comma != 0};
}


int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Quoted-printable to bytes; a "=" without two hex digits stays as written and
// sets *broken.
std::string decode_quoted_printable(std::string_view text, bool* broken) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out.push_back(text[i]);
            continue;
        }
        const int hi = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
        const int lo = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
            *broken = true;
            out.push_back('=');
            continue;
        }
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

// Resolves the text escapes \\ \, \; \n \N; an unknown escape keeps the character.
// Unescapes into *out without the blanks at either end.
void assign_text(std::string* out, std::string_view text, bool escapes) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    size_t escape = last;
    if (escapes) {
        const void* found = std::memchr(text.data() + first, '\\', last - first);
        if (found != nullptr) escape = static_cast<size_t>(static_cast<const char*>(found) - text.data());
    }
    out->clear();
    if (escape == last) {
        out->append(text.data() + first, last - first);
        return;
    }
    out->append(text.data() + first, escape - first);
    for (size_t i = escape; i < last; ++i) {
        // The characters up to the next backslash go in at once.
        const size_t run = text.find('\\', i);
        const size_t stop = run == std::string_view::npos || run > last ? last : run;
        if (stop > i) {
            out->append(text.data() + i, stop - i);
            i = stop;
            if (i == last) break;
        }
        if (text[i] == '\\' && i + 1 < last) {
            const char e = text[++i];
            out->push_back(e == 'n' || e == 'N' ? '\n' : e);
        } else {
            out->push_back(text[i]);
        }
    }
    while (!out->empty() && blank(out->back())) out->pop_back();  // an escaped line break at the end
}

// Resolves the text escapes into *out.
void unescape_into(std::string* out, std::string_view text) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char e = text[++i];
            out->push_back(e == 'n' || e == 'N' ? '\n' : e);
        } else {
            out->push_back(text[i]);
        }
    }
}

// The parts of a structured value: views into the value, or into the parts' own
// buffer when the value has escapes (given room for the whole value first, so that
// it never moves under the views).
struct Parts {
    std::vector<std::string_view> items;
    size_t count = 0;
    std::string decoded;
    void add(std::string_view part) {
        if (items.size() <= count) items.emplace_back();
        items[count++] = part;
    }
};

// Splits a structured value at unescaped separators, each part unescaped on the way.
void split_value(std::string_view text, char separator, Parts* parts, bool escapes) {
    parts->count = 0;
    const size_t n = text.size();
    if (!escapes) {
        // Nearly every value has no backslash: split at the separators only, found
        // eight bytes at a time.
        size_t from = 0, at = 0;
        for (; at + 8 <= n; at += 8) {
            uint64_t word;
            std::memcpy(&word, text.data() + at, 8);
            for (uint64_t found = zero_bytes(word ^ (kOnes * static_cast<unsigned char>(separator))); found != 0;
                 found &= found - 1) {
                const size_t sep = at + (static_cast<size_t>(__builtin_ctzll(found)) >> 3);
                parts->add(text.substr(from, sep - from));
                from = sep + 1;
            }
        }
        for (; at < n; ++at)
            if (text[at] == separator) {
                parts->add(text.substr(from, at - from));
                from = at + 1;
            }
        parts->add(text.substr(from));
        return;
    }
    std::string& out = parts->decoded;
    out.clear();
    out.reserve(n);
    size_t start = 0;
    const auto finish = [&]() { parts->add(std::string_view(out.data() + start, out.size() - start)); };
    for (size_t i = 0; i < n; ++i) {
        // The characters up to the next separator or backslash go in at once, found
        // eight bytes at a time.
        size_t run = i;
        for (; run + 8 <= n; run += 8) {
            uint64_t word;
            std::memcpy(&word, text.data() + run, 8);
            const uint64_t found =
                zero_bytes(word ^ (kOnes * static_cast<unsigned char>(separator))) | zero_bytes(word ^ (kOnes * '\\'));
            if (found != 0) {
                run += static_cast<size_t>(__builtin_ctzll(found)) >> 3;
                break;
            }
        }
        while (run < n && text[run] != separator && text[run] != '\\') ++run;
        if (run > i) {
            out.append(text.data() + i, run - i);
            i = run;
            if (i == n) break;
        }
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char e = text[++i];
            out.push_back(e == 'n' || e == 'N' ? '\n' : e);
        } else if (c == separator) {
            finish();
            start = out.size();
        } else {
            out.push_back(c);
        }
    }
    finish();
}

// Sets *out to component i, keeping its buffer.
void take_component(std::string* out, const Parts& parts, size_t i, bool commas) {
    if (i >= parts.count) {
        out->clear();
        return;
    }
    const std::string_view part = trim_view(parts.items[i]);
    out->clear();
    out->append(part.data(), part.size());
    // A list inside a component (4.0: "Mary,Ann") reads as words.
    if (!commas || part.find(',') == std::string_view::npos) return;
    for (char& c : *out)
        if (c == ',') c = ' ';
    out->assign(trim_view(*out));
}

// The kind letter of a number's types and whether it is the preferred one, in one
// walk of its parameters.
void phone_types(const Params& params, char* kind, bool* pref) {
    bool fax = false, pager = false, car = false, work = false, home = false;
    *pref = false;
    for (const Param& p : params) {
        if (p.key == Key::pref) *pref = true;
        if (p.key != Key::type) continue;
        const std::string_view v = p.value;
        // By length first: most types are none of these.
        switch (v.size()) {
        case 3:
            if (iequals(v, "fax")) fax = true;
            else if (iequals(v, "car")) car = true;
            break;
        case 4:
            if (iequals(v, "cell")) car = true;
            else if (iequals(v, "work")) work = true;
            else if (iequals(v, "home")) home = true;
            else if (iequals(v, "pref")) *pref = true;
            break;
        case 5:
            if (iequals(v, "pager")) pager = true;
            else if (iequals(v, "x-car")) car = true;
            break;
        case 6:
            if (iequals(v, "mobile") || iequals(v, "iphone")) car = true;
            break;
        default: break;
        }
    }
    *kind = fax ? 'F' : pager ? 'P' : car ? 'C' : work ? 'O' : home ? 'H' : ' ';
}

bool is_pref(const Params& params) {
    for (const Param& p : params)
        if (p.key == Key::pref || (p.key == Key::type && iequals(p.value, "pref"))) return true;
    return false;
}

// A tel: URI or a plain number (escapes resolved) into *out; an extension is kept
// after an "x".
void phone_value(std::string_view value, std::string* out) {
    std::string_view plain = trim_view(value);
    if (plain.size() >= 4 && iequals(plain.substr(0, 4), "tel:")) plain.remove_prefix(4);
    const size_t semi = plain.find(';');
    if (semi == std::string_view::npos) {
        out->assign(plain);
        return;
    }
    const std::string rest = lower(plain.substr(semi + 1));
    out->assign(plain.substr(0, semi));
    const size_t ext = rest.find("ext=");
    if (ext != std::string::npos) {
        std::string number = rest.substr(ext + 4);
        number = number.substr(0, number.find(';'));
        *out += " x" + number;
    }
}

// Whether the name is one of the list, told by the length first.
bool one_of(std::string_view name, const std::string_view* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (name.size() == names[i].size() && std::memcmp(name.data(), names[i].data(), name.size()) == 0) return true;
    return false;
}

// Properties that carry nothing a record could keep, and that every writer adds.
bool is_bookkeeping(std::string_view name) {
    static constexpr std::string_view kNames[] = {"VERSION", "PRODID", "UID", "REV", "SOURCE", "CLIENTPIDMAP", "X-ABUID"};
    return one_of(name, kNames, std::size(kNames));
}

bool has_no_field(std::string_view name) {
    static constexpr std::string_view kNames[] = {"EMAIL", "URL", "BDAY", "ANNIVERSARY", "PHOTO", "LOGO", "SOUND",
                                                  "NICKNAME", "GENDER", "GEO", "TZ", "IMPP", "LANG", "KEY",
                                                  "MAILER", "LABEL", "ROLE", "RELATED", "MEMBER", "FBURL", "CALURI",
                                                  "CALADRURI", "SORT-STRING", "AGENT", "CLASS", "XML"};
    return one_of(name, kNames, std::size(kNames));
}

// The properties that fill a contact, known by their upper-case names.
enum class Prop { n, fn, org, title, categories, note, adr, tel, kind, show_as, begin, end, version, bookkeeping, other };

// A name of up to eight characters packed into a word, its first character lowest.
constexpr uint64_t packed_name(std::string_view name) {
    uint64_t word = 0;
    for (size_t i = 0; i < name.size() && i < 8; ++i) word |= static_cast<uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
    return word;
}

// The properties of names of up to eight characters, the most frequent first.
struct ShortName {
    uint64_t word;
    size_t size;
    Prop prop;
};
constexpr ShortName short_name(std::string_view name, Prop prop) { return ShortName{packed_name(name), name.size(), prop}; }
constexpr ShortName kShortNames[] = {
    short_name("TEL", Prop::tel),         short_name("BEGIN", Prop::begin), short_name("END", Prop::end),
    short_name("VERSION", Prop::version), short_name("N", Prop::n),         short_name("FN", Prop::fn),
    short_name("ADR", Prop::adr),         short_name("ORG", Prop::org),     short_name("TITLE", Prop::title),
    short_name("NOTE", Prop::note),       short_name("UID", Prop::bookkeeping), short_name("REV", Prop::bookkeeping),
    short_name("KIND", Prop::kind),
};

// The property of an upper-case name of up to eight characters packed into a word,
// as the reader packs it while it reads the name. The length is compared too: a NUL
// byte packs as nothing.
Prop prop_of_packed(uint64_t word, size_t size) {
    for (const ShortName& n : kShortNames)
        if (n.word == word) return n.size == size ? n.prop : Prop::other;
    return Prop::other;
}

// The property of an upper-case name.
Prop prop_of(std::string_view name) {
    if (name.size() <= 8) return prop_of_packed(packed_name(name), name.size());
    if (name == "CATEGORIES") return Prop::categories;
    if (name == "X-ABSHOWAS") return Prop::show_as;
    return Prop::other;
}

struct Card {
    Contact contact;
    bool open = false;
    int version = 0;  // 21, 30, 40 once VERSION is read
    // How many of the contact's addresses and numbers this card has filled: the
    // entries after them are those of earlier cards, kept with their buffers for the
    // cards to come, and cut off before the contact is passed on.
    size_t addresses = 0;
    size_t phones = 0;
};

// The next entry of the card, one of an earlier card when there is, to be filled
// whole.
template <typename T>
T& next_entry(std::vector<T>* list, size_t* used) {
    if (*used == list->size()) list->emplace_back();
    return (*list)[(*used)++];
}

// Empties the card for the next one; the strings keep their buffers.
void reset_card(Card* card) {
    Contact& c = card->contact;
    for (std::string* s : {&c.family, &c.given, &c.middle, &c.prefix, &c.suffix, &c.formatted, &c.org,
                           &c.department, &c.title, &c.note})
        s->clear();
    c.line = 0;
    c.is_org = false;
    c.categories.clear();
    c.categories_over = c.phones_over = c.addresses_over = c.lines_skipped = 0;
    card->addresses = 0;
    card->phones = 0;
    card->open = false;
    card->version = 0;
}

void apply_property(Reader* r, Card* card, Prop prop, std::string_view name, const Params& params,
                    std::string_view value, const ValueFacts& facts) {
    Contact& c = card->contact;
    static Parts parts;
    if (prop == Prop::n) {
        split_value(value, ';', &parts, facts.escapes);
        take_component(&c.family, parts, 0, facts.commas);
        take_component(&c.given, parts, 1, facts.commas);
        take_component(&c.middle, parts, 2, facts.commas);
        take_component(&c.prefix, parts, 3, facts.commas);
        take_component(&c.suffix, parts, 4, facts.commas);
    } else if (prop == Prop::fn) {
        assign_text(&c.formatted, value, facts.escapes);
    } else if (prop == Prop::org) {
        split_value(value, ';', &parts, facts.escapes);
        c.org.assign(trim_view(parts.items[0]));
        for (size_t i = 1; i < parts.count; ++i) {
            const std::string_view unit = trim_view(parts.items[i]);
            if (unit.empty()) continue;
            if (!c.department.empty()) c.department += ", ";
            c.department += unit;
        }
    } else if (prop == Prop::title) {
        assign_text(&c.title, value, facts.escapes);
    } else if (prop == Prop::categories) {
        split_value(value, ',', &parts, facts.escapes);
        for (size_t i = 0; i < parts.count; ++i) {
            if (trim_view(parts.items[i]).empty()) continue;
            if (c.categories.size() == kContactMostEntries) ++c.categories_over;
            else c.categories.emplace_back(trim_view(parts.items[i]));
        }
    } else if (prop == Prop::note) {
        if (c.note.empty()) {
            assign_text(&c.note, value, facts.escapes);
        } else if (c.note.size() < kVcardMaxLine) {  // more than a line's worth tells nothing more
            static std::string note;
            assign_text(&note, value, facts.escapes);
            if (!note.empty()) c.note.append(" ").append(note);
        }
    } else if (prop == Prop::adr && card->addresses == kContactMostEntries) {
        ++c.addresses_over;
    } else if (prop == Prop::adr) {
        split_value(value, ';', &parts, facts.escapes);
        ContactAddress& a = next_entry(&c.addresses, &card->addresses);
        take_component(&a.pobox, parts, 0, facts.commas);
        take_component(&a.extended, parts, 1, facts.commas);
        if (parts.count > 2) a.street.assign(trim_view(parts.items[2]));
        else a.street.clear();
        take_component(&a.city, parts, 3, facts.commas);
        take_component(&a.region, parts, 4, facts.commas);
        take_component(&a.postcode, parts, 5, facts.commas);
        take_component(&a.country, parts, 6, facts.commas);
        a.unplaced.clear();
        a.pref = is_pref(params);
    } else if (prop == Prop::tel && card->phones == kContactMostEntries) {
        ++c.phones_over;
    } else if (prop == Prop::tel) {
        static std::string unescaped;
        if (facts.escapes) {
            unescape_into(&unescaped, value);
            value = unescaped;
        }
        ContactPhone& p = next_entry(&c.phones, &card->phones);
        phone_value(value, &p.number);
        if (p.number.empty()) {
            --card->phones;  // no number: the entry stays for the next one
        } else {
            phone_types(params, &p.kind, &p.pref);
        }
    } else if (prop == Prop::kind) {
        if (iequals(trim_view(value), "org")) c.is_org = true;
    } else if (prop == Prop::show_as) {
        if (iequals(trim_view(value), "company")) c.is_org = true;
    } else if (has_no_field(name)) {
        count_name(&r->no_field, name);
    } else {
        count_name(&r->unknown, name);
    }
}

void summary(Reader* r, const NameCounts& counts, const char* what) {
    if (counts.by_name.empty()) return;
    std::string text = what;
    bool first = true;
    for (const auto& [name, count] : counts.by_name) {
        text += first ? " " : ", ";
        first = false;
        text += name + " (" + std::to_string(count) + ")";
    }
    if (counts.others > 0) text += ", and " + std::to_string(counts.others) + " more of other names";
    r->sink->notice(r->sink->context, 0, text);
}

}  // namespace

bool vcard_sniff(const char* head, size_t length) {
    size_t i = 0;
    if (length >= 3 && static_cast<unsigned char>(head[0]) == 0xEF && static_cast<unsigned char>(head[1]) == 0xBB &&
        static_cast<unsigned char>(head[2]) == 0xBF)
        i = 3;
    while (i < length && (head[i] == '\r' || head[i] == '\n' || head[i] == ' ' || head[i] == '\t')) ++i;
    static const char kBegin[] = "begin:vcard";
    for (size_t k = 0; k < sizeof kBegin - 1; ++k, ++i) {
        if (i >= length) return false;
        char c = head[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kBegin[k]) return false;
    }
    return true;
}

ReadResult vcard_read(ByteSource* in, const ContactSink* sink) {
    Reader r;
    r.in = in;
    r.sink = sink;
    Card card;
    bool seen_card = false;
    std::string name_buffer, scratch;
    std::string_view line, value, name;
    Params params;
    long line_no = 0;
    bool too_long = false, binary = false, scanned = false;
    LineScan scan;
    while (next_logical(&r, &line, &line_no, &too_long, &binary, &scan, &scanned)) {
        if (line.empty()) continue;
        if (line[0] == ' ' || line[0] == '\t') {
            size_t first = 1;
            while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
            if (first == line.size()) continue;
        }
        // Nearly always the name is letters, digits and '-' from the start of the line
        // to a ';' or ':', and the parameters are plain.
        // The first eight characters are also packed into a word as they are read,
        // which tells the property without reading the name back from memory.
        char upper[16];
        size_t name_end = 0;
        uint64_t packed = 0;
        for (char u; name_end < sizeof upper && name_end < line.size() &&
                     (u = kNameChars.upper[static_cast<unsigned char>(line[name_end])]) != 0;) {
            if (name_end < 8) packed |= static_cast<uint64_t>(static_cast<unsigned char>(u)) << (8 * name_end);
            upper[name_end++] = u;
        }
        Prop prop = Prop::other;
        size_t colon = std::string::npos;
        bool name_valid = false, params_read = false;
        if (name_end > 0 && name_end < sizeof upper && name_end < line.size() &&
            (line[name_end] == ':' || line[name_end] == ';')) {
            name = std::string_view(upper, name_end);
            name_valid = true;
            prop = name_end <= 8 ? prop_of_packed(packed, name_end) : prop_of(name);
            if (line[name_end] == ':') {
                colon = name_end;
                params.count = 0;
                params_read = true;
            } else {
                params_read = parse_plain_params(line, name_end, &params, &colon);
                if (!params_read) colon = value_colon(line, name_end);
            }
        } else {
            // The name ends at the first ';' or ':'; the group before it ends at its
            // last '.'. One walk finds both when the name has no quote, as a valid one
            // has none.
            name_end = 0;
            size_t dot = std::string::npos;
            bool quote = false;
            for (; name_end < line.size(); ++name_end) {
                const char c = line[name_end];
                if (c == ';' || c == ':') break;
                if (c == '.') dot = name_end;
                else if (c == '"') quote = true;
            }
            if (quote || name_end == line.size()) {
                colon = value_colon(line);
                name_end = std::min(line.find(';'), colon == std::string::npos ? line.size() : colon);
                dot = line.rfind('.', name_end == 0 ? 0 : name_end - 1);
            } else {
                colon = line[name_end] == ':' ? name_end : value_colon(line, name_end);
            }
            // The name without its group (item1.TEL) and blanks, in upper case.
            size_t name_start = dot == std::string::npos || dot >= name_end ? 0 : dot + 1;
            while (name_start < name_end && (line[name_start] == ' ' || line[name_start] == '\t')) ++name_start;
            size_t name_stop = name_end;
            while (name_stop > name_start && (line[name_stop - 1] == ' ' || line[name_stop - 1] == '\t')) --name_stop;
            name_buffer.assign(line.substr(name_start, name_stop - name_start));
            // Upper-cased, and told on the way whether it is a valid name.
            name_valid = !name_buffer.empty();
            for (char& c : name_buffer) {
                const char u = kNameChars.upper[static_cast<unsigned char>(c)];
                name_valid = name_valid && u != 0;
                if (u != 0) c = u;
            }
            name = name_buffer;
            prop = prop_of(name);
        }
        const size_t head_end = colon == std::string::npos ? line.size() : colon;
        if (colon == std::string::npos) value = std::string_view();
        else value = line.substr(colon + 1);

    if (!seen_card) {
            if (binary || prop != Prop::begin || !iequals(trim_view(value), "vcard")) return ReadResult::not_format;
            seen_card = true;
        }
        if (prop == Prop::begin && iequals(trim_view(value), "vcard")) {
            if (card.open) {
                notice(&r, card.contact.line, "card without END:VCARD, not imported (a new card begins at line " +
                                                  std::to_string(line_no) + ")");
                if (sink->dropped) sink->dropped(sink->context);
            }
            reset_card(&card);
            card.open = true;
            card.contact.line = line_no;
            continue;
        }
        if (!card.open) {
            notice(&r, line_no, "text outside a card, skipped");
            continue;
        }
        if (prop == Prop::end && iequals(trim_view(value), "vcard")) {
            card.open = false;
            if (card.contact.addresses.size() > card.addresses) card.contact.addresses.resize(card.addresses);
            if (card.contact.phones.size() > card.phones) card.contact.phones.resize(card.phones);
            if (!sink->contact(sink->context, card.contact)) return ReadResult::stopped;
            continue;
        }
        if (binary) {
            notice(&r, line_no, "binary data, line skipped");
            ++card.contact.lines_skipped;
            continue;
        }
        if (colon == std::string::npos || !name_valid) {
            std::string shown(line.substr(0, 40));
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20) c = ' ';
            notice(&r, line_no, "malformed line skipped: " + shown);
            ++card.contact.lines_skipped;
            continue;
        }
        // Most lines have no parameters at all.
        if (!params_read) {
            if (head_end > name_end) parse_params(line.substr(name_end, head_end - name_end), &params);
            else params.count = 0;
        }
        if (too_long) {
            notice(&r, line_no, std::string(name) + " longer than " + std::to_string(kVcardMaxLine) + " bytes, skipped");
            ++card.contact.lines_skipped;
            continue;
        }
        if (prop == Prop::version) {
            const std::string_view v = trim_view(value);
            card.version = v == "2.1" ? 21 : v == "3.0" ? 30 : v == "4.0" ? 40 : 0;
            if (card.version == 0)
                notice(&r, line_no, "unknown vCard version " + std::string(v.substr(0, 10)) + ", read as 3.0");
            continue;
        }
        if (prop == Prop::bookkeeping || (prop == Prop::other && is_bookkeeping(name))) continue;
        bool base64 = false, quoted_printable = false;
        const Param* charset_param = nullptr;
        for (const Param& p : params) {
            if (p.key == Key::encoding) {
                base64 = base64 || iequals(p.value, "base64") || iequals(p.value, "b");
                quoted_printable = quoted_printable || iequals(p.value, "quoted-printable");
            } else if (p.key == Key::value) {
                base64 = base64 || iequals(p.value, "binary");
            } else if (p.key == Key::charset) {
                charset_param = &p;
            }
        }
        if (base64) {
            count_name(&r.no_field, name);
            continue;
        }
        if (quoted_printable) {
            bool broken = false;
            scratch = decode_quoted_printable(value, &broken);
            value = scratch;
            if (broken) notice(&r, line_no, "broken quoted-printable in " + std::string(name) + ", kept as written");
        }
        Charset charset = Charset::unknown;
        if (const Param* p = charset_param) {
            charset = charset_from_name(std::string(p->value));
            if (charset == Charset::unknown)
                notice(&r, line_no, "unknown character set " + std::string(p->value.substr(0, 20)) + " in " +
                                        std::string(name));
        }
        // The walk that found the line's end tells what its value holds.
        ValueFacts facts;
        if (scanned && value.data() == line.data() + colon + 1) {
            facts.ascii = !line_scan_holds_from(scan.last_high, colon + 1);
            facts.escapes = line_scan_holds_from(scan.last_backslash, colon + 1);
            facts.commas = line_scan_holds_from(scan.last_comma, colon + 1);
        } else {
            facts = facts_of(value);
        }
        if (!facts.ascii) {
            std::string converted = to_utf8(std::string(value), charset);
            scratch.swap(converted);
            value = scratch;
            facts = facts_of(value);
        }
        apply_property(&r, &card, prop, name, params, value, facts);
    }
    if (in->error) return ReadResult::read_error;
    if (!seen_card) return ReadResult::not_format;
    if (card.open) {
        notice(&r, card.contact.line, "card without END:VCARD at the end of the file, not imported");
        if (sink->dropped) sink->dropped(sink->context);
    }
    summary(&r, r.no_field, "skipped, no field in the record:");
    summary(&r, r.unknown, "unknown properties skipped:");
    return ReadResult::ok;
}
