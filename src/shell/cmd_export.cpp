// export: the records of the data file (or the tagged ones) as vCards or CSV, to
// standard output or a file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "interchange/csv_layouts.h"
#include "interchange/fit.h"
#include "interchange/vcard_writer.h"
#include "platform/host/host.h"
#include "records/save.h"
#include "records/store.h"
#include "shell/shell.h"
#include "shell/shell_common.h"
#include "sync/sync.h"

namespace {

// The formats by name: a vCard version, or else a CSV layout.
struct ExportFormat {
    const char* name;
    int version;
    CsvLayout layout;
};

const ExportFormat kFormats[] = {
    {"vcard3", 3, CsvLayout::own},        {"vcard4", 4, CsvLayout::own},
    {"csv", 0, CsvLayout::own},           {"google-csv", 0, CsvLayout::google},
    {"outlook-csv", 0, CsvLayout::outlook},
};

}  // namespace

std::vector<std::string> export_format_names() {
    std::vector<std::string> names;
    for (const ExportFormat& f : kFormats) names.push_back(f.name);
    return names;
}

int cmd_export(const Parsed& parsed) {
    const std::string file = parsed.get(Opt::file), out_path = parsed.get(Opt::output);
    const bool tagged = parsed.has(Opt::tagged);
    const ExportFormat* format = nullptr;
    for (const ExportFormat& f : kFormats)
        if (parsed.get(Opt::format) == f.name) format = &f;
    if (!parsed.has(Opt::format)) return usage_error(parsed, "--format is needed: " + values_text(export_format_names()));
    if (!format)
        return usage_error(parsed, "unknown format '" + parsed.get(Opt::format) + "' (" +
                                       values_text(export_format_names()) + ")");
    const int version = format->version;
    const CsvLayout layout = format->layout;

    std::string path;
    if (!find_existing_data_file(file, &path)) return kExitError;
    if (!out_path.empty() && host_same_file(out_path.c_str(), path.c_str())) {
        std::fprintf(stderr, "telvara export: %s is the data file itself; choose another output\n", out_path.c_str());
        return kExitError;
    }
    // A backup may be the only whole copy of a book whose save did not finish.
    if (!out_path.empty() && is_backup_file(out_path.c_str())) {
        std::fprintf(stderr, "telvara export: %s is a backup of the full-screen save; choose another output\n",
                     out_path.c_str());
        return kExitError;
    }
    if (!load_host_data_file(path)) return kExitError;

    FILE* to = stdout;
    if (!out_path.empty()) {
        // A quit signal waits until the output file is written whole.
        shell_defer_quit("export", "the output file");
        to = std::fopen(out_path.c_str(), "wb");
        if (!to) {
            std::fprintf(stderr, "telvara export: %s: %s\n", out_path.c_str(), std::strerror(errno));
            return shell_end(kExitError);
        }
    }
    // The text goes out in pieces of about 64 KB, so that a large book needs no more
    // memory than a small one.
    constexpr size_t kPieceBytes = 64 * 1024;
    std::string out;
    out.reserve(kPieceBytes + 4096);
    bool ok = true;
    auto send = [&] {
        ok = ok && std::fwrite(out.data(), 1, out.size(), to) == out.size();
        out.clear();
    };
    if (version == 0) csv_write_header(layout, &out);
    // Every card has a UID, the same at every export of the same file.
    const std::vector<std::string> uids = version != 0 ? sync_record_uids(path) : std::vector<std::string>();
    int written = 0;
    for (int n = 1; n <= g_record_count; ++n) {
        if (tagged && !is_tagged(n)) continue;
        const AddressRecord& r = *record_at(n);
        if (version != 0) {
            vcard_write_record(r, version, &out, uids[n - 1]);
        } else if (int lost = csv_write_record(layout, r, &out, tag_position(n)); lost > 0) {
            std::fprintf(stderr, "telvara export: record %d (%s): %d telephone number(s) had no column left\n", n,
                         field_value(n, Field::name).c_str(), lost);
        }
        ++written;
        if (out.size() >= kPieceBytes) send();
    }
    send();
    ok = std::fflush(to) == 0 && ok;
    if (to != stdout) ok = std::fclose(to) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "telvara export: %s: write error\n", out_path.empty() ? "standard output" : out_path.c_str());
        return shell_end(kExitError);
    }
    if (written == 0) std::fprintf(stderr, "telvara export: no %srecords to export\n", tagged ? "tagged " : "");
    return shell_end(written > 0 ? kExitFound : kExitNothing);
}
