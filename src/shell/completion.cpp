// completion: the bash and zsh completion scripts, printed for the shell to load
// ("source <(telvara completion bash)") and installed beside the man pages.
#include <cstdio>
#include <cstring>

#include "shell/shell.h"
#include "shell/shell_common.h"

namespace {

const char kBash[] = R"BASH(# bash completion for telvara
_telvara() {
    local cur prev words cword
    if declare -F _init_completion >/dev/null 2>&1; then
        _init_completion || return
    else
        cur="${COMP_WORDS[COMP_CWORD]}"; prev="${COMP_WORDS[COMP_CWORD-1]}"
        words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD
    fi
    local fields="number name natural group title company address suite city prov pcode phone1 phone2 phone3 phone4 phones note tagged"
    if [ "$cword" -eq 1 ]; then
        COMPREPLY=($(compgen -W "list query phone export import sync completion --help --version" -- "$cur"))
        return
    fi
    local command="${words[1]}"
    case "$prev" in
        -f) COMPREPLY=($(compgen -f -X '!*.[Ff][Ii][Ll]' -- "$cur") $(compgen -d -- "$cur")); return ;;
        -o) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --format)
            if [ "$command" = import ]; then
                COMPREPLY=($(compgen -W "vcard csv google-csv outlook-csv" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "vcard3 vcard4 csv google-csv outlook-csv" -- "$cur"))
            fi
            return ;;
        --field) COMPREPLY=($(compgen -W "name group title company postcode phone tagged" -- "$cur")); return ;;
        -F) COMPREPLY=($(compgen -W "$fields" -- "${cur##*,}")); return ;;
        --group) return ;;
        --prefer) COMPREPLY=($(compgen -W "here there" -- "$cur")); return ;;
    esac
    case "$command" in
        list) COMPREPLY=($(compgen -W "-f --tagged --group -p -F" -- "$cur")) ;;
        query) COMPREPLY=($(compgen -W "-f --field -p -F" -- "$cur")) ;;
        phone) COMPREPLY=($(compgen -W "-f -p" -- "$cur")) ;;
        export) COMPREPLY=($(compgen -W "-f --format --tagged -o" -- "$cur")) ;;
        import)
            if [[ "$cur" == -* ]]; then
                COMPREPLY=($(compgen -W "-f --format --dry-run" -- "$cur"))
            else
                COMPREPLY=($(compgen -f -- "$cur"))
            fi ;;
        sync)
            if [[ "$cur" == -* ]]; then
                COMPREPLY=($(compgen -W "-f --dry-run --prefer --force" -- "$cur"))
            else
                COMPREPLY=($(compgen -d -- "$cur"))
            fi ;;
        completion) COMPREPLY=($(compgen -W "bash zsh" -- "$cur")) ;;
    esac
}
complete -F _telvara telvara
)BASH";

const char kZsh[] = R"ZSH(#compdef telvara
# zsh completion for telvara
_telvara() {
    local -a commands fields
    commands=(
        'list:print the records, one a line'
        'query:the records whose field holds a text'
        'phone:the numbers of the records found, or who has a number'
        'export:write the records as vCards or CSV'
        'import:add contacts from vCard or CSV files'
        'sync:keep the data file and a vdir in step both ways'
        'completion:print the completion script for bash or zsh'
    )
    fields=(number name natural group title company address suite city prov pcode phone1 phone2 phone3 phone4 phones note tagged)
    if (( CURRENT == 2 )); then
        _describe -t commands 'telvara command' commands
        _arguments '--help[show the usage]' '--version[show the version]'
        return
    fi
    local data='-f[data file]:data file:_files -g "*.(#i)fil(-.)"'
    case "$words[2]" in
        list) _arguments $data '--tagged[only the tagged records]' '--group[only this group]:group:' \
                  '-p[tab-separated fields only]' "-F[fields to print]:fields:_values -s , field $fields" ;;
        query) _arguments $data '--field[field to search]:field:(name group title company postcode phone tagged)' \
                   '-p[tab-separated fields only]' "-F[fields to print]:fields:_values -s , field $fields" \
                   '1:text to look for:' ;;
        phone) _arguments $data '-p[tab-separated]' '1:name or digits:' ;;
        export) _arguments $data '--format[format]:format:(vcard3 vcard4 csv google-csv outlook-csv)' \
                    '--tagged[only the tagged records]' '-o[output file]:output file:_files' ;;
        import) _arguments $data '--format[format]:format:(vcard csv google-csv outlook-csv)' \
                    '--dry-run[only report]' '*:contact file:_files' ;;
        sync) _arguments $data '--dry-run[only report what would change]' \
                  '--prefer[settle conflicts for one side]:side:(here there)' \
                  '--force[take over an emptied side, pair with another folder]' '1:vdir:_directories' ;;
        completion) _arguments '1:shell:(bash zsh)' ;;
    esac
}
_telvara "$@"
)ZSH";

}  // namespace

int cmd_completion(int argc, char** argv) {
    Args a = args_begin(argc, argv);
    if (argc != 3) return usage_error(&a, "name the shell: bash or zsh");
    if (std::strcmp(argv[2], "bash") == 0) std::fputs(kBash, stdout);
    else if (std::strcmp(argv[2], "zsh") == 0) std::fputs(kZsh, stdout);
    else return usage_error(&a, std::string("no completion for '") + argv[2] + "' (bash or zsh)");
    return kExitFound;
}
