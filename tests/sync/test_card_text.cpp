// Card text: a card rewritten for a changed record keeps everything the record does
// not own; the UID and the file name a record's card gets; the state's text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "record_fixture.h"
#include "sync/card_text.h"
#include "sync/sync_state.h"

namespace {

// A card as a phone writes it: an e-mail address, five numbers, a title longer than
// the record's field, a second address, a folded photo line, a category list.
const char kPhoneCard[] =
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "FN:Ann Adams\r\n"
    "N:Adams;Ann;;;\r\n"
    "EMAIL;TYPE=work:ann@example.org\r\n"
    "TITLE:Head of Sales for the Northern Region and Everything Beyond It\r\n"
    "CATEGORIES:Golf,Friends\r\n"
    "ADR;TYPE=work:PO 7;;12 King St;Toronto;ON;M5H 1A1;Canada\r\n"
    "ADR;TYPE=home:;;1 Elm St;Guelph;ON;N1H 1A1;Canada\r\n"
    "TEL;TYPE=work:+1 416 555 0100\r\n"
    "item1.TEL:+1 416 555 0101\r\n"
    "item1.X-ABLABEL:Other\r\n"
    "TEL;TYPE=cell:+1 416 555 0102\r\n"
    "TEL;TYPE=fax:+1 416 555 0103\r\n"
    "TEL;TYPE=home:+1 416 555 0104\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5\r\n"
    " ejAxMjM0NTY3ODk=\r\n"
    "NOTE:met at the fair\r\n"
    "END:VCARD\r\n";

AddressRecord fitted_ann() {
    RecordFields f;
    f.name = "Adams,Ann";
    f.title = "Head of Sales for the Northern Region a";
    f.group = "Golf";
    f.address = "12 King St";
    f.city = "Toronto";
    f.prov_st = "ON";
    f.pcode = "M5H1A1";
    f.note = "met at the fair";
    AddressRecord r = record_with(f);
    const char* numbers[] = {"4165550100O", "4165550101 ", "4165550102C", "4165550103F"};
    for (int i = 0; i < 4; ++i) std::memcpy(&r.phone[i], numbers[i], 11);
    return r;
}

std::string lines_with(const std::string& card, const std::string& start) {
    std::string out;
    size_t pos = 0;
    while (pos < card.size()) {
        const size_t end = card.find("\r\n", pos);
        const std::string l = card.substr(pos, end - pos);
        if (l.compare(0, start.size(), start) == 0) out += l + "\n";
        pos = end + 2;
    }
    return out;
}

TEST(CardPatch, OnlyTheChangedFieldsAreRewritten) {
    const AddressRecord before = fitted_ann();
    AddressRecord after = before;
    std::memcpy(&after.phone[1], "9055550111", 10);  // the second number
    std::memcpy(after.city, "Ottawa ", 7);
    set_field(after.note, "met at the fair, 2024");
    const std::string card = card_patched(kPhoneCard, before, after, "uid-1");
    // Everything the record has no field for, and what did not fit, stays.
    for (const char* kept : {"EMAIL;TYPE=work:ann@example.org\r\n",
                             "TITLE:Head of Sales for the Northern Region and Everything Beyond It\r\n",
                             "ADR;TYPE=home:;;1 Elm St;Guelph;ON;N1H 1A1;Canada\r\n",
                             "TEL;TYPE=home:+1 416 555 0104\r\n", "item1.X-ABLABEL:Other\r\n",
                             "PHOTO;ENCODING=b;TYPE=JPEG:QUJD", " ejAxMjM0NTY3ODk=\r\n",
                             "CATEGORIES:Golf,Friends\r\n", "TEL;TYPE=work:+1 416 555 0100\r\n"})
        EXPECT_NE(card.find(kept), std::string::npos) << kept;
    // The changed number in its place (with its group), the city alone in the address.
    EXPECT_NE(card.find("item1.TEL;TYPE=VOICE:+1-905-555-0111\r\n"), std::string::npos) << card;
    EXPECT_EQ(card.find("555 0101"), std::string::npos);
    EXPECT_EQ(lines_with(card, "ADR;TYPE=work"), "ADR;TYPE=work:PO 7;;12 King St;Ottawa;ON;M5H 1A1;Canada\n");
    EXPECT_EQ(lines_with(card, "NOTE"), "NOTE:met at the fair\\, 2024\n");
    EXPECT_EQ(lines_with(card, "VERSION"), "VERSION:3.0\n");
    EXPECT_EQ(lines_with(card, "UID"), "UID:uid-1\n");
    EXPECT_EQ(lines_with(card, "FN"), "FN:Ann Adams\n");
}

TEST(CardPatch, NamesGroupsAndNumbersAddedSwappedAndRemoved) {
    const AddressRecord before = fitted_ann();
    AddressRecord after = before;
    set_field(after.name, "Adams-Lee,Ann");
    set_field(after.group, "Work");
    std::swap(after.phone[0], after.phone[2]);
    std::memset(&after.phone[3], ' ', 11);  // the fax goes
    const std::string card = card_patched(kPhoneCard, before, after, "uid-1");
    EXPECT_EQ(lines_with(card, "FN"), "FN:Ann Adams-Lee\n");
    // A preferred number replaced stays the preferred one.
    std::string preferring = kPhoneCard;
    preferring.replace(preferring.find("TYPE=work:+1 416 555 0100"), 9, "TYPE=work,pref");
    AddressRecord moved = before;
    std::memcpy(&moved.phone[0], "9055550100O", 11);
    EXPECT_NE(card_patched(preferring, before, moved, "u").find("TEL;TYPE=WORK,VOICE,PREF:+1-905-555-0100\r\n"),
              std::string::npos);
    EXPECT_EQ(lines_with(card, "N:"), "N:Adams-Lee;Ann;;;\n");
    EXPECT_EQ(lines_with(card, "CATEGORIES"), "CATEGORIES:Work,Friends\n");
    EXPECT_EQ(lines_with(card, "TEL"), "TEL;TYPE=CAR:+1-416-555-0102\nTEL;TYPE=WORK,VOICE:+1-416-555-0100\n"
                                       "TEL;TYPE=home:+1 416 555 0104\n");
    EXPECT_EQ(card.find("0103"), std::string::npos);
    // A number in a slot that was empty is added after the others.
    AddressRecord fewer = before;
    std::memset(&fewer.phone[3], ' ', 11);
    AddressRecord more = fewer;
    std::memcpy(&more.phone[3], "6135550199H", 11);
    const std::string added = card_patched(card_for_record(fewer, "u"), fewer, more, "u");
    EXPECT_NE(added.find("TEL;TYPE=HOME,VOICE:+1-613-555-0199\r\nNOTE"), std::string::npos) << added;
}

// A number the phone fields cannot hold went into the note at the import; its TEL
// line stays, so an edit of the note does not write it a second time.
TEST(CardPatch, ANoteEditLeavesTheNumbersTheImportPutThereInTheirTel) {
    const char card[] = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ian Ives\r\nN:Ives;Ian;;;\r\n"
                        "TEL;TYPE=CELL:+44 20 7946 0958\r\nNOTE:met in London\r\nEND:VCARD\r\n";
    RecordFields f;
    f.name = "Ives,Ian";
    f.note = "met in London; Tel +44 20 7946 0958";
    const AddressRecord before = record_with(f);
    const struct {
        const char* note;
        const char* line;
    } cases[] = {
        {"met in Leeds; Tel +44 20 7946 0958", "NOTE:met in Leeds\n"},
        {"Tel +44 20 7946 0958", ""},
        {"call Ian; Tel +44 20 7946 09", "NOTE:call Ian\\; Tel +44 20 7946 09\n"},  // cut: kept as it is
    };
    for (const auto& c : cases) {
        AddressRecord after = before;
        set_field(after.note, c.note);
        const std::string patched = card_patched(card, before, after, "u");
        EXPECT_EQ(lines_with(patched, "NOTE"), c.line) << c.note;
        EXPECT_EQ(lines_with(patched, "TEL"), "TEL;TYPE=CELL:+44 20 7946 0958\n") << c.note;
    }
}

TEST(CardPatch, AnUnreadableCardIsWrittenAnew) {
    const AddressRecord r = fitted_ann();
    EXPECT_EQ(card_patched("no card here", r, r, "u"), card_for_record(r, "u"));
}

TEST(CardPatch, TextAfterTheEndOfTheCardIsNotPartOfIt) {
    // A second card in the same file once emptied the first one's lines while still
    // counting as a whole card, and the patch then wrote past the lines it had.
    const std::string two = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Adams;Ann\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Baker;Bob\r\n";
    std::vector<CardLine> lines;
    ASSERT_TRUE(card_lines(two, &lines));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].value, "Adams;Ann");
    EXPECT_EQ(lines[3].name, "END");
    const AddressRecord r = fitted_ann();
    const std::string patched = card_patched(two, r, r, "u");
    ASSERT_TRUE(card_lines(patched, &lines));
    EXPECT_EQ(card_uid(patched), "u");
    EXPECT_EQ(lines_with(patched, "N:"), "N:Adams;Ann\n");
    // An indented line after an empty one continues nothing, and is written back so.
    const std::string indented = "BEGIN:VCARD\r\nN:Adams;Ann\r\n\r\n END:VCARD\r\n";
    ASSERT_TRUE(card_lines(card_patched(indented, r, r, "u"), &lines));
    // A UID line without a value is no UID: the card gets the one it is paired under.
    EXPECT_EQ(card_uid(card_patched("BEGIN:VCARD\r\nUID:\r\nN:Adams;Ann\r\nEND:VCARD\r\n", r, r, "u")), "u");
}

TEST(CardText, LinesUidNamesAndHashes) {
    std::vector<CardLine> lines;
    ASSERT_TRUE(card_lines(kPhoneCard, &lines));
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[15].name, "PHOTO");
    EXPECT_EQ(lines[15].value.substr(lines[15].value.size() - 16), "ejAxMjM0NTY3ODk=");
    EXPECT_EQ(lines[10].group, "item1");
    EXPECT_FALSE(card_lines("BEGIN:VCARD\r\nFN:x\r\n", &lines));
    EXPECT_EQ(card_uid("BEGIN:VCARD\nVERSION:3.0\nUID: urn:uuid:1234 \nEND:VCARD\n"), "urn:uuid:1234");
    EXPECT_EQ(card_uid(kPhoneCard), "");
    EXPECT_EQ(card_file_name("urn:uuid:1/2 x"), "urn_uuid_1_2_x.vcf");
    EXPECT_EQ(card_file_name(".hidden"), "_.hidden.vcf");
    const AddressRecord r = fitted_ann();
    EXPECT_EQ(derived_uid(r, 1), derived_uid(fitted_ann(), 1));
    EXPECT_NE(derived_uid(r, 1), derived_uid(r, 2));
    EXPECT_EQ(derived_uid(r, 2).substr(0, 8), "telvara-");
    for (int ordinal : {1, 9, 10, 1000, 123456789}) {
        char want[48];
        std::snprintf(want, sizeof want, "telvara-%016llx-%d",
                      static_cast<unsigned long long>(bytes_hash(&r, sizeof r)), ordinal);
        EXPECT_EQ(derived_uid(r, ordinal), want);
    }
    EXPECT_EQ(bytes_hash("", 0), 0xcbf29ce484222325ull);
}

TEST(SyncStateText, RoundTripAndRefusals) {
    SyncState s;
    s.dir = "/tmp/my cards";
    SyncPair p;
    p.uid = "a\tb%c";
    p.href = "x y.vcf";
    p.stamp = FileStamp{12, 1700000000123456789, 1700000000987654321, 42};
    p.card_hash = 0xfedcba9876543210ull;
    p.record = fitted_ann();
    p.record.note[0] = static_cast<char>(0x81);
    s.pairs.push_back(p);
    const std::string text = sync_state_text(s);
    EXPECT_EQ(text.substr(0, 38), "telvara sync state 1\ndir\t/tmp/my%20car");
    SyncState back;
    std::string problem;
    ASSERT_TRUE(sync_state_parse(text, &back, &problem)) << problem;
    EXPECT_EQ(back.dir, s.dir);
    ASSERT_EQ(back.pairs.size(), 1u);
    EXPECT_EQ(back.pairs[0].uid, p.uid);
    EXPECT_EQ(back.pairs[0].href, p.href);
    EXPECT_TRUE(back.pairs[0].stamp == p.stamp);
    EXPECT_EQ(back.pairs[0].card_hash, p.card_hash);
    EXPECT_EQ(std::memcmp(&back.pairs[0].record, &p.record, sizeof p.record), 0);
    EXPECT_EQ(sync_state_text(back), text);
    const struct {
        std::string text, problem;
    } bad[] = {
        {"", "line 0: empty"},
        {text.substr(0, text.size() - 7), "line 3: cut short"},
        {"telvara sync state 2\ndir\t/\nend\t0\n", "line 1: a state of another version (2)"},
        {"telvara sync state 1\ndir\t/\nend\t1\n", "line 3: the count does not match"},
        {"telvara sync state 1\ndir\t/\npair\tu\tx.vcf\t1\t2\t3\t4\t5\tzz\nend\t1\n", "line 3: bad pair"},
        {"something else\n", "line 1: not a sync state"},
        {"telvara sync state\n", "line 1: not a sync state"},
        {"telvara sync stateful 1\n", "line 1: not a sync state"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(sync_state_parse(b.text, &back, &problem)) << b.problem;
        EXPECT_EQ(problem, b.problem);
    }
}

}  // namespace
