// list, query and phone on small data files: the store's order, the choices, the
// matching of search mode, the number look-up, the exit codes and the messages.
#include "shell/options.h"
#include "shell_fixture.h"

namespace {

class ListQuery : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        AddressRecord adams = rec("Adams,Ann", "Acme", "Golf");
        set_phone(&adams, 0, "4165551234", 'O');
        set_phone(&adams, 2, "9055550077", 'H');
        AddressRecord acme = rec("", "Acme Widgets", "Work");
        set_phone(&acme, 1, "   5550077", 'F');
        AddressRecord smith = rec("Goldsmith,Sam", "", "golf");
        set_phone(&smith, 0, "6135550077", 'C');
        AddressRecord smithers = rec("SMITHERS,Wayl N", "Plant");
        write_file(path("ADDRESS.FIL"), file_bytes({adams, acme, smith, smithers}, {4, 1}));
    }
};

TEST_F(ListQuery, ListPrintsTheStoresOrderAndChoosesByTagAndGroup) {
    RunResult r = telvara("list -p -F number,name,company,tagged");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1\tAdams,Ann\tAcme\t*\n2\t\tAcme Widgets\t\n3\tGoldsmith,Sam\t\t\n4\tSMITHERS,Wayl N\tPlant\t*\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(telvara("list --tagged -p -F name").out, "Adams,Ann\nSMITHERS,Wayl N\n");
    EXPECT_EQ(telvara("list --group GOLF -p -F name,group").out, "Adams,Ann\tGolf\nGoldsmith,Sam\tgolf\n");
    EXPECT_EQ(telvara("list -p -F natural,phone1,phones -f address.fil").out.substr(0, 64),
              "Ann Adams\t(416) 555-1234 O\t(416) 555-1234 O, (905) 555-0077 H\n\t\t");
    // Without -p the columns line up to the field widths.
    EXPECT_EQ(telvara("list -F name,group").out.substr(0, 74), "Adams,Ann                       Golf\n"
                                                               "                                Work\n");
    EXPECT_EQ(telvara("list --group none").status, 1);
}

TEST_F(ListQuery, QueryMatchesAsSearchModeDoes) {
    // Letters in any case, anywhere in the field, in the store's order.
    EXPECT_EQ(telvara("query -p -F name smi").out, "Goldsmith,Sam\nSMITHERS,Wayl N\n");
    // Text stops at the first two blanks; one blank is searched for.
    EXPECT_EQ(telvara("query -p -F name 'Wayl N'").out, "SMITHERS,Wayl N\n");
    EXPECT_EQ(telvara("query -p -F name 'Wayl  X'").out, "SMITHERS,Wayl N\n");
    EXPECT_EQ(telvara("query -p -F name 'Wayl X'").status, 1);
    // The field is blank after what was typed: one blank at the end ends the text too.
    EXPECT_EQ(telvara("query -p -F name 'smi '").out, "Goldsmith,Sam\nSMITHERS,Wayl N\n");
    EXPECT_EQ(telvara("query --field company -p -F company acme").out, "Acme\nAcme Widgets\n");
    EXPECT_EQ(telvara("query --field group -p -F name GOLF").out, "Adams,Ann\nGoldsmith,Sam\n");
    // Phone: the last four digits; matches in phone 1 first, then phone 2, phone 3.
    EXPECT_EQ(telvara("query --field phone -p -F number 0077").out, "3\n2\n1\n");
    // Tagged: in the order of tagging.
    EXPECT_EQ(telvara("query --field tagged -p -F number").out, "4\n1\n");
}

TEST_F(ListQuery, PhoneByNameAndWhoIsCalling) {
    RunResult r = telvara("phone -p adams");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "(416) 555-1234\tAnn Adams\toffice\n(905) 555-0077\tAnn Adams\thome\n");
    EXPECT_EQ(telvara("phone -p 1-416-555-1234").out, "(416) 555-1234\tAnn Adams\toffice\n");
    EXPECT_EQ(telvara("phone -p 5550077").out,
              "(905) 555-0077\tAnn Adams\thome\n555-0077\tAcme Widgets\tfax\n(613) 555-0077\tSam Goldsmith\tcar\n");
    // Ten digits find a number stored without its area code.
    EXPECT_EQ(telvara("phone -p 2125550077").out, "555-0077\tAcme Widgets\tfax\n");
    EXPECT_EQ(telvara("phone '(416) 555-1234'").out, "(416) 555-1234  Ann Adams                       office\n");
    EXPECT_EQ(telvara("phone 9999").status, 1);
    EXPECT_EQ(telvara("phone 12").status, 2);
}

TEST_F(ListQuery, OptionsLongOrShortWithTheirValuesGluedOrApart) {
    std::rename(path("ADDRESS.FIL").c_str(), path("BOOK.FIL").c_str());
    const std::string expected = "Adams,Ann\tGolf\nGoldsmith,Sam\tgolf\n";
    for (const char* args : {"list -f BOOK.FIL --group golf -p -F name,group", "list -fBOOK.FIL --group=golf -pFname,group",
                             "list --file BOOK.FIL --group golf --parsable --fields name,group",
                             "list --file=book.fil --group=GOLF --parsable --fields=name,group",
                             "list --fil=BOOK.FIL --gr golf --pars --fields=name,group"}) {
        RunResult r = telvara(args);
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        EXPECT_EQ(r.out, expected) << args;
    }
    // -F and --field know the postal code by the same names.
    EXPECT_EQ(telvara("query -f BOOK.FIL --field postcode -p -F name,postcode,pcode x").status, 1);
    EXPECT_EQ(telvara("query -f BOOK.FIL --field=pcode -p -F name x").status, 1);
    // Options after the words, and -- before a word that begins with a dash.
    EXPECT_EQ(telvara("query smi -f BOOK.FIL -pF name").out, "Goldsmith,Sam\nSMITHERS,Wayl N\n");
    EXPECT_EQ(telvara("phone -f BOOK.FIL -p -- -5550077").status, 0);
}

// Nothing found: exit 1, standard output empty, a line on standard error.
TEST_F(ListQuery, NothingFoundIsToldOnStandardError) {
    for (const char* args : {"query nobody", "query --field tagged -F name --file=x.fil", "phone 9999",
                             "phone nobody", "list --group none", "list --tagged -f x.fil"}) {
        write_file(path("x.fil"), file_bytes({rec("Untagged,Una")}));
        RunResult r = telvara(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(r.err.find("telvara: no record"), std::string::npos) << args << ": " << r.err;
    }
}

// Output that cannot be written (a full disk, a closed standard output) makes the
// command fail with a message, instead of ending as if the records had been printed.
TEST_F(ListQuery, OutputThatCannotBeWrittenFails) {
    for (const char* to : {">/dev/full", ">&-"}) {
        for (const char* args : {"list", "query adams", "phone 5551234", "export --format vcard4", "list --help",
                                 "completion bash", "--version"}) {
            const std::string err = path(".stderr");
            const std::string command = "cd '" + dir + "' && env -u TELVARA_DRIVE_C '" TELVARA_BINARY_DIR
                                        "/telvara' " + args + " </dev/null " + to + " 2>'" + err + "'";
            const int raw = std::system(command.c_str());
            const std::string what = std::string(args) + " " + to;
            EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << what;
            EXPECT_NE(read_file(err).find(": standard output: write error\n"), std::string::npos)
                << what << ": " << read_file(err);
        }
    }
    // Nothing found prints nothing, so there is nothing to fail.
    EXPECT_EQ(std::system(("cd '" + dir + "' && '" TELVARA_BINARY_DIR "/telvara' query nobody >/dev/full 2>/dev/null")
                              .c_str()) >> 8,
              1);
}

// COMMAND --help: the usage, one line an option with its sentence, the allowed
// values, an example; nothing wider than 79 columns.
TEST_F(ListQuery, HelpListsEachOptionOnOneLine) {
    for (const CommandSpec& c : shell_commands()) {
        for (const char* form : {" --help", " -h"}) {
            RunResult r = telvara(std::string(c.name) + form);
            EXPECT_EQ(r.status, 0) << c.name;
            EXPECT_EQ(r.out.rfind("Usage: telvara " + std::string(c.name), 0), 0u) << r.out;
            EXPECT_NE(r.out.find("\nExample:\n  "), std::string::npos) << r.out;
            std::istringstream lines(r.out);
            for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
            for (int i = 0; i < c.option_count; ++i) {
                const OptionSpec& o = c.options[i];
                std::string start = o.short_name ? std::string("  -") + o.short_name + ", --" : "      --";
                start += o.long_name;
                const size_t at = r.out.find("\n" + start);
                ASSERT_NE(at, std::string::npos) << c.name << " " << o.long_name;
                const std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
                EXPECT_EQ(line.substr(line.size() - std::strlen(o.sentence)), o.sentence) << line;
                if (o.values) {
                    EXPECT_NE(r.out.find("  --" + std::string(o.long_name) + ": " + o.values()[0]), std::string::npos);
                }
            }
        }
    }
}

TEST_F(ListQuery, UsageAndFileErrors) {
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"list --bogus", "telvara list: unknown option '--bogus'\nTry 'telvara list --help'.\n"},
        {"list --bogus=3 -x", "telvara list: unknown option '--bogus'"},
        {"phone -x 5550077", "telvara phone: unknown option '-x'"},
        {"list --tagged=yes", "option '--tagged' takes no value"},
        {"list extra", "unexpected argument 'extra'"},
        {"bogus", "telvara: unknown command 'bogus'\nTry 'telvara --help'.\n"},
        {"list -F name,colour", "unknown field 'colour'"},
        {"query --field city x", "unknown field 'city'"},
        {"query", "give one TEXT"},
        {"query ' x'", "empty or begins with a blank"},
        {"query -f", "option '-f' needs a value"},
        {"list --group", "option '--group' needs a value"},
        {"list -f missing.fil", "missing.fil: no such data file"},
        {"export -f ADDRESS.FIL", "--format is needed"},
        {"export --format xml", "unknown format 'xml'"},
        {"import --format=xml in.vcf", "unknown format 'xml' (vcard, csv, google-csv or outlook-csv)"},
        {"list --fi x", "unknown option '--fi'"},
        {"import", "give the files to import"},
        {"completion fish", "no completion for 'fish'"},
    };
    for (const Case& c : cases) {
        RunResult r = telvara(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    EXPECT_FALSE(file_exists(path("missing.fil")));
    EXPECT_FALSE(file_exists(path("TELVRA.CFG")));
    // A file that is not a data file is refused, and left as it was.
    write_file(path("BAD.FIL"), std::string("\x05\x00short", 7));
    RunResult r = telvara("list -f bad.fil");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not loaded"), std::string::npos);
    EXPECT_EQ(read_file(path("BAD.FIL")), std::string("\x05\x00short", 7));
    EXPECT_EQ(telvara("query --help").status, 0);
}

TEST_F(ListQuery, CompletionScripts) {
    RunResult bash = telvara("completion bash");
    EXPECT_EQ(bash.status, 0);
    EXPECT_NE(bash.out.find("complete -F _telvara telvara"), std::string::npos);
    EXPECT_EQ(std::system(("bash -n <<'EOF'\n" + bash.out + "\nEOF").c_str()), 0);
    RunResult zsh = telvara("completion zsh");
    EXPECT_EQ(zsh.out.compare(0, 17, "#compdef telvara\n"), 0);
}

}  // namespace
