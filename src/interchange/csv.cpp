// The CSV reader and writer, by hand. The reader goes byte by byte, so that a file
// of any size is read with at most one row of bounded fields in memory. The first
// row decides the separator; it is read twice for that (once to look, once to keep).
#include "interchange/csv.h"

namespace {

// Skips a UTF-8 byte-order mark; anything else is put back as it was.
void skip_bom(ByteSource* in) {
    int got[3];
    int n = 0;
    static const int kBom[3] = {0xEF, 0xBB, 0xBF};
    while (n < 3) {
        got[n] = source_get(in);
        if (got[n] != kBom[n]) {
            ++n;
            while (n > 0) source_unget(in, got[--n]);
            return;
        }
        ++n;
    }
}

}  // namespace

CsvReader csv_reader(ByteSource* in) { return CsvReader{in, 0, 0, 1, false}; }

CsvRow csv_read_row(CsvReader* r, std::vector<std::string>* fields) {
    if (!r->started) {
        r->started = true;
        skip_bom(r->in);
    }
    fields->clear();
    int c = source_get(r->in);
    if (c < 0) return CsvRow::end;
    r->line = r->next_line;
    bool cut = false, binary = false;
    bool decide = r->separator == 0;
    int commas = 0, semicolons = 0;
    std::string field;
    bool quoted = false;      // inside a quoted field
    bool was_quoted = false;  // the field began with a quote
    const auto finish_field = [&]() {
        if (fields->size() < kCsvMaxFields) fields->push_back(std::move(field));
        else cut = true;
        field.clear();
        was_quoted = false;
    };
    const auto add = [&](int ch) {
        if (ch == 0) binary = true;
        if (field.size() < kCsvMaxField) field.push_back(static_cast<char>(ch));
        else cut = true;
    };
    // While the separator is not known yet, both candidates end a field; the row is
    // split again once the header has shown which one it uses.
    std::vector<std::pair<size_t, char>> splits;
    for (;; c = source_get(r->in)) {
        if (c < 0) {
            finish_field();
            break;
        }
        if (quoted) {
            if (c == '"') {
                const int d = source_get(r->in);
                if (d == '"') {
                    add('"');
                    continue;
                }
                quoted = false;
                source_unget(r->in, d);
                continue;
            }
            if (c == '\n') ++r->next_line;
            add(c);
            continue;
        }
        if (c == '"' && field.empty() && !was_quoted) {
            quoted = true;
            was_quoted = true;
            continue;
        }
        if (c == '\r') {
            const int d = source_get(r->in);
            if (d != '\n') source_unget(r->in, d);
            ++r->next_line;
            finish_field();
            break;
        }
        if (c == '\n') {
            ++r->next_line;
            finish_field();
            break;
        }
        const char sep = decide ? ',' : r->separator;
        if (decide && (c == ',' || c == ';')) {
            (c == ',' ? commas : semicolons)++;
            // Fields past the most a row keeps are dropped: their places are not kept either.
            if (fields->size() < kCsvMaxFields) splits.emplace_back(fields->size(), static_cast<char>(c));
            finish_field();
            continue;
        }
        if (c == sep) {
            finish_field();
            continue;
        }
        add(c);
    }
    if (decide) {
        r->separator = (semicolons > 0 && commas == 0) ? ';' : ',';
        // Join the pieces that were split at the separator not chosen.
        std::vector<std::string> joined;
        size_t split = 0;
        for (size_t i = 0; i < fields->size(); ++i) {
            if (i == 0) {
                joined.push_back((*fields)[0]);
                continue;
            }
            const char at = splits[split++].second;
            if (at == r->separator) joined.push_back((*fields)[i]);
            else joined.back() += at + (*fields)[i];
        }
        *fields = std::move(joined);
    }
    if (binary) return CsvRow::binary;
    return cut ? CsvRow::cut : CsvRow::row;
}

void csv_put_field(std::string* out, const std::string& field, bool first) {
    if (!first) out->push_back(',');
    bool plain = true;
    for (char c : field) plain = plain && c != ',' && c != ';' && c != '"' && c != '\r' && c != '\n';
    if (plain) {
        *out += field;
        return;
    }
    out->push_back('"');
    for (char c : field) {
        if (c == '"') out->push_back('"');
        out->push_back(c);
    }
    out->push_back('"');
}

void csv_end_row(std::string* out) { *out += "\r\n"; }
