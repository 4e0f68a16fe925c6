// Entry of the setup program. Its option screens are not built yet: it answers
// --help and --version and otherwise says so.
#include <cstdio>
#include <cstring>

#include "platform/terminal.h"

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "Usage: telvset PATH-OF-TELVRA.CFG\n"
            "       telvset --help | --version\n"
            "Edits the settings in TELVRA.CFG.\n"
            "\n");
        std::fputs(platform_usage_variables(), stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("telvset %s (built %s)\n", TELVARA_VERSION, TELVARA_BUILD_DATE);
        return 0;
    }
    std::fprintf(stderr, "telvset: the setup screens are not available yet\n");
    return 1;
}
