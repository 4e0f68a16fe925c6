// The man pages as built: each one formats without a warning, and telvara(1) names
// every command and every host variable the programs read.
#include "shell/options.h"
#include "shell/shell_common.h"
#include "shell_fixture.h"

namespace {

TEST(ManPages, FormatCleanlyAndNameTheCommandsAndVariables) {
    const std::string man = TELVARA_BINARY_DIR "/man/";
    // The shell's "command -v" exits with 0 only when groff is found. Without groff the loop still
    // checks that each page exists and holds no placeholder, and leaves out just the formatting.
    const bool groff = std::system("command -v groff >/dev/null 2>&1") == 0;
    for (const char* page : {"telvara.1", "telvset.1", "telvara-escp2pdf.1"}) {
        const std::string text = read_file(man + page);
        ASSERT_FALSE(text.empty()) << page;
        // A single "@" anywhere fails the page, so the text of a page cannot use that character
        // even where it is meant.
        EXPECT_EQ(text.find('@'), std::string::npos) << page << ": a placeholder was left";
        if (!groff) continue;
        // -z drops the formatted output and -ww turns on every warning, so what remains is
        // messages only. They go to standard error, and popen reads standard output, hence the
        // 2>&1.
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

// The page names what the option tables hold: every option in its long and short
// form, every field and format; and each page lists each exit status.
TEST(ManPages, NameEveryOptionFieldFormatAndExitStatus) {
    const std::string man = read_file(TELVARA_BINARY_DIR "/man/telvara.1");
    // The man source writes a hyphen as \- so that it prints as a plain minus. The words from the
    // option tables need the same form before the search: "--format" is looked up as \-\-format.
    const auto troff = [](const std::string& word) {
        std::string out;
        for (char c : word) out += c == '-' ? std::string("\\-") : std::string(1, c);
        return out;
    };
    for (const CommandSpec& c : shell_commands()) {
        EXPECT_NE(man.find(".B telvara " + std::string(c.name)), std::string::npos) << c.name;
        for (int i = 0; i < c.option_count; ++i) {
            const OptionSpec& o = c.options[i];
            EXPECT_NE(man.find(troff(std::string("--") + o.long_name)), std::string::npos) << o.long_name;
            if (o.short_name) {
                EXPECT_NE(man.find(troff(std::string("-") + o.short_name)), std::string::npos);
            }
            // Only an option with a fixed set of values has this function; it is null for the
            // others and must be tested before the call.
            if (o.values) {
                for (const std::string& v : o.values()) EXPECT_NE(man.find(troff(v)), std::string::npos) << v;
            }
        }
    }
    const std::string telvset = read_file(TELVARA_BINARY_DIR "/man/telvset.1");
    const std::string filter = read_file(TELVARA_BINARY_DIR "/man/telvara-escp2pdf.1");
    for (const std::string* page : {&man, &telvset})
        for (const char* status : {".B 0\n", ".B 1\n", ".B 2\n", ".BI 128+ N\n"})
            EXPECT_NE(page->find(status), std::string::npos) << status;
    EXPECT_NE(filter.find("2 for a wrong command line, 1 when the output cannot be written"), std::string::npos);
}

}  // namespace

namespace {

// Every "$ telvara ..." example of the README's section on the shell commands, run
// in a folder holding the demo book, prints what the README shows below it
// (standard output, then standard error).
TEST_F(CommandTest, ReadmeExamplesRunAsPrinted) {
    const std::string readme = read_file(TELVARA_SOURCE_DIR "/README.md");
    const size_t from = readme.find("## Commands for the shell");
    const size_t to = readme.find("\n## ", from + 1);
    // This has to come before the substr below, which throws when the heading was not found. A
    // missing next heading is harmless: the length is then cut at the end of the text.
    ASSERT_NE(from, std::string::npos);
    std::istringstream lines(readme.substr(from, to - from));
    ASSERT_EQ(std::system(("'" TELVARA_BINARY_DIR "/telvara_mkdemo' '" TELVARA_SOURCE_DIR
                           "/tools/demo-records.txt' '" + path("ADDRESS.FIL") + "' >/dev/null").c_str()),
              0);
    struct Example {
        std::string command, shown;
    };
    std::vector<Example> examples;
    // A line "    $ telvara list" starts an example with the command "telvara list", and the
    // indented lines after it are its output without the four blanks. An empty line closes the
    // example by adding one with an empty command, which collects any later indented text that is
    // not output and is passed over below.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("    $ ", 0) == 0) examples.push_back({line.substr(6), ""});
        else if (!examples.empty() && line.rfind("    ", 0) == 0) examples.back().shown += line.substr(4) + "\n";
        else if (!examples.empty() && !examples.back().command.empty() && line.empty()) examples.push_back({"", ""});
    }
    int run = 0;
    for (const Example& e : examples) {
        // fzf waits for a choice at a terminal, so its examples cannot run here.
        if (e.command.empty() || e.command.find("fzf") != std::string::npos) continue;
        // The cd comes first, so .out and .err land in the test's folder. The parentheses make the
        // redirections cover a whole pipeline or list of commands, and the PATH in front makes a
        // bare "telvara" the one just built.
        const std::string command = "cd '" + dir + "' && (PATH='" TELVARA_BINARY_DIR "':\"$PATH\"; " + e.command +
                                    ") >.out 2>.err";
        // The exit status is not checked, so an example may also show a command that fails, with
        // its message.
        std::system(command.c_str());
        EXPECT_EQ(read_file(path(".out")) + read_file(path(".err")), e.shown) << e.command;
        ++run;
    }
    // Without a minimum, a README whose headings or indentation changed could yield no examples
    // and the test would pass having compared nothing.
    EXPECT_GE(run, 8);
}

}  // namespace
