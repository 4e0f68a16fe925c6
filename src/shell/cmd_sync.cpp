// sync: the command line of telvara sync; the work is in sync/.
#include <string>
#include <vector>

#include "shell/shell.h"
#include "shell/shell_common.h"
#include "sync/sync.h"

namespace {

struct Side {
    const char* name;
    Prefer prefer;
};

const Side kSides[] = {{"here", Prefer::here}, {"there", Prefer::there}};

}  // namespace

std::vector<std::string> sync_side_names() {
    std::vector<std::string> names;
    for (const Side& s : kSides) names.push_back(s.name);
    return names;
}

int cmd_sync(const Parsed& parsed) {
    SyncOptions o;
    o.dry_run = parsed.has(Opt::dry_run);
    o.force = parsed.has(Opt::force);
    if (parsed.has(Opt::prefer)) {
        bool known = false;
        for (const Side& s : kSides)
            if (parsed.get(Opt::prefer) == s.name) {
                o.prefer = s.prefer;
                known = true;
            }
        if (!known)
            return usage_error(parsed, "--prefer takes " + values_text(sync_side_names()) + ", not '" +
                                           parsed.get(Opt::prefer) + "'");
    }
    if (parsed.words.size() != 1)
        return usage_error(parsed, parsed.words.empty() ? "name the vdir to sync with" : "one vdir only");
    o.dir = parsed.words[0];
    if (!find_data_file(parsed.get(Opt::file), &o.data_path, &o.data_exists)) return kExitError;
    if (o.dry_run) return sync_run(o);
    // A quit signal waits until the run has written what it writes (the cards, the
    // data file's save, the state), then ends the command with 128 + signal.
    shell_defer_quit("sync", "the sync");
    shell_tell_save_waits("sync");
    return shell_end(sync_run(o));
}
