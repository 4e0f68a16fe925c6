// export: the records of the data file (or the tagged ones) as vCards or CSV, to
// standard output or a file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "interchange/csv_layouts.h"
#include "interchange/fit.h"
#include "interchange/vcard_writer.h"
#include "platform/host/dosfile.h"
#include "records/store.h"
#include "shell/shell.h"
#include "shell/shell_common.h"
#include "sync/sync.h"

int cmd_export(int argc, char** argv) {
    Args a = args_begin(argc, argv);
    std::string file, format, out_path;
    bool tagged = false;
    static const char* const kValues[] = {"-f", "--format", "-o", nullptr};
    std::string value;
    while (const char* opt = args_next(&a, kValues, &value)) {
        if (std::strcmp(opt, "-f") == 0) file = value;
        else if (std::strcmp(opt, "--format") == 0) format = value;
        else if (std::strcmp(opt, "-o") == 0) out_path = value;
        else if (std::strcmp(opt, "--tagged") == 0) tagged = true;
        else return usage_error(&a, std::string("unknown option ") + opt);
    }
    if (a.failed) return kExitError;
    if (!a.words.empty()) return usage_error(&a, "unexpected argument '" + a.words[0] + "'");
    int version = 0;
    CsvLayout layout = CsvLayout::own;
    if (format == "vcard3") version = 3;
    else if (format == "vcard4") version = 4;
    else if (format == "csv") layout = CsvLayout::own;
    else if (format == "google-csv") layout = CsvLayout::google;
    else if (format == "outlook-csv") layout = CsvLayout::outlook;
    else if (format.empty()) return usage_error(&a, "--format is needed");
    else return usage_error(&a, "unknown format '" + format + "'");

    std::string path;
    if (!find_existing_data_file(file, &path)) return kExitError;
    if (!out_path.empty() && host_same_file(out_path.c_str(), path.c_str())) {
        std::fprintf(stderr, "telvara export: %s is the data file itself; choose another output\n", out_path.c_str());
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
                         field_value(n, "name").c_str(), lost);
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
