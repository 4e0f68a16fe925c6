// search_records over the small store: which records are found and in what order,
// and the found-record stack on the tab lines.
#include <cstddef>

#include "search_fixture.h"
#include "screen_golden.h"

namespace {

constexpr int kName = offsetof(AddressRecord, name);
constexpr int kGroup = offsetof(AddressRecord, group);
constexpr int kCompany = offsetof(AddressRecord, company);
constexpr int kPcode = offsetof(AddressRecord, pcode);
constexpr int kPhone = offsetof(AddressRecord, phone[0].number);

TEST_F(SearchTest, FoundRecordsInStoreOrder) {
    struct Case {
        const char* what;
        int offset, width;
        std::string text;
        std::vector<int> found;
    };
    const Case cases[] = {
        {"lower case finds both cases", kName, 30, "smi", {7, 8}},
        {"upper case alike", kName, 30, "SMITH", {7, 8}},
        {"inside the field", kName, 30, "th,J", {7}},
        {"one blank is searched for", kName, 30, "jo a", {5}},
        {"two blanks are searched for", kName, 30, "jo  a", {4}},
        {"at every start position", kName, 30, "jo", {4, 5, 7}},
        {"signs compare exactly", kName, 30, "`", {3}},
        {"only letters fold", kName, 30, "@", {}},
        {"company of named and unnamed", kCompany, 40, "smith", {1, 6}},
        {"group", kGroup, 9, "fam", {2, 7}},
        {"past the field's end lie blanks", kPcode, 7, "0B1X ", {1}},
        {"the whole field", kPcode, 7, "K1A0B1X", {1}},
        {"not found", kName, 30, "zzz", {}},
        {"phone 1 first, then the others once each", kPhone, 4, "1234", {1, 9, 2, 8}},
        {"phone 3 only", kPhone, 4, "5678", {1}},
    };
    for (const Case& c : cases) {
        g_found_count = 5;  // a previous search is overwritten
        const int found = search_records(c.offset, c.width, c.text.data(), static_cast<int>(c.text.size()));
        EXPECT_EQ(found_list(), c.found) << c.what;
        EXPECT_EQ(found, g_found_count) << c.what;
    }
}

TEST_F(SearchTest, FoundStackShowsTheEntriesAfterThePosition) {
    const std::string text = "1234";
    ASSERT_EQ(search_records(kPhone, 4, text.data(), 4), 4);  // records 1, 9, 2, 8
    toggle_tag(2);
    set_window(1, 1, 25, 80);
    set_background(7);
    clear_window();
    show_found_stack(1, g_found_count);

    // Entries 1 to 3 on the three lines nearest the front card; no labels.
    // Tag cell at c + 31: only Brown is tagged.
    // Nothing after the last entry.
    // 11, 12: where main mode writes "Name:"
    expect_screen({.left = 11, .legend = {{'7', -1, 7}, {'1', -1, 1}, {'w', 7, 1}, {'r', 20, 7}}, .rows = R"(
         5|                                                     |77777777777777777777777777777777777777777777777777777|
         7|   SMITHSON,AL                                       |771wwwwwwwwwww111111111111111111117777777111111111177|
         9|     Brown,Bob                     √        family   |77771wwwwwwwww111111111111111111111r77777771wwwwww111|
        11|       Xu,Li                                         |7777771wwwww11111111111111111111111111777777711111111|)"});

    // An unnamed record shows its blank name on a stack line.
    const std::string company = "smith";
    search_records(kCompany, 40, company.data(), 5);  // records 1 and 6
    show_found_stack(1, g_found_count);
    EXPECT_EQ(headless_text(11, 17, 31), std::string(31, ' '));
    EXPECT_EQ(headless_text(11, 56, 10), " Work     ");
}

TEST_F(SearchTest, FoundBoxShowsTheCount) {
    set_window(1, 1, 25, 80);
    clear_window();
    show_found_box(12);
    expect_screen({.left = 62, .legend = {{'k', 0, 7}, {'7', -1, 7}, {'Y', 14, 7}}, .rows = R"(
        1|╔════════════════╗|kkkkkkkkkkkkkkkkkk|
        2|║ FOUND: 12      ║|k7kkkkkk7YY777777k|)"});
}

}  // namespace
