// The command dispatch and the usage lines of every command.
#include "shell/shell.h"

#include <cstdio>
#include <cstring>

#include "shell/shell_common.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;
};

const Command kCommands[] = {
    {"list", cmd_list, "telvara list   [-f FILE] [--tagged] [--group G] [-p] [-F FIELD,...]"},
    {"query", cmd_query, "telvara query  [-f FILE] [--field name|group|title|company|postcode|phone|tagged] [-p] [-F FIELD,...] TEXT"},
    {"phone", cmd_phone, "telvara phone  [-f FILE] [-p] TEXT"},
    {"export", cmd_export, "telvara export [-f FILE] --format vcard3|vcard4|csv|google-csv|outlook-csv [--tagged] [-o OUT]"},
    {"import", cmd_import, "telvara import [-f FILE] [--format vcard|csv|google-csv|outlook-csv] [--dry-run] IN..."},
    {"sync", cmd_sync, "telvara sync   [-f FILE] [--dry-run] [--prefer here|there] [--force] DIR"},
    {"completion", cmd_completion, "telvara completion bash|zsh"},
};

// The command of that name, or nullptr.
const Command* find_command(const char* name) {
    for (const Command& c : kCommands)
        if (std::strcmp(name, c.name) == 0) return &c;
    return nullptr;
}

}  // namespace

bool shell_is_command(const char* word) { return find_command(word) != nullptr; }

const char* shell_usage(const char* command) {
    const Command* c = find_command(command);
    return c ? c->usage : "";
}

void shell_print_usages(FILE* out) {
    for (const Command& c : kCommands) std::fprintf(out, "  %s\n", c.usage);
}

int shell_run(int argc, char** argv) {
    const Command* c = find_command(argv[1]);
    if (!c) return kExitError;
    // -h or --help anywhere after the command word shows its usage.
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: %s\n", c->usage);
            return kExitFound;
        }
    return c->run(argc, argv);
}
