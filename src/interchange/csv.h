// Comma-separated values as RFC 4180 has them: fields in double quotes may hold the
// separator, line breaks and doubled quotes; rows end with CR LF or LF.
#pragma once

#include <string>
#include <vector>

#include "interchange/source.h"

// The longest field kept and the most fields a row keeps; what is beyond is read and
// dropped, and the row is marked.
constexpr size_t kCsvMaxField = 64 * 1024;
constexpr size_t kCsvMaxFields = 1000;

struct CsvReader {
    ByteSource* in;
    char separator;   // ',' or ';'
    long line;        // the line the last row began on (1 first)
    long next_line;   // the line the next row begins on
    bool started;     // the byte-order mark has been looked for
};

enum class CsvRow {
    row,       // a row was read
    end,       // the input has no more rows
    cut,       // a row was read, but a field or the number of fields was over the limit
    binary,    // a row was read that holds NUL bytes
};

CsvReader csv_reader(ByteSource* in);
// Reads the next row into fields. The separator is taken from the first row: ';'
// when that row holds semicolons outside quotes and no commas.
CsvRow csv_read_row(CsvReader* reader, std::vector<std::string>* fields);

// Appends one field, quoted when it holds the separator, a quote or a line break.
void csv_put_field(std::string* out, const std::string& field, bool first);
// Ends a row with CR LF.
void csv_end_row(std::string* out);
