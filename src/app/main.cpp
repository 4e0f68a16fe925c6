// Entry of the main program: the command-line options, then the terminal is opened,
// the address book runs, and the terminal is restored (with the kept messages). A
// command word (list, query, ...) runs that command instead, without the terminal.
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "platform/host/host.h"
#include "shell/shell.h"

namespace {

// The usage, asked for with --help; a wrong word gets one line that points here, on
// standard error with exit status 2.
void print_usage(std::FILE* out) {
    std::fprintf(out,
        "Usage: telvara [--help | --version]\n"
        "       telvara COMMAND [OPTIONS]\n"
        "Address book on an 80 x 25 text screen. TELVRA.CFG and the data files are\n"
        "read from the working directory (drive C:).\n"
        "\n"
        "Commands, which work on a data file without the screen:\n");
    shell_print_usages(out);
    std::fprintf(out, "\n");
    std::fputs(platform_usage_variables(), out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        if (shell_is_command(argv[1])) return shell_run(argc, argv);
        if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
            print_usage(stdout);
            return shell_output_status("telvara", 0);
        }
        if (std::strcmp(argv[1], "--version") == 0) {
            std::printf("telvara %s (built %s)\n", TELVARA_VERSION, TELVARA_BUILD_DATE);
            return shell_output_status("telvara", 0);
        }
        std::fprintf(stderr, argv[1][0] == '-' ? "telvara: unknown option '%s'\n" : "telvara: unknown command '%s'\n",
                     argv[1]);
        std::fputs("Try 'telvara --help'.\n", stderr);
        return 2;
    }
    platform_open();
    int status = run_telvara();
    platform_close();
    return status;
}
