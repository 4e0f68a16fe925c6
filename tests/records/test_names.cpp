// The natural order of a record's name: the 30 bytes the labels print and the text
// the exports and the list command write (the same bytes without the blanks around
// them), side by side for the same stored names.
#include <gtest/gtest.h>

#include <string>

#include "record_fixture.h"
#include "records/names.h"

namespace {

TEST(RecordNames, NaturalNameOfLabelsAndOfTexts) {
    struct Case {
        const char* stored;
        const char* label;  // the 30 printed bytes, trailing blanks left off here
        const char* text;
    } cases[] = {
        {"Smith,John A", "John A Smith", "John A Smith"},
        {"Smith,John  Jr", "John Smith", "John Smith"},  // two blanks end the given names
        {"Smith ,John", "John Smith", "John Smith"},
        {"Smith,", " Smith", "Smith"},              // a one-word name as the form stores it
        {"Smith,  John", " Smith", "Smith"},
        {"Smith, John", " John Smith", "John Smith"},
        {"John Smith", "John Smith", "John Smith"},  // no comma: as stored
        {" Smith", " Smith", "Smith"},
        {",John", ",John", ",John"},                 // a comma in front does not count
        {"", "", ""},
    };
    for (const Case& c : cases) {
        char name[30], out[30];
        set_field(name, 30, c.stored);
        natural_name(name, out);
        std::string label(c.label);
        label.resize(30, ' ');
        EXPECT_EQ(std::string(out, 30), label) << c.stored;
        EXPECT_EQ(natural_name(name), c.text) << c.stored;
    }
}

}  // namespace
