// The record store: sort keys, sorted insertion across the two blocks, removal and the
// renumbering of the TagList and FoundList, checked on worked cases and against a
// plain sorted vector under long random sequences of operations.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "records_fixture.h"

namespace {

// Adds 30 blanks and then cuts at 30, so a key of any length comes out as exactly 30 bytes:
// "Baker" becomes five letters and 25 blanks. The comparison reads 30 bytes, so a bare short
// string must not be handed to it.
std::string key30(const std::string& s) { return (s + std::string(30, ' ')).substr(0, 30); }

// The byte values decide the punctuation rows: Z is 90 and [ is 91, so unfolded "Zed" would sort
// before "["; folded to z, 122, it sorts after. The unsigned row matters for 0x80, which as a
// signed char would be negative and sort before everything else.
TEST(SortKey, ComparesThirtyBytesFoldingOnlyAToZAndUnsigned) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"Baker", "baker", 0},          // case folds
        {"BAKER,ANN", "baker,ann", 0},
        {"Adams", "Baker", -1},
        {"9", "[", -1},                 // [ and _ lie after the digits ...
        {"[", "a", -1},                 // ... and before every letter
        {"_", "A", -1},
        {"Zed", "[", 1},                // Z folds to z, after [
        {"z", "\x80", -1},              // bytes are unsigned
        {"Smith", "Smith,J", -1},       // blank padding sorts before the comma
    };
    for (const Case& c : cases) {
        const std::string a = key30(c.a), b = key30(c.b);
        // The cases fix the sign of the result and not its size, so it is reduced to -1, 0 or 1
        // before it is compared.
        const int r = compare_sort_keys(a.c_str(), b.c_str());
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        // With the arguments swapped the sign must turn round, and 0 must stay 0. A sorted
        // insertion relies on this, since it may meet a pair of records either way round.
        EXPECT_EQ(-((r > 0) - (r < 0)), [&] { int s = compare_sort_keys(b.c_str(), a.c_str()); return (s > 0) - (s < 0); }()) << c.a;
    }
    // Only the first 30 bytes count.
    std::string a = key30("same") + "A", b = key30("same") + "B";
    // "same" is padded to 30 bytes first, so the A and the B stand at byte 31, outside the key.
    EXPECT_EQ(compare_sort_keys(a.c_str(), b.c_str()), 0);
}

// One leading blank still counts as a name, because the form stores a one-word name with a blank
// in front. Two blanks are what switches the key over to the company.
TEST(SortKey, TwoLeadingBlanksMeanUnnamedAndSortByCompany) {
    const AddressRecord named = make_record("Smith,Ann", "Acme");
    const AddressRecord unnamed = make_record("  Ann", "Acme");
    const AddressRecord one_blank = make_record(" Ann", "Acme");
    EXPECT_TRUE(is_named_for_sort(named));
    EXPECT_FALSE(is_named_for_sort(unnamed));
    EXPECT_TRUE(is_named_for_sort(one_blank));
    // Both sides are addresses, so this checks that the key is the field inside the record itself
    // and not a copy. The record must therefore outlive its key.
    EXPECT_EQ(sort_key(named), named.name);
    EXPECT_EQ(sort_key(unnamed), unnamed.company);
    AddressRecord blank;
    blank_record(&blank);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&blank), 261), std::string(261, ' '));
}

// The tag is set on Carter while it is record 2. Baker then takes number 2 and Carter becomes 3,
// so the tag has to change from 2 to 3 to stay on Carter.
TEST_F(StoreTest, AddingMovesTheRecordToItsPlaceAndRenumbersTags) {
    add(make_record("Adams"));
    add(make_record("Carter"));
    set_tags({2});
    add(make_record("Baker"));
    EXPECT_EQ(name_of(1), "Adams");
    EXPECT_EQ(name_of(2), "Baker");
    EXPECT_EQ(name_of(3), "Carter");
    EXPECT_EQ(tag_list(), std::vector<int>({3}));
}

// The three Smith keys fold to the same bytes, so the notes are what tells the records apart. Each
// newcomer goes behind its equals but still ahead of Zuse, which was there before the second and
// third arrived.
TEST_F(StoreTest, EqualKeysKeepTheirOrderOfArrival) {
    add(make_record("Smith,John", "", "first"));
    add(make_record("Zuse"));
    add(make_record("SMITH,JOHN", "", "second"));
    add(make_record("smith,john", "", "third"));
    EXPECT_EQ(note_of(1), "first");
    EXPECT_EQ(note_of(2), "second");
    EXPECT_EQ(note_of(3), "third");
    EXPECT_EQ(name_of(4), "Zuse");
}

// A store taken whole (an import into an empty book) is appended to and sorted once:
// the same records in the same order as adding them one by one, for inputs in every
// order, with equal keys, unnamed records and both blocks in use.
TEST_F(StoreTest, SortingAppendedRecordsGivesWhatAddingThemOneByOneGives) {
    // The fixed seed gives the same input on every run, so a failure can be repeated.
    std::mt19937 random(11);
    const char* names[] = {"Smith,John", "SMITH,JOHN", "Adams", "Zuse", "  ", "baker", "Baker,B", "[x", "\x80"};
    // 499, 500 and 501 lie around the end of the first block, 1000 fills the store, and 0 and 1
    // leave nothing to sort.
    for (int count : {0, 1, 2, 7, 499, 500, 501, 1000}) {
        SCOPED_TRACE(count);
        std::vector<AddressRecord> input;
        for (int i = 0; i < count; ++i) {
            char note[16];
            std::snprintf(note, sizeof note, "%d", i);
            // The note holds the position in the input. Records with equal keys thus differ in
            // their bytes, and a sort that swapped them would show in the comparison below.
            AddressRecord r = make_record(names[random() % 9], "", note);
            // The company decides the place of the records named with two blanks. Records 0, 8, 16
            // get "Acme" and 4, 12, 20 get "acme", which fold to equal keys. Four bytes are copied
            // without a terminator, as the fields are padded with blanks.
            if (i % 4 == 0) std::memcpy(r.company, i % 8 == 0 ? "Acme" : "acme", 4);
            input.push_back(r);
        }
        reset_store();
        for (const AddressRecord& r : input) ASSERT_EQ(store_add(r), AddResult::ok);
        std::vector<std::string> added;
        // Record numbers start at 1. The bytes are copied out because the store is emptied before
        // the second way of filling it is tried.
        for (int n = 1; n <= g_record_count; ++n)
            added.emplace_back(reinterpret_cast<const char*>(record_at(n)), sizeof(AddressRecord));
        reset_store();
        for (const AddressRecord& r : input) ASSERT_EQ(append_record(r), AddResult::ok);
        ASSERT_TRUE(store_sort());
        std::vector<std::string> sorted;
        for (int n = 1; n <= g_record_count; ++n)
            sorted.emplace_back(reinterpret_cast<const char*>(record_at(n)), sizeof(AddressRecord));
        // Compared as a plain truth value, so a failure does not print up to a thousand records of
        // 261 bytes twice.
        EXPECT_TRUE(sorted == added);
        // Input that comes sorted stays as it is.
        reset_store();
        for (const std::string& r : added)
            ASSERT_EQ(append_record(*reinterpret_cast<const AddressRecord*>(r.data())), AddResult::ok);
        ASSERT_TRUE(store_sort());
        for (int n = 1; n <= g_record_count; ++n)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(record_at(n)), sizeof(AddressRecord)), added[n - 1]);
    }
    // Tags name records by their numbers: a store with tags is left as it is.
    reset_store();
    // Adams is appended behind Baker, so the store really is out of order. Sorting would make
    // Baker record 2 while its tag still said 1, which would then be Adams.
    add(make_record("Baker"));
    ASSERT_EQ(append_record(make_record("Adams")), AddResult::ok);
    set_tags({1});
    EXPECT_FALSE(store_sort());
    EXPECT_EQ(name_of(1), "Baker");
}

// The empty name is stored as blanks, so the key is "Acme", which falls between "Abbot,Tom" and
// "Brown,Ann".
TEST_F(StoreTest, UnnamedRecordSortsAmongNamesByItsCompany) {
    add(make_record("Brown,Ann"));
    add(make_record("Abbot,Tom"));
    add(make_record("", "Acme"));
    EXPECT_EQ(name_of(1), "Abbot,Tom");
    EXPECT_EQ(trimmed(record_at(2)->company, 40), "Acme");
    EXPECT_EQ(name_of(3), "Brown,Ann");
}

// Records 1 to 500 lie in g_block1[0] to [499], and record 501 is g_block2[0]. Moving the last
// record to the front shifts every other one up by one, so B499 has to cross from the first block
// into the second.
TEST_F(StoreTest, RecordFiveHundredAndOneTravelsAcrossTheBlocksToRecordOne) {
    char name[16];
    for (int i = 0; i < 500; ++i) {
        std::snprintf(name, sizeof name, "B%03d", i);
        append_record(make_record(name));
    }
    ASSERT_TRUE(alloc_second_block());
    set_tags({1, 500});
    append_record(make_record("A"));
    EXPECT_EQ(record_at(501), &g_block2[0]);
    // An addition replaces no record and has no found entries to renumber, so both numbers are 0.
    // For a modification they are the old record's number and the count of found entries.
    move_into_place(MoveMode::add, 0, 0);
    EXPECT_EQ(g_record_count, 501);
    EXPECT_EQ(name_of(1), "A");
    EXPECT_EQ(name_of(2), "B000");
    EXPECT_EQ(trimmed(g_block1[499].name, 30), "B498");
    EXPECT_EQ(trimmed(g_block2[0].name, 30), "B499");
    EXPECT_EQ(tag_list(), std::vector<int>({2, 501}));
}

// Tags 2 and 4 are B and D. Once B is replaced by Zz the order is A, C, D, E, Zz: D is now 3 and
// the new version is 5. In the FoundList the entry for the modified record keeps its position and
// just gets the new number.
TEST_F(StoreTest, ModifyingATaggedRecordToLastMovesItsTagToTheEnd) {
    for (const char* n : {"A", "B", "C", "D", "E"}) add(make_record(n));
    set_tags({2, 4});
    set_found({4, 2});
    // The modification flow: the new version is appended, then the old one removed.
    append_record(make_record("Zz"));
    remove_record(2);
    move_into_place(MoveMode::modify, 2, 2);
    EXPECT_EQ(name_of(5), "Zz");
    EXPECT_EQ(tag_list(), std::vector<int>({3, 5}));
    EXPECT_EQ(found_list(2), std::vector<int>({3, 5}));
}

// After the append and the removal the order is A, B, C, E, Ab, and then Ab moves up to 2. B goes
// from 2 to 3 and C from 3 to 4, while E drops to 4 and rises again to 5. The tags 5, 1, 3 thus
// become 5, 1, 4.
TEST_F(StoreTest, ModifyingToAnEarlierPlaceRaisesTheRecordsBetween) {
    for (const char* n : {"A", "B", "C", "D", "E"}) add(make_record(n));
    set_tags({5, 1, 3});
    set_found({2, 4, 5, 1});
    append_record(make_record("Ab"));  // record 4 (D) becomes Ab, record 2
    remove_record(4);
    move_into_place(MoveMode::modify, 4, 3);
    EXPECT_EQ(name_of(2), "Ab");
    EXPECT_EQ(tag_list(), std::vector<int>({5, 1, 4}));
    // Only the first found-count entries are valid and renumbered.
    EXPECT_EQ(found_list(4), std::vector<int>({3, 2, 5, 1}));
}

// Removing record 500 empties the last slot of the first block, so R501 must come over from
// g_block2[0]. Everything behind it is now one number lower, which is why the second removal, of
// record 600, takes out R601.
TEST_F(StoreTest, RemovingRecordFiveHundredOfSevenHundredClosesTheGapAcrossBlocks) {
    ASSERT_TRUE(alloc_second_block());
    char name[16];
    for (int i = 1; i <= 700; ++i) {
        std::snprintf(name, sizeof name, "R%03d", i);
        append_record(make_record(name));
    }
    remove_record(500);
    EXPECT_EQ(g_record_count, 699);
    EXPECT_EQ(trimmed(g_block1[498].name, 30), "R499");
    EXPECT_EQ(trimmed(g_block1[499].name, 30), "R501");
    EXPECT_EQ(trimmed(g_block2[0].name, 30), "R502");
    EXPECT_EQ(trimmed(g_block2[198].name, 30), "R700");
    remove_record(600);
    EXPECT_EQ(name_of(599), "R600");
    EXPECT_EQ(name_of(600), "R602");
    EXPECT_EQ(name_of(698), "R700");
}

TEST_F(StoreTest, ToggleTagAppendsOrTakesOutAndReturnsTheNewCount) {
    for (const char* n : {"A", "B", "C", "D"}) add(make_record(n));
    set_tags({3, 1});
    EXPECT_EQ(toggle_tag(2), 3);
    EXPECT_EQ(tag_list(), std::vector<int>({3, 1, 2}));
    EXPECT_TRUE(is_tagged(2));
    EXPECT_EQ(toggle_tag(2), 2);
    EXPECT_EQ(tag_list(), std::vector<int>({3, 1}));
    EXPECT_EQ(toggle_tag(3), 1);
    EXPECT_EQ(tag_list(), std::vector<int>({1}));
    EXPECT_FALSE(is_tagged(3));
    untag_all();
    EXPECT_EQ(g_tag_count, 0);
    EXPECT_FALSE(is_tagged(1));
    EXPECT_EQ(g_tag_list[0], 1);  // the entries themselves stay
}

TEST_F(StoreTest, TagPositionCountsFromOneInTaggingOrder) {
    for (const char* n : {"A", "B", "C", "D"}) add(make_record(n));
    set_tags({3, 1});
    EXPECT_EQ(tag_position(3), 1);
    EXPECT_EQ(tag_position(1), 2);
    EXPECT_EQ(tag_position(2), 0);
    // Written straight into the list without raising the count, to show that the search stops at
    // the tag count and not at the first unused entry.
    g_tag_list[2] = 4;  // past the tag count: not tagged
    EXPECT_EQ(tag_position(4), 0);
}

// The lists hold plain numbers, so no records are needed here. Deleting 5 drops the 5 and lowers 7
// to 6. Deleting 3 finds no entry of its own but still lowers 4 to 3 and 6 to 5.
TEST_F(StoreTest, DeletionRenumberingTakesOutTheEntryAndLowersHigherOnes) {
    set_tags({4, 2, 7, 5});
    renumber_tags_for_deletion(5);
    EXPECT_EQ(tag_list(), std::vector<int>({4, 2, 6}));
    renumber_tags_for_deletion(3);
    EXPECT_EQ(tag_list(), std::vector<int>({3, 2, 5}));
    set_found({6, 1, 3, 9});
    int count = 3;
    // The caller owns the found count, so it is passed by address and lowered when an entry goes.
    // The result is 1 if the deleted record was in the list and 0 if not; the 9 lies past the
    // count of 3.
    EXPECT_EQ(renumber_found_for_deletion(1, &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(found_list(2), std::vector<int>({5, 2}));
    EXPECT_EQ(renumber_found_for_deletion(4, &count), 0);
    EXPECT_EQ(found_list(2), std::vector<int>({4, 2}));
}

// A failure count of 1 uses itself up on the next allocation, so the same call succeeds when it is
// repeated. A failed attempt must leave both the pointer and the flag as they were, or the retry
// would start from a false state.
TEST_F(StoreTest, BlocksComeFromThePlatformAndFailuresLeaveTheFlagClear) {
    g_faults.alloc_failures = 1;
    EXPECT_FALSE(alloc_second_block());
    EXPECT_FALSE(g_block2_present);
    EXPECT_EQ(g_block2, nullptr);
    EXPECT_TRUE(alloc_second_block());
    EXPECT_TRUE(g_block2_present);
    release_blocks();
    EXPECT_FALSE(g_block2_present);
    EXPECT_EQ(g_block1, nullptr);
    g_faults.alloc_failures = 1;
    EXPECT_FALSE(alloc_first_block());
    EXPECT_TRUE(alloc_first_block());
}

TEST_F(StoreTest, AddingTakesTheSecondBlockWhenNeededAndSaysWhenItCannot) {
    // Four-digit names, M1000 to M1499, keep the order of the text equal to the order of the
    // numbers, so the appended records are already sorted.
    for (int i = 0; i < kFirstBlockSlots; ++i) ASSERT_EQ(append_record(make_record("M" + std::to_string(1000 + i))), AddResult::ok);
    ASSERT_FALSE(g_block2_present);

    // The 501st record needs the second block; without memory nothing changes.
    g_faults.alloc_failures = 1;
    EXPECT_EQ(store_add(make_record("Aa")), AddResult::no_memory);
    EXPECT_EQ(g_record_count, kFirstBlockSlots);
    EXPECT_FALSE(g_block2_present);
    EXPECT_EQ(name_of(1), "M1000");

    EXPECT_EQ(store_add(make_record("Aa")), AddResult::ok);
    EXPECT_TRUE(g_block2_present);
    EXPECT_EQ(g_record_count, kFirstBlockSlots + 1);
    EXPECT_EQ(name_of(1), "Aa") << "placed in sort order";
    // "Aa" went in at the front, so the former record 500 was pushed into the second block.
    EXPECT_EQ(name_of(kFirstBlockSlots + 1), "M1499");

    while (g_record_count < kMaxRecords) ASSERT_EQ(append_record(make_record("Zz")), AddResult::ok);
    EXPECT_TRUE(store_full());
    EXPECT_EQ(store_add(make_record("Ab")), AddResult::full);
    EXPECT_EQ(g_record_count, kMaxRecords);
    // "Ab" would have been placed between "Aa" and "M1000", so M1000 still being record 2 shows
    // that the refused record left no trace.
    EXPECT_EQ(name_of(2), "M1000");
    // The 1001st slot holds the new version of a record while it is modified, no more.
    EXPECT_EQ(store_reserve_slot(), AddResult::ok);
    EXPECT_EQ(append_record(make_record("Ab")), AddResult::ok);
    EXPECT_EQ(append_record(make_record("Ac")), AddResult::full);
    EXPECT_EQ(g_record_count, kMaxRecords + 1);
}

// ---- Against a reference model ---------------------------------------------------

// The store as a plain vector kept sorted by stable insertion; every record carries a
// unique id in its note, and the lists hold ids, so that a tag simply follows its record.
struct Model {
    // Index i holds record number i + 1.
    std::vector<AddressRecord> records;
    std::vector<int> tag_ids;
    std::vector<int> found_ids;

    // The note holds the id's digits followed by blanks.
    static int id_of(const AddressRecord& r) { return std::atoi(r.note); }
    void insert(const AddressRecord& r) {
        // The upper bound is the place behind all records with an equal key, which gives the order
        // of arrival that the store must keep too.
        auto at = std::upper_bound(records.begin(), records.end(), r, [](const AddressRecord& x, const AddressRecord& y) {
            return compare_sort_keys(sort_key(x), sort_key(y)) < 0;
        });
        records.insert(at, r);
    }
    std::vector<int> numbers(const std::vector<int>& ids) const {
        // Indexed by id. Ids count up from 1 with each added record, and the scenarios stay far
        // below 40 times the capacity. An id whose record is gone gives -1, which matches no real
        // record number.
        std::vector<int> number_of_id(kMaxRecords * 40, -1);
        for (size_t i = 0; i < records.size(); ++i) number_of_id[id_of(records[i])] = static_cast<int>(i) + 1;
        std::vector<int> out;
        for (int id : ids) out.push_back(number_of_id[id]);
        return out;
    }
};

// The spellings that differ only in case produce equal keys. The three empty entries make about
// one record in four unnamed, so that companies and names are often sorted against each other.
const char* const kNames[] = {"Adams", "adams", "Baker,Ann", "BAKER,ANN", "Carter", "Zimmer", "[Club]", "9 to 5",
                              "Young,Tom", "young", "", "", ""};
const char* const kCompanies[] = {"Acme", "acme", "Baker", "Globex", "", "Zeta", "[x]"};

AddressRecord random_record(std::mt19937& rng, int id) {
    char note[16];
    std::snprintf(note, sizeof note, "%d", id);
    // The name and the company are drawn in separate statements because the order in which a
    // call's arguments are evaluated is not fixed. The same seed must give the same records with
    // every compiler.
    const std::string name = kNames[rng() % std::size(kNames)];
    const std::string company = kCompanies[rng() % std::size(kCompanies)];
    return make_record(name, company, note);
}

struct Scenario {
    unsigned seed;
    int fill;  // records added one by one before the random operations
    int operations;
};

// Readable in test names and failure messages (instead of the parameter's bytes).
void PrintTo(const Scenario& s, std::ostream* os) {
    *os << "seed " << s.seed << ", " << s.fill << " records, " << s.operations << " operations";
}

class StoreAgainstModel : public StoreTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(StoreAgainstModel, RandomOperationsKeepOrderAndListsAsTheModelDoes) {
    const Scenario sc = GetParam();
    std::mt19937 rng(sc.seed);
    Model model;
    int next_id = 1;
    // The store keeps the found numbers but is told their count, so the test carries it from step
    // to step.
    int found_count = 0;
    int full_modifies = 0;
    std::string last_op;

    // Compares everything after each operation, so the step named in the message is the one that
    // broke the store. An ASSERT in here leaves just this lambda, and the loop below has to ask
    // for the failure itself.
    auto check = [&](const std::string& op) {
        ASSERT_EQ(g_record_count, static_cast<int>(model.records.size())) << op;
        int wrong = 0;
        for (int n = 1; n <= g_record_count && wrong == 0; ++n)
            if (std::memcmp(record_at(n), &model.records[n - 1], kRecordSize) != 0) wrong = n;
        ASSERT_EQ(wrong, 0) << op << ": first record that differs from the model";
        ASSERT_EQ(tag_list(), model.numbers(model.tag_ids)) << op;
        ASSERT_EQ(found_list(found_count), model.numbers(model.found_ids)) << op;
    };
    auto do_add = [&]() {
        const AddressRecord r = random_record(rng, next_id++);
        add(r);
        model.insert(r);
        // Adding leaves the FoundList's numbers as they were.
        std::vector<int> ids;
        // The numbers stay while the records move, so an entry may now name a different record:
        // with 3 in the list, a record inserted at 2 makes 3 mean the former record 2. The model
        // therefore reads its ids afresh from the numbers.
        for (int i = 0; i < found_count; ++i) ids.push_back(Model::id_of(model.records[g_found_list[i] - 1]));
        model.found_ids = ids;
    };

    for (int i = 0; i < sc.fill; ++i) {
        do_add();
        check("fill");
    }
    for (int step = 0; step < sc.operations; ++step) {
        const int n = g_record_count;
        int op = static_cast<int>(rng() % 100);
        if (n == 0) op = 0;
        // A full store takes no additions, so those draws become modifications, which need the
        // 1001st slot.
        if (op < 30 && n >= kMaxRecords) op = 30;
        if (op < 30) {
            do_add();
            last_op = "add";
        } else if (op < 55) {
            const int a = 1 + static_cast<int>(rng() % n);
            const int id = Model::id_of(model.records[a - 1]);
            AddressRecord r = random_record(rng, id);
            // The new version is appended before the old one goes, so with exactly 500 records
            // even a modification needs a place in the second block for a moment.
            if (g_record_count == kFirstBlockSlots && !g_block2_present) {
                ASSERT_TRUE(alloc_second_block());
            }
            if (n == kMaxRecords) ++full_modifies;
            // The order matters: the append puts the new version last, the removal closes the gap
            // and leaves it last, and move_into_place then takes that last record to its sorted
            // place.
            append_record(r);
            remove_record(a);
            move_into_place(MoveMode::modify, a, found_count);
            model.records.erase(model.records.begin() + (a - 1));
            model.insert(r);
            auto t = std::find(model.tag_ids.begin(), model.tag_ids.end(), id);
            // A modified record that was tagged becomes the latest in tagging order. The found ids
            // need no change, since the record keeps its id and its position in that list.
            if (t != model.tag_ids.end()) {
                model.tag_ids.erase(t);
                model.tag_ids.push_back(id);
            }
            last_op = "modify " + std::to_string(a);
        } else if (op < 75) {
            const int d = 1 + static_cast<int>(rng() % n);
            const int id = Model::id_of(model.records[d - 1]);
            // remove_record closes the gap among the records; the two lists are renumbered by
            // calls of their own, with the number the record had before.
            remove_record(d);
            renumber_tags_for_deletion(d);
            renumber_found_for_deletion(d, &found_count);
            model.records.erase(model.records.begin() + (d - 1));
            std::erase(model.tag_ids, id);
            std::erase(model.found_ids, id);
            last_op = "delete " + std::to_string(d);
        } else if (op < 92) {
            const int t = 1 + static_cast<int>(rng() % n);
            const int id = Model::id_of(model.records[t - 1]);
            const bool was = std::find(model.tag_ids.begin(), model.tag_ids.end(), id) != model.tag_ids.end();
            if (was) std::erase(model.tag_ids, id);
            else model.tag_ids.push_back(id);
            ASSERT_EQ(toggle_tag(t), static_cast<int>(model.tag_ids.size()));
            ASSERT_EQ(is_tagged(t), !was);
            last_op = "toggle " + std::to_string(t);
        } else {
            // A search: some distinct records in any order.
            std::vector<int> numbers;
            for (int k = 1; k <= n; ++k) numbers.push_back(k);
            std::shuffle(numbers.begin(), numbers.end(), rng);
            // Between 0 and 39 results, and never more than there are records: with n = 5 the
            // remainder is taken by 6, giving 0 to 5. Cutting the shuffled list of all numbers
            // keeps the results distinct.
            found_count = static_cast<int>(rng() % std::min(n + 1, 40));
            numbers.resize(found_count);
            set_found(numbers);
            model.found_ids.clear();
            for (int k : numbers) model.found_ids.push_back(Model::id_of(model.records[k - 1]));
            last_op = "search";
        }
        check(last_op + " at step " + std::to_string(step));
        // Stops at the first difference, as every later step would start from a store and a model
        // that no longer agree.
        if (HasFatalFailure()) return;
    }
    // Guards the scenarios with 995 and 1000 records: if no modification ever met a full store,
    // they would pass without having used the extra slot.
    if (sc.fill >= 990) {
        EXPECT_GT(full_modifies, 0) << "the scenario never modified a full store";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoreAgainstModel,
                         ::testing::Values(Scenario{1, 0, 1500},      // small stores, many equal keys
                                           Scenario{2, 490, 1500},    // around the block boundary
                                           Scenario{3, 498, 800},
                                           Scenario{4, 995, 1200},    // full store, the 1001st slot
                                           Scenario{5, 1000, 600}),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             // Builds names such as "seed2_fill490". Test names may hold only
                             // letters, digits and underscores and must differ from each other,
                             // which the different seeds ensure.
                             return "seed" + std::to_string(info.param.seed) + "_fill" + std::to_string(info.param.fill);
                         });

}  // namespace
