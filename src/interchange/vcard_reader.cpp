// The vCard reader. Lines are unfolded (a line that begins with a blank or a tab
// continues the one before; a quoted-printable value that ends with "=" goes on in
// the next line), split into group, name, parameters and value, and mapped by the
// property's name. Values are decoded from quoted-printable and their CHARSET into
// UTF-8; base64 values are skipped without being decoded. Nothing in the input can
// make the reader keep more than one line of kVcardMaxLine bytes.
#include "interchange/vcard_reader.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

void count_name(NameCounts* counts, const std::string& name) {
    const std::string key = name.size() > kMaxNameShown ? name.substr(0, kMaxNameShown) : name;
    const auto found = counts->by_name.find(key);
    if (found != counts->by_name.end()) ++found->second;
    else if (counts->by_name.size() < kMaxNamesCounted) counts->by_name.emplace(key, 1);
    else ++counts->others;
}

struct Param {
    std::string key;    // upper case; TYPE or ENCODING for the bare values of 2.1
    std::string value;  // unquoted, escapes resolved
};

// Whether the key is the upper-case name given (a literal), told by its length
// first.
template <size_t N>
bool key_is(const std::string& key, const char (&name)[N]) {
    return key.size() == N - 1 && std::memcmp(key.data(), name, N - 1) == 0;
}

struct Reader {
    ByteSource* in;
    const ContactSink* sink;
    long line_no = 0;          // lines read so far
    std::string next;          // the physical line read ahead
    bool next_long = false;
    bool next_binary = false;
    long next_line = 0;
    bool has_next = false;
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

bool fill_next(Reader* r) {
    if (r->has_next) return true;
    r->has_next = read_physical(r, &r->next, &r->next_long, &r->next_binary);
    r->next_line = r->line_no;
    return r->has_next;
}

// The end of the name and parameters: the first colon outside double quotes.
size_t value_colon(std::string_view line) {
    // Nearly always there is no quote before the first colon.
    const size_t colon = line.find(':');
    if (colon == std::string::npos || std::memchr(line.data(), '"', colon) == nullptr) return colon;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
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

// One unfolded line; false at the end of the input.
bool next_logical(Reader* r, std::string* line, long* line_no, bool* too_long, bool* binary) {
    if (!fill_next(r)) return false;
    line->swap(r->next);  // both keep their buffers for the lines to come
    *too_long = r->next_long;
    *binary = r->next_binary;
    *line_no = r->next_line;
    r->has_next = false;
    const auto append = [&](const std::string& text, size_t from) {
        if (line->size() + (text.size() - from) > kVcardMaxLine) *too_long = true;
        else line->append(text, from, std::string::npos);
        *too_long = *too_long || r->next_long;
        *binary = *binary || r->next_binary;
    };
    for (;;) {
        const bool soft_break = !line->empty() && line->back() == '=' && is_quoted_printable(*line);
        if (!fill_next(r)) break;
        if (soft_break) {
            line->pop_back();
            append(r->next, 0);
        } else if (!r->next.empty() && (r->next[0] == ' ' || r->next[0] == '\t')) {
            append(r->next, 1);
        } else {
            break;
        }
        r->has_next = false;
    }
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

// The parameters of the text from the first ';' to the colon, walked once: segments
// at unquoted semicolons, values at unquoted commas.
// The parameters of a line, kept from line to line so that their buffers are used
// again.
struct Params {
    std::vector<Param> items;
    size_t count = 0;
    const Param* begin() const { return items.data(); }
    const Param* end() const { return items.data() + count; }
    // The next one, emptied.
    Param& add() {
        if (items.size() <= count) items.emplace_back();
        Param& p = items[count++];
        p.key.clear();
        p.value.clear();
        return p;
    }
};

void parse_params(std::string_view head, Params* params) {
    params->count = 0;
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
            Param& p = params->add();
            p.value = trim_view(head.substr(start, end - start));
            for (char& c : p.value)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            const std::string& v = p.value;
            const bool encoding = v == "quoted-printable" || v == "base64" || v == "b" || v == "8bit" || v == "7bit";
            p.key = encoding ? "ENCODING" : "TYPE";
            continue;
        }
        std::string key(trim_view(head.substr(start, eq - start)));
        for (char& c : key)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // Every type of a list is a value of its own, also in quotes (TYPE="work,voice").
        const bool list = key_is(key, "TYPE");
        Param* param = &params->add();
        param->key = key;
        std::string* value = &param->value;
        bool in_quotes = false;
        for (size_t k = eq + 1; k < end; ++k) {
            // The characters up to the next one that means something go in at once.
            size_t run = k;
            while (run < end && head[run] != ',' && head[run] != '"' && head[run] != '^' && head[run] != '\\') ++run;
            if (run > k) {
                value->append(head.data() + k, run - k);
                k = run;
                if (k == end) break;
            }
            const char c = head[k];
            if (c == ',' && (!in_quotes || list)) {
                param = &params->add();
                param->key = key;
                value = &param->value;
                continue;
            }
            if (c == '"') {
                in_quotes = !in_quotes;
            } else if (c == '^' && k + 1 < end && (head[k + 1] == 'n' || head[k + 1] == '^' || head[k + 1] == '\'')) {
                const char e = head[++k];
                value->push_back(e == 'n' ? '\n' : e == '^' ? '^' : '"');
            } else if (c == '\\' && k + 1 < end) {
                value->push_back(head[++k]);
            } else {
                value->push_back(c);
            }
        }
    }
}

bool is_ascii(std::string_view text) {
    // Eight bytes at a time.
    uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        any |= word;
    }
    if (i < text.size()) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + i, text.size() - i);
        any |= word;
    }
    return (any & 0x8080808080808080ull) == 0;
}

template <size_t N>
bool has_param(const Params& params, const char (&key)[N], const char* value) {
    for (const Param& p : params)
        if (key_is(p.key, key) && iequals(p.value, value)) return true;
    return false;
}

template <size_t N>
const Param* find_param(const Params& params, const char (&key)[N]) {
    for (const Param& p : params)
        if (key_is(p.key, key)) return &p;
    return nullptr;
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
void assign_text(std::string* out, std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    out->clear();
    for (size_t i = first; i < last; ++i) {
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

std::string unescape(std::string_view text) {
    if (text.find('\\') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char e = text[++i];
            out.push_back(e == 'n' || e == 'N' ? '\n' : e);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The parts of a structured value, kept from line to line so that their buffers
// are used again.
struct Parts {
    std::vector<std::string> items;
    size_t count = 0;
};

// Splits a structured value at unescaped separators, each part unescaped on the way.
void split_value(std::string_view text, char separator, Parts* parts) {
    parts->count = 0;
    const auto next = [&]() -> std::string& {
        if (parts->items.size() <= parts->count) parts->items.emplace_back();
        std::string& item = parts->items[parts->count++];
        item.clear();
        return item;
    };
    std::string* current = &next();
    const size_t n = text.size();
    // Nearly every value has no backslash: split at the separators only.
    if (std::memchr(text.data(), '\\', n) == nullptr) {
        size_t i = 0;
        for (const char* sep; (sep = static_cast<const char*>(std::memchr(text.data() + i, separator, n - i))) != nullptr;) {
            const size_t at = static_cast<size_t>(sep - text.data());
            current->append(text.data() + i, at - i);
            current = &next();
            i = at + 1;
        }
        current->append(text.data() + i, n - i);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        // The characters up to the next separator or backslash go in at once.
        size_t run = i;
        while (run < n && text[run] != separator && text[run] != '\\') ++run;
        if (run > i) {
            current->append(text.data() + i, run - i);
            i = run;
            if (i == n) break;
        }
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char e = text[++i];
            current->push_back(e == 'n' || e == 'N' ? '\n' : e);
        } else if (c == separator) {
            current = &next();
        } else {
            current->push_back(c);
        }
    }
}

// Sets *out to component i, keeping its buffer.
void take_component(std::string* out, const Parts& parts, size_t i) {
    if (i >= parts.count) {
        out->clear();
        return;
    }
    out->assign(trim_view(parts.items[i]));
    // A list inside a component (4.0: "Mary,Ann") reads as words.
    if (out->find(',') == std::string::npos) return;
    for (char& c : *out)
        if (c == ',') c = ' ';
    out->assign(trim_view(*out));
}

char kind_from_types(const Params& params) {
    bool fax = false, pager = false, car = false, work = false, home = false;
    for (const Param& p : params) {
        if (!key_is(p.key, "TYPE")) continue;
        const std::string& v = p.value;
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
    if (fax) return 'F';
    if (pager) return 'P';
    if (car) return 'C';
    if (work) return 'O';
    if (home) return 'H';
    return ' ';
}

bool is_pref(const Params& params) {
    return has_param(params, "TYPE", "pref") || find_param(params, "PREF") != nullptr;
}

// A tel: URI or a plain number; an extension is kept after an "x".
std::string phone_value(const std::string& value) {
    std::string_view plain = trim_view(value);
    if (plain.size() >= 4 && iequals(plain.substr(0, 4), "tel:")) plain.remove_prefix(4);
    if (plain.find(';') == std::string_view::npos) return std::string(plain);
    std::string v(plain);
    const size_t semi = v.find(';');
    if (semi != std::string::npos) {
        std::string rest = lower(v.substr(semi + 1));
        v = v.substr(0, semi);
        const size_t ext = rest.find("ext=");
        if (ext != std::string::npos) {
            std::string number = rest.substr(ext + 4);
            number = number.substr(0, number.find(';'));
            v += " x" + number;
        }
    }
    return v;
}

// Whether the name is one of the list, told by the length first.
bool one_of(const std::string& name, const std::string_view* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (name.size() == names[i].size() && std::memcmp(name.data(), names[i].data(), name.size()) == 0) return true;
    return false;
}

// Properties that carry nothing a record could keep, and that every writer adds.
bool is_bookkeeping(const std::string& name) {
    static constexpr std::string_view kNames[] = {"VERSION", "PRODID", "UID", "REV", "SOURCE", "CLIENTPIDMAP", "X-ABUID"};
    return one_of(name, kNames, std::size(kNames));
}

bool has_no_field(const std::string& name) {
    static constexpr std::string_view kNames[] = {"EMAIL", "URL", "BDAY", "ANNIVERSARY", "PHOTO", "LOGO", "SOUND",
                                                  "NICKNAME", "GENDER", "GEO", "TZ", "IMPP", "LANG", "KEY",
                                                  "MAILER", "LABEL", "ROLE", "RELATED", "MEMBER", "FBURL", "CALURI",
                                                  "CALADRURI", "SORT-STRING", "AGENT", "CLASS", "XML"};
    return one_of(name, kNames, std::size(kNames));
}

// The properties that fill a contact, known by their upper-case names.
enum class Prop { n, fn, org, title, categories, note, adr, tel, kind, show_as, begin, end, version, bookkeeping, other };

Prop prop_of(const std::string& name) {
    switch (name.size()) {
    case 1: return name[0] == 'N' ? Prop::n : Prop::other;
    case 2: return key_is(name, "FN") ? Prop::fn : Prop::other;
    case 3:
        if (key_is(name, "ORG")) return Prop::org;
        if (key_is(name, "ADR")) return Prop::adr;
        if (key_is(name, "TEL")) return Prop::tel;
        if (key_is(name, "END")) return Prop::end;
        if (key_is(name, "UID") || key_is(name, "REV")) return Prop::bookkeeping;
        return Prop::other;
    case 4:
        if (key_is(name, "NOTE")) return Prop::note;
        if (key_is(name, "KIND")) return Prop::kind;
        return Prop::other;
    case 5:
        if (key_is(name, "TITLE")) return Prop::title;
        if (key_is(name, "BEGIN")) return Prop::begin;
        return Prop::other;
    case 7: return key_is(name, "VERSION") ? Prop::version : Prop::other;
    case 10: return key_is(name, "CATEGORIES") ? Prop::categories : Prop::other;
    case 10 + 1: return key_is(name, "X-ABSHOWAS") ? Prop::show_as : Prop::other;
    default: return Prop::other;
    }
}

struct Card {
    Contact contact;
    bool open = false;
    int version = 0;  // 21, 30, 40 once VERSION is read
    // The addresses and numbers of earlier cards, kept with their buffers for the
    // cards to come.
    std::vector<ContactAddress> spare_addresses;
    std::vector<ContactPhone> spare_phones;
};

// An empty entry at the end of list, taken from the spare ones when there are.
template <typename T>
T& add_entry(std::vector<T>* list, std::vector<T>* spare) {
    if (spare->empty()) return list->emplace_back();
    list->push_back(std::move(spare->back()));
    spare->pop_back();
    return list->back();
}

template <typename T>
void keep_entries(std::vector<T>* list, std::vector<T>* spare) {
    for (T& entry : *list) spare->push_back(std::move(entry));
    list->clear();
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
    keep_entries(&c.phones, &card->spare_phones);
    keep_entries(&c.addresses, &card->spare_addresses);
    card->open = false;
    card->version = 0;
}

void apply_property(Reader* r, Card* card, Prop prop, const std::string& name, const Params& params,
                    std::string_view value) {
    Contact& c = card->contact;
    static Parts parts;
    if (prop == Prop::n) {
        split_value(value, ';', &parts);
        take_component(&c.family, parts, 0);
        take_component(&c.given, parts, 1);
        take_component(&c.middle, parts, 2);
        take_component(&c.prefix, parts, 3);
        take_component(&c.suffix, parts, 4);
    } else if (prop == Prop::fn) {
        assign_text(&c.formatted, value);
    } else if (prop == Prop::org) {
        split_value(value, ';', &parts);
        c.org.assign(trim_view(parts.items[0]));
        for (size_t i = 1; i < parts.count; ++i) {
            const std::string unit = trim(parts.items[i]);
            if (unit.empty()) continue;
            if (!c.department.empty()) c.department += ", ";
            c.department += unit;
        }
    } else if (prop == Prop::title) {
        assign_text(&c.title, value);
    } else if (prop == Prop::categories) {
        split_value(value, ',', &parts);
        for (size_t i = 0; i < parts.count; ++i)
            if (!trim(parts.items[i]).empty()) c.categories.push_back(trim(parts.items[i]));
    } else if (prop == Prop::note) {
        static std::string note;
        assign_text(&note, value);
        if (!note.empty()) c.note += (c.note.empty() ? "" : " ") + note;
    } else if (prop == Prop::adr) {
        split_value(value, ';', &parts);
        ContactAddress& a = add_entry(&c.addresses, &card->spare_addresses);
        take_component(&a.pobox, parts, 0);
        take_component(&a.extended, parts, 1);
        if (parts.count > 2) a.street.assign(trim_view(parts.items[2]));
        else a.street.clear();
        take_component(&a.city, parts, 3);
        take_component(&a.region, parts, 4);
        take_component(&a.postcode, parts, 5);
        take_component(&a.country, parts, 6);
        a.pref = is_pref(params);
    } else if (prop == Prop::tel) {
        std::string number = phone_value(unescape(value));
        if (!number.empty()) {
            ContactPhone& p = add_entry(&c.phones, &card->spare_phones);
            p.number.swap(number);
            p.kind = kind_from_types(params);
            p.pref = is_pref(params);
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
    std::string line, name, scratch;
    std::string_view value;
    Params params;
    long line_no = 0;
    bool too_long = false, binary = false;
    while (next_logical(&r, &line, &line_no, &too_long, &binary)) {
        size_t first = 0;
        while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
        if (first == line.size()) continue;
        const size_t colon = value_colon(line);
        const size_t head_end = colon == std::string::npos ? line.size() : colon;
        size_t name_end = line.find(';');
        if (name_end > head_end) name_end = head_end;
        // The name without its group (item1.TEL) and blanks, in upper case.
        size_t name_start = line.rfind('.', name_end == 0 ? 0 : name_end - 1);
        name_start = name_start == std::string::npos || name_start >= name_end ? 0 : name_start + 1;
        while (name_start < name_end && (line[name_start] == ' ' || line[name_start] == '\t')) ++name_start;
        size_t name_stop = name_end;
        while (name_stop > name_start && (line[name_stop - 1] == ' ' || line[name_stop - 1] == '\t')) --name_stop;
        name.assign(line, name_start, name_stop - name_start);
        // Upper-cased, and told on the way whether it is a valid name.
        bool name_valid = !name.empty();
        for (char& c : name) {
            const char upper = kNameChars.upper[static_cast<unsigned char>(c)];
            name_valid = name_valid && upper != 0;
            if (upper != 0) c = upper;
        }
        if (colon == std::string::npos) value = std::string_view();
        else value = std::string_view(line).substr(colon + 1);
        const Prop prop = prop_of(name);

    if (!seen_card) {
            if (binary || prop != Prop::begin || !iequals(trim_view(value), "vcard")) return ReadResult::not_format;
            seen_card = true;
        }
        if (prop == Prop::begin && iequals(trim_view(value), "vcard")) {
            if (card.open)
                notice(&r, card.contact.line, "card without END:VCARD, not imported (a new card begins at line " +
                                                  std::to_string(line_no) + ")");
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
            if (!sink->contact(sink->context, card.contact)) return ReadResult::stopped;
            continue;
        }
        if (binary) {
            notice(&r, line_no, "binary data, line skipped");
            continue;
        }
        if (colon == std::string::npos || !name_valid) {
            std::string shown = line.substr(0, 40);
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20) c = ' ';
            notice(&r, line_no, "malformed line skipped: " + shown);
            continue;
        }
        // Most lines have no parameters at all.
        if (head_end > name_end) parse_params(std::string_view(line).substr(name_end, head_end - name_end), &params);
        else params.count = 0;
        if (too_long) {
            notice(&r, line_no, name + " longer than " + std::to_string(kVcardMaxLine) + " bytes, skipped");
            continue;
        }
        if (prop == Prop::version) {
            const std::string v = trim(value);
            card.version = v == "2.1" ? 21 : v == "3.0" ? 30 : v == "4.0" ? 40 : 0;
            if (card.version == 0) notice(&r, line_no, "unknown vCard version " + v.substr(0, 10) + ", read as 3.0");
            continue;
        }
        if (prop == Prop::bookkeeping || (prop == Prop::other && is_bookkeeping(name))) continue;
        bool base64 = false, quoted_printable = false;
        const Param* charset_param = nullptr;
        for (const Param& p : params) {
            if (key_is(p.key, "ENCODING")) {
                base64 = base64 || iequals(p.value, "base64") || iequals(p.value, "b");
                quoted_printable = quoted_printable || iequals(p.value, "quoted-printable");
            } else if (key_is(p.key, "VALUE")) {
                base64 = base64 || iequals(p.value, "binary");
            } else if (key_is(p.key, "CHARSET")) {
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
            if (broken) notice(&r, line_no, "broken quoted-printable in " + name + ", kept as written");
        }
        Charset charset = Charset::unknown;
        if (const Param* p = charset_param) {
            charset = charset_from_name(p->value);
            if (charset == Charset::unknown)
                notice(&r, line_no, "unknown character set " + p->value.substr(0, 20) + " in " + name);
        }
        if (!is_ascii(value)) {
            std::string converted = to_utf8(std::string(value), charset);
            scratch.swap(converted);
            value = scratch;
        }
        apply_property(&r, &card, prop, name, params, value);
    }
    if (in->error) return ReadResult::read_error;
    if (!seen_card) return ReadResult::not_format;
    if (card.open) notice(&r, card.contact.line, "card without END:VCARD at the end of the file, not imported");
    summary(&r, r.no_field, "skipped, no field in the record:");
    summary(&r, r.unknown, "unknown properties skipped:");
    return ReadResult::ok;
}
