// Entry of the setup program: --help and --version, otherwise the setup screens on the
// settings file named by the first argument.
#include <cstdio>
#include <cstring>

#include "platform/host/host.h"
#include "screen/screen.h"
#include "setup/setup_program.h"

namespace {

// The usage goes to standard output when asked for, to standard error after a wrong
// option (with exit status 2).
void print_usage(std::FILE* out) {
    std::fputs(
        "Usage: telvset PATH-OF-TELVRA.CFG\n"
        "       telvset --help | --version\n"
        "Edits every setting in TELVRA.CFG on the menu CONFIGURATION LIST: the user file\n"
        "directory, modem, printer, mail merge, monitor and keypad. F10 at the menu saves\n"
        "the whole record; Esc leaves (saving only what an option screen left with F10).\n"
        "\n",
        out);
    std::fputs(platform_usage_variables(), out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        print_usage(stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("telvset %s (built %s)\n", TELVARA_VERSION, TELVARA_BUILD_DATE);
        return 0;
    }
    // Any other word starting with "-" is a wrong option, not a settings file; "./-x"
    // names a file of that name.
    if (argc > 1 && argv[1][0] == '-' && argv[1][1] != '\0') {
        std::fprintf(stderr, "telvset: unknown option '%s'\n", argv[1]);
        print_usage(stderr);
        return 2;
    }
    platform_open();
    screen_reset();
    const int status = run_telvset(argc > 1 ? argv[1] : nullptr);
    platform_close();
    return status;
}
