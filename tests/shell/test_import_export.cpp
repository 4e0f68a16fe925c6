// export and import as whole processes: the round trip through every format, the
// report, the dry run, the save with its backup, the 1000-record limit, the lock,
// and input that is broken or not contacts at all.
#include <sys/stat.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <csignal>
#include <cstring>

#include "child_memory.h"
#include "platform/host/dosfile.h"
#include "platform/host/quit.h"
#include "shell/shell.h"
#include "shell/shell_common.h"
#include "shell_fixture.h"

namespace {

std::vector<AddressRecord> sample_book() {
    std::vector<AddressRecord> book;
    AddressRecord a = rec("Adams,Ann B", "Acme, \"The\" Widget Co.", "Golf");
    std::memcpy(a.title, "Head of Sales; North", 20);
    std::memcpy(a.address, "12 King St W", 12);
    std::memcpy(a.suite, "1200", 4);
    std::memcpy(a.city, "Toronto", 7);
    std::memcpy(a.prov_st, "ON", 2);
    std::memcpy(a.pcode, "M5H1A1", 6);
    set_phone(&a, 0, "4165550100", 'O');
    set_phone(&a, 1, "   5550101", 'H');
    set_phone(&a, 2, "9055550102", 'C');
    set_phone(&a, 3, "9055550103", 'F');
    std::memcpy(a.note, "Likes \\ backslashes, commas; and \x81", 34);  // ü
    book.push_back(a);
    AddressRecord b = rec("", "Bolts Ltd");
    set_phone(&b, 0, "6135550104", 'P');
    book.push_back(b);
    AddressRecord c = rec("Carter,", "", "Friends");
    set_phone(&c, 0, "2125550105", ' ');
    book.push_back(c);
    book.push_back(rec("Zimmer,Zo\x82", "Z\x8E Corp"));  // é, Ä
    return book;
}

TEST_F(CommandTest, RoundTripThroughEveryFormatThatCarriesAllFields) {
    const std::string original = file_bytes(sample_book());
    write_file(path("BOOK.FIL"), original);
    for (const char* format : {"vcard3", "vcard4", "csv", "google-csv"}) {
        const std::string out = std::string("out-") + format;
        RunResult e = telvara(std::string("export -f BOOK.FIL --format ") + format + " -o " + out);
        ASSERT_EQ(e.status, 0) << format << e.err;
        const std::string copy = std::string("copy-") + format + ".fil";
        RunResult i = telvara("import -f " + copy + " " + out);
        ASSERT_EQ(i.status, 0) << format << i.err;
        EXPECT_EQ(i.out, "4 imported, 0 changed to fit, 0 skipped\n") << format;
        EXPECT_TRUE(read_file(path(copy)) == original) << format;
    }
    // Outlook's layout keeps the records, not the order of their numbers.
    ASSERT_EQ(telvara("export -f BOOK.FIL --format outlook-csv -o out.csv").status, 0);
    EXPECT_EQ(telvara("import -f outlook.fil out.csv").out, "4 imported, 0 changed to fit, 0 skipped\n");
    EXPECT_EQ(read_file(path("outlook.fil")).size(), original.size());
    // Standard output by default, and the data file is never the output.
    EXPECT_EQ(telvara("export -f BOOK.FIL --format vcard3").out, read_file(path("out-vcard3")));
    EXPECT_EQ(telvara("export -f BOOK.FIL --format csv -o BOOK.FIL").status, 2);
    EXPECT_EQ(read_file(path("BOOK.FIL")), original);
    // Nor is a backup on C: (here the working folder), which may be the only whole
    // copy of a book whose save did not finish.
    for (const char* backup : {"KWF$$$.FIL", "KWF$$$01.FIL"}) {
        write_file(path("KWF$$$.FIL"), original);
        write_file(path("KWF$$$01.FIL"), original);
        const RunResult r = telvara(std::string("export -f BOOK.FIL --format csv -o '") + backup + "'");
        EXPECT_EQ(r.status, 2) << backup;
        EXPECT_NE(r.err.find("is a backup of the full-screen save; choose another output"), std::string::npos)
            << backup << ": " << r.err;
        EXPECT_EQ(read_file(path("KWF$$$.FIL")), original) << backup;
        EXPECT_EQ(read_file(path("KWF$$$01.FIL")), original) << backup;
    }
}

// Our own CSV carries the tags too, in the order they were given, so a tagged book
// comes back byte for byte; a book it is imported into keeps its own tags first.
TEST_F(CommandTest, OwnCsvCarriesTheTagsInTheirOrder) {
    const std::string original = file_bytes(sample_book(), {3, 1});
    write_file(path("BOOK.FIL"), original);
    RunResult e = telvara("export -f BOOK.FIL --format csv -o out.csv");
    ASSERT_EQ(e.status, 0) << e.err;
    ASSERT_EQ(telvara("import -f COPY.FIL out.csv").status, 0);
    EXPECT_TRUE(read_file(path("COPY.FIL")) == original);
    // Into a book with a tag of its own: the imported tags follow it, in their order.
    write_file(path("OTHER.FIL"), file_bytes({rec("Baker,Bo", "")}, {1}));
    ASSERT_EQ(telvara("import -f OTHER.FIL out.csv").status, 0);
    const std::string other = read_file(path("OTHER.FIL"));
    // Five records; the old one (now 2nd) first, then Carter and Adams (now 4 and 1).
    ASSERT_EQ(other.size(), 2u + 5u * 261u + 2u + 3u * 2u);
    EXPECT_EQ(other.substr(2 + 5 * 261), std::string("\x03\x00\x02\x00\x04\x00\x01\x00", 8));
}

TEST_F(CommandTest, ExportedCardsReadByAnotherParser) {
    if (std::system("/usr/bin/python3 -c 'import vobject' 2>/dev/null") != 0) GTEST_SKIP() << "python3-vobject is not installed";
    write_file(path("ADDRESS.FIL"), file_bytes(sample_book()));
    for (const char* format : {"vcard3", "vcard4"}) {
        ASSERT_EQ(telvara(std::string("export --format ") + format + " -o cards.vcf").status, 0);
        const std::string check =
            "cd '" + dir + "' && /usr/bin/python3 -c '\n"
            "import vobject, sys\n"
            "cards = list(vobject.readComponents(open(\"cards.vcf\", encoding=\"utf-8\").read()))\n"
            "assert len(cards) == 4, len(cards)\n"
            "names = [c.fn.value for c in cards]\n"
            "assert names == [\"Ann B Adams\", \"Bolts Ltd\", \"Carter\", \"Zo\\u00e9 Zimmer\"], names\n"
            "assert cards[0].org.value[0] == \"Acme, \\\"The\\\" Widget Co.\", cards[0].org.value\n"
            "assert cards[0].note.value == \"Likes \\\\ backslashes, commas; and \\u00fc\", cards[0].note.value\n"
            "assert len(cards[0].contents[\"tel\"]) == 4\n"
            "assert cards[0].version.value in (\"3.0\", \"4.0\")\n"
            "'";
        EXPECT_EQ(std::system(check.c_str()), 0) << format;
    }
}

TEST_F(CommandTest, ImportReportsEachChangeAndSavesWithTheBackup) {
    write_file(path("ADDRESS.FIL"), file_bytes({rec("Baker,Bo"), rec("Young,Yu")}, {2}));
    write_file(path("in.vcf"),
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Able;Al;;;\r\nADR:;;1 Main;Town;ON;K1A 0B1;Canada\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:x@y.z\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cy Cole\r\nEND:VCARD\r\n");
    RunResult dry = telvara("import --dry-run in.vcf");
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.out,
              "in.vcf:1: Able,Al: country \"Canada\" has no field\n"
              "in.vcf:6: skipped: no name and no company\n"
              "dry run: ADDRESS.FIL not changed\n"
              "2 imported, 1 changed to fit, 1 skipped\n");
    EXPECT_NE(dry.err.find("skipped, no field in the record: EMAIL (1)"), std::string::npos);
    EXPECT_FALSE(file_exists(path("KWF$$$.FIL")));

    RunResult r = telvara("import in.vcf");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(r.out.rfind("2 imported")), "2 imported, 1 changed to fit, 1 skipped\n");
    EXPECT_EQ(telvara("list -p -F name,tagged").out, "Able,Al\t\nBaker,Bo\t\nCole,Cy\t\nYoung,Yu\t*\n");
    EXPECT_TRUE(file_exists(path("KWF$$$.FIL")));
    EXPECT_EQ(read_file(path("KWF$$$.FIL")), "");
    // Standard input as "-", named so in the report.
    RunResult piped = telvara("import -f piped.fil -", read_file(path("in.vcf")));
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out.substr(0, 21), "(standard input):1: A");
}

// The files an import flushes, seen with strace (the order of the opens and flushes
// of the named files). An import into a book that holds nothing on the disk does not
// wait for the backup to reach the disk when its records are in regular files that
// stay; from standard input, or into a book that holds records, the backup is
// flushed before the data file is written over.
TEST_F(CommandTest, TheBackupIsFlushedFirstWheneverItIsTheOnlyOtherCopy) {
    if (std::system("strace -o /dev/null true 2>/dev/null") != 0) GTEST_SKIP() << "strace cannot run here";
    write_file(path("in.csv"), "First Name,Last Name\nAl,Able\nBo,Baker\n");
    // Prints "KWF flushed", "BOOK flushed" for the flushes, in their order.
    const auto flushes = [&](const std::string& args, const std::string& input = "") {
        const std::string trace = path(".trace");
        write_file(path(".stdin"), input);
        // LeakSanitizer (in the sanitizer build) cannot run under ptrace.
        const std::string command = "cd '" + dir + "' && env -u TELVARA_DRIVE_C "
                                    "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                                    "strace -f -e trace=openat,fsync -o '" +
                                    trace + "' '" TELVARA_BINARY_DIR "/telvara' " + args + " <.stdin >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << args;
        std::istringstream lines(read_file(trace));
        std::string line, order;
        std::map<std::string, std::string> fd_name;
        while (std::getline(lines, line)) {
            const size_t open = line.find("openat(");
            const size_t eq = line.rfind("= ");
            if (open != std::string::npos && eq != std::string::npos) {
                const std::string fd = line.substr(eq + 2, line.find_first_not_of("0123456789", eq + 2) - eq - 2);
                fd_name[fd] = line.find("KWF$$$.FIL") != std::string::npos ? "KWF"
                              : line.find("BOOK.FIL") != std::string::npos ? "BOOK" : "";
            }
            const size_t sync = line.find("fsync(");
            if (sync != std::string::npos) {
                const std::string fd = line.substr(sync + 6, line.find(')', sync) - sync - 6);
                if (!fd_name[fd].empty()) order += fd_name[fd] + " flushed\n";
            }
        }
        return order;
    };
    EXPECT_EQ(flushes("import -f BOOK.FIL in.csv"), "BOOK flushed\n");
    EXPECT_EQ(read_file(path("KWF$$$.FIL")), "");
    EXPECT_EQ(flushes("import -f BOOK.FIL in.csv"), "KWF flushed\nBOOK flushed\n");
    std::remove(path("BOOK.FIL").c_str());
    EXPECT_EQ(flushes("import -f BOOK.FIL -", read_file(path("in.csv"))), "KWF flushed\nBOOK flushed\n");
    std::remove(path("BOOK.FIL").c_str());
    EXPECT_EQ(flushes("import -f BOOK.FIL /dev/stdin", read_file(path("in.csv"))),
              "KWF flushed\nBOOK flushed\n");
    const RunResult listed = telvara("list -f BOOK.FIL -p -F name");
    EXPECT_EQ(listed.out, "Able,Al\nBaker,Bo\n") << listed.err;
}

// A backup on C: may be the only whole copy of a book whose save did not finish: it
// can be listed, but import and sync do not take it as their data file (a later save
// empties it, and a sync would then remove its records from the vdir).
TEST_F(CommandTest, ImportAndSyncDoNotTakeABackupAsTheirDataFile) {
    write_file(path("in.csv"), "First Name,Last Name\nAl,Able\n");
    ASSERT_EQ(telvara("import -f BOOK.FIL in.csv").status, 0);
    const std::string book = read_file(path("BOOK.FIL"));
    for (const char* backup : {"KWF$$$.FIL", "KWF$$$07.FIL"}) {
        write_file(path(backup), book);
        for (const std::string& args : {"import -f '" + std::string(backup) + "' in.csv",
                                        "sync -f '" + std::string(backup) + "' vdir"}) {
            const RunResult r = telvara(args);
            EXPECT_EQ(r.status, 2) << args;
            EXPECT_NE(r.err.find(std::string(backup) + " is a backup of the full-screen save; copy it to another "
                                                       "name first"),
                      std::string::npos)
                << args << ": " << r.err;
            EXPECT_EQ(read_file(path(backup)), book) << args;
        }
        EXPECT_EQ(telvara("list -p -F name -f '" + std::string(backup) + "'").out, "Able,Al\n");
    }
    EXPECT_FALSE(file_exists(path("vdir")));
    EXPECT_FALSE(file_exists(path("KWF$$$.FIL.sync")));
}

// -f takes host paths as they are, but a name with a control character, or a
// symbolic link that points nowhere, is refused before anything is made.
TEST_F(CommandTest, DataFileNamesThatWouldMakeAStrayFileAreRefused) {
    write_file(path("in.csv"), "First Name,Last Name\nAl,Able\n");
    ASSERT_EQ(symlink("elsewhere/GONE.FIL", path("LINK.FIL").c_str()), 0);
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"import -f \"$(printf 'new\\tbook.fil')\" in.csv", "control character"},
        {"import -f \"$(printf 'new\\033[2Jbook.fil')\" in.csv", "control character"},
        {"list -f \"$(printf 'x\\nADDRESS.FIL')\"", "control character"},
        {"import -f LINK.FIL in.csv", "LINK.FIL: a symbolic link to elsewhere/GONE.FIL, which does not exist"},
    };
    for (const Case& c : cases) {
        RunResult r = telvara(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.err.find_first_of("\t\033"), std::string::npos) << c.args;
    }
    EXPECT_EQ(std::system(("test \"$(ls -A '" + dir + "')\" = \"$(printf '.stderr\\n.stdin\\n.stdout\\nLINK.FIL\\nin.csv')\"").c_str()), 0);
    EXPECT_EQ(telvara("import -f 'name with blanks.fil' in.csv").status, 0);
}

TEST_F(CommandTest, ImportStopsAtTheStoresThousandRecords) {
    std::string csv = "Name,Company\r\n";
    for (int i = 0; i < 1003; ++i) csv += "\"Name" + std::to_string(10000 + i) + ",A\",\r\n";
    write_file(path("many.csv"), csv);
    write_file(path("ADDRESS.FIL"), file_bytes({rec("Existing,One")}));
    RunResult r = telvara("import many.csv");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "the data file holds 1000 records, the most it can: 4 not imported\n"
                     "999 imported, 0 changed to fit, 0 skipped\n");
    EXPECT_EQ(read_file(path("ADDRESS.FIL")).size(), 4u + 261u * 1000u);
}

TEST_F(CommandTest, ImportRefusesADataFileThatIsOpenElsewhere) {
    const std::string book = file_bytes({rec("Baker,Bo")});
    write_file(path("ADDRESS.FIL"), book);
    write_file(path("in.csv"), "First Name,Last Name\nAl,Able\n");
    const int fd = open(path("ADDRESS.FIL").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    RunResult r = telvara("import in.csv");
    RunResult dry = telvara("import --dry-run in.csv");
    close(fd);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is open in another telvara"), std::string::npos);
    // A dry run says so too, as the import would.
    EXPECT_EQ(dry.status, 2);
    EXPECT_NE(dry.err.find("is open in another telvara"), std::string::npos);
    EXPECT_EQ(read_file(path("ADDRESS.FIL")), book);
    EXPECT_EQ(telvara("import in.csv").status, 0);
}

// In this process: a quit signal that comes while the import saves (noted as the
// handler notes it) lets the save finish, and then ends the command with 128 + signal;
// the same for the output file of export.
// A data file that did not exist when the import began and that another program made
// while the input was read is never cut: the import refuses and leaves it as it is.
TEST_F(CommandTest, ADataFileMadeWhileTheInputIsReadIsLeftAsItIs) {
    const std::string book = file_bytes({rec("Baker,Bo")});
    write_file(path("book.bin"), book);
    write_file(path("in.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Able;Al;;;\r\nEND:VCARD\r\n");
    ASSERT_EQ(mkfifo(path("in.fifo").c_str(), 0600), 0);
    // The writer's open waits for the import's, which comes after the import found
    // no NEW.FIL: the file is made then, and the card follows.
    std::system(("cd '" + dir + "' && (exec 3>in.fifo; cp book.bin NEW.FIL; cat in.vcf >&3) &").c_str());
    const RunResult r = telvara("import -f NEW.FIL in.fifo");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("NEW.FIL was made by another program while the input was read"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(path("NEW.FIL")), book);
    EXPECT_EQ(r.out, "") << "no summary claims an import that was not saved";
}

TEST_F(CommandTest, AQuitSignalDuringTheImportsSaveLetsTheSaveFinish) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string book = file_bytes({rec("Baker,Bo")});
    write_file(path("in.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Able;Al;;;\r\nEND:VCARD\r\n");
    const auto import_under_signal = [this](int signal) {
        if (chdir(dir.c_str()) != 0) std::exit(97);
        unsetenv("TELVARA_DRIVE_C");
        dos_reread_environment();
        platform_note_quit(signal);
        char a0[] = "telvara", a1[] = "import", a2[] = "-f", a3[] = "Y.FIL", a4[] = "in.vcf";
        char* argv[] = {a0, a1, a2, a3, a4, nullptr};
        shell_run(5, argv);
        std::exit(99);  // not reached: the signal ends the command after its save
    };
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        write_file(path("Y.FIL"), book);
        EXPECT_EXIT(import_under_signal(signal), ::testing::ExitedWithCode(128 + signal),
                    "telvara import: ended by .* once the save was done");
        EXPECT_EQ(read_file(path("Y.FIL")), file_bytes({rec("Able,Al"), rec("Baker,Bo")}));
        EXPECT_EQ(read_file(path("KWF$$$.FIL")), "");
    }
    // export -o the same: the output file is written whole first.
    const std::string expected = telvara("export -f Y.FIL --format csv").out;
    const auto export_under_signal = [this] {
        if (chdir(dir.c_str()) != 0) std::exit(97);
        platform_note_quit(SIGTERM);
        char a0[] = "telvara", a1[] = "export", a2[] = "-f", a3[] = "Y.FIL", a4[] = "--format", a5[] = "csv",
             a6[] = "-o", a7[] = "out.csv";
        char* argv[] = {a0, a1, a2, a3, a4, a5, a6, a7, nullptr};
        shell_run(8, argv);
        std::exit(99);
    };
    EXPECT_EXIT(export_under_signal(), ::testing::ExitedWithCode(128 + SIGTERM),
                "telvara export: ended by .* once the output file was done");
    EXPECT_EQ(read_file(path("out.csv")), expected);
}

TEST_F(CommandTest, BadInputWritesNothingAndStaysInBoundedMemory) {
    std::string qp = "BEGIN:VCARD\nN;ENCODING=QUOTED-PRINTABLE:=";
    for (int i = 0; i < 200000; ++i) qp += "=\n";
    write_file(path("qp.vcf"), qp + "END:VCARD\n");
    write_file(path("text.txt"), "Dear John,\nthis is a letter, not contacts.\n");
    write_file(path("noend.vcf"), "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:second contact with minimal Vcard\r\n");
    write_file(path("longline.vcf"), "BEGIN:VCARD\nN:Long;;;;\nNOTE:" + std::string(1 << 20, 'n') + "\nEND:VCARD\n");
    ASSERT_EQ(truncate(path("zeros.bin").c_str(), 0), -1);
    {
        std::ofstream touch(path("zeros.bin"));
    }
    ASSERT_EQ(truncate(path("zeros.bin").c_str(), 100l << 20), 0);  // 100 MB of zero bytes
    struct Case {
        const char* args;
        int status;
        const char* message;
        int skipped;  // a card that the file holds and that cannot be taken
    } cases[] = {
        {"import text.txt", 2, "neither a vCard file nor a CSV file", 0},
        {"import --format vcard text.txt", 2, "not a vCard file", 0},
        {"import zeros.bin", 2, "neither a vCard file nor a CSV file", 0},
        {"import noend.vcf", 1, "card without END:VCARD at the end of the file", 1},
        {"import nothere.vcf", 2, "nothere.vcf: No such file", 0},
    };
    for (const Case& c : cases) {
        RunResult r = telvara(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1),
                  "0 imported, 0 changed to fit, " + std::to_string(c.skipped) + " skipped\n")
            << c.args;
        EXPECT_FALSE(file_exists(path("ADDRESS.FIL"))) << c.args;
    }
    // 200,000 soft breaks in a row end at the card's END line, which they do not take:
    // the broken value is kept as written, in bounded memory.
    RunResult r = telvara("import -f QP.FIL qp.vcf");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("qp.vcf:2: broken quoted-printable in N, kept as written"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "1 imported, 0 changed to fit, 0 skipped\n");
    r = telvara("import longline.vcf");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("NOTE longer than 65536 bytes, skipped"), std::string::npos);
    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "kilobytes at most in one command";
}

// A card of a million properties, each of a name of its own: the notices name a
// few of them with their counts and tell how many more there were, in a few lines,
// and the import's memory does not grow with the number of names.
TEST_F(CommandTest, ManyUnknownPropertiesAreToldInAFewLines) {
    {
        std::ofstream out(path("many.vcf"), std::ios::binary);
        out << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Many;Props;;;\r\nEMAIL:a@b\r\n";
        for (int i = 0; i < 1000000; ++i) out << "X-PROPERTY-OF-ITS-OWN-" << i << ":v\r\n";
        out << "X-PROPERTY-OF-ITS-OWN-7:again\r\nEND:VCARD\r\n";
    }
    RunResult r = telvara("import --dry-run many.vcf");
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(r.err.size(), 4096u) << r.err.substr(0, 300);
    EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("skipped, no field in the record: EMAIL (1)"), std::string::npos) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("unknown properties skipped: X-PROPERTY-OF-ITS-OWN-0 (1)"), std::string::npos);
    EXPECT_NE(r.err.find("X-PROPERTY-OF-ITS-OWN-7 (2)"), std::string::npos);
    EXPECT_NE(r.err.find(", and 999968 more of other names\n"), std::string::npos) << r.err.substr(0, 300);
    // More under the sanitizer, for its shadow memory and red zones.
    EXPECT_LT(peak_child_kb(), (kSanitized ? 120 : 24) * 1024) << "kilobytes at most";
}

// One card with 300,000 numbers, addresses, categories and notes: the import keeps a
// bounded part of each, counts the rest, and tells it in a line of bounded length.
// So does a CSV header of 10,000,000 separators.
TEST_F(CommandTest, ACardOfManyEntriesIsKeptInBoundedMemory) {
    {
        std::ofstream out(path("big.vcf"), std::ios::binary);
        out << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Big;Card;;;\r\n";
        for (int i = 0; i < 300000; ++i)
            out << "TEL:416-555-" << 1000 + i % 9000 << "\r\nADR:;;" << i << " King St;Toronto;ON;;\r\n"
                << "CATEGORIES:Group" << i << "\r\nNOTE:note " << i << "\r\n";
        out << "END:VCARD\r\n";
    }
    RunResult r = telvara("import --dry-run -f B.FIL big.vcf");
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 300);
    EXPECT_LT(r.out.size(), 64u * 1024) << r.out.substr(0, 300);
    EXPECT_NE(r.out.find("; 299936 more numbers dropped: only four numbers fit"), std::string::npos)
        << r.out.substr(0, 300);
    EXPECT_NE(r.out.find("; 299936 more addresses dropped"), std::string::npos);
    EXPECT_NE(r.out.find(": 299999 more categories dropped"), std::string::npos);
    {
        std::ofstream out(path("wide.csv"), std::ios::binary);
        out << "First Name" << std::string(10000000, ',') << "\r\nAnn\r\n";
    }
    r = telvara("import --dry-run -f W.FIL wide.csv");
    EXPECT_LT(r.err.size(), 64u * 1024);
    EXPECT_LT(peak_child_kb(), (kSanitized ? 200 : 60) * 1024) << "kilobytes at most";
}

// What the reader could not pass on is counted in the summary: a card without its
// end and a row over the limits as skipped, a card that lost an unreadable line as
// changed, with its line.
TEST_F(CommandTest, CardsAndRowsTheReaderDropsAreCounted) {
    write_file(path("cut.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cut;Card;;;\r\n"
                                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Whole;Card;;;\r\nNOTE:" +
                                    std::string(70000, 'x') + "\r\nEND:VCARD\r\n"
                                    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Last;Card;;;\r\n");
    RunResult r = telvara("import --dry-run -f C.FIL cut.vcf");
    EXPECT_NE(r.out.find("cut.vcf:4: Whole,Card: 1 line of the card skipped, unreadable"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 imported, 1 changed to fit, 2 skipped\n"), std::string::npos) << r.out;
    write_file(path("long.csv"), "First Name,Last Name\nAnn," + std::string(2000000, 'y') + "\nBo,Baker\n");
    r = telvara("import --dry-run -f C.FIL long.csv");
    EXPECT_NE(r.out.find("1 imported, 0 changed to fit, 1 skipped\n"), std::string::npos) << r.out << r.err;
}

}  // namespace
