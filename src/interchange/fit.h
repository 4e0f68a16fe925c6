// Fitting a contact into the fixed fields of an address record, with a report of
// everything that had to change on the way.
#pragma once

#include <string>
#include <vector>

#include "interchange/contact.h"
#include "records/record.h"

struct FitReport {
    std::vector<std::string> changes;  // one short text per change, in field order
    std::string skipped;               // why the contact gives no record, when it does not
};

// Fills the record from the contact. Returns false (with report->skipped) when the
// contact has nothing a record could be ordered by: no name and no company.
bool fit_contact(const Contact& contact, AddressRecord* record, FitReport* report);

// A telephone number split for a record entry: area, exchange and number, the
// area blank for seven digits. False for a number of another form.
bool split_phone(const std::string& text, char area[3], char exchange[3], char number[4]);
