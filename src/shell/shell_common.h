// What the commands share: the argument reader, the data file found, loaded and
// locked, the record fields by name for printing, and the command entry points.
#pragma once

#include <string>
#include <vector>

#include "platform/host/host.h"
#include "shell/options.h"
#include "records/record.h"

// Reports a usage error of the parsed command (and where its help is) on standard
// error; returns 2.
int usage_error(const Parsed& parsed, const std::string& text);

// The data file of -f (or ADDRESS.FIL in the working directory), found
// case-insensitively, for a command that writes it. Returns false, with the message
// given, when there is none, or when it is a backup on C:.
bool find_data_file(const std::string& given, std::string* host_path, bool* exists);
// The same for a command that only reads the file (a backup too): false, with a
// message, when the file is not there.
bool find_existing_data_file(const std::string& given, std::string* host_path);
// Loads the data file into the store (first block allocated here); false with a
// message on standard error when it cannot be read or is not a data file.
bool load_host_data_file(const std::string& host_path);

// A command that writes a file (the data file, an output file) keeps the quit signals
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT) from cutting it: from shell_defer_quit on they
// are only noted, and shell_end, once the work ("the save") is done and told, ends the
// command with 128 + signal and a line naming the signal; otherwise it returns status.
void shell_defer_quit(const char* command, const char* work);
// From here on a save that waits for another program's save to give back the backup
// says so on standard error, naming the command.
void shell_tell_save_waits(const char* command);
int shell_end(int status);

// The record fields by name, for -F (what list and query print) and --field (what
// query searches in). Every name is spelled here and nowhere else.
enum class Field {
    number, name, natural, group, title, company, address, suite, city, prov, postcode,
    phone1, phone2, phone3, phone4, phones, note, tagged, phone_digits,
};

struct FieldSpec {
    Field id;
    const char* name;
    const char* alias;  // an older name that is still accepted, or nullptr
    int width;          // the width a plain listing gives it; 0: not printed
    int search_offset;  // where search mode looks in the record
    int search_width;   // 0: not searched; -1: the tags, not a text
};

// The field of that name or alias, or nullptr; the entry of a field.
const FieldSpec* find_field(const std::string& name);
const FieldSpec& field_spec(Field field);
// The names -F takes, and those --field takes.
std::vector<std::string> listed_field_names();
std::vector<std::string> searched_field_names();
// The field's text in UTF-8, without trailing blanks. n is the record number.
std::string field_value(int n, Field field);
// "(416) 555-1234", "555-1234", or "" for a blank entry.
std::string phone_display(const PhoneEntry& phone);
const char* kind_word(char kind);

// The formats export writes and import reads, by name.
std::vector<std::string> export_format_names();
std::vector<std::string> import_format_names();
std::vector<std::string> completion_shell_names();
// The sides a sync prefers in a conflict.
std::vector<std::string> sync_side_names();

int cmd_list(const Parsed& parsed);
int cmd_query(const Parsed& parsed);
int cmd_phone(const Parsed& parsed);
int cmd_export(const Parsed& parsed);
int cmd_import(const Parsed& parsed);
int cmd_sync(const Parsed& parsed);
int cmd_completion(const Parsed& parsed);
