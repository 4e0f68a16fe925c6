// The record form's pure rules: last-name-first order, the kind letters, the step
// table and the moves between steps.
#include <cstddef>

#include "editing/editing.h"
#include "records/names.h"
#include "editing_fixture.h"
#include "screen/line_input.h"

namespace {

// Checks the form's rules as plain functions and tables, without running the form. The name cases
// pad both sides to the stored 30 characters, so a typed name must not be longer than that. The
// step cases tie the form's 26 steps to the layout of AddressRecord and then check where each
// closing key leads, steps being counted from 1 while the table is indexed from 0.
std::string pad30(const std::string& s) { return s + std::string(30 - s.size(), ' '); }

struct NameCase {
    const char* typed;
    const char* stored;
};

// The name is split at its last blank: the last word, a comma, then what stood before. The comma
// takes the place of that blank, so two words fit even at 30 characters, while a single word needs
// one free place and is left alone without it.
TEST(LastNameFirst, Cases) {
    const NameCase cases[] = {
        {"John Smith", "Smith,John"},
        {"Mary Ann Smith", "Smith,Mary Ann"},
        {"Smith", "Smith,"},
        {"Smith, John", "Smith, John"},      // already holds a comma
        {"John,Smith", "John,Smith"},
        {"", ""},                            // company-only record
        {"John  Smith", "Smith,John "},      // two blanks: one is kept
        {" John Smith", "Smith, John"},      // a leading blank belongs to the first part
        {"Ann B", "B,Ann"},
        {"A B C D", "D,A B C"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"},  // no room
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ123", "ABCDEFGHIJKLMNOPQRSTUVWXYZ123,"},   // just room
        {"Jo ABCDEFGHIJKLMNOPQRSTUVWXYZ1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1,Jo"},  // full, two words
        {"                         Smith", "Smith,                        "},
    };
    for (const auto& c : cases) {
        // The change is made in place. Comparing all 30 characters also catches leftovers of the
        // typed name behind a shorter result.
        std::string name = pad30(c.typed);
        last_name_first(name.data());
        EXPECT_EQ(name, pad30(c.stored)) << "typed \"" << c.typed << "\"";
    }
}

TEST(CheckKindLetter, AcceptsBlankAndTheFiveLettersOnly) {
    // No fixture opens the platform for this test, and the bell count has to start at 0.
    platform_open();
    for (char c : std::string(" CFHOP")) EXPECT_EQ(check_kind_letter(c), KindCheck::accepted) << c;
    EXPECT_EQ(headless_bell_count(), 0);
    // Lower-case letters are refused too, so the form must turn the letter into upper case before
    // the check. Each refusal rings once, 8 in all.
    const std::string refused = "xhoAZ1?\x1f";
    for (char c : refused) EXPECT_EQ(check_kind_letter(c), KindCheck::refused) << int(c);
    EXPECT_EQ(headless_bell_count(), static_cast<int>(refused.size()));
}

// Each field starts where the one before it ends, and the widths add up to the record size, so no
// byte is skipped or covered twice. Steps 10 to 25 are four phones of four parts, and the part one
// character wide is the kind, first at step 13 (index 12).
TEST(FormSteps, FieldsCoverTheRecordInOrder) {
    int offset = 0;
    for (int i = 0; i < kFormSteps; ++i) {
        const FormStep& s = kFormStepTable[i];
        EXPECT_EQ(s.offset, offset) << "step " << i + 1;
        offset += s.width;
        EXPECT_EQ(s.phone, i + 1 >= 10 && i + 1 <= 25) << "step " << i + 1;
        EXPECT_EQ(s.kind, s.phone && s.width == 1) << "step " << i + 1;
    }
    EXPECT_EQ(offset, kRecordSize);
    EXPECT_EQ(kFormStepTable[12].offset, offsetof(AddressRecord, phone[0].kind));
    EXPECT_EQ(kFormStepTable[25].offset, offsetof(AddressRecord, note));
}

struct StepCase {
    int step;
    unsigned char terminator;
    int next;
};

// Saving and cancelling come back in the same int as a step number, so their values must differ
// from 1 to 26. Up stops at step 1, PgUp and PgDn go to the ends, F6 goes to the first phone, and
// moving on from step 26 saves.
TEST(FormSteps, TerminatorTable) {
    const StepCase cases[] = {
        {1, kTermEsc, kFormCancel},   {13, kTermEsc, kFormCancel},
        {1, kTermF10, kFormSave},     {13, kTermF10, kFormSave},
        {1, kTermUp, 1},              {14, kTermUp, 13},        {26, kTermUp, 25},
        {20, kTermPgUp, 1},           {1, kTermPgUp, 1},
        {1, kTermPgDn, 26},           {26, kTermPgDn, 26},
        {1, kTermF6, 10},             {26, kTermF6, 10},        {10, kTermF6, 10},
        {1, kTermEnter, 2},           {12, kTermEnter, 13},     {25, kTermDown, 26},
        {26, kTermEnter, kFormSave},  {26, kTermDown, kFormSave},
        {5, kTermF1, 6},              // anything else moves on
    };
    for (const auto& c : cases)
        EXPECT_EQ(next_form_step(c.step, c.terminator), c.next)
            << "step " << c.step << " terminator " << int(c.terminator);
}

// A kind letter is checked when the step is left by Enter or Down. The jumps, Up and F10 leave
// without the check, so these two lists decide when a wrong letter can hold the user back.
TEST(FormSteps, OnlyMovingOnChecksTheKind) {
    for (unsigned char t : {kTermEnter, kTermDown}) EXPECT_TRUE(terminator_advances(t)) << int(t);
    for (unsigned char t : {kTermEsc, kTermF10, kTermUp, kTermPgUp, kTermPgDn, kTermF6})
        EXPECT_FALSE(terminator_advances(t)) << int(t);
}

}  // namespace
