// The man pages as built: each one formats without a warning, and telvara(1) names
// every command and every host variable the programs read.
#include "shell_fixture.h"

namespace {

TEST(ManPages, FormatCleanlyAndNameTheCommandsAndVariables) {
    const std::string man = TELVARA_BINARY_DIR "/man/";
    const bool groff = std::system("command -v groff >/dev/null 2>&1") == 0;
    for (const char* page : {"telvara.1", "telvset.1", "telvara-escp2pdf.1"}) {
        const std::string text = read_file(man + page);
        ASSERT_FALSE(text.empty()) << page;
        EXPECT_EQ(text.find('@'), std::string::npos) << page << ": a placeholder was left";
        if (!groff) continue;
        const std::string check = "groff -man -t -ww -z '" + man + page + "' 2>&1";
        FILE* p = popen(check.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buffer[256];
        std::string warnings;
        while (fgets(buffer, sizeof buffer, p)) warnings += buffer;
        pclose(p);
        EXPECT_EQ(warnings, "") << page;
    }
    const std::string telvara = read_file(man + "telvara.1");
    for (const char* word : {".B list", ".B query", ".B phone", ".B export", ".B import", ".B sync", ".B completion",
                             "TELVARA_DRIVE_A", "TELVARA_COM1", "TELVARA_LPT1", "TELVARA_MOUSE", "KWF$$$.FIL", "TELVRA.CFG"})
        EXPECT_NE(telvara.find(word), std::string::npos) << word;
}

}  // namespace
