// The CSV layouts: our own (one column per record field), Google's and Outlook's.
// Writing uses each layout's own header; reading recognises the layout by the header
// names, so any of them (and Google's older layout) can be imported.
#pragma once

#include <string>

#include "interchange/contact.h"
#include "interchange/source.h"
#include "records/record.h"

enum class CsvLayout { own, google, outlook };

void csv_write_header(CsvLayout layout, std::string* out);
// Appends the record's row; returns the number of telephone entries the layout had
// no column left for (Outlook's has one column for most kinds). tag_place is the
// record's place in the TagList (1 first, 0 untagged), which our own layout keeps.
int csv_write_record(CsvLayout layout, const AddressRecord& record, std::string* out, int tag_place = 0);

// Reads the header and every row, handing each row with content to the sink as a
// contact (rows of our own layout with exact set). Unknown columns are named in one
// notice. not_format when the input has no header a layout is recognised by.
ReadResult csv_read_contacts(ByteSource* in, const ContactSink* sink);
