// The completion scripts at work: bash runs the completion function with
// COMP_WORDS and COMP_CWORD set as it sets them on Tab, and the words it offers
// (COMPREPLY) are checked; zsh loads its script through compinit.
#include "shell/options.h"
#include "shell_fixture.h"

namespace {

class Completion : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        write_file(path("completion.bash"), telvara("completion bash").out);
        for (const char* name : {"ADDRESS.FIL", "book.fil", "KWF$$$.FIL", "KWF$$$01.FIL", "ADDRESS$.FIL",
                                 "ADDRESS$12.FIL", "notes.txt"})
            write_file(path(name), "");
        mkdir(path("old").c_str(), 0777);
    }
    // The words offered for the command line of words (the last is the one being
    // completed), sorted, one a line; "nospace" first when no blank is to follow.
    std::string offered(const std::string& words) const {
        const std::string script = "source ./completion.bash\n"
                                   "compopt() { [ \"$*\" = '-o nospace' ] && nospace=1; }\n"
                                   "COMP_WORDS=(" + words + ")\n"
                                   "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                                   "_telvara\n"
                                   "[ -n \"$nospace\" ] && echo nospace\n"
                                   "[ ${#COMPREPLY[@]} -gt 0 ] && printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n";
        write_file(path("run.bash"), script);
        return telvara_shell("bash ./run.bash");
    }
    std::string telvara_shell(const std::string& command) const {
        const std::string out = path(".out");
        std::system(("cd '" + dir + "' && " + command + " >'" + out + "' 2>&1").c_str());
        return read_file(out);
    }
};

TEST_F(Completion, BashOffersCommandsOptionsValuesAndDataFiles) {
    struct Case {
        const char* words;
        const char* offered;
    } cases[] = {
        {"telvara ''", "--help\n--version\ncompletion\nexport\nimport\nlist\nphone\nquery\nsync\n"},
        {"telvara sync --prefer ''", "here\nthere\n"},
        {"telvara sync -f ADDRESS.FIL ol", "old\n"},
        {"telvara ex", "export\n"},
        {"telvara export --format ''", "csv\ngoogle-csv\noutlook-csv\nvcard3\nvcard4\n"},
        {"telvara export --format = vc", "vcard3\nvcard4\n"},
        {"telvara import --format ''", "csv\ngoogle-csv\noutlook-csv\nvcard\n"},
        {"telvara query --field p", "phone\npostcode\n"},
        // After a comma the part before it is kept, and no blank follows.
        {"telvara list -F name,ph", "nospace\nname,phone1\nname,phone2\nname,phone3\nname,phone4\nname,phones\n"},
        {"telvara list --fields = title,co", "nospace\ntitle,company\n"},
        {"telvara query -Fname,no smi", ""},
        {"telvara query x -Fname,no", "nospace\n-Fname,note\n"},
        {"telvara list -F ''", "nospace\naddress\ncity\ncompany\ngroup\nname\nnatural\nnote\nnumber\nphone1\nphone2\n"
                               "phone3\nphone4\nphones\npostcode\nprov\nsuite\ntagged\ntitle\n"},
        // Data files, not the backup, its kept copies or the recovery files.
        {"telvara list -f ''", "nospace\nADDRESS.FIL\nbook.fil\nold/\n"},
        {"telvara export --file = b", "nospace\nbook.fil\n"},
        {"telvara import -fA", "nospace\n-fADDRESS.FIL\n"},
        {"telvara import in.vcf n", "notes.txt\n"},
        {"telvara completion ''", "bash\nzsh\n"},
        {"telvara list --group ''", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(offered(c.words), c.offered) << c.words;
}

TEST_F(Completion, BashOffersEveryOptionOfEachCommand) {
    for (const CommandSpec& command : shell_commands()) {
        const std::string words = offered(std::string("telvara ") + command.name + " -");
        for (int i = 0; i < command.option_count; ++i) {
            const OptionSpec& o = command.options[i];
            EXPECT_NE(words.find(std::string("--") + o.long_name + "\n"), std::string::npos) << command.name;
            if (o.short_name) {
                EXPECT_NE(words.find(std::string("-") + o.short_name + "\n"), std::string::npos) << command.name;
            }
        }
        EXPECT_NE(words.find("--help\n"), std::string::npos) << command.name;
    }
}

TEST_F(Completion, ZshLoadsTheScriptThroughCompinit) {
    if (std::system("command -v zsh >/dev/null 2>&1") != 0) GTEST_SKIP() << "zsh is not installed";
    mkdir(path("functions").c_str(), 0777);
    const std::string script = telvara("completion zsh").out;
    EXPECT_EQ(script.compare(0, 17, "#compdef telvara\n"), 0);
    write_file(path("functions/_telvara"), script);
    EXPECT_EQ(telvara_shell("zsh -n functions/_telvara && echo syntax ok"), "syntax ok\n");
    EXPECT_EQ(telvara_shell("HOME=. zsh -f -c 'fpath=(./functions $fpath); autoload -U compinit; "
                            "compinit -u -d ./.zcompdump; print ${_comps[telvara]}'"),
              "_telvara\n");
    // Tab in an interactive zsh (on a pseudo-terminal of zsh/zpty): the options with
    // their sentences, the fields after a comma, the data files.
    write_file(path("ADDRESS$1.FIL"), "");
    write_file(path("tab.zsh"), R"ZSH(zmodload zsh/zpty
zpty z 'zsh -f -i'
zpty -w z "PS1='%% '; fpath=($PWD/functions \$fpath); autoload -U compinit; compinit -u -d $PWD/.zcd; zstyle ':completion:*:descriptions' format '[%d]'"
drain() { local out; sleep 1; while zpty -r -t z out 2>/dev/null; do print -rn -- "$out"; done; }
drain >/dev/null
for line in 'telvara list -' 'telvara list -F name,ph' 'telvara query -F name,phone1,no' 'telvara list -f '; do
  print "==== $line"
  zpty -w -n z "$line"$'	'
  drain | tr -d '
' | sed 's/\[[0-9;?]*[a-zA-Z]//g'
  print
  zpty -w -n z $'\C-c'
  drain >/dev/null
done
zpty -d z
)ZSH");
    const std::string tab = telvara_shell("timeout 60 zsh -f tab.zsh");
    for (const char* shown : {"[option]", "--file      -f  -- the data file (default: ADDRESS.FIL in this folder)",
                              "--tagged        -- only the tagged records", "telvara list -F name,phone\n",
                              "telvara query -F name,phone1,note", "[file]", "ADDRESS.FIL", "book.fil", "old/"})
        EXPECT_NE(tab.find(shown), std::string::npos) << shown << "\n" << tab;
    EXPECT_EQ(tab.find("KWF"), std::string::npos) << tab;
    EXPECT_EQ(tab.find("$1.FIL"), std::string::npos) << tab;
    EXPECT_EQ(tab.find("notes.txt"), std::string::npos) << tab;
    // The option sentences are the descriptions.
    EXPECT_NE(script.find("'(-f --file)'{-f+,--file=}'[the data file (default: ADDRESS.FIL in this folder)]"), std::string::npos);
    EXPECT_NE(script.find("'--dry-run[report what would be imported; change nothing]'"), std::string::npos);
}

}  // namespace
