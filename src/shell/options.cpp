// The option tables read by getopt_long, and the help texts and completion scripts
// written from them.
#include "shell/options.h"

#include <getopt.h>

#include <cstring>

#include "shell/shell.h"

namespace {

// Turns a command's static table into parsed options, help text and completion code. The parser,
// the help and both script writers walk the same list from all_options, so --help is accepted and
// offered without standing in a table; the usage line reads the table itself and leaves it out.
// Parsing fills a Parsed, whose given and value arrays are indexed by Opt, and relies on the
// global state of getopt_long, so two parses must not overlap. The script writers only build
// strings, which the caller prints.
const OptionSpec kHelpOption = {Opt::help, "help", 'h', nullptr, ValueKind::none, "show this help and end", nullptr,
                                 nullptr};

// The command's options and --help, which every command takes.
std::vector<const OptionSpec*> all_options(const CommandSpec& c) {
    // The pointers lead into the command's own table and to kHelpOption, so the table must outlive
    // the list. Help goes last, which also puts it last in the help text and the scripts.
    std::vector<const OptionSpec*> all;
    for (int i = 0; i < c.option_count; ++i) all.push_back(&c.options[i]);
    all.push_back(&kHelpOption);
    return all;
}

// "-f FILE", "--tagged", "-F FIELD,..."
std::string short_form(const OptionSpec& o) {
    // The letter wins when there is one, so the long name shows in a usage line only for options
    // without a letter.
    std::string text = o.short_name ? std::string("-") + o.short_name : std::string("--") + o.long_name;
    if (o.value_name) text += std::string(" ") + o.value_name;
    return text;
}

}  // namespace

std::string values_text(const std::vector<std::string>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        // The last gap gets "or", the earlier ones a comma: three values give "a, b or c", two
        // give "a or b". One value stands alone and an empty list gives an empty text.
        if (i > 0) text += i + 1 == values.size() ? " or " : ", ";
        text += values[i];
    }
    return text;
}

int command_usage_error(const CommandSpec& command, const std::string& text) {
    // The second line sends the user to the command's own help. The status is returned so that a
    // caller can report and end in one return statement.
    std::fprintf(stderr, "telvara %s: %s\nTry 'telvara %s --help'.\n", command.name, text.c_str(), command.name);
    return kExitError;
}

// Expects a fresh Parsed: words are appended, and flags set by an earlier parse would stay set. On
// an error or --help, what was read up to then remains in it.
int parse_command_line(const CommandSpec& command, int argc, char** argv, Parsed* parsed) {
    parsed->command = &command;
    const std::vector<const OptionSpec*> options = all_options(command);
    // ':' first: a missing value is told apart from an unknown option.
    std::string shorts = ":";
    std::vector<option> longs;
    for (const OptionSpec* o : options) {
        const int has_arg = o->value_name ? required_argument : no_argument;
        // Codes start above every character value, so a long option can't be taken for a letter.
        // Opt::fields has index 4 and gets 260, while its short form comes back as the letter
        // itself.
        const int code = 256 + static_cast<int>(o->id);
        if (o->short_name) {
            shorts.push_back(o->short_name);
            // A colon after a letter tells getopt_long that it takes a value: -f with a value and
            // -p without give ":f:p".
            if (o->value_name) shorts.push_back(':');
        }
        longs.push_back(option{o->long_name, has_arg, nullptr, code});
    }
    // getopt_long finds the end of the table by this all-zero entry; without it the scan would run
    // past the vector.
    longs.push_back(option{nullptr, 0, nullptr, 0});
    // getopt_long sees the command word as the program's name.
    const int count = argc - 1;
    char** words = argv + 1;
    // Silences getopt_long's own messages, so that an error is reported once, in the wording of
    // command_usage_error.
    opterr = 0;
    optind = 0;  // starts afresh (glibc)
    for (;;) {
        const int c = getopt_long(count, words, shorts.c_str(), longs.data(), nullptr);
        if (c == -1) break;
        if (c == '?' || c == ':') {
            // The option as typed: "-x", "--name" (getopt_long gives a known long
            // option by its code, an unknown one not at all).
            std::string typed;
            const OptionSpec* known = nullptr;
            // optopt holds the 256-based code for a known long option, the letter for a short one,
            // and 0 for an unknown long one. Only the first can match here; in the last case the
            // name is cut from the word just scanned, so "--colour=red" is reported as "--colour".
            for (const OptionSpec* o : options)
                if (optopt == 256 + static_cast<int>(o->id)) known = o;
            if (known) typed = std::string("--") + known->long_name;
            else if (optopt) typed = std::string("-") + static_cast<char>(optopt);
            else typed = std::string(words[optind - 1]).substr(0, std::string(words[optind - 1]).find('='));
            // Tested before known, because a short option lacking its value has no entry in known:
            // it is named by its letter alone.
            if (c == ':') return command_usage_error(command, "option '" + typed + "' needs a value");
            // A known long option that comes back as '?' was a flag written with a value, such as
            // "--tagged=x".
            if (known && !known->value_name) return command_usage_error(command, "option '" + typed + "' takes no value");
            return command_usage_error(command, "unknown option '" + typed + "'");
        }
        const OptionSpec* given = nullptr;
        // One option can arrive in two ways, as its code from the long name or as its letter, and
        // both must lead to the same entry.
        for (const OptionSpec* o : options)
            if (c == 256 + static_cast<int>(o->id) || (o->short_name && c == o->short_name)) given = o;
        if (!given) return command_usage_error(command, "unknown option");
        // Help ends the parse where it stands: a mistake before it has already been reported, one
        // after it is never looked at.
        if (given->id == Opt::help) {
            print_command_help(command, stdout);
            return kExitFound;
        }
        const int i = static_cast<int>(given->id);
        // given and value are kept apart, so an option given with an empty value still counts as
        // given. A repeated option overwrites its earlier value.
        parsed->given[i] = true;
        if (given->value_name) parsed->value[i] = optarg;
    }
    // GNU getopt_long moves operands behind the options as it scans, reordering argv itself, so
    // from optind on only operands are left, even when they were typed between options.
    for (int i = optind; i < count; ++i) parsed->words.push_back(words[i]);
    if (command.operand_kind == OperandKind::none && !parsed->words.empty())
        return command_usage_error(command, "unexpected argument '" + parsed->words[0] + "'");
    return -1;
}

std::string command_usage_line(const CommandSpec& command) {
    std::string line = std::string("telvara ") + command.name;
    for (int i = 0; i < command.option_count; ++i) line += " [" + short_form(command.options[i]) + "]";
    // A choice is spelled out from its values, as in "bash|zsh"; without a value function it falls
    // back to the operands text. That text must be "" for none, not a null pointer, since its
    // first character is read.
    if (command.operand_kind == OperandKind::choice && command.operand_values) {
        std::string shells;
        for (const std::string& v : command.operand_values()) shells += (shells.empty() ? "" : "|") + v;
        line += " " + shells;
    } else if (*command.operands) {
        line += std::string(" ") + command.operands;
    }
    return line;
}

namespace {

// Appends text to out in lines of at most 79 characters, the first indented by two
// blanks, the others by indent.
void append_wrapped(std::string* out, const std::string& text, size_t indent) {
    *out += "  ";
    size_t width = 2, start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const size_t length = end - start;
        // The 1 counts the blank before the word: at width 70 a word of 8 still fits (79), one of
        // 9 goes to the next line. The test against indent keeps a word too long for any line from
        // being broken off again and again; it simply overruns. Lengths are in bytes.
        if (width > indent && width + 1 + length > 79) {
            *out += '\n';
            out->append(indent, ' ');
            width = indent;
        } else if (width > 2) {
            *out += ' ';
            ++width;
        }
        out->append(text, start, length);
        width += length;
        start = end + 1;
    }
    *out += '\n';
}

}  // namespace

void print_command_help(const CommandSpec& command, FILE* out) {
    std::string text = "Usage: " + command_usage_line(command) + "\n" + command.summary + "\n\n";
    // One line an option: its forms, then its sentence.
    std::string values;
    // Options with values add their list to a separate text, printed after the whole table, so
    // that long lists don't break up the one-line entries.
    for (const OptionSpec* o : all_options(command)) {
        // The six blanks are as wide as "  -f, ", which keeps the long names in one column.
        std::string line = o->short_name ? std::string("  -") + o->short_name + ", " : std::string("      ");
        line += "--";
        line += o->long_name;
        if (o->value_name) {
            line += '=';
            line += o->value_name;
        }
        // Sentences start at column 26: "  -f, --file=FILE" is 17 characters and gets 9 blanks. A
        // form of 26 or more gets a single blank and pushes its sentence right.
        if (line.size() < 26) line.append(26 - line.size(), ' ');
        else line += ' ';
        text += line + o->sentence + "\n";
        if (o->values) {
            std::string list = std::string("--") + o->long_name + ": " + values_text(o->values());
            if (o->values_note) list += std::string(" (") + o->values_note + ")";
            append_wrapped(&values, list, 6);
        }
    }
    if (!values.empty()) text += "\n" + values;
    text += "\nExample:\n  ";
    text += command.example;
    text += '\n';
    std::fputs(text.c_str(), out);
}

namespace {

// The shell words of a list of values: "a b c".
std::string joined(const std::vector<std::string>& values) {
    // Both shells split this text at blanks, so a value holding a blank would be offered as two
    // words.
    std::string text;
    for (const std::string& v : values) text += (text.empty() ? "" : " ") + v;
    return text;
}

// What bash offers for an option's value.
std::string bash_value_action(const OptionSpec& o) {
    // The text runs inside _telvara, where cur is already set; bash functions see their caller's
    // locals, so the helpers read it too. An option of kind choice or list must have a values
    // function, which is called here untested.
    switch (o.kind) {
    case ValueKind::data_file: return "_telvara_data_files";
    case ValueKind::any_file: return "COMPREPLY=($(compgen -f -- \"$cur\"))";
    case ValueKind::choice: return "COMPREPLY=($(compgen -W \"" + joined(o.values()) + "\" -- \"$cur\"))";
    case ValueKind::list: return "_telvara_comma_list \"" + joined(o.values()) + "\"";
    case ValueKind::none:
    case ValueKind::text: break;
    }
    return "COMPREPLY=()";
}

// The text stops in the middle of _telvara: bash_completion_script adds the rest of the body and
// the closing brace. When bash splits "--file=x" into three words, cur is "x" and prev is "=", so
// prev is taken from two words back; when the word stays whole, the last test cuts it at the first
// "=". Either way the code that follows sees prev as "--file" and cur as "x".
const char kBashHead[] = R"BASH(# bash completion for telvara
# Data files: *.FIL, without the backup KWF$$$.FIL (and its kept copies) and the
# recovery files NAME$.FIL, NAME$1.FIL, ...
_telvara_data_files() {
    local f base
    COMPREPLY=()
    while IFS= read -r f; do
        base="${f##*/}"
        [[ "$base" =~ \$[0-9]*\.[Ff][Ii][Ll]$ || "$base" =~ ^[Kk][Ww][Ff]\$\$\$ ]] && continue
        COMPREPLY+=("$f")
    done < <(compgen -f -X '!*.[Ff][Ii][Ll]' -- "$cur")
    while IFS= read -r f; do COMPREPLY+=("$f/"); done < <(compgen -d -- "$cur")
    [ ${#COMPREPLY[@]} -gt 0 ] && compopt -o nospace 2>/dev/null
    return 0
}
# A list joined by commas: the part before the last comma is kept, the last part
# completed, and no blank follows, so that the next name can.
_telvara_comma_list() {
    local prefix=""
    [[ "$cur" == *,* ]] && prefix="${cur%,*},"
    COMPREPLY=($(compgen -P "$prefix" -W "$1" -- "${cur##*,}"))
    compopt -o nospace 2>/dev/null
    return 0
}
_telvara() {
    local cur prev cword
    cword=$COMP_CWORD
    cur="${COMP_WORDS[cword]}"
    prev="${COMP_WORDS[cword-1]}"
    # --option=value: bash breaks the word at the "=".
    if [ "$cur" = "=" ]; then
        cur=""
    elif [ "$prev" = "=" ] && [ "$cword" -ge 2 ]; then
        prev="${COMP_WORDS[cword-2]}"
    fi
    if [[ "$cur" == --*=* ]]; then
        prev="${cur%%=*}"
        cur="${cur#*=}"
    fi
)BASH";

}  // namespace

std::string bash_completion_script() {
    std::string commands;
    // Each name leaves a blank behind it, which parts the last one from "--help" below.
    for (const CommandSpec& c : shell_commands()) commands += std::string(c.name) + " ";
    std::string s = kBashHead;
    s += "    if [ \"$cword\" -eq 1 ]; then\n";
    s += "        COMPREPLY=($(compgen -W \"" + commands + "--help --version\" -- \"$cur\"))\n";
    s += "        return 0\n    fi\n";
    s += "    case \"${COMP_WORDS[1]}\" in\n";
    for (const CommandSpec& c : shell_commands()) {
        // Collects the option names offered when the word begins with a dash, both forms of each,
        // while the same loop writes the branches that complete values.
        std::string names;
        s += std::string("    ") + c.name + ")\n        case \"$prev\" in\n";
        for (const OptionSpec* o : all_options(c)) {
            std::string forms = std::string("--") + o->long_name;
            if (o->short_name) forms = std::string("-") + o->short_name + "|" + forms;
            if (!names.empty()) names += ' ';
            // Takes the part before the bar: "-f" from "-f|--file", or the whole long name when
            // there is no letter.
            names += forms.substr(0, forms.find('|'));
            if (o->short_name) names += std::string(" --") + o->long_name;
            // A flag is offered by name but gets no branch on prev, since the word after it is not
            // its value.
            if (!o->value_name) continue;
            s += "            " + forms + ") " + bash_value_action(*o) + "; return 0 ;;\n";
        }
        s += "        esac\n";
        // A value glued to its short option: -Fname,ph.
        std::string glued;
        for (const OptionSpec* o : all_options(c)) {
            if (!o->value_name || !o->short_name) continue;
            const std::string letter = std::string("-") + o->short_name;
            // For "-Fname,ph" the letter is stripped so that the action completes "name,ph", then
            // put back before each reply, because bash replaces the whole word. The "?" asks for
            // at least one character after the letter, so a bare "-F" goes on to the option names.
            glued += "            " + letter + "?*) cur=\"${cur#" + letter + "}\"; " + bash_value_action(*o) +
                     "; COMPREPLY=(\"${COMPREPLY[@]/#/" + letter + "}\"); return 0 ;;\n";
        }
        if (!glued.empty()) s += "        case \"$cur\" in\n" + glued + "        esac\n";
        s += "        if [[ \"$cur\" == -* ]]; then\n";
        s += "            COMPREPLY=($(compgen -W \"" + names + "\" -- \"$cur\"))\n";
        // Kinds text and none add no branch, so nothing is offered for a word without a dash.
        if (c.operand_kind == OperandKind::files) {
            s += "        else\n            COMPREPLY=($(compgen -f -- \"$cur\"))\n";
        } else if (c.operand_kind == OperandKind::folder) {
            s += "        else\n            COMPREPLY=($(compgen -d -- \"$cur\"))\n";
        } else if (c.operand_kind == OperandKind::choice && c.operand_values) {
            s += "        else\n            COMPREPLY=($(compgen -W \"" + joined(c.operand_values()) + "\" -- \"$cur\"))\n";
        }
        s += "        fi ;;\n";
    }
    s += "    esac\n    return 0\n}\ncomplete -F _telvara telvara\n";
    return s;
}

namespace {

// A text inside single quotes for zsh, with what _arguments reads there escaped:
// the brackets of an option's description, and also the colons of a message.
std::string zsh_words(const std::string& text, bool message = false) {
    std::string out;
    for (char c : text) {
        // A single quote can't be escaped inside single quotes, so the string is closed, an
        // escaped quote added and the string opened again: don't becomes don'\''t.
        if (c == '\'') out += "'\\''";
        else if (c == '[' || c == ']' || (message && c == ':')) {
            out += '\\';
            out += c;
        } else out += c;
    }
    return out;
}

std::string zsh_value_action(const OptionSpec& o) {
    switch (o.kind) {
    case ValueKind::data_file: return "_telvara_data_files";
    case ValueKind::any_file: return "_files";
    case ValueKind::choice: return "(" + joined(o.values()) + ")";
    // _values with "-s ," completes several values joined by commas, matching what the bash list
    // helper does.
    case ValueKind::list: return "_values -s , " + std::string(o.long_name) + " " + joined(o.values());
    case ValueKind::none:
    case ValueKind::text: break;
    }
    // A single blank is _arguments' way to say that a value is needed but no matches can be
    // offered; the message is still shown.
    return " ";
}

}  // namespace

std::string zsh_completion_script() {
    // "#compdef" must stay on the very first line, where zsh's completion system looks for it.
    std::string s = "#compdef telvara\n# zsh completion for telvara\n";
    s += "# Data files: *.FIL, without the backup KWF$$$.FIL (and its kept copies) and the\n"
         "# recovery files NAME$.FIL, NAME$1.FIL, ...\n";
    // The pattern after "~" is taken away from the matches: names ending in "$", optional digits
    // and ".fil", and those beginning with "kwf$$$". The doubled backslashes reach the script as
    // one, keeping each "$" literal.
    s += "_telvara_data_files() {\n"
         "    _files -g '(#i)*.fil~(#i)(*\\$<->#.fil|kwf\\$\\$\\$*)(-.)'\n"
         "}\n";
    s += "_telvara() {\n    local -a commands\n    commands=(\n";
    // _describe parts name from description at a colon, so colons within the summary are escaped.
    for (const CommandSpec& c : shell_commands())
        s += std::string("        '") + c.name + ":" + zsh_words(c.summary, true) + "'\n";
    s += "    )\n";
    s += "    if (( CURRENT == 2 )); then\n"
         "        _describe -t commands 'telvara command' commands\n"
         "        _arguments '--help[show the usage]' '--version[show the version]'\n"
         "        return\n    fi\n";
    // The command word becomes the first word, as _arguments expects of a command.
    s += "    local command=\"$words[2]\"\n    shift words\n    (( CURRENT-- ))\n";
    s += "    case \"$command\" in\n";
    for (const CommandSpec& c : shell_commands()) {
        // -s allows single-letter options to be grouped and -S stops option completion after "--",
        // both as getopt_long reads the line.
        s += std::string("    ") + c.name + ")\n        _arguments -s -S";
        for (const OptionSpec* o : all_options(c)) {
            std::string description = "[";
            description += zsh_words(o->sentence);
            description += ']';
            std::string value;
            if (o->value_name) {
                value = ":";
                value += zsh_words(o->value_name, true);
                value += ':';
                value += zsh_value_action(*o);
            }
            if (o->short_name) {
                // Gives '(-f --file)'{-f+,--file=}'[...]:FILE:...'. The braces stand outside the
                // quotes so that zsh expands them into two specs, and the list in front stops
                // either form from being offered once one is typed. "+" and "=" let the value be
                // glued on or follow as the next word.
                const std::string exclude = std::string("(-") + o->short_name + " --" + o->long_name + ")";
                s += " \\\n            '" + exclude + "'{-" + o->short_name + (o->value_name ? "+" : "") + ",--" +
                     o->long_name + (o->value_name ? "=" : "") + "}'" + description + value + "'";
            } else {
                s += " \\\n            '--" + std::string(o->long_name) + (o->value_name ? "=" : "") + description +
                     value + "'";
            }
        }
        // "*:" covers all remaining operands, "1:" only the first. Kind none adds no spec.
        if (c.operand_kind == OperandKind::files)
            s += " \\\n            '*:" + zsh_words(c.operands, true) + ":_files'";
        else if (c.operand_kind == OperandKind::folder)
            s += " \\\n            '1:" + zsh_words(c.operands, true) + ":_directories'";
        else if (c.operand_kind == OperandKind::choice && c.operand_values)
            s += " \\\n            '1:" + std::string("shell") + ":(" + joined(c.operand_values()) + ")'";
        else if (c.operand_kind == OperandKind::text)
            s += " \\\n            '1:" + zsh_words(c.operands, true) + ": '";
        s += " ;;\n";
    }
    // When zsh autoloads the file, the first call runs its whole text, which only defines the
    // functions; this last line passes that call on to _telvara.
    s += "    esac\n}\n_telvara \"$@\"\n";
    return s;
}
