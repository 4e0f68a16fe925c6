// The three CSV layouts. Columns are found by their header names, compared without
// regard to case, with the aliases of each program; a row becomes a contact with
// its telephone numbers and addresses in column order, the preferred ("* ") first.
#include "interchange/csv_layouts.h"

#include <cstring>
#include <vector>

#include "interchange/csv.h"
#include "interchange/fit.h"
#include "interchange/text.h"

namespace {

// The order is shared three ways: classify turns the position of a name into the index in
// Contact::columns, fit_exact reads those by record column with four cells to a phone, and
// csv_write_record puts its cells in the same sequence.
const char* const kOwnHeader[kRecordColumns] = {
    "Name", "Group", "Title", "Company", "Address", "Suite", "City", "Prov/State", "Postal Code",
    "Phone 1 Area", "Phone 1 Exchange", "Phone 1 Number", "Phone 1 Kind",
    "Phone 2 Area", "Phone 2 Exchange", "Phone 2 Number", "Phone 2 Kind",
    "Phone 3 Area", "Phone 3 Exchange", "Phone 3 Number", "Phone 3 Kind",
    "Phone 4 Area", "Phone 4 Exchange", "Phone 4 Number", "Phone 4 Kind",
    "Note", "Tagged",
};

// csv_write_record fills this row by literal position (0 is the first name, 15 the label of phone
// 1, 23 the label of address 1), so a name added or moved here shifts every number after it there.
const char* const kGoogleHeader[] = {
    "First Name", "Middle Name", "Last Name", "Name Prefix", "Name Suffix", "Nickname", "File As",
    "Organization Name", "Organization Title", "Organization Department", "Birthday", "Notes", "Labels",
    "E-mail 1 - Label", "E-mail 1 - Value",
    "Phone 1 - Label", "Phone 1 - Value", "Phone 2 - Label", "Phone 2 - Value",
    "Phone 3 - Label", "Phone 3 - Value", "Phone 4 - Label", "Phone 4 - Value",
    "Address 1 - Label", "Address 1 - Formatted", "Address 1 - Street", "Address 1 - City",
    "Address 1 - PO Box", "Address 1 - Region", "Address 1 - Postal Code", "Address 1 - Country",
    "Address 1 - Extended Address",
};
constexpr int kGoogleColumns = sizeof kGoogleHeader / sizeof kGoogleHeader[0];

const char* const kOutlookHeader[] = {
    "Title", "First Name", "Middle Name", "Last Name", "Suffix", "Company", "Department", "Job Title",
    "Business Street", "Business Street 2", "Business City", "Business State", "Business Postal Code",
    "Business Country/Region", "Home Street", "Home City", "Home State", "Home Postal Code",
    "Business Fax", "Business Phone", "Business Phone 2", "Car Phone", "Home Phone", "Home Phone 2",
    "Mobile Phone", "Pager", "Other Phone", "Notes", "Categories",
};
constexpr int kOutlookColumns = sizeof kOutlookHeader / sizeof kOutlookHeader[0];
// Positions in kOutlookHeader; the two lists must stay in the same order, or values are written
// under the wrong header.
enum OutlookColumn {
    kOlTitle, kOlFirst, kOlMiddle, kOlLast, kOlSuffix, kOlCompany, kOlDepartment, kOlJobTitle,
    kOlStreet, kOlStreet2, kOlCity, kOlState, kOlPostal, kOlCountry, kOlHomeStreet, kOlHomeCity,
    kOlHomeState, kOlHomePostal, kOlBusinessFax, kOlBusinessPhone, kOlBusinessPhone2, kOlCarPhone,
    kOlHomePhone, kOlHomePhone2, kOlMobilePhone, kOlPager, kOlOtherPhone, kOlNotes, kOlCategories,
};

// Record fields have a fixed width in code page 437, so the width must come from the caller. The
// result can be longer in bytes than the field, as a letter beyond ASCII takes two or more bytes
// in UTF-8.
std::string text_of(const char* field, size_t width) {
    const std::string bytes = field_text(field, width);
    return cp437_to_utf8(bytes.data(), bytes.size());
}

void put_row(std::string* out, const std::vector<std::string>& row) {
    for (size_t i = 0; i < row.size(); ++i) csv_put_field(out, row[i], i == 0);
    csv_end_row(out);
}

// Family and given names from the stored name ("Smith,John A").
void split_name(const AddressRecord& r, std::string* family, std::string* given) {
    // Cleared first, so an unnamed record leaves both empty; the Google row then files it under
    // its company.
    family->clear();
    given->clear();
    if (!is_named_for_sort(r)) return;
    const std::string stored = text_of(r.name, sizeof r.name);
    const size_t comma = stored.find(',');
    // With no comma, or one in the first place, the whole text counts as the family name.
    // Otherwise only the first comma divides: "Smith,John,Jr" gives "Smith" and "John,Jr".
    if (comma == std::string::npos || comma == 0) {
        *family = trim(stored);
        return;
    }
    *family = trim(stored.substr(0, comma));
    *given = trim(stored.substr(comma + 1));
}

// Reads ten bytes from the start of area: three of area, three of exchange, four of number. These
// must stay adjacent and in this order in PhoneEntry. The kind is not looked at, so an entry with
// only a kind counts as blank.
bool phone_blank(const PhoneEntry& p) {
    for (char c : std::string(p.area, 10))
        if (c != ' ') return false;
    return true;
}

// Area 416, exchange 555 and number 1234 give "+1 416-555-1234"; a blank area gives "555-1234".
// split_phone takes both forms apart again, dropping the leading 1 of the eleven digits in the
// first.
std::string phone_text(const PhoneEntry& p) {
    const std::string area = trim(text_of(p.area, 3));
    const std::string rest = text_of(p.exchange, 3) + "-" + text_of(p.number, 4);
    return area.empty() ? rest : "+1 " + area + "-" + rest;
}

// Must agree with kind_from_label, which turns these words back into the same letters on import;
// "Other" comes back as a blank kind.
const char* google_phone_label(char kind) {
    switch (kind) {
    case 'O': return "Work";
    case 'H': return "Home";
    case 'P': return "Pager";
    case 'C': return "Mobile";
    case 'F': return "Work Fax";
    default: return "Other";
    }
}

// Street and suite form the first line, city, province and postal code the second: "12 King St
// 4B", then "Toronto, ON  M5V 1A1". Separators appear only between parts that are present, and the
// result is empty only when all five fields are, which the caller uses as its test for having an
// address.
std::string formatted_address(const AddressRecord& r) {
    std::string line1 = text_of(r.address, sizeof r.address);
    const std::string suite = text_of(r.suite, sizeof r.suite);
    if (!suite.empty()) line1 += (line1.empty() ? "" : " ") + suite;
    std::string line2 = text_of(r.city, sizeof r.city);
    const std::string prov = text_of(r.prov_st, sizeof r.prov_st);
    const std::string pcode = text_of(r.pcode, sizeof r.pcode);
    if (!prov.empty()) line2 += (line2.empty() ? "" : ", ") + prov;
    if (!pcode.empty()) line2 += (line2.empty() ? "" : "  ") + pcode;
    if (line1.empty()) return line2;
    if (line2.empty()) return line1;
    return line1 + "\n" + line2;
}

// ---- Reading -------------------------------------------------------------------

enum class Target {
    // What a cell is stored as. In contact_from_row, own and none are dealt with before the
    // switch, and a target without a case of its own there is taken as a part of an address.
    none, given, middle, family, prefix, suffix, formatted, org, title, department, note, categories,
    phone_label, phone_value, addr_label, addr_formatted, addr_street, addr_extended, addr_city,
    addr_pobox, addr_region, addr_postcode, addr_country, phone_fixed, own,
};

// One for each header cell, ignored ones included, since row cells are matched to columns by
// position. A default Column is an ignored one.
struct Column {
    Target target = Target::none;
    int index = 0;    // phone or address number (0-based); own layout: the record column
    char kind = ' ';  // phone_fixed: the kind of Outlook's column
};

struct Alias {
    const char* name;
    Target target;
};

// Names must be in lower case, as classify lowers the header before comparing. A bare "title" is
// the form of address here, as Outlook uses it; the position in a firm is "job title".
const Alias kAliases[] = {
    {"first name", Target::given}, {"given name", Target::given},
    {"middle name", Target::middle}, {"additional name", Target::middle},
    {"last name", Target::family}, {"family name", Target::family}, {"surname", Target::family},
    {"name prefix", Target::prefix}, {"title", Target::prefix}, {"prefix", Target::prefix},
    {"name suffix", Target::suffix}, {"suffix", Target::suffix},
    {"name", Target::formatted}, {"display name", Target::formatted}, {"full name", Target::formatted},
    {"organization name", Target::org}, {"organization 1 - name", Target::org}, {"company", Target::org},
    {"organization", Target::org},
    {"organization title", Target::title}, {"organization 1 - title", Target::title},
    {"job title", Target::title},
    {"organization department", Target::department}, {"organization 1 - department", Target::department},
    {"department", Target::department},
    {"notes", Target::note}, {"note", Target::note},
    {"labels", Target::categories}, {"group membership", Target::categories},
    {"categories", Target::categories},
};

// The address number becomes Column::index. Telephone entries leave it 0 and address entries leave
// the kind 0, and neither is read for them.
struct Fixed {
    const char* name;
    int address;  // Outlook's addresses: 0 business, 1 home, 2 other
    Target target;
    char kind;
};

// Several headers share one kind, so the distinction between, say, home and business fax is not
// kept: both become 'F'. Parts with the same address number are gathered into one address.
const Fixed kOutlookFixed[] = {
    {"business street", 0, Target::addr_street, 0}, {"business street 2", 0, Target::addr_extended, 0},
    {"business city", 0, Target::addr_city, 0}, {"business state", 0, Target::addr_region, 0},
    {"business postal code", 0, Target::addr_postcode, 0},
    {"business country/region", 0, Target::addr_country, 0}, {"business country", 0, Target::addr_country, 0},
    {"business po box", 0, Target::addr_pobox, 0},
    {"home street", 1, Target::addr_street, 0}, {"home street 2", 1, Target::addr_extended, 0},
    {"home city", 1, Target::addr_city, 0}, {"home state", 1, Target::addr_region, 0},
    {"home postal code", 1, Target::addr_postcode, 0},
    {"home country/region", 1, Target::addr_country, 0}, {"home country", 1, Target::addr_country, 0},
    {"home po box", 1, Target::addr_pobox, 0},
    {"other street", 2, Target::addr_street, 0}, {"other city", 2, Target::addr_city, 0},
    {"other state", 2, Target::addr_region, 0}, {"other postal code", 2, Target::addr_postcode, 0},
    {"other country/region", 2, Target::addr_country, 0},
    {"business phone", 0, Target::phone_fixed, 'O'}, {"business phone 2", 0, Target::phone_fixed, 'O'},
    {"company main phone", 0, Target::phone_fixed, 'O'}, {"home phone", 0, Target::phone_fixed, 'H'},
    {"home phone 2", 0, Target::phone_fixed, 'H'}, {"pager", 0, Target::phone_fixed, 'P'},
    {"car phone", 0, Target::phone_fixed, 'C'}, {"mobile phone", 0, Target::phone_fixed, 'C'},
    {"business fax", 0, Target::phone_fixed, 'F'}, {"home fax", 0, Target::phone_fixed, 'F'},
    {"other fax", 0, Target::phone_fixed, 'F'}, {"other phone", 0, Target::phone_fixed, ' '},
    {"primary phone", 0, Target::phone_fixed, ' '},
};

// "phone 3 - value" gives 3 and "value"; false for other names.
bool numbered(const std::string& name, const char* prefix, int* number, std::string* rest) {
    // The outputs are set only on success, so the caller can try one prefix after another with the
    // same variables.
    const size_t n = std::strlen(prefix);
    if (name.compare(0, n, prefix) != 0) return false;
    size_t i = n;
    // The bound keeps a long run of digits from overflowing: "12345" stops at 1234, and the 5 left
    // over then fails the test for " - ".
    int value = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && value < 1000) value = value * 10 + (name[i++] - '0');
    // Refuses a name without digits, the number 0 and a missing " - ". The number handed back
    // counts from 0, so "phone 3 - value" sets it to 2.
    if (i == n || value < 1 || name.compare(i, 3, " - ") != 0) return false;
    *number = value - 1;
    *rest = name.substr(i + 3);
    return true;
}

Column classify(const std::string& header, bool own) {
    const std::string name = lower(trim(header));
    Column col;
    // The layouts use the same words differently: "Title" is record column 2 in our own but a name
    // prefix in the others. So a file of our own layout is matched against its own names only, and
    // the rest of its columns are ignored.
    if (own) {
        for (int i = 0; i < kRecordColumns; ++i)
            if (name == lower(kOwnHeader[i])) return Column{Target::own, i, ' '};
        return col;
    }
    for (const Alias& a : kAliases)
        if (name == a.name) return Column{a.target, 0, ' '};
    for (const Fixed& f : kOutlookFixed)
        if (name == f.name) return Column{f.target, f.address, f.kind};
    int number = 0;
    std::string rest;
    // Label and value of one telephone get the same index, by which contact_from_row joins them:
    // "phone 2 - type" and "phone 2 - value" both get 1.
    if (numbered(name, "phone ", &number, &rest)) {
        if (rest == "label" || rest == "type") return Column{Target::phone_label, number, ' '};
        if (rest == "value") return Column{Target::phone_value, number, ' '};
    }
    if (numbered(name, "address ", &number, &rest)) {
        static const struct { const char* name; Target target; } kParts[] = {
            {"label", Target::addr_label}, {"type", Target::addr_label},
            {"formatted", Target::addr_formatted}, {"street", Target::addr_street},
            {"city", Target::addr_city}, {"po box", Target::addr_pobox}, {"region", Target::addr_region},
            {"postal code", Target::addr_postcode}, {"country", Target::addr_country},
            {"extended address", Target::addr_extended},
        };
        // Indexes 0 to 2 belong to the business, home and other addresses of kOutlookFixed.
        // "address 1 - city" gets 3, so a file with both sorts of column does not mix two
        // addresses into one.
        for (const auto& p : kParts)
            if (rest == p.name) return Column{p.target, number + 3, ' '};  // after Outlook's three
    }
    return col;
}

// The order of the tests decides labels with two words: "Work Fax" must be found as a fax before
// "work" is looked for. Words are searched anywhere in the label, so the "* " of a preferred entry
// does no harm.
char kind_from_label(std::string label) {
    label = lower(trim(label));
    if (label.find("fax") != std::string::npos) return 'F';
    if (label.find("pager") != std::string::npos) return 'P';
    if (label.find("mobile") != std::string::npos || label.find("cell") != std::string::npos ||
        label.find("car") != std::string::npos)
        return 'C';
    if (label.find("work") != std::string::npos || label.find("business") != std::string::npos) return 'O';
    if (label.find("home") != std::string::npos) return 'H';
    return ' ';
}

// Google's lists: "a ::: b".
std::vector<std::string> split_list(const std::string& text) {
    // Text without the separator gives one part; blank parts are left out, so empty text gives an
    // empty list.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(" ::: ", start);
        const std::string part = trim(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (!part.empty()) parts.push_back(part);
        if (at == std::string::npos) break;
        // Steps over the five characters of " ::: ". In "a ::: b" the separator is at 1, and the
        // next part begins at 6.
        start = at + 5;
    }
    return parts;
}

// The formatted text is held apart because it counts only when street and city are both empty,
// which is not known until the whole row is read. used tells a filled entry from one made only by
// growing the list.
struct RowAddress {
    ContactAddress address;
    std::string formatted;
    bool used = false;
};

// Kept until the row is finished, as label and value are separate cells and either may come first
// or be missing.
struct RowPhone {
    std::string label, value;
};

// Cells go to columns by position: those beyond the header are dropped, and a short row leaves the
// remaining fields empty. Phones and addresses are collected by number first and put into the
// contact after the loop.
Contact contact_from_row(const std::vector<Column>& columns, const std::vector<std::string>& row, bool own,
                         bool* empty) {
    Contact c;
    *empty = true;
    // exact sends the contact through fit_exact, which takes the cells as record fields without
    // rearranging names or choosing phones and addresses.
    c.exact = own;
    std::vector<RowAddress> addresses;
    std::vector<RowPhone> phones;
    std::vector<ContactPhone> fixed;
    for (size_t i = 0; i < columns.size() && i < row.size(); ++i) {
        const Column& col = columns[i];
        // Text that is not UTF-8 is windows-1252, as Outlook and Excel write CSV.
        std::string converted;
        const std::string* cell = &row[i];
        // All bytes are combined so that one test shows whether any has its high bit set. A plain
        // ASCII cell is then used where it lies, without a copy or conversion.
        unsigned char any = 0;
        for (char ch : *cell) any |= static_cast<unsigned char>(ch);
        if (any >= 0x80) {
            converted = to_utf8(*cell, Charset::unknown);
            cell = &converted;
        }
        const std::string& raw = *cell;
        // Cells of our own layout are kept untrimmed, since leading blanks are part of a record
        // field. Even a cell of blanks makes the row count as having content.
        if (col.target == Target::own) {
            if (!raw.empty()) *empty = false;
            c.columns[col.index] = raw;
            continue;
        }
        const std::string value = trim(raw);
        // Skipping empty cells here means they never wipe out a value: when two columns have the
        // same target, the last filled one wins. Text in ignored columns alone leaves the row
        // empty, and csv_read_contacts passes over it.
        if (value.empty() || col.target == Target::none) continue;
        *empty = false;
        switch (col.target) {
        case Target::given: c.given = value; break;
        case Target::middle: c.middle = value; break;
        case Target::family: c.family = value; break;
        case Target::prefix: c.prefix = value; break;
        case Target::suffix: c.suffix = value; break;
        case Target::formatted: c.formatted = value; break;
        case Target::org: c.org = value; break;
        case Target::title: c.title = value; break;
        case Target::department: c.department = value; break;
        case Target::note: c.note = value; break;
        case Target::categories:
            // Both separators may occur in one cell: "Work;Golf ::: Club" gives Work, Golf and
            // Club. The order matters, as fit_contact makes the first usable category the group.
            for (const std::string& part : split_list(value)) {
                // Outlook separates its categories with semicolons.
                size_t start = 0;
                for (;;) {
                    const size_t at = part.find(';', start);
                    const std::string cat = trim(part.substr(start, at == std::string::npos ? std::string::npos : at - start));
                    if (!cat.empty()) c.categories.push_back(cat);
                    if (at == std::string::npos) break;
                    start = at + 1;
                }
            }
            break;
        case Target::phone_label:
        case Target::phone_value: {
            // The index comes from the header, which may hold numbers in the thousands; the limit
            // keeps one such column from growing the list that far for each row. Phones 1 to 100
            // are taken.
            if (col.index >= 100) break;
            if (phones.size() <= static_cast<size_t>(col.index)) phones.resize(col.index + 1);
            (col.target == Target::phone_label ? phones[col.index].label : phones[col.index].value) = value;
            break;
        }
        case Target::phone_fixed:
            // The kind comes from the header, as there is no label column. These are kept apart
            // from the numbered phones and added behind them below.
            for (const std::string& number : split_list(value)) {
                ContactPhone p;
                p.number = number;
                p.kind = col.kind;
                fixed.push_back(p);
            }
            break;
        default: {
            // The parts of an address all arrive here. As numbered addresses start at index 3, the
            // last one taken is "address 97", with index 99.
            if (col.index >= 100) break;
            if (addresses.size() <= static_cast<size_t>(col.index)) addresses.resize(col.index + 1);
            RowAddress& a = addresses[col.index];
            a.used = true;
            switch (col.target) {
            // Only the mark of preference is taken from the label; fit_address picks the first
            // address that has it.
            case Target::addr_label: a.address.pref = value.compare(0, 2, "* ") == 0; break;
            case Target::addr_formatted: a.formatted = value; break;
            case Target::addr_street: a.address.street = value; break;
            case Target::addr_extended: a.address.extended = value; break;
            case Target::addr_city: a.address.city = value; break;
            case Target::addr_pobox: a.address.pobox = value; break;
            case Target::addr_region: a.address.region = value; break;
            case Target::addr_postcode: a.address.postcode = value; break;
            case Target::addr_country: a.address.country = value; break;
            default: break;
            }
        }
        }
    }
    // One value may hold several numbers, and each gets the kind and preference of the shared
    // label. A label without a value adds nothing. The list stays in column order here; pref is
    // what lets fit_phones take the preferred ones first.
    for (const RowPhone& p : phones) {
        for (const std::string& number : split_list(p.value)) {
            ContactPhone phone;
            phone.number = number;
            phone.kind = kind_from_label(p.label);
            phone.pref = p.label.compare(0, 2, "* ") == 0;
            c.phones.push_back(phone);
        }
    }
    // The order counts: fit_phones has room for four numbers and drops those that come later.
    c.phones.insert(c.phones.end(), fixed.begin(), fixed.end());
    for (RowAddress& a : addresses) {
        // Gaps are normal: a file with only "address 1" columns has three unused entries before
        // it.
        if (!a.used) continue;
        ContactAddress& addr = a.address;
        // With "12 King St", a line break and "Toronto, ON" the street becomes "12 King St", and
        // "Toronto, ON" goes to unplaced, which fit_address reports. Where street or city has its
        // own cell, the formatted text is taken as a repetition and ignored.
        if (addr.street.empty() && addr.city.empty() && !a.formatted.empty()) {
            // Only the formatted text: its first line is the street; the others are
            // told as having no field.
            const size_t end = a.formatted.find('\n');
            addr.street = a.formatted.substr(0, end);
            if (end != std::string::npos) addr.unplaced = trim(a.formatted.substr(end + 1));
        }
        // A label by itself marks the entry as used but is no address; without this test it could
        // be chosen in place of a real one, or be reported as dropped.
        if (addr.street.empty() && addr.city.empty() && addr.region.empty() && addr.postcode.empty() &&
            addr.pobox.empty() && addr.country.empty() && addr.extended.empty())
            continue;
        c.addresses.push_back(addr);
    }
    return c;
}

}  // namespace

void csv_write_header(CsvLayout layout, std::string* out) {
    std::vector<std::string> row;
    // A layout that is neither own nor google is written as Outlook's, here and in
    // csv_write_record alike.
    if (layout == CsvLayout::own) row.assign(kOwnHeader, kOwnHeader + kRecordColumns);
    else if (layout == CsvLayout::google) row.assign(kGoogleHeader, kGoogleHeader + kGoogleColumns);
    else row.assign(kOutlookHeader, kOutlookHeader + kOutlookColumns);
    put_row(out, row);
}

// Only the Outlook row can report lost numbers; the other two have columns for four telephones and
// return 0.
int csv_write_record(CsvLayout layout, const AddressRecord& r, std::string* out, int tag_place) {
    std::vector<std::string> row;
    int lost = 0;
    if (layout == CsvLayout::own) {
        // Field by field through one kept buffer: this layout is the fast one.
        static std::string cell;
        // The widths passed below must be those of the record's fields, as the text has no
        // terminator to stop at. Each call overwrites cell, so its content must be appended before
        // the next.
        const auto put = [&](const char* field, size_t width, bool first) {
            cell = cp437_to_utf8(field, trimmed_length(field, width));
            csv_put_field(out, cell, first);
        };
        // From here to the tag the calls must follow kOwnHeader one for one; a call left out would
        // shift the rest of the row to the left.
        put(r.name, 30, true);
        put(r.group, 9, false);
        put(r.title, 39, false);
        put(r.company, 40, false);
        put(r.address, 27, false);
        put(r.suite, 5, false);
        put(r.city, 17, false);
        put(r.prov_st, 3, false);
        put(r.pcode, 7, false);
        // Blank telephones are written too, four cells each, so that every entry keeps its place
        // in the record when read back.
        for (const PhoneEntry& p : r.phone) {
            put(p.area, 3, false);
            put(p.exchange, 3, false);
            put(p.number, 4, false);
            put(&p.kind, 1, false);
        }
        put(r.note, 40, false);
        cell = tag_place > 0 ? std::to_string(tag_place) : std::string();
        csv_put_field(out, cell, false);
        csv_end_row(out);
        return 0;
    }
    std::string family, given;
    split_name(r, &family, &given);
    const std::string company = text_of(r.company, 40);
    if (layout == CsvLayout::google) {
        // Every column gets an empty cell first, so the row is as long as the header whatever is
        // filled in below.
        row.assign(kGoogleColumns, std::string());
        row[0] = given;
        row[2] = family;
        // An unnamed record is filed under its company, a single name as it is, and a full one as
        // "Smith, John".
        row[6] = family.empty() ? company : (given.empty() ? family : family + ", " + given);
        row[7] = company;
        row[8] = text_of(r.title, 39);
        row[11] = text_of(r.note, 40);
        row[12] = text_of(r.group, 9);
        // Advances only for filled entries, so the numbers close up: with entries 1 and 3 filled,
        // the columns used are Phone 1 and Phone 2. The fourth slot ends at position 22, just
        // before the address columns, so there is no room for a fifth.
        int slot = 0;
        for (const PhoneEntry& p : r.phone) {
            if (phone_blank(p)) continue;
            row[15 + 2 * slot] = google_phone_label(p.kind);
            row[16 + 2 * slot] = phone_text(p);
            ++slot;
        }
        const std::string formatted = formatted_address(r);
        // Without this test a record with no address would still get the label "Work". The parts
        // are written beside the formatted text, and on import they are preferred to it.
        if (!formatted.empty()) {
            row[23] = "Work";
            row[24] = formatted;
            row[25] = text_of(r.address, 27);
            row[26] = text_of(r.city, 17);
            row[28] = text_of(r.prov_st, 3);
            row[29] = text_of(r.pcode, 7);
            row[31] = text_of(r.suite, 5);
        }
        put_row(out, row);
        return 0;
    }
    row.assign(kOutlookColumns, std::string());
    row[kOlFirst] = given;
    row[kOlLast] = family;
    row[kOlCompany] = company;
    row[kOlJobTitle] = text_of(r.title, 39);
    row[kOlStreet] = text_of(r.address, 27);
    row[kOlStreet2] = text_of(r.suite, 5);
    row[kOlCity] = text_of(r.city, 17);
    row[kOlState] = text_of(r.prov_st, 3);
    row[kOlPostal] = text_of(r.pcode, 7);
    row[kOlNotes] = text_of(r.note, 40);
    row[kOlCategories] = text_of(r.group, 9);
    for (const PhoneEntry& p : r.phone) {
        if (phone_blank(p)) continue;
        // Columns to try for each kind, in order, with -1 for none. Other Phone is the last resort
        // shared by all kinds, so four 'O' numbers fill Business Phone, Business Phone 2 and Other
        // Phone, and the fourth is lost. A number put in Other Phone comes back with a blank kind.
        static const struct { char kind; int columns[3]; } kSlots[] = {
            {'O', {kOlBusinessPhone, kOlBusinessPhone2, kOlOtherPhone}},
            {'H', {kOlHomePhone, kOlHomePhone2, kOlOtherPhone}},
            {'P', {kOlPager, kOlOtherPhone, -1}},
            {'C', {kOlCarPhone, kOlMobilePhone, kOlOtherPhone}},
            {'F', {kOlBusinessFax, kOlOtherPhone, -1}},
            {' ', {kOlOtherPhone, -1, -1}},
        };
        bool placed = false;
        for (const auto& s : kSlots) {
            if (s.kind != p.kind) continue;
            for (int column : s.columns) {
                // The row itself shows which columns are taken. This works because phone_text
                // always contains at least its hyphen, so a filled cell is never empty.
                if (column < 0 || !row[column].empty()) continue;
                row[column] = phone_text(p);
                placed = true;
                break;
            }
        }
        // Also counts a number whose kind is not in the table, as no slot is tried for it.
        if (!placed) ++lost;
    }
    put_row(out, row);
    return lost;
}

ReadResult csv_read_contacts(ByteSource* in, const ContactSink* sink) {
    CsvReader reader = csv_reader(in);
    std::vector<std::string> header;
    CsvRow got = csv_read_row(&reader, &header);
    // Tested before the format, so that a failed read is not reported as a file of the wrong kind.
    // A header that was cut is still accepted, with the columns that were kept.
    if (in->error) return ReadResult::read_error;
    if (got == CsvRow::end || got == CsvRow::binary) return ReadResult::not_format;
    // This one name decides for the whole file, wherever it stands. It must be looked for before
    // any column is classified, since it changes what the other names mean.
    bool own = false;
    for (const std::string& h : header)
        if (iequals(trim(h), "phone 1 area")) own = true;
    std::vector<Column> columns;
    std::string ignored;
    int ignored_count = 0;
    int mapped = 0;
    for (const std::string& h : header) {
        columns.push_back(classify(h, own));
        if (columns.back().target != Target::none) {
            ++mapped;
            continue;
        }
        // Goes on counting after the twelfth but names no more: 15 unknown columns give twelve
        // names " and 3 more".
        if (++ignored_count > 12) continue;
        // A column without a name is told by its place counted from 1, which is the size of
        // columns now that this one has been added.
        const std::string name = trim(h).substr(0, 40);
        ignored += (ignored.empty() ? "" : ", ") +
                   (name.empty() ? "column " + std::to_string(columns.size()) + " (no name)" : name);
    }
    // Returns before the notice is sent, so a file that is not recognised produces no message
    // about its columns.
    if (mapped == 0) return ReadResult::not_format;
    if (ignored_count > 12) ignored += " and " + std::to_string(ignored_count - 12) + " more";
    if (ignored_count > 0) sink->notice(sink->context, 0, "columns with no field in the record ignored: " + ignored);
    std::vector<std::string> row;
    int row_notices = 0;
    for (;;) {
        got = csv_read_row(&reader, &row);
        if (got == CsvRow::end) break;
        // Such a row is skipped whole, not imported in part. The notices stop after 20, but
        // dropped, where the sink has one, is called for every row, so its count stays complete.
        if (got == CsvRow::binary || got == CsvRow::cut) {
            if (row_notices++ < 20)
                sink->notice(sink->context, reader.line,
                             got == CsvRow::binary ? "row holds binary data, skipped" : "row longer than the limits, skipped");
            if (sink->dropped) sink->dropped(sink->context);
            continue;
        }
        bool empty = true;
        Contact c = contact_from_row(columns, row, own, &empty);
        // A row without content is no loss: it is passed over with neither a notice nor a call to
        // dropped.
        if (empty) continue;
        c.line = reader.line;
        // The sink ends the import by returning false; the rows after this one are not read.
        if (!sink->contact(sink->context, c)) return ReadResult::stopped;
    }
    // The loop also ends when the input fails, so the error flag decides the result. Contacts read
    // before the failure have already gone to the sink.
    return in->error ? ReadResult::read_error : ReadResult::ok;
}
