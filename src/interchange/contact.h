// A contact as the outside formats carry it (vCard, CSV), in UTF-8, before it is
// fitted into the fixed fields of an address record; and the sink that a reader
// hands its contacts and notices to.
#pragma once

#include <string>
#include <vector>

// The fields of the record in file order, for our own CSV layout, which carries
// each of them as it is stored.
enum RecordColumn {
    kColName, kColGroup, kColTitle, kColCompany, kColAddress, kColSuite, kColCity,
    kColProvSt, kColPcode,
    kColPhone1Area,  // then exchange, number, kind for each of the four phones
    kColNote = kColPhone1Area + 16,
    kColTagged,  // the record's place in the TagList (1 first), blank when untagged
    kRecordColumns,
};

struct ContactPhone {
    std::string number;  // as written: "+1 416 555-1234", "tel:+1-416-555-1234"
    char kind = ' ';     // O, H, P, C, F or a blank
    bool pref = false;
};

struct ContactAddress {
    std::string pobox, extended, street, city, region, postcode, country;
    // Lines of an address given only as one formatted text, after the street: no
    // field takes them.
    std::string unplaced;
    bool pref = false;
};

// The most categories, numbers and addresses a contact keeps: far more than a record
// holds, and few enough that one card of a million numbers cannot fill the memory.
constexpr size_t kContactMostEntries = 64;

struct Contact {
    long line = 0;  // where it starts in its file (line 1 first)
    std::string family, given, middle, prefix, suffix;
    std::string formatted;  // the whole name as one text (FN, "Name")
    std::string org, department, title, note;
    bool is_org = false;    // a card for an organisation, not a person
    std::vector<std::string> categories;
    std::vector<ContactPhone> phones;
    std::vector<ContactAddress> addresses;
    // Entries past the most a reader keeps of each (kContactMostEntries), counted.
    int categories_over = 0, phones_over = 0, addresses_over = 0;
    // Lines of the card that could not be read (binary, malformed, too long): skipped,
    // each told in a notice, and the contact changed by it.
    int lines_skipped = 0;
    // Our own CSV: the fields exactly, with exact set.
    bool exact = false;
    std::string columns[kRecordColumns];
};

// What a reader calls: one contact at a time, and notices about the input (line 0
// for the file as a whole). contact returns false to stop reading.
struct ContactSink {
    void* context;
    bool (*contact)(void* context, const Contact& contact);
    void (*notice)(void* context, long line, const std::string& text);
    // A contact the input holds and the reader could not pass on (a card without its
    // end, a row over the limits), after the notice that says why; may be null.
    void (*dropped)(void* context) = nullptr;
};

// How a reader ended.
enum class ReadResult {
    ok,           // the whole input was read (notices may have been given)
    stopped,      // the sink asked to stop
    not_format,   // the input is not of the format (nothing was passed on)
    read_error,   // the input could not be read
};
