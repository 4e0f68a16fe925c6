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

const char* const kDefaultFields = "name,company,phones";

// The options list and query share.
struct ListOptions {
    std::string file;
    bool plain = false;  // -p: tab-separated, nothing else
    std::vector<std::string> fields;
};

bool parse_fields(Args* a, const std::string& names, std::vector<std::string>* fields) {
    fields->clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = names.find(',', start);
        const std::string name = trim(names.substr(start, comma == std::string::npos ? comma : comma - start));
        if (!field_known(name)) {
            usage_error(a, "unknown field '" + name +
                               "' (number, name, natural, group, title, company, address, suite, city, prov, "
                               "pcode, phone1-phone4, phones, note, tagged)");
            return false;
        }
        fields->push_back(name);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// Two blanks between the columns; a column padded to its field's width but the last.
void print_record(int n, const ListOptions& o) {
    std::string line;
    for (size_t i = 0; i < o.fields.size(); ++i) {
        const std::string value = field_value(n, o.fields[i]);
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
            for (int w = field_width(o.fields[i]); static_cast<int>(chars) < w; ++chars) line.push_back(' ');
        }
    }
    if (!o.plain) line.resize(trimmed_length(line.data(), line.size()));
    line.push_back('\n');
    std::fputs(line.c_str(), stdout);
}

// Reads -f, -p and -F for list and query; other options are handed back.
const char* next_list_option(Args* a, ListOptions* o, const char* const* with_value, std::string* value) {
    for (;;) {
        const char* opt = args_next(a, with_value, value);
        if (!opt || a->failed) return nullptr;
        if (std::strcmp(opt, "-f") == 0) o->file = *value;
        else if (std::strcmp(opt, "-p") == 0) o->plain = true;
        else if (std::strcmp(opt, "-F") == 0) {
            if (!parse_fields(a, *value, &o->fields)) return nullptr;
        } else return opt;
    }
}

bool open_book(const std::string& file) {
    std::string path;
    return find_existing_data_file(file, &path) && load_host_data_file(path);
}

struct QueryField {
    const char* name;
    int offset, width;
};

const QueryField kQueryFields[] = {
    {"name", offsetof(AddressRecord, name), 30},
    {"group", offsetof(AddressRecord, group), 9},
    {"title", offsetof(AddressRecord, title), 39},
    {"company", offsetof(AddressRecord, company), 40},
    {"postcode", offsetof(AddressRecord, pcode), 7},
    {"phone", offsetof(AddressRecord, phone) + offsetof(PhoneEntry, number), 4},
};

// The text as search mode takes it: to the first two blanks in a row, at most the
// field's width; a blank in front is no text at all.
std::string search_text(const std::string& typed, int width) {
    std::string cp;
    Cp437Result ignored;
    cp = utf8_to_cp437(typed, &ignored);
    const size_t two = cp.find("  ");
    if (two != std::string::npos) cp.resize(two);
    if (static_cast<int>(cp.size()) > width) cp.resize(width);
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

int cmd_list(int argc, char** argv) {
    Args a = args_begin(argc, argv);
    ListOptions o;
    bool tagged = false;
    std::string group;
    bool by_group = false;
    static const char* const kValues[] = {"-f", "-F", "--group", nullptr};
    std::string value;
    while (const char* opt = next_list_option(&a, &o, kValues, &value)) {
        if (std::strcmp(opt, "--tagged") == 0) tagged = true;
        else if (std::strcmp(opt, "--group") == 0) { group = value; by_group = true; }
        else return usage_error(&a, std::string("unknown option ") + opt);
    }
    if (a.failed) return kExitError;
    if (!a.words.empty()) return usage_error(&a, "unexpected argument '" + a.words[0] + "'");
    if (o.fields.empty()) parse_fields(&a, kDefaultFields, &o.fields);
    if (!open_book(o.file)) return kExitError;
    const std::string wanted = lower(trim(group));
    int shown = 0;
    for (int n = 1; n <= g_record_count; ++n) {
        if (tagged && !is_tagged(n)) continue;
        // The group as a whole word, without regard to case.
        if (by_group && lower(field_value(n, "group")) != wanted) continue;
        print_record(n, o);
        ++shown;
    }
    return shown > 0 ? kExitFound : kExitNothing;
}

int cmd_query(int argc, char** argv) {
    Args a = args_begin(argc, argv);
    ListOptions o;
    std::string field = "name";
    static const char* const kValues[] = {"-f", "-F", "--field", nullptr};
    std::string value;
    while (const char* opt = next_list_option(&a, &o, kValues, &value)) {
        if (std::strcmp(opt, "--field") == 0) field = value;
        else return usage_error(&a, std::string("unknown option ") + opt);
    }
    if (a.failed) return kExitError;
    const QueryField* chosen = nullptr;
    for (const QueryField& q : kQueryFields)
        if (field == q.name) chosen = &q;
    if (!chosen && field != "tagged")
        return usage_error(&a, "unknown field '" + field + "' (name, group, title, company, postcode, phone, tagged)");
    std::string text;
    if (chosen) {
        if (a.words.size() != 1) return usage_error(&a, "give one TEXT to look for (quote it when it has blanks)");
        text = search_text(a.words[0], chosen->width);
        if (text.empty()) return usage_error(&a, "the text to look for is empty or begins with a blank");
    } else if (!a.words.empty()) {
        return usage_error(&a, "--field tagged takes no TEXT");
    }
    if (o.fields.empty()) parse_fields(&a, kDefaultFields, &o.fields);
    if (!open_book(o.file)) return kExitError;
    int count = 0;
    if (chosen) {
        count = search_records(chosen->offset, chosen->width, text.data(), static_cast<int>(text.size()));
    } else {
        count = find_tagged();  // in the order they were tagged
    }
    for (int i = 0; i < count; ++i) print_record(g_found_list[i], o);
    return count > 0 ? kExitFound : kExitNothing;
}

int cmd_phone(int argc, char** argv) {
    Args a = args_begin(argc, argv);
    std::string file;
    bool plain = false;
    static const char* const kValues[] = {"-f", nullptr};
    std::string value;
    while (const char* opt = args_next(&a, kValues, &value)) {
        if (std::strcmp(opt, "-f") == 0) file = value;
        else if (std::strcmp(opt, "-p") == 0) plain = true;
        else return usage_error(&a, std::string("unknown option ") + opt);
    }
    if (a.failed) return kExitError;
    if (a.words.size() != 1) return usage_error(&a, "give one TEXT: a name, or the digits of a number");
    const std::string typed = a.words[0];
    const bool by_number = digits_only(typed);
    std::string digits = digits_of(typed);
    if (by_number) {
        if (digits.size() == 11 && digits[0] == '1') digits.erase(0, 1);
        if (digits.size() < 4) return usage_error(&a, "give at least the last four digits of the number");
    }
    std::string text;
    if (!by_number) {
        text = search_text(typed, 30);
        if (text.empty()) return usage_error(&a, "the name to look for is empty or begins with a blank");
    }
    if (!open_book(file)) return kExitError;
    int lines = 0;
    const auto show = [&](int n, const PhoneEntry& p) {
        std::string who = field_value(n, "natural");
        if (who.empty()) who = field_value(n, "company");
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
        const int count = search_records(0, 30, text.data(), static_cast<int>(text.size()));
        for (int i = 0; i < count; ++i)
            for (const PhoneEntry& p : record_at(g_found_list[i])->phone)
                if (!phone_display(p).empty()) show(g_found_list[i], p);
    }
    return lines > 0 ? kExitFound : kExitNothing;
}
