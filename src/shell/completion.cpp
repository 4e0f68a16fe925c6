// completion: the bash and zsh completion scripts, printed for the shell to load
// ("source <(telvara completion bash)") and installed beside the man pages. Both
// are written from the commands' option tables.
#include <cstdio>
#include <string>

#include "shell/options.h"
#include "shell/shell.h"
#include "shell/shell_common.h"

namespace {

struct Shell {
    const char* name;
    std::string (*script)();
};

const Shell kShells[] = {{"bash", bash_completion_script}, {"zsh", zsh_completion_script}};

}  // namespace

std::vector<std::string> completion_shell_names() {
    std::vector<std::string> names;
    for (const Shell& s : kShells) names.push_back(s.name);
    return names;
}

int cmd_completion(const Parsed& parsed) {
    if (parsed.words.size() != 1) return usage_error(parsed, "name the shell: " + values_text(completion_shell_names()));
    for (const Shell& s : kShells)
        if (parsed.words[0] == s.name) {
            std::fputs(s.script().c_str(), stdout);
            return kExitFound;
        }
    return usage_error(parsed, "no completion for '" + parsed.words[0] + "' (" + values_text(completion_shell_names()) +
                                   ")");
}
