// The parts the commands share. The data file is a host path: found as the
// programs find DOS names (an exact match first, else the one that differs only in
// case), read whole (it is at most 263 KB for 1000 records) and checked by the same
// loader as the full-screen program's.
#include "shell/shell_common.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "interchange/text.h"
#include "platform/host/dosfile.h"
#include "platform/host/quit.h"
#include "records/datafile.h"
#include "records/names.h"
#include "records/save.h"
#include "records/store.h"
#include "shell/shell.h"

Args args_begin(int argc, char** argv) { return Args{argc, argv, 2, argv[1], {}, false}; }

const char* args_next(Args* a, const char* const* with_value, std::string* value) {
    while (a->next < a->argc) {
        const char* arg = a->argv[a->next++];
        if (std::strcmp(arg, "--") == 0) {
            while (a->next < a->argc) a->words.push_back(a->argv[a->next++]);
            return nullptr;
        }
        if (arg[0] != '-' || arg[1] == '\0') {
            a->words.push_back(arg);
            continue;
        }
        value->clear();
        const char* eq = std::strchr(arg, '=');
        static std::string name;
        name = eq && arg[1] == '-' ? std::string(arg, eq - arg) : std::string(arg);
        for (const char* const* w = with_value; *w; ++w) {
            if (name != *w) continue;
            if (eq && arg[1] == '-') {
                *value = eq + 1;
            } else if (a->next < a->argc) {
                *value = a->argv[a->next++];
            } else {
                usage_error(a, "option " + name + " needs a value");
                return nullptr;
            }
            return name.c_str();
        }
        return name.c_str();
    }
    return nullptr;
}

int usage_error(Args* a, const std::string& text) {
    if (!a->failed) {
        std::fprintf(stderr, "telvara %s: %s\nUsage: %s\n", a->command, text.c_str(), shell_usage(a->command));
    }
    a->failed = true;
    return kExitError;
}

bool find_data_file(const std::string& given, std::string* host_path, bool* exists) {
    const std::string wanted = given.empty() ? "ADDRESS.FIL" : given;
    // A host path may hold any character but these: a name with a control character
    // makes a file that no prompt can name, and would be echoed to the terminal raw.
    if (has_control_character(wanted.c_str())) {
        std::fprintf(stderr, "telvara: the data file name holds a control character\n");
        return false;
    }
    char found[4096];
    if (!host_find_path(wanted.c_str(), found, sizeof found)) {
        std::fprintf(stderr, "telvara: %s: name too long\n", wanted.c_str());
        return false;
    }
    *host_path = found;
    char target[4096], shown[4096];
    if (host_dangling_link(found, target, sizeof target)) {
        printable_copy(target, shown, sizeof shown);
        std::fprintf(stderr, "telvara: %s: a symbolic link to %s, which does not exist\n", found, shown);
        return false;
    }
    struct stat st;
    *exists = stat(found, &st) == 0;
    if (*exists && !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "telvara: %s: not a regular file\n", found);
        return false;
    }
    return true;
}

bool find_existing_data_file(const std::string& given, std::string* host_path) {
    bool exists = false;
    if (!find_data_file(given, host_path, &exists)) return false;
    if (!exists) {
        std::fprintf(stderr, "telvara: %s: no such data file\n", host_path->c_str());
        return false;
    }
    return true;
}

bool load_host_data_file(const std::string& path) {
    if (!g_block1 && !alloc_first_block()) {
        std::fprintf(stderr, "telvara: memory allocation failed\n");
        return false;
    }
    reset_store();
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        std::fprintf(stderr, "telvara: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    // The full-screen program's reader, on the handle under the stream, which is
    // not read through.
    const DataFileProblem problem = read_data_file(fileno(in));
    std::fclose(in);
    if (problem == DataFileProblem::read_error) {
        std::fprintf(stderr, "telvara: %s: read error\n", path.c_str());
        return false;
    }
    if (problem != DataFileProblem::ok) {
        std::fprintf(stderr, "telvara: %s: not loaded: %s\n", path.c_str(), data_file_problem_text(problem));
        return false;
    }
    return true;
}

namespace {

const char* g_quit_command = "";
const char* g_quit_work = "";

void tell_quit_after_save(int signal, char* line, size_t size) {
    std::snprintf(line, size, "telvara %s: ended by %s once %s was done", g_quit_command, strsignal(signal),
                  g_quit_work);
}

}  // namespace

void shell_defer_quit(const char* command, const char* work) {
    g_quit_command = command;
    g_quit_work = work;
    platform_set_quit_hook(tell_quit_after_save);
    platform_defer_quit_signals();
}

namespace {

const char* g_waiting_command = "";

void tell_save_waits() {
    std::fprintf(stderr, "telvara %s: waiting for another program's save to give back the backup KWF$$$.FIL\n",
                 g_waiting_command);
}

}  // namespace

void shell_tell_save_waits(const char* command) {
    g_waiting_command = command;
    save_set_wait_notice(tell_save_waits);
}

int shell_end(int status) {
    platform_check_quit();
    return status;
}

namespace {

struct FieldSpec {
    const char* name;
    int width;
};

const FieldSpec kFields[] = {
    {"number", 4}, {"name", 30}, {"natural", 30}, {"group", 9}, {"title", 39}, {"company", 40},
    {"address", 27}, {"suite", 5}, {"city", 17}, {"prov", 3}, {"pcode", 7}, {"phone1", 16},
    {"phone2", 16}, {"phone3", 16}, {"phone4", 16}, {"phones", 70}, {"note", 40}, {"tagged", 1},
};

// The field without its trailing blanks, in UTF-8.
std::string field_utf8(const char* field, size_t width) {
    const std::string bytes = field_text(field, width);
    return cp437_to_utf8(bytes.data(), bytes.size());
}

std::string phone_with_kind(const PhoneEntry& p) {
    std::string shown = phone_display(p);
    if (!shown.empty() && p.kind != ' ') {
        shown.push_back(' ');
        shown.push_back(p.kind);
    }
    return shown;
}

}  // namespace

bool field_known(const std::string& name) {
    for (const FieldSpec& f : kFields)
        if (name == f.name) return true;
    return false;
}

int field_width(const std::string& name) {
    for (const FieldSpec& f : kFields)
        if (name == f.name) return f.width;
    return 0;
}

std::string phone_display(const PhoneEntry& p) {
    const std::string area = trim(field_utf8(p.area, 3));
    const std::string exchange = trim(field_utf8(p.exchange, 3));
    const std::string number = trim(field_utf8(p.number, 4));
    if (area.empty() && exchange.empty() && number.empty()) return std::string();
    const std::string local = exchange + "-" + number;
    return area.empty() ? local : "(" + area + ") " + local;
}

const char* kind_word(char kind) {
    switch (kind) {
    case 'O': return "office";
    case 'H': return "home";
    case 'P': return "pager";
    case 'C': return "car";
    case 'F': return "fax";
    default: return "";
    }
}

std::string field_value(int n, const std::string& name) {
    const AddressRecord& r = *record_at(n);
    if (name == "number") return std::to_string(n);
    if (name == "name") return field_utf8(r.name, sizeof r.name);
    if (name == "natural") {
        const std::string natural = natural_name(r.name);
        return cp437_to_utf8(natural.data(), natural.size());
    }
    if (name == "group") return field_utf8(r.group, sizeof r.group);
    if (name == "title") return field_utf8(r.title, sizeof r.title);
    if (name == "company") return field_utf8(r.company, sizeof r.company);
    if (name == "address") return field_utf8(r.address, sizeof r.address);
    if (name == "suite") return field_utf8(r.suite, sizeof r.suite);
    if (name == "city") return field_utf8(r.city, sizeof r.city);
    if (name == "prov") return field_utf8(r.prov_st, sizeof r.prov_st);
    if (name == "pcode") return field_utf8(r.pcode, sizeof r.pcode);
    if (name.size() == 6 && name.compare(0, 5, "phone") == 0 && name[5] >= '1' && name[5] <= '4')
        return phone_with_kind(r.phone[name[5] - '1']);
    if (name == "phones") {
        std::string all;
        for (const PhoneEntry& p : r.phone) {
            const std::string shown = phone_with_kind(p);
            if (shown.empty()) continue;
            all += (all.empty() ? "" : ", ") + shown;
        }
        return all;
    }
    if (name == "note") return field_utf8(r.note, sizeof r.note);
    if (name == "tagged") return is_tagged(n) ? "*" : "";
    return std::string();
}
