// telvara sync as a whole process on a data file and a vdir: the first sync, the
// no-op that touches nothing, changes, additions and deletions both ways, conflicts,
// an emptied side, unreadable cards, the lock, and runs cut off before the state was
// written.
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>

#include <dirent.h>

#include <map>

#include <csignal>
#include <cstring>

#include "platform/host/dosfile.h"
#include "platform/host/quit.h"
#include "shell/shell.h"
#include "shell/shell_common.h"
#include "shell/shell_fixture.h"

namespace {

const char kPhoneCard[] =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-1\r\nFN:Ann Adams\r\nN:Adams;Ann;;;\r\n"
    "EMAIL:ann@example.org\r\n"
    "TEL;TYPE=WORK:416-555-0100\r\nTEL;TYPE=HOME:416-555-0101\r\nTEL;TYPE=CELL:416-555-0102\r\n"
    "TEL;TYPE=FAX:416-555-0103\r\nTEL;TYPE=HOME:416-555-0104\r\nEND:VCARD\r\n";

std::vector<AddressRecord> book() {
    std::vector<AddressRecord> b;
    AddressRecord bo = rec("Baker,Bo", "", "Golf");
    set_phone(&bo, 0, "6135550101", 'O');
    b.push_back(bo);
    b.push_back(rec("", "Bolts Ltd"));
    AddressRecord cy = rec("Carter,Cy");
    set_phone(&cy, 0, "2125550105", 'H');
    b.push_back(cy);
    return b;
}

// Every file under the folder with its bytes and modification time.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    const std::string list = dir + "/.list";
    std::system(("cd '" + dir + "' && find . -type f ! -name '.list' ! -name '.std*' | sort > .list").c_str());
    std::istringstream names(read_file(list));
    for (std::string name; std::getline(names, name);) {
        struct stat st;
        stat((dir + "/" + name).c_str(), &st);
        files[name] = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                      read_file(dir + "/" + name);
    }
    return files;
}

std::vector<std::string> cards_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).find(".vcf") != std::string::npos) names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string summary(int here_added, int here_changed, int here_removed, int there_added, int there_changed,
                    int there_removed, int conflicts = 0, int unreadable = 0) {
    char text[200];
    std::snprintf(text, sizeof text, "here: %d added, %d changed, %d removed; there: %d added, %d changed, %d removed; "
                  "%d conflict%s, %d unreadable\n", here_added, here_changed, here_removed, there_added,
                  there_changed, there_removed, conflicts, conflicts == 1 ? "" : "s", unreadable);
    return text;
}

class SyncTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        write_file(path("ADDRESS.FIL"), file_bytes(book()));
    }
    // The card file of the record whose FN is given.
    std::string card_of(const std::string& fn) const {
        for (const std::string& name : cards_in(path("v")))
            if (read_file(path("v/" + name)).find("FN:" + fn + "\r\n") != std::string::npos) return "v/" + name;
        return "";
    }
    void edit_card(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = read_file(path(file));
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << text;
        text.replace(at, from.size(), to);
        std::remove(path(file).c_str());  // a new file, as vdirsyncer writes one
        write_file(path(file), text);
    }
};

TEST_F(SyncTest, FirstSyncWritesACardEachAndTheNoOpTouchesNothing) {
    RunResult r = telvara("sync --dry-run v");
    EXPECT_EQ(r.out, "+there Baker,Bo\n+there Bolts Ltd\n+there Carter,Cy\ndry run: nothing changed\n" +
                         summary(0, 0, 0, 3, 0, 0));
    EXPECT_FALSE(file_exists(path("v")));
    EXPECT_FALSE(file_exists(path("ADDRESS.FIL.sync")));
    r = telvara("sync v");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "+there Baker,Bo\n+there Bolts Ltd\n+there Carter,Cy\n" + summary(0, 0, 0, 3, 0, 0));
    const std::vector<std::string> names = cards_in(path("v"));
    ASSERT_EQ(names.size(), 3u);
    for (const std::string& name : names) {
        const std::string card = read_file(path("v/" + name));
        EXPECT_EQ(card.substr(0, 27), "BEGIN:VCARD\r\nVERSION:3.0\r\nU") << card;
        const std::string uid = card.substr(30, card.find("\r\n", 30) - 30);
        EXPECT_EQ(name, uid + ".vcf");
    }
    EXPECT_FALSE(file_exists(path("KWF$$$.FIL")));  // no record changed: no save
    EXPECT_TRUE(file_exists(path("ADDRESS.FIL.sync/state")));

    auto before = snapshot(dir);
    r = telvara("sync v");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, summary(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(snapshot(dir), before);
    // A larger book, whose cards' names sort in another order than its records, and
    // two equal records: the no-op after the first sync touches nothing either.
    std::vector<AddressRecord> many;
    for (int i = 0; i < 40; ++i) many.push_back(rec("Name" + std::to_string(100 + i) + ",A"));
    many.push_back(many.back());
    write_file(path("MANY.FIL"), file_bytes(many));
    ASSERT_EQ(telvara("sync -f MANY.FIL many").status, 0);
    EXPECT_EQ(cards_in(path("many")).size(), 41u);
    before = snapshot(dir);
    EXPECT_EQ(telvara("sync -f MANY.FIL many").out, summary(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(snapshot(dir), before);

    // Export gives the cards' UIDs, the same at every export; without a state the
    // derived ones, which are the same here.
    const std::string exported = telvara("export --format vcard3").out;
    EXPECT_EQ(exported, telvara("export --format vcard3").out);
    for (const std::string& name : names)
        EXPECT_NE(exported.find("UID:" + name.substr(0, name.size() - 4) + "\r\n"), std::string::npos) << name;
    std::system(("mv '" + path("ADDRESS.FIL.sync") + "' '" + path("saved.sync") + "'").c_str());
    EXPECT_EQ(telvara("export --format vcard3").out, exported);
    std::system(("mv '" + path("saved.sync") + "' '" + path("ADDRESS.FIL.sync") + "'").c_str());
    // A record changed since keeps its card's UID in the export.
    std::vector<AddressRecord> changed = book();
    set_field(changed[0].note, "moved");
    write_file(path("ADDRESS.FIL"), file_bytes(changed));
    const std::string again = telvara("export --format vcard3").out;
    for (const std::string& name : names)
        EXPECT_NE(again.find("UID:" + name.substr(0, name.size() - 4) + "\r\n"), std::string::npos) << name;
}

// A data file that does not exist yet is made from the cards; a folder whose parents
// are missing is made with them. Both are found again by the next run, which then
// has nothing to do.
TEST_F(SyncTest, AMissingDataFileAndFolderAreMadeAndFoundAgain) {
    std::system(("mkdir -p '" + path("w") + "'").c_str());
    write_file(path("w/ann.vcf"), kPhoneCard);
    RunResult r = telvara("sync -f NEW.FIL w");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(telvara("list -f NEW.FIL -p -F name").out, "Adams,Ann\n");
    r = telvara("sync -f NEW.FIL w");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, summary(0, 0, 0, 0, 0, 0));

    // A data file that cannot be made: the run fails and lists no change as made.
    r = telvara("sync -f NODIR/X.FIL w");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("NODIR/X.FIL: cannot be created"), std::string::npos) << r.err;

    r = telvara("sync x/y/v");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(cards_in(path("x/y/v")).size(), 3u);
    r = telvara("sync x/y/v");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, summary(0, 0, 0, 0, 0, 0));
}

TEST_F(SyncTest, ChangesComeBackAndGoOutKeepingWhatTheRecordCannotHold) {
    ASSERT_EQ(telvara("sync v").status, 0);
    write_file(path("v/ann.vcf"), kPhoneCard);
    RunResult r = telvara("sync v");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "+here Adams,Ann\nv/ann.vcf:1: Adams,Ann: number \"416-555-0104\" dropped: only four numbers fit\n" +
                         summary(1, 0, 0, 0, 0, 0));
    EXPECT_EQ(telvara("list -p -F name,phone1").out.substr(0, 29), "Adams,Ann\t(416) 555-0100 O\nBa");
    EXPECT_TRUE(file_exists(path("KWF$$$.FIL")));  // saved with the backup, emptied after
    EXPECT_EQ(read_file(path("KWF$$$.FIL")), "");

    // Here: the note and the first number of Adams. The card keeps the e-mail address
    // and the fifth number, its UID and its file name.
    std::string bytes = read_file(path("ADDRESS.FIL"));
    AddressRecord ann;
    std::memcpy(&ann, bytes.data() + 2, sizeof ann);
    set_field(ann.note, "new note");
    std::memcpy(&ann.phone[0], "9055550199", 10);
    bytes.replace(2, sizeof ann, reinterpret_cast<const char*>(&ann), sizeof ann);
    write_file(path("ADDRESS.FIL"), bytes);
    r = telvara("sync v");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "~there Adams,Ann: phone 1, note\n" + summary(0, 0, 0, 0, 1, 0));
    const std::string card = read_file(path("v/ann.vcf"));
    for (const char* line : {"UID:phone-1\r\n", "EMAIL:ann@example.org\r\n", "TEL;TYPE=HOME:416-555-0104\r\n",
                             "TEL;TYPE=WORK,VOICE:+1-905-555-0199\r\n", "NOTE:new note\r\n",
                             "TEL;TYPE=HOME:416-555-0101\r\n"})
        EXPECT_NE(card.find(line), std::string::npos) << line << card;
    EXPECT_EQ(card.find("416-555-0100"), std::string::npos);

    // There: a number of Carter.
    edit_card(card_of("Cy Carter"), "+1-212-555-0105", "+1-212-555-0177");
    r = telvara("sync v");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "~here Carter,Cy: phone 1\n" + summary(0, 1, 0, 0, 0, 0));
    EXPECT_NE(telvara("list -p -F name,phone1").out.find("Carter,Cy\t(212) 555-0177 H\n"), std::string::npos);
    // A change there that the record does not hold changes nothing here.
    const std::string file = read_file(path("ADDRESS.FIL"));
    edit_card(card_of("Cy Carter"), "END:VCARD", "EMAIL:cy@example.org\r\nEND:VCARD");
    r = telvara("sync v");
    EXPECT_EQ(r.out, summary(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(read_file(path("ADDRESS.FIL")), file);
}

TEST_F(SyncTest, DeletionsBothWaysKeepTheLastCard) {
    ASSERT_EQ(telvara("sync v").status, 0);
    const std::string carter = card_of("Cy Carter");
    const std::string carter_card = read_file(path(carter));
    std::remove(path(card_of("Bo Baker")).c_str());
    write_file(path("ADDRESS.FIL"), file_bytes({book()[0], book()[1]}));  // Carter deleted here
    RunResult r = telvara("sync v");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "-here Baker,Bo\n-there Carter,Cy\n" + summary(0, 0, 1, 0, 0, 1));
    EXPECT_EQ(telvara("list -p -F name").out, "\n");  // Bolts Ltd has no name
    EXPECT_EQ(cards_in(path("v")).size(), 1u);
    const std::vector<std::string> removed = cards_in(path("ADDRESS.FIL.sync/removed"));
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(read_file(path("ADDRESS.FIL.sync/removed/" + carter.substr(2))), carter_card);
    // Copied back, a removed card comes back as a record.
    std::system(("cp '" + path("ADDRESS.FIL.sync/removed/") + "'*.vcf '" + path("v") + "'").c_str());
    r = telvara("sync v");
    EXPECT_EQ(r.out, "+here Baker,Bo\n+here Carter,Cy\n" + summary(2, 0, 0, 0, 0, 0)) << r.err;
}

TEST_F(SyncTest, ConflictsChangeNothingUntilAPreferenceSettlesThem) {
    ASSERT_EQ(telvara("sync v").status, 0);
    std::vector<AddressRecord> here = book();
    set_phone(&here[0], 0, "6135550111", 'O');
    write_file(path("ADDRESS.FIL"), file_bytes(here));
    edit_card(card_of("Bo Baker"), "+1-613-555-0101", "+1-613-555-0122");
    const auto before = snapshot(dir);
    RunResult r = telvara("sync v");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "conflict Baker,Bo: phone 1 here \"613-555-0111 O\", there \"613-555-0122 O\"\n" +
                         summary(0, 0, 0, 0, 0, 0, 1));
    EXPECT_EQ(snapshot(dir), before);
    EXPECT_EQ(telvara("sync --dry-run --prefer there v").out, "~here Baker,Bo: phone 1\ndry run: nothing changed\n" +
                                                                  summary(0, 1, 0, 0, 0, 0));
    EXPECT_EQ(snapshot(dir), before);
    r = telvara("sync --prefer here v");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "~there Baker,Bo: phone 1\n" + summary(0, 0, 0, 0, 1, 0));
    EXPECT_NE(read_file(path(card_of("Bo Baker"))).find("+1-613-555-0111"), std::string::npos);
    // Both sides changed the same way: in step.
    set_phone(&here[2], 0, "2125550155", 'H');
    write_file(path("ADDRESS.FIL"), file_bytes(here));
    edit_card(card_of("Cy Carter"), "+1-212-555-0105", "+1-212-555-0155");
    EXPECT_EQ(telvara("sync v").out, summary(0, 0, 0, 0, 0, 0));
    // Deleted on one side, changed on the other.
    write_file(path("ADDRESS.FIL"), file_bytes({here[0], here[1]}));
    edit_card(card_of("Cy Carter"), "+1-212-555-0155", "+1-212-555-0166");
    r = telvara("sync v");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "conflict Carter,Cy: deleted here, changed there\n" + summary(0, 0, 0, 0, 0, 0, 1));
    r = telvara("sync --prefer there v");
    EXPECT_EQ(r.out, "+here Carter,Cy\n" + summary(1, 0, 0, 0, 0, 0));
}

TEST_F(SyncTest, AnEmptiedSideIsNotTakenOverWithoutForce) {
    ASSERT_EQ(telvara("sync v").status, 0);
    std::system(("mkdir '" + path("cards") + "' && mv '" + path("v") + "'/*.vcf '" + path("cards") + "'").c_str());
    const auto before = snapshot(dir);
    RunResult r = telvara("sync v");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("v holds no cards any more (3 at the last sync)"), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(dir), before);
    std::system(("mv '" + path("cards") + "'/*.vcf '" + path("v") + "'").c_str());
    write_file(path("ADDRESS.FIL"), file_bytes({}));
    r = telvara("sync v");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("holds no records any more"), std::string::npos) << r.err;
    r = telvara("sync --force v");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "-there Baker,Bo\n-there Bolts Ltd\n-there Carter,Cy\n" + summary(0, 0, 0, 0, 0, 3));
    EXPECT_TRUE(cards_in(path("v")).empty());
    // Another folder than the one paired is refused, and --force pairs it anew.
    r = telvara("sync other");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is synced with"), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(path("other")));
}

TEST_F(SyncTest, UnreadableCardsAreNamedAndLeftAndTheLockRefuses) {
    write_file(path("ADDRESS.FIL"), file_bytes({book()[0]}));
    mkdir(path("v").c_str(), 0700);
    write_file(path("v/broken.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:No End\r\n");
    write_file(path("v/empty.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:x@example.org\r\nEND:VCARD\r\n");
    write_file(path("v/two.vcf"), std::string(kPhoneCard) + kPhoneCard);
    write_file(path("v/ann.vcf"), kPhoneCard);
    RunResult r = telvara("sync v");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "telvara sync: v/broken.vcf: cannot be read (no complete card (no END:VCARD)); skipped, left as it is\n"
                     "telvara sync: v/empty.vcf: cannot be read (no name and no company); skipped, left as it is\n"
                     "telvara sync: v/two.vcf: cannot be read (holds 2 cards, not one); skipped, left as it is\n");
    EXPECT_EQ(r.out.substr(0, 32), "+there Baker,Bo\n+here Adams,Ann\n");
    EXPECT_EQ(cards_in(path("v")).size(), 5u);
    EXPECT_EQ(read_file(path("v/broken.vcf")), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:No End\r\n");
    // A card of a pair that becomes unreadable is left, and so is its record.
    write_file(path("v/ann.vcf"), "garbage");
    r = telvara("sync v");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, summary(0, 0, 0, 0, 0, 0, 0, 4));
    EXPECT_EQ(telvara("list -p -F name").out, "Adams,Ann\nBaker,Bo\n");

    // The lock of the full-screen program refuses the run.
    const int fd = open(path("ADDRESS.FIL").c_str(), O_RDONLY);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    const auto before = snapshot(dir);
    r = telvara("sync v");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is open in another telvara"), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(dir), before);
    close(fd);
}

// A run cut off before it wrote the state: the next run finds what was written as
// the records it came from, without a duplicate or a conflict.
TEST_F(SyncTest, ARunCutOffBeforeTheStateIsFinishedWithoutDuplicates) {
    ASSERT_EQ(telvara("sync v").status, 0);
    const std::string first_state = read_file(path("ADDRESS.FIL.sync/state"));
    // Cards written, nothing else: no state at all.
    std::remove(path("ADDRESS.FIL.sync/state").c_str());
    RunResult r = telvara("sync v");
    EXPECT_EQ(r.out, summary(0, 0, 0, 0, 0, 0)) << r.err;
    EXPECT_EQ(cards_in(path("v")).size(), 3u);
    // A card added there, imported, the data file saved, the state not written.
    write_file(path("v/ann.vcf"), kPhoneCard);
    ASSERT_EQ(telvara("sync v").status, 0);
    write_file(path("ADDRESS.FIL.sync/state"), first_state);
    r = telvara("sync v");
    EXPECT_EQ(r.out, summary(0, 0, 0, 0, 0, 0)) << r.err;
    EXPECT_EQ(telvara("list -p -F name").out, "Adams,Ann\nBaker,Bo\n\nCarter,Cy\n");
    // A record changed here, its card rewritten, the state not written.
    const std::string second_state = read_file(path("ADDRESS.FIL.sync/state"));
    std::string bytes = read_file(path("ADDRESS.FIL"));
    bytes[2 + 261 + 221] = 'X';  // Baker's note
    write_file(path("ADDRESS.FIL"), bytes);
    EXPECT_EQ(telvara("sync v").out, "~there Baker,Bo: note\n" + summary(0, 0, 0, 0, 1, 0));
    write_file(path("ADDRESS.FIL.sync/state"), second_state);
    r = telvara("sync v");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, summary(0, 0, 0, 0, 0, 0));
    // A card renamed and renumbered there, taken here, the state not written: the
    // record that holds what the card fits into is its own, not a new one.
    const std::string third_state = read_file(path("ADDRESS.FIL.sync/state"));
    const std::string cy = card_of("Cy Carter");
    edit_card(cy, "FN:Cy Carter", "FN:Cyril Carter");
    edit_card(cy, "N:Carter;Cy;", "N:Carter;Cyril;");
    edit_card(cy, "+1-212-555-0105", "+1-212-555-0177");
    ASSERT_EQ(telvara("sync v").status, 0);
    write_file(path("ADDRESS.FIL.sync/state"), third_state);
    r = telvara("sync v");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, summary(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(cards_in(path("v")).size(), 4u);
    EXPECT_EQ(telvara("list -p -F name").out, "Adams,Ann\nBaker,Bo\n\nCarter,Cyril\n");
}

TEST_F(SyncTest, CardsBeyondAThousandRecordsAreReportedAndLeft) {
    std::vector<AddressRecord> full;
    for (int i = 0; i < 999; ++i) full.push_back(rec("Name" + std::to_string(1000 + i) + ",A"));
    write_file(path("ADDRESS.FIL"), file_bytes(full));
    ASSERT_EQ(telvara("sync v").status, 0);
    write_file(path("v/ann.vcf"), kPhoneCard);
    write_file(path("v/zed.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zed Zulu\r\nN:Zulu;Zed;;;\r\nEND:VCARD\r\n");
    RunResult r = telvara("sync v");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("the data file holds 1000 records, the most it can: 1 card(s) not added\n"), std::string::npos)
        << r.out;
    // The card left is named, as an unreadable one is.
    EXPECT_NE(r.err.find("v/zed.vcf: not added, the data file holds 1000 records"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(path("ADDRESS.FIL")).substr(0, 2), std::string("\xE8\x03", 2));
    EXPECT_TRUE(file_exists(path("v/zed.vcf")));
    // The card left over is tried again at the next run, not forgotten.
    r = telvara("sync v");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("1 card(s) not added"), std::string::npos) << r.out;
}

TEST_F(SyncTest, AStateThatCannotBeReadIsRefused) {
    ASSERT_EQ(telvara("sync v").status, 0);
    std::string state = read_file(path("ADDRESS.FIL.sync/state"));
    write_file(path("ADDRESS.FIL.sync/state"), state.substr(0, state.size() / 2));
    const auto before = snapshot(dir);
    RunResult r = telvara("sync v");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not a sync state this program can use (line 4: cut short)"), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(dir), before);
    // Moved away, the two sides are paired again by their contents.
    std::remove(path("ADDRESS.FIL.sync/state").c_str());
    EXPECT_EQ(telvara("sync v").out, summary(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(read_file(path("ADDRESS.FIL.sync/state")), state);
}

// In this process: a quit signal that comes while sync writes (noted as the handler
// notes it) lets the run finish, the save of the data file and the state included,
// and then ends the command with 128 + signal.
TEST_F(SyncTest, AQuitSignalDuringTheRunLetsItFinish) {
    GTEST_FLAG_SET(death_test_style, "fast");
    ASSERT_EQ(mkdir(path("v").c_str(), 0700), 0);
    write_file(path("v/phone-1.vcf"), kPhoneCard);
    const auto sync_under_signal = [this] {
        if (chdir(dir.c_str()) != 0) std::exit(97);
        unsetenv("TELVARA_DRIVE_C");
        dos_reread_environment();
        platform_note_quit(SIGHUP);
        char a0[] = "telvara", a1[] = "sync", a2[] = "v";
        char* argv[] = {a0, a1, a2, nullptr};
        shell_run(3, argv);
        std::exit(99);  // not reached: the signal ends the command after the run
    };
    EXPECT_EXIT(sync_under_signal(), ::testing::ExitedWithCode(128 + SIGHUP),
                "telvara sync: ended by .* once the sync was done");
    EXPECT_EQ(read_file(path("ADDRESS.FIL")).size(), 4u + 4 * 261) << "Ann Adams came in, saved";
    EXPECT_EQ(read_file(path("KWF$$$.FIL")), "");
    EXPECT_TRUE(file_exists(path("ADDRESS.FIL.sync/state")));
    EXPECT_EQ(telvara("sync v").out, summary(0, 0, 0, 0, 0, 0)) << "nothing left to do";
}

TEST_F(SyncTest, UsageErrors) {
    for (const char* args : {"sync", "sync a b", "sync --prefer both v", "sync --bogus v", "sync v -f"}) {
        RunResult r = telvara(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("telvara sync: "), std::string::npos) << args << r.err;
        EXPECT_NE(r.err.find("\nTry 'telvara sync --help'.\n"), std::string::npos) << args << r.err;
    }
    EXPECT_FALSE(file_exists(path("v")));
    EXPECT_EQ(telvara("sync --help").out.rfind("Usage: telvara sync [-f FILE] [--dry-run] [--prefer SIDE] [--force] DIR\n", 0),
              0u);
}

}  // namespace

namespace {

// What bash completes after the words, with the script telvara prints.
std::string bash_completes(const CommandTest& t, const std::string& words) {
    (void)t;
    const std::string script = TELVARA_BINARY_DIR "/completion/telvara";
    const std::string command = "bash -c 'source \"" + script + "\"; COMP_WORDS=(" + words +
                                "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _telvara; echo \"${COMPREPLY[*]}\"'";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (p && fgets(buffer, sizeof buffer, p)) out += buffer;
    if (p) pclose(p);
    return out;
}

TEST_F(SyncTest, TheCompletionKnowsSync) {
    EXPECT_NE(bash_completes(*this, "telvara sy").find("sync"), std::string::npos);
    EXPECT_EQ(bash_completes(*this, "telvara sync --pr"), "--prefer\n");
    EXPECT_EQ(bash_completes(*this, "telvara sync --prefer \"\""), "here there\n");
    EXPECT_NE(telvara("completion zsh").out.find("sync:Keep the data file"), std::string::npos);
}

}  // namespace
