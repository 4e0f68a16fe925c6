// sync: the command line of telvara sync; the work is in sync/.
#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "shell/shell.h"
#include "shell/shell_common.h"
#include "sync/sync.h"

namespace {

// Reads the options into *o; false after a usage error (reported).
bool read_sync_options(int argc, char** argv, SyncOptions* o, std::string* file) {
    static const option kOptions[] = {
        {"file", required_argument, nullptr, 'f'},   {"dry-run", no_argument, nullptr, 'n'},
        {"prefer", required_argument, nullptr, 'p'}, {"force", no_argument, nullptr, 'F'},
        {nullptr, 0, nullptr, 0},
    };
    Args a = args_begin(argc, argv);
    opterr = 0;
    optind = 0;  // a fresh scan (GNU)
    // argv[1] is the command word, which getopt takes for the program name.
    for (int c; (c = getopt_long(argc - 1, argv + 1, ":f:", kOptions, nullptr)) != -1;) {
        switch (c) {
        case 'f': *file = optarg; break;
        case 'n': o->dry_run = true; break;
        case 'F': o->force = true; break;
        case 'p':
            if (std::strcmp(optarg, "here") == 0) o->prefer = Prefer::here;
            else if (std::strcmp(optarg, "there") == 0) o->prefer = Prefer::there;
            else return usage_error(&a, std::string("--prefer takes here or there, not '") + optarg + "'"), false;
            break;
        case ':': return usage_error(&a, std::string("option ") + argv[optind] + " needs a value"), false;
        default: return usage_error(&a, std::string("unknown option ") + argv[optind]), false;
        }
    }
    const int words = argc - 1 - optind;
    if (words != 1) return usage_error(&a, words == 0 ? "name the vdir to sync with" : "one vdir only"), false;
    o->dir = argv[1 + optind];
    return true;
}

}  // namespace

int cmd_sync(int argc, char** argv) {
    SyncOptions o;
    std::string file;
    if (!read_sync_options(argc, argv, &o, &file)) return kExitError;
    if (!find_data_file(file, &o.data_path, &o.data_exists)) return kExitError;
    if (o.dry_run) return sync_run(o);
    // A quit signal waits until the run has written what it writes (the cards, the
    // data file's save, the state), then ends the command with 128 + signal.
    shell_defer_quit("sync", "the sync");
    shell_tell_save_waits("sync");
    return shell_end(sync_run(o));
}
