// The vCard writer. N and FN come from the name (FN in natural order, as the labels
// print it); a record without a name is an organisation, named by its company. The
// group is the category, the suite the extended address, and each telephone entry
// a TEL with its kind as the type, written as a +1 number when it has an area code.
// Each content line is built in one buffer, the fields turned from code page 437
// into UTF-8 and escaped on the way, and then folded into the output.
#include "interchange/vcard_writer.h"

#include <cstdint>
#include <cstring>

#include "interchange/text.h"
#include "platform/core/core.h"
#include "records/names.h"

namespace {

// Which bytes go into a line as they are: bit 0 in escaped text, bit 1 in plain text
// (printable ASCII; the escaped form leaves out backslash, comma and semicolon).
struct PlainBytes {
    uint8_t bits[256];
    constexpr PlainBytes() : bits() {
        for (int c = 0x20; c < 0x80; ++c) bits[c] = (c == '\\' || c == ',' || c == ';') ? 2 : 3;
    }
};
constexpr PlainBytes kPlainBytes;

// Appends the bytes as UTF-8 text, escaping backslash, comma, semicolon and line
// breaks when escaped is set.
void put_text(std::string* line, const char* bytes, size_t length, bool escaped = true) {
    const uint8_t plain = escaped ? 1 : 2;
    for (size_t i = 0; i < length; ++i) {
        // A run of plain characters goes in at once.
        size_t run = i;
        while (run < length && (kPlainBytes.bits[static_cast<uint8_t>(bytes[run])] & plain)) ++run;
        if (run > i) {
            line->append(bytes + i, run - i);
            i = run;
            if (i == length) break;
        }
        const uint8_t b = static_cast<uint8_t>(bytes[i]);
        if (b >= 0x80) {
            utf8_append(line, cp437_unicode(b));
        } else if (b < 0x20) {
            line->push_back(' ');
        } else {
            if (escaped && (b == '\\' || b == ',' || b == ';')) line->push_back('\\');
            line->push_back(static_cast<char>(b));
        }
    }
}

void put_field(std::string* line, const char* field, size_t width) { put_text(line, field, trimmed_length(field, width)); }

// Appends the content line folded at 75 octets, never inside a UTF-8 character.
void put_line(std::string* out, const std::string& line) {
    size_t start = 0;
    size_t limit = 75;
    while (line.size() - start > limit) {
        size_t cut = start + limit;
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out->append(line, start, cut - start);
        out->append("\r\n ", 3);
        start = cut;
        limit = 74;  // the leading blank of a continuation counts
    }
    out->append(line, start, std::string::npos);
    out->append("\r\n", 2);
}

bool blank(const char* field, size_t width) { return trimmed_length(field, width) == 0; }

const char* tel_type(char kind, int version) {
    switch (kind) {
    case 'O': return version == 4 ? "work,voice" : "WORK,VOICE";
    case 'H': return version == 4 ? "home,voice" : "HOME,VOICE";
    case 'P': return version == 4 ? "pager" : "PAGER";
    case 'C': return version == 4 ? "cell,x-car" : "CAR";
    case 'F': return version == 4 ? "fax" : "FAX";
    default: return version == 4 ? "voice" : "VOICE";
    }
}

// "+1-416-555-1234", or "555-1234" without an area code; the parts as stored when
// they are not digits.
void put_tel_value(std::string* line, const PhoneEntry& p) {
    if (!blank(p.area, 3)) {
        line->append("+1-", 3);
        put_text(line, p.area, trimmed_length(p.area, 3), false);
        line->push_back('-');
    }
    put_text(line, p.exchange, trimmed_length(p.exchange, 3), false);
    line->push_back('-');
    put_text(line, p.number, trimmed_length(p.number, 4), false);
}

}  // namespace

void vcard_write_record(const AddressRecord& r, int version, std::string* out, const std::string& uid) {
    const int v = version == 4 ? 4 : 3;
    static std::string line;  // one buffer for every line, kept from card to card
    out->append(v == 4 ? "BEGIN:VCARD\r\nVERSION:4.0\r\n" : "BEGIN:VCARD\r\nVERSION:3.0\r\n");
    if (!uid.empty()) {
        // As the card it came from wrote it (UTF-8), without line breaks.
        line.assign("UID:");
        for (char c : uid) line.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
        put_line(out, line);
    }
    const size_t company_used = trimmed_length(r.company, sizeof r.company);
    if (is_named_for_sort(r)) {
        const size_t name_used = trimmed_length(r.name, sizeof r.name);
        const char* comma = static_cast<const char*>(std::memchr(r.name, ',', name_used));
        const std::string natural = natural_name(r.name);
        line.assign("FN:");
        put_text(&line, natural.data(), natural.size());
        put_line(out, line);
        line.assign("N:");
        if (comma == nullptr || comma == r.name) {
            put_text(&line, r.name, name_used);
            line.append(";;;;");
        } else {
            // Family and given names without the blanks around the comma.
            size_t family = static_cast<size_t>(comma - r.name);
            size_t first = 0;
            while (first < family && r.name[first] == ' ') ++first;
            family = first + trimmed_length(r.name + first, family - first);
            put_text(&line, r.name + first, family - first);
            line.push_back(';');
            size_t given = static_cast<size_t>(comma - r.name) + 1;
            while (given < name_used && r.name[given] == ' ') ++given;
            put_text(&line, r.name + given, name_used - given);
            line.append(";;;");
        }
        put_line(out, line);
    } else {
        if (v == 4) out->append("KIND:org\r\n");
        size_t first = 0;
        while (first < company_used && r.company[first] == ' ') ++first;
        line.assign("FN:");
        put_text(&line, r.company + first, company_used - first);
        put_line(out, line);
        // 3.0 requires N; an organisation has an empty one.
        if (v == 3) out->append("N:;;;;\r\n");
    }
    if (company_used > 0) {
        line.assign("ORG:");
        put_field(&line, r.company, sizeof r.company);
        put_line(out, line);
    }
    if (!blank(r.title, sizeof r.title)) {
        line.assign("TITLE:");
        put_field(&line, r.title, sizeof r.title);
        put_line(out, line);
    }
    if (!blank(r.group, sizeof r.group)) {
        line.assign("CATEGORIES:");
        put_field(&line, r.group, sizeof r.group);
        put_line(out, line);
    }
    if (!blank(r.address, sizeof r.address) || !blank(r.suite, sizeof r.suite) || !blank(r.city, sizeof r.city) ||
        !blank(r.prov_st, sizeof r.prov_st) || !blank(r.pcode, sizeof r.pcode)) {
        line.assign(v == 4 ? "ADR;TYPE=work:;" : "ADR;TYPE=WORK:;");
        put_field(&line, r.suite, sizeof r.suite);
        line.push_back(';');
        put_field(&line, r.address, sizeof r.address);
        line.push_back(';');
        put_field(&line, r.city, sizeof r.city);
        line.push_back(';');
        put_field(&line, r.prov_st, sizeof r.prov_st);
        line.push_back(';');
        put_field(&line, r.pcode, sizeof r.pcode);
        line.push_back(';');
        put_line(out, line);
    }
    for (const PhoneEntry& p : r.phone) {
        if (blank(p.area, 3) && blank(p.exchange, 3) && blank(p.number, 4)) continue;
        if (v == 4) {
            // A tel: URI needs the whole number; one without an area code is text.
            const bool global = !blank(p.area, 3);
            line.assign(global ? "TEL;VALUE=uri;TYPE=\"" : "TEL;VALUE=text;TYPE=\"");
            line.append(tel_type(p.kind, 4));
            line.append(global ? "\":tel:" : "\":");
        } else {
            line.assign("TEL;TYPE=");
            line.append(tel_type(p.kind, 3));
            line.push_back(':');
        }
        put_tel_value(&line, p);
        put_line(out, line);
    }
    if (!blank(r.note, sizeof r.note)) {
        line.assign("NOTE:");
        put_field(&line, r.note, sizeof r.note);
        put_line(out, line);
    }
    out->append("END:VCARD\r\n");
}
