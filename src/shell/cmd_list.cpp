// list, query and phone: records of the data file printed one a line, chosen by tag
// or group, by the same matching as search mode, or by a telephone number.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "interchange/text.h"
#include "records/match.h"
#include "records/store.h"
#include "shell/shell.h"
#include "shell/shell_common.h"

namespace {

const Field kDefaultFields[] = {Field::name, Field::company, Field::phones};

// The options list and query share.
struct ListOptions {
    std::string file;
    bool plain = false;  // -p: tab-separated, nothing else
    std::vector<const FieldSpec*> fields;
};

bool parse_fields(const Parsed& parsed, const std::string& names, std::vector<const FieldSpec*>* fields) {
    fields->clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = names.find(',', start);
        const std::string name = trim(names.substr(start, comma == std::string::npos ? comma : comma - start));
        const FieldSpec* field = find_field(name);
        if (!field || field->width == 0) {
            usage_error(parsed, "unknown field '" + name + "' (" + values_text(listed_field_names()) + ")");
            return false;
        }
        fields->push_back(field);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// -f, -p and -F, which list and query share; false after a usage error.
bool list_options(const Parsed& parsed, ListOptions* o) {
    o->file = parsed.get(Opt::file);
    o->plain = parsed.has(Opt::parsable);
    if (parsed.has(Opt::fields)) return parse_fields(parsed, parsed.get(Opt::fields), &o->fields);
    for (Field f : kDefaultFields) o->fields.push_back(&field_spec(f));
    return true;
}

// Nothing found is told on standard error, so that standard output stays empty.
int nothing_found(const char* what) {
    std::fprintf(stderr, "telvara: %s\n", what);
    return kExitNothing;
}

// Two blanks between the columns; a column padded to its field's width but the last.
void print_record(int n, const ListOptions& o) {
    std::string line;
    for (size_t i = 0; i < o.fields.size(); ++i) {
        const std::string value = field_value(n, o.fields[i]->id);
        if (o.plain) {
            if (i > 0) line.push_back('\t');
            line += value;
            continue;
        }
        if (i > 0) line += "  ";
        line += value;
        if (i + 1 < o.fields.size()) {
            // Pad by characters, not bytes: the values are UTF-8.
            size_t chars = 0;
            for (unsigned char c : value)
                if ((c & 0xC0) != 0x80) ++chars;
            for (int w = o.fields[i]->width; static_cast<int>(chars) < w; ++chars) line.push_back(' ');
        }
    }
    if (!o.plain) line.resize(trimmed_length(line.data(), line.size()));
    line.push_back('\n');
    std::fputs(line.c_str(), stdout);
}

bool open_book(const std::string& file) {
    std::string path;
    return find_existing_data_file(file, &path) && load_host_data_file(path);
}

// The text as search mode takes it from its field: what was typed, at most the
// field's width, with the field's blanks after it, to the first two blanks in a row (so
// one blank at the end ends it too); a blank in front is no text at all.
std::string search_text(const std::string& typed, int width) {
    std::string cp;
    Cp437Result ignored;
    cp = utf8_to_cp437(typed, &ignored);
    cp.resize(static_cast<size_t>(width), ' ');
    const size_t two = cp.find("  ");
    if (two != std::string::npos) cp.resize(two);
    if (!cp.empty() && cp[0] == ' ') cp.clear();
    return cp;
}

std::string digits_of(const std::string& text) {
    std::string d;
    for (char c : text)
        if (c >= '0' && c <= '9') d.push_back(c);
    return d;
}

bool digits_only(const std::string& text) {
    bool any = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') any = true;
        else if (c != ' ' && c != '-' && c != '(' && c != ')' && c != '+' && c != '.') return false;
    }
    return any;
}

// Whether a stored number is the one a caller's digits name: the last digits agree,
// over all the stored digits or all the typed ones, whichever are fewer.
bool same_number(const PhoneEntry& p, const std::string& typed) {
    std::string stored = digits_of(std::string(p.area, 3) + std::string(p.exchange, 3) + std::string(p.number, 4));
    if (stored.size() < 4) return false;
    const size_t n = typed.size() < stored.size() ? typed.size() : stored.size();
    if (typed.size() > stored.size() && stored.size() < 7) return false;
    return stored.compare(stored.size() - n, n, typed, typed.size() - n, n) == 0;
}

}  // namespace

int cmd_list(const Parsed& parsed) {
    ListOptions o;
    if (!list_options(parsed, &o)) return kExitError;
    const bool tagged = parsed.has(Opt::tagged);
    const bool by_group = parsed.has(Opt::group);
    if (!open_book(o.file)) return kExitError;
    const std::string wanted = lower(trim(parsed.get(Opt::group)));
    int shown = 0;
    for (int n = 1; n <= g_record_count; ++n) {
        if (tagged && !is_tagged(n)) continue;
        // The group as a whole word, without regard to case.
        if (by_group && lower(field_value(n, Field::group)) != wanted) continue;
        print_record(n, o);
        ++shown;
    }
    if (shown == 0) return nothing_found(tagged || by_group ? "no record found" : "the data file holds no records");
    return kExitFound;
}

int cmd_query(const Parsed& parsed) {
    ListOptions o;
    if (!list_options(parsed, &o)) return kExitError;
    const FieldSpec* chosen =
        parsed.has(Opt::field) ? find_field(parsed.get(Opt::field)) : &field_spec(Field::name);
    if (!chosen || chosen->search_width == 0)
        return usage_error(parsed, "unknown field '" + parsed.get(Opt::field) + "' (" +
                                       values_text(searched_field_names()) + ")");
    const bool by_tag = chosen->search_width < 0;
    std::string text;
    if (!by_tag) {
        if (parsed.words.size() != 1) return usage_error(parsed, "give one TEXT to look for (quote it when it has blanks)");
        text = search_text(parsed.words[0], chosen->search_width);
        if (text.empty()) return usage_error(parsed, "the text to look for is empty or begins with a blank");
    } else if (!parsed.words.empty()) {
        return usage_error(parsed, std::string("--field ") + chosen->name + " takes no TEXT");
    }
    if (!open_book(o.file)) return kExitError;
    int count = 0;
    if (!by_tag) {
        count = search_records(chosen->search_offset, chosen->search_width, text.data(), static_cast<int>(text.size()));
    } else {
        count = find_tagged();  // in the order they were tagged
    }
    for (int i = 0; i < count; ++i) print_record(g_found_list[i], o);
    return count > 0 ? kExitFound : nothing_found("no record found");
}

int cmd_phone(const Parsed& parsed) {
    const std::string file = parsed.get(Opt::file);
    const bool plain = parsed.has(Opt::parsable);
    if (parsed.words.size() != 1) return usage_error(parsed, "give one TEXT: a name, or the digits of a number");
    const std::string typed = parsed.words[0];
    const bool by_number = digits_only(typed);
    std::string digits = digits_of(typed);
    if (by_number) {
        if (digits.size() == 11 && digits[0] == '1') digits.erase(0, 1);
        if (digits.size() < 4) return usage_error(parsed, "give at least the last four digits of the number");
    }
    std::string text;
    if (!by_number) {
        text = search_text(typed, field_spec(Field::name).search_width);
        if (text.empty()) return usage_error(parsed, "the name to look for is empty or begins with a blank");
    }
    if (!open_book(file)) return kExitError;
    int lines = 0;
    const auto show = [&](int n, const PhoneEntry& p) {
        std::string who = field_value(n, Field::natural);
        if (who.empty()) who = field_value(n, Field::company);
        const std::string number = phone_display(p);
        if (plain) std::printf("%s\t%s\t%s\n", number.c_str(), who.c_str(), kind_word(p.kind));
        else {
            std::string line = number;
            while (line.size() < 16) line.push_back(' ');
            line += who;
            size_t chars = 0;
            for (unsigned char c : who)
                if ((c & 0xC0) != 0x80) ++chars;
            for (; chars < 32; ++chars) line.push_back(' ');
            line += kind_word(p.kind);
            line.resize(trimmed_length(line.data(), line.size()));
            std::printf("%s\n", line.c_str());
        }
        ++lines;
    };
    if (by_number) {
        for (int n = 1; n <= g_record_count; ++n)
            for (const PhoneEntry& p : record_at(n)->phone)
                if (same_number(p, digits)) show(n, p);
    } else {
        const FieldSpec& name = field_spec(Field::name);
        const int count = search_records(name.search_offset, name.search_width, text.data(), static_cast<int>(text.size()));
        for (int i = 0; i < count; ++i)
            for (const PhoneEntry& p : record_at(g_found_list[i])->phone)
                if (!phone_display(p).empty()) show(g_found_list[i], p);
    }
    return lines > 0 ? kExitFound : nothing_found(by_number ? "no record has that number" : "no record found");
}
