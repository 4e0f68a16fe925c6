// The CSV reader and writer: the csv-spectrum conformance set against its expected
// values, separators and marks, the writer's quoting read back, and the layouts
// recognised by their headers.
#include <dirent.h>

#include "interchange/csv.h"
#include "interchange/fit.h"
#include "interchange_fixture.h"

namespace {

// Collects rows until the reader reports the end. A row reported as cut is stored like a whole
// one, so a test that cares about the difference has to call csv_read_row itself.
std::vector<std::vector<std::string>> rows_of(const std::string& text) {
    ByteSource in = source_from_memory(text.data(), text.size());
    CsvReader r = csv_reader(&in);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    while (csv_read_row(&r, &row) != CsvRow::end) rows.push_back(row);
    return rows;
}

// The expected values of csv-spectrum: an array of objects of strings, in the order
// of the header. Enough JSON for those files and no more.
std::vector<std::vector<std::string>> json_rows(const std::string& json, std::vector<std::string>* keys) {
    std::vector<std::vector<std::string>> rows;
    // The position is shared with string_at below, which moves it as it reads.
    size_t i = 0;
    // Must be entered with i on an opening quote; it leaves i just past the closing one, so the
    // main loop goes on with the next token.
    const auto string_at = [&]() {
        std::string s;
        ++i;  // the opening quote
        while (i < json.size() && json[i] != '"') {
            if (json[i] == '\\') {
                const char e = json[++i];
                s.push_back(e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e);
            } else {
                s.push_back(json[i]);
            }
            ++i;
        }
        ++i;
        return s;
    };
    // Strings inside an object alternate between key and value: in {"a":"1","b":"2"} the flag is
    // true for a and b, false for 1 and 2. Colons, commas and white space fall through to the last
    // branch.
    bool in_object = false, want_key = true;
    for (; i < json.size();) {
        const char c = json[i];
        // Each object starts a new row and expects a key first. A brace inside a string never gets
        // here, because string_at has already consumed it.
        if (c == '{') { in_object = true; want_key = true; rows.emplace_back(); ++i; }
        else if (c == '}') { in_object = false; ++i; }
        else if (c == '"' && in_object) {
            std::string s = string_at();
            if (want_key) {
                // Keys are taken from the first object alone. Later objects are compared by
                // position, so they have to list their keys in the same order.
                if (rows.size() == 1) keys->push_back(s);
            } else {
                rows.back().push_back(s);
            }
            want_key = !want_key;
        } else ++i;
    }
    return rows;
}

TEST(CsvReader, ConformanceSet) {
    // Declares dir as well as testing it; where the folder is missing, the test ends here as
    // skipped.
    REQUIRE_CONTACTS_DIR(dir);
    DIR* d = opendir((dir + "/csv-spectrum/csvs").c_str());
    ASSERT_NE(d, nullptr);
    int files = 0;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // At least one character must stand before the extension. The length test comes first
        // because size() - 4 would wrap around for a name such as ".".
        if (name.size() < 5 || name.substr(name.size() - 4) != ".csv") continue;
        name.resize(name.size() - 4);
        ++files;
        std::vector<std::string> keys;
        const auto expected = json_rows(slurp(dir + "/csv-spectrum/json/" + name + ".json"), &keys);
        const auto got = rows_of(slurp(dir + "/csv-spectrum/csvs/" + name + ".csv"));
        ASSERT_FALSE(got.empty()) << name;
        EXPECT_EQ(got[0], keys) << name;
        // The header is a row of its own in the CSV but not in the JSON, hence one more. This has
        // to hold before the loop indexes got[k + 1].
        ASSERT_EQ(got.size(), expected.size() + 1) << name;
        for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(got[k + 1], expected[k]) << name << " row " << k;
    }
    closedir(d);
    // Without the count, a folder with no matching files would pass with nothing compared.
    EXPECT_EQ(files, 11);
}

TEST(CsvReader, SeparatorMarkAndLineEnds) {
    using Rows = std::vector<std::vector<std::string>>;
    // The byte order mark does not become part of the first cell, and the semicolon in the header
    // makes it the separator. The literal is split after \xBF because the a would otherwise be
    // read as another hex digit.
    EXPECT_EQ(rows_of("\xEF\xBB\xBF" "a;b\r\n\"x;1\";y\r\n"), (Rows{{"a", "b"}, {"x;1", "y"}}));
    // A header with commas keeps semicolons inside fields.
    EXPECT_EQ(rows_of("a,b\n1;2,3\n"), (Rows{{"a", "b"}, {"1;2", "3"}}));
    // A quoted line break keeps its exact bytes, and a blank line is a row with one empty field.
    // The final newline adds no further row.
    EXPECT_EQ(rows_of("a\n\"line\r\nbreak\"\n\n"), (Rows{{"a"}, {"line\r\nbreak"}, {""}}));
    // Two of the mark's three bytes are not a mark, so they stay as data.
    EXPECT_EQ(rows_of("\xEF\xBB" "x\n"), (Rows{{"\xEF\xBB" "x"}}));
}

TEST(CsvWriter, QuotesWhatNeedsItAndReadsBack) {
    const std::vector<std::string> fields = {"plain", "with,comma", "with \"quote\"", "two\r\nlines", "", "semi;colon"};
    std::string out;
    // The last argument is true for the first field of a row, which gets no comma before it.
    for (size_t i = 0; i < fields.size(); ++i) csv_put_field(&out, fields[i], i == 0);
    csv_end_row(&out);
    // The semicolon is quoted too, although the comma separates; the empty field stays bare.
    EXPECT_EQ(out, "plain,\"with,comma\",\"with \"\"quote\"\"\",\"two\r\nlines\",,\"semi;colon\"\r\n");
    const auto back = rows_of(out);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], fields);
}

TEST(CsvReader, LimitsAndBinary) {
    // The first field of the second line is ten bytes over the limit.
    std::string big = "a,b\n" + std::string(kCsvMaxField + 10, 'x') + ",1\n2,3\n";
    ByteSource in = source_from_memory(big.data(), big.size());
    CsvReader r = csv_reader(&in);
    std::vector<std::string> row;
    EXPECT_EQ(csv_read_row(&r, &row), CsvRow::row);
    EXPECT_EQ(csv_read_row(&r, &row), CsvRow::cut);
    // The field is kept up to the limit, and the next call still finds the following row.
    EXPECT_EQ(row[0].size(), kCsvMaxField);
    EXPECT_EQ(csv_read_row(&r, &row), CsvRow::row);
    EXPECT_EQ(r.line, 3);
    // The length is given because the text begins with a zero byte, where a plain C string would
    // end.
    EXPECT_EQ(read_csv(std::string("\0\1\2ELF", 6)).result, ReadResult::not_format);
    // Well-formed CSV is refused as well when its header matches no known layout.
    EXPECT_EQ(read_csv("just,some,words\n1,2,3\n").result, ReadResult::not_format);
}

TEST(CsvLayouts, GoogleCurrentWithListsAndFormattedAddress) {
    Collected c = read_csv(
        "First Name,Middle Name,Last Name,Organization Name,Organization Title,Notes,Labels,"
        "Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value,Address 1 - Label,"
        "Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - Region,Address 1 - Postal Code,"
        "Address 1 - Country,Address 1 - Extended Address,Birthday,Yomi\n"
        "Ann,B,Cole,Acme,Boss,\"said \"\"hi\"\"\",* myContacts ::: Golf,Mobile,416-555-0001 ::: 416-555-0002,"
        "* Work,905 555 0003,Home,\"1 Main St\nToronto ON\",1 Main St,Toronto,on,m5v 2t6,Canada,Apt 4,1970-01-01,x\n");
    ASSERT_EQ(c.result, ReadResult::ok);
    ASSERT_EQ(c.contacts.size(), 1u);
    const Contact& k = c.contacts[0];
    EXPECT_EQ(k.given, "Ann");
    EXPECT_EQ(k.middle, "B");
    EXPECT_EQ(k.family, "Cole");
    EXPECT_EQ(k.note, "said \"hi\"");
    EXPECT_EQ(k.categories, (std::vector<std::string>{"* myContacts", "Golf"}));
    // Two phone columns give three phones: " ::: " splits the first cell into two numbers, and
    // both take the label Mobile.
    ASSERT_EQ(k.phones.size(), 3u);
    EXPECT_EQ(k.phones[1].number, "416-555-0002");
    EXPECT_EQ(k.phones[1].kind, 'C');
    EXPECT_EQ(k.phones[2].kind, 'O');
    // The star before Work marks the preferred number, whereas in the Labels cell above it stays
    // part of the name.
    EXPECT_TRUE(k.phones[2].pref);
    // The formatted text and the separate columns describe one address, so they do not make two.
    ASSERT_EQ(k.addresses.size(), 1u);
    EXPECT_EQ(k.addresses[0].street, "1 Main St");
    EXPECT_EQ(k.addresses[0].extended, "Apt 4");
    EXPECT_TRUE(c.has_notice("columns with no field in the record ignored: Birthday, Yomi"));
}

// A column without a name in the header is told by its place (a trailing comma on
// the header line makes one).
TEST(CsvLayouts, ColumnsWithoutANameAreToldByTheirPlace) {
    Collected c = read_csv("First Name,Last Name,, Foo ,\nAl,Able,x,y,z\n");
    ASSERT_EQ(c.result, ReadResult::ok);
    ASSERT_EQ(c.contacts.size(), 1u);
    // Places count from 1, and the blanks around Foo are trimmed.
    EXPECT_TRUE(c.has_notice("columns with no field in the record ignored: column 3 (no name), Foo, column 5 (no name)"));
}

// An address given only as its formatted text: the first line is the street, and
// the lines after it, which no field takes, are told.
TEST(CsvLayouts, AFormattedAddressAloneTellsTheLinesItCannotPlace) {
    Collected c = read_csv(
        "First Name,Last Name,Address 1 - Label,Address 1 - Formatted\n"
        "Ann,Cole,Home,\"1 Main St\nToronto ON M5V 2T6\nCanada\"\n");
    ASSERT_EQ(c.contacts.size(), 1u);
    ASSERT_EQ(c.contacts[0].addresses.size(), 1u);
    EXPECT_EQ(c.contacts[0].addresses[0].street, "1 Main St");
    AddressRecord record;
    FitReport report;
    fit_contact(c.contacts[0], &record, &report);
    // The whole message must match here, unlike has_notice, which accepts a part. The two leftover
    // lines are joined with a comma.
    EXPECT_NE(std::find(report.changes.begin(), report.changes.end(),
                        "address lines \"Toronto ON M5V 2T6, Canada\" have no field"),
              report.changes.end());
}

TEST(CsvLayouts, OutlookColumnsKeepTheirKinds) {
    Collected c = read_csv(
        "Title,First Name,Last Name,Company,Job Title,Business Street,Business Street 2,Business City,"
        "Business State,Business Postal Code,Business Phone,Home Phone,Pager,Car Phone,Business Fax,Mobile Phone,"
        "Categories\n"
        "Dr.,Al,Bee,Corp,CEO,2 Bay St,Ste 9,Ottawa,ON,K1A0B1,6135550001,6135550002,6135550003,6135550004,"
        "6135550005,6135550006,Work;Golf\n");
    ASSERT_EQ(c.contacts.size(), 1u);
    const Contact& k = c.contacts[0];
    // In this layout Title is the form of address; the position comes from Job Title.
    EXPECT_EQ(k.prefix, "Dr.");
    EXPECT_EQ(k.title, "CEO");
    EXPECT_EQ(k.addresses[0].extended, "Ste 9");
    std::string kinds;
    for (const ContactPhone& p : k.phones) kinds.push_back(p.kind);
    // Kinds follow the column order: business, home, pager, car, fax, mobile. Car and mobile share
    // C.
    EXPECT_EQ(kinds, "OHPCFC");
    EXPECT_EQ(k.categories, (std::vector<std::string>{"Work", "Golf"}));
    // An export in windows-1252 (not UTF-8) reads as such; UTF-8 stays as it is.
    Collected ansi = read_csv("First Name,Last Name,Company\nJos\xE9,M\xFCller,Caf\xC3\xA9 \x80\n");
    ASSERT_EQ(ansi.contacts.size(), 1u);
    EXPECT_EQ(ansi.contacts[0].given, "Jos\xC3\xA9");
    // The lone \x80 makes the cell invalid as UTF-8, so C3 and A9 are also read as windows-1252
    // and become two characters, followed by the euro sign.
    EXPECT_EQ(ansi.contacts[0].org, "Caf\xC3\x83\xC2\xA9 \xE2\x82\xAC");  // the whole cell is one or the other
    Collected utf8 = read_csv("First Name,Company\nJos\xC3\xA9,Caf\xC3\xA9\n");
    EXPECT_EQ(utf8.contacts[0].org, "Caf\xC3\xA9");
}

TEST(CsvLayouts, GoogleOlderLayoutFromARealExport) {
    REQUIRE_CONTACTS_DIR(dir);
    Collected c = read_csv(slurp(dir + "/gmail.csv"));
    ASSERT_EQ(c.result, ReadResult::ok);
    ASSERT_EQ(c.contacts.size(), 1u);
    const Contact& k = c.contacts[0];
    EXPECT_EQ(k.given, "Firstname");
    EXPECT_EQ(k.family, "Lastname");
    EXPECT_EQ(k.org, "company");
    EXPECT_EQ(k.title, "jobtitle");
    EXPECT_EQ(k.note, "note\"note");
    EXPECT_EQ(k.categories, (std::vector<std::string>{"* My Contacts", "Test"}));
    EXPECT_EQ(k.phones.size(), 7u);
    // Both entries are indexed below, so a wrong count has to stop the test.
    ASSERT_EQ(k.addresses.size(), 2u);
    EXPECT_EQ(k.addresses[0].street, "home_street");
    EXPECT_EQ(k.addresses[1].country, "work_country");
    // The columns with no field (Yomi names, e-mail, ...) are named in one notice.
    EXPECT_TRUE(c.has_notice("ignored: Yomi Name, Given Name Yomi"));
    Collected mail = read_csv(slurp(dir + "/email.csv"));
    EXPECT_EQ(mail.result, ReadResult::not_format);
}

}  // namespace
