// import: contacts from vCard and CSV files added to the data file in sorted order,
// each fitted into the record with a report line when anything changed or the
// contact was skipped, then saved as the full-screen program saves (backup first).
// The data file is locked while it is read and written, so that a full-screen
// program working on it and an import never overwrite each other's records.
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>

#include "interchange/csv_layouts.h"
#include "interchange/fit.h"
#include "interchange/text.h"
#include "interchange/vcard_reader.h"
#include "platform/host/host.h"
#include "records/save.h"
#include "records/store.h"
#include "shell/shell.h"
#include "shell/shell_common.h"

namespace {

enum class Format { any, vcard, csv };

// A record of our own CSV that was tagged there, at its place in that TagList.
struct TaggedRecord {
    long place;
    AddressRecord record;
};

struct Import {
    std::string in_name;  // for the report lines
    int imported = 0;
    int changed = 0;
    int skipped = 0;
    int not_imported = 0;  // contacts after the store was full
    bool no_memory = false;
    // Every input is a regular file, which the import leaves as it is: the records are
    // then not only in memory (standard input and pipes are read once).
    bool inputs_stay = true;
    // Into an empty book the records are appended as they come and sorted once at the
    // end: the same order, without moving the records before them at every one.
    bool sort_at_end = false;
    std::vector<TaggedRecord> tagged;
};

// The place in a Tagged cell: its number, or after every numbered one for any other
// mark; -1 for a blank cell.
long tag_place_of(const std::string& cell) {
    const std::string text = trim(cell);
    if (text.empty()) return -1;
    long place = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9' || place > 100000) return LONG_MAX;
        place = place * 10 + (ch - '0');
    }
    return place;
}

// Tags the imported records that were tagged in their file, after the tags the book
// had, in the order of their places there. Records move as others are inserted, so
// each is found by its bytes once all are in.
void tag_imported(Import* im) {
    std::stable_sort(im->tagged.begin(), im->tagged.end(),
                     [](const TaggedRecord& a, const TaggedRecord& b) { return a.place < b.place; });
    for (const TaggedRecord& t : im->tagged) {
        for (int n = 1; n <= g_record_count; ++n) {
            if (is_tagged(n) || std::memcmp(record_at(n), &t.record, sizeof t.record) != 0) continue;
            toggle_tag(n);
            break;
        }
    }
}

std::string name_of(const AddressRecord& r) {
    const std::string bytes = field_text(r.name, sizeof r.name);
    std::string shown = trim(bytes).empty() ? field_text(r.company, sizeof r.company) : bytes;
    return cp437_to_utf8(shown.data(), shown.size());
}

bool take_contact(void* context, const Contact& contact) {
    Import* im = static_cast<Import*>(context);
    AddressRecord record;
    // Kept from contact to contact, so that its lists keep their room; emptied here
    // before each fitting.
    static FitReport report;
    report.changes.clear();
    report.skipped.clear();
    const auto where = [&]() { return im->in_name + ":" + std::to_string(contact.line); };
    if (!fit_contact(contact, &record, &report)) {
        ++im->skipped;
        std::printf("%s: skipped: %s\n", where().c_str(), report.skipped.c_str());
        return true;
    }
    if (store_full()) {
        ++im->not_imported;
        return true;
    }
    const AddResult added = im->sort_at_end ? append_record(record) : store_add(record);
    if (added == AddResult::no_memory) {
        im->no_memory = true;
        return false;
    }
    if (added == AddResult::full) {
        ++im->not_imported;
        return true;
    }
    ++im->imported;
    if (contact.exact) {
        const long place = tag_place_of(contact.columns[kColTagged]);
        if (place >= 0) im->tagged.push_back(TaggedRecord{place, record});
    }
    if (!report.changes.empty()) {
        ++im->changed;
        std::string line = where() + ": " + name_of(record) + ": ";
        for (size_t i = 0; i < report.changes.size(); ++i) line += (i ? "; " : "") + report.changes[i];
        std::printf("%s\n", line.c_str());
    }
    return true;
}

void take_dropped(void* context) { ++static_cast<Import*>(context)->skipped; }

void take_notice(void* context, long line, const std::string& text) {
    const Import* im = static_cast<const Import*>(context);
    if (line > 0) std::fprintf(stderr, "telvara import: %s:%ld: %s\n", im->in_name.c_str(), line, text.c_str());
    else std::fprintf(stderr, "telvara import: %s: %s\n", im->in_name.c_str(), text.c_str());
}

// Reads one input file into the store; false with a message when it cannot be read
// or is of no format this command knows.
bool import_file(const std::string& in_path, Format format, Import* im) {
    FILE* in = in_path == "-" ? stdin : std::fopen(in_path.c_str(), "rb");
    if (!in) {
        std::fprintf(stderr, "telvara import: %s: %s\n", in_path.c_str(), std::strerror(errno));
        return false;
    }
    im->in_name = in_path == "-" ? "(standard input)" : in_path;
    if (in == stdin || host_file_size(in_path.c_str()) < 0) im->inputs_stay = false;
    ByteSource source = source_from_file(in);
    char head[64];
    const size_t got = source_peek(&source, head, sizeof head);
    const bool looks_vcard = vcard_sniff(head, got);
    const bool as_vcard = format == Format::vcard || (format == Format::any && looks_vcard);
    ContactSink sink{im, take_contact, take_notice, take_dropped};
    const ReadResult result = as_vcard ? vcard_read(&source, &sink) : csv_read_contacts(&source, &sink);
    if (in != stdin) std::fclose(in);
    if (im->no_memory) {
        std::fprintf(stderr, "telvara import: memory allocation failed\n");
        return false;
    }
    switch (result) {
    case ReadResult::ok:
    case ReadResult::stopped:
        return true;
    case ReadResult::read_error:
        std::fprintf(stderr, "telvara import: %s: read error\n", im->in_name.c_str());
        return false;
    case ReadResult::not_format:
        if (format == Format::vcard)
            std::fprintf(stderr, "telvara import: %s: not a vCard file (it does not begin with BEGIN:VCARD)\n",
                         im->in_name.c_str());
        else if (format == Format::csv)
            std::fprintf(stderr, "telvara import: %s: not a CSV file with a header this book knows "
                                 "(names, company, phones, addresses)\n", im->in_name.c_str());
        else
            std::fprintf(stderr, "telvara import: %s: neither a vCard file nor a CSV file with a header this book "
                                 "knows\n", im->in_name.c_str());
        return false;
    }
    return false;
}

// The DOS name that reaches the host file from drive C:, for the save, which writes
// by DOS names as the full-screen program does: "C:" and the path from C:'s root.
bool dos_name_for(const std::string& host_path, std::string* dos_name) {
    char root[PATH_MAX], file[PATH_MAX], c_root[4096];
    if (!dos_host_path("C:", c_root, sizeof c_root) || !realpath(c_root, root) || !realpath(host_path.c_str(), file))
        return false;
    std::string from = root, to = file;
    if (from != "/") from += "/";
    // Up from C:'s root to the part the two paths share, then down to the file.
    size_t common = 0;
    for (size_t i = 0; i < from.size() && i < to.size() && from[i] == to[i]; ++i)
        if (from[i] == '/') common = i + 1;
    std::string name = "C:";
    for (size_t i = common; i < from.size(); ++i)
        if (from[i] == '/') name += "../";
    name += to.substr(common);
    *dos_name = name;
    return true;
}

const char* save_reason(DosError e) { return dos_error_text(e); }

struct ImportFormat {
    const char* name;
    Format format;
};

// The CSV layouts are told apart by their headers; naming one only says CSV.
const ImportFormat kFormats[] = {
    {"vcard", Format::vcard}, {"csv", Format::csv}, {"google-csv", Format::csv}, {"outlook-csv", Format::csv},
};

}  // namespace

std::vector<std::string> import_format_names() {
    std::vector<std::string> names;
    for (const ImportFormat& f : kFormats) names.push_back(f.name);
    return names;
}

int cmd_import(const Parsed& parsed) {
    const std::string file = parsed.get(Opt::file);
    const bool dry_run = parsed.has(Opt::dry_run);
    Format format = Format::any;
    bool known = !parsed.has(Opt::format);
    for (const ImportFormat& f : kFormats)
        if (parsed.get(Opt::format) == f.name) {
            format = f.format;
            known = true;
        }
    if (!known)
        return usage_error(parsed, "unknown format '" + parsed.get(Opt::format) + "' (" +
                                       values_text(import_format_names()) + ")");
    if (parsed.words.empty()) return usage_error(parsed, "give the files to import (- for standard input)");

    std::string path;
    bool exists = false;
    if (!find_data_file(file, &path, &exists)) return kExitError;
    FileLock lock = kNoFileLock;
    const auto lock_book = [&]() {
        const FileLockResult taken = file_lock_take(path.c_str(), &lock);
        if (taken == FileLockResult::locked) return true;
        if (taken == FileLockResult::in_use)
            std::fprintf(stderr, "telvara import: %s is open in another telvara; leave it there first\n", path.c_str());
        else
            std::fprintf(stderr, "telvara import: %s: cannot be locked (%s)\n", path.c_str(), std::strerror(lock.error));
        return false;
    };
    // A dry run is refused as the import itself would be; it holds the lock while
    // it reads, and writes nothing.
    if (exists && !lock_book()) return kExitError;
    if (exists) {
        if (!load_host_data_file(path)) return kExitError;
    } else if (!g_block1 && !alloc_first_block()) {
        std::fprintf(stderr, "telvara: memory allocation failed\n");
        return kExitError;
    } else {
        reset_store();
    }
    const int records_on_disk = g_record_count;

    Import im;
    im.sort_at_end = g_record_count == 0 && g_tag_count == 0;
    bool failed = false;
    for (const std::string& in : parsed.words) {
        if (!import_file(in, format, &im)) failed = true;
        if (im.no_memory) break;
    }
    if (im.sort_at_end) store_sort();
    tag_imported(&im);
    // The summary: once the save is done, when there is one (an import whose save
    // fails or is refused says so, and does not claim what it did not do).
    const auto summary = [&] {
        if (im.not_imported > 0)
            std::printf("the data file holds %d records, the most it can: %d not imported\n", kMaxRecords,
                        im.not_imported);
        if (dry_run && im.imported > 0) std::printf("dry run: %s not changed\n", path.c_str());
        std::printf("%d imported, %d changed to fit, %d skipped\n", im.imported, im.changed, im.skipped);
        std::fflush(stdout);
    };
    if (dry_run || im.imported == 0) summary();

    if (!dry_run && im.imported > 0) {
        // From the file's creation to the end of the save a quit signal waits.
        shell_defer_quit("import", "the save");
        if (!exists) {
            // A new data file, created and locked before it is written. It is never
            // cut: one that another program made while the input was read is left
            // as it is.
            const int handle = host_open(path.c_str(), HostOpen::rewrite);
            if (handle < 0) {
                std::fprintf(stderr, "telvara import: %s: cannot be created (%s)\n", path.c_str(),
                             dos_last_error_text());
                return shell_end(kExitError);
            }
            dos_close(handle);
            if (!lock_book()) return shell_end(kExitError);
            if (host_file_size(path.c_str()) != 0) {
                std::fprintf(stderr, "telvara import: %s was made by another program while the input was read; "
                                     "nothing imported, import again\n", path.c_str());
                return shell_end(kExitError);
            }
        }
        std::string dos_name;
        if (!dos_name_for(path, &dos_name)) {
            std::fprintf(stderr, "telvara import: %s: cannot be reached from drive C:\n", path.c_str());
            return shell_end(kExitError);
        }
        shell_tell_save_waits("import");
        const SaveResult saved = save_records(dos_name.c_str(), path.c_str(), records_on_disk,
                                             im.inputs_stay ? RecordsKept::also_in_inputs : RecordsKept::only_here);
        file_lock_release(&lock);
        if (saved.kept_backup[0] != '\0')
            std::fprintf(stderr, "telvara import: an earlier backup that held records is kept as %s on C:\n",
                         saved.kept_backup);
        if (saved.failure == SaveFailure::backup) {
            std::fprintf(stderr, "telvara import: error writing backup to C: (%s); %s was not changed, nothing "
                                 "imported\n", save_reason(saved.reason), path.c_str());
            return shell_end(kExitError);
        }
        if (saved.failure == SaveFailure::data_file) {
            std::fprintf(stderr, "telvara import: error writing %s (%s); use the backup 'KWF$$$.FIL' on C:, which "
                                 "holds the records with the imported ones\n", path.c_str(), save_reason(saved.reason));
            return shell_end(kExitError);
        }
        summary();
    }
    file_lock_release(&lock);
    if (failed) return shell_end(kExitError);
    return shell_end(im.imported > 0 ? kExitFound : kExitNothing);
}
