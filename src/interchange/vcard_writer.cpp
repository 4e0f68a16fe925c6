// The vCard writer. N and FN come from the name (FN in natural order, as the labels
// print it); a record without a name is an organisation, named by its company. The
// group is the category, the suite the extended address, and each telephone entry
// a TEL with its kind as the type, written as a +1 number when it has an area code.
#include "interchange/vcard_writer.h"

#include "interchange/fit.h"
#include "interchange/text.h"

namespace {

// Escapes a text value: backslash, comma, semicolon and line breaks.
std::string escape(const std::string& text) {
    bool plain = true;
    for (char c : text) plain = plain && c != '\\' && c != ',' && c != ';' && c != '\n';
    if (plain) return text;
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == ',' || c == ';') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string text_of(const char* field, size_t width) {
    const std::string bytes = field_text(field, width);
    return cp437_to_utf8(bytes.data(), bytes.size());
}

// Appends the content line folded at 75 octets, never inside a UTF-8 character.
void put_line(std::string* out, const std::string& line) {
    size_t start = 0;
    size_t limit = 75;
    while (line.size() - start > limit) {
        size_t cut = start + limit;
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out->append(line, start, cut - start);
        *out += "\r\n ";
        start = cut;
        limit = 74;  // the leading blank of a continuation counts
    }
    out->append(line, start, std::string::npos);
    *out += "\r\n";
}

bool blank(const char* field, size_t width) {
    for (size_t i = 0; i < width; ++i)
        if (field[i] != ' ') return false;
    return true;
}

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
std::string tel_value(const PhoneEntry& p) {
    const std::string area = text_of(p.area, 3);
    const std::string exchange = text_of(p.exchange, 3);
    const std::string number = text_of(p.number, 4);
    if (trim(area).empty()) return exchange + "-" + number;
    return "+1-" + area + "-" + exchange + "-" + number;
}

}  // namespace

void vcard_write_record(const AddressRecord& r, int version, std::string* out) {
    const int v = version == 4 ? 4 : 3;
    put_line(out, "BEGIN:VCARD");
    put_line(out, v == 4 ? "VERSION:4.0" : "VERSION:3.0");
    const bool named = is_named_for_sort(r);
    const std::string company = text_of(r.company, sizeof r.company);
    if (named) {
        const std::string stored = text_of(r.name, sizeof r.name);
        const size_t comma = stored.find(',');
        std::string family = stored, given;
        if (comma != std::string::npos && comma > 0) {
            family = trim(stored.substr(0, comma));
            given = trim(stored.substr(comma + 1));
        }
        const std::string natural = natural_name(r.name);
        put_line(out, "FN:" + escape(cp437_to_utf8(natural.data(), natural.size())));
        put_line(out, "N:" + escape(family) + ";" + escape(given) + ";;;");
    } else {
        if (v == 4) put_line(out, "KIND:org");
        put_line(out, "FN:" + escape(trim(company)));
        // 3.0 requires N; an organisation has an empty one.
        if (v == 3) put_line(out, "N:;;;;");
    }
    if (!company.empty()) put_line(out, "ORG:" + escape(company));
    if (!blank(r.title, sizeof r.title)) put_line(out, "TITLE:" + escape(text_of(r.title, sizeof r.title)));
    if (!blank(r.group, sizeof r.group)) put_line(out, "CATEGORIES:" + escape(text_of(r.group, sizeof r.group)));
    if (!blank(r.address, sizeof r.address) || !blank(r.suite, sizeof r.suite) || !blank(r.city, sizeof r.city) ||
        !blank(r.prov_st, sizeof r.prov_st) || !blank(r.pcode, sizeof r.pcode)) {
        put_line(out, std::string(v == 4 ? "ADR;TYPE=work:;" : "ADR;TYPE=WORK:;") +
                          escape(text_of(r.suite, sizeof r.suite)) + ";" +
                          escape(text_of(r.address, sizeof r.address)) + ";" +
                          escape(text_of(r.city, sizeof r.city)) + ";" +
                          escape(text_of(r.prov_st, sizeof r.prov_st)) + ";" +
                          escape(text_of(r.pcode, sizeof r.pcode)) + ";");
    }
    for (const PhoneEntry& p : r.phone) {
        if (blank(p.area, 3) && blank(p.exchange, 3) && blank(p.number, 4)) continue;
        const std::string value = tel_value(p);
        if (v == 4) put_line(out, std::string("TEL;VALUE=uri;TYPE=\"") + tel_type(p.kind, 4) + "\":tel:" + value);
        else put_line(out, std::string("TEL;TYPE=") + tel_type(p.kind, 3) + ":" + value);
    }
    if (!blank(r.note, sizeof r.note)) put_line(out, "NOTE:" + escape(text_of(r.note, sizeof r.note)));
    put_line(out, "END:VCARD");
}
