// The vCard reader on small cards that show one rule each, on the files of real
// programs, and on input that is broken or not a vCard at all.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>

#include "interchange_fixture.h"

namespace {

// Puts a CR before each LF, so the text passed in must not hold CR LF already. An escape such as
// \\n in a card is a backslash and a letter, not a line break, and passes through unchanged.
std::string crlf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += "\r\n";
        else out.push_back(c);
    }
    return out;
}

TEST(VcardReader, FoldedLinesAndEscapesIn30) {
    Collected c = read_vcard(crlf(
        "BEGIN:VCARD\nVERSION:3.0\nN:Smith;John;Q;Dr.;\nFN:Dr. John Q Smith\n"
        "NOTE:first line\\nsecond\\, with comma\\; semi \\\\ back\n  and folded\n"
        "ORG:Acme\\, Inc.;Sales\nTITLE:Boss\nCATEGORIES:Friends,Golf\nEND:VCARD\n"));
    ASSERT_EQ(c.result, ReadResult::ok);
    ASSERT_EQ(c.contacts.size(), 1u);
    const Contact& k = c.contacts[0];
    EXPECT_EQ(k.family, "Smith");
    EXPECT_EQ(k.given, "John");
    EXPECT_EQ(k.middle, "Q");
    EXPECT_EQ(k.prefix, "Dr.");
    // Unfolding takes away the line break and exactly one blank. The second blank of the folded
    // line belongs to the value and keeps "back" and "and" apart.
    EXPECT_EQ(k.note, "first line\nsecond, with comma; semi \\ back and folded");
    // The escaped comma stays inside the company name, while the bare semicolon ends it and begins
    // the department.
    EXPECT_EQ(k.org, "Acme, Inc.");
    EXPECT_EQ(k.department, "Sales");
    EXPECT_EQ(k.title, "Boss");
    ASSERT_EQ(k.categories.size(), 2u);
    EXPECT_EQ(k.categories[1], "Golf");
}

TEST(VcardReader, QuotedPrintableWithSoftBreaksAndCharset) {
    Collected c = read_vcard(
        "BEGIN:VCARD\nVERSION:2.1\n"
        "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=\n=C3=B6rg;;;\n"
        "NOTE;QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Caf=E9 on the=\ncorner=0D=0Anext\n"
        "END:VCARD\n");
    ASSERT_EQ(c.contacts.size(), 1u);
    // The soft break falls between J and the encoded ö; the two lines have to be joined before the
    // parts of N are divided, or the given name would end at "J".
    EXPECT_EQ(c.contacts[0].family, "M\xC3\xBCller");
    EXPECT_EQ(c.contacts[0].given, "J\xC3\xB6rg");
    // The charset belongs to each property by itself: the single byte E9 becomes two bytes of
    // UTF-8 here, while the N above is UTF-8 already. A soft break adds no blank, hence
    // "thecorner", and an encoded CR LF stays in the value as those two characters.
    EXPECT_EQ(c.contacts[0].note, "Caf\xC3\xA9 on thecorner\r\nnext");
}

TEST(VcardReader, BrokenQuotedPrintableIsKeptWithANotice) {
    Collected c = read_vcard("BEGIN:VCARD\nVERSION:2.1\nN:X;;;;\nNOTE;ENCODING=QUOTED-PRINTABLE:50=ZZ off=\n"
                             "END:VCARD\n");
    // A soft break at the end of the last value does not take the END line with it:
    // the card is whole, its value as it can be read.
    ASSERT_EQ(c.contacts.size(), 1u);
    EXPECT_EQ(c.contacts[0].note, "50=ZZ off");  // broken: kept as written, less the soft break
    EXPECT_FALSE(c.has_notice("without END:VCARD"));
    // The same soft break with CR LF line ends, a value that decodes properly and an end line in
    // lower case: the = at the end goes, and the card still closes.
    c = read_vcard("BEGIN:VCARD\nVERSION:2.1\nN:X;;;;\nNOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Caf=C3=A9=\r\n"
                   "end:vcard\r\n");
    ASSERT_EQ(c.contacts.size(), 1u);
    EXPECT_EQ(c.contacts[0].note, "Caf\xC3\xA9");
    // Here the value ends in = and a single digit, which is neither a soft break nor a whole code,
    // so nothing is taken off. The notice gives the line of the property within the input.
    c = read_vcard("BEGIN:VCARD\nVERSION:2.1\nN:X;;;;\nNOTE;ENCODING=QUOTED-PRINTABLE:50=ZZ off=4\nEND:VCARD\n");
    ASSERT_EQ(c.contacts.size(), 1u);
    EXPECT_EQ(c.contacts[0].note, "50=ZZ off=4");
    EXPECT_TRUE(c.has_notice("line 4: broken quoted-printable in NOTE"));
}

TEST(VcardReader, TelephoneTypesInEveryForm) {
    Collected c = read_vcard(crlf(
        "BEGIN:VCARD\nVERSION:2.1\nN:A;;;;\n"
        "TEL;WORK;FAX:4165551000\n"        // bare 2.1 types
        "TEL;TYPE=\"work,voice\":4165551001\n"  // quoted list
        "TEL;TYPE=cell;TYPE=pref:4165551002\n"
        "item1.TEL;VALUE=uri;TYPE=home:tel:+1-416-555-1003;ext=12\n"
        "TEL;TYPE=PAGER:4165551004\nTEL;TYPE=x-car:4165551005\nTEL:4165551006\n"
        "END:VCARD\n"));
    ASSERT_EQ(c.contacts.size(), 1u);
    const auto& p = c.contacts[0].phones;
    ASSERT_EQ(p.size(), 7u);
    // One letter for each TEL in the order of the card. FAX outweighs WORK in the first, x-car
    // counts as C like cell, and a TEL without a type gets a blank. The size check above keeps the
    // index inside this string.
    const char kinds[] = "FOCHPC ";
    for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(p[i].kind, kinds[i]) << i;
    // The preference comes as just another TYPE value beside cell; it sets pref and leaves the
    // kind alone.
    EXPECT_TRUE(p[2].pref);
    EXPECT_FALSE(p[0].pref);
    // From a tel URI the scheme is taken off and the ext parameter is turned into " x12" behind
    // the number.
    EXPECT_EQ(p[3].number, "+1-416-555-1003 x12");
}

TEST(VcardReader, ByteOrderMarkGroupsBase64AndUnknownPropertiesWithNotices) {
    // The byte order mark is a literal of its own, because the B and E of BEGIN are hex digits and
    // would be read into the last escape.
    Collected c = read_vcard(
        "\xEF\xBB\xBF" "BEGIN:VCARD\nVERSION:3.0\nN:B;;;;\nitem1.ADR;TYPE=WORK:;Ste 5;1 Main St;Town;ON;K1A 0B1;Canada\n"
        "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\n BBBB\nX-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;x\n"
        "EMAIL:a@b.c\nBAD/NAME:value\nno colon here\nEND:VCARD\n");
    ASSERT_EQ(c.result, ReadResult::ok);
    ASSERT_EQ(c.contacts.size(), 1u);
    ASSERT_EQ(c.contacts[0].addresses.size(), 1u);
    const ContactAddress& a = c.contacts[0].addresses[0];
    // The first part of ADR is empty, so the suite is the second and the street the third. The
    // group prefix "item1." does not hide the property name.
    EXPECT_EQ(a.extended, "Ste 5");
    EXPECT_EQ(a.street, "1 Main St");
    EXPECT_EQ(a.postcode, "K1A 0B1");
    EXPECT_EQ(a.country, "Canada");
    EXPECT_TRUE(c.has_notice("line 9: malformed line skipped: BAD/NAME"));
    EXPECT_TRUE(c.has_notice("line 10: malformed line skipped: no colon"));
    // Properties that are known but not kept are counted in one notice and unknown ones in
    // another. EMAIL is named before PHOTO although it comes later in the card.
    EXPECT_TRUE(c.has_notice("EMAIL (1), PHOTO (1)"));
    EXPECT_TRUE(c.has_notice("unknown properties skipped: X-ANDROID-CUSTOM (1)"));
}

TEST(VcardReader, InputThatIsNotAVcard) {
    EXPECT_EQ(read_vcard("Name,Phone\nA,1\n").result, ReadResult::not_format);
    EXPECT_EQ(read_vcard("").result, ReadResult::not_format);
    // The length is given because the text holds NUL bytes; built from the bare literal, the
    // string would end at the first of them.
    EXPECT_EQ(read_vcard(std::string("\x7F" "ELF\0\0\0BEGIN:VCARD", 15)).result, ReadResult::not_format);
    // One NUL is enough to refuse the input, even behind a proper BEGIN line.
    EXPECT_EQ(read_vcard(std::string("BEGIN:VCARD\0\n", 13)).result, ReadResult::not_format);
}

TEST(VcardReader, CardsWithoutEndAreNotPassedOn) {
    Collected c = read_vcard("BEGIN:VCARD\nN:One;;;;\nBEGIN:VCARD\nN:Two;;;;\nEND:VCARD\nBEGIN:VCARD\nN:Three;;;;\n");
    ASSERT_EQ(c.contacts.size(), 1u);
    EXPECT_EQ(c.contacts[0].family, "Two");
    EXPECT_TRUE(c.has_notice("line 1: card without END:VCARD"));
    EXPECT_TRUE(c.has_notice("line 6: card without END:VCARD at the end"));
}

TEST(VcardReader, AnOverlongLineIsSkippedInBoundedMemory) {
    // The value is 1,048,576 bytes, sixteen times the longest line accepted. The note stays empty
    // instead of holding a first part, and reading goes on with the next line, as the title shows.
    std::string text = "BEGIN:VCARD\nN:Long;;;;\nNOTE:" + std::string(1 << 20, 'x') + "\nTITLE:kept\nEND:VCARD\n";
    Collected c = read_vcard(text);
    ASSERT_EQ(c.contacts.size(), 1u);
    EXPECT_EQ(c.contacts[0].note, "");
    EXPECT_EQ(c.contacts[0].title, "kept");
    EXPECT_TRUE(c.has_notice("line 3: NOTE longer than 65536 bytes, skipped"));
}

// Every field of a contact on one line each, for comparing two readings.
std::string described(const Collected& c) {
    // Only what is appended here takes part in the comparison, so a further field of Contact joins
    // it when it is added below. The line numbers and the notices are included, so a miscounted
    // line shows up even when the contacts agree.
    std::string out;
    for (const Contact& k : c.contacts) {
        out += std::to_string(k.line) + "|" + k.family + "|" + k.given + "|" + k.formatted + "|" + k.org + "|" +
               k.title + "|" + k.note + "\n";
        for (const ContactPhone& p : k.phones) out += " tel " + p.number + " " + p.kind + (p.pref ? " pref\n" : "\n");
        for (const ContactAddress& a : k.addresses) out += " adr " + a.street + "|" + a.city + "|" + a.postcode + "\n";
        for (const std::string& cat : k.categories) out += " cat " + cat + "\n";
    }
    for (const std::string& n : c.notices) out += "notice " + n + "\n";
    return out;
}

TEST(VcardReader, AFileReadInChunksGivesWhatTheSameBytesInMemoryGive) {
    // Lines are read where they lie in the buffer, and put together when the end of
    // a chunk cuts them: the end of the first chunk falls at each byte of this card
    // in turn (inside a name, a CR LF, a fold, a soft line break, an escape).
    const std::string card = crlf(
        "BEGIN:VCARD\nVERSION:2.1\nN:Smith;John;;;\nTEL;WORK;VOICE:+1-416-555-0100\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:caf=C3=A9 =\nau lait\n"
        "TITLE:Head of\n  Sales\\, North\nADR;TYPE=home,pref:;;1 King St;Toronto;ON;M5H 1A1;\n"
        "item1.TEL;TYPE=\"cell\":416 555 0199\nCATEGORIES:Golf,Work\nEND:VCARD\n");
    const std::string head = "BEGIN:VCARD\r\nN:Pad;;;;\r\nNOTE:", tail = "\r\nEND:VCARD\r\n";
    char path[] = "/tmp/telvara-chunks-XXXXXX";
    // mkstemp creates the file and writes its final name into path. The descriptor is not needed,
    // since each round opens the file again by name.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // Both ends are included: at 0 the card begins exactly with the second chunk, and at
    // card.size() it ends exactly with the first.
    for (size_t at = 0; at <= card.size(); ++at) {
        // The x's fill up the note of a first card so that the card under test begins at
        // kSourceChunk - at. A chunk must therefore have room for head, tail and the whole card,
        // or this unsigned subtraction would wrap. The second copy of the card shows that the
        // reader is in step again after the cut.
        const std::string text =
            head + std::string(kSourceChunk - at - head.size() - tail.size(), 'x') + tail + card + card;
        // Checks the sum above: were the padding off by one, the chunk would end at another byte
        // than the messages say.
        ASSERT_EQ(text.find(card), kSourceChunk - at);
        FILE* f = std::fopen(path, "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
        std::fclose(f);
        f = std::fopen(path, "rb");
        ASSERT_NE(f, nullptr);
        ByteSource in = source_from_file(f);
        Collected from_file;
        ContactSink sink = collecting_sink(&from_file);
        from_file.result = vcard_read(&in, &sink);
        std::fclose(f);
        const Collected from_memory = read_vcard(text);
        ASSERT_EQ(from_file.contacts.size(), 3u) << "chunk end at byte " << at;
        EXPECT_EQ(described(from_file), described(from_memory)) << "chunk end at byte " << at;
        // Comparing the two readings alone would pass if both were wrong in the same way, so the
        // values that depend on joined lines are also checked against fixed text. Contact 0 is the
        // padding, which makes contact 1 the card that was cut.
        EXPECT_EQ(from_file.contacts[1].note, "caf\xC3\xA9 au lait") << "chunk end at byte " << at;
        EXPECT_EQ(from_file.contacts[1].title, "Head of Sales, North") << "chunk end at byte " << at;
    }
    std::remove(path);
}

TEST(VcardReader, RealFiles) {
    REQUIRE_CONTACTS_DIR(dir);
    Collected android = read_vcard(slurp(dir + "/John_Doe_ANDROID.vcf"));
    ASSERT_EQ(android.result, ReadResult::ok);
    ASSERT_EQ(android.contacts.size(), 6u);
    const Contact& four = android.contacts[3];
    EXPECT_EQ(four.family, "\xC3\x91 \xC3\x91 \xC3\x91 \xC3\x91 \xC3\x91 \xC3\x91 \xC3\x91 \xC3\x91 \xC3\x91 \xC3\x91 \xC3\x91");
    EXPECT_EQ(four.phones.size(), 4u);
    // Two notes, each over three soft-broken lines of 8, 8 and 5 letters, both whole.
    size_t letters = 0;
    // The letter takes two bytes, so the search goes on two bytes after each hit. Two notes of 8 +
    // 8 + 5 letters make the 42 expected.
    for (size_t at = four.note.find("\xC3\x91"); at != std::string::npos; at = four.note.find("\xC3\x91", at + 2))
        ++letters;
    EXPECT_EQ(letters, 42u) << four.note;
    const Contact& five = android.contacts[4];
    ASSERT_EQ(five.phones.size(), 3u);
    EXPECT_EQ(five.phones[2].kind, 'F');
    // All 24 zero bytes are replaced, so the expected value is just the letters of the literal.
    EXPECT_EQ(five.org, std::string(24, '\0').replace(0, 24, "\xC3\x91\xC3\x91\xC3\x91\xC3\x91\xC3\x91\xC3\x91\xC3\x91\xC3\x91\xC3\x91\xC3\x91\xC3\x91\xC3\x91"));

    Collected bb = read_vcard(slurp(dir + "/John_Doe_BLACK_BERRY.vcf"));
    ASSERT_EQ(bb.contacts.size(), 1u);
    EXPECT_EQ(bb.contacts[0].family, "Doe");
    EXPECT_EQ(bb.contacts[0].org, "Acme Solutions");
    ASSERT_EQ(bb.contacts[0].phones.size(), 1u);
    EXPECT_EQ(bb.contacts[0].phones[0].kind, 'C');

    Collected bat = read_vcard(slurp(dir + "/thebat.vcf"));
    ASSERT_EQ(bat.contacts.size(), 1u);
    EXPECT_EQ(bat.contacts[0].family, "Iksi\xC3\xB1ski");  // 8-bit without CHARSET: windows-1252

    Collected doe = read_vcard(slurp(dir + "/johndoe.vcf"));
    ASSERT_EQ(doe.contacts.size(), 1u);
    EXPECT_EQ(doe.contacts[0].family, "Do\xC3\xAB");
    EXPECT_EQ(doe.contacts[0].addresses[0].country, "Cayman Islands");

    Collected uri = read_vcard(slurp(dir + "/tel-value-uri.vcf"));
    ASSERT_EQ(uri.contacts.size(), 1u);
    EXPECT_EQ(uri.contacts[0].phones[0].number, "67545678");

    Collected labels = read_vcard(slurp(dir + "/labels.vcf"));
    ASSERT_EQ(labels.contacts.size(), 1u);
    EXPECT_EQ(labels.contacts[0].org, "Test Inc");

    Collected org = read_vcard(slurp(dir + "/org.vcf"));
    ASSERT_EQ(org.contacts.size(), 1u);
    EXPECT_TRUE(org.contacts[0].is_org);

    EXPECT_EQ(read_vcard(slurp(dir + "/gmail-list.vcf")).contacts.size(), 3u);
    // A card that is never closed yields a notice and no contact at all.
    Collected broken = read_vcard(slurp(dir + "/unparsable.vcf"));
    EXPECT_TRUE(broken.contacts.empty());
    EXPECT_TRUE(broken.has_notice("without END:VCARD"));
}

TEST(VcardReader, EveryRealFileReadsWithoutBeingRefused) {
    REQUIRE_CONTACTS_DIR(dir);
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    int files = 0;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // The length is looked at first: for "." and ".." the subtraction would wrap, and substr
        // would throw.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".vcf") continue;
        ++files;
        Collected c = read_vcard(slurp(dir + "/" + name));
        EXPECT_EQ(c.result, ReadResult::ok) << name;
        // This one file is recognised as a vCard but gives no contact, so only its result is
        // checked.
        if (name != "unparsable.vcf") {
            EXPECT_FALSE(c.contacts.empty()) << name;
        }
    }
    closedir(d);
    // Without a lower limit the test would also pass on a directory in which the loop found
    // nothing to read.
    EXPECT_GT(files, 20);
}

}  // namespace
