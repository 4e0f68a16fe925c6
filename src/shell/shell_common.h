// What the commands share: the argument reader, the data file found, loaded and
// locked, the record fields by name for printing, and the command entry points.
#pragma once

#include <string>
#include <vector>

#include "platform/host/file_lock.h"
#include "records/record.h"

// Arguments after the command word, read one by one: options with their values
// ("-f FILE", "--format=vcard3" or "--format vcard3") and the words between them.
struct Args {
    int argc;
    char** argv;
    int next;                        // the index of the next argument
    const char* command;             // for messages
    std::vector<std::string> words;  // the words that are not options, in order
    bool failed;                     // a usage error was reported
};

Args args_begin(int argc, char** argv);
// Returns the next option ("-f", "--format", ...) with its value read when it takes
// one; nullptr when the arguments are used up. Words go into args->words.
const char* args_next(Args* args, const char* const* with_value, std::string* value);
// Reports a usage error (and the command's usage line) to standard error.
int usage_error(Args* args, const std::string& text);

// The data file of -f (or ADDRESS.FIL in the working directory), found
// case-insensitively. Returns false, with the message given, when there is none.
bool find_data_file(const std::string& given, std::string* host_path, bool* exists);
// The same for a command that only reads the file: false, with a message, when the
// file is not there either.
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

// A record field by its name for list and query: number, name, natural, group,
// title, company, address, suite, city, prov, pcode, phone1-phone4, phones, note,
// tagged. Returns false for an unknown name.
bool field_known(const std::string& name);
// The field's text in UTF-8, without trailing blanks. n is the record number.
std::string field_value(int n, const std::string& name);
// The width a plain listing gives the field.
int field_width(const std::string& name);
// "(416) 555-1234", "555-1234", or "" for a blank entry.
std::string phone_display(const PhoneEntry& phone);
const char* kind_word(char kind);

int cmd_list(int argc, char** argv);
int cmd_query(int argc, char** argv);
int cmd_phone(int argc, char** argv);
int cmd_export(int argc, char** argv);
int cmd_import(int argc, char** argv);
int cmd_sync(int argc, char** argv);
int cmd_completion(int argc, char** argv);
