// The fitting rules. Each field is cut to its width; province and postal code are
// upper-cased like the record form stores them, and a postal code loses its blanks
// when that makes it fit; telephone numbers of the North American plan are split
// into their parts, other numbers go into the note when there is room; at most four
// numbers are kept, the preferred first; text becomes code page 437. Everything that
// is lost or altered on the way is named in the report.
#include "interchange/fit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "interchange/text.h"
#include "records/names.h"

namespace {

struct Fitter {
    AddressRecord* record;
    FitReport* report;
    Cp437Result chars;
};

void change(Fitter* f, const std::string& text) { f->report->changes.push_back(text); }

std::string quoted(const std::string& text) {
    std::string shown = text.size() > 40 ? text.substr(0, 37) + "..." : text;
    for (char& c : shown)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return "\"" + shown + "\"";
}

bool has_line_break(const std::string& text) {
    return std::memchr(text.data(), '\n', text.size()) != nullptr || std::memchr(text.data(), '\r', text.size()) != nullptr;
}

// True when no byte of the word is below 20h, 7Fh or above: no high bit, no borrow
// from (b - 20h), no (b + 1) reaching 80h. A bad byte is never missed; a good byte
// above a bad one may be flagged too.
bool printable_word(uint64_t w) {
    const uint64_t high = 0x8080808080808080ull;
    return ((w | (w - 0x2020202020202020ull) | (w + 0x0101010101010101ull)) & high) == 0;
}

// True when every byte is printable ASCII (20h to 7Eh), eight bytes at a time.
bool printable_ascii(const std::string& text) {
    const char* p = text.data();
    size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        if (!printable_word(w)) {
            for (int i = 0; i < 8; ++i)
                if (p[i] < 0x20 || p[i] >= 0x7F) return false;
        }
    }
    if (n > 0 && text.size() >= 8) {
        // The last eight bytes, some of them seen already.
        uint64_t w;
        std::memcpy(&w, text.data() + text.size() - 8, 8);
        if (printable_word(w)) return true;
    }
    for (; n > 0; ++p, --n)
        if (*p < 0x20 || *p >= 0x7F) return false;
    return true;
}

// Line breaks inside a value become ", " (an address) or a blank (anything else).
std::string one_line(const std::string& text, const char* joiner) {
    if (!has_line_break(text)) return text;
    std::string out;
    std::string pending;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            pending = joiner;
            continue;
        }
        if (!pending.empty() && !out.empty()) out += pending;
        pending.clear();
        out.push_back(c);
    }
    return out;
}

// The same, without a copy where the text has no line break: the text itself, or
// the joined line kept in *scratch.
const std::string& on_one_line(const std::string& text, const char* joiner, std::string* scratch) {
    if (!has_line_break(text)) return text;
    *scratch = one_line(text, joiner);
    return *scratch;
}

// Converts, cuts and stores into a field of the blank record (what the text does
// not fill stays blank); reports a cut with the width and what was lost.
void put(Fitter* f, char* field, size_t width, const std::string& utf8, const char* label) {
    if (utf8.size() <= width && printable_ascii(utf8)) {
        // Printable ASCII that fits, as nearly every field is: stored as it is.
        std::memcpy(field, utf8.data(), utf8.size());
        return;
    }
    std::string joined;
    std::string text = utf8_to_cp437(on_one_line(utf8, " ", &joined), &f->chars);
    if (text.size() > width) {
        change(f, std::string(label) + " cut to " + std::to_string(width) + " characters (" +
                      quoted(cp437_to_utf8(text.data() + width, text.size() - width)) + " lost)");
        text.resize(width);
    }
    std::memcpy(field, text.data(), text.size());
}

std::string upper_ascii(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = fold_upper(c);
    return out;
}

// The field as put, then in upper case, as the record form keeps it; told when that
// changes a letter ("province/state "on" upper-cased").
void put_upper(Fitter* f, char* field, size_t width, const std::string& utf8, const char* label,
               const std::string& as_given) {
    put(f, field, width, utf8, label);
    bool folded = false;
    for (size_t i = 0; i < width; ++i) {
        const char upper = fold_upper(field[i]);
        folded = folded || upper != field[i];
        field[i] = upper;
    }
    if (folded) change(f, std::string(label) + " " + quoted(as_given) + " upper-cased");
}

bool system_label(const std::string& c) {
    return iequals(c, "my contacts") || iequals(c, "mycontacts") || iequals(c, "starred in android") ||
           iequals(c, "starred") || (!c.empty() && c[0] == '*');
}

// The name as the record form stores it, into *out: last name, comma, first and
// middle names.
void record_name(const Contact& c, std::string* out) {
    out->clear();
    if (!c.family.empty()) out->append(c.family).append(",");
    out->append(c.given);
    if (!c.middle.empty()) {
        if (!c.given.empty()) out->append(" ");
        out->append(c.middle);
    }
    // Turned round by the form's rule once it is in code page 437.
    if (out->empty() && !c.is_org && c.formatted != c.org) out->assign(c.formatted);
}

void fit_phones(Fitter* f, const Contact& c, std::string* note_extra) {
    int used = 0;
    // The preferred numbers first, then the others, each in file order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const ContactPhone& p : c.phones) {
            if (p.pref != (pass == 0)) continue;
            char area[3], exchange[3], number[4];
            if (!split_phone(p.number, area, exchange, number)) {
                *note_extra += (note_extra->empty() ? "Tel " : "; Tel ") + p.number;
                change(f, "number " + quoted(p.number) + " is not of the form the phone fields hold, put in the note");
                continue;
            }
            if (used == 4) {
                change(f, "number " + quoted(p.number) + " dropped: only four numbers fit");
                continue;
            }
            PhoneEntry& e = f->record->phone[used++];
            std::memcpy(e.area, area, 3);
            std::memcpy(e.exchange, exchange, 3);
            std::memcpy(e.number, number, 4);
            e.kind = p.kind;
        }
    }
    if (c.phones_over > 0)
        change(f, std::to_string(c.phones_over) + (c.phones_over == 1 ? " more number" : " more numbers") +
                      " dropped: only four numbers fit");
}

void fit_address(Fitter* f, const Contact& c) {
    if (c.addresses.empty()) return;
    size_t chosen = 0;
    for (size_t i = 0; i < c.addresses.size(); ++i)
        if (c.addresses[i].pref) {
            chosen = i;
            break;
        }
    const ContactAddress& a = c.addresses[chosen];
    AddressRecord* r = f->record;
    std::string joined;
    const std::string* street = &on_one_line(a.street, ", ", &joined);
    if (street->empty() && !a.pobox.empty()) {
        joined = "PO Box " + a.pobox;
        street = &joined;
    } else if (!a.pobox.empty()) {
        change(f, "PO box " + quoted(a.pobox) + " has no field");
    }
    put(f, r->address, sizeof r->address, *street, "address");
    put(f, r->suite, sizeof r->suite, a.extended, "suite");
    put(f, r->city, sizeof r->city, a.city, "city");
    put_upper(f, r->prov_st, sizeof r->prov_st, a.region, "province/state", a.region);
    std::string pcode = a.postcode;
    if (pcode.size() > sizeof r->pcode) {
        std::string packed;
        for (char ch : pcode)
            if (ch != ' ') packed.push_back(ch);
        if (packed.size() <= sizeof r->pcode) {
            change(f, "postal code " + quoted(a.postcode) + " stored without its blank");
            pcode = packed;
        }
    }
    put_upper(f, r->pcode, sizeof r->pcode, pcode, "postal code", a.postcode);
    if (!a.country.empty()) change(f, "country " + quoted(a.country) + " has no field");
    if (!a.unplaced.empty())
        change(f, "address lines " + quoted(trim(one_line(a.unplaced, ", "))) + " have no field");
    for (size_t i = 0; i < c.addresses.size(); ++i) {
        if (i == chosen) continue;
        const ContactAddress& o = c.addresses[i];
        std::string text = o.street + " " + o.city;
        change(f, "second address " + quoted(trim(one_line(text, ", "))) + " dropped");
    }
    if (c.addresses_over > 0)
        change(f, std::to_string(c.addresses_over) + (c.addresses_over == 1 ? " more address" : " more addresses") +
                      " dropped");
}

void fit_exact(Fitter* f, const Contact& c) {
    AddressRecord* r = f->record;
    put(f, r->name, sizeof r->name, c.columns[kColName], "name");
    put(f, r->group, sizeof r->group, c.columns[kColGroup], "group");
    put(f, r->title, sizeof r->title, c.columns[kColTitle], "title");
    put(f, r->company, sizeof r->company, c.columns[kColCompany], "company");
    put(f, r->address, sizeof r->address, c.columns[kColAddress], "address");
    put(f, r->suite, sizeof r->suite, c.columns[kColSuite], "suite");
    put(f, r->city, sizeof r->city, c.columns[kColCity], "city");
    put_upper(f, r->prov_st, sizeof r->prov_st, c.columns[kColProvSt], "province/state", c.columns[kColProvSt]);
    put_upper(f, r->pcode, sizeof r->pcode, c.columns[kColPcode], "postal code", c.columns[kColPcode]);
    for (int i = 0; i < 4; ++i) {
        PhoneEntry& e = r->phone[i];
        const std::string* parts = &c.columns[kColPhone1Area + 4 * i];
        const std::string label = "phone " + std::to_string(i + 1);
        put(f, e.area, 3, parts[0], (label + " area").c_str());
        put(f, e.exchange, 3, parts[1], (label + " exchange").c_str());
        put(f, e.number, 4, parts[2], (label + " number").c_str());
        const std::string kind = upper_ascii(trim(parts[3]));
        e.kind = ' ';
        if (kind.size() == 1 && std::strchr("OHPCF", kind[0])) e.kind = kind[0];
        else if (!kind.empty()) change(f, label + " kind " + quoted(parts[3]) + " is not one of O H P C F, left blank");
    }
    put(f, r->note, sizeof r->note, c.columns[kColNote], "note");
}

// What each byte is in a telephone number.
enum PhoneChar : uint8_t { kOther, kDigit, kPlus, kSeparator };
struct PhoneChars {
    uint8_t of[256];
    constexpr PhoneChars() : of() {
        for (int c = '0'; c <= '9'; ++c) of[c] = kDigit;
        of[static_cast<int>('+')] = kPlus;
        for (char c : {' ', '-', '.', '(', ')', '/'}) of[static_cast<unsigned char>(c)] = kSeparator;
    }
};
constexpr PhoneChars kPhoneChars;

}  // namespace

bool split_phone(const std::string& text, char area[3], char exchange[3], char number[4]) {
    char digit_buffer[12];
    size_t count = 0;
    bool plus = false;
    for (const char c : text) {
        const uint8_t kind = kPhoneChars.of[static_cast<unsigned char>(c)];
        if (kind == kDigit) {
            if (count == sizeof digit_buffer) return false;  // too long for any form
            digit_buffer[count++] = c;
        } else if (kind != kSeparator) {
            if (kind != kPlus || count != 0) return false;  // letters, an extension: not for the three fields
            plus = true;
        }
    }
    const char* digits_start = digit_buffer;
    if (plus && (count != 11 || digit_buffer[0] != '1')) return false;  // outside the plan
    if (count == 11 && digit_buffer[0] == '1') {
        ++digits_start;
        --count;
    }
    struct {
        const char* p;
        size_t n;
        size_t size() const { return n; }
        const char* data() const { return p; }
    } digits{digits_start, count};
    if (digits.size() == 10) {
        std::memcpy(area, digits.data(), 3);
        std::memcpy(exchange, digits.data() + 3, 3);
        std::memcpy(number, digits.data() + 6, 4);
        return true;
    }
    if (digits.size() == 7) {
        std::memset(area, ' ', 3);
        std::memcpy(exchange, digits.data(), 3);
        std::memcpy(number, digits.data() + 3, 4);
        return true;
    }
    return false;
}

bool fit_contact(const Contact& c, AddressRecord* record, FitReport* report) {
    Fitter f{record, report, Cp437Result()};
    blank_record(record);
    if (c.exact) {
        fit_exact(&f, c);
    } else {
        static std::string name;
        record_name(c, &name);
        const std::string& company = c.org.empty() && name.empty() && !c.formatted.empty() ? c.formatted : c.org;
        if (trim_view(name).empty() && trim_view(company).empty()) {
            report->skipped = "no name and no company";
            return false;
        }
        // The name goes through the form's own rule: "John Smith" is stored as
        // "Smith,John", a single word gets its comma.
        if (name.size() <= sizeof record->name && printable_ascii(name)) {
            std::memcpy(record->name, name.data(), name.size());
        } else {
            std::string joined;
            std::string cp = utf8_to_cp437(on_one_line(name, " ", &joined), &f.chars);
            if (cp.size() > sizeof record->name) {
                change(&f, "name cut to 30 characters (" +
                               quoted(cp437_to_utf8(cp.data() + 30, cp.size() - 30)) + " lost)");
                cp.resize(sizeof record->name);
            }
            std::memcpy(record->name, cp.data(), cp.size());
        }
        if (c.family.empty()) last_name_first(record->name);
        if (!c.prefix.empty()) change(&f, "name prefix " + quoted(c.prefix) + " has no field");
        if (!c.suffix.empty()) change(&f, "name suffix " + quoted(c.suffix) + " has no field");

        const std::string* group = nullptr;
        int other_groups = 0;
        for (const std::string& cat : c.categories) {
            if (system_label(cat)) continue;
            if (group == nullptr || group->empty()) group = &cat;
            else ++other_groups;
        }
        static const std::string kNoGroup;
        put(&f, record->group, sizeof record->group, group ? *group : kNoGroup, "group");
        if (c.lines_skipped > 0)
            change(&f, std::to_string(c.lines_skipped) + (c.lines_skipped == 1 ? " line" : " lines") +
                           " of the card skipped, unreadable");
        other_groups += c.categories_over;
        if (other_groups > 0)
            change(&f, std::to_string(other_groups) + (other_groups == 1 ? " more category" : " more categories") +
                           " dropped");
        put(&f, record->title, sizeof record->title, c.title, "title");
        put(&f, record->company, sizeof record->company, company, "company");
        if (!c.department.empty()) change(&f, "department " + quoted(c.department) + " has no field");
        fit_address(&f, c);
        std::string note_extra;
        fit_phones(&f, c, &note_extra);
        std::string note_joined;
        const std::string* note = &on_one_line(c.note, " ", &note_joined);
        if (!note_extra.empty()) {
            if (note != &note_joined) note_joined = *note;
            note_joined += (note_joined.empty() ? "" : "; ") + note_extra;
            note = &note_joined;
        }
        put(&f, record->note, sizeof record->note, *note, "note");
    }
    if (f.chars.approximated > 0)
        change(&f, std::to_string(f.chars.approximated) +
                       " character(s) outside the PC character set written as ASCII letters");
    if (f.chars.replaced > 0)
        change(&f, std::to_string(f.chars.replaced) + " character(s) with no equivalent written as '?'");
    // A name that begins with two blanks would make the record an unnamed one.
    if (record->name[0] == ' ' && record->name[1] == ' ' && !trim_view(std::string_view(record->name, 30)).empty() &&
        !c.exact) {
        std::string kept = trim(std::string(record->name, 30));
        std::memset(record->name, ' ', 30);
        std::memcpy(record->name, kept.data(), kept.size());
    }
    return true;
}
