// Recognising the records of the last sync in the data file: the same bytes, then the
// same name key, then a number in common, each case a row of the table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "record_fixture.h"
#include "sync/pairing.h"

namespace {

// Copies exactly ten bytes into the first phone, so phone10 must hold at least ten characters. The
// kind byte after them stays as record_with left it, and a null phone10 leaves the whole phone
// alone.
AddressRecord person(const std::string& name, const char* phone10 = nullptr, const std::string& note = "") {
    RecordFields f;
    f.name = name;
    f.note = note;
    AddressRecord r = record_with(f);
    if (phone10) std::memcpy(&r.phone[0], phone10, 10);
    return r;
}

// entry_of and how run parallel to records, one element each; the values in entry_of are indexes
// into last.
struct PairingCase {
    const char* what;
    std::vector<AddressRecord> last;     // the state's records
    std::vector<AddressRecord> records;  // the data file now
    std::vector<int> entry_of;           // the state's record paired with each, -1 new
    std::vector<PairedBy> how;
};

TEST(Pairing, RecognisesRecordsByBytesThenNameThenNumbers) {
    const AddressRecord ann = person("Adams,Ann", "4165550100");
    // Same name as ann but another number, so only the name can link the two; bo_renamed below is
    // the reverse, sharing just its number with bo.
    const AddressRecord ann_moved = person("Adams,Ann", "4165550199");
    const AddressRecord bo = person("Baker,Bo", "6135550101");
    const AddressRecord bo_renamed = person("Baxter,Bo", "6135550101");
    const AddressRecord cy = person("Carter,Cy");
    const AddressRecord smith1 = person("Smith,John", "4165550001", "golf");
    const AddressRecord smith2 = person("Smith,John", "4165550002", "work");
    // Shares name and number with smith2 but only the name with smith1, so counting equal fields
    // must pick smith2.
    const AddressRecord smith2_new_note = person("Smith,John", "4165550002", "work, Acme");
    const PairingCase cases[] = {
        {"unchanged", {ann, bo}, {ann, bo}, {0, 1}, {PairedBy::same_bytes, PairedBy::same_bytes}},
        {"a number changed: same name", {ann, bo}, {ann_moved, bo}, {0, 1},
         {PairedBy::same_name, PairedBy::same_bytes}},
        {"renamed: a number in common", {ann, bo}, {ann, bo_renamed}, {0, 1},
         {PairedBy::same_bytes, PairedBy::same_numbers}},
        {"one changed and one added in one run", {ann, bo}, {ann_moved, bo, cy}, {0, 1, -1},
         {PairedBy::same_name, PairedBy::same_bytes, PairedBy::none}},
        {"one deleted, another added", {ann, bo}, {bo, cy}, {1, -1}, {PairedBy::same_bytes, PairedBy::none}},
        {"two of the same name: the one with more equal fields", {smith1, smith2}, {smith1, smith2_new_note},
         {0, 1}, {PairedBy::same_bytes, PairedBy::same_name}},
        {"two of the same name, the second changed, listed first", {smith1, smith2}, {smith2_new_note, smith1},
         {1, 0}, {PairedBy::same_name, PairedBy::same_bytes}},
        // A new one of the same name listed before the changed one does not take its
        // card: the pair with the most equal fields goes first.
        {"two of the same name, one changed and a new one before it",
         {smith1, smith2},
         {smith1, person("Smith,John", "9025550003", "halifax"), smith2_new_note},
         {0, -1, 1},
         {PairedBy::same_bytes, PairedBy::none, PairedBy::same_name}},
        {"two equal records: in their order", {ann, ann}, {ann, ann, ann}, {0, 1, -1},
         {PairedBy::same_bytes, PairedBy::same_bytes, PairedBy::none}},
        {"renamed and renumbered: new, the old one deleted", {bo}, {person("Other,Al", "9995550000")}, {-1},
         {PairedBy::none}},
    };
    for (const PairingCase& c : cases) {
        std::vector<int> entry_of;
        std::vector<bool> taken;
        std::vector<PairedBy> how;
        // Exact matches must be claimed before the looser ones. In the row with the changed Smith
        // listed first, this call gives entry 0 to smith1, the second record, which leaves entry 1
        // for the changed one: {1, 0}.
        pair_same_bytes(c.records, c.last, &entry_of, &taken);
        pair_left_over(c.records, c.last, &entry_of, &taken, &how);
        // pair_left_over reports only the pairs it made itself, so a record with an entry but no
        // reason was paired by the first call. A new record has entry -1 and keeps none.
        for (size_t i = 0; i < c.records.size(); ++i)
            if (entry_of[i] >= 0 && how[i] == PairedBy::none) how[i] = PairedBy::same_bytes;
        EXPECT_EQ(entry_of, c.entry_of) << c.what;
        EXPECT_EQ(how, c.how) << c.what;
    }
}

TEST(Pairing, AnUnnamedRecordIsFoundByItsCompanyOnly) {
    RecordFields acme;
    acme.company = "Acme";
    const AddressRecord acme1 = record_with(acme);
    // The changed note makes the bytes differ, so acme2 cannot be paired by the first call and has
    // to be found by its company.
    acme.note = "new note";
    const AddressRecord acme2 = record_with(acme);
    const AddressRecord named_acme = person("Acme");  // a person named Acme is not the company
    std::vector<int> entry_of;
    std::vector<bool> taken;
    std::vector<PairedBy> how;
    // named_acme stands first, so it would take the only entry if a name and a company of the same
    // text counted as the same key.
    pair_same_bytes({named_acme, acme2}, {acme1}, &entry_of, &taken);
    pair_left_over({named_acme, acme2}, {acme1}, &entry_of, &taken, &how);
    EXPECT_EQ(entry_of, (std::vector<int>{-1, 0}));
}

TEST(Pairing, FieldsByNameAndOrdinalsOfEqualRecords) {
    const AddressRecord a = person("Adams,Ann", "4165550100");
    AddressRecord b = a;
    // The kind belongs to the phone field: this change is listed as "phone 1", and with the city
    // it makes two fields that differ.
    b.phone[0].kind = 'O';
    std::memcpy(b.city, "Toronto", 7);
    EXPECT_EQ(changed_fields(a, b), (std::vector<std::string>{"city", "phone 1"}));
    EXPECT_EQ(record_field_text(b, 9), "416-555-0100 O");
    EXPECT_EQ(equal_fields(a, b), kRecordFieldCount - 2);
    // Each ordinal counts the identical records up to and including that one: the three copies of
    // a get 1, 2 and 3, while b starts its own count at 1.
    EXPECT_EQ(equal_ordinals({a, b, a, a}), (std::vector<int>{1, 1, 2, 3}));
}

}  // namespace
