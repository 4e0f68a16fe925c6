// The options of the shell commands as data: one table per command names each
// option (long name, short letter, value name, one sentence, the values it allows),
// and that table alone drives the parsing (getopt_long), the command's --help, the
// usage lines of telvara --help and both completion scripts. A new command adds its
// table and its entry to the list in shell.cpp (and an Opt here for each option of
// a new name); nothing else names its options.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// What an option stands for in the command's code.
enum class Opt { file, tagged, group, parsable, fields, field, format, output, dry_run, prefer, force, help, count };

// What the value of an option is, for the completion scripts.
enum class ValueKind {
    none,       // a flag
    data_file,  // a data file (*.FIL, not the backup or recovery files)
    any_file,   // any file
    text,       // free text: nothing to offer
    choice,     // one of values
    list,       // values joined by commas
};

struct OptionSpec {
    Opt id;
    const char* long_name;   // without the dashes
    char short_name;         // 0 for none
    const char* value_name;  // "FILE"; nullptr for a flag
    ValueKind kind;
    const char* sentence;                  // fits one line of the help beside the option
    std::vector<std::string> (*values)();  // the allowed values of a choice or list
    const char* values_note;               // said after the values in the help, or nullptr
};

// What the words after the options are.
enum class OperandKind { none, text, files, folder, choice };

struct CommandSpec;
struct Parsed;
using CommandRun = int (*)(const Parsed& parsed);

struct CommandSpec {
    const char* name;
    CommandRun run;
    const char* summary;   // one sentence: what the command does
    const OptionSpec* options;
    int option_count;
    const char* operands;  // "TEXT", "IN..." or "" for none
    OperandKind operand_kind;
    std::vector<std::string> (*operand_values)();  // for OperandKind::choice
    const char* example;
};

// The options given on a command line and the words between them.
struct Parsed {
    const CommandSpec* command;
    bool given[static_cast<int>(Opt::count)] = {};
    std::string value[static_cast<int>(Opt::count)];  // the last value given
    std::vector<std::string> words;
    bool has(Opt o) const { return given[static_cast<int>(o)]; }
    const std::string& get(Opt o) const { return value[static_cast<int>(o)]; }
};

// The commands, in the order telvara --help lists them.
const std::vector<CommandSpec>& shell_commands();
const CommandSpec* shell_find_command(const char* name);

// Reads argv[2...] (argv[1] is the command word) by the command's table. Returns -1
// when the command is to run, else the exit status to end with (0 after --help,
// 2 after a usage error, which is reported on standard error).
int parse_command_line(const CommandSpec& command, int argc, char** argv, Parsed* parsed);
// Reports a usage error of the command on standard error; returns 2.
int command_usage_error(const CommandSpec& command, const std::string& text);

// "telvara list [-f FILE] [--tagged] ..." built from the table.
std::string command_usage_line(const CommandSpec& command);
void print_command_help(const CommandSpec& command, FILE* out);
// "a, b or c" of the values of an option.
std::string values_text(const std::vector<std::string>& values);

// The completion scripts, built from the tables.
std::string bash_completion_script();
std::string zsh_completion_script();
