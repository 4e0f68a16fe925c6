// The parts the commands share. The data file is a host path: found as the
// programs find DOS names (an exact match first, else the one that differs only in
// case), read whole (it is at most 263 KB for 1000 records) and checked by the same
// loader as the full-screen program's.
#include "shell/shell_common.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "interchange/text.h"
#include "platform/host/host.h"
#include "records/datafile.h"
#include "records/names.h"
#include "records/save.h"
#include "records/store.h"
#include "shell/shell.h"

// Finds and loads the data file, holds back quit signals during a write, and turns the fixed-width
// CP437 fields of a record into UTF-8 text by field name. A command first gets a path from one of
// the find functions, then passes it to load_host_data_file(), which fills the global store that
// field_value() reads. A command that writes brackets its work with shell_defer_quit() and
// shell_end(). The find and load functions print their own message before they return false, so a
// caller has just to end with an error. One field table serves both printing and searching.
int usage_error(const Parsed& parsed, const std::string& text) { return command_usage_error(*parsed.command, text); }

namespace {

// A missing file is no failure here: the result is true with *exists false, and the caller decides
// what that means. After a refused or overlong name, neither output has been set.
bool locate_data_file(const std::string& given, std::string* host_path, bool* exists) {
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
    // This must come before stat(), which follows links and would report a dangling one as a plain
    // missing file. The link's target comes from the disk and has not passed the control character
    // test above, so a printable copy is shown.
    char target[4096], shown[4096];
    if (host_dangling_link(found, target, sizeof target)) {
        printable_copy(target, shown, sizeof shown);
        std::fprintf(stderr, "telvara: %s: a symbolic link to %s, which does not exist\n", found, shown);
        return false;
    }
    struct stat st;
    *exists = stat(found, &st) == 0;
    // Since stat() follows links, a link to a regular file is accepted, while a folder, pipe or
    // device is refused. The mode is looked at only when stat() has filled it in.
    if (*exists && !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "telvara: %s: not a regular file\n", found);
        return false;
    }
    return true;
}

}  // namespace

// For a name that is not there yet it returns true with *exists false, so a writing command can go
// on to create the file; the backup test is made only on a file that exists.
bool find_data_file(const std::string& given, std::string* host_path, bool* exists) {
    if (!locate_data_file(given, host_path, exists)) return false;
    // A backup may be the only whole copy of a book whose save did not finish; the
    // next save empties it.
    if (*exists && is_backup_file(host_path->c_str())) {
        std::fprintf(stderr, "telvara: %s is a backup of the full-screen save; copy it to another name first and "
                             "use the copy\n", host_path->c_str());
        return false;
    }
    return true;
}

// Calls locate_data_file() and not find_data_file(), because the backup refusal protects against a
// later save and a reader makes none.
bool find_existing_data_file(const std::string& given, std::string* host_path) {
    bool exists = false;
    if (!locate_data_file(given, host_path, &exists)) return false;
    if (!exists) {
        std::fprintf(stderr, "telvara: %s: no such data file\n", host_path->c_str());
        return false;
    }
    return true;
}

// The first block is allocated once and kept for later loads. The store is reset before the file
// is opened, so a false return does not leave the earlier records in place: do not go on using the
// store after one.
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
    // Closed before the result is examined, so that no return below has to do it.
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

// The quit hook has no parameter for the command's own data, so the words wait here. The pointers
// are kept, not the text: pass string literals or other strings that outlive the command.
const char* g_quit_command = "";
const char* g_quit_work = "";

// Writes into the caller's buffer and cuts the line at size. With "import" and "the save", SIGTERM
// gives "telvara import: ended by Terminated once the save was done" where strsignal() says
// "Terminated".
void tell_quit_after_save(int signal, char* line, size_t size) {
    std::snprintf(line, size, "telvara %s: ended by %s once %s was done", g_quit_command, strsignal(signal),
                  g_quit_work);
}

}  // namespace

// The words and the hook are set before signals are deferred, so a signal noted at once can
// already be described.
void shell_defer_quit(const char* command, const char* work) {
    g_quit_command = command;
    g_quit_work = work;
    platform_set_quit_hook(tell_quit_after_save);
    platform_defer_quit_signals();
}

namespace {

// Kept for tell_save_waits(), which takes no arguments; the string must stay valid for as long as
// the notice is set.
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

// Make this a command's last step: the process may end inside the check, so messages and files
// must be finished before it.
int shell_end(int status) {
    platform_check_quit();
    return status;
}

namespace {

// The offset of the number within the first telephone entry. Those of the other three follow at
// steps of sizeof(PhoneEntry).
constexpr int kPhoneDigits = offsetof(AddressRecord, phone) + offsetof(PhoneEntry, number);

// The search widths are those of search mode: the whole field, and for telephone
// numbers the last four digits of each of the four.
const FieldSpec kFields[] = {
    {Field::number, "number", nullptr, 4, 0, 0},
    {Field::name, "name", nullptr, 30, offsetof(AddressRecord, name), 30},
    {Field::natural, "natural", nullptr, 30, 0, 0},
    {Field::group, "group", nullptr, 9, offsetof(AddressRecord, group), 9},
    {Field::title, "title", nullptr, 39, offsetof(AddressRecord, title), 39},
    {Field::company, "company", nullptr, 40, offsetof(AddressRecord, company), 40},
    {Field::address, "address", nullptr, 27, 0, 0},
    {Field::suite, "suite", nullptr, 5, 0, 0},
    {Field::city, "city", nullptr, 17, 0, 0},
    {Field::prov, "prov", nullptr, 3, 0, 0},
    {Field::postcode, "postcode", "pcode", 7, offsetof(AddressRecord, pcode), 7},
    {Field::phone1, "phone1", nullptr, 16, 0, 0},
    {Field::phone2, "phone2", nullptr, 16, 0, 0},
    {Field::phone3, "phone3", nullptr, 16, 0, 0},
    {Field::phone4, "phone4", nullptr, 16, 0, 0},
    {Field::phones, "phones", nullptr, 70, 0, 0},
    {Field::note, "note", nullptr, 40, 0, 0},
    {Field::tagged, "tagged", nullptr, 1, 0, -1},
    {Field::phone_digits, "phone", nullptr, 0, kPhoneDigits, 4},
};

// The field without its trailing blanks, in UTF-8.
std::string field_utf8(const char* field, size_t width) {
    // The field has no terminating zero, so its width goes along. Blanks are cut while the text is
    // still one byte a character; in UTF-8 a character may take up to three, so the result can be
    // longer than the field.
    const std::string bytes = field_text(field, width);
    return cp437_to_utf8(bytes.data(), bytes.size());
}

// A blank entry stays empty even if it has a kind letter; otherwise the letter follows, as in
// "(416) 555-1234 H".
std::string phone_with_kind(const PhoneEntry& p) {
    std::string shown = phone_display(p);
    if (!shown.empty() && p.kind != ' ') {
        shown.push_back(' ');
        shown.push_back(p.kind);
    }
    return shown;
}

}  // namespace

// Exact and case-sensitive. "pcode" finds the postcode entry through its alias, though the name
// lists below give only "postcode".
const FieldSpec* find_field(const std::string& name) {
    for (const FieldSpec& f : kFields)
        if (name == f.name || (f.alias && name == f.alias)) return &f;
    return nullptr;
}

const FieldSpec& field_spec(Field field) {
    for (const FieldSpec& f : kFields)
        if (f.id == field) return f;
    // Each Field has a row in the table, so this is reached only by a value outside the enum; it
    // keeps the returned reference valid.
    return kFields[0];
}

std::vector<std::string> listed_field_names() {
    std::vector<std::string> names;
    for (const FieldSpec& f : kFields)
        if (f.width > 0) names.push_back(f.name);
    return names;
}

std::vector<std::string> searched_field_names() {
    std::vector<std::string> names;
    // Tested against 0 and not for being positive, because the tags have the width -1 and must be
    // listed.
    for (const FieldSpec& f : kFields)
        if (f.search_width != 0) names.push_back(f.name);
    return names;
}

// Only an entry with all three parts blank gives "". A partly filled one keeps its punctuation:
// the number 1234 alone gives "-1234", and an area alone "(416) -".
std::string phone_display(const PhoneEntry& p) {
    const std::string area = trim(field_utf8(p.area, 3));
    const std::string exchange = trim(field_utf8(p.exchange, 3));
    const std::string number = trim(field_utf8(p.number, 4));
    if (area.empty() && exchange.empty() && number.empty()) return std::string();
    const std::string local = exchange + "-" + number;
    return area.empty() ? local : "(" + area + ") " + local;
}

// Capital letters only; any other kind gives "" and not nullptr, so the result can be printed or
// joined as it is.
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

// The record is used without a range test, so n must be the number of a record in the loaded
// store. The text is returned by value and does not depend on the store afterwards.
std::string field_value(int n, Field field) {
    const AddressRecord& r = *record_at(n);
    switch (field) {
    case Field::number: return std::to_string(n);
    case Field::name: return field_utf8(r.name, sizeof r.name);
    case Field::natural: {
        // The name is turned round in the record's own bytes and converted afterwards, since
        // natural_name() is given the raw field.
        const std::string natural = natural_name(r.name);
        return cp437_to_utf8(natural.data(), natural.size());
    }
    case Field::group: return field_utf8(r.group, sizeof r.group);
    case Field::title: return field_utf8(r.title, sizeof r.title);
    case Field::company: return field_utf8(r.company, sizeof r.company);
    case Field::address: return field_utf8(r.address, sizeof r.address);
    case Field::suite: return field_utf8(r.suite, sizeof r.suite);
    case Field::city: return field_utf8(r.city, sizeof r.city);
    case Field::prov: return field_utf8(r.prov_st, sizeof r.prov_st);
    case Field::postcode: return field_utf8(r.pcode, sizeof r.pcode);
    case Field::phone1: return phone_with_kind(r.phone[0]);
    case Field::phone2: return phone_with_kind(r.phone[1]);
    case Field::phone3: return phone_with_kind(r.phone[2]);
    case Field::phone4: return phone_with_kind(r.phone[3]);
    case Field::phones: {
        std::string all;
        for (const PhoneEntry& p : r.phone) {
            const std::string shown = phone_with_kind(p);
            // Blank entries are passed over, so numbers in the first and third places are joined
            // by a single ", " with no gap between them.
            if (shown.empty()) continue;
            all += (all.empty() ? "" : ", ") + shown;
        }
        return all;
    }
    case Field::note: return field_utf8(r.note, sizeof r.note);
    case Field::tagged: return is_tagged(n) ? "*" : "";
    // Gives the digits of the first entry alone, although a search on this field covers all four.
    case Field::phone_digits: return field_utf8(r.phone[0].number, 4);
    }
    // The switch has no default, which lets a compiler warn when a new Field lacks a case; a value
    // outside the enum ends here.
    return std::string();
}
