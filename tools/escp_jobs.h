// Print jobs as the print menu sends them (cards, mailing labels, folder labels,
// envelopes), made from simple generated records: the filter's tests and its
// benchmark feed on these without running telvara.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The text fields are held unpadded; the job functions pad or cut them as they lay them out. A
// phone entry has to be full length even when blank, because job_card picks it apart by position.
struct JobRecord {
    std::string name, group, title, company, address, suite, city, prov, pcode, note;
    std::string phone[4];  // area, exchange, number, kind: 11 characters
};

// Makes exactly width characters by cutting a longer text or adding blanks; the fixed columns of
// cards and labels depend on it.
inline std::string job_pad(const std::string& s, size_t width) {
    std::string r = s.substr(0, width);
    r.resize(width, ' ');
    return r;
}

// Record i of a generated address book: every third one for a company only.
inline JobRecord job_record(int i) {
    // The index i % 7 needs an i that is not negative; the jobs count from 1.
    static const char* const kLast[] = {"Smith", "Tremblay", "Nguyen", "Okafor", "Larsen", "Moreau", "Castillo"};
    static const char* const kFirst[] = {"John A", "Marie", "Ali", "Grace", "Per", "Claude", "Rosa"};
    JobRecord r;
    char text[64];
    // The two tests on i % 3 leave no record without both: record 1 has name and company, record 2
    // only a company, record 3 only a name ("Okafor3,Grace").
    if (i % 3 != 2) {
        std::snprintf(text, sizeof text, "%s%d,%s", kLast[i % 7], i, kFirst[i % 7]);
        r.name = text;
    }
    if (i % 3 != 0) {
        std::snprintf(text, sizeof text, "Northern Widget Co. %d", i);
        r.company = text;
    }
    r.group = i % 2 ? "CLIENT" : "SUPPLIER";
    r.title = "Purchasing Manager";
    std::snprintf(text, sizeof text, "%d Queen Street West", 100 + i);
    r.address = text;
    r.suite = i % 4 ? "12" : "";
    r.city = "Toronto";
    r.prov = "ON";
    r.pcode = "M5H2N2";
    // The remainder keeps the number at four digits, so the entry stays 11 characters: record 1
    // gives "4165550001O".
    std::snprintf(text, sizeof text, "416555%04dO", i % 10000);
    r.phone[0] = text;
    r.phone[1] = "4165550000H";
    r.phone[2] = "           ";
    r.phone[3] = "           ";
    r.note = i % 5 ? "Call before noon" : "";
    return r;
}

// The person's name in natural order: "Smith,John A" gives "John A Smith".
inline std::string job_natural(const std::string& stored30) {
    // Expects the name already padded, since the run of two blanks marks where the first name
    // ends. Without a comma, or with one in first place, the text comes back unchanged.
    size_t comma = stored30.find(',');
    if (comma == std::string::npos || comma == 0) return stored30;
    std::string rest = stored30.substr(comma + 1);
    size_t two = rest.find("  ");
    if (two != std::string::npos) rest = rest.substr(0, two);
    return job_pad(rest + " " + stored30.substr(0, comma), 30);
}

// Drops everything from the first occurrence of run; a text without it is returned whole.
inline std::string job_trim_at(const std::string& s, const char* run) {
    size_t at = s.find(run);
    return at == std::string::npos ? s : s.substr(0, at);
}

// A card is ten lines: two frame lines and eight of text, each text line being exactly 69
// characters between its side bars. A changed field width must be made up in the blanks after it,
// or the right edge shifts.
inline std::string job_card(const JobRecord& r, bool first, bool new_page, int count, const std::string& file) {
    std::string out;
    // The literal is split because a hex escape takes in every hex digit after it, and C and B are
    // hex digits. 'B' is 66, the page length in lines.
    if (first) out += "\x1bM\x1b" "CB\r\n";
    if (first || new_page) {
        char text[160];
        // A heading takes two lines, so with six cards of ten lines a page uses 62 of its 66. The
        // date is fixed, which keeps the output the same from run to run.
        std::snprintf(text, sizeof text, "%s  %s        %4d Records               %2d/%2d/%d                         Notes:\r\n",
                      new_page ? "\f\n" : "\n", file.c_str(), count, 6, 15, 1990);
        out += text;
    }
    auto line = [&out](const std::string& inner) { out += "\xba" + inner + "\xba\r\n"; };
    // Turns "4165550001O" into "416)555-0001(O)"; the caller supplies the "1(" before it. An entry
    // shorter than 10 characters makes substr throw.
    auto phone = [](const std::string& p) {
        return p.substr(0, 3) + ")" + p.substr(3, 3) + "-" + p.substr(6, 4) + "(" + p.substr(10, 1) + ")";
    };
    out += "\xc9" + std::string(69, '\xcd') + "\xbb\r\n";
    line("  Name: " + job_pad(r.name, 30) + "     Group: " + job_pad(r.group, 9) + std::string(10, ' '));
    line("  Title: " + job_pad(r.title, 39) + std::string(21, ' '));
    line("  Company: " + job_pad(r.company, 40) + std::string(18, ' '));
    line("  Address: " + job_pad(r.address, 27) + "     Suite: " + job_pad(r.suite, 5) + std::string(14, ' '));
    line("  City: " + job_pad(r.city, 17) + "    Prov/St: " + job_pad(r.prov, 3) + "     Pcode: " +
         job_pad(r.pcode, 7) + std::string(9, ' '));
    line("  Phone #1: 1(" + phone(r.phone[0]) + "     Phone #2: 1(" + phone(r.phone[1]) + std::string(8, ' '));
    line("  Phone #3: 1(" + phone(r.phone[2]) + "     Phone #4: 1(" + phone(r.phone[3]) + std::string(8, ' '));
    line("  Note: " + job_pad(r.note, 40) + std::string(21, ' '));
    out += "\xc8" + std::string(69, '\xcd') + "\xbc\r\n";
    return out;
}

// All n records as cards: a heading before cards 1, 7, 13, ...
inline std::string job_cards(int n, const std::string& file = "ADDRESS.FIL") {
    std::string out = "\x1bM\x1b" "C\x42\x1b" "2\x12";
    // The test i > 6 keeps card 1 from counting as a new page, which would put a form feed before
    // the first heading.
    for (int i = 1; i <= n; ++i) out += job_card(job_record(i), i == 1, i > 6 && (i - 1) % 6 == 0, n, file);
    return out + "\f\x1bP";
}

// Selects the printer set-up in job_labels. Large and small share one layout and differ only in
// set-up; folder has its own two lines.
enum class JobLabel { large = 1, small = 2, folder = 3, envelope = 4 };

// One mailing label or envelope (indent 2 or 46) of the postal address block.
inline std::string job_label(const JobRecord& r, bool envelope) {
    std::string in(envelope ? 46 : 2, ' ');
    // The name is padded before job_natural sees it, as that function looks for the trailing
    // blanks.
    std::string name = job_pad(r.name, 30), natural = job_natural(name);
    // True just when job_natural turns the name round, so both must use the same test.
    bool comma = name.find(',') != std::string::npos && name.find(',') != 0;
    std::string out;
    // The company heads the block, and the name takes its place when there is none. A turned name
    // starts one column further left: record 3 prints "Grace Okafor3" after one blank instead of
    // two.
    if (!r.company.empty()) out += in + job_pad(r.company, 40) + "\r\n";
    else out += std::string(in.size() - (comma ? 1 : 0), ' ') + natural + "\r\n";
    // The padding is cut at three blanks so that the suite follows the street directly; the city
    // below is cut at two, giving "Toronto, ON".
    out += in + job_trim_at(job_pad(r.address, 27), "   ");
    if (!r.suite.empty()) out += "   Ste: " + job_pad(r.suite, 5);
    out += "\r\n" + in + job_trim_at(job_pad(r.city, 17), "  ") + ", " + job_pad(r.prov, 3) + "\r\n";
    out += in + job_pad(r.pcode, 7) + "\r\n";
    // Only a record with both company and name gets this line; with no company the name has
    // already been printed at the top.
    if (!r.company.empty() && !r.name.empty())
        out += std::string(envelope ? "\n\n\n\n" : "\n") + "  ATTENTION: " + natural + "\r\n";
    return out + "\f";
}

// n labels of one kind, or n envelopes (with a return address when return_address).
inline std::string job_labels(int n, JobLabel kind, bool return_address = false) {
    std::string out;
    // The return address goes out once, ahead of the set-up and the loop over records.
    if (kind == JobLabel::envelope && return_address) {
        out += "\r\n";
        for (const char* line : {"Telvara Test Office", "1 Front Street", "Ottawa, ON", "K1A 0A1"})
            out += std::string(" ") + job_pad(line, 40) + "\r\n";
    }
    // The byte after ESC C is the page length in lines, 9 for large and 6 for the others, and the
    // form feed ending each label moves on by that page.
    switch (kind) {
    case JobLabel::large: out += "\x1bM\x1b" "C\x09\x1b" "2\x12\n"; break;
    case JobLabel::small: out += "\x1bP\x1b" "C\x06\x1b" "0\x0f\n"; break;
    case JobLabel::folder: out += "\x1bP\x1b" "C\x06\x1b" "2\x12\n"; break;
    case JobLabel::envelope:
        // The return address has already used five lines, so 7 more line feeds make the same 12 as
        // without it.
        out += "\x1bM\x1b" "C\x06\x1b" "2\x12" + std::string(return_address ? 7 : 12, '\n');
        break;
    }
    for (int i = 1; i <= n; ++i) {
        JobRecord r = job_record(i);
        if (kind == JobLabel::folder) {
            // Both lines are always written, so a missing company or name leaves a blank line and
            // the other keeps its place.
            out += "  " + job_pad(r.company, 40) + "\r\n" + "       " + job_pad(r.name, 30) + "\r\n\f";
        } else {
            out += job_label(r, kind == JobLabel::envelope);
        }
    }
    // Puts the printer back to a 66-line page and normal pitch after the label settings, even when
    // n is 0.
    return out + "\x1bP\x1b" "C\x42\x1b" "2\x12";
}
