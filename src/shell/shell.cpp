// The commands and their option tables, and the dispatch.
#include "shell/shell.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "shell/options.h"
#include "shell/shell_common.h"

namespace {

// Looks up the word in argv[1] in a constant table of commands, reads the rest of the line by that
// entry's options and operand, and runs its handler. shell_run() drives it: it finds the entry,
// parse_command_line() fills a Parsed, and the handler gets that Parsed and nothing else. Whatever
// status comes out passes through shell_output_status(), where a failed write to standard output
// turns it into 2. Options that several commands take are defined once and copied into their
// tables, so they must stand above those tables.
const OptionSpec kFile = {Opt::file, "file", 'f', "FILE", ValueKind::data_file,
                          "the data file (default: ADDRESS.FIL in this folder)", nullptr, nullptr};
const OptionSpec kParsable = {Opt::parsable, "parsable", 'p', nullptr, ValueKind::none,
                              "tab-separated fields and nothing else, for scripts", nullptr, nullptr};
const OptionSpec kFields = {Opt::fields, "fields", 'F', "FIELD,...", ValueKind::list,
                            "the fields to print, joined by commas", listed_field_names,
                            "default: the name, the company and the numbers"};
const OptionSpec kTagged = {Opt::tagged, "tagged", 0, nullptr, ValueKind::none, "only the tagged records", nullptr,
                            nullptr};

const OptionSpec kListOptions[] = {
    kFile,
    kTagged,
    {Opt::group, "group", 0, "GROUP", ValueKind::text, "only the records of this group, in any case", nullptr,
     nullptr},
    kParsable,
    kFields,
};

// --field and --fields take different names, since each list is drawn from the field table by its
// own test: "phone" can be searched but not printed, "city" printed but not searched.
const OptionSpec kQueryOptions[] = {
    kFile,
    {Opt::field, "field", 0, "FIELD", ValueKind::choice, "the field to search (default: the name)",
     searched_field_names, "for the numbers TEXT is their last four digits; the tags take no TEXT"},
    kParsable,
    kFields,
};

const OptionSpec kPhoneOptions[] = {kFile, kParsable};

const OptionSpec kExportOptions[] = {
    kFile,
    {Opt::format, "format", 0, "FORMAT", ValueKind::choice, "the format to write", export_format_names, nullptr},
    kTagged,
    {Opt::output, "output", 'o', "OUT", ValueKind::any_file, "write to OUT instead of standard output", nullptr,
     nullptr},
};

// The ids Opt::format and Opt::dry_run are used by other commands too. Help text and choices
// belong to the table, so import can accept other format names than export.
const OptionSpec kImportOptions[] = {
    kFile,
    {Opt::format, "format", 0, "FORMAT", ValueKind::choice, "the files' format (default: told by their contents)",
     import_format_names, nullptr},
    {Opt::dry_run, "dry-run", 0, nullptr, ValueKind::none, "report what would be imported; change nothing", nullptr,
     nullptr},
};

const OptionSpec kSyncOptions[] = {
    kFile,
    {Opt::dry_run, "dry-run", 0, nullptr, ValueKind::none, "report what would change; write nothing", nullptr,
     nullptr},
    {Opt::prefer, "prefer", 0, "SIDE", ValueKind::choice, "settle conflicts for one side", sync_side_names,
     "here: the data file, there: the vdir"},
    {Opt::force, "force", 0, nullptr, ValueKind::none, "take over an emptied side, pair with another folder",
     nullptr, nullptr},
};

// Gives two initializers, the table and its length, so kPhoneOptions becomes a pointer and 2. It
// needs the array itself: with a pointer, sizeof would measure the pointer and the count would be
// wrong.
#define OPTIONS(table) table, static_cast<int>(sizeof table / sizeof table[0])

// The order here is the order of the usage lines. An entry points at its option table instead of
// copying it, so those tables must last as long as this one. A command without options gives
// nullptr and 0 directly, as completion does.
const std::vector<CommandSpec> kCommands = {
    {"list", cmd_list, "Print the records of the data file, one a line.", OPTIONS(kListOptions), "",
     OperandKind::none, nullptr, "telvara list -p -F name,phones | fzf"},
    {"query", cmd_query, "Print the records whose field holds TEXT, as search mode finds them.",
     OPTIONS(kQueryOptions), "TEXT", OperandKind::text, nullptr, "telvara query --field company acme"},
    {"phone", cmd_phone, "Print the numbers of the records whose name holds TEXT, or who has a number.",
     OPTIONS(kPhoneOptions), "TEXT", OperandKind::text, nullptr, "telvara phone 416-555-0123"},
    {"export", cmd_export, "Write the records as vCards or CSV.", OPTIONS(kExportOptions), "",
     OperandKind::none, nullptr, "telvara export --format vcard4 -o book.vcf"},
    {"import", cmd_import, "Add the contacts of vCard or CSV files (- for standard input) to the data file.",
     OPTIONS(kImportOptions), "IN...", OperandKind::files, nullptr, "telvara import --dry-run contacts.vcf"},
    {"sync", cmd_sync, "Keep the data file and a vdir (a folder of vCards) in step both ways.",
     OPTIONS(kSyncOptions), "DIR", OperandKind::folder, nullptr, "telvara sync --dry-run ~/.contacts/personal"},
    {"completion", cmd_completion, "Print the completion script for bash or zsh.", nullptr, 0, "SHELL",
     OperandKind::choice, completion_shell_names, "source <(telvara completion bash)"},
};

}  // namespace

const std::vector<CommandSpec>& shell_commands() { return kCommands; }

// The match is exact and minds case: "List" finds nothing. The pointer leads into kCommands, which
// is never changed, so callers may keep it but do not own it.
const CommandSpec* shell_find_command(const char* name) {
    for (const CommandSpec& c : kCommands)
        if (std::strcmp(name, c.name) == 0) return &c;
    return nullptr;
}

bool shell_is_command(const char* word) { return shell_find_command(word) != nullptr; }

void shell_print_usages(FILE* out) {
    for (const CommandSpec& c : kCommands) std::fprintf(out, "  %s\n", command_usage_line(c).c_str());
}

// argv[1] must be there, as it is compared before argc is used. An unknown word returns 2 with no
// message, so a caller that wants to tell the user something should ask shell_is_command() first.
int shell_run(int argc, char** argv) {
    const CommandSpec* c = shell_find_command(argv[1]);
    if (!c) return kExitError;
    Parsed parsed;
    int status = parse_command_line(*c, argc, argv, &parsed);
    // A negative status means that the command has still to run. Zero or more is already the exit
    // status, and the handler is skipped.
    if (status < 0) status = c->run(parsed);
    // What could not be printed makes the command fail, whatever else it did.
    return shell_output_status(("telvara " + std::string(c->name)).c_str(), status);
}

int shell_output_status(const char* who, int status) {
    // Both tests are needed. Short output may sit in the buffer until the flush, so a full disk
    // shows only there, while an earlier failed write can leave nothing to flush and is remembered
    // only by ferror().
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    if (status != kExitError) std::fprintf(stderr, "%s: standard output: write error\n", who);
    return kExitError;
}
