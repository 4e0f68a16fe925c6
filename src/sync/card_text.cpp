// Card text for the sync. The lines of a card are kept as they were read, so that a
// card rewritten here differs from the one on the phone only in the lines whose
// record field changed: an e-mail address, a photo, a fifth number or a title longer
// than the record's field stay exactly as the phone wrote them.
#include "sync/card_text.h"

#include <cstdio>
#include <cstring>

#include "interchange/fit.h"
#include "interchange/text.h"
#include "interchange/vcard_writer.h"

namespace {

// The first colon outside double quotes, or npos.
size_t value_colon(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ':' && !quoted) return i;
    }
    return std::string::npos;
}

void split_line(CardLine* l, const std::string& logical) {
    const size_t colon = value_colon(logical);
    const std::string head = logical.substr(0, colon);
    l->value = colon == std::string::npos ? std::string() : logical.substr(colon + 1);
    const size_t semi = head.find(';');
    std::string name = head.substr(0, semi);
    l->params = semi == std::string::npos ? std::string() : head.substr(semi);
    const size_t dot = name.find('.');
    if (dot != std::string::npos) {
        l->group = name.substr(0, dot);
        name = name.substr(dot + 1);
    }
    name = trim(name);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    l->name = name;
}

// The parts of a structured value at unescaped separators, escapes kept.
std::vector<std::string> raw_parts(const std::string& value, char separator) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            parts.back() += value.substr(i, 2);
            ++i;
        } else if (value[i] == separator) {
            parts.emplace_back();
        } else {
            parts.back().push_back(value[i]);
        }
    }
    return parts;
}

std::string joined(const std::vector<std::string>& parts, char separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(1, separator) : "") + parts[i];
    return out;
}

std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        out.push_back(text[i]);
    }
    return trim(out);
}

bool params_encoded(const std::string& params) {
    const std::string p = lower(params);
    return p.find("quoted-printable") != std::string::npos || p.find("charset") != std::string::npos ||
           p.find("base64") != std::string::npos;
}

bool same_bytes(const char* a, const char* b, size_t n) { return std::memcmp(a, b, n) == 0; }
bool same_phone(const PhoneEntry& a, const PhoneEntry& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Area, exchange and number lie back to back at the start of the entry.
bool blank_phone(const PhoneEntry& p) { return std::memcmp(&p, "          ", 10) == 0; }

// The number of a TEL value as the phone fields hold it.
std::string tel_text(const std::string& value);

bool tel_matches(const std::string& value, const PhoneEntry& p) {
    char area[3], exchange[3], number[4];
    if (!split_phone(tel_text(value), area, exchange, number)) return false;
    return same_bytes(area, p.area, 3) && same_bytes(exchange, p.exchange, 3) && same_bytes(number, p.number, 4);
}

// The card's lines after a change: replaced, removed (raw emptied and name cleared)
// or put in before END:VCARD.
struct Patch {
    std::vector<CardLine> lines;
    std::vector<CardLine> made;  // the lines of a new card for the record after
    std::vector<bool> used;      // lines that a number was already matched to

    int find(const char* name, int from = 0) const {
        for (int i = from; i < static_cast<int>(lines.size()); ++i)
            if (lines[i].name == name) return i;
        return -1;
    }
    const CardLine* made_line(const char* name) const {
        for (const CardLine& l : made)
            if (l.name == name) return &l;
        return nullptr;
    }
    void remove(int i) {
        lines[i].raw.clear();
        lines[i].name = "";
    }
    int end_index() const {
        for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
            if (lines[i].name == "END") return i;
        return static_cast<int>(lines.size());
    }
    void insert(int at, const CardLine& l) {
        lines.insert(lines.begin() + at, l);
        used.insert(used.begin() + at, true);
    }
    // Every line of the name replaced by the new card's line (or none), at the place
    // of the first.
    void replace_all(const char* name) {
        int at = -1;
        for (int i = find(name); i >= 0; i = find(name, i + 1)) {
            if (at < 0) at = i;
            remove(i);
        }
        const CardLine* m = made_line(name);
        if (!m) return;
        if (at < 0) insert(end_index(), *m);
        else lines[at] = *m;
    }
};

std::string with_group(const CardLine& old, const std::string& raw) {
    return old.group.empty() ? raw : old.group + "." + raw;
}

void patch_org(Patch* p, const AddressRecord& after) {
    const int i = p->find("ORG");
    const CardLine* m = p->made_line("ORG");
    if (i < 0) {
        if (m) p->insert(p->end_index(), *m);
        return;
    }
    if (!m) {
        p->remove(i);
        return;
    }
    (void)after;
    std::vector<std::string> parts = raw_parts(p->lines[i].value, ';');
    parts[0] = raw_parts(m->value, ';')[0];  // the departments after it stay
    CardLine& l = p->lines[i];
    l.value = joined(parts, ';');
    l.raw = with_group(l, "ORG" + (params_encoded(l.params) ? std::string() : l.params) + ":" + l.value);
}

void patch_categories(Patch* p, const AddressRecord& before) {
    std::vector<std::string> items;
    int at = -1;
    for (int i = p->find("CATEGORIES"); i >= 0; i = p->find("CATEGORIES", i + 1)) {
        if (at < 0) at = i;
        for (const std::string& item : raw_parts(p->lines[i].value, ','))
            if (!trim(item).empty()) items.push_back(trim(item));
        p->remove(i);
    }
    const std::string old_group = trim(cp437_to_utf8(before.group, sizeof before.group));
    const CardLine* m = p->made_line("CATEGORIES");
    bool placed = false;
    for (size_t k = 0; k < items.size(); ++k) {
        if (placed || lower(unescaped(items[k])) != lower(old_group) || old_group.empty()) continue;
        if (m) items[k] = m->value;
        else items.erase(items.begin() + static_cast<long>(k));
        placed = true;
        break;
    }
    if (!placed && m) items.insert(items.begin(), m->value);
    if (items.empty()) return;
    CardLine l;
    l.name = "CATEGORIES";
    l.value = joined(items, ',');
    l.raw = "CATEGORIES:" + l.value;
    if (at < 0) p->insert(p->end_index(), l);
    else p->lines[at] = l;
}

void patch_address(Patch* p, const AddressRecord& before, const AddressRecord& after) {
    int chosen = -1;
    for (int i = p->find("ADR"); i >= 0; i = p->find("ADR", i + 1)) {
        if (chosen < 0) chosen = i;
        if (lower(p->lines[i].params).find("pref") != std::string::npos) {
            chosen = i;
            break;
        }
    }
    const CardLine* m = p->made_line("ADR");
    if (chosen < 0) {
        if (m) p->insert(p->end_index(), *m);
        return;
    }
    CardLine& l = p->lines[chosen];
    if (params_encoded(l.params)) {
        // Encoded text is not patched part by part: the record's address replaces it.
        if (m) l = *m;
        else p->remove(chosen);
        return;
    }
    std::vector<std::string> parts = raw_parts(l.value, ';');
    parts.resize(parts.size() < 7 ? 7 : parts.size());
    const std::vector<std::string> made = m ? raw_parts(m->value, ';') : std::vector<std::string>(7);
    const auto take = [&](size_t part, const char* b, const char* a, size_t width) {
        if (!same_bytes(b, a, width)) parts[part] = part < made.size() ? made[part] : std::string();
    };
    take(1, before.suite, after.suite, sizeof after.suite);
    take(2, before.address, after.address, sizeof after.address);
    take(3, before.city, after.city, sizeof after.city);
    take(4, before.prov_st, after.prov_st, sizeof after.prov_st);
    take(5, before.pcode, after.pcode, sizeof after.pcode);
    bool any = false;
    for (const std::string& part : parts) any = any || !trim(part).empty();
    if (!any) {
        p->remove(chosen);
        return;
    }
    l.value = joined(parts, ';');
    l.raw = with_group(l, "ADR" + l.params + ":" + l.value);
}

// The TEL line a new card gives one number.
CardLine tel_line(const PhoneEntry& phone) {
    AddressRecord one;
    blank_record(&one);
    one.name[0] = 'x';
    one.phone[0] = phone;
    std::string text;
    vcard_write_record(one, 3, &text);
    std::vector<CardLine> lines;
    card_lines(text, &lines);
    for (const CardLine& l : lines)
        if (l.name == "TEL") return l;
    return CardLine();
}

void patch_phones(Patch* p, const AddressRecord& before, const AddressRecord& after) {
    for (int k = 0; k < 4; ++k) {
        const PhoneEntry& b = before.phone[k];
        const PhoneEntry& a = after.phone[k];
        if (same_phone(a, b)) continue;
        int found = -1;
        if (!blank_phone(b)) {
            for (int i = p->find("TEL"); i >= 0 && found < 0; i = p->find("TEL", i + 1))
                if (!p->used[i] && tel_matches(p->lines[i].value, b)) found = i;
        }
        if (blank_phone(a)) {
            if (found >= 0) p->remove(found);
            continue;
        }
        CardLine l = tel_line(a);
        if (found >= 0) {
            // The preferred number stays preferred: the importer puts it first.
            if (lower(p->lines[found].params).find("pref") != std::string::npos) {
                const size_t colon = l.raw.find(':');
                l.raw.insert(colon, ",PREF");
                l.params += ",PREF";
            }
            l.group = p->lines[found].group;
            l.raw = with_group(l, l.raw);
            p->lines[found] = l;
            p->used[found] = true;
            continue;
        }
        int last_tel = -1;
        for (int i = p->find("TEL"); i >= 0; i = p->find("TEL", i + 1)) last_tel = i;
        p->insert(last_tel >= 0 ? last_tel + 1 : p->end_index(), l);
    }
}

// The text of a TEL value as the importer takes the number.
std::string tel_text(const std::string& value) {
    std::string v = trim(value);
    if (v.size() >= 4 && iequals(v.substr(0, 4), "tel:")) v = v.substr(4);
    return unescaped(v.substr(0, v.find(';')));
}

// Removes the first "; Tel NUMBER" (or a leading "Tel NUMBER", with the "; " after it).
void drop_from_note(std::string* note, const std::string& number) {
    const std::string tail = "; Tel " + number;
    const size_t at = note->find(tail);
    if (at != std::string::npos) {
        note->erase(at, tail.size());
    } else if (note->compare(0, 4 + number.size(), "Tel " + number) == 0) {
        note->erase(0, 4 + number.size());
        if (note->compare(0, 2, "; ") == 0) note->erase(0, 2);
    }
}

// The note as the record has it, less the numbers that the importer put there from
// TEL lines the phone fields cannot hold: those lines stay, so the numbers are not
// written twice.
void patch_note(Patch* p, const AddressRecord& after, const std::string& uid) {
    std::string note = field_text(after.note, sizeof after.note);
    const std::string as_recorded = note;
    for (int i = p->find("TEL"); i >= 0; i = p->find("TEL", i + 1)) {
        char area[3], exchange[3], number[4];
        const std::string number_text = tel_text(p->lines[i].value);
        if (!split_phone(number_text, area, exchange, number)) drop_from_note(&note, number_text);
    }
    if (note != as_recorded) {
        AddressRecord r = after;
        std::memset(r.note, ' ', sizeof r.note);
        std::memcpy(r.note, note.data(), note.size());
        card_lines(card_for_record(r, uid), &p->made);
    }
    p->replace_all("NOTE");
}

}  // namespace

bool card_lines(const std::string& bytes, std::vector<CardLine>* lines) {
    lines->clear();
    std::string raw, logical;
    bool in_card = false, have = false, ended = false;
    const auto flush = [&]() {
        // A line read after END:VCARD (the start of a second card) is not this card's.
        if (!have || ended) return;
        have = false;
        CardLine l;
        l.raw = raw;
        split_line(&l, logical);
        if (l.name == "BEGIN" && iequals(trim(l.value), "vcard")) {
            if (in_card) lines->clear();
            in_card = true;
        }
        if (!in_card || ended) return;
        const bool end = l.name == "END" && iequals(trim(l.value), "vcard");
        lines->push_back(std::move(l));
        if (end) ended = true;
    };
    size_t pos = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    while (pos < bytes.size() && !ended) {
        size_t lf = bytes.find('\n', pos);
        if (lf == std::string::npos) lf = bytes.size();
        std::string physical = bytes.substr(pos, lf - pos);
        pos = lf + 1;
        if (!physical.empty() && physical.back() == '\r') physical.pop_back();
        const bool soft = have && !logical.empty() && logical.back() == '=' &&
                          lower(logical.substr(0, value_colon(logical))).find("quoted-printable") != std::string::npos;
        if (have && !physical.empty() && (physical[0] == ' ' || physical[0] == '\t')) {
            raw += "\r\n" + physical;
            logical += physical.substr(1);
        } else if (soft) {
            raw += "\r\n" + physical;
            logical.pop_back();
            logical += physical;
        } else {
            flush();
            if (trim(physical).empty()) continue;
            // Blanks in front of a line that continues nothing (it follows an empty
            // line) are dropped, so that the line written back is not read as a
            // continuation of the one before it.
            physical.erase(0, physical.find_first_not_of(" \t"));
            raw = physical;
            logical = physical;
            have = true;
        }
    }
    flush();
    return in_card && ended;
}

std::string card_uid(const std::string& bytes) {
    std::vector<CardLine> lines;
    if (!card_lines(bytes, &lines)) return std::string();
    for (const CardLine& l : lines)
        if (l.name == "UID") return trim(l.value);
    return std::string();
}

uint64_t bytes_hash(const void* bytes, size_t length) {
    uint64_t h = 0xcbf29ce484222325ull;  // the FNV-1a offset basis
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < length; ++i) {
        h ^= b[i];
        h *= 0x100000001b3ull;  // the FNV prime
    }
    return h;
}

std::string derived_uid(const AddressRecord& record, int ordinal) {
    // "telvara-%016llx-%d", written out by hand: export makes one for every record.
    static const char kHex[] = "0123456789abcdef";
    char text[48] = "telvara-";
    uint64_t h = bytes_hash(&record, sizeof record);
    for (int i = 15; i >= 0; --i, h >>= 4) text[8 + i] = kHex[h & 15];
    text[24] = '-';
    char digits[12];
    int n = 0;
    unsigned int value = ordinal < 0 ? 0u - static_cast<unsigned int>(ordinal) : static_cast<unsigned int>(ordinal);
    do digits[n++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0);
    int at = 25;
    if (ordinal < 0) text[at++] = '-';
    while (n > 0) text[at++] = digits[--n];
    return std::string(text, at);
}

std::string card_file_name(const std::string& uid) {
    std::string name = uid;
    for (char& c : name) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        if (!keep) c = '_';
    }
    if (name.empty() || name[0] == '.') name = "_" + name;
    return name + ".vcf";
}

std::string card_for_record(const AddressRecord& record, const std::string& uid) {
    std::string out;
    vcard_write_record(record, 3, &out, uid);
    return out;
}

std::string card_patched(const std::string& card, const AddressRecord& before, const AddressRecord& after,
                         const std::string& uid) {
    Patch p;
    if (!card_lines(card, &p.lines)) return card_for_record(after, uid);
    card_lines(card_for_record(after, uid), &p.made);
    p.used.assign(p.lines.size(), false);

    const int version = p.find("VERSION");
    if (version >= 0) p.lines[version] = *p.made_line("VERSION");
    else p.insert(1, *p.made_line("VERSION"));
    const int uid_at = p.find("UID");
    if (uid_at < 0) p.insert(p.find("VERSION") + 1, *p.made_line("UID"));
    else if (trim(p.lines[uid_at].value).empty()) p.lines[uid_at] = *p.made_line("UID");

    const bool named = is_named_for_sort(after);
    if (!same_bytes(before.name, after.name, sizeof after.name) ||
        (!named && !same_bytes(before.company, after.company, sizeof after.company))) {
        p.replace_all("FN");
        p.replace_all("N");
        if (named) {
            for (int i = p.find("KIND"); i >= 0; i = p.find("KIND", i + 1)) p.remove(i);
            for (int i = p.find("X-ABSHOWAS"); i >= 0; i = p.find("X-ABSHOWAS", i + 1)) p.remove(i);
        }
    }
    if (!same_bytes(before.company, after.company, sizeof after.company)) patch_org(&p, after);
    if (!same_bytes(before.title, after.title, sizeof after.title)) p.replace_all("TITLE");
    if (!same_bytes(before.group, after.group, sizeof after.group)) patch_categories(&p, before);
    if (!same_bytes(before.address, after.address, sizeof after.address + sizeof after.suite + sizeof after.city +
                                                       sizeof after.prov_st + sizeof after.pcode))
        patch_address(&p, before, after);
    patch_phones(&p, before, after);
    if (!same_bytes(before.note, after.note, sizeof after.note)) patch_note(&p, after, uid);

    std::string out;
    for (const CardLine& l : p.lines) {
        if (l.name.empty() && l.raw.empty()) continue;
        out += l.raw;
        out += "\r\n";
    }
    return out;
}
