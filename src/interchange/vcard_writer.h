// Writing records as vCards: version 3.0 or 4.0, UTF-8, CRLF line ends, lines
// folded at 75 octets, no byte-order mark.
#pragma once

#include <string>

#include "records/record.h"

// Appends one card for the record; a UID line follows VERSION when uid is not empty.
void vcard_write_record(const AddressRecord& record, int version, std::string* out, const std::string& uid = "");
